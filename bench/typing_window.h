// A text control in a window for benchmarks of what the user sees: a buffer in a syntax, the
// control over the platform canvas with a real font, painted onto a headless surface (no X
// server); keys typed as the keyboard types them and commands run as the program runs them.
#pragma once

#include "core/settings.h"
#include "px/headless/headless.h"
#include "px/render_context.h"
#include "vantrel/text/text_buffer.h"
#include "vantrel/text/text_buffer_selection.h"
#include "vantrel/text/text_buffer_view.h"
#include "vantrel/text/view_style.h"
#include "vantrel/ui/file_buffer_source.h"
#include "vantrel/ui/px_canvas.h"
#include "vantrel/ui/text_view_services.h"
#include "vantrel/ui/vantrel_text_control.h"

#include <cairo.h>

#include <functional>
#include <memory>
#include <string>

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

struct typing_window {
    static constexpr int kWidth = 1200, kHeight = 800;

    // An empty window in the syntax.
    explicit typing_window(SP<Syntax> syntax) {
        px_headless_install();
        buffer->storage().setSyntax(std::move(syntax));
        control =
            SP<vantrel_text_control>(new vantrel_text_control(buffer, text_control_environment{}, &canvas, &services));
        value::object_t view_settings;
        view_settings.emplace("font_face", value("DejaVu Sans Mono"));
        view_settings.emplace("font_size", value(10));
        // What "auto" gives a source syntax (the view resolves it through a syntax loader).
        view_settings.emplace("word_wrap", value(false));
        control->view()->setSettings(SP<settings>(new settings(value(std::move(view_settings)))));
        surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
    }
    // The file opened as the program opens it: read by the editor's file source (here on this
    // thread), the window laid out with the scroll position at the top left, as the window's
    // scroll area sets it when the load ends, then painted.
    void open(const std::string& path) {
        auto source = std::make_unique<FileBufferSource>(path, 0);
        source->setLoadSynchronously(true);
        buffer->load(std::move(source));
        control::set_frame(control.get(), rect{0, 0, kWidth, kHeight});
        control->viewport_changed(rect{0, 0, kWidth, kHeight}, rect{0, 0, kWidth, kHeight});
        control->set_scroll_position(vec2{0, 0});
        paint();
    }
    bool command(const char* name, value::object_t args) {
        return control->try_run_command(name, value(std::move(args)));
    }
    // The window's scroll area following the view to where a move put it, as its smooth scroll
    // does: a frame at a time, each setting the control's scroll position and viewport, painted.
    void follow(int frames) {
        const vec2 from = control->view()->displayedPosition(), to = control->view()->viewportPosition();
        const rect target{to.x, to.y, to.x + kWidth, to.y + kHeight};
        for (int i = 1; i <= frames; ++i) {
            const double f = double(i) / frames;
            const vec2 p{from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f};
            control->set_scroll_position(p);
            control->viewport_changed(rect{p.x, p.y, p.x + kWidth, p.y + kHeight}, target);
            paint();
        }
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
