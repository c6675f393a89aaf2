// fzf as the peer of a fuzzy filter: a list written where fzf reads it, fzf --filter run once
// per query (at its default and with GOMAXPROCS=1), its list reading alone (a query no line holds),
// and the two ratio lines: ours from the list's text through the first keystroke against fzf's
// whole run, and ours narrowing per later keystroke against fzf's matching alone.
#pragma once

#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "bench/goals.h"
#include "bench/run_process.h"
#include "bench/run_times.h"

namespace fzf_peer {

// The list as fzf reads it, one line per entry, in a temporary folder of its own.
struct list_file {
    std::string folder, file;

    bool write(const std::vector<std::string>& lines, const char* name) {
        const char* tmp = getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/" + name + ".XXXXXX";
        if (!mkdtemp(pattern.data())) return false;
        folder = pattern;
        file = folder + "/paths.txt";
        FILE* out = std::fopen(file.c_str(), "w");
        if (!out) return false;
        for (const std::string& l : lines) std::fprintf(out, "%s\n", l.c_str());
        return std::fclose(out) == 0;
    }
    void remove() {
        if (!file.empty()) unlink(file.c_str());
        if (!folder.empty()) rmdir(folder.c_str());
    }
};

// Runs fzf --filter=query over the file, output discarded; false when it could not run.
inline bool run(const std::string& list, const std::string& query, bool one_thread) {
    const std::vector<std::string> env = one_thread ? Environment({"GOMAXPROCS=1"}) : Environment({}, {"GOMAXPROCS="});
    const int status = WaitExit(SpawnProcess({"fzf", "--filter=" + query}, env, list, "/dev/null"));
    return status == 0 || status == 1;  // 1: no match, which is an answer too
}

// fzf's runs over the list: "fzf/first_keystroke" (the first query, a whole process as the user
// waits for it), "fzf/later_keystrokes" (every later query, each a process of its own, at its
// default and with GOMAXPROCS=1) and "fzf/list_reading" (a query of one character that is not
// ASCII, which fzf rejects every line of a plain ASCII list for at once: its start-up, reading and
// parsing the list, likewise at both). Both pointers outlive the run.
inline void register_benchmarks(const std::string* list, const std::vector<std::string>* queries) {
    auto over = [list](benchmark::State& state, const std::vector<std::string>& these, bool one_thread) {
        for (auto _ : state)
            for (const std::string& q : these)
                if (!run(*list, q, one_thread)) {
                    state.SkipWithError("fzf did not run");
                    return;
                }
    };
    static std::vector<std::string> first, later, none = {"\u2603"};
    first.assign(queries->begin(), queries->begin() + 1);
    later.assign(queries->begin() + 1, queries->end());
    benchmark::RegisterBenchmark("fzf/first_keystroke", over, first, false)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(10);
    benchmark::RegisterBenchmark("fzf/later_keystrokes/", over, later, false)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(5);
    benchmark::RegisterBenchmark("fzf/later_keystrokes_gomaxprocs_1", over, later, true)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
    benchmark::RegisterBenchmark("fzf/list_reading/", over, none, false)->Unit(benchmark::kMillisecond)->Iterations(10);
    benchmark::RegisterBenchmark("fzf/list_reading_gomaxprocs_1", over, none, true)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(10);
}

// The two goal lines of a filter beside fzf. The first keystroke: ours from the list's text
// (read from the same file, the candidates made, the first query's rows) against fzf's whole run
// of that query. Narrowing: ours per later keystroke against fzf's matching alone per later
// query, its list reading (the run that rejects every line) taken off. Both score on every core; the
// narrowing ratio against fzf on one thread is printed without a goal.
inline void print_ratios(const run_time_reporter& reporter, const char* first_name, const char* narrow_name,
                         size_t strokes, const std::string& what, double goal) {
    const double later_strokes = double(strokes - 1);
    const double ours_first = reporter.time_of(first_name);
    const double ours_narrow = reporter.time_of(narrow_name);
    const double fzf_first = reporter.time_of("fzf/first_keystroke");
    const double fzf_later = reporter.time_of("fzf/later_keystrokes/");
    const double fzf_later_one = reporter.time_of("fzf/later_keystrokes_gomaxprocs_1");
    const double reading = reporter.time_of("fzf/list_reading/");
    const double reading_one = reporter.time_of("fzf/list_reading_gomaxprocs_1");
    if (ours_first < 0 || ours_narrow < 0 || fzf_first < 0 || fzf_later < 0 || fzf_later_one < 0 || reading < 0 ||
        reading_one < 0) {
        std::printf("not every benchmark ran\n");
        return;
    }
    const double ours_stroke = ours_narrow / later_strokes;
    const double fzf_query = fzf_later / later_strokes, fzf_one_query = fzf_later_one / later_strokes;
    std::printf("\nfirst keystroke: ours from the list's text %.3f ms, fzf's whole run %.3f ms\n", ours_first,
                fzf_first);
    std::printf("later keystrokes, per keystroke: ours narrowing %.3f ms; fzf %.3f ms a query, of which its list "
                "reading %.3f ms (GOMAXPROCS=1: %.3f ms, reading %.3f ms)\n",
                ours_stroke, fzf_query, reading, fzf_one_query, reading_one);
    print_ratio_goal(what + ", list text to the first keystroke's rows", ours_first, "fzf whole run", fzf_first, "ms",
                     goal);
    const double matching = std::max(fzf_query - reading, 1e-6),
                 matching_one = std::max(fzf_one_query - reading_one, 1e-6);
    print_ratio_goal(what + ", narrowing per later keystroke", ours_stroke, "fzf matching alone", matching, "ms", goal);
    std::printf("%s, narrowing against fzf's matching with GOMAXPROCS=1 (no goal): ours %.3g ms, fzf %.3g ms, ratio "
                "%.2f\n",
                what.c_str(), ours_stroke, matching_one, ours_stroke / matching_one);
}

// Every prefix of the query, one per keystroke.
inline std::vector<std::string> keystrokes(const std::string& query) {
    std::vector<std::string> out;
    for (size_t n = 1; n <= query.size(); ++n) out.push_back(query.substr(0, n));
    return out;
}

// The list as the file holds it, read afresh: where ours starts from, as fzf does. The lines
// are views into the text.
struct list_text {
    std::string text;
    std::vector<std::string_view> lines;
};

inline list_text read_lines(const std::string& file) {
    list_text list;
    FILE* in = std::fopen(file.c_str(), "r");
    if (!in) return list;
    char buffer[1 << 16];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, in)) > 0;) list.text.append(buffer, n);
    std::fclose(in);
    const std::string_view all = list.text;
    for (size_t at = 0; at < all.size();) {
        size_t end = all.find('\n', at);
        if (end == std::string_view::npos) end = all.size();
        list.lines.push_back(all.substr(at, end - at));
        at = end + 1;
    }
    return list;
}

// Runs ours (the first keystroke from the list's text, one iteration each; narrowing, one
// iteration typing every later keystroke) beside fzf over the list with the same queries,
// removes the list and prints the ratios.
template <class First, class Narrow>
int run_beside(const char* first_name, First first, const char* narrow_name, Narrow narrow, list_file& list,
               const std::vector<std::string>& queries, const std::string& what, double goal) {
    benchmark::RegisterBenchmark(first_name, first)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(narrow_name, narrow)->Unit(benchmark::kMillisecond);
    register_benchmarks(&list.file, &queries);
    run_time_reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    list.remove();
    print_ratios(reporter, first_name, narrow_name, queries.size(), what, goal);
    return 0;
}

}  // namespace fzf_peer
