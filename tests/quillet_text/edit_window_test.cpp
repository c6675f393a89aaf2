// The main window over a real package tree on the headless back end: the order in which it builds
// its parts and takes them down, the panes, sheet list, dispatch, visibility and panel calls that
// reach the rest through it, the title and variables of its active sheet, and the brightness
// attribute of the colour scheme.
#include "quillet_text/edit_window.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/clock.h"
#include "core/io/default_file_system.h"
#include "core/menu_item.h"
#include "px/headless/headless.h"
#include "quillet_text/folder_list.h"
#include "support/temp_dir.h"
#include "support/ui_loop.h"
#include "tests/quillet_text/app_fixture.h"
#include "tests/quillet_text/panel_parts.h"
#include "tests/quillet_text/window_test_sheet.h"
#include "ui/name_order.h"
#include "ui/resource_loader.h"
#include "ui/settings_loader.h"
#include "vantrel/ui/text_environment.h"

namespace {

using panel_test::plain_panel;

using lines = std::vector<std::string>;

// Tells of the handler calls the window's tests look at; says when it goes.
struct recording_list_handler : sheet_list::handler {
    // Keeps a plain pointer to the log, which must therefore outlive the handler: the destructor
    // still writes to it.
    recording_list_handler(lines* log, std::string name) : log(log), name(std::move(name)) {}
    ~recording_list_handler() override { log->push_back(name + " deleted"); }
    void on_active_sheet_changed(int32_t, sheet* s) override {
        // The list reports a null sheet when no sheet is left active, as happens when the last one
        // closes; the log then says "null".
        log->push_back(name + " active " + (s ? s->name() : "null"));
    }
    void on_sheet_closing(sheet* s) override { log->push_back(name + " closing " + s->name()); }
    lines* log;
    std::string name;
};

// Exists to be found by its name; showing it does nothing.
struct named_overlay : overlay_control {
    substring name() override { return substring("addon_overlay"); }
    void show(sheet*, const value&) override {}
};

// Supplies one panel and one overlay, whose names the tests later look up through the window and
// the pane. Each call makes new objects, so a second call would not return the ones already handed
// out.
struct recording_addon : app_addon {
    explicit recording_addon(lines* log) : log(log) {}
    void stop() override { log->push_back("addon stop"); }
    std::vector<SP<dialog_panel_control>> panels() override {
        return {SP<dialog_panel_control>(new plain_panel("addon_panel"))};
    }
    std::vector<SP<overlay_control>> overlays() override { return {SP<overlay_control>(new named_overlay)}; }
    void active_sheet_changed(sheet* s) override { log->push_back("addon sheet " + (s ? s->name() : "null")); }
    lines* log;
};

// Stands in for the window's own commands as well as the application's. The name is kept as a
// pointer and not copied, so it has to outlive the command; the tests pass string literals.
struct recording_command : command {
    recording_command(const char* n, lines* log) : command_name(n), log(log) {}
    const char* name() const override { return command_name; }
    void run(const value&) override { log->push_back(std::string("ran ") + command_name); }
    const char* command_name;
    lines* log;
};

// A sheet whose root control the window shows in its group.
struct shown_sheet : window_test_sheet {
    using window_test_sheet::window_test_sheet;
    // Hands out a plain pointer; the sheet keeps the reference that owns the control, so the
    // control survives being taken out of the window's tree.
    control* root_control() const override { return root.get(); }
    SP<control> root{new control};
};

class EditWindowTest : public app_fixture::PackageTreeTest {
protected:
    // The package files are written before load_packages reads them, so that the first window
    // already finds a colour scheme. The headless back end is installed before any test makes a
    // window.
    EditWindowTest() {
        write("Packages/Default/Preferences.quillet-settings", R"({"color_scheme": "Packages/T/Mid.tmTheme"})");
        write("Packages/T/Mid.tmTheme", scheme("#646464"));
        write("Packages/T/Dark.tmTheme", scheme("#191919"));
        EXPECT_TRUE(load_packages());
        px_headless_install();
    }
    ~EditWindowTest() override {
        // The window goes first, while the headless back end, the packages and the log are still
        // there: taking it down runs the callbacks from recording_parts, which write to this
        // fixture.
        window = nullptr;
        px_headless_uninstall();
        unload_packages();
        ui.drain();
    }

