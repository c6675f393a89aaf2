// links: ui
// Fuzzy filtering of 100,000 paths listed from the machine (find /usr) as a query is typed one
// character at a time, beside fzf's non-interactive filter (fzf --filter) on the same list and
// the same queries, one fzf process per query. Three rows, each with the goal of level with fzf:
// the first keystroke, ours from the list's text (the file read, the candidates made, the
// first rows) against fzf's whole run; and each later keystroke's query scored against the whole
// list, ours against fzf's matching alone (its run less its list reading: a run whose query no
// line holds), once on every core and once with both sides pinned to one CPU. Ours narrowing (a
// later keystroke re-scoring the rows of the one before, as the filter types) is printed on its
// own, and fzf with GOMAXPROCS=1 for reference. Only time is compared: the two rank differently.
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "bench/fzf_peer.h"
#include "bench/run_times.h"
#include "core/arena.h"
#include "ui/fuzzy.h"

namespace {

constexpr size_t path_count = 100000;
// Typed one character at a time: every prefix is one keystroke.
constexpr const char* typed_query = "pythoninit";

struct path_list {
    std::vector<std::string> paths;
    fzf_peer::list_file fzf;  // the list as fzf reads it
};

path_list& paths() {
    static path_list list;
    return list;
}

bool list_paths() {
    path_list& list = paths();
    FILE* find = popen("find /usr 2>/dev/null", "r");
    if (!find) return false;
    char* line = nullptr;
    size_t capacity = 0;
    ssize_t n;
    while (list.paths.size() < path_count && (n = getline(&line, &capacity, find)) > 0) {
        if (line[n - 1] == '\n') --n;
        list.paths.emplace_back(line, size_t(n));
    }
    free(line);
    pclose(find);
    if (list.paths.size() < path_count) {
        std::fprintf(stderr, "find /usr listed only %zu paths\n", list.paths.size());
        return false;
    }
    return list.fzf.write(list.paths, "bench_fuzzy");
}

void remove_list() { paths().fzf.remove(); }

std::vector<std::string> keystrokes() { return fzf_peer::keystrokes(typed_query); }

// Ours from the list's text, as fzf starts: the file read, the candidates made, the first
// keystroke's rows.
void ours_first_keystroke(benchmark::State& state) {
    const std::vector<std::string> queries = keystrokes();
    int64_t rows = 0;
    for (auto _ : state) {
        const fzf_peer::list_text list = fzf_peer::read_lines(paths().fzf.file);
        arena storage(1 << 20);
        std::vector<fuzzy_candidate> items;
        items.reserve(list.lines.size());
        for (std::string_view p : list.lines)
            items.push_back(fuzzy_prepare_candidate(substring(p.data(), p.data() + p.size()), storage, true));
        filter_source source(std::move(items), "bench");
        source.set_filter(queries.front());
        rows += source.row_count();
    }
    benchmark::DoNotOptimize(rows);
}

// The paths' candidates in a filter, made once.
filter_source& listed() {
    static arena storage(1 << 20);
    static filter_source source = [] {
        std::vector<fuzzy_candidate> items;
        items.reserve(paths().paths.size());
        for (const std::string& p : paths().paths) items.push_back(fuzzy_prepare_candidate(p, storage, true));
        return filter_source(std::move(items), "bench");
    }();
    return source;
}

// Ours narrowing: every later keystroke from the one before.
void ours_narrowing(benchmark::State& state) {
    filter_source& source = listed();
    const std::vector<std::string> queries = keystrokes();
    int64_t rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        source.set_filter("");
        source.set_filter(queries.front());
        state.ResumeTiming();
        for (size_t i = 1; i < queries.size(); ++i) {
            source.set_filter(queries[i]);
            rows += source.row_count();
        }
    }
    benchmark::DoNotOptimize(rows);
    state.counters["rows_at_end"] = double(source.row_count());
}

// Ours over the whole list: every later keystroke's query scored against every path, as fzf
// scores each query (the rows of the keystroke before set aside first, untimed); the milliseconds.
double ours_whole_list_ms() {
    filter_source& source = listed();
    const std::vector<std::string> queries = keystrokes();
    double ms = 0;
    for (size_t i = 1; i < queries.size(); ++i) {
        source.set_filter("");
        const auto start = std::chrono::steady_clock::now();
        source.set_filter(queries[i]);
        benchmark::DoNotOptimize(source.row_count());
        ms += fzf_peer::ms_since(start);
    }
    return ms;
}

void ours_whole_list(benchmark::State& state) {
    for (auto _ : state) state.SetIterationTime(ours_whole_list_ms() / 1e3);
}

}  // namespace

// Ours at most level with fzf's own work per query.
constexpr double kGoal = 1.0;

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (!list_paths()) {
        remove_list();
        return 1;
    }
    const size_t strokes = keystrokes().size();
    std::printf("%zu paths from find /usr, query \"%s\" typed in %zu keystrokes\n", paths().paths.size(), typed_query,
                strokes);
    static const std::vector<std::string> queries = keystrokes();
    return fzf_peer::run_beside("ours/first_keystroke", ours_first_keystroke, "ours/narrowing", ours_narrowing,
                                "ours/whole_list", ours_whole_list, ours_whole_list_ms, paths().fzf, queries,
                                "fuzzy filter", kGoal);
}
