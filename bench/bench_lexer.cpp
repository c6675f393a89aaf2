// links: vantrel_text_lexer
// Lexing about 5 MB of source text line by line with a grammar of realistic size (the Brill test
// grammar: 31 contexts, 14 variables, prototypes, nested and back-reference contexts); reports lines
// per second. The first run compiles the grammar; the timing is of lexing only.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/file.h"
#include "core/utf.h"
#include "vantrel/text/lexer/lexer.h"
#include "vantrel/text/lexer/quillet_lexer.h"
#include "vantrel/text/lexer/resource_access.h"

namespace {

namespace fs = std::filesystem;

// The grammar and its sample, in the source tree the build names. A benchmark without its data
// measures nothing, so the program stops with an error instead of reporting a skip.
fs::path grammar_folder() {
    const fs::path folder = fs::path(QUILLET_SOURCE_DIR) / "tests/data/grammars";
    for (const char* file : {"Brill.quillet-syntax", "samples/sample.brl"}) {
        if (!fs::is_regular_file(folder / file)) {
            std::fprintf(stderr, "bench_lexer: %s is missing\n", (folder / file).c_str());
            std::exit(1);
        }
    }
    return folder;
}

struct lexing_input {
    std::unique_ptr<Lexer> lexer;
    std::vector<std::u32string> lines;
    size_t bytes = 0;
};

const lexing_input& input() {
    static const lexing_input data = [] {
        lexing_input in;
        const fs::path folder = grammar_folder();
        // The grammar's caches go to a temporary folder, not into the source tree.
        const fs::path root = fs::temp_directory_path() / ("bench_lexer_" + std::to_string(getpid()));
        fs::create_directories(root / "Packages/Brill");
        fs::copy_file(folder / "Brill.quillet-syntax", root / "Packages/Brill/Brill.quillet-syntax");
        folder_resources resources(root.string());
        ResolvedDefinition definition;
        load_syntax_definition(resources, "Packages/Brill/Brill.quillet-syntax", syntax_scope_map(), definition,
                               nullptr, false);
        LinkArena links;
        in.lexer = compile_lexer(load_quillet_lexer_contexts(definition, links), "", nullptr);
        fs::remove_all(root);

        std::string sample;
        read_file((folder / "samples/sample.brl").c_str(), sample);
        std::vector<std::string> sample_lines;
        std::istringstream lines(sample);
        for (std::string line; std::getline(lines, line);) sample_lines.push_back(line + "\n");
        // Copies of the sample with their names numbered, so that no two copies are the same text.
        for (int copy = 0; in.bytes < 5u << 20; ++copy) {
            const std::string suffix = "_" + std::to_string(copy);
            for (std::string line : sample_lines) {
                for (const char* name : {"total", "shapes", "Point", "show"})
                    for (size_t at = line.find(name); at != std::string::npos; at = line.find(name, at + 1))
                        line.insert(at + std::char_traits<char>::length(name), suffix);
                in.bytes += line.size();
                in.lines.push_back(utf8_to_utf32(line));
            }
        }
        return in;
    }();
    return data;
}

void BM_lex_lines(benchmark::State& state) {
    const lexing_input& in = input();
    if (!in.lexer) {
        state.SkipWithError("the grammar did not compile");
        return;
    }
    std::vector<LexedToken> tokens;
    tokens.reserve(2048);
    size_t lines = 0, token_count = 0;
    for (auto _ : state) {
        LexerScratch scratch;
        LexerFrame* frame = in.lexer->initial_frame;
        for (const std::u32string& line : in.lines) {
            tokens.clear();
            frame = lex_line(scratch, frame, line.data(), line.data() + line.size(), tokens);
            token_count += tokens.size();
        }
        lines += in.lines.size();
        benchmark::DoNotOptimize(frame);
    }
    state.SetBytesProcessed(static_cast<int64_t>(in.bytes * state.iterations()));
    state.counters["lines_per_second"] = benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsRate);
    state.counters["tokens_per_line"] = static_cast<double>(token_count) / static_cast<double>(lines ? lines : 1);
}
BENCHMARK(BM_lex_lines)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