    // Builds the smallest scheme these tests need: one settings entry with a background and no
    // rules.
    static std::string scheme(const char* background) {
        return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                           "<key>settings</key><array><dict><key>settings</key><dict><key>background</key><string>") +
               background + "</string></dict></dict></array></dict></plist>";
    }

    // Filled anew for each window, so a session or shared settings object that a test has replaced
    // is picked up by the next call of make.
    edit_window_services services() {
        edit_window_services s;
        s.window_id = 7;
        s.file_system = &files;
        s.resources = loader.get();
        s.settings_chain = chain.get();
        s.environment = env.get();
        s.shared_settings = shared;
        s.session_settings = session;
        s.packages_folder = "/home/u/.config/Q/Packages";
        return s;
    }

    // Every construction step journals itself, with what it finds of the window so far.
    edit_window_parts recording_parts() {
        edit_window_parts p;
        p.make_side_bar_controller = [this](edit_window& w) {
            // The added words appear only if the window already has the part in question. A
            // changed order of construction thus alters the text of a line even where the lines
            // themselves keep their order.
            log.push_back(std::string("side bar controller") + (w.sheets() && w.grid() ? " over list and grid" : ""));
            return std::make_unique<recording_list_handler>(&log, "controller");
        };
        p.make_side_bar_handler = [this](edit_window& w) {
            log.push_back(std::string("side bar handler") + (w.side_bar_tree() ? " for the tree" : ""));
            return std::make_unique<table_control_handler>();
        };
        p.make_status_bar = [this](edit_window& w) {
            log.push_back("status bar, side bar at " + std::to_string(int(w.side_bar()->frame.left)));
            return SP<control>(new control);
        };
        p.add_folder_handler = [this](edit_window& w) {
            log.push_back("folder handler, " + std::to_string(w.side_bar_source()->sources().size()) + " section");
        };
        p.make_addons = [this](app_window& w) {
            log.push_back(std::string("addons") + (w.window_folder_list() ? " with folders" : ""));
            return std::vector<SP<app_addon>>{SP<app_addon>(new recording_addon(&log))};
        };
        p.set_layout = [this](edit_window& w, const grid_layout& l) {
            // Counting the addons here shows that they exist before the layout is set.
            log.push_back("set_layout " + std::to_string(l.cells.size()) + " cell, " +
                          std::to_string(w.addons().size()) + " addon");
            // The callback has to make the pane itself: a window built without it has no panes, as
            // the test without parts shows.
            w.add_pane();
        };
        p.make_panels = [this](edit_window&) {
            log.push_back("panels");
            return std::vector<SP<dialog_panel_control>>{SP<dialog_panel_control>(new plain_panel("console")),
                                                         SP<dialog_panel_control>(new plain_panel("input"))};
        };
        p.register_with_plugins = [this](edit_window& w) {
            // Three panels in all: the addon's one and the two made by make_panels.
            log.push_back("plugins, " + std::to_string(w.panel_names().size()) + " panels");
        };
        p.read_window_state = [this](edit_window&, const value& state) {
            log.push_back("read_window_state " + std::to_string(state.as_object().size()));
        };
        p.register_callbacks = [this](edit_window&) { log.push_back("callbacks"); };
        p.remove_callbacks = [this](edit_window& w) {
            log.push_back(std::string("remove callbacks") + (w.closing() ? " while closing" : ""));
        };
        p.unregister_from_plugins = [this](edit_window&) { log.push_back("unregister"); };
        p.status_sheet_changed = [this](sheet* s) { log.push_back("status " + (s ? s->name() : "null")); };
        p.open_path = [this](edit_window&, const std::string& path, int32_t flags) {
            log.push_back("open " + path + " " + std::to_string(flags));
        };
        p.hide_panel = [this](edit_window&, bool cancel) { log.push_back(cancel ? "hide cancel" : "hide"); };
        p.find_application_command = [this](substring name) -> command* {
            // Null for an unknown name is what lets try_run_command answer false.
            for (recording_command* c : {&app_same, &app_only})
                if (name == substring(c->command_name)) return c;
            return nullptr;
        };
        return p;
    }
    SP<edit_window> make(edit_window_parts parts) {
        window = SP<edit_window>(new edit_window(services(), std::move(parts)));
        // The fixture keeps one reference and returns another. A test that stores the result must
        // let go of both before the window is destroyed; one that ignores it can end the window by
        // clearing the member.
        return window;
    }

