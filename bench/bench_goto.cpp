// links: quillet_text
// The goto anything file filter over 100,000 paths listed from the machine (find /usr), shown
// as goto anything shows a folder's files (relative to the folder), as a file name is typed one
// character at a time: each keystroke splits the typed text at its trigger, refilters the rows
// and picks the remembered choice's row, beside fzf's non-interactive filter (fzf --filter) on
// the same list and queries, one fzf process per query. Three rows, each with the goal of level
// with fzf: the first keystroke, ours from the list's text (the file read, the rows made, the
// first keystroke) against fzf's whole run; and each later keystroke's query over the whole list,
// ours against fzf's matching alone (its run less its list reading: a run whose query no line
// holds), once on every core and once with both sides pinned to one CPU. Ours narrowing (a later
// keystroke re-scoring the rows of the one before, as goto anything types) is printed on its
// own, and fzf with GOMAXPROCS=1 for reference. Only time is compared: the two rank differently.
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "bench/fzf_peer.h"
#include "bench/run_times.h"
#include "core/arena.h"
#include "quillet_text/goto_anything_overlay.h"
#include "quillet_text/sheet.h"
#include "ui/fuzzy.h"

namespace {

constexpr size_t path_count = 100000;
// A file name typed one character at a time, as after Ctrl+P.
constexpr const char* typed_query = "pythoninit";

struct path_list {
    std::vector<std::string> labels;  // below /usr, as goto anything labels a folder's files
    fzf_peer::list_file fzf;          // the same labels as fzf reads them
};

path_list& paths() {
    static path_list list;
    return list;
}

bool list_paths() {
    path_list& list = paths();
    FILE* find = popen("find /usr -type f 2>/dev/null", "r");
    if (!find) return false;
    char* line = nullptr;
    size_t capacity = 0;
    ssize_t n;
    while (list.labels.size() < path_count && (n = getline(&line, &capacity, find)) > 0) {
        if (line[n - 1] == '\n') --n;
        if (n > 5) list.labels.emplace_back(line + 5, size_t(n - 5));  // without "/usr/"
    }
    free(line);
    pclose(find);
    if (list.labels.size() < path_count) {
        std::fprintf(stderr, "find /usr listed only %zu files\n", list.labels.size());
        return false;
    }
    return list.fzf.write(list.labels, "bench_goto");
}

void remove_list() { paths().fzf.remove(); }

std::vector<std::string> keystrokes() { return fzf_peer::keystrokes(typed_query); }

// The rows goto anything makes of the labels, their texts in the arena.
template <class Labels>
SP<filter_source> file_rows(const Labels& labels, arena& texts) {
    std::vector<file_row> rows;
    rows.reserve(labels.size());
    std::string path;
    for (std::string_view label : labels) {
        path.assign("/usr/").append(label);
        rows.push_back(
            {substring(label.data(), label.data() + label.size()).copy(texts), substring(path).copy(texts), nullptr});
    }
    return make_file_row_source(rows);
}

// One keystroke: the typed text split at its trigger, the rows filtered, the remembered choice.
int64_t type(filter_source& files, const selection_history& history, const std::string& typed) {
    const goto_query q = split_goto_query(typed);
    files.set_filter(substring(q.file_part));
    return files.row_count() > 0 ? files.row_at(files.preferred_row(history)).item : 0;
}

selection_history remembered() {
    selection_history history(128);
    history.remember("pyth", paths().labels[size_t(path_count / 2)]);
    return history;
}

// Ours from the list's text, as fzf starts: the file read, the rows made, the first keystroke.
void goto_first_keystroke(benchmark::State& state) {
    const selection_history history = remembered();
    const std::vector<std::string> queries = keystrokes();
    int64_t chosen = 0;
    for (auto _ : state) {
        const fzf_peer::list_text list = fzf_peer::read_lines(paths().fzf.file);
        arena texts(16384);
        texts.set_block_sizes(16384, 65536);
        SP<filter_source> files = file_rows(list.lines, texts);
        chosen += type(*files, history, queries.front());
    }
    benchmark::DoNotOptimize(chosen);
}

// The rows of the labels, made once.
filter_source& listed() {
    static arena texts(16384);
    static const SP<filter_source> files = [] {
        texts.set_block_sizes(16384, 65536);
        return file_rows(paths().labels, texts);
    }();
    return *files;
}

// Ours narrowing: every later keystroke from the one before.
void goto_narrowing(benchmark::State& state) {
    filter_source& files = listed();
    const selection_history history = remembered();
    const std::vector<std::string> queries = keystrokes();
    int64_t chosen = 0;
    for (auto _ : state) {
        state.PauseTiming();
        files.set_filter("");
        type(files, history, queries.front());
        state.ResumeTiming();
        for (size_t i = 1; i < queries.size(); ++i) chosen += type(files, history, queries[i]);
    }
    benchmark::DoNotOptimize(chosen);
    state.counters["rows_at_end"] = double(files.row_count());
}

// Ours over the whole list: every later keystroke's query scored against every row, as fzf
// scores each query (the rows of the keystroke before set aside first, untimed); the milliseconds.
double goto_whole_list_ms() {
    filter_source& files = listed();
    static const selection_history history = remembered();
    const std::vector<std::string> queries = keystrokes();
    double ms = 0;
    for (size_t i = 1; i < queries.size(); ++i) {
        files.set_filter("");
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(type(files, history, queries[i]));
        ms += fzf_peer::ms_since(start);
    }
    return ms;
}

void goto_whole_list(benchmark::State& state) {
    for (auto _ : state) state.SetIterationTime(goto_whole_list_ms() / 1e3);
}

}  // namespace

// The goto filter at most level with fzf's own work per query.
constexpr double kGoal = 1.0;

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (!list_paths()) {
        remove_list();
        return 1;
    }
    const size_t strokes = keystrokes().size();
    std::printf("%zu files below /usr, query \"%s\" typed in %zu keystrokes\n", paths().labels.size(), typed_query,
                strokes);
    static const std::vector<std::string> queries = keystrokes();
    return fzf_peer::run_beside("goto/first_keystroke", goto_first_keystroke, "goto/narrowing", goto_narrowing,
                                "goto/whole_list", goto_whole_list, goto_whole_list_ms, paths().fzf, queries,
                                "goto filter", kGoal);
}
