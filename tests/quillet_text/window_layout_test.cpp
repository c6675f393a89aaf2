// The main window beside its groups: where status bar, panel, side bar and grid go; the panel
// shown, toggled and hidden with its focus; the panel contexts of key bindings; dragging the
// panel's top edge and the side bar's right edge; a result opening its file at its line; the
// keyboard focus of a sheet once shown.
#include "quillet_text/window_layout.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "px/event.h"
#include "quillet_text/output_panel.h"
#include "tests/quillet_text/main_window_fixture.h"
#include "vantrel/text/text_buffer.h"
#include "vantrel/text/text_buffer_view.h"
#include "vantrel/ui/vantrel_text_control.h"

namespace {

using main_window_test::MainWindowTest;
using lines = std::vector<std::string>;

px_event button(double x, double y, int32_t clicks) {
    px_event e;
    e.type = px_event_button;
    e.button.x = x;
    e.button.y = y;
    e.button.button = px_button_left;
    e.button.clicks = clicks;
    e.button.state = 0;
    return e;
}

px_event move(double x, double y) {
    px_event e;
    e.type = px_event_move;
    e.move.x = x;
    e.move.y = y;
    e.move.velocity_x = 1000;  // fast: no snapping
    return e;
}

binding_context_entry query(const char* key, int32_t op, value operand) {
    binding_context_entry q;
    q.key = substring(key);
    q.op = op;
    q.operand = std::move(operand);
    return q;
}

TEST(WindowFramesTest, StatusBarPanelSideBarAndGridShareTheWindow) {
    struct row {
        const char* what;
        double status, panel, x, w;
        rect status_bar, panel_frame, side_bar, grid;
    };
    const row rows[] = {
        {"all four", 20, 100, 0, 150.7, {0, 380, 800, 400}, {0, 280, 800, 380}, {0, 0, 150, 280}, {150, 0, 800, 280}},
        // 80 per cent of the 380 the status bar leaves.
        {"tall panel", 20, 500, 0, 150, {0, 380, 800, 400}, {0, 76, 800, 380}, {0, 0, 150, 76}, {150, 0, 800, 76}},
        {"status bar taller than the window",
         450,
         -1,
         0,
         150,
         {0, 400, 800, 400},
         {},
         {0, 0, 150, 400},
         {150, 0, 800, 400}},
        {"hidden side bar", -1, -1, -150, 150, {}, {}, {-150, 0, 0, 400}, {0, 0, 800, 400}},
        {"sliding side bar", -1, -1, -50, 150, {}, {}, {-50, 0, 100, 400}, {100, 0, 800, 400}},
    };
    for (const row& r : rows) {
        const window_frames f = compute_window_frames(800, 400, r.status, r.panel, r.x, r.w);
        EXPECT_EQ(f.status_bar, r.status_bar) << r.what;
        EXPECT_EQ(f.panel, r.panel_frame) << r.what;
        EXPECT_EQ(f.side_bar, r.side_bar) << r.what;
        EXPECT_EQ(f.grid, r.grid) << r.what;
    }
    // The example of a 500-pixel panel over 400 pixels above the status bar.
    const window_frames f = compute_window_frames(800, 420, 20, 500, 0, 150);
    EXPECT_EQ(f.panel.height(), 320);
}

TEST_F(MainWindowTest, LaysOutItsFourParts) {
    make(800, 600);
    window->place_side_bar(0);
    show_window_panel(*window, console.get(), value());
    control::layout_if_needed(window.get());
    EXPECT_EQ(console->height, 120);  // its preferred height on the first showing
    EXPECT_EQ(window->status_bar()->frame, (rect{0, 580, 800, 600}));
    EXPECT_EQ(console->frame, (rect{0, 460, 800, 580}));
    EXPECT_EQ(window->side_bar()->frame, (rect{0, 0, 150, 460}));
    EXPECT_EQ(window->grid()->frame, (rect{150, 0, 800, 460}));

    // Hidden side bar and status bar, no panel: the grid takes it all.
    hide_window_panel(*window, false);
    window->attach_status_bar(false);
    window->place_side_bar(-150);
    control::layout_if_needed(window.get());
    EXPECT_EQ(window->grid()->frame, (rect{0, 0, 800, 600}));
    EXPECT_EQ(console->parent, nullptr);
}

TEST_F(MainWindowTest, ShowsTogglesAndHidesThePanel) {
    make();
    SP<sheet> s = SP<sheet>(window->open_file(dir / "a.txt", -1, 0));
    ASSERT_TRUE(s);
    wait_loaded(s.get());

    window->show_panel("console", value());
    EXPECT_EQ(window->shown_panel(), console.get());
    EXPECT_EQ(console->parent, window.get());
    // Another panel takes the place; the first is told it went.
    window->show_panel("input", value());
    window->show_panel("no such panel", value());
    EXPECT_EQ(window->shown_panel(), input.get());
    EXPECT_EQ(log, (lines{"shown console", "hidden console", "shown input"}));

    // Without the focus it is shown once more, whatever "toggle" says.
    log.clear();
    const value toggle(value::object_t{{"toggle", value(true)}});
    window->show_panel("input", toggle);
    EXPECT_EQ(log, (lines{"shown input"}));

    // With the focus: "toggle" false shows it again, true hides it and the sheet takes the focus.
    log.clear();
    control::focus(input.get());
    window->show_panel("input", value(value::object_t{{"toggle", value(false)}}));
    EXPECT_EQ(window->shown_panel(), input.get());
    window->show_panel("input", toggle);
    EXPECT_EQ(window->shown_panel(), nullptr);
    EXPECT_EQ(input->parent, nullptr);
    EXPECT_TRUE(control::is_focused(s->root_control()));
    EXPECT_EQ(log, (lines{"again input", "hidden input"}));

    // Cancel tells the panel first; a panel's own request hides it without.
    log.clear();
    window->show_panel("console", value());
    window->hide_shown_panel(true);
    window->show_panel("console", value());
    console->panel_handler->hide_panel(console.get());
    EXPECT_EQ(log, (lines{"shown console", "cancelled console", "hidden console", "shown console", "hidden console"}));
    window->hide_shown_panel(false);  // nothing shown: nothing happens
    EXPECT_EQ(log.size(), 5u);
}

TEST_F(MainWindowTest, AnswersThePanelContexts) {
    make();
    struct row {
        const char* key;
        int32_t op;
        value operand;
        bool hidden, shown, focused;
    };
    const row rows[] = {
        {"panel_visible", 0, value(true), false, true, true},    {"panel_visible", 1, value(true), true, false, false},
        {"panel_visible", 0, value(false), true, false, false},  {"panel_visible", 2, value(true), false, false, false},
        {"panel_has_focus", 0, value(true), false, false, true}, {"panel_has_focus", 1, value(true), true, true, false},
        {"panel", 0, value("console"), false, true, true},       {"panel", 1, value("console"), true, false, false},
        {"panel", 0, value("input"), false, false, false},       {"panel", 0, value(3), false, false, false},
    };
    for (int state = 0; state < 3; ++state) {
        if (state == 1) window->show_panel("console", value());
        if (state == 2) control::focus(console.get());
        for (const row& r : rows) {
            const bool expected = state == 0 ? r.hidden : state == 1 ? r.shown : r.focused;
            EXPECT_EQ(window->query_context(query(r.key, r.op, r.operand)), expected)
                << r.key << " op " << r.op << " state " << state;
        }
    }
    // Another key is the control's own test.
    EXPECT_FALSE(window_context_test(*window, query("overlay_visible", 0, value(true))).has_value());
}

TEST_F(MainWindowTest, DragsThePanelEdgeAndTheSideBarEdge) {
    make(800, 600);
    std::vector<drag_area> areas;
    window->collect_drag_areas(areas);
    EXPECT_TRUE(areas.empty());  // no panel, side bar hidden

    window->place_side_bar(0);
    window->show_panel("console", value());
    control::layout_if_needed(window.get());
    window->collect_drag_areas(areas);
    ASSERT_EQ(areas.size(), 2u);
    EXPECT_EQ(areas[0].id, panel_edge_drag);
    EXPECT_EQ(areas[0].area, (rect{0, 457, 800, 463}));
    EXPECT_EQ(areas[1].id, side_bar_edge_drag);
    EXPECT_EQ(areas[1].area, (rect{147, 0, 153, 460}));

    // The side bar's edge follows the pointer in whole pixels, between 50 and the width less 50.
    SP<drag_handler> side = window->begin_drag(side_bar_edge_drag, button(150, 100, 1));
    ASSERT_TRUE(side);
    EXPECT_EQ(side->handle_event(move(230.6, 100)), drag_handler::goes_on);
    EXPECT_EQ(window->side_bar_width(), 230);
    side->handle_event(move(-100, 100));
    EXPECT_EQ(window->side_bar_width(), 50);
    side->handle_event(move(900, 100));
    EXPECT_EQ(window->side_bar_width(), 750);
    side->handle_event(move(300, 100));
    EXPECT_EQ(side->handle_event(button(300, 100, 0)), drag_handler::over);
    control::layout_if_needed(window.get());
    EXPECT_EQ(window->grid()->frame.left, 300);

    // Moving the panel's edge up enlarges the panel, down to its minimum height at most.
    SP<drag_handler> edge = window->begin_drag(panel_edge_drag, button(400, 460, 1));
    ASSERT_TRUE(edge);
    edge->handle_event(move(400, 400));
    EXPECT_EQ(console->height, 180);
    edge->handle_event(move(400, 590));
    EXPECT_EQ(console->height, 40);
    edge->handle_event(move(400, -200));
    EXPECT_EQ(console->height, 550);
    // A double click returns it to its preferred height.
    window->begin_drag(panel_edge_drag, button(400, 100, 2));
    EXPECT_EQ(console->height, 120);

    EXPECT_FALSE(window->begin_drag(7, button(0, 0, 1)));
    // A panel that cannot change its height offers no edge; a hidden side bar no drag.
    console->hints.max.y = console->hints.min.y;
    window->place_side_bar(-300);
    areas.clear();
    window->collect_drag_areas(areas);
    EXPECT_TRUE(areas.empty());
    EXPECT_FALSE(window->begin_drag(side_bar_edge_drag, button(0, 0, 1)));
}

TEST_F(MainWindowTest, AShownTextSheetTakesTheKeyboardFocus) {
    // Keys typed after a new file or an opened one reach its text, and the menus find its
    // commands, without a click into it first.
    write("a.txt", "abc\n");
    make();
    struct step {
        const char* what;
        std::function<sheet*()> show;
    };
    const step steps[] = {
        {"new file", [this] { return window->new_file(); }},
        {"opened file", [this] { return window->open_file(dir / "a.txt", -1, 0); }},
        {"second new file", [this] { return window->new_file(); }},
    };
    for (const step& st : steps) {
        auto* s = dynamic_cast<text_sheet*>(st.show());
        ASSERT_TRUE(s) << st.what;
        wait_loaded(s);
        ASSERT_TRUE(ui.run_until([&] { return s->root_control()->parent != nullptr; })) << st.what;
        EXPECT_TRUE(control::is_focused(s->text_control())) << st.what;
        std::vector<SP<control>> chain;
        window->collect_focus_chain(chain);
        ASSERT_FALSE(chain.empty()) << st.what;
        EXPECT_EQ(chain.back().get(), s->text_control()) << st.what;
    }
}

TEST_F(MainWindowTest, ResultsOpenTheirFileAtTheirLine) {
    std::string text;
    for (int i = 0; i < 12; ++i) text += "abcdefghij\n";
    write("src/a.c", text);
    // A path so long that its location ("path:10:5") passes 4,096 bytes: cut short, it would
    // name another file. Folders of 200 bytes, the whole path 4,094.
    std::string long_name = "deep";
    const size_t root = (dir / std::string()).size();
    while (root + long_name.size() + 201 < 4080) long_name += "/" + std::string(200, 'd');
    long_name += "/" + std::string(4094 - root - long_name.size() - 1, 'f');
    ASSERT_EQ((dir / long_name).size(), 4094u);
    std::filesystem::create_directories(std::filesystem::path(dir / long_name).parent_path());
    support::temp_dir::write(dir / long_name, text);
    make();

    SP<output_panel> panel = create_output_panel(*window, "exec", false);
    EXPECT_EQ(create_output_panel(*window, "exec", false), panel);
    EXPECT_EQ(window->find_panel("output.exec"), panel.get());
    vantrel_text_control* results = panel->text_control();

    // Without the pattern the control does not become the result view.
    window->set_result_view(results);
    EXPECT_EQ(window->result_view(), nullptr);
    window->set_result_view(window->grid());  // not a text control: ignored
    EXPECT_EQ(window->result_view(), nullptr);

    results->view()->viewSettings()->set("result_file_regex", value("^(.*):(\\d+):(\\d+)"));
    window->set_result_view(results);
    EXPECT_EQ(window->result_view(), results);
    ASSERT_TRUE(results->result_callback);

    for (const std::string& name : {std::string("src/a.c"), long_name}) {
        const std::string path = dir / name;
        results->result_callback(path, 10, 5);
        auto* s = dynamic_cast<text_sheet*>(window->sheets()->active_sheet(true));
        ASSERT_TRUE(s);
        EXPECT_EQ(s->file_path(), path);
        wait_loaded(s);
        ASSERT_TRUE(ui.run_until([&] { return s->view()->sel().size() == 1 && s->view()->sel()[0].a != 0; }));
        EXPECT_EQ(s->view()->sel()[0].a, s->buffer()->textPoint(9, 4));
    }

    // Destroying the panel drops it; the window going leaves the callback harmless.
    destroy_output_panel(*window, "exec");
    EXPECT_EQ(window->find_panel("output.exec"), nullptr);
    auto callback = results->result_callback;
    host.reset();
    window = nullptr;
    callback("/nowhere", 1, 1);
}

}  // namespace