    // Members are destroyed in reverse order, so the settings, the log and the two commands
    // declared before the window outlive it.
    SP<settings> shared{new settings};
    SP<settings> session{new settings};
    lines log;
    recording_command app_same{"same", &log}, app_only{"app_only", &log};
    SP<edit_window> window;
};

// Goes through the whole life of a window twice, without and with usable saved state, and compares
// the log after construction, after adding a sheet and after destruction.
TEST_F(EditWindowTest, BuildsItsPartsInOrderAndTakesThemDown) {
    for (bool with_state : {false, true}) {
        log.clear();
        // A new object for each round, so that nothing stored during the first window's life
        // reaches the second.
        session = SP<settings>(new settings);
        if (with_state) session->set("new_window_settings", value(value::object_t{{"side_bar_visible", value(false)}}));
        else session->set("new_window_settings", value("not an object"));
        make(recording_parts());
        lines expected = {
            "side bar controller over list and grid",
            "side bar handler for the tree",
            "status bar, side bar at -150",
            "folder handler, 1 section",
            "addons with folders",
            "set_layout 1 cell, 1 addon",
            "panels",
            "plugins, 3 panels",
        };
        if (with_state) expected.push_back("read_window_state 1");
        // The callbacks come last, after any saved state has been read.
        expected.push_back("callbacks");
        EXPECT_EQ(log, expected) << with_state;

        // Children in their order; the grid holds the focus.
        std::vector<control*> children;
        for (control* c = window->first_child; c; c = c->next_sibling) children.push_back(c);
        EXPECT_EQ(children, (std::vector<control*>{window->grid(), window->side_bar(), window->status_bar()}));
        EXPECT_EQ(window->focused_child, window->grid());
        EXPECT_STREQ(control::theme_class(window->side_bar()), "sidebar_container");
        EXPECT_EQ(window->side_bar_tree()->handler, window->side_bar_handler());

        // The controller hears the sheet list before the window does.
        log.clear();
        SP<window_test_sheet> s(new window_test_sheet("a.txt", "/p/a.txt"));
        window->sheets()->add_sheet(s, 0, true, -1);
        // Further lines may follow; the order of the first three is what counts.
        ASSERT_GE(log.size(), 3u);
        EXPECT_EQ(log[0], "controller active a.txt");
        EXPECT_EQ(log[1], "status a.txt");
        EXPECT_EQ(log[2], "addon sheet a.txt");

        // Taken down: callbacks and plugins first, the sheets closed while the controller
        // still listens, the reference cleared.
        log.clear();
        // Held past the end of the window, to show that the window clears the pointer and leaves
        // no holder with a dangling one.
        SP<edit_window::reference> ref = window->self_reference();
        // Stopping the addons is a separate step before the last reference is dropped; "addon
        // stop" appears once, ahead of everything the destruction logs.
        window->stop_addons();
        window = nullptr;
        // Closing the sheet makes the list report a null active sheet to the controller, but
        // neither "status null" nor "addon sheet null" is logged: by then the window no longer
        // passes the change on.
        EXPECT_EQ(log, (lines{"addon stop", "remove callbacks while closing", "unregister", "controller closing a.txt",
                              "controller active null", "controller deleted"}));
        EXPECT_EQ(ref->window, nullptr);
    }
}

