// A headless main window made with the editor's addon factory and the window's panel showing,
// text sheets over real files in it, and the status messages the find operations give.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/utf.h"
#include "px/headless/headless.h"
#include "quillet_text/addon_factory.h"
#include "quillet_text/find_addon.h"
#include "quillet_text/find_panel.h"
#include "quillet_text/window_layout.h"
#include "tests/quillet_text/panel_fixture.h"
#include "vantrel/ui/notification_manager.h"

namespace find_test {

// Makes a headless main window for a test and gives short ways to drive it. The constructor writes
// and loads the package settings, then readies the notifications, the addon factory and the window
// parts, since the window is built from them. A test opens files as sheets, sets a selection, runs
// commands by name and reads back the selection, the find state and the status texts gathered on
// the way. The destructor lets file loads finish before it drops the window and the services under
// it.
class FindWindowTest : public app_fixture::PackageTreeTest {
protected:
    // extra adds window parts (file opening, say) after the fixture's own.
    explicit FindWindowTest(std::function<void(edit_window_parts&)> extra = {}) {
        // These files have to stand in the tree before load_packages reads it.
        write("Packages/Default/Widget.quillet-settings", "{}");
        write("Packages/Default/Widget - Theme.quillet-settings", "{}");
        write("Packages/Default/Regex Widget.quillet-settings", R"({"regex_layer": true})");
        std::filesystem::create_directories(dir / "work");
        EXPECT_TRUE(load_packages());
        start_file_loading();
        px_headless_install();
        // A manager that is already there is used and left in place; own_notifications marks one
        // made here, which the destructor then destroys.
        if (!NotificationManager::instance()) {
            NotificationManager::setInstance(new NotificationManager(true));
            own_notifications = true;
        }
        NotificationManager::instance()->setStatusHandler([this](const std::string& t) { status.push_back(t); });
        factory = std::make_unique<quillet_text_addon_factory>(loader.get(), env.get(), chain.get());

        edit_window_services s;
        s.file_system = &files;
        s.resources = loader.get();
        s.settings_chain = chain.get();
        s.environment = env.get();
        s.canvas = &canvas;
        s.view_services = &view_services;
        edit_window_parts p;
        p.make_addons = addon_maker(factory.get());
        p.set_layout = [](edit_window& w, const grid_layout&) { w.add_pane(); };
        add_window_layout_parts(p);
        // Called while p is still the fixture's, before it moves into the window. An empty
        // function is passed over, since calling it would throw.
        if (extra) extra(p);
        window = SP<edit_window>(new edit_window(s, std::move(p)));
        // Borrowed: the window owns its addons, so this pointer ends with it.
        addon = dynamic_cast<find_addon*>(window->find_addon(typeid(find_addon)));
    }
    ~FindWindowTest() override {
        ui.run_until([] { return file_loads_pending() == 0; });
        window = nullptr;
        // The handler holds this, so it must not stay in a manager that outlives the fixture.
        NotificationManager::instance()->setStatusHandler(nullptr);
        if (own_notifications) NotificationManager::destroyInstance();
        px_headless_uninstall();
        unload_packages();
        ui.drain();
    }

    bool run(const char* name, const value& args = value()) { return window->try_run_command(name, args); }
    // A text sheet over a new file, loaded, active in the window.
    SP<text_sheet> open(const std::string& name, const std::string& bytes) {
        write("work/" + name, bytes);
        SP<text_sheet> s(new text_sheet(window->sheet_services()));
        s->load_file(dir / ("work/" + name), 0);
        EXPECT_TRUE(ui.run_until([&] { return !s->is_loading(); }));
        // The sheet joins the window only when its load is over, so a test finds the whole text in
        // the buffer.
        window->sheets()->add_sheet(s, 0, true, -1);
        return s;
    }
    static void select(TextBufferView* view, std::vector<Region> regions) {
        RegionSet& sel = view->mutableSel();
        sel.clear();
        for (const Region& r : regions) sel.add(r);
    }
    // The selection as "a-b" pairs.
    static std::string selection(TextBufferView* view) {
        std::string out;
        // Each region is written as stored, a before b: Region(0, 2) and Region(5, 7) give "0-2
        // 5-7", and a reversed Region(7, 5) gives "7-5".
        for (const Region& r : view->sel())
            out += (out.empty() ? "" : " ") + std::to_string(r.a) + "-" + std::to_string(r.b);
        return out;
    }
    std::string last_status() const { return status.empty() ? std::string() : status.back(); }
    find_state& state() { return addon->state(); }
    find_panel* panel(const char* name) { return dynamic_cast<find_panel*>(window->find_panel(name)); }

    MockCanvas canvas;
    panel_test::mock_font_services view_services;
    std::unique_ptr<quillet_text_addon_factory> factory;
    SP<edit_window> window;
    find_addon* addon = nullptr;
    std::vector<std::string> status;
    bool own_notifications = false;
};

inline value obj(value::object_t o) { return value(std::move(o)); }

}  // namespace find_test
