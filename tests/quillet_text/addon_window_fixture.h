// A headless main window with real groups and layout whose addons come from the program's addon
// factory, over a package tree the fixture writes first; pane services and window services may
// be added before the window is made.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "px/headless/headless.h"
#include "quillet_text/addon_factory.h"
#include "quillet_text/edit_window.h"
#include "quillet_text/window_groups.h"
#include "quillet_text/window_layout.h"
#include "tests/quillet_text/app_fixture.h"
#include "tests/quillet_text/panel_fixture.h"
#include "tests/quillet_text/panel_parts.h"

namespace addon_window_test {

class AddonWindowTest : public app_fixture::PackageTreeTest {
protected:
    // Writes the settings files the window's fields read; the test writes its own files, then
    // calls start().
    AddonWindowTest() {
        for (const char* name : {"Base File", "Preferences", "Widget", "Widget - Theme"})
            write(std::string("Packages/Default/") + name + ".quillet-settings", "{}");
    }
    ~AddonWindowTest() override {
        host.reset();
        window = nullptr;
        EXPECT_TRUE(ui.run_until([] { return file_loads_pending() == 0; }));
        ui.drain();
        if (started_) px_headless_uninstall();
        unload_packages();
        ui.drain();
    }

    void start() {
        EXPECT_TRUE(load_packages());
        px_headless_install();
        started_ = true;
        start_file_loading();
        factory = std::make_unique<quillet_text_addon_factory>(loader.get(), env.get(), chain.get());
    }

    // A 900 by 700 window in an active platform window, so that focus moves.
    void make(const std::function<void(edit_window_services&, edit_window_parts&)>& extra = nullptr) {
        edit_window_services s;
        s.file_system = &files;
        s.resources = loader.get();
        s.settings_chain = chain.get();
        s.environment = env.get();
        s.shared_settings = shared;
        s.canvas = &canvas;
        s.view_services = &services;
        edit_window_parts p;
        add_window_groups(p, window_groups_hooks{});
        add_window_layout_parts(p);
        p.make_addons = addon_maker(factory.get());
        if (extra) extra(s, p);
        window = SP<edit_window>(new edit_window(std::move(s), std::move(p)));
        host = std::make_unique<panel_test::active_window>(window.get());
        control::set_frame(window.get(), rect{0, 0, 900, 700});
        control::layout_if_needed(window.get());
    }

    MockCanvas canvas;
    panel_test::mock_font_services services;
    SP<settings> shared{new settings};
    std::unique_ptr<quillet_text_addon_factory> factory;
    SP<edit_window> window;
    std::unique_ptr<panel_test::active_window> host;

private:
    bool started_ = false;
};

}  // namespace addon_window_test
