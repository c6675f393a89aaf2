// fzf as the peer of a fuzzy filter: a list written where fzf reads it, fzf --filter run once
// per query (at its default and with GOMAXPROCS=1), its start-up over an empty list, and the
// ratio lines of a filter's time per keystroke against fzf's per query without its start-up.
#pragma once

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/goals.h"
#include "bench/run_times.h"

extern char** environ;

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

// Runs fzf --filter=query over the file (or over nothing: its start-up alone), output discarded;
// false when it could not run.
inline bool run(const std::string& list, const std::string& query, bool one_thread, bool over_list = true) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, over_list ? list.c_str() : "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> env_text;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "GOMAXPROCS=", 11) != 0) env_text.emplace_back(*e);
    if (one_thread) env_text.emplace_back("GOMAXPROCS=1");
    std::vector<char*> env;
    for (std::string& e : env_text) env.push_back(e.data());
    env.push_back(nullptr);
    std::string filter = "--filter=" + query;
    char fzf[] = "fzf";
    char* argv[] = {fzf, filter.data(), nullptr};
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, "fzf", &actions, nullptr, argv, env.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return false;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return false;
    // 1: no match, which is an answer too.
    return WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == 1;
}

// "fzf/keystrokes", "fzf/keystrokes_gomaxprocs_1" and "fzf/start_up"; both pointers outlive the run.
inline void register_benchmarks(const std::string* list, const std::vector<std::string>* queries) {
    auto per_keystroke = [list, queries](benchmark::State& state, bool one_thread) {
        for (auto _ : state)
            for (const std::string& q : *queries)
                if (!run(*list, q, one_thread)) {
                    state.SkipWithError("fzf did not run");
                    return;
                }
    };
    benchmark::RegisterBenchmark("fzf/keystrokes", per_keystroke, false)->Unit(benchmark::kMillisecond)->Iterations(5);
    benchmark::RegisterBenchmark("fzf/keystrokes_gomaxprocs_1", per_keystroke, true)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(5);
    benchmark::RegisterBenchmark("fzf/start_up",
                                 [list](benchmark::State& state) {
                                     for (auto _ : state)
                                         if (!run(*list, "x", false, false)) {
                                             state.SkipWithError("fzf did not run");
                                             return;
                                         }
                                 })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(10);
}

// Prints the times per keystroke and the ratio goal of ours (the benchmark of that name, one
// iteration typing every keystroke) against fzf at its default; both score on every core, so the
// ratio against fzf on one thread is printed for reference only.
inline void print_ratios(const run_time_reporter& reporter, const char* ours_name, size_t strokes,
                         const std::string& what, double goal) {
    auto per_stroke = [&](const char* name) {
        const double t = reporter.time_of(name);
        return t < 0 ? -1.0 : t / double(strokes);
    };
    const double ours = per_stroke(ours_name);
    const double fzf = per_stroke("fzf/keystrokes/");
    const double fzf_one = per_stroke("fzf/keystrokes_gomaxprocs_1");
    const double start_up = reporter.time_of("fzf/start_up");
    if (ours < 0 || fzf < 0 || fzf_one < 0 || start_up < 0) {
        std::printf("not every benchmark ran\n");
        return;
    }
    std::printf("\nper keystroke: ours %.3f ms, fzf %.3f ms, fzf with GOMAXPROCS=1 %.3f ms\n", ours, fzf, fzf_one);
    std::printf("fzf start-up (one process over an empty list): %.3f ms\n", start_up);
    // fzf starts a process per query; what a query costs it is that process less its start-up.
    const double fzf_query = std::max(fzf - start_up, 1e-6), fzf_one_query = std::max(fzf_one - start_up, 1e-6);
    std::printf("fzf per query without its start-up: %.3f ms, with GOMAXPROCS=1 %.3f ms\n", fzf_query, fzf_one_query);
    print_ratio_goal(what, ours, "fzf per query", fzf_query, "ms", goal);
    std::printf("%s against fzf with GOMAXPROCS=1 (no goal): ours %.3g ms, fzf %.3g ms, ratio %.2f\n", what.c_str(),
                ours, fzf_one_query, ours / fzf_one_query);
}

// Every prefix of the query, one per keystroke.
inline std::vector<std::string> keystrokes(const std::string& query) {
    std::vector<std::string> out;
    for (size_t n = 1; n <= query.size(); ++n) out.push_back(query.substr(0, n));
    return out;
}

// Runs ours (one iteration types every keystroke) beside fzf over the list with the same
// queries, removes the list and prints the ratios.
template <class Ours>
int run_beside(const char* ours_name, Ours ours, list_file& list, const std::vector<std::string>& queries,
               const std::string& what, double goal) {
    benchmark::RegisterBenchmark(ours_name, ours)->Unit(benchmark::kMillisecond);
    register_benchmarks(&list.file, &queries);
    run_time_reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    list.remove();
    // The reported times are per iteration in milliseconds; an iteration types every keystroke.
    print_ratios(reporter, ours_name, queries.size(), what, goal);
    return 0;
}

}  // namespace fzf_peer
