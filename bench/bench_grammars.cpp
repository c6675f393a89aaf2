// links: vantrel_text_lexer core
// Lexing a few megabytes of real text line by line with each shipped grammar: the project's own
// sources where it has them, sources installed by the system for the other languages (TypeScript,
// which has none here, lexes the JavaScript text). Prints MB/s per grammar beside C's and whether
// each stays within its goal of at most three times C's time per byte.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/run_times.h"
#include "core/file.h"
#include "core/utf.h"
#include "tools/lex_check/grammar_loading.h"

namespace {

namespace fs = std::filesystem;

// Times each grammar over a corpus of at least 3 MiB and reports its speed relative to C. For each
// entry of the table below, main compiles the grammar, lets gather fill the corpus at the same
// index and registers one run of BM_lex with that index. The timed runs leave their times in the
// reporter, from which the closing table is worked out. The shared index ties table entry, corpus
// and run together, so none of them may be reordered alone.
constexpr size_t kCorpusBytes = 3u << 20;
constexpr double kGoal = 3.0;

struct source_set {
    const char* name;     // as printed
    const char* grammar;  // below Packages/
    std::vector<std::string> roots;
    // A name matches when it ends with one of these, so a whole name such as Makefile works too.
    std::vector<std::string> suffixes;  // of file names; "#!" selects files by a shell first line
};

// Has to stay above kSets, whose initialiser reads it: globals of one file are initialised in the
// order they are written.
const std::string kSource = QUILLET_SOURCE_DIR;

// C must stay first: main takes the rate at index 0 as the one the others are measured against.
const std::vector<source_set> kSets = {
    {"C", "C/C.quillet-syntax", {"/usr/include"}, {".h"}},
    {"C++",
     "C++/C++.quillet-syntax",
     {kSource + "/core", kSource + "/vantrel", kSource + "/quillet_text"},
     {".cpp", ".h"}},
    {"Python", "Python/Python.quillet-syntax", {"/usr/lib/python3.11"}, {".py"}},
    {"JavaScript", "JavaScript/JavaScript.quillet-syntax", {"/usr/share/javascript", "/usr/share/doc"}, {".js"}},
    {"TypeScript", "TypeScript/TypeScript.quillet-syntax", {"/usr/share/javascript", "/usr/share/doc"}, {".js"}},
    {"JSON", "JavaScript/JSON.quillet-syntax", {"/usr/share/cmake-3.25", "/usr/share/doc"}, {".json"}},
    {"Shell",
     "ShellScript/Bash.quillet-syntax",
     {"/usr/share", "/usr/lib/git-core", kSource + "/scripts"},
     {".sh", "#!"}},
    {"Makefile",
     "Makefile/Makefile.quillet-syntax",
     {"/usr/share/dpkg", "/usr/lib/x86_64-linux-gnu/perl", "/usr/share/doc"},
     {".mk", "Makefile"}},
    {"CMake", "CMake/CMake.quillet-syntax", {"/usr/share/cmake-3.25"}, {".cmake"}},
    {"Markdown", "Markdown/Markdown.quillet-syntax", {kSource, "/usr/share/doc"}, {".md"}},
    {"HTML", "HTML/HTML.quillet-syntax", {"/usr/share/doc"}, {".html"}},
    {"CSS", "CSS/CSS.quillet-syntax", {"/usr/share"}, {".css"}},
    {"XML", "XML/XML.quillet-syntax", {"/usr/share/mime", "/usr/share/xml"}, {".xml"}},
};

// Decides by name, except for the "#!" entry, which opens the file and reads its first line.
// "#!/bin/sh" passes through "/sh" and "#!/usr/bin/env bash" through "bash", while a Python
// script's first line passes through neither.
bool wanted(const fs::path& file, const source_set& set) {
    const std::string name = file.filename().string();
    if (name.find(".min.") != std::string::npos || name.rfind("syntax_test_", 0) == 0) return false;
    for (const std::string& suffix : set.suffixes) {
        if (suffix == "#!") {
            std::ifstream in(file);
            std::string first;
            std::getline(in, first);
            if (first.rfind("#!", 0) == 0 &&
                (first.find("/sh") != std::string::npos || first.find("bash") != std::string::npos))
                return true;
        } else if (name.size() >= suffix.size() &&
                   name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) {
            // The size test before this keeps the subtraction from wrapping round on a name
            // shorter than the suffix.
            return true;
        }
    }
    return false;
}

// One language's input and lexer. A null lexer means the grammar did not compile, and empty lines
// mean no file was found; BM_lex skips the run in both cases.
struct corpus {
    std::unique_ptr<Lexer> lexer;
    std::vector<std::u32string> lines;
    size_t bytes = 0;
    size_t files = 0;
};

// The lines of the set's files in path order, the whole set repeated until there are enough.
void gather(const source_set& set, corpus& out) {
    std::vector<fs::path> files;
    for (const std::string& root : set.roots) {
        std::error_code error;
        // With an error code passed in, a root that does not exist gives the end iterator instead
        // of an exception, so it simply adds no files.
        for (fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, error), end;
             it != end; it.increment(error)) {
            if (error) break;
            // The cheap tests come first because wanted may open the file. A failed size query
            // returns the largest value, which also fails the 1 MiB limit.
            if (it->is_regular_file(error) && it->file_size(error) < (1u << 20) && wanted(it->path(), set))
                files.push_back(it->path());
        }
    }
    // Directory order is unspecified; sorting makes the same files fill the corpus on every run
    // over an unchanged system.
    std::sort(files.begin(), files.end());
    std::vector<std::u32string> lines;
    size_t bytes = 0;
    for (const fs::path& file : files) {
        // Checked between files only, so the last file is taken whole and the total may pass the
        // limit.
        if (bytes >= kCorpusBytes) break;
        std::string text;
        if (!read_file(file.c_str(), text)) continue;
        ++out.files;
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find('\n', start);
            // The newline stays with its line, and a last line without one ends at the end of the
            // text: "a\nbc" gives "a\n" and "bc", 4 bytes in all. Bytes are counted in the file's
            // encoding, not in the UTF-32 that is lexed.
            end = end == std::string::npos ? text.size() : end + 1;
            lines.push_back(utf8_to_utf32(substring(text.data() + start, text.data() + end)));
            bytes += end - start;
            start = end;
        }
    }
    // Whole copies only: 1.25 MiB of text is added three times, giving 3.75 MiB. Without the test
    // of bytes, a set with no text would loop forever.
    while (bytes && out.bytes < kCorpusBytes) {
        out.lines.insert(out.lines.end(), lines.begin(), lines.end());
        out.bytes += bytes;
    }
}

