#include "quillet_text/app_window_parts.h"

#include <gtest/gtest.h>

#include "core/log_message_router.h"
#include "quillet_text/expand_on_click_handler.h"
#include "quillet_text/side_bar_controller.h"
#include "quillet_text/status_bar.h"
#include "quillet_text/window_groups.h"
#include "window_fixture.h"

namespace {

using window_fixture::WindowTest;

class AppWindowPartsTest : public WindowTest {
protected:
    // The windows go before the router their consoles listen to.
    ~AppWindowPartsTest() override {
        EXPECT_TRUE(ui.run_until([] { return file_loads_pending() == 0; }));
        windows.clear();
    }
    // A window made through the program's own parts, with no window list behind it.
    edit_window& make_app_window() {
        edit_window_services s;
        s.file_system = &files;
        s.resources = loader.get();
        s.settings_chain = chain.get();
        s.environment = env.get();
        s.canvas = &canvas;
        s.view_services = &view_services;
        s.log_router = &router;
        edit_window_parts p = make_app_window_parts(list, s);
        windows.push_back(SP<edit_window>(new edit_window(s, std::move(p))));
        return *windows.back();
    }
    std::shared_ptr<window_list*> list = std::make_shared<window_list*>(nullptr);
    log_message_router router;
};

TEST_F(AppWindowPartsTest, a_window_has_its_groups_state_side_bar_panels_and_status_bar) {
    write("src/a.c", "int a;\n");
    edit_window& w = make_app_window();

    ASSERT_NE(groups_of(w), nullptr);
    EXPECT_EQ(w.pane_count(), 1u);
    sheet* s = w.open_file(dir / "src/a.c", -1, 0);
    ASSERT_NE(s, nullptr);
    wait_loaded();
    EXPECT_EQ(names(w, 0), std::vector<std::string>{"a.c"});

    // The window state goes out and comes back through the installed part.
    value state;
    write_window_state(w, state, 1);
    ASSERT_TRUE(state.is_object());
    EXPECT_TRUE(state.as_object().count("groups"));

    // The side bar: the controller heads the sheet list's handlers, the tree has its handler,
    // and OPEN FILES comes first when shown.
    auto* controller = dynamic_cast<side_bar_controller*>(w.side_bar_controller());
    auto* handler = dynamic_cast<expand_on_click_handler*>(w.side_bar_handler());
    ASSERT_NE(controller, nullptr);
    ASSERT_NE(handler, nullptr);
    w.show_open_files_section(true);
    EXPECT_EQ(controller->tree(), w.side_bar_tree());
    EXPECT_EQ(handler->section_of(controller), 0);
    w.show_open_files_section(false);
    EXPECT_EQ(controller->tree(), nullptr);
    EXPECT_EQ(handler->section_of(controller), -1);

    // The input and console panels, and a status bar that hears the active sheet and messages.
    EXPECT_EQ(w.panel_names(), (std::vector<std::string>{"console", "input"}));
    auto* bar = dynamic_cast<status_bar*>(w.status_bar());
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->active_sheet(), w.sheets()->active_sheet(true));
    w.set_status_message("Saved it");
    EXPECT_EQ(bar->status_message(), "Saved it");

    // Each pane has its quick panel.
    ASSERT_NE(w.pane(0), nullptr);
    EXPECT_NE(w.pane(0)->find_overlay("quick_panel"), nullptr);
}

TEST_F(AppWindowPartsTest, hooks_without_a_list_do_nothing_and_keep_unsaved_text_whole_only_with_contents) {
    window_list_hooks hooks = app_window_list_hooks(list);
    edit_window& w = make_app_window();
    sheet* s = w.new_file(-1, 0);
    ASSERT_NE(s, nullptr);
    auto* t = dynamic_cast<text_sheet*>(s);
    ASSERT_NE(t, nullptr);
    t->buffer()->beginEdit("test");
    t->buffer()->insertCharacters(0, U"unsaved");
    t->buffer()->endEdit();
    ASSERT_TRUE(s->is_dirty());

    value out;
    EXPECT_TRUE(hooks.write_window_state(w, out, 2)) << "mode 2 holds the unsaved text";
    EXPECT_FALSE(hooks.write_window_state(w, out, 1)) << "mode 1 leaves it out";
    EXPECT_FALSE(hooks.write_window_state(w, out, 0));
    // The groups' window-list hooks find no list and do nothing.
    ASSERT_NE(groups_of(w), nullptr);
    groups_of(w)->hooks().mark_session_changed();
    EXPECT_EQ(groups_of(w)->hooks().make_window(), nullptr);
}

}  // namespace