// None of the callbacks is set here. Calls that depend on them have to return null or false, or do
// nothing, and the calls without an expectation pass by returning.
TEST_F(EditWindowTest, WithoutPartsTheWindowStillStands) {
    make(edit_window_parts{});
    EXPECT_EQ(window->pane_count(), 0u);
    EXPECT_EQ(window->status_bar(), nullptr);
    EXPECT_EQ(window->open_file("/p/a.txt", 0, 0), nullptr);
    EXPECT_EQ(window->new_file(), nullptr);
    EXPECT_FALSE(window->try_run_command("same", value()));
    window->show_overlay("addon_overlay", value());
    window->visibility().toggle_status_bar();
    window->visibility().toggle_tabs();
    window->hide_panel(nullptr);
}

TEST_F(EditWindowTest, HostsAnswerThroughTheWindow) {
    SP<edit_window> w = make(recording_parts());
    // The size is set before anything is checked because the later layout checks depend on it,
    // such as the grid reaching down to 600.
    control::set_frame(w.get(), rect{0, 0, 800, 600});
    control::layout_if_needed(w.get());
    log.clear();

    // Dispatch: the window's own command before the application's of the same name.
    recording_command* own = new recording_command("same", &log);
    w->commands().add(own);
    SP<control> as_control = w;
    EXPECT_TRUE(as_control->try_run_command("same", value()));
    EXPECT_TRUE(as_control->try_run_command("app_only", value()));
    EXPECT_FALSE(as_control->try_run_command("missing", value()));
    EXPECT_EQ(as_control->find_command("app_only"), &app_only);
    EXPECT_EQ(log, (lines{"ran same", "ran app_only"}));

    // The sheet list: the selected sheet's root fills its group's container.
    SP<shown_sheet> a(new shown_sheet("a.txt", "/p/a.txt")), b(new shown_sheet("b.txt", "/p/b.txt"));
    w->sheets()->add_sheet(a, 0, true, -1);
    w->sheets()->add_sheet(b, 0, true, -1);
    pane_container_control* pane = w->pane(0);
    ASSERT_TRUE(pane);
    EXPECT_EQ(pane->container()->content(), b->root.get());
    w->sheets()->select_sheet(0, a.get(), false);
    // Adding b with the same arguments had made it the active sheet; selecting a puts its root
    // into the container and takes b's root out of the tree, which leaves b's parent null.
    EXPECT_EQ(pane->container()->content(), a->root.get());
    EXPECT_EQ(a->root->parent, pane->container());
    EXPECT_EQ(b->root->parent, nullptr);

    // Panes reach the window: a file dropped on the pane opens in its group, one on the window
    // with the window's own flags.
    log.clear();
    px_event drop{};
    drop.type = px_event_file_dropped;
    drop.drop.path = "/p/dropped.txt";
    EXPECT_TRUE(pane->on_key(drop));
    EXPECT_TRUE(w->on_key(drop));
    // One event is sent to both controls. The differing flags in the log show which of the two
    // handled it.
    EXPECT_EQ(log, (lines{"open /p/dropped.txt 0", "open /p/dropped.txt 131072"}));
    // The addon's overlay is registered in the pane and found through the window.
    EXPECT_EQ(w->find_overlay("addon_overlay"), pane->find_overlay("addon_overlay"));
    // Needed beside the line above, which two null results would also satisfy.
    EXPECT_NE(w->find_overlay("addon_overlay"), nullptr);

    // Panels by name, in name order; one asking to be hidden reaches the window's hide.
    EXPECT_EQ(w->panel_names(), (lines{"addon_panel", "console", "input"}));
    dialog_panel_control* console = w->find_panel("console");
    ASSERT_TRUE(console);
    // Compared as the handler base, since the window is also a control and an app_window, and
    // pointers to its different bases need not be equal.
    EXPECT_EQ(console->panel_handler, static_cast<dialog_panel_control::handler*>(w.get()));
    log.clear();
    console->panel_handler->hide_panel(console);
    EXPECT_EQ(log, (lines{"hide"}));
    EXPECT_EQ(w->find_panel("missing"), nullptr);

    // Visibility: the tab bars and the status bar follow the switches.
    EXPECT_TRUE(pane->tabs_shown());
    w->visibility().toggle_tabs();
    EXPECT_FALSE(pane->tabs_shown());
    EXPECT_TRUE(w->status_bar_attached());
    w->visibility().toggle_status_bar();
    EXPECT_FALSE(w->status_bar_attached());
    EXPECT_EQ(w->status_bar()->parent, nullptr);
    control::layout_if_needed(w.get());
    // With the status bar detached, the grid takes over its space and ends at the window's full
    // height of 600. The new frame is there only after the layout has run.
    EXPECT_EQ(w->grid()->frame.bottom, 600);

    // The side bar slides in from the left and the grid follows it.
    EXPECT_FALSE(w->visibility().side_bar_visible());
    // Position 0 shows the whole side bar, and minus its width hides it to the left of the window.
    // At 0 the grid therefore starts at the side bar's width.
    w->place_side_bar(0);
    control::layout_if_needed(w.get());
    EXPECT_EQ(w->grid()->frame.left, w->side_bar_width());
    EXPECT_TRUE(w->visibility().side_bar_visible());

    // A slide moves the side bar by smoothstep and lays the grid out beside it at every step.
    set_test_time_us(800'000'000'000'000);
    const double t0 = now_seconds();
    w->slide_side_bar(0, -w->side_bar_width(), 0.5);
    // Starts at a value the slide cannot yield, so that the check below proves it was written.
    double target = 1;
    EXPECT_TRUE(w->side_bar_x_target(target));
    EXPECT_EQ(target, -w->side_bar_width());
    control::step_animations(w->side_bar(), t0 + 0.25);
    // A quarter of a second into a slide of half a second is t = 0.5, and smoothstep gives 3 *
    // 0.25 - 2 * 0.125 = 0.5. A side bar 150 wide is then at -75, and the grid starts at 75.
    EXPECT_DOUBLE_EQ(w->side_bar_x(), -w->side_bar_width() / 2);
    EXPECT_TRUE(w->needs_layout);
    control::layout_if_needed(w.get());
    EXPECT_DOUBLE_EQ(w->grid()->frame.left, w->side_bar_width() / 2);
    // This time lies past the end of the slide: the side bar stops exactly at its target, and no
    // target is reported any more.
    control::step_animations(w->side_bar(), t0 + 1);
    EXPECT_FALSE(w->side_bar_x_target(target));
    EXPECT_EQ(w->side_bar_x(), -w->side_bar_width());
    // The test clock is not part of the fixture, so it is put back here for the tests that follow.
    clear_test_time();

    // app_window answers with the window's own models.
    app_window& app = *w;
    EXPECT_EQ(app.window_sheet_list(), w->sheets());
    EXPECT_EQ(app.window_folder_list(), w->folders());
    EXPECT_EQ(app.window_control(), w.get());
    EXPECT_EQ(app.find_addon(typeid(recording_addon)), w->addons()[0].get());
    // Addons are found by their exact type: asking for the base class gives null although the
    // window holds an object derived from it.
    EXPECT_EQ(app.find_addon(typeid(app_addon)), nullptr);
}

