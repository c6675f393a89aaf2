// links: vantrel_ui px_headless
// One character typed at 20,000 and at 80,000 carets (one caret on each line of a text) in the
// buffer alone (one edit through insert_at_selection, no syntax, no layout), and the undo of
// that edit. The goal: linear in the caret count, and 80,000 carets within 0.1 s for the typing
// and its undo.
// Then what the user waits on: a C++ file of 80,000 lines in the shipped C++ syntax, open in a
// text control with a real font, a caret in the middle of each line; a key typed as the
// keyboard types it (the "insert" edit, the edited lines lexed again, the layout brought up to
// date) until the window is painted again, and Undo run as the program runs it until the window
// is painted again. Several samples of each, the median against the goal of 200 ms; the same
// once more with the edited lines lexed on the calling thread alone, for comparison.
#include "bench/goals.h"
#include "bench/run_times.h"
#include "bench/shipped_syntax.h"
#include "bench/typing_window.h"
#include "vantrel/text/text_buffer.h"
#include "vantrel/text/text_buffer_view.h"
#include "vantrel/ui/edit_operations.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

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

constexpr int kScreenCarets = 80000;
constexpr int kSamples = 7;
constexpr double kScreenLimitMs = 200;

// Lines of a C++ source as a project writes them: declarations, calls, strings, comments,
// templates, preprocessor lines. None is empty, so that each holds a caret in its middle.
std::u32string cpp_lines(int count) {
    static const char32_t* const lines[] = {
        U"#include \"core/resource_table.h\"\n",
        U"namespace storage::detail {\n",
        U"template <class Key, class Value> class slot_table final : public table_base<Key> {\n",
        U"    // The slots grow by half again once three quarters are taken.\n",
        U"    explicit slot_table(std::size_t capacity) : slots_(capacity), used_(0) {}\n",
        U"    [[nodiscard]] const Value* find(const Key& key) const noexcept { return lookup(key); }\n",
        U"    if (used_ * 4 >= slots_.size() * 3) grow(slots_.size() + slots_.size() / 2);\n",
        U"    for (auto& [key, value] : entries) total += static_cast<double>(value.weight);\n",
        U"    throw std::runtime_error(\"the table is full: \" + std::to_string(used_));\n",
        U"    std::vector<std::pair<Key, Value>> slots_; /* in probe order */\n",
        U"#define SLOT_TABLE_CHECK(x) assert((x) && \"slot table\")\n",
        U"    return std::make_unique<slot_table<Key, Value>>(capacity * 2 + 1);\n",
        U"};  // class slot_table\n",
    };
    std::u32string text;
    for (int i = 0; i < count; ++i) text += lines[size_t(i) % std::size(lines)];
    return text;
}

SP<Syntax> cpp_syntax() {
    static SP<Syntax> syntax = shipped_syntax("C++/C++.quillet-syntax", "C++");
    return syntax;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? -1 : v[v.size() / 2];
}

struct screen_samples {
    std::vector<double> type_ms, undo_ms;
};
// By the lexing threads asked for: 0 the storage's own choice, 1 the calling thread alone.
screen_samples& screen(int64_t threads) {
    static std::map<int64_t, screen_samples> s;
    return s[threads];
}

// The file in a window, the carets placed and painted once; then samples of the key and of its
// undo, each until the window is painted again. The undo puts back the text and the carets, so
// that every sample starts where the first did.
void BM_key_at_carets_in_cpp_on_screen(benchmark::State& state) {
    const std::u32string text = cpp_lines(kScreenCarets);
    struct lexing_threads {
        explicit lexing_threads(int64_t n) {
            if (n > 0) TokenStorage::setLexingThreads(int32_t(n));
        }
        ~lexing_threads() { TokenStorage::setLexingThreads(TokenStorage::kMostLexingThreads); }
    } use(state.range(0));
    for (auto _ : state) {
        typing_window window(cpp_syntax());
        window.buffer->insertCharacters(0, text, true);
        window.buffer->clearUndo();
        RegionSet& sel = window.control->view()->mutableSel();
        sel.clear();
        int64_t line_start = 0;
        for (int i = 0; i < kScreenCarets; ++i) {
            const int64_t line_end = int64_t(text.find(U'\n', size_t(line_start)));
            const int64_t at = line_start + (line_end - line_start) / 2;
            sel.add(Region(at, at));
            line_start = line_end + 1;
        }
        control::set_frame(window.control.get(), rect{0, 0, typing_window::kWidth, typing_window::kHeight});
        window.control->viewport_changed(rect{0, 0, typing_window::kWidth, typing_window::kHeight},
                                         rect{0, 0, typing_window::kWidth, typing_window::kHeight});
        window.paint();
        using clock = std::chrono::steady_clock;
        screen_samples& samples = screen(state.range(0));
        for (int k = 0; k < kSamples; ++k) {
            auto start = clock::now();
            if (!window.type(U'x')) {
                state.SkipWithError("the control did not take the character");
                return;
            }
            window.paint();
            samples.type_ms.push_back(std::chrono::duration<double, std::milli>(clock::now() - start).count());
            if (window.buffer->size() != int64_t(text.size()) + kScreenCarets) {
                state.SkipWithError("the key did not reach every caret");
                return;
            }
            start = clock::now();
            if (!window.command("undo", {})) {
                state.SkipWithError("undo did not run");
                return;
            }
            window.paint();
            samples.undo_ms.push_back(std::chrono::duration<double, std::milli>(clock::now() - start).count());
            if (window.buffer->size() != int64_t(text.size()) ||
                window.control->view()->sel().size() != kScreenCarets) {
                state.SkipWithError("the undo left other text or other carets");
                return;
            }
        }
        state.SetIterationTime((median(samples.type_ms) + median(samples.undo_ms)) / 1000);
        state.counters["type_ms"] = median(samples.type_ms);
        state.counters["undo_ms"] = median(samples.undo_ms);
    }
}
BENCHMARK(BM_key_at_carets_in_cpp_on_screen)
    ->ArgName("lexing_threads")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void print_samples(const char* what, const std::vector<double>& v) {
    std::printf("%s:", what);
    for (double ms : v) std::printf(" %.1f", ms);
    std::printf(" ms; median %.1f, from %.1f to %.1f\n", median(v), *std::min_element(v.begin(), v.end()),
                *std::max_element(v.begin(), v.end()));
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    run_time_reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const screen_samples& alone = screen(1);
    if (!alone.type_ms.empty() && !alone.undo_ms.empty()) {
        std::printf("\nthe edited lines lexed on the calling thread alone:\n");
        print_samples("key at 80,000 carets in C++, painted", alone.type_ms);
        print_samples("its undo, painted", alone.undo_ms);
    }
    const screen_samples& on_screen = screen(0);
    if (!on_screen.type_ms.empty() && !on_screen.undo_ms.empty()) {
        std::printf("\nthe edited lines lexed on up to %d threads, the calling one included:\n",
                    TokenStorage::lexingThreads());
        print_samples("key at 80,000 carets in C++, painted", on_screen.type_ms);
        print_samples("its undo, painted", on_screen.undo_ms);
        print_limit_goal("key at 80,000 carets in a C++ file, lexed, laid out and painted (median)",
                         median(on_screen.type_ms), "ms", kScreenLimitMs);
        print_limit_goal("undo of a key at 80,000 carets in a C++ file, painted (median)", median(on_screen.undo_ms),
                         "ms", kScreenLimitMs);
    }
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
