// links: vantrel_ui px_headless
// A keystroke in the middle of a single long line (1, 4 and 20 MB, C-like text) as the user sees
// it: the character reaches the text control as a typed character (one "insert" edit), and the
// control paints its window again through the platform canvas with a real font (headless
// surfaces, no X server). Goal: within 50 ms at 20 MB.
#include "bench/goals.h"
#include "bench/run_times.h"
#include "core/settings.h"
#include "px/headless/headless.h"
#include "px/render_context.h"
#include "tests/support/demo_grammar.h"
#include "vantrel/text/text_buffer.h"
#include "vantrel/text/text_buffer_selection.h"
#include "vantrel/text/text_buffer_view.h"
#include "vantrel/text/view_style.h"
#include "vantrel/ui/px_canvas.h"
#include "vantrel/ui/text_view_services.h"
#include "vantrel/ui/vantrel_text_control.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {

constexpr int kWidth = 1200, kHeight = 800;
constexpr double kGoalMs = 50;

// Styles from the view's settings, fonts through the canvas; no colour scheme.
class style_services : public text_view_services {
public:
    void applyStyle(ViewStyle& style, settings& from, Canvas* canvas, SyntaxLoader* syntaxes,
                    StylerManager* stylers) override {
        style.canvas = canvas;
        style.apply(from, syntaxes, stylers);
    }
    SP<Styler> stylerForScheme(StylerManager*, const std::string&) override { return nullptr; }
    void post(std::function<void()> work) override { work(); }
    GutterTextures* gutterTextures() override { return nullptr; }
};

std::u32string long_line(size_t characters) {
    static const std::u32string piece = U"call(alpha, beta[12]) + \"text\" /* note */ gamma = delta; ";
    std::u32string line;
    line.reserve(characters + piece.size());
    while (line.size() < characters) line += piece;
    line.resize(characters);
    return line;
}

struct typing_window {
    explicit typing_window(size_t characters) {
        px_headless_install();
        buffer->storage().setSyntax(make_demo_syntax());
        control =
            SP<vantrel_text_control>(new vantrel_text_control(buffer, text_control_environment{}, &canvas, &services));
        value::object_t view_settings;
        view_settings.emplace("font_face", value("DejaVu Sans Mono"));
        view_settings.emplace("font_size", value(10));
        view_settings.emplace("word_wrap", value(false));
        control->view()->setSettings(SP<settings>(new settings(value(std::move(view_settings)))));
        buffer->insertCharacters(0, long_line(characters), true);
        buffer->clearUndo();
        RegionSet& sel = control->view()->mutableSel();
        sel.clear();
        const int64_t middle = buffer->size() / 2;
        sel.add(Region(middle, middle));
        control::set_frame(control.get(), rect{0, 0, kWidth, kHeight});
        control->viewport_changed(rect{0, 0, kWidth, kHeight}, rect{0, 0, kWidth, kHeight});
        // The window shows the caret, as the program scrolls to it.
        control->set_scroll_position(vec2{control->view()->textToLayout(middle).x - kWidth / 2, 0});
        surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
        paint();
    }
    ~typing_window() {
        cairo_surface_destroy(surface);
        control = nullptr;
        buffer = nullptr;
        px_headless_uninstall();
    }
    void paint() {
        cairo_render_context r(surface, rect{0, 0, kWidth, kHeight});
        control->paint(&r, rect{0, 0, kWidth, kHeight});
    }
    bool type(char32_t c) {
        px_event e{};
        e.type = px_event_character;
        e.character.code_point = int32_t(c);
        return control->on_key(e);
    }

    style_services services;
    px_canvas canvas;
    SP<TextBuffer> buffer{new TextBuffer(nullptr, nullptr, nullptr, nullptr)};
    SP<vantrel_text_control> control;
    cairo_surface_t* surface = nullptr;
};

void BM_keystroke_on_screen(benchmark::State& state) {
    typing_window window(static_cast<size_t>(state.range(0)) << 20);
    for (auto _ : state) {
        if (!window.type(U'x')) {
            state.SkipWithError("the control did not take the character");
            break;
        }
        window.paint();
    }
}
BENCHMARK(BM_keystroke_on_screen)->Arg(1)->Arg(4)->Arg(20)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    run_time_reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const double t = reporter.time_of("BM_keystroke_on_screen/20/");
    if (t > 0) print_limit_goal("keystroke in the middle of a 20 MB line, typed and painted", t, "ms", kGoalMs);
    return 0;
}