TEST_F(EditWindowTest, TitleAndVariablesComeFromTheActiveSheet) {
    SP<edit_window> w = make(recording_parts());
    EXPECT_EQ(w->title_text(), "Quillet Text");
    SP<window_test_sheet> a(new window_test_sheet("a.txt", "/p/a.txt", true));
    SP<window_test_sheet> b(new window_test_sheet("b.txt", "/q/b.txt"));
    w->sheets()->add_sheet(a, 0, true, -1);
    // This sheet was made with true as its last argument and its title carries the bullet; b was
    // made without it and has none.
    EXPECT_EQ(w->title_text(), "/p/a.txt \u2022 - Quillet Text");
    w->set_project_path("/p/proj.quillet-project");
    w->sheets()->add_sheet(b, 0, true, -1);
    // The project appears by its file name without folder and extension: "/p/proj.quillet-project"
    // gives "(proj)".
    EXPECT_EQ(w->title_text(), "/q/b.txt (proj) - Quillet Text");
    shared->set("show_full_path", value(false));
    EXPECT_EQ(w->title_text(), "b.txt (proj) - Quillet Text");

    const value v = w->window_variables();
    ASSERT_TRUE(v.is_object());
    // Reads from the value taken above, while b was active. A member that is missing or not a
    // string comes back as "(none)", which is how the absent "folder" is checked.
    auto member = [&](const char* key) {
        const value* m = nullptr;
        v.get_member(key, m);
        return m && m->is_string() ? m->as_string().str() : std::string("(none)");
    };
    EXPECT_EQ(member("file"), "/q/b.txt");
    EXPECT_EQ(member("file_name"), "b.txt");
    EXPECT_EQ(member("project"), "/p/proj.quillet-project");
    EXPECT_EQ(member("packages"), "/home/u/.config/Q/Packages");
    EXPECT_EQ(member("folder"), "(none)");
    w->sheets()->select_sheet(0, a.get(), false);
    // The variables are asked for again because the first value is a snapshot that still names b's
    // file.
    const value after = w->window_variables();
    const value* file = nullptr;
    ASSERT_TRUE(after.get_member("file", file));
    EXPECT_EQ(file->as_string(), "/p/a.txt");
}

