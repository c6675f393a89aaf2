// A main window over a real package tree, file loaders and the headless back end, with the
// window's own group and window-state operations installed and two plain panels.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "px/headless/headless.h"
#include "quillet_text/edit_window.h"
#include "quillet_text/folder_list.h"
#include "quillet_text/window_groups.h"
#include "quillet_text/window_state.h"
#include "tests/quillet_text/app_fixture.h"
#include "tests/quillet_text/panel_parts.h"
#include "vantrel/text/mock_canvas.h"
#include "vantrel/text/text_buffer.h"
#include "vantrel/ui/file_buffer_source.h"

namespace window_fixture {

using app_fixture::no_menus;
using app_fixture::plain_view_services;
using app_fixture::scanned_flag;

using panel_test::plain_panel;

class WindowTest : public app_fixture::PackageTreeTest {
protected:
    WindowTest() {
        write("Packages/Default/Preferences.quillet-settings", "{}");
        EXPECT_TRUE(load_packages());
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

    MockCanvas canvas;
    plain_view_services view_services;
    std::vector<SP<edit_window>> windows;
};

}  // namespace window_fixture
