// links: core x11 xtst
// The text editor started on a file with 20 packages in its data folder, until a frame of its
// window shows the file's text: the window's pixels are read from the spawn on, and the first
// frame that shows what the settled window shows is the figure (the first paint comes before
// the file is loaded, with an empty text). The program's own "startup time" and "first paint
// time" lines under --debug are printed beside it. The median of several starts after one that
// fills the caches. Needs a display with a window manager (scripts/bench runs it under xvfb-run
// with openbox when there is none). Goal: the file's text within 120 ms.
#include "bench/goals.h"
#include "bench/run_process.h"
#include "bench/x_display.h"

#include <benchmark/benchmark.h>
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
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using clock_type = std::chrono::steady_clock;

constexpr int kPackages = 20;
constexpr int kStarts = 7;
constexpr double kGoalMs = 120;

struct start_times {
    double startup = -1, first_paint = -1, text_shown = -1;
};

// A data folder of packages, each with a grammar, settings and commands, and a source file.
fs::path make_folder() {
    std::string name = (fs::temp_directory_path() / "bench_startup.XXXXXX").string();
    if (!mkdtemp(name.data())) std::exit(1);
    const fs::path folder = name;
    std::ifstream in(fs::path(QUILLET_SOURCE_DIR) / "packages/C/C.quillet-syntax");
    const std::string grammar((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (int i = 1; i <= kPackages; ++i) {
        const std::string lang = "Lang" + std::to_string(i);
        const fs::path package = folder / "data/Packages" / lang;
        fs::create_directories(package);
        std::string own = grammar;
        for (size_t at = 0; (at = own.find("source.c", at)) != std::string::npos; at += 6 + lang.size())
            own.replace(at, 8, "source." + lang);
        std::ofstream(package / (lang + ".quillet-syntax")) << own;
        std::ofstream(package / (lang + ".quillet-settings")) << "{\n\t\"tab_size\": 4\n}\n";
        std::ofstream(package / "Default.quillet-commands")
            << "[\n\t{ \"caption\": \"" << lang << ": Hello\", \"command\": \"noop\" }\n]\n";
    }
    fs::create_directories(folder / "home");
    fs::copy_file(fs::path(QUILLET_SOURCE_DIR) / "vantrel/text/region.cpp", folder / "file.cpp");
    return folder;
}

// The seconds after a log line's label, or -1.
double seconds_after(const std::string& log, const char* label) {
    const size_t at = log.find(label);
    return at == std::string::npos ? -1 : std::atof(log.c_str() + at + std::strlen(label));
}

std::string read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

double seconds_since(clock_type::time_point start) {
    return std::chrono::duration<double>(clock_type::now() - start).count();
}

// One picture of the window, and when the bench had it.
struct frame {
    double seconds;
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
};

// Whether a frame shows the text the settled window shows: the same size, and at most 5 % of its
// pixels otherwise. The file's text and its map cover about a fifth of the window; the caret's
// blink and the file's tab sliding in meanwhile, about 2 %.
bool shows(const frame& f, const frame& settled) {
    if (f.width != settled.width || f.height != settled.height || f.pixels.empty()) return false;
    size_t differ = 0;
    for (size_t i = 0; i < f.pixels.size(); ++i) differ += f.pixels[i] != settled.pixels[i];
    return differ * 20 <= f.pixels.size();
}

// One start: the window's pixels read over and over from the spawn on, each change kept with
// its time, until the program has logged its start-up and its window has stood for a while;
// then it is ended. The figure is the first frame that shows the settled window's text. Its own "startup time" and
// "first paint time" lines are read from its log.
start_times start_once(const fs::path& folder, display_link& x) {
    const std::string home = (folder / "home").string();
    const std::vector<std::string> env =
        Environment({"HOME=" + home, "XDG_CONFIG_HOME=" + home + "/.config", "XDG_CACHE_HOME=" + home + "/.cache",
                     "QUILLET_TEXT_DATA=" + (folder / "data").string()},
                    {"HOME=", "XDG_", "QUILLET_TEXT_DATA="});
    const fs::path out = folder / "out", err = folder / "err";
    const auto start = clock_type::now();
    const pid_t child = SpawnProcess({QUILLET_TEXT_PROGRAM, "--debug", (folder / "file.cpp").string()}, env,
                                     "/dev/null", out.string(), err.string());
    if (child <= 0) return {};
    std::vector<frame> frames;
    Window w = 0;
    double shown_since = -1;
    auto logged = [&] { return (read_file(out) + read_file(err)).find("first paint time:") != std::string::npos; };
    while (seconds_since(start) < 30 && waitpid(child, nullptr, WNOHANG) == 0) {
        if (!w) w = x.window_of(child);
        if (w) {
            frame f;
            f.pixels = x.pixels(w, f.width, f.height);
            f.seconds = seconds_since(start);
            if (!f.pixels.empty() && (frames.empty() || f.width != frames.back().width ||
                                      f.height != frames.back().height || f.pixels != frames.back().pixels))
                frames.push_back(std::move(f));
            if (!frames.empty() && shown_since < 0) shown_since = frames.front().seconds;
            // Settled: a second after the first frame, the start-up logged.
            if (shown_since >= 0 && seconds_since(start) > shown_since + 1 && logged()) break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    const std::string log = read_file(out) + read_file(err);
    start_times t{seconds_after(log, "startup time:"), seconds_after(log, "first paint time:"), -1};
    if (!frames.empty())
        for (const frame& f : frames)
            if (shows(f, frames.back())) {
                t.text_shown = f.seconds;
                break;
            }
    return t;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? -1 : v[v.size() / 2];
}

std::vector<start_times>& starts() {
    static std::vector<start_times> s;
    return s;
}

start_times& first_start() {
    static start_times s;
    return s;
}

void BM_start_to_text_shown(benchmark::State& state) {
    display_link x;
    if (!x.ok()) {
        state.SkipWithError("no display");
        return;
    }
    const fs::path folder = make_folder();
    first_start() = start_once(folder, x);  // fills the startup cache, as any start after the first finds it
    for (auto _ : state) {
        const start_times t = start_once(folder, x);
        if (t.text_shown < 0) {
            state.SkipWithError("no frame of the window showed the file's text");
            break;
        }
        starts().push_back(t);
        state.SetIterationTime(t.text_shown);
    }
    fs::remove_all(folder);
}
BENCHMARK(BM_start_to_text_shown)->Iterations(kStarts)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    if (!std::getenv("DISPLAY")) {
        std::printf("bench_startup: no display, the start-up is not measured\n");
        return 0;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (starts().empty()) return 0;
    std::vector<double> startup, paint, shown;
    for (const start_times& t : starts()) {
        startup.push_back(t.startup * 1000);
        paint.push_back(t.first_paint * 1000);
        shown.push_back(t.text_shown * 1000);
    }
    std::printf("\n%zu starts with %d packages, median: startup time %.1f ms, first paint time %.1f ms (the "
                "program's own lines), a frame with the file's text %.1f ms (range %.1f-%.1f)\n",
                starts().size(), kPackages, median(startup), median(paint), median(shown),
                *std::min_element(shown.begin(), shown.end()), *std::max_element(shown.begin(), shown.end()));
    std::printf("the first start, with empty caches: startup time %.1f ms, first paint time %.1f ms, the file's text "
                "%.1f ms\n",
                first_start().startup * 1000, first_start().first_paint * 1000, first_start().text_shown * 1000);
    print_limit_goal("quillet_text FILE until a frame shows the file's text, with 20 packages", median(shown), "ms",
                     kGoalMs);
    return 0;
}
