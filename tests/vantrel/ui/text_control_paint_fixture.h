#pragma once

// A text control whose view style is read from its settings (fonts through the canvas) with
// colour-scheme globals the test chooses, and a parent that counts its size reports.

#include <functional>
#include <utility>

#include "core/settings.h"
#include "text_control_fixture.h"
#include "vantrel/text/view_style.h"

class painted_view_services : public mock_view_services {
public:
    void applyStyle(ViewStyle& style, settings& from, Canvas* canvas, SyntaxLoader* syntaxes,
                    StylerManager* stylers) override {
        style.canvas = canvas;
        style.apply(from, syntaxes, stylers);
        style.globals = globals;
        bool shadows = true;
        const value* v = from.get("draw_shadows");
        if (v && v->is_bool()) shadows = v->as_bool();
        if (!shadows) style.globals.shadow_width = 0;
    }
    SchemeGlobals globals;
};

// Counts child_size_hints_changed.
class size_listening_parent : public control {
public:
    void child_size_hints_changed(control*) override { ++reports; }
    int reports = 0;
};

template <class CanvasT>
struct styled_control {
    // Unwrapped unless the settings say otherwise (the style's own default wraps).
    explicit styled_control(value::object_t view_settings = {}) {
        view_settings.emplace("word_wrap", value(false));
        buffer->storage().setSyntax(make_demo_syntax());
        control =
            SP<vantrel_text_control>(new vantrel_text_control(buffer, text_control_environment{}, &canvas, &services));
        view_settings_ = SP<settings>(new settings(value(std::move(view_settings))));
        control->view()->setSettings(view_settings_);
    }
    ~styled_control() {
        if (control && control->parent) control::remove_child(control->parent, control.get());
    }
    void set_text(const std::u32string& text) {
        buffer->insertCharacters(0, text, true);
        buffer->clearUndo();
    }
    // Re-reads the style after the test changed a setting or the globals.
    void restyle() { control->view()->applySettings(); }
    settings& view_settings() { return *view_settings_; }
    TextBufferView& view() { return *control->view(); }

    painted_view_services services;
    CanvasT canvas;
    SP<TextBuffer> buffer{new TextBuffer(nullptr, nullptr, nullptr, nullptr)};
    SP<vantrel_text_control> control;
    SP<settings> view_settings_;
};
