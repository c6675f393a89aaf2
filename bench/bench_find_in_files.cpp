// links: quillet_text
// Find in files over a generated source tree of more than 1 GB in many files (made once in the
// build folder and kept between runs), for a literal and for a regular expression, beside
// ripgrep on the same tree in the same run: like for like with one thread, no ignore files and
// no config (--no-config -uuu -j1 -n), with and without two context lines, and ripgrep's default
// parallel run. Both write their results: ours as the results text the output panel shows,
// ripgrep to /dev/null.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/find_in_files_tree.h"
#include "bench/goals.h"
#include "bench/run_times.h"
#include "core/ui_post.h"
#include "quillet_text/find_in_files_output.h"
#include "quillet_text/find_in_files_search.h"

extern char** environ;

namespace {

std::string tree_root() { return find_in_files_tree::root(); }

// Runs posts at once: the bench runs the worker on its own thread.
class immediate_poster : public ui_poster {
public:
    void post(std::function<void()> fn, int32_t) override { fn(); }
};

size_t our_search(const std::string& pattern, bool regex, int32_t context) {
    auto request = std::make_unique<search_request>();
    request->find_text = std::u32string(pattern.begin(), pattern.end());
    request->regex = regex;
    request->case_sensitive = true;
    request->context_lines = context;
    request->roots = {tree_root()};
    auto written = std::make_shared<size_t>(0);
    auto text = std::make_shared<std::u32string>();
    request->handler = new textual_results_handler(
        [written, text](const std::u32string& t, const std::vector<Region>&, search_request*) {
            *written += t.size();
            *text += t;
            if (text->size() > (1u << 20)) text->clear();  // as a view would hold it, without growing
        });
    run_search(std::move(request));
    return *written;
}

int run_rg(std::vector<std::string> args) {
    args.insert(args.begin(), "rg");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int started = posix_spawnp(&pid, "rg", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct search_case {
    const char* name;
    const char* pattern;
    bool regex;
    int32_t context;
};

const search_case cases[] = {
    {"literal", "marmalade_jar", false, 0},
    {"literal_context", "marmalade_jar", false, 2},
    {"regex", "report_error\\(9[0-9]+\\)", true, 0},
    {"regex_context", "report_error\\(9[0-9]+\\)", true, 2},
};

void BM_ours(benchmark::State& state, search_case c) {
    size_t written = 0;
    for (auto _ : state) written = our_search(c.pattern, c.regex, c.context);
    state.counters["output_chars"] = double(written);
}

void BM_rg(benchmark::State& state, search_case c, bool parallel) {
    std::vector<std::string> args = {"--no-config", "-uuu", "-n"};
    if (!parallel) args.push_back("-j1");
    if (c.context) args.push_back("-C" + std::to_string(c.context));
    if (!c.regex) args.push_back("-F");
    args.push_back(c.pattern);
    args.push_back(tree_root());
    for (auto _ : state)
        if (run_rg(args) != 0) state.SkipWithError("rg did not find the pattern");
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (!find_in_files_tree::ensure()) {
        std::fprintf(stderr, "cannot write the tree at %s\n", tree_root().c_str());
        return 1;
    }
    immediate_poster poster;
    set_ui_poster(&poster);
    // Every file once through the page cache first, so that the first case timed, ours, does not
    // read from the disk alone.
    if (run_rg({"--no-config", "-uuu", "-j1", "-c", "-F", "x-never-there-x", tree_root()}) < 0) {
        std::fprintf(stderr, "rg did not run\n");
        return 1;
    }
    for (const search_case& c : cases) {
        benchmark::RegisterBenchmark((std::string("ours/") + c.name).c_str(), BM_ours, c)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(2)
            ->UseRealTime();
        benchmark::RegisterBenchmark((std::string("rg_j1/") + c.name).c_str(), BM_rg, c, false)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(2)
            ->UseRealTime();
        benchmark::RegisterBenchmark((std::string("rg_parallel/") + c.name).c_str(), BM_rg, c, true)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(2)
            ->UseRealTime();
    }
    run_time_reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    set_ui_poster(nullptr);
    for (const search_case& c : cases) {
        const double ours = reporter.time_of(std::string("ours/") + c.name);
        // Like for like: one thread each, every file read, line numbers written.
        print_ratio_goal(std::string("find in files ") + c.name + " vs rg -j1", ours, "rg -j1",
                         reporter.time_of(std::string("rg_j1/") + c.name), "ms", 1.5);
        // The worker uses one thread per search; ripgrep's default uses every core: for reference.
        const double parallel = reporter.time_of(std::string("rg_parallel/") + c.name);
        std::printf("find in files %s vs rg parallel (no goal): ours %.3g ms, rg %.3g ms, ratio %.2f\n", c.name, ours,
                    parallel, parallel > 0 ? ours / parallel : 0.0);
    }
    benchmark::Shutdown();
    return 0;
}
