// links: quillet_text_index
// Indexing a generated tree of C files with the editor's own crawl workers (the real program
// started with --crawl), in files per second, beside universal-ctags (ctags -R) over the same
// tree; then the latency of a symbol lookup in the symbol table built from the records.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bench/goals.h"
#include "core/file.h"
#include "quillet_text/index/crawler.h"
#include "quillet_text/index/index_record.h"
#include "quillet_text/index/symbol_table.h"
#include "tests/support/temp_dir.h"
#include "tests/support/ui_loop.h"

namespace {

// Measures crawl and lookup speed on one generated tree whose symbol names can be computed from
// two numbers. main builds the tree, times ctags and then the crawl over it, and stops if either
// failed. The records left in the crawl's storage are then turned into a symbol table, which both
// a fixed loop of lookups and the registered benchmark query. The tree and the table are
// function-level statics, so the table has to be filled before the benchmarks run.
constexpr int file_count = 3000;
constexpr int functions_per_file = 20;

using clock_type = std::chrono::steady_clock;

double seconds_since(clock_type::time_point start) {
    return std::chrono::duration<double>(clock_type::now() - start).count();
}

// Writes 100 files into each of 30 folders. The fixed seed gives the same text on every run, and
// paths[f] is the file holding the functions named fn_f_0 to fn_f_19, with f as its number.
struct tree {
    support::temp_dir dir;
    std::vector<std::string> paths;
    tree() {
        std::mt19937 random(7);
        for (int f = 0; f < file_count; ++f) {
            const std::string folder = dir / ("src/module" + std::to_string(f % 30));
            std::filesystem::create_directories(folder);
            std::string text = "#include <stddef.h>\n\nstruct record_" + std::to_string(f) + " { int a; long b; };\n\n";
            for (int i = 0; i < functions_per_file; ++i) {
                const std::string name = "fn_" + std::to_string(f) + "_" + std::to_string(i);
                text += "static int " + name + "(int x, const char *s) {\n    int total = x;\n";
                text += "    for (size_t k = 0; s[k]; ++k) total += s[k] * " + std::to_string(random() % 97) + ";\n";
                text += "    return total;\n}\n\n";
            }
            paths.push_back(folder + "/file" + std::to_string(f) + ".c");
            support::temp_dir::write(paths.back(), text);
        }
    }
};

tree& generated() {
    static tree t;
    return t;
}

// Wall time of one ctags process, its start included, or -1 if it could not run or failed. The
// tags file lies beside src, not in it, so a second run does not read the first one's output.
double ctags_seconds() {
    const std::string tags = generated().dir / "tags";
    const std::string root = generated().dir / "src";
    const auto start = clock_type::now();
    const pid_t pid = fork();
    if (pid == 0) {
        execlp("ctags", "ctags", "-R", "-f", tags.c_str(), root.c_str(), static_cast<char*>(nullptr));
        // Reached only when ctags could not be started. _exit leaves the child without running the
        // parent's exit handlers or flushing its copied output buffers.
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    const double s = seconds_since(start);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? s : -1;
}

// seconds stays -1 unless the whole crawl succeeded; storage is handed on because the symbol table
// is built from it.
struct crawl_result {
    double seconds = -1;
    SP<crawl_storage> storage;
};

// Opens the storage, creates the crawler and fills the item list before the clock starts, so only
// the crawl itself is timed.
crawl_result crawl_seconds(const std::string& index_folder) {
    crawl_result r;
    r.storage = SP<crawl_storage>(new leveldb_crawl_storage(index_folder));
    r.storage->is_available();
    test_ui_loop loop;
    SP<crawler> c(new crawler(r.storage, 0, QUILLET_TEXT_PROGRAM));
    std::vector<crawl_item> items;
    for (const std::string& p : generated().paths) items.push_back({substring(p), 0, 0});
    // -1 stands for not finished, as 0 could be a real count from the callback.
    int32_t stored = -1;
    c->set_done_callback([&](int32_t n) { stored = n; });
    const auto start = clock_type::now();
    c->start(items, 0);
    // Running out of time and storing fewer files than were given both count as failure, so a
    // partial crawl never yields a rate.
    if (!loop.run_until([&] { return stored >= 0; }, 600000) || stored != file_count) return r;
    r.seconds = seconds_since(start);
    return r;
}

// Files are added in the order of paths, and symbols are then attached by that same position, so
// the two loops must walk the list alike. finalise comes after the last symbols.
std::unique_ptr<symbol_table> table_from(crawl_storage& storage) {
    auto table = std::make_unique<symbol_table>(generated().paths.size());
    for (const std::string& p : generated().paths) table->add_file(substring(p), "", "");
    for (uint32_t i = 0; i < generated().paths.size(); ++i) {
        std::string value;
        std::vector<indexed_symbol> symbols;
        if (storage.get(generated().paths[i], value)) read_index_record(value, &symbols);
        table->add_symbols(i, symbols);
    }
    table->finalise();
    return table;
}

// Null until main assigns it; the benchmark function receives only its state and so reaches the
// table through here.
std::unique_ptr<symbol_table>& shared_table() {
    static std::unique_ptr<symbol_table> t;
    return t;
}

// Cycles through 3000 names that all exist in the tree: at i = 3021 it asks for fn_21_1. Building
// the name is part of the measured time.
void lookup(benchmark::State& state) {
    uint32_t i = 0;
    for (auto _ : state) {
        const std::string name = "fn_" + std::to_string(i % file_count) + "_" + std::to_string(i % functions_per_file);
        benchmark::DoNotOptimize(shared_table()->lookup(name));
        ++i;
    }
}
BENCHMARK(lookup);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Writes the tree now, so that its cost does not fall into the first timing.
    generated();
    // The peer first, so that both read a tree already in the page cache.
    ctags_seconds();
    const double peer = ctags_seconds();
    crawl_result ours = crawl_seconds(generated().dir / "Index");
    // Catches the -1 of either side before it is used as a divisor or its records are read.
    if (ours.seconds <= 0 || peer <= 0) {
        std::printf("bench_index: %s failed\n", ours.seconds <= 0 ? "the crawl" : "ctags");
        return 1;
    }
    std::printf("indexing %d files: ours %.0f files/s, universal-ctags %.0f files/s\n", file_count,
                file_count / ours.seconds, file_count / peer);
    // Each worker loads every package before its first file and lexes with full grammars, while
    // ctags is one process with built-in parsers; the workers share the batch, so ours may take
    // up to four times as long.
    print_ratio_goal("index a tree of C files", ours.seconds, "universal-ctags", peer, "s", 4.0);

    shared_table() = table_from(*ours.storage);
    const auto start = clock_type::now();
    constexpr int lookups = 100000;
    size_t found = 0;
    // Each name is defined once in the tree, so one hit per lookup is expected and the sum should
    // equal the number of lookups. The 20 must agree with functions_per_file, or some names would
    // not exist.
    for (int i = 0; i < lookups; ++i)
        found += shared_table()->lookup("fn_" + std::to_string(i % file_count) + "_" + std::to_string(i % 20)).size();
    // Seconds to microseconds per lookup: 0.2 s for 100000 lookups is 2 us.
    const double per_lookup_us = seconds_since(start) * 1e6 / lookups;
    if (found != size_t(lookups)) std::printf("bench_index: %zu of %d lookups found their symbol\n", found, lookups);
    print_limit_goal("symbol lookup in " + std::to_string(shared_table()->name_count()) + " names", per_lookup_us, "us",
                     5.0);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
