// links: x11 xtst
// Find in files in the real editor, as a user runs it: the program started on nothing, Find in
// Files opened (Ctrl+Shift+F), the pattern typed with the panel's defaults (case ignored, two
// context lines; the regex toggle on for the regular expression), the generated tree typed into
// the Where field, then Enter; timed from Enter until the results view ends with the search's
// summary line. A literal with 400 results and a regular expression with about 500,000. Beside
// it ripgrep with one thread and the same options (--no-config -uuu -j1 -i -n -C2), writing the
// same matches and context lines with their line numbers into a file, on the same tree with the
// page cache warm, in interleaved rounds (median and spread of the per-round ratio). Goal:
// within 1.5 times ripgrep.
//
// The end is seen without disturbing the search: the bench waits until the program's "grep"
// thread is gone, then copies the results view's next to last line (Ctrl+End, Up, Home,
// Shift+End, Ctrl+C) and reads the clipboard until it is the summary; the time the summary
// arrives is the end. Needs a display with a window manager (scripts/bench runs it under
// xvfb-run with openbox when there is none).
#include <X11/keysym.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/find_in_files_tree.h"
#include "bench/goals.h"
#include "bench/run_process.h"
#include "bench/x_display.h"

namespace {

namespace fs = std::filesystem;
using clock_type = std::chrono::steady_clock;

constexpr int kRounds = 5;
constexpr double kGoal = 1.5;

double seconds_since(clock_type::time_point start) {
    return std::chrono::duration<double>(clock_type::now() - start).count();
}

// Polls until the condition holds or the limit passes; the limit only keeps a hung program from
// hanging the bench.
bool wait_for(const std::function<bool()>& condition, double limit_seconds = 120, int pause_us = 1000) {
    const auto start = clock_type::now();
    while (!condition()) {
        if (seconds_since(start) > limit_seconds) return false;
        std::this_thread::sleep_for(std::chrono::microseconds(pause_us));
    }
    return true;
}

std::string read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

struct search_case {
    const char* name;
    const char* pattern;
    bool regex;
};

// A literal on 400 lines, and a regular expression on about 500,000: few results, and a results
// view of about 50 MB.
const search_case cases[] = {
    {"literal", find_in_files_tree::literal, false},
    {"regex", "report_error\\(9[0-9]+\\)", true},
};

// ripgrep like the panel's defaults (case ignored, two context lines), one thread, every file,
// no config; output names what it writes.
std::vector<std::string> rg_args(const search_case& c, std::vector<std::string> output) {
    std::vector<std::string> args = {"rg", "--no-config", "-uuu", "-j1", "-i"};
    args.insert(args.end(), output.begin(), output.end());
    if (!c.regex) args.push_back("-F");
    args.push_back(c.pattern);
    args.push_back(find_in_files_tree::root());
    return args;
}

// ripgrep's run: its matches and context lines with line numbers into a file in the folder; the
// seconds it took.
double rg_once(const fs::path& folder, const search_case& c) {
    const auto start = clock_type::now();
    const pid_t pid =
        SpawnProcess(rg_args(c, {"-n", "-C2"}), Environment(), "/dev/null", (folder / "rg.out").string(), "/dev/null");
    if (WaitExit(pid) != 0) return -1;
    return seconds_since(start);
}

// The summary the program is to end with, from ripgrep's count of matches per file
// ("path:count" lines); empty when ripgrep fails.
std::string expected_summary(const fs::path& folder, const search_case& c) {
    const pid_t pid = SpawnProcess(rg_args(c, {"--count-matches"}), Environment(), "/dev/null",
                                   (folder / "counts").string(), "/dev/null");
    if (WaitExit(pid) != 0) return "";
    std::ifstream in(folder / "counts");
    std::string line;
    long matches = 0, files = 0;
    while (std::getline(in, line)) {
        const size_t colon = line.rfind(':');
        if (colon == std::string::npos) continue;
        matches += std::atol(line.c_str() + colon + 1);
        ++files;
    }
    return std::to_string(matches) + (matches == 1 ? " match" : " matches") +
           (files == 1 ? " in 1 file" : " across " + std::to_string(files) + " files");
}

// One search in a freshly started program with a home of its own; the seconds from Enter to the
// summary, or -1 with the reason in error.
double ours_once(const fs::path& folder, const search_case& c, int round, const std::string& summary,
                 std::string& error) {
    const fs::path home = folder / (std::string(c.name) + std::to_string(round));
    fs::create_directories(home / "run");
    fs::permissions(home / "run", fs::perms::owner_all);
    const std::vector<std::string> env =
        Environment({"HOME=" + home.string(), "XDG_CONFIG_HOME=" + (home / ".config").string(),
                     "XDG_CACHE_HOME=" + (home / ".cache").string(), "XDG_RUNTIME_DIR=" + (home / "run").string(),
                     "QUILLET_TEXT_DATA=" + (home / "data").string(), "NO_AT_BRIDGE=1"},
                    {"HOME=", "XDG_", "QUILLET_TEXT_DATA="});
    const fs::path err = home / "err";
    const pid_t pid =
        SpawnProcess({QUILLET_TEXT_PROGRAM, "--debug"}, env, "/dev/null", (home / "out").string(), err.string());
    if (pid <= 0) {
        error = "the program did not start";
        return -1;
    }
    display_link x;
    double seconds = -1;
    Window w = 0;
    const auto exited = [&] { return waitpid(pid, nullptr, WNOHANG) == pid; };
    bool gone = false;
    if (!x.ok()) error = "no display";
    else if (!wait_for(
                 [&] {
                     return (gone = exited()) ||
                            ((w = x.window_of(pid)) != 0 && read_file(err).find("startup time: ") != std::string::npos);
                 },
                 60, 20000) ||
             gone)
        error = "no window: " + read_file(err);
    else {
        const std::string where = find_in_files_tree::root();
        const std::string wid = std::to_string(w);
        const std::string xdotool_err = (folder / "xdotool.err").string();
        x.focus(w);
        xdotool({"windowfocus", "--sync", wid}, xdotool_err);
        xdotool({"key", "ctrl+shift+f"}, xdotool_err);
        if (c.regex) xdotool({"key", "alt+r"}, xdotool_err);
        xdotool({"type", "--delay", "10", c.pattern}, xdotool_err);
        xdotool({"key", "Tab"}, xdotool_err);
        xdotool({"type", "--delay", "2", where}, xdotool_err);
        // Every key typed has reached the panel once the Where field's copy is the path.
        bool typed = false;
        for (int i = 0; i < 200 && !typed; ++i) {
            xdotool({"key", "ctrl+a", "ctrl+c"}, xdotool_err);
            typed = x.clipboard() == where;
        }
        if (!typed) error = "the Where field did not take the path";
        else {
            x.keys({XK_End});
            x.clipboard();  // a round trip: the key is in before the clock starts
            const auto start = clock_type::now();
            x.keys({XK_Return});
            // The worker's thread shows up and goes; the summary is then read from the view.
            wait_for([&] { return HasThread(pid, "grep"); }, 5, 200);
            wait_for([&] { return !HasThread(pid, "grep") || exited(); }, 600, 200);
            for (int probe = 0; probe < 100000 && seconds < 0 && seconds_since(start) < 600; ++probe) {
                x.keys({XK_Control_L, XK_End});
                x.keys({XK_Up});
                x.keys({XK_Home});
                x.keys({XK_Shift_L, XK_End});
                x.keys({XK_Control_L, XK_c});
                if (x.clipboard() == summary) seconds = seconds_since(start);
            }
            if (seconds < 0) error = "the results view never ended with \"" + summary + "\"";
        }
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return seconds;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? -1 : v[v.size() / 2];
}

// The rounds of one case, kept for the goal lines printed after the run.
struct case_rounds {
    std::string summary, error;
    std::vector<double> ours, theirs, ratios;
};

std::map<std::string, case_rounds>& rounds_of() {
    static std::map<std::string, case_rounds> r;
    return r;
}

// One iteration: the interleaved rounds of one case; its time is our median.
void BM_program(benchmark::State& state, const search_case* c, const fs::path* folder) {
    case_rounds& r = rounds_of()[c->name];
    r.summary = expected_summary(*folder, *c);
    if (r.summary.empty()) r.error = "rg did not count the matches";
    for (auto _ : state) {
        for (int round = 0; round < kRounds && r.error.empty(); ++round) {
            const double rg = rg_once(*folder, *c);
            const double t = ours_once(*folder, *c, round, r.summary, r.error);
            if (rg < 0 || t < 0) break;
            r.ours.push_back(t * 1000);
            r.theirs.push_back(rg * 1000);
            r.ratios.push_back(t / rg);
            std::printf("%s round %d: ours %.1f ms, rg -j1 %.1f ms, ratio %.2f\n", c->name, round + 1, t * 1000,
                        rg * 1000, t / rg);
            std::fflush(stdout);
        }
        if (r.ratios.empty()) {
            state.SkipWithError(r.error.c_str());
            break;
        }
        state.SetIterationTime(median(r.ours) / 1000);
    }
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    if (!std::getenv("DISPLAY")) {
        std::printf("bench_find_in_files_program: no display, the program is not measured\n");
        return 0;
    }
    if (!find_in_files_tree::ensure()) {
        std::fprintf(stderr, "cannot write the tree at %s\n", find_in_files_tree::root().c_str());
        return 1;
    }
    std::string name = (fs::temp_directory_path() / "bench_find_in_files_program.XXXXXX").string();
    if (!mkdtemp(name.data())) return 1;
    const fs::path folder = name;
    // Every file once through the page cache.
    if (rg_once(folder, cases[0]) < 0) {
        std::fprintf(stderr, "rg did not run\n");
        fs::remove_all(folder);
        return 1;
    }
    for (const search_case& c : cases)
        benchmark::RegisterBenchmark((std::string("program/") + c.name).c_str(), BM_program, &c, &folder)
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fs::remove_all(folder);
    int status = 0;
    for (const search_case& c : cases) {
        const auto found = rounds_of().find(c.name);
        if (found == rounds_of().end()) continue;  // filtered out
        const case_rounds& r = found->second;
        const std::string what =
            std::string("find in files ") + c.name + " in the program, Enter to the summary, vs rg -j1";
        if (!r.error.empty()) std::printf("%s: %s\n", c.name, r.error.c_str());
        if (r.ratios.empty()) {
            print_ratio_goal(what, -1, "rg -j1", -1, "ms", kGoal);
            status = 1;
            continue;
        }
        std::printf("%s: %zu rounds, \"%s\": ratio median %.2f, spread %.2f to %.2f\n", c.name, r.ratios.size(),
                    r.summary.c_str(), median(r.ratios), *std::min_element(r.ratios.begin(), r.ratios.end()),
                    *std::max_element(r.ratios.begin(), r.ratios.end()));
        print_ratio_goal(what, median(r.ours), "rg -j1", median(r.theirs), "ms", kGoal, median(r.ratios));
    }
    return status;
}
