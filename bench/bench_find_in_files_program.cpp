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
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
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

extern char** environ;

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

pid_t spawn(const std::vector<std::string>& args, const std::vector<std::string>& env, const std::string& out,
            const std::string& err) {
    std::vector<std::string> a = args, e = env;
    std::vector<char*> argv, envp;
    for (std::string& s : a) argv.push_back(s.data());
    argv.push_back(nullptr);
    for (std::string& s : e) envp.push_back(s.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    const int started = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return started == 0 ? pid : -1;
}

int wait_exit(pid_t pid) {
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Whether the process has a thread of this name.
bool has_thread(pid_t pid, const char* name) {
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* dir = opendir(tasks.c_str());
    if (!dir) return false;
    bool found = false;
    while (dirent* e = readdir(dir)) {
        if (e->d_name[0] == '.') continue;
        char comm[64] = {};
        const std::string path = tasks + "/" + e->d_name + "/comm";
        const int fd = open(path.c_str(), O_RDONLY);
        if (fd < 0) continue;
        const ssize_t n = read(fd, comm, sizeof comm - 1);
        close(fd);
        if (n > 0 && std::strncmp(comm, name, std::strlen(name)) == 0 && comm[std::strlen(name)] == '\n') {
            found = true;
            break;
        }
    }
    closedir(dir);
    return found;
}

// The bench's own connection to the display: finds the program's window, presses keys through
// XTest and reads the clipboard.
class display_link {
public:
    display_link() : display_(XOpenDisplay(nullptr)) {
        if (display_) XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    }
    ~display_link() {
        if (display_) XCloseDisplay(display_);
    }
    bool ok() const { return display_ != nullptr; }

    // The viewable top-level window whose _NET_WM_PID is pid, or 0.
    Window window_of(pid_t pid) { return find_window(pid, DefaultRootWindow(display_), 2); }

    void focus(Window w) {
        XRaiseWindow(display_, w);
        XSetInputFocus(display_, w, RevertToParent, CurrentTime);
        XSync(display_, False);
    }

    // Presses the keys together (modifiers first) and lets them go in reverse order.
    void keys(std::initializer_list<KeySym> syms) {
        std::vector<KeyCode> codes;
        for (KeySym s : syms) codes.push_back(XKeysymToKeycode(display_, s));
        for (KeyCode c : codes) XTestFakeKeyEvent(display_, c, True, CurrentTime);
        for (auto it = codes.rbegin(); it != codes.rend(); ++it) XTestFakeKeyEvent(display_, *it, False, CurrentTime);
        XFlush(display_);
    }

    // The clipboard's text; empty when no owner answers within the limit.
    std::string clipboard(double limit_seconds = 10) {
        const Atom clipboard = XInternAtom(display_, "CLIPBOARD", False);
        const Atom utf8 = XInternAtom(display_, "UTF8_STRING", False);
        const Atom target = XInternAtom(display_, "BENCH_CLIPBOARD", False);
        if (!window_) window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
        XConvertSelection(display_, clipboard, utf8, target, window_, CurrentTime);
        XFlush(display_);
        std::string text;
        const auto start = clock_type::now();
        while (seconds_since(start) < limit_seconds) {
            XEvent e;
            if (XCheckTypedWindowEvent(display_, window_, SelectionNotify, &e)) {
                if (e.xselection.property == None) return text;
                Atom type = 0;
                int format = 0;
                unsigned long items = 0, after = 0;
                unsigned char* data = nullptr;
                if (XGetWindowProperty(display_, window_, target, 0, 1 << 20, True, AnyPropertyType, &type, &format,
                                       &items, &after, &data) == Success &&
                    data)
                    text.assign(reinterpret_cast<char*>(data), items);
                if (data) XFree(data);
                return text;
            }
            pollfd p{ConnectionNumber(display_), POLLIN, 0};
            poll(&p, 1, 5);
        }
        return text;
    }

private:
    Window find_window(pid_t pid, Window parent_window, int depth) {
        Window root = 0, parent = 0, *children = nullptr, found = 0;
        unsigned count = 0;
        if (!XQueryTree(display_, parent_window, &root, &parent, &children, &count)) return 0;
        const Atom pid_atom = XInternAtom(display_, "_NET_WM_PID", False);
        for (unsigned i = 0; i < count && !found; ++i) {
            XWindowAttributes attributes;
            if (!XGetWindowAttributes(display_, children[i], &attributes) || attributes.map_state != IsViewable ||
                attributes.override_redirect)
                continue;
            Atom type = 0;
            int format = 0;
            unsigned long items = 0, after = 0;
            unsigned char* data = nullptr;
            if (XGetWindowProperty(display_, children[i], pid_atom, 0, 1, False, XA_CARDINAL, &type, &format, &items,
                                   &after, &data) == Success &&
                data && format == 32 && items == 1 && pid_t(*reinterpret_cast<unsigned long*>(data)) == pid)
                found = children[i];
            else if (depth > 1) found = find_window(pid, children[i], depth - 1);
            if (data) XFree(data);
        }
        if (children) XFree(children);
        return found;
    }

    Display* display_;
    Window window_ = 0;
};

// Runs a command through xdotool on the bench's display; false when it fails.
bool xdotool(const fs::path& folder, std::vector<std::string> args) {
    args.insert(args.begin(), "xdotool");
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    const pid_t pid = spawn(args, env, "/dev/null", (folder / "xdotool.err").string());
    return pid > 0 && wait_exit(pid) == 0;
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

std::vector<std::string> environment() {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    return env;
}

// ripgrep's run: its matches and context lines with line numbers into a file in the folder; the
// seconds it took.
double rg_once(const fs::path& folder, const search_case& c) {
    const auto start = clock_type::now();
    const pid_t pid = spawn(rg_args(c, {"-n", "-C2"}), environment(), (folder / "rg.out").string(), "/dev/null");
    if (pid <= 0 || wait_exit(pid) != 0) return -1;
    return seconds_since(start);
}

// The summary the program is to end with, from ripgrep's count of matches per file
// ("path:count" lines); empty when ripgrep fails.
std::string expected_summary(const fs::path& folder, const search_case& c) {
    const pid_t pid = spawn(rg_args(c, {"--count-matches"}), environment(), (folder / "counts").string(), "/dev/null");
    if (pid <= 0 || wait_exit(pid) != 0) return "";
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
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        if (entry.rfind("HOME=", 0) && entry.rfind("XDG_", 0) && entry.rfind("QUILLET_TEXT_DATA=", 0))
            env.push_back(entry);
    }
    env.push_back("HOME=" + home.string());
    env.push_back("XDG_CONFIG_HOME=" + (home / ".config").string());
    env.push_back("XDG_CACHE_HOME=" + (home / ".cache").string());
    env.push_back("XDG_RUNTIME_DIR=" + (home / "run").string());
    env.push_back("QUILLET_TEXT_DATA=" + (home / "data").string());
    env.push_back("NO_AT_BRIDGE=1");
    const fs::path err = home / "err";
    const pid_t pid = spawn({QUILLET_TEXT_PROGRAM, "--debug"}, env, (home / "out").string(), err.string());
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
        x.focus(w);
        xdotool(folder, {"windowfocus", "--sync", wid});
        xdotool(folder, {"key", "ctrl+shift+f"});
        if (c.regex) xdotool(folder, {"key", "alt+r"});
        xdotool(folder, {"type", "--delay", "10", c.pattern});
        xdotool(folder, {"key", "Tab"});
        xdotool(folder, {"type", "--delay", "2", where});
        // Every key typed has reached the panel once the Where field's copy is the path.
        bool typed = false;
        for (int i = 0; i < 200 && !typed; ++i) {
            xdotool(folder, {"key", "ctrl+a", "ctrl+c"});
            typed = x.clipboard() == where;
        }
        if (!typed) error = "the Where field did not take the path";
        else {
            x.keys({XK_End});
            x.clipboard();  // a round trip: the key is in before the clock starts
            const auto start = clock_type::now();
            x.keys({XK_Return});
            // The worker's thread shows up and goes; the summary is then read from the view.
            wait_for([&] { return has_thread(pid, "grep"); }, 5, 200);
            wait_for([&] { return !has_thread(pid, "grep") || exited(); }, 600, 200);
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
