// Bottom panels over a real text environment: a package with the widget settings files, a
// measuring canvas, a window stand-in that records what the panels ask of it, and key events.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/settings.h"
#include "core/utf.h"
#include "px/event.h"
#include "px/keys.h"
#include "quillet_text/output_panel.h"
#include "quillet_text/window_panels.h"
#include "tests/quillet_text/app_fixture.h"
#include "tests/quillet_text/panel_parts.h"
#include "ui/catalogue.h"
#include "ui/window.h"
#include "vantrel/text/mock_canvas.h"
#include "vantrel/text/text_buffer.h"
#include "vantrel/text/text_buffer_view.h"

namespace panel_test {

using app_fixture::no_menus;
using app_fixture::scanned_flag;

// The font of the canvas for every style, at the layout's own tab width.
struct mock_font_services : app_fixture::plain_view_services {
    mock_font_services() { tab_width.reset(); }
};

// Records "hide name", "removed name" and "result_view" calls; hide_panel tells the panel it was
// hidden, as the window does.
class recording_window : public panel_window {
public:
    void hide_panel(dialog_panel_control* panel) override {
        calls.push_back("hide " + panel->name().str());
        panel->hidden();
    }
    void set_result_view(vantrel_text_control* text) override {
        calls.push_back("result_view");
        result_view = text;
    }
    void panel_removed(dialog_panel_control* panel) override { calls.push_back("removed " + panel->name().str()); }

    std::vector<std::string> calls;
    vantrel_text_control* result_view = nullptr;
};

inline std::string text_of(vantrel_text_control* c) { return utf32_to_utf8(c->buffer()->allText()); }

inline void type_into(vantrel_text_control* c, const std::string& text) {
    TextBuffer* b = c->buffer();
    b->insertCharacters(b->size(), utf8_to_utf32(substring(text)), true);
}

class PanelTest : public app_fixture::PackageTreeTest {
protected:
    PanelTest() {
        write("Packages/Default/Base File.quillet-settings", R"({"layer": "base"})");
        write("Packages/Default/Preferences.quillet-settings", R"({"layer": "preferences"})");
        write("Packages/Default/Widget.quillet-settings", R"({"layer": "widget"})");
        write("Packages/Default/Widget - Theme.quillet-settings", R"({"layer": "theme", "theme_key": 4})");
        EXPECT_TRUE(load_packages());
        text = panel_text_environment{environment.get(), &canvas, &services};
    }
    ~PanelTest() override {
        ui.drain();
        env.reset();
        chain.reset();
        loader.reset();
        ui.drain();
    }

    std::unique_ptr<settings_loader>& settings_files = chain;
    std::unique_ptr<TextEnvironment>& environment = env;
    MockCanvas canvas;
    mock_font_services services;
    panel_text_environment text;
    recording_window window;
};

}  // namespace panel_test
