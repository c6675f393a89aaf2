// links: vantrel_ui px_headless
// A keystroke in the middle of a single long line (1, 4 and 20 MB, C-like text) as the user sees
// it: the character reaches the text control as a typed character (one "insert" edit), and the
// control paints its window again through the platform canvas with a real font (headless
// surfaces, no X server). Goal: within 50 ms at 20 MB.
// Then a 13 MB minified JSON document (one line and a final line feed) in the shipped JSON syntax,
// driven as the program drives it: the file read through the editor's file source, the scroll
// position the window's layout sets when the load ends, the first paint; End (with the frames of
// the smooth scroll to the line's end), then a key at the line's end, then Up and Down between
// the last line and the long one, each painted. Goals: the first paint within 2 s, each key
// within 50 ms.
#include "bench/generated_texts.h"
#include "bench/goals.h"
#include "bench/run_times.h"
#include "bench/shipped_syntax.h"
#include "bench/typing_window.h"
#include "tests/support/demo_grammar.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

constexpr int kWidth = typing_window::kWidth, kHeight = typing_window::kHeight;
constexpr double kGoalMs = 50;
constexpr double kFirstPaintGoalMs = 2000;

std::u32string long_line(size_t characters) {
    static const std::u32string piece = U"call(alpha, beta[12]) + \"text\" /* note */ gamma = delta; ";
    std::u32string line;
    line.reserve(characters + piece.size());
    while (line.size() < characters) line += piece;
    line.resize(characters);
    return line;
}

// A line of C-like text typed into, the caret in its middle and in the window.
void open_long_line(typing_window& window, size_t characters) {
    window.buffer->insertCharacters(0, long_line(characters), true);
    window.buffer->clearUndo();
    RegionSet& sel = window.control->view()->mutableSel();
    sel.clear();
    const int64_t middle = window.buffer->size() / 2;
    sel.add(Region(middle, middle));
    control::set_frame(window.control.get(), rect{0, 0, kWidth, kHeight});
    window.control->viewport_changed(rect{0, 0, kWidth, kHeight}, rect{0, 0, kWidth, kHeight});
    // The window shows the caret, as the program scrolls to it.
    window.control->set_scroll_position(vec2{window.control->view()->textToLayout(middle).x - kWidth / 2, 0});
    window.paint();
}

void BM_keystroke_on_screen(benchmark::State& state) {
    typing_window window(make_demo_syntax());
    open_long_line(window, static_cast<size_t>(state.range(0)) << 20);
    for (auto _ : state) {
        if (!window.type(U'x')) {
            state.SkipWithError("the control did not take the character");
            break;
        }
        window.paint();
    }
}
BENCHMARK(BM_keystroke_on_screen)->Arg(1)->Arg(4)->Arg(20)->Iterations(5)->Unit(benchmark::kMillisecond);

// The minified document in a scratch file, written once for the run.
std::string json_folder;
const std::string& json_file() {
    static const std::string path = [] {
        char folder[] = "/tmp/bench_json_line_XXXXXX";
        if (!mkdtemp(folder)) std::abort();
        json_folder = folder;
        const std::string file = json_folder + "/export.json";
        std::ofstream(file, std::ios::binary) << make_minified_json(13u << 20) << '\n';
        return file;
    }();
    return path;
}
void remove_json_file() {
    std::error_code ignored;
    if (!json_folder.empty()) std::filesystem::remove_all(json_folder, ignored);
}

SP<Syntax> json_syntax() {
    static SP<Syntax> syntax = shipped_syntax("JavaScript/JSON.quillet-syntax", "JSON");
    return syntax;
}

void BM_json_line_opened_and_painted(benchmark::State& state) {
    const std::string& path = json_file();
    for (auto _ : state) {
        typing_window window(json_syntax());
        const auto start = std::chrono::steady_clock::now();
        window.open(path);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (window.buffer->size() < (13 << 20)) state.SkipWithError("the file did not load");
    }
}
BENCHMARK(BM_json_line_opened_and_painted)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);

// One window for the key rows: opening it again for each would time the load.
std::unique_ptr<typing_window> opened_json_window;
typing_window& json_window() {
    if (!opened_json_window) {
        opened_json_window = std::make_unique<typing_window>(json_syntax());
        opened_json_window->open(json_file());
    }
    return *opened_json_window;
}

// The frames of a smooth scroll over a line this long.
constexpr int kScrollFrames = 8;

// Each iteration from the line's start (Home, untimed): End, the window scrolled there, painted.
void BM_json_line_end(benchmark::State& state) {
    typing_window& window = json_window();
    for (auto _ : state) {
        state.PauseTiming();
        window.command("move_to", {{"to", value("bol")}});
        window.follow(1);
        state.ResumeTiming();
        if (!window.command("move_to", {{"to", value("eol")}})) state.SkipWithError("End did not run");
        window.follow(kScrollFrames);
    }
}
BENCHMARK(BM_json_line_end)->Iterations(5)->Unit(benchmark::kMillisecond);

// After End: a character typed at the line's end, painted.
void BM_json_line_key_at_end(benchmark::State& state) {
    typing_window& window = json_window();
    window.command("move_to", {{"to", value("eol")}});
    window.follow(kScrollFrames);
    for (auto _ : state) {
        if (!window.type(U' ')) state.SkipWithError("the control did not take the character");
        window.follow(1);
    }
}
BENCHMARK(BM_json_line_key_at_end)->Iterations(5)->Unit(benchmark::kMillisecond);

// From the empty last line at its start: Up onto the long line, painted, then Down back.
void BM_json_line_up_down(benchmark::State& state) {
    typing_window& window = json_window();
    window.command("move_to", {{"to", value("eof")}});
    window.follow(kScrollFrames);
    for (auto _ : state) {
        if (!window.command("move", {{"by", value("lines")}, {"forward", value(false)}}))
            state.SkipWithError("Up did not run");
        window.follow(1);
        window.command("move", {{"by", value("lines")}, {"forward", value(true)}});
        window.follow(1);
    }
}
BENCHMARK(BM_json_line_up_down)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    run_time_reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const double t = reporter.time_of("BM_keystroke_on_screen/20/");
    if (t > 0) print_limit_goal("keystroke in the middle of a 20 MB line, typed and painted", t, "ms", kGoalMs);
    const double opened = reporter.time_of("BM_json_line_opened_and_painted");
    if (opened > 0)
        print_limit_goal("13 MB minified JSON line opened to its first paint", opened, "ms", kFirstPaintGoalMs);
    const double end = reporter.time_of("BM_json_line_end");
    if (end > 0) print_limit_goal("End on a 13 MB minified JSON line, painted", end, "ms", kGoalMs);
    const double key = reporter.time_of("BM_json_line_key_at_end");
    if (key > 0) print_limit_goal("key at the end of a 13 MB minified JSON line, painted", key, "ms", kGoalMs);
    const double up_down = reporter.time_of("BM_json_line_up_down");
    if (up_down > 0)
        print_limit_goal("Up or Down onto a 13 MB minified JSON line, painted", up_down / 2, "ms", kGoalMs);
    opened_json_window.reset();
    remove_json_file();
    return 0;
}
