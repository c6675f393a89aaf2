// links: core
// The text editor started on a file with 20 packages in its data folder, to its first paint:
// the program's own "startup time" and "first paint time" lines under --debug (seconds since
// the process began), over several starts after one that fills the caches. Needs a display
// (scripts/bench runs it under xvfb-run when there is none). Goal: first paint within 120 ms.
#include "bench/goals.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int kPackages = 20;
constexpr int kStarts = 7;
constexpr double kGoalMs = 120;

struct start_times {
    double startup = -1, first_paint = -1;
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

// One start: reads the program's log until its first paint, then ends it.
start_times start_once(const fs::path& folder) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        if (entry.rfind("HOME=", 0) && entry.rfind("XDG_", 0) && entry.rfind("QUILLET_TEXT_DATA=", 0))
            env.push_back(entry);
    }
    const std::string home = (folder / "home").string();
    env.push_back("HOME=" + home);
    env.push_back("XDG_CONFIG_HOME=" + home + "/.config");
    env.push_back("XDG_CACHE_HOME=" + home + "/.cache");
    env.push_back("QUILLET_TEXT_DATA=" + (folder / "data").string());
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string program = QUILLET_TEXT_PROGRAM, debug = "--debug", file = (folder / "file.cpp").string();
    char* argv[] = {program.data(), debug.data(), file.data(), nullptr};
    pid_t child = 0;
    const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    std::string log;
    char buffer[4096];
    if (spawned == 0) {
        for (ssize_t n;
             log.find("first paint time:") == std::string::npos && (n = read(fds[0], buffer, sizeof buffer)) > 0;)
            log.append(buffer, size_t(n));
        // The rest of the line holds the figure.
        while (log.find('\n', log.find("first paint time:")) == std::string::npos) {
            const ssize_t n = read(fds[0], buffer, sizeof buffer);
            if (n <= 0) break;
            log.append(buffer, size_t(n));
        }
        kill(child, SIGTERM);
        waitpid(child, nullptr, 0);
    }
    close(fds[0]);
    return {seconds_after(log, "startup time:"), seconds_after(log, "first paint time:")};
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

void BM_start_to_first_paint(benchmark::State& state) {
    const fs::path folder = make_folder();
    first_start() = start_once(folder);  // fills the startup cache, as any start after the first finds it
    for (auto _ : state) {
        const start_times t = start_once(folder);
        if (t.first_paint < 0) {
            state.SkipWithError("the program printed no first paint time");
            break;
        }
        starts().push_back(t);
        state.SetIterationTime(t.first_paint);
    }
    fs::remove_all(folder);
}
BENCHMARK(BM_start_to_first_paint)->Iterations(kStarts)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        std::printf("bench_startup: no display, the start-up is not measured\n");
        return 0;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (starts().empty()) return 0;
    std::vector<double> startup, paint;
    for (const start_times& t : starts()) {
        startup.push_back(t.startup * 1000);
        paint.push_back(t.first_paint * 1000);
    }
    std::printf("\n%zu starts with %d packages, median: startup time %.1f ms, first paint time %.1f ms\n",
                starts().size(), kPackages, median(startup), median(paint));
    std::printf("the first start, with empty caches: startup time %.1f ms, first paint time %.1f ms\n",
                first_start().startup * 1000, first_start().first_paint * 1000);
    print_limit_goal("quillet_text FILE to first paint with 20 packages", median(paint), "ms", kGoalMs);
    return 0;
}
