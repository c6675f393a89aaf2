// links: x11 xtst
// Find in files in the real editor, as a user runs it: the program started on nothing, Find in
// Files opened (Ctrl+Shift+F), the pattern typed with the panel's defaults (case ignored, two
// context lines; the regex toggle on for the regular expression), the generated tree typed into
// the Where field, then Enter; timed from Enter until the results view ends with the search's
// summary line. Three rows: over the tree of 20,000 C-like files a literal with 400 results and a
// regular expression with about 500,000; over the C++ tree of long lines a literal on thousands
// of lines in thousands of files, each shown with its two lines of context. Beside it ripgrep
// with one thread and the same options (--no-config -uuu -j1 -i -n -C2), writing the same matches
// and context lines with their line numbers into a file, on the same tree with the page cache
// warm, in interleaved rounds (median and spread of the per-round ratio). Goal: within 1.5 times
// ripgrep. Each row also prints the program's threads during the search and the processor time
// of its UI thread and of the others (the search's worker) from Enter to the summary.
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

// Processor seconds of a process (its ended threads included) or of one of its threads, from
// its stat file; -1 when it cannot be read.
double cpu_seconds(const std::string& stat_path) {
    const std::string stat = read_file(stat_path);
    const size_t close = stat.rfind(')');
    if (close == std::string::npos) return -1;
    // After the name: state is field 3, utime and stime fields 14 and 15.
    const char* p = stat.c_str() + close + 2;
    unsigned long long utime = 0, stime = 0;
    if (std::sscanf(p, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu", &utime, &stime) != 2) return -1;
    return double(utime + stime) / double(sysconf(_SC_CLK_TCK));
}

// The number of threads the process has now.
int thread_count(pid_t pid) {
    int n = 0;
    std::error_code ec;
    for (fs::directory_iterator it("/proc/" + std::to_string(pid) + "/task", ec), end; !ec && it != end;
         it.increment(ec))
        ++n;
    return n;
}

// What a round saw of the program's threads: the most at once while it searched, and the
// processor seconds from Enter to the summary of the UI thread and of all the others.
struct thread_use {
    int most = 0;
    double ui = 0, others = 0;
    double grep_seen = -1;  // seconds from Enter until the search thread was seen
    double grep_gone = -1;  // seconds from Enter until the search thread ended
    int probes = 0;         // copies of the view's last line read until the summary came
};

struct search_case {
    const char* name;
    const char* pattern;
    bool regex;
    std::string (*root)();  // the tree searched
    bool (*ensure)();       // makes it once
};

// A literal on 400 lines, and a regular expression on about 500,000: few results, and a results
// view of about 50 MB. Then a literal on thousands of long lines spread over thousands of files:
// a block per file, most matches with context lines of their own.
const search_case cases[] = {
    {"literal", find_in_files_tree::literal, false, find_in_files_tree::root, find_in_files_tree::ensure},
    {"regex", "report_error\\(9[0-9]+\\)", true, find_in_files_tree::root, find_in_files_tree::ensure},
    {"literal_many", find_in_files_tree::many::literal, false, find_in_files_tree::many::root,
     find_in_files_tree::many::ensure},
};

// ripgrep like the panel's defaults (case ignored, two context lines), one thread, every file,
// no config; output names what it writes.
std::vector<std::string> rg_args(const search_case& c, std::vector<std::string> output) {
    std::vector<std::string> args = {"rg", "--no-config", "-uuu", "-j1", "-i"};
    args.insert(args.end(), output.begin(), output.end());
    if (!c.regex) args.push_back("-F");
    args.push_back(c.pattern);
    args.push_back(c.root());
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
                 std::string& error, thread_use& threads) {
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
        const std::string where = c.root();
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
            const std::string process_stat = "/proc/" + std::to_string(pid) + "/stat";
            const std::string ui_stat = "/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/stat";
            const double process_before = cpu_seconds(process_stat), ui_before = cpu_seconds(ui_stat);
            const auto start = clock_type::now();
            x.keys({XK_Return});
            // The worker's thread shows up and goes; the summary is then read from the view. Looked
            // for every 2 ms: each look reads every thread's name, and looking every 0.2 ms took a
            // quarter of a processor from the program on a busy machine (ripgrep is only waited for).
            wait_for([&] { return HasThread(pid, "grep"); }, 5, 2000);
            threads.grep_seen = seconds_since(start);
            wait_for(
                [&] {
                    threads.most = std::max(threads.most, thread_count(pid));
                    return !HasThread(pid, "grep") || exited();
                },
                600, 2000);
            threads.grep_gone = seconds_since(start);
            for (int probe = 0; probe < 100000 && seconds < 0 && seconds_since(start) < 600; ++probe) {
                x.keys({XK_Control_L, XK_End});
                x.keys({XK_Up});
                x.keys({XK_Home});
                x.keys({XK_Shift_L, XK_End});
                x.keys({XK_Control_L, XK_c});
                if (x.clipboard() == summary) seconds = seconds_since(start);
                threads.probes = probe + 1;
            }
            const double ui = cpu_seconds(ui_stat) - ui_before;
            threads.ui = ui;
            threads.others = cpu_seconds(process_stat) - process_before - ui;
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
    int threads = 0;
};

std::map<std::string, case_rounds>& rounds_of() {
    static std::map<std::string, case_rounds> r;
    return r;
}

// One iteration: the interleaved rounds of one case; its time is our median.
void BM_program(benchmark::State& state, const search_case* c, const fs::path* folder) {
    case_rounds& r = rounds_of()[c->name];
    if (!c->ensure()) r.error = "cannot write the tree at " + c->root();
    // Counting the matches takes every file through the page cache first.
    else if ((r.summary = expected_summary(*folder, *c)).empty()) r.error = "rg did not count the matches";
    for (auto _ : state) {
        for (int round = 0; round < kRounds && r.error.empty(); ++round) {
            const double rg = rg_once(*folder, *c);
            thread_use threads;
            const double t = ours_once(*folder, *c, round, r.summary, r.error, threads);
            if (rg < 0 || t < 0) break;
            r.ours.push_back(t * 1000);
            r.theirs.push_back(rg * 1000);
            r.ratios.push_back(t / rg);
            r.threads = std::max(r.threads, threads.most);
            std::printf("%s round %d: ours %.1f ms (search thread seen at %.1f ms, gone at %.1f ms, %d probes), rg -j1 "
                        "%.1f ms, "
                        "ratio %.2f; ours' processor time: UI thread %.0f ms, other threads %.0f ms\n",
                        c->name, round + 1, t * 1000, threads.grep_seen * 1000, threads.grep_gone * 1000,
                        threads.probes, rg * 1000, t / rg, threads.ui * 1000, threads.others * 1000);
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
    std::string name = (fs::temp_directory_path() / "bench_find_in_files_program.XXXXXX").string();
    if (!mkdtemp(name.data())) return 1;
    const fs::path folder = name;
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
        std::printf("%s: %zu rounds, \"%s\": ratio median %.2f, spread %.2f to %.2f; ours had at most %d threads "
                    "while it searched (one search thread, \"grep\"; the results written by the UI thread)\n",
                    c.name, r.ratios.size(), r.summary.c_str(), median(r.ratios),
                    *std::min_element(r.ratios.begin(), r.ratios.end()),
                    *std::max_element(r.ratios.begin(), r.ratios.end()), r.threads);
        print_ratio_goal(what, median(r.ours), "rg -j1", median(r.theirs), "ms", kGoal, median(r.ratios));
    }
    return status;
}
