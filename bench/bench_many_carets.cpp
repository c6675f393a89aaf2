// links: vantrel_ui
// One character typed at 20,000 and at 80,000 carets (one caret on each line of a text), as the
// keyboard types it (one edit through insert_at_selection), and the undo of that edit. The
// goal: linear in the caret count, and 80,000 carets within 0.1 s for the typing and its undo.
#include "bench/goals.h"
#include "bench/run_times.h"
#include "vantrel/text/text_buffer.h"
#include "vantrel/text/text_buffer_view.h"
#include "vantrel/ui/edit_operations.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>

namespace {

struct timings {
    double type_ms = 0, undo_ms = 0;
};

std::map<int, timings>& results() {
    static std::map<int, timings> r;
    return r;
}

// Lines of code-like text, one caret in the middle of each.
void BM_type_at_carets(benchmark::State& state) {
    const int carets = static_cast<int>(state.range(0));
    const std::u32string line = U"    value = compute(alpha, beta); // note\n";
    std::u32string text;
    text.reserve(line.size() * size_t(carets));
    for (int i = 0; i < carets; ++i) text += line;
    for (auto _ : state) {
        SP<TextBuffer> buffer(new TextBuffer(nullptr, nullptr, nullptr, nullptr));
        buffer->insertCharacters(0, text, true);
        buffer->clearUndo();
        SP<TextBufferView> view = buffer->createView(nullptr);
        RegionSet& sel = view->mutableSel();
        sel.clear();
        for (int i = 0; i < carets; ++i) {
            const int64_t at = int64_t(i) * int64_t(line.size()) + 12;
            sel.add(Region(at, at));
        }
        using clock = std::chrono::steady_clock;
        auto start = clock::now();
        buffer->beginEdit("insert");
        insert_at_selection(view, U"x");
        buffer->endEdit(true);
        const double typed = std::chrono::duration<double, std::milli>(clock::now() - start).count();
        start = clock::now();
        buffer->undo();
        const double undone = std::chrono::duration<double, std::milli>(clock::now() - start).count();
        if (buffer->size() != int64_t(text.size())) state.SkipWithError("the undo left other text");
        results()[carets] = {typed, undone};
        state.SetIterationTime((typed + undone) / 1000);
        state.counters["type_ms"] = typed;
        state.counters["undo_ms"] = undone;
    }
}
BENCHMARK(BM_type_at_carets)->Arg(20000)->Arg(80000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// Linear when a caret costs about as much at 80,000 carets as at 20,000.
constexpr double kLinearGoal = 1.5;
constexpr double kLimitMs = 100;

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    run_time_reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (results().count(20000) == 0 || results().count(80000) == 0) return 0;
    const timings& small = results()[20000];
    const timings& large = results()[80000];
    std::printf("\n");
    print_ratio_goal("typing at 80,000 carets, per caret", large.type_ms / 80, "at 20,000 carets", small.type_ms / 20,
                     "us", kLinearGoal);
    print_ratio_goal("undo at 80,000 carets, per caret", large.undo_ms / 80, "at 20,000 carets", small.undo_ms / 20,
                     "us", kLinearGoal);
    print_limit_goal("typing at 80,000 carets", large.type_ms, "ms", kLimitMs);
    print_limit_goal("undo at 80,000 carets", large.undo_ms, "ms", kLimitMs);
    return 0;
}
