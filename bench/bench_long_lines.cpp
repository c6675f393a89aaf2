// links: vantrel_text
// Files of one long line in the token storage with a C-like grammar: loading 1, 4 and 16 MB in
// decoded blocks of 32,768 characters through the append step (time per MB stays flat when
// loading is linear), beside the same blocks inserted at the end one by one through the generic
// insert for 1, 4 and 16 MB, a keystroke in the middle of a line of 1, 8 and 32 MB, and the
// queries of a caret move near the end of a line of 1 and 20 MB (row and column, the column with
// tabs expanded, the caret's point in a layout, the hit test of that point). Prints each goal at
// the end: the inserts at the end as linear as the append, the keystroke in a line of 32 MB and a
// caret move in a line of 20 MB each within 16 ms.
#include "vantrel/text/token_storage.h"

#include "bench/fixed_font.h"
#include "bench/goals.h"
#include "bench/run_times.h"
#include "tests/support/demo_grammar.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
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

std::unique_ptr<TokenStorage> load(const std::u32string& text, bool append) {
    auto storage = std::make_unique<TokenStorage>(demo_syntax());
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
    return 0;
}
