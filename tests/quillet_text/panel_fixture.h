// Bottom panels over a real text environment: a package with the widget settings files, a
// measuring canvas, a window stand-in that records what the panels ask of it, and key events.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/io/default_file_system.h"
#include "core/menu_item.h"
#include "core/settings.h"
#include "core/utf.h"
#include "px/event.h"
#include "px/keys.h"
#include "quillet_text/output_panel.h"
#include "quillet_text/window_panels.h"
#include "support/temp_dir.h"
#include "support/ui_loop.h"
#include "ui/catalogue.h"
#include "ui/name_order.h"
#include "ui/resource_loader.h"
#include "ui/settings_loader.h"
#include "ui/window.h"
#include "vantrel/text/mock_canvas.h"
#include "vantrel/text/text_buffer.h"
#include "vantrel/text/text_buffer_view.h"
#include "vantrel/ui/text_environment.h"
#include "vantrel/ui/text_view_services.h"

namespace panel_test {

class mock_font_services : public text_view_services {
public:
    void applyStyle(ViewStyle& style, settings&, Canvas* canvas, SyntaxLoader*, StylerManager*) override {
        UnicodeFont* font = canvas->make_font("", 10.0f, 0);
        style.layout.font = font;
        for (UnicodeFont*& f : style.layout.fonts) f = font;
    }
    SP<Styler> stylerForScheme(StylerManager*, const std::string&) override { return nullptr; }
    void post(std::function<void()> work) override { work(); }
    GutterTextures* gutterTextures() override { return nullptr; }
};

struct no_menus : menu_registry {
    void set_menu(const char*, px_menu_item* root, arena* texts) override {
        delete root;
        delete texts;
    }
};

struct scanned_flag : resources_scanned_callback {
    explicit scanned_flag(bool* done) : done(done) {}
    void resources_scanned(resource_loader*) override { *done = true; }
    bool* done;
};

// An active window over a root control, so that focus reaches the controls.
class active_window : public window {
public:
    explicit active_window(control* root) : root_(root) { control::set_window(root, this); }
    ~active_window() override { control::set_window(root_.get(), nullptr); }
    void invalidate_rect(const rect&) override {}
    void add_animated_control(control*) override {}
    void remove_animated_control(control*) override {}
    void control_moved(const rect&, const rect&) override {}
    void end_pending_keys() override {}
    control* root() override { return root_.get(); }
    px_window* platform_window() override { return nullptr; }
    bool is_active() override { return true; }

private:
    SP<control> root_;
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

inline px_event key(int32_t code, bool pressed = true, int32_t modifiers = 0) {
    px_event e;
    e.type = px_event_key;
    e.key.pressed = pressed ? 1 : 0;
    e.key.key_code = code;
    e.key.modifiers = modifiers;
    return e;
}

inline std::string text_of(vantrel_text_control* c) { return utf32_to_utf8(c->buffer()->allText()); }

inline void type_into(vantrel_text_control* c, const std::string& text) {
    TextBuffer* b = c->buffer();
    b->insertCharacters(b->size(), utf8_to_utf32(substring(text)), true);
}

class PanelTest : public ::testing::Test {
protected:
    PanelTest() {
        watch_folders = false;
        write("Packages/Default/Base File.quillet-settings", R"({"layer": "base"})");
        write("Packages/Default/Preferences.quillet-settings", R"({"layer": "preferences"})");
        write("Packages/Default/Widget.quillet-settings", R"({"layer": "widget"})");
        write("Packages/Default/Widget - Theme.quillet-settings", R"({"layer": "theme", "theme_key": 4})");
        std::filesystem::create_directories(dir / "Cache");
        loader = std::make_unique<resource_loader>(".quillet-package", &files, compare_package_names);
        bool done = false;
        loader->set_mounts({{"Packages/", dir / "Packages"}, {"Cache/", dir / "Cache"}}, new scanned_flag(&done));
        EXPECT_TRUE(ui.run_until([&] { return done; }));
        settings_files = std::make_unique<settings_loader>(loader.get(), nullptr);
        environment = std::make_unique<TextEnvironment>(loader.get(), settings_files.get(), &menus, nullptr);
        text = panel_text_environment{environment.get(), &canvas, &services};
    }
    ~PanelTest() override {
        ui.drain();
        environment.reset();
        settings_files.reset();
        loader.reset();
        ui.drain();
        watch_folders = true;
    }

    void write(const std::string& path, const std::string& bytes) {
        std::filesystem::create_directories(std::filesystem::path(dir / path).parent_path());
        support::temp_dir::write(dir / path, bytes);
    }

    support::temp_dir dir;
    test_ui_loop ui;
    default_file_system files{px_ui_work_queue(), 2};
    std::unique_ptr<resource_loader> loader;
    std::unique_ptr<settings_loader> settings_files;
    no_menus menus;
    std::unique_ptr<TextEnvironment> environment;
    MockCanvas canvas;
    mock_font_services services;
    panel_text_environment text;
    recording_window window;
};

}  // namespace panel_test
