// fzf as the peer of a fuzzy filter: a list written where fzf reads it, fzf --filter run once
// per query (at its default and with GOMAXPROCS=1), its list reading alone (a query no line holds),
// and the ratio lines: ours from the list's text through the first keystroke against fzf's whole
// run, and ours scoring the whole list per later keystroke against fzf's matching alone, in
// interleaved rounds on every core and with both sides pinned to one CPU; ours narrowing
// (re-scoring the last keystroke's rows) is printed on its own.
#pragma once

#include <benchmark/benchmark.h>

#include <sched.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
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

inline double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

inline double ms_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The whole list per later keystroke in interleaved rounds (alternating which side goes first):
// ours (whole() gives the milliseconds of scoring every later keystroke's query against the whole
// list) against fzf's matching alone (its run of each later query, less its list reading, the least
// of three runs of it in the round). Prints the medians, the ratio's median and spread, and the
// goal line.
template <class Whole>
void print_whole_list_rounds(Whole whole, const std::string& list, const std::vector<std::string>& queries,
                             const std::string& what, double goal) {
    constexpr int rounds = 7;
    const double later = double(queries.size() - 1);
    std::vector<double> ours, fzf, ratios;
    for (int round = 0; round < rounds; ++round) {
        double o = 0, f = 0;
        auto run_ours = [&] { o = whole() / later; };
        auto run_fzf = [&] {
            const auto start = std::chrono::steady_clock::now();
            for (size_t i = 1; i < queries.size(); ++i) run(list, queries[i], false);
            const double per_query = ms_since(start) / later;
            double reading = 1e9;
            for (int k = 0; k < 3; ++k) {
                const auto at = std::chrono::steady_clock::now();
                run(list, "\u2603", false);
                reading = std::min(reading, ms_since(at));
            }
            f = std::max(per_query - reading, 1e-3);
        };
        if (round % 2 == 0) {
            run_ours();
            run_fzf();
        } else {
            run_fzf();
            run_ours();
        }
        ours.push_back(o);
        fzf.push_back(f);
        ratios.push_back(o / f);
    }
    const auto [lo, hi] = std::minmax_element(ratios.begin(), ratios.end());
    std::printf("%s: %d interleaved rounds, ours %.3g ms, fzf matching alone %.3g ms a keystroke (medians); ratio "
                "%.2f (%.2f-%.2f)\n",
                what.c_str(), rounds, median(ours), median(fzf), median(ratios), *lo, *hi);
    print_ratio_goal(what, median(ours), "fzf matching alone", median(fzf), "ms", goal, median(ratios));
}

// The goal line of the first keystroke, ours from the list's text (read from the same file, the
// candidates made, the first query's rows) against fzf's whole run of that query, and without a
// goal ours narrowing per later keystroke (re-scoring the rows of the keystroke before) and the
// whole list against fzf's matching with GOMAXPROCS=1.
inline void print_ratios(const run_time_reporter& reporter, const char* first_name, const char* narrow_name,
                         const char* whole_name, size_t strokes, const std::string& what, double goal) {
    const double later_strokes = double(strokes - 1);
    const double ours_first = reporter.time_of(first_name);
    const double ours_narrow = reporter.time_of(narrow_name);
    const double ours_whole = reporter.time_of(whole_name);
    const double fzf_first = reporter.time_of("fzf/first_keystroke");
    const double fzf_later = reporter.time_of("fzf/later_keystrokes/");
    const double fzf_later_one = reporter.time_of("fzf/later_keystrokes_gomaxprocs_1");
    const double reading = reporter.time_of("fzf/list_reading/");
    const double reading_one = reporter.time_of("fzf/list_reading_gomaxprocs_1");
    if (ours_first < 0 || ours_narrow < 0 || ours_whole < 0 || fzf_first < 0 || fzf_later < 0 || fzf_later_one < 0 ||
        reading < 0 || reading_one < 0) {
        std::printf("not every benchmark ran\n");
        return;
    }
    const double ours_stroke = ours_narrow / later_strokes, ours_whole_stroke = ours_whole / later_strokes;
    const double fzf_query = fzf_later / later_strokes, fzf_one_query = fzf_later_one / later_strokes;
    const double matching = std::max(fzf_query - reading, 1e-6),
                 matching_one = std::max(fzf_one_query - reading_one, 1e-6);
    std::printf("\nfirst keystroke: ours from the list's text %.3f ms, fzf's whole run %.3f ms\n", ours_first,
                fzf_first);
    std::printf("later keystrokes, per keystroke: ours over the whole list %.3f ms, narrowing %.3f ms; fzf %.3f ms a "
                "query, of which its list reading %.3f ms (GOMAXPROCS=1: %.3f ms, reading %.3f ms)\n",
                ours_whole_stroke, ours_stroke, fzf_query, reading, fzf_one_query, reading_one);
    print_ratio_goal(what + ", list text to the first keystroke's rows", ours_first, "fzf whole run", fzf_first, "ms",
                     goal);
    std::printf("%s, whole list against fzf's matching with GOMAXPROCS=1 (no goal): ours %.3g ms, fzf %.3g ms, "
                "ratio %.2f\n",
                what.c_str(), ours_whole_stroke, matching_one, ours_whole_stroke / matching_one);
    std::printf("%s, narrowing per later keystroke (no goal: ours re-scores the last keystroke's rows, fzf the "
                "whole list): ours %.3g ms, fzf matching alone %.3g ms, ratio %.2f\n",
                what.c_str(), ours_stroke, matching, ours_stroke / matching);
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

// The process and the threads it starts from now on (fzf's too) on one CPU: the one this thread
// runs on. False where the system refuses.
inline bool pin_to_one_cpu() {
    const int cpu = sched_getcpu();
    if (cpu < 0) return false;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpu, &one);
    if (sched_setaffinity(0, sizeof one, &one) != 0) return false;
    std::printf("pinned to CPU %d\n", cpu);
    return true;
}

// Runs ours (the first keystroke from the list's text, one iteration each; narrowing and the
// whole list, one iteration typing every later keystroke) beside fzf over the list with the same
// queries and prints those ratios; then the whole list in interleaved rounds beside fzf, on every
// core and with both sides pinned to one CPU (whole_ms gives the milliseconds of one pass over
// the later keystrokes), each with its goal line; removes the list.
template <class First, class Narrow, class Whole, class WholeMs>
int run_beside(const char* first_name, First first, const char* narrow_name, Narrow narrow, const char* whole_name,
               Whole whole, WholeMs whole_ms, list_file& list, const std::vector<std::string>& queries,
               const std::string& what, double goal) {
    benchmark::RegisterBenchmark(first_name, first)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(narrow_name, narrow)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(whole_name, whole)->Unit(benchmark::kMillisecond)->UseManualTime();
    register_benchmarks(&list.file, &queries);
    run_time_reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    print_ratios(reporter, first_name, narrow_name, whole_name, queries.size(), what, goal);
    print_whole_list_rounds(whole_ms, list.file, queries, what + ", whole list per later keystroke", goal);
    if (pin_to_one_cpu())
        print_whole_list_rounds(whole_ms, list.file, queries,
                                what + ", whole list per later keystroke, both pinned to one CPU", goal);
    list.remove();
    return 0;
}

}  // namespace fzf_peer
