// links: vantrel_text vantrel_text_lexer
// Files of one long line in the token storage with a C-like grammar: loading 1, 4 and 16 MB in
// decoded blocks of 32,768 characters through the append step (time per MB stays flat when
// loading is linear), beside the same blocks inserted at the end one by one through the generic
// insert for 1, 4 and 16 MB, a keystroke in the middle of a line of 1, 8 and 32 MB, and the
// queries of a caret move near the end of a line of 1 and 20 MB (row and column, the column with
// tabs expanded, the caret's point in a layout, the hit test of that point). Then a 13 MB minified
// JSON document (one line and a final line feed) in the shipped JSON syntax: the hit tests the
// editor makes on it (the scroll position at the line's start when the load ends, End, Up from
// the last line at x 0 and in the middle) and a key at its end. Prints each goal at the end: the
// inserts at the end as linear as the append, the keystroke in a line of 32 MB, a caret move in a
// line of 20 MB and the hit tests and key on the JSON line each within 16 ms.
#include "vantrel/text/token_storage.h"

#include "bench/fixed_font.h"
#include "bench/generated_texts.h"
#include "bench/goals.h"
#include "bench/run_times.h"
#include "bench/shipped_syntax.h"
#include "core/utf.h"
#include "tests/support/demo_grammar.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <limits>
#include <memory>
#include <string>

namespace {

// One line of code-like text, without a line feed.
std::u32string long_line(size_t characters) {
    static const std::u32string piece = U"call(alpha, beta[12]) + \"text\" /* note */ gamma = delta; ";
    std::u32string line;
    line.reserve(characters + piece.size());
    while (line.size() < characters) line += piece;
    line.resize(characters);
    return line;
}

SP<Syntax> demo_syntax() {
    static SP<Syntax> syntax = make_demo_syntax();
    return syntax;
}

constexpr size_t kBlock = 32768;

std::unique_ptr<TokenStorage> load(const std::u32string& text, bool append, SP<Syntax> syntax = demo_syntax()) {
    auto storage = std::make_unique<TokenStorage>(std::move(syntax));
    for (size_t at = 0; at < text.size(); at += kBlock) {
        const usubstring block(text.data() + at, text.data() + std::min(text.size(), at + kBlock));
        if (append) storage->append(block);
        else storage->insert(storage->size(), block);
    }
    storage->endAppend();
    return storage;
}

void loading(benchmark::State& state, bool append) {
    const size_t megabytes = static_cast<size_t>(state.range(0));
    const std::u32string text = long_line(megabytes << 20);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        std::unique_ptr<TokenStorage> storage = load(text, append);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        state.counters["ms_per_MB"] = seconds * 1000.0 / static_cast<double>(megabytes);
        benchmark::DoNotOptimize(storage->size());
    }
}

void BM_load_single_line_appended(benchmark::State& state) { loading(state, true); }
BENCHMARK(BM_load_single_line_appended)
    ->Arg(1)
    ->Arg(4)
    ->Arg(16)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_load_single_line_inserted_at_end(benchmark::State& state) { loading(state, false); }
BENCHMARK(BM_load_single_line_inserted_at_end)
    ->Arg(1)
    ->Arg(4)
    ->Arg(16)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_keystroke_in_long_line(benchmark::State& state) {
    const size_t megabytes = static_cast<size_t>(state.range(0));
    std::unique_ptr<TokenStorage> storage = load(long_line(megabytes << 20), true);
    const std::u32string key = U"x";
    for (auto _ : state) storage->insert(storage->size() / 2, key);
}
BENCHMARK(BM_keystroke_in_long_line)->Arg(1)->Arg(8)->Arg(32)->Iterations(5)->Unit(benchmark::kMillisecond);

// What a caret move near the line's end asks of the storage: the status bar's row and column
// (with tabs expanded), the caret's point and, as a click there does, the offset at that point.
void BM_caret_move_near_end_of_long_line(benchmark::State& state) {
    const size_t megabytes = static_cast<size_t>(state.range(0));
    std::unique_ptr<TokenStorage> storage = load(long_line(megabytes << 20), true);
    FixedFont font;
    LayoutSettings settings;
    settings.font = &font;
    settings.tab_width = 30.0f;
    LayoutHandle layout = storage->addLayout(settings);
    storage->bringUpToDate();
    int64_t offset = storage->size() - 100;
    for (auto _ : state) {
        int32_t row = 0, column = 0;
        storage->rowcol(offset, row, column);
        benchmark::DoNotOptimize(storage->tabbedColumn(offset, 4));
        const vec2 point = storage->layoutPositionNear(layout.index(), offset, -1.0);
        const int64_t hit = storage->hitTest(layout.index(), vec2{point.x + 1.0, point.y + 1.0});
        if (hit != offset || column != offset) state.SkipWithError("caret queries disagree");
        ++offset;
    }
    layout.reset();
}
BENCHMARK(BM_caret_move_near_end_of_long_line)->Arg(1)->Arg(20)->Iterations(20)->Unit(benchmark::kMillisecond);

