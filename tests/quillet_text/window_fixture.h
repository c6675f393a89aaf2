// A main window over a real package tree, file loaders and the headless back end, with the
// window's own group and window-state operations installed and two plain panels.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/io/default_file_system.h"
#include "core/menu_item.h"
#include "px/headless/headless.h"
#include "quillet_text/edit_window.h"
#include "quillet_text/folder_list.h"
#include "quillet_text/window_groups.h"
#include "quillet_text/window_state.h"
#include "support/temp_dir.h"
#include "support/ui_loop.h"
#include "ui/name_order.h"
#include "ui/resource_loader.h"
#include "ui/settings_loader.h"
#include "vantrel/text/mock_canvas.h"
#include "vantrel/text/text_buffer.h"
#include "vantrel/ui/file_buffer_source.h"
#include "vantrel/ui/text_environment.h"
#include "vantrel/ui/text_view_services.h"

namespace window_fixture {

struct scanned_flag : resources_scanned_callback {
    explicit scanned_flag(bool* done) : done(done) {}
    void resources_scanned(resource_loader*) override { *done = true; }
    bool* done;
};

struct no_menus : menu_registry {
    void set_menu(const char*, px_menu_item* root, arena* texts) override {
        delete root;
        delete texts;
    }
};

class plain_view_services : public text_view_services {
public:
    void applyStyle(ViewStyle& style, settings&, Canvas* canvas, SyntaxLoader*, StylerManager*) override {
        UnicodeFont* font = canvas->make_font("", 10.0f, 0);
        style.layout.font = font;
        for (UnicodeFont*& f : style.layout.fonts) f = font;
        style.layout.tab_width = 40.0f;
    }
    SP<Styler> stylerForScheme(StylerManager*, const std::string&) override { return nullptr; }
    void post(std::function<void()> work) override { work(); }
    GutterTextures* gutterTextures() override { return nullptr; }
};

struct plain_panel : dialog_panel_control {
    explicit plain_panel(std::string n) : panel_name(std::move(n)) {}
    substring name() override { return substring(panel_name); }
    void shown(sheet*, const value&) override {}
    void hidden() override {}
    void find_panel_operation() override {}
    std::string panel_name;
};

class WindowTest : public ::testing::Test {
protected:
    WindowTest() {
        watch_folders = false;
        write("Packages/Default/Preferences.quillet-settings", "{}");
        std::filesystem::create_directories(dir / "Cache");
        loader = std::make_unique<resource_loader>(".quillet-package", &files, compare_package_names);
        bool done = false;
        loader->set_mounts({{"Packages/", dir / "Packages"}, {"Cache/", dir / "Cache"}}, new scanned_flag(&done));
        EXPECT_TRUE(ui.run_until([&] { return done; }));
        chain = std::make_unique<settings_loader>(loader.get(), nullptr);
        env = std::make_unique<TextEnvironment>(loader.get(), chain.get(), &menus, nullptr);
        px_headless_install();
        start_file_loading();
    }
    ~WindowTest() override {
        // Folder scans still running when their window goes would be left behind.
        EXPECT_TRUE(ui.run_until([&] {
            for (const SP<edit_window>& w : windows)
                if (w->folders() && w->folders()->pending_loads() != 0) return false;
            return file_loads_pending() == 0;
        }));
        windows.clear();
        px_headless_uninstall();
        ui.drain();
        env.reset();
        chain.reset();
        loader.reset();
        watch_folders = true;
    }

    void write(const std::string& path, const std::string& bytes) {
        std::filesystem::create_directories(std::filesystem::path(dir / path).parent_path());
        support::temp_dir::write(dir / path, bytes);
    }

    edit_window& make_window(const std::string& workspace = "") {
        edit_window_services s;
        s.file_system = &files;
        s.resources = loader.get();
        s.settings_chain = chain.get();
        s.environment = env.get();
        s.canvas = &canvas;
        s.view_services = &view_services;
        s.workspace_path = workspace;
        edit_window_parts p;
        add_window_groups(p, window_groups_hooks{});
        install_window_state(p);
        p.make_panels = [](edit_window&) {
            return std::vector<SP<dialog_panel_control>>{SP<dialog_panel_control>(new plain_panel("console")),
                                                         SP<dialog_panel_control>(new plain_panel("input"))};
        };
        windows.push_back(SP<edit_window>(new edit_window(s, std::move(p))));
        return *windows.back();
    }

    // Every sheet of every window has loaded.
    void wait_loaded() {
        EXPECT_TRUE(ui.run_until([&] {
            for (const SP<edit_window>& w : windows)
                for (const SP<sheet>& s : w->sheets()->all_sheets_with_transients())
                    if (s->is_loading()) return false;
            return true;
        }));
    }

    // The file names (or names) of a group's stack, left to right.
    static std::vector<std::string> names(edit_window& w, int32_t group) {
        std::vector<std::string> out;
        for (int32_t i = 0; i < w.sheets()->stack_size(group); ++i)
            out.push_back(w.sheets()->sheet_at(group, i)->name());
        return out;
    }

    support::temp_dir dir;
    test_ui_loop ui;
    default_file_system files{px_ui_work_queue(), 2};
    std::unique_ptr<resource_loader> loader;
    std::unique_ptr<settings_loader> chain;
    no_menus menus;
    std::unique_ptr<TextEnvironment> env;
    MockCanvas canvas;
    plain_view_services view_services;
    std::vector<SP<edit_window>> windows;
};

}  // namespace window_fixture
