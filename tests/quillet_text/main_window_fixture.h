// A main window with the parts of its layout, panels, side bar and groups, over a real package
// tree and text environment on the headless back end, inside an active window so focus moves.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "px/headless/headless.h"
#include "quillet_text/edit_window.h"
#include "quillet_text/folder_handler.h"
#include "quillet_text/text_sheet.h"
#include "quillet_text/window_groups.h"
#include "quillet_text/window_layout.h"
#include "tests/quillet_text/panel_fixture.h"
#include "vantrel/ui/file_buffer_source.h"

namespace main_window_test {

// A panel with fixed size hints that journals what the window tells it.
struct journal_panel : dialog_panel_control {
    // The log is borrowed and must outlive the panel. Panels can share one, which also records the
    // order of calls between them.
    journal_panel(std::string n, std::vector<std::string>* log) : panel_name(std::move(n)), log(log) {
        hints.min.y = 40;
        hints.preferred.y = 120;
    }
    substring name() override { return substring(panel_name); }
    void shown(sheet*, const value&) override { log->push_back("shown " + panel_name); }
    // Journals its own word in place of "shown", so a test can tell which of the two calls the
    // window made.
    bool shown_again(const value&) override {
        log->push_back("again " + panel_name);
        return true;
    }
    void hidden() override { log->push_back("hidden " + panel_name); }
    void cancelled() override { log->push_back("cancelled " + panel_name); }
    void find_panel_operation() override {}
    bool accepts_focus() override { return true; }
    ::size_hints size_hints() override { return hints; }
    std::string panel_name;
    std::vector<std::string>* log;
    ::size_hints hints;
};

// A status bar of a set height.
struct fixed_bar : control {
    explicit fixed_bar(double h) : h(h) {}
    ::size_hints size_hints() override {
        ::size_hints s;
        // Sets just a preferred height; the minimum keeps its default.
        s.preferred.y = h;
        return s;
    }
    double h;
};

class MainWindowTest : public panel_test::PanelTest {
protected:
    // The headless back end is installed and file loading started before a window can exist. The
    // window itself waits for make().
    MainWindowTest() {
        px_headless_install();
        start_file_loading();
    }
    ~MainWindowTest() override {
        // The order matters: the host refers to the window by plain pointer and goes first, then
        // the window. Loads still under way are waited for and their posts drained before the back
        // end is removed.
        host.reset();
        window = nullptr;
        EXPECT_TRUE(ui.run_until([] { return file_loads_pending() == 0; }));
        ui.drain();
        px_headless_uninstall();
    }

    edit_window_parts parts() {
        edit_window_parts p;
        add_side_bar_parts(p);
        add_window_groups(p, window_groups_hooks{});
        add_window_layout_parts(p);
        // The factories capture the fixture and hand out its own status bar and panels, so a test
        // can reach the very objects the window uses. The window must not outlive the fixture.
        p.make_status_bar = [this](edit_window&) { return status; };
        p.make_panels = [this](edit_window&) { return std::vector<SP<dialog_panel_control>>{console, input}; };
        return p;
    }

    // Called by the test and not by the constructor, so files and settings can be prepared first
    // and the size chosen. The services point at the fixture's members, which must stay alive as
    // long as the window.
    void make(double width = 800, double height = 600) {
        edit_window_services s;
        s.file_system = &files;
        s.resources = loader.get();
        s.settings_chain = settings_files.get();
        s.environment = environment.get();
        s.shared_settings = shared;
        s.canvas = &canvas;
        s.view_services = &services;
        window = SP<edit_window>(new edit_window(std::move(s), parts()));
        // Makes the window the active one before it is sized and laid out. Layout is then forced,
        // so frames can be read as soon as this returns.
        host = std::make_unique<panel_test::active_window>(window.get());
        control::set_frame(window.get(), rect{0, 0, width, height});
        control::layout_if_needed(window.get());
    }

    // The text sheet's buffer has read its file.
    void wait_loaded(sheet* s) {
        // A timeout is a fatal failure, but it returns from this helper alone, so the calling test
        // runs on.
        ASSERT_TRUE(ui.run_until([s] { return !s->is_loading(); }));
    }

    SP<settings> shared{new settings};
    // Declared before the panels because they take its address, and destroyed after them for the
    // same reason.
    std::vector<std::string> log;
    SP<fixed_bar> status{new fixed_bar(20)};
    SP<journal_panel> console{new journal_panel("console", &log)};
    SP<journal_panel> input{new journal_panel("input", &log)};
    // Null until make() is called.
    SP<edit_window> window;
    std::unique_ptr<panel_test::active_window> host;
};

}  // namespace main_window_test