// Measures as the platform font does, character by character through the width cache, so that
// a query pays for every character it measures (the fixed font answers in one step).
class summing_font : public FixedFont {
public:
    float measure(usubstring text) override {
        float width = 0.0f;
        for (char32_t c : text) width += charWidth(c);
        return width;
    }
};

// The minified JSON line with its final line feed, in the JSON syntax, laid out without wrapping.
struct json_line {
    json_line() {
        std::string bytes = make_minified_json(13u << 20);
        bytes += '\n';
        storage = load(utf8_to_utf32(bytes), true, shipped_syntax("JavaScript/JSON.quillet-syntax", "JSON"));
        settings.font = &font;
        settings.tab_width = 30.0f;
        layout = storage->addLayout(settings);
        storage->bringUpToDate();
        line_end = storage->size() - 1;
        end_point = storage->layoutPosition(layout.index(), line_end);
    }
    ~json_line() { layout.reset(); }
    int64_t hit(double x, double y) { return storage->hitTest(layout.index(), vec2{x, y}); }

    std::unique_ptr<TokenStorage> storage;
    summing_font font;
    LayoutSettings settings;
    LayoutHandle layout;
    int64_t line_end = 0;
    vec2 end_point;
};

// The points the editor asks for on the line: its start (the scroll position at the end of the
// load, Up from the last line at x 0), past its end (End) and its middle (Up at that x).
void BM_json_line_hit_tests(benchmark::State& state) {
    json_line line;
    const double y = line.end_point.y + 1.0;
    const int64_t middle = line.line_end / 2;
    const double middle_x = line.storage->layoutPosition(line.layout.index(), middle).x + 1.0;
    for (auto _ : state) {
        const int64_t start = line.hit(0.0, y);
        const int64_t end = line.hit(std::numeric_limits<double>::max(), y);
        const int64_t inside = line.hit(middle_x, y);
        if (start != 0 || end != line.line_end || inside != middle) state.SkipWithError("hit tests disagree");
    }
}
BENCHMARK(BM_json_line_hit_tests)->Iterations(5)->Unit(benchmark::kMillisecond);

// A key at the line's end: the edit, then the caret's point and the hit test of the window's
// scroll position beside it.
void BM_json_line_key_at_end(benchmark::State& state) {
    json_line line;
    const std::u32string key = U" ";
    int64_t at = line.line_end;
    for (auto _ : state) {
        line.storage->insert(at, key);
        ++at;
        const vec2 p = line.storage->layoutPositionNear(line.layout.index(), at, -1.0);
        if (line.hit(p.x - 600.0, p.y + 1.0) >= at) state.SkipWithError("the scroll position is not left of the caret");
    }
}
BENCHMARK(BM_json_line_key_at_end)->Iterations(5)->Unit(benchmark::kMillisecond);

// Linear when a megabyte costs about as much at 16 MB as at 1 MB.
constexpr double kLinearGoal = 1.5;
constexpr double kKeystrokeGoalMs = 16;

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    run_time_reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::printf("\n");
    for (const char* kind : {"appended", "inserted_at_end"}) {
        const std::string name = std::string("BM_load_single_line_") + kind;
        const double one = reporter.time_of(name + "/1/"), sixteen = reporter.time_of(name + "/16/");
        if (one > 0 && sixteen > 0)
            print_ratio_goal(std::string("one long line ") + kind + ", per MB at 16 MB", sixteen / 16, "at 1 MB", one,
                             "ms", kLinearGoal);
    }
    const double keystroke = reporter.time_of("BM_keystroke_in_long_line/32/");
    if (keystroke > 0) print_limit_goal("keystroke in the middle of a 32 MB line", keystroke, "ms", kKeystrokeGoalMs);
    const double caret = reporter.time_of("BM_caret_move_near_end_of_long_line/20/");
    if (caret > 0) print_limit_goal("caret move near the end of a 20 MB line", caret, "ms", kKeystrokeGoalMs);
    const double hits = reporter.time_of("BM_json_line_hit_tests");
    if (hits > 0)
        print_limit_goal("hit test on a 13 MB minified JSON line (start, end, middle)", hits / 3, "ms",
                         kKeystrokeGoalMs);
    const double key = reporter.time_of("BM_json_line_key_at_end");
    if (key > 0) print_limit_goal("key at the end of a 13 MB minified JSON line", key, "ms", kKeystrokeGoalMs);
    return 0;
}