// The rows sit on both sides of two limits: 25 / 255 = 0.098 and 26 / 255 = 0.102 around 0.1, 76 /
// 255 = 0.298 and 77 / 255 = 0.302 around 0.3. The last three have 200 / 255 = 0.784 in a single
// channel and still count as light, so the brightest channel decides; an average of 0.26 would
// make them medium dark.
TEST_F(EditWindowTest, SchemeBrightnessSetsOneFileAttribute) {
    const struct {
        const char* background;
        uint64_t attribute;
    } rows[] = {
        {"#191919", attribute_file_dark},         // 25: about 0.098
        {"#1A1A1A", attribute_file_medium_dark},  // 26: about 0.102
        {"#4C4C4C", attribute_file_medium_dark},  // 76: below 0.3
        {"#4D4D4D", attribute_file_medium},       // 77: about 0.302
        {"#C80000", attribute_file_light},        // 200 in one channel
        {"#00C800", attribute_file_light},       {"#0000C8", attribute_file_light},
    };
    // The mask leaves the window's other attributes out of the comparison. Because the masked bits
    // must equal one attribute, the other three have to be clear.
    const uint64_t all =
        attribute_file_dark | attribute_file_medium_dark | attribute_file_medium | attribute_file_light;
    for (const auto& r : rows) {
        // Adding 1 skips the "#", so "#191919" is written to "Packages/T/S191919.tmTheme". Each
        // row has a path of its own.
        const std::string path = std::string("Packages/T/S") + (r.background + 1) + ".tmTheme";
        write(path, scheme(r.background));
        SP<settings> prefs = chain->load_settings("Preferences.quillet-settings");
        prefs->set("color_scheme", value(path));
        make(edit_window_parts{});
        EXPECT_EQ(window->attributes & all, r.attribute) << r.background;
        // Ends this window before the next row changes the preferences, so that each row tests a
        // newly built one.
        window = nullptr;
    }
    // A change of the preferences applies the new scheme to a living window.
    make(edit_window_parts{});
    SP<settings> prefs = chain->load_settings("Preferences.quillet-settings");
    prefs->set("color_scheme", value("Packages/T/Dark.tmTheme"));
    prefs->notify_observers();
    // The preferences still held the last row's light scheme when this window was built, so the
    // change has to clear the light attribute as well as set the dark one.
    EXPECT_EQ(window->attributes & all, uint64_t(attribute_file_dark));
}

}  // namespace
