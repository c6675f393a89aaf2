// links: ui
// Fuzzy filtering of 100,000 paths listed from the machine (find /usr) as a query is typed one
// character at a time: a filter_source refiltering and narrowing per keystroke, beside fzf's
// non-interactive filter (fzf --filter) on the same list and the same queries. fzf runs as one
// process per query, so its start-up (one process over an empty list) is printed and taken off
// its time per query before the ratio;
// it matches on every core, so its ratio is printed at its default and with GOMAXPROCS=1. Only
// time is compared: the two rank differently.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/goals.h"
#include "bench/run_times.h"
#include "core/arena.h"
#include "ui/fuzzy.h"

extern char** environ;

namespace {

constexpr size_t path_count = 100000;
// Typed one character at a time: every prefix is one keystroke.
constexpr const char* typed_query = "pythoninit";

struct path_list {
    std::vector<std::string> paths;
    std::string folder, file;  // the list as fzf reads it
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
    const char* tmp = getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/bench_fuzzy.XXXXXX";
    if (!mkdtemp(pattern.data())) return false;
    list.folder = pattern;
    list.file = list.folder + "/paths.txt";
    FILE* out = std::fopen(list.file.c_str(), "w");
    if (!out) return false;
    for (const std::string& p : list.paths) std::fprintf(out, "%s\n", p.c_str());
    std::fclose(out);
    return true;
}

void remove_list() {
    path_list& list = paths();
    if (!list.file.empty()) unlink(list.file.c_str());
    if (!list.folder.empty()) rmdir(list.folder.c_str());
}

std::vector<std::string> keystrokes() {
    std::vector<std::string> out;
    const std::string q = typed_query;
    for (size_t n = 1; n <= q.size(); ++n) out.push_back(q.substr(0, n));
    return out;
}

void ours_per_keystroke(benchmark::State& state) {
    arena storage(1 << 20);
    std::vector<fuzzy_candidate> items;
    items.reserve(paths().paths.size());
    for (const std::string& p : paths().paths) items.push_back(fuzzy_prepare_candidate(p, storage, true));
    filter_source source(std::move(items), "bench");
    const std::vector<std::string> queries = keystrokes();
    int64_t rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        source.set_filter("");
        state.ResumeTiming();
        for (const std::string& q : queries) {
            source.set_filter(q);
            rows += source.row_count();
        }
    }
    benchmark::DoNotOptimize(rows);
    state.counters["rows_at_end"] = double(source.row_count());
}

// Runs fzf --filter=query over the list file (or over nothing: its start-up alone), output
// discarded; false when it could not run.
bool run_fzf(const std::string& query, bool one_thread, bool over_list = true) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, over_list ? paths().file.c_str() : "/dev/null", O_RDONLY, 0);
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

void fzf_per_keystroke(benchmark::State& state, bool one_thread) {
    const std::vector<std::string> queries = keystrokes();
    for (auto _ : state) {
        for (const std::string& q : queries) {
            if (!run_fzf(q, one_thread)) {
                state.SkipWithError("fzf did not run");
                return;
            }
        }
    }
}

void fzf_start_up(benchmark::State& state) {
    for (auto _ : state) {
        if (!run_fzf("x", false, false)) {
            state.SkipWithError("fzf did not run");
            return;
        }
    }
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
    benchmark::RegisterBenchmark("ours/keystrokes", ours_per_keystroke)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("fzf/keystrokes", fzf_per_keystroke, false)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(5);
    benchmark::RegisterBenchmark("fzf/keystrokes_gomaxprocs_1", fzf_per_keystroke, true)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(5);
    benchmark::RegisterBenchmark("fzf/start_up", fzf_start_up)->Unit(benchmark::kMillisecond)->Iterations(10);
    run_time_reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    remove_list();

    // The reported times are per iteration in milliseconds; an iteration types every keystroke.
    auto per_stroke = [&](const char* name) {
        const double t = reporter.time_of(name);
        return t < 0 ? -1.0 : t / double(strokes);
    };
    const double ours = per_stroke("ours/keystrokes");
    const double fzf = per_stroke("fzf/keystrokes/");
    const double fzf_one = per_stroke("fzf/keystrokes_gomaxprocs_1");
    const double start_up = reporter.time_of("fzf/start_up");
    if (ours < 0 || fzf < 0 || fzf_one < 0 || start_up < 0) {
        std::printf("not every benchmark ran\n");
        return 0;
    }
    std::printf("\nper keystroke: ours %.3f ms, fzf %.3f ms, fzf with GOMAXPROCS=1 %.3f ms\n", ours, fzf, fzf_one);
    std::printf("fzf start-up (one process over an empty list): %.3f ms\n", start_up);
    // fzf starts a process per query; what a query costs it is that process less its start-up.
    const double fzf_query = std::max(fzf - start_up, 1e-6), fzf_one_query = std::max(fzf_one - start_up, 1e-6);
    std::printf("fzf per query without its start-up: %.3f ms, with GOMAXPROCS=1 %.3f ms\n", fzf_query, fzf_one_query);
    print_ratio_goal("fuzzy filter per keystroke", ours, "fzf per query", fzf_query, "ms", kGoal);
    print_ratio_goal("fuzzy filter per keystroke, one thread", ours, "fzf per query (GOMAXPROCS=1)", fzf_one_query,
                     "ms", kGoal);
    return 0;
}