std::vector<corpus>& corpora() {
    static std::vector<corpus> all(kSets.size());
    return all;
}

void BM_lex(benchmark::State& state, size_t index) {
    const corpus& in = corpora()[index];
    if (!in.lexer || in.lines.empty()) {
        state.SkipWithError(in.lexer ? "no files of this language on the system" : "the grammar did not load");
        return;
    }
    // Kept across lines and passes, since clear leaves the capacity in place and the loop then
    // seldom pays for allocation.
    std::vector<LexedToken> tokens;
    tokens.reserve(2048);
    for (auto _ : state) {
        // Each pass starts afresh from the initial frame. Within a pass the returned frame goes
        // into the next line, which carries constructs spanning several lines; it is not reset
        // between files.
        LexerScratch scratch;
        LexerFrame* frame = in.lexer->initial_frame;
        for (const std::u32string& line : in.lines) {
            tokens.clear();
            frame = lex_line(scratch, frame, line.data(), line.data() + line.size(), tokens);
        }
        benchmark::DoNotOptimize(frame);
    }
    state.SetBytesProcessed(static_cast<int64_t>(in.bytes * state.iterations()));
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    grammar_folder grammars(kSource + "/packages");
    for (size_t i = 0; i < kSets.size(); ++i) {
        corpus& c = corpora()[i];
        // A grammar that fails to compile costs only its own run: the lexer stays null and the
        // other languages go on.
        try {
            c.lexer = grammars.compile(std::string("Packages/") + kSets[i].grammar);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "bench_grammars: %s: %s\n", kSets[i].grammar, e.what());
        }
        gather(kSets[i], c);
        benchmark::RegisterBenchmark((std::string("BM_lex/") + kSets[i].name).c_str(), BM_lex, i)
            ->Unit(benchmark::kMillisecond)
            ->MinTime(1.0);
    }
    run_time_reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    // Returns MiB per second, for example 3 MiB in 60 ms gives 50, or 0 when there is no usable
    // time for the run.
    auto mb_per_second = [&](size_t i) {
        // Run names carry their options after the benchmark's own name ("BM_lex/C/min_time:1.000").
        const std::string name = std::string("BM_lex/") + kSets[i].name;
        for (const auto& [run, time] : reporter.times) {
            // The character after the name must be a slash or the end; otherwise "BM_lex/C" would
            // also match the runs of C++, CSS and CMake.
            if (run.compare(0, name.size(), name) != 0 || (run.size() > name.size() && run[name.size()] != '/'))
                continue;
            // Times are in the benchmark's unit, milliseconds.
            return time > 0 ? double(corpora()[i].bytes) / (1u << 20) / (time / 1000.0) : 0.0;
        }
        return 0.0;
    };
    const double c_rate = mb_per_second(0);
    std::printf("\n%-12s %8s %6s %10s\n", "grammar", "files", "MB", "MB/s");
    for (size_t i = 0; i < kSets.size(); ++i) {
        const double rate = mb_per_second(i);
        std::printf("%-12s %8zu %6.1f %10.1f", kSets[i].name, corpora()[i].files,
                    double(corpora()[i].bytes) / (1u << 20), rate);
        // C is not compared with itself, and a missing rate on either side would make the ratio
        // meaningless. With C at 60 and another grammar at 25 MB/s, the ratio is 2.40 and the goal
        // is met.
        if (i && rate > 0 && c_rate > 0) {
            const double slower = c_rate / rate;
            std::printf("   C / %s %.2f (goal at most %.0f): %s", kSets[i].name, slower, kGoal,
                        slower <= kGoal ? "met" : "NOT MET");
        }
        std::printf("\n");
    }
    benchmark::Shutdown();
    return 0;
}
