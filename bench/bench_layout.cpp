// links: vantrel_text
// Line layout in the token storage: a generated source text of 10 and of 100 MB is loaded
// through the append step, laid out with word wrapping on, and then edited: one character
// inserted in the middle and the layout brought up to date. An edit costs a tree descent and the
// relayout of its node, so its time stays nearly flat while the file grows tenfold; the load and
// the first layout grow with the file. The fixed-width font stands in for a platform font.
#include "vantrel/text/token_storage.h"

#include "bench/fixed_font.h"
#include "bench/generated_texts.h"
#include "tests/support/demo_grammar.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

using clock_type = std::chrono::steady_clock;
double seconds_since(clock_type::time_point start) {
    return std::chrono::duration<double>(clock_type::now() - start).count();
}

struct Figures {
    double load_ms, layout_ms, insert_us, edit_us, query_us;
    size_t nodes;
};
std::map<int64_t, Figures> figures;

void BM_layout_wrapped_then_edit(benchmark::State& state) {
    const size_t megabytes = size_t(state.range(0));
    const std::string bytes = make_source(megabytes << 20);
    const std::u32string text(bytes.begin(), bytes.end());
    FixedFont font;
    for (auto _ : state) {
        auto start = clock_type::now();
        TokenStorage storage(make_demo_syntax());
        constexpr size_t kBlock = 32768;
        for (size_t at = 0; at < text.size(); at += kBlock)
            storage.append(usubstring(text.data() + at, text.data() + std::min(text.size(), at + kBlock)));
        storage.endAppend();
        storage.ensureLexed(storage.size());
        const double load = seconds_since(start);

        start = clock_type::now();
        LayoutSettings settings;
        settings.font = &font;
        settings.tab_width = 30.0f;
        settings.wrap_limit = 600.0f;  // 80 columns
        settings.indent_subsequent_lines = 1;
        LayoutHandle layout = storage.addLayout(settings);
        const double layout_time = seconds_since(start);

        // Keystrokes in the middle, each followed by the layout's upkeep and a caret query.
        constexpr int kEdits = 200;
        const int64_t middle = storage.size() / 2;
        double edit = 0.0, query = 0.0, insert_only = 0.0;
        for (int i = 0; i < kEdits; ++i) {
            start = clock_type::now();
            storage.insert(middle + i, std::u32string(U"x"));
            insert_only += seconds_since(start);
            storage.bringUpToDate();
            edit += seconds_since(start);
            start = clock_type::now();
            benchmark::DoNotOptimize(storage.layoutPosition(layout.index(), middle + i));
            query += seconds_since(start);
        }
        state.SetIterationTime(load + layout_time + edit);
        figures[state.range(0)] = Figures{load * 1e3,          layout_time * 1e3,    insert_only / kEdits * 1e6,
                                          edit / kEdits * 1e6, query / kEdits * 1e6, storage.tree().nodeCount()};
        state.counters["load_ms"] = load * 1e3;
        state.counters["layout_ms"] = layout_time * 1e3;
        state.counters["edit_us"] = edit / kEdits * 1e6;
        state.counters["query_us"] = query / kEdits * 1e6;
        state.counters["insert_us"] = insert_only / kEdits * 1e6;
        layout.reset();
    }
}
BENCHMARK(BM_layout_wrapped_then_edit)
    ->Arg(10)
    ->Arg(100)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (figures.count(10) && figures.count(100)) {
        const Figures& a = figures[10];
        const Figures& b = figures[100];
        std::printf("\n%-34s %12s %12s %8s\n", "", "10 MB", "100 MB", "ratio");
        auto row = [](const char* name, double x, double y) {
            std::printf("%-34s %12.2f %12.2f %8.2f\n", name, x, y, y / x);
        };
        row("load and lex (ms)", a.load_ms, b.load_ms);
        row("first wrapped layout (ms)", a.layout_ms, b.layout_ms);
        row("insert alone, per edit (us)", a.insert_us, b.insert_us);
        row("insert + relayout, per edit (us)", a.edit_us, b.edit_us);
        row("caret position query (us)", a.query_us, b.query_us);
        row("tree nodes", double(a.nodes), double(b.nodes));
    }
    return 0;
}
