// OPEN FILES and group tab sources and the tab header over real sheet lists with recording
// handlers on the headless back end: heading and sheet rows, drags between groups and OPEN FILES
// reordering, closing with a save question, the tab scrolling arrangements, the "Tab Context"
// rewrite, and tab labels as fading labels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/arena.h"
#include "core/json.h"
#include "core/settings.h"
#include "core/ui_queue.h"
#include "core/work_queue.h"
#include "px/headless/headless.h"
#include "quillet_text/sheet_list.h"
#include "quillet_text/sheet_rows.h"
#include "quillet_text/sheet_tabs.h"
#include "tests/quillet_text/window_test_sheet.h"

namespace {

using lines = std::vector<std::string>;

// Journals its close confirmation; dirty and closes are set by the test.
class fake_sheet : public window_test_sheet {
public:
    // The base is initialised first and takes a copy of label; only then is label moved into
    // label_. Moving it in the base initialiser would leave label_ without its text.
    fake_sheet(std::string label, lines* log) : window_test_sheet(label, {}), label_(std::move(label)), log_(log) {}
    void set_name(const std::string&) override {}
    std::string display_path() const override { return "/home/" + label_; }
    bool is_dirty() const override { return dirty; }
    uint32_t tab_background() const override { return 0xFF302010u; }
    uint32_t tab_foreground() const override { return 0xFFE0E0E0u; }
    bool needs_save() const override { return dirty; }
    // Logs the question before giving the answer held in closes, so a refused close still leaves a
    // line. A false result means the sheet must stay open.
    bool confirm_close(px_window*) override {
        log_->push_back("confirm " + label_);
        return closes;
    }

    bool dirty = false;
    bool closes = true;

private:
    std::string label_;
    // Not owned. The fixture passes the same journal to its handler, so close questions and list
    // notices appear in one order.
    lines* log_;
};

std::string label(sheet* s) { return s ? s->name() : "null"; }

// Journals just some of the list's notices: selection, chosen, adding and detached are among those
// left out, so an empty journal does not prove the list silent.
class recording_handler : public sheet_list::handler {
public:
    explicit recording_handler(lines* log) : log(log) {}
    void on_active_sheet_changed(int32_t g, sheet* s) override { add("active " + n(g) + " " + label(s)); }
    void on_sheet_closing(sheet* s) override { add("closing " + label(s)); }
    void on_sheet_closed(sheet* s) override { add("closed " + label(s)); }
    void on_sheet_dragged_away(sheet* s) override { add("dragged away " + label(s)); }
    void on_new_sheet_requested(int32_t g) override { add("new sheet " + n(g)); }
    bool on_sheet_dropped_outside(vec2, sheet* s) override {
        add("dropped outside " + label(s));
        return takes_drops;
    }

    lines* log;
    bool takes_drops = false;

private:
    static std::string n(int32_t v) { return std::to_string(v); }
    void add(std::string line) { log->push_back(std::move(line)); }
};

class other_drag_data : public drag_data {};

class sheet_tabs_test : public ::testing::Test {
protected:
    sheet_tabs_test() {
        px_headless_install();
        list->add_handler(&handler);
    }
    // The handler is taken off while the list still exists, and the fixture's reference is dropped
    // before the back end is uninstalled, so a list held by nothing else is gone by then. Clearing
    // the queue last keeps leftover work from running in the next test.
    ~sheet_tabs_test() override {
        list->remove_handler(&handler);
        list = nullptr;
        px_headless_uninstall();
        px_ui_work_queue()->clear();
    }
    // Passes the stack size as index, so the sheet goes to the end whichever tab is selected; -1
    // would put it after the selected one.
    SP<fake_sheet> add(const std::string& name, int32_t group) {
        SP<fake_sheet> s(new fake_sheet(name, &log));
        list->add_sheet(s, group, true, stack(group).size());
        return s;
    }
    lines stack(int32_t group) const {
        lines out;
        for (int32_t i = 0; i < list->stack_size(group); ++i) out.push_back(list->sheet_at(group, i)->name());
        return out;
    }
    std::string row_text(int32_t row) {
        SP<control> c = list->open_files()->make_row(row);
        if (auto* l = dynamic_cast<label_control*>(c.get())) return l->text();
        if (auto* m = dynamic_cast<meta_info_control*>(c.get())) return "  " + m->label()->text();
        return "null";
    }
    lines take() { return std::exchange(log, {}); }

    // log must come before handler, which is given its address, and so outlives it: members are
    // destroyed in reverse order.
    lines log;
    recording_handler handler{&log};
    SP<sheet_list> list{new sheet_list};
};

TEST_F(sheet_tabs_test, open_files_rows_have_one_heading_per_group_and_no_row_for_unlisted_sheets) {
    list->set_group_count(1);
    add("a", 0);
    add("b", 0);
    open_files_data_source* files = list->open_files();
    EXPECT_EQ(files->row_count(), 3);
    EXPECT_EQ(row_text(0), "OPEN FILES");
    EXPECT_EQ(row_text(1), "  a");
    EXPECT_EQ(row_text(3), "null");

    list->set_group_count(2);
    add("c", 1);
    SP<fake_sheet> preview(new fake_sheet("p", &log));
    list->add_semi_transient_sheet(preview, 1, true, 1);
    // The preview has a tab but no OPEN FILES row.
    EXPECT_EQ(list->group_source(1)->row_count(), 2);
    EXPECT_EQ(files->row_count(), 5);
    lines rows;
    for (int32_t r = 0; r < files->row_count(); ++r) rows.push_back(row_text(r));
    // With two groups the heading text changes from OPEN FILES to numbered groups, counted from 1
    // although group indexes start at 0.
    EXPECT_EQ(rows, (lines{"GROUP 1", "  a", "  b", "GROUP 2", "  c"}));

    // The tree queries: (row, depth, parent, child count, has children, draggable).
    struct tree_case {
        int32_t row, depth, parent, children;
        bool has_children, drags;
    };
    // Row 3 counts one child, since p has no row. Rows 5 and -1 lie outside the five rows and are
    // answered like a childless top-level row instead of failing. Headings cannot be dragged,
    // sheet rows can.
    const tree_case cases[] = {{0, 0, -1, 2, true, false}, {2, 1, 0, 0, false, true},   {3, 0, -1, 1, true, false},
                               {4, 1, 3, 0, false, true},  {5, 0, -1, 0, false, false}, {-1, 0, -1, 0, false, false}};
    for (const tree_case& k : cases) {
        SCOPED_TRACE("row " + std::to_string(k.row));
        EXPECT_EQ(files->depth(k.row), k.depth);
        EXPECT_EQ(files->parent(k.row), k.parent);
        EXPECT_EQ(files->child_count(k.row), k.children);
        EXPECT_EQ(files->has_children(k.row), k.has_children);
        EXPECT_EQ(files->can_drag(k.row, {}), k.drags);
    }
}

TEST_F(sheet_tabs_test, sheet_rows_and_tab_labels_show_the_name_the_detail_and_the_state) {
    list->set_group_count(1);
    SP<fake_sheet> a = add("a.txt", 0);
    a->dirty = true;
    a->set_label_detail("src/x");

    SP<control> row = list->open_files()->make_row(1);
    auto* meta = dynamic_cast<meta_info_control*>(row.get());
    ASSERT_NE(meta, nullptr);
    EXPECT_EQ(meta->label()->text(), "a.txt \u2014 src/x");
    EXPECT_EQ(meta->label()->tooltip_text(), "/home/a.txt");
    EXPECT_STREQ(control::theme_class(meta->label()), "sidebar_label");
    EXPECT_STREQ(control::theme_class(meta->close_button()), "close_button");
    // In the sidebar the close button carries the modified mark; in the strip it is the tab label
    // itself, checked further down.
    EXPECT_TRUE(meta->close_button()->attributes & attribute_dirty);
    // Button, then the label one pixel to its right; the row ends with the label.
    EXPECT_EQ(meta->first_child, meta->close_button());
    EXPECT_EQ(meta->label()->frame.left, meta->close_button()->frame.right + 1);
    EXPECT_EQ(meta->frame.right, meta->label()->frame.right);

    SP<control> tab = list->group_source(0)->make_row(0);
    auto* fading = dynamic_cast<fading_label_control*>(tab.get());
    ASSERT_NE(fading, nullptr);
    EXPECT_EQ(fading->text(), "a.txt \u2014 src/x");
    EXPECT_EQ(fading->tooltip_text(), "/home/a.txt");
    EXPECT_STREQ(control::theme_class(fading), "tab_label");
    EXPECT_TRUE(fading->attributes & attribute_dirty);
    EXPECT_FALSE(fading->attributes & attribute_transient);
    EXPECT_EQ(fading->background_color(), color(0xFF302010u));
    EXPECT_EQ(fading->text_color(), color(0xFFE0E0E0u));
    EXPECT_EQ(fading->frame.width(), fading->size_hints().preferred.x);
    EXPECT_EQ(list->group_source(0)->make_row(1), nullptr);
}

TEST_F(sheet_tabs_test, a_tab_dragged_to_another_group_leaves_without_close_notices_and_lands_selected) {
    list->set_group_count(2);
    add("a", 0);
    add("b", 0);
    add("c", 1);
    SP<fake_sheet> preview(new fake_sheet("p", &log));
    list->add_semi_transient_sheet(preview, 0, true, 2);
    take();

    group_data_source* from = list->group_source(0);
    group_data_source* to = list->group_source(1);
    // Dragging a transient tab first makes it a normal tab (with its OPEN FILES row).
    SP<drag_data> data = from->make_drag_data(2);
    ASSERT_NE(dragged_sheet(data.get()), nullptr);
    EXPECT_EQ(static_cast<sheet_drag_data*>(data.get())->query("text/plain"), nullptr);
    EXPECT_FALSE(sheet_list::is_semi_transient(preview.get()));
    // Making the drag data already changed the list: p now has a row, 3, after heading 0, a 1 and
    // b 2.
    EXPECT_EQ(list->row_of(0, 2), 3);
    EXPECT_EQ(to->drop_data_for(data.get()), data);

    // The strip reports the tab gone first, then drops it on the other strip.
    from->drag_moved_out(2);
    // Once the tab is out, its left neighbour b is selected and the handlers hear that p was
    // dragged away. There is no closing or closed line, since the sheet stays open.
    EXPECT_EQ(take(), (lines{"active 0 b", "dragged away p"}));
    to->accept_drop(0, data.get());
    EXPECT_EQ(stack(0), (lines{"a", "b"}));
    EXPECT_EQ(stack(1), (lines{"p", "c"}));
    EXPECT_EQ(list->active_sheet(false), preview.get());

    // Other payloads are refused and ignored.
    SP<drag_data> other(new other_drag_data);
    // A payload of another type gets null here and has no effect in accept_drop(), while the
    // sheet's own payload was handed back above as the same object.
    EXPECT_EQ(to->drop_data_for(other.get()), nullptr);
    EXPECT_EQ(to->make_drag_label(other.get()), nullptr);
    to->accept_drop(0, other.get());
    EXPECT_EQ(stack(1), (lines{"p", "c"}));
    SP<control> drag_label = to->make_drag_label(data.get());
    auto* label = dynamic_cast<fading_label_control*>(drag_label.get());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "p");
    EXPECT_EQ(from->make_drag_data(5), nullptr);
}

TEST_F(sheet_tabs_test, open_files_rows_move_within_and_across_groups_by_the_heading_rules) {
    // Rows: 0 GROUP 1, 1 a, 2 b, 3 GROUP 2, 4 c, 5 d.
    struct move_case {
        const char* what;
        int32_t from, to;
        bool moved;
        lines first, second;
    };
    // The direction decides the side. Moving down lands after the target: a from row 1 onto c at
    // row 4 gives c, a, d. Moving up lands before it: d from row 5 onto b at row 2 gives a, d, b.
    // A heading as target instead means a place at the edge of a group, and the first heading has
    // no group above it.
    const move_case cases[] = {
        {"onto the next group's heading: its first place", 2, 3, true, {"a"}, {"b", "c", "d"}},
        {"up onto its own heading: the end of the group above", 4, 3, true, {"a", "b", "c"}, {"d"}},
        {"up onto the first heading: refused", 2, 0, false, {"a", "b"}, {"c", "d"}},
        {"a heading as source: refused", 3, 5, false, {"a", "b"}, {"c", "d"}},
        {"down onto a row of another group: after it", 1, 4, true, {"b"}, {"c", "a", "d"}},
        {"up onto a row of another group: before it", 5, 2, true, {"a", "d", "b"}, {"c"}},
        {"down within the group", 4, 5, true, {"a", "b"}, {"d", "c"}},
        {"onto itself", 2, 2, true, {"a", "b"}, {"c", "d"}},
        {"past the rows", 1, 9, false, {"a", "b"}, {"c", "d"}},
    };
    for (const move_case& k : cases) {
        SCOPED_TRACE(k.what);
        // Each case starts from a fresh list, as the previous one may have moved rows. The
        // fixture's handler is not added to it, so these moves leave nothing in log.
        list = new sheet_list;
        list->set_group_count(2);
        for (const char* n : {"a", "b"}) add(n, 0);
        for (const char* n : {"c", "d"}) add(n, 1);
        // The result tells whether the move was accepted, not whether the order changed: dropping
        // row 2 onto itself returns true with both stacks as before.
        EXPECT_EQ(list->open_files()->move_row(k.from, k.to, -1), k.moved);
        EXPECT_EQ(stack(0), k.first);
        EXPECT_EQ(stack(1), k.second);
    }
}

TEST_F(sheet_tabs_test, closing_a_modified_file_shows_it_before_asking_and_a_refusal_keeps_it) {
    list->set_group_count(1);
    SP<fake_sheet> a = add("a", 0);
    SP<fake_sheet> b = add("b", 0);
    a->dirty = true;
    a->closes = false;
    take();

    // From the OPEN FILES row's close button.
    SP<control> row = list->open_files()->make_row(1);
    auto* meta = static_cast<meta_info_control*>(row.get());
    meta->close_clicked();
    // The refusal stops the close after the question: there is no closing line, and the row still
    // refers to a.
    EXPECT_EQ(take(), (lines{"active 0 a", "confirm a"}));
    EXPECT_EQ(stack(0), (lines{"a", "b"}));
    EXPECT_EQ(meta->row_sheet(), a.get());
    a->closes = true;
    meta->close_clicked();
    // a is active from the first try, so it is not announced again. Closing it at index 0 selects
    // b, the new first tab, between closing and closed.
    EXPECT_EQ(take(), (lines{"confirm a", "closing a", "active 0 b", "closed a"}));
    // The row's control is still held by this test although its sheet is closed. Its reference is
    // cleared, which makes the third click below do nothing.
    EXPECT_EQ(meta->row_sheet(), nullptr);
    meta->close_clicked();
    EXPECT_EQ(take(), lines{});

    // From a tab: a clean sheet is asked without being shown first.
    SP<fake_sheet> c = add("c", 0);
    take();
    pane_tabset_handler tabs(list, 0, nullptr, nullptr);
    tabs.close_tab(nullptr, 0);
    // c is active and b is clean, so b is asked and closed in the background and the active sheet
    // does not change.
    EXPECT_EQ(take(), (lines{"confirm b", "closing b", "closed b"}));
    c->dirty = true;
    c->closes = false;
    add("d", 0);
    take();
    tabs.close_tab(nullptr, 0);
    EXPECT_EQ(take(), (lines{"active 0 c", "confirm c"}));
    // The stack is c and d, so -1 and 7 name no tab; nothing is asked or closed.
    tabs.close_tab(nullptr, -1);
    tabs.close_tab(nullptr, 7);
    EXPECT_EQ(take(), lines{});
}

TEST_F(sheet_tabs_test, a_tab_dropped_outside_goes_to_the_first_taker_or_back_in_place) {
    list->set_group_count(1);
    add("a", 0);
    add("b", 0);
    add("c", 0);
    recording_handler second(&log);
    // second writes to the same log, so a notice heard by both handlers appears twice.
    list->add_handler(&second);
    take();
    pane_tabset_handler tabs(list, 0, nullptr, nullptr);

    // As in a drag on the strip, the payload is made first, then the tab is reported gone. The
    // lines from that step are dropped, so just the drop is checked.
    SP<drag_data> data = list->group_source(0)->make_drag_data(1);
    list->group_source(0)->drag_moved_out(1);
    take();
    EXPECT_FALSE(tabs.dropped_outside({10, 10}, data.get()));
    // Back at its place, selected (both handlers hear it).
    EXPECT_EQ(take(), (lines{"dropped outside b", "dropped outside b", "active 0 b", "active 0 b"}));
    EXPECT_EQ(stack(0), (lines{"a", "b", "c"}));

    // The first handler still refuses and is asked before second takes the sheet. The drop then
    // returns true and b is not selected again, as there is nothing to put back.
    second.takes_drops = true;
    EXPECT_TRUE(tabs.dropped_outside({10, 10}, data.get()));
    EXPECT_EQ(take(), (lines{"dropped outside b", "dropped outside b"}));
    SP<drag_data> other(new other_drag_data);
    EXPECT_FALSE(tabs.dropped_outside({10, 10}, other.get()));
    EXPECT_EQ(take(), lines{});

    tabs.new_tab_requested();
    EXPECT_EQ(take(), (lines{"new sheet 0", "new sheet 0"}));
    list->remove_handler(&second);
}

TEST_F(sheet_tabs_test, context_menu_arguments_named_group_and_index_address_the_clicked_tab) {
    value menu;
    ASSERT_TRUE(parse_json(R"([
        {"command": "close_by_index", "args": {"group": -1, "index": -1}},
        {"caption": "More", "children": [
            {"command": "move", "args": {"to": {"group": "x", "index": 0, "keep": [1, {"index": 5}]}}}
        ]},
        {"command": "new_file", "args": {"name": "index"}},
        {"caption": "-"}
    ])",
                           menu));
    // Rewrites by key inside args, also in nested objects, arrays and submenus. The old value does
    // not matter: the text "x" becomes 2 and 5 becomes 4. A value that happens to be the word
    // index stays, as does an item without args.
    address_tab_commands(menu, 2, 4);
    value expected;
    ASSERT_TRUE(parse_json(R"([
        {"command": "close_by_index", "args": {"group": 2, "index": 4}},
        {"caption": "More", "children": [
            {"command": "move", "args": {"to": {"group": 2, "index": 4, "keep": [1, {"index": 4}]}}}
        ]},
        {"command": "new_file", "args": {"name": "index"}},
        {"caption": "-"}
    ])",
                           expected));
    EXPECT_EQ(menu, expected);

    // Without a resource loader no menu is loaded or shown.
    list->set_group_count(1);
    pane_tabset_handler tabs(list, 0, nullptr, nullptr);
    value out;
    // With the null pointers given above there is nothing to load a menu from, so the call reports
    // failure; context_menu() has to return quietly in the same state.
    EXPECT_FALSE(tabs.context_menu_value(0, out));
    tabs.context_menu({0, 0}, 0);
}

class sheet_tab_header_test : public sheet_tabs_test {
protected:
    // Builds a new header over the same list and settings on each call, so a test can change
    // either first and see how a header starts out.
    SP<sheet_tab_header_control> make_header() {
        return SP<sheet_tab_header_control>(
            new sheet_tab_header_control(list, 0, nullptr, nullptr, options, nullptr, nullptr));
    }
    SP<settings> options{new settings};
};

TEST_F(sheet_tab_header_test, tab_scrolling_switches_the_arrangement_only_when_the_setting_changes) {
    list->set_group_count(1);
    add("a", 0);
    add("b", 0);
    // Absent or not a boolean means on.
    for (const char* stored : {"", "1", "\"no\""}) {
        SCOPED_TRACE(stored);
        // The empty entry leaves the key unset and has to come first, because the later values
        // stay in options. 1 and "no" are not booleans, so scrolling stays on for both.
        if (*stored) {
            value v;
            ASSERT_TRUE(parse_json(stored, v));
            options->set("enable_tab_scrolling", v);
        }
        SP<sheet_tab_header_control> header = make_header();
        EXPECT_TRUE(header->tab_scrolling());
        ASSERT_NE(header->scrolling_frame(), nullptr);
    }

    SP<sheet_tab_header_control> header = make_header();
    grid_container_control* frame = header->scrolling_frame();
    EXPECT_EQ(header->first_child, frame);
    EXPECT_STREQ(control::theme_class(header.get()), "tabset_control");
    ASSERT_EQ(frame->cells.size(), 4u);
    lines order;
    for (const grid_container_control::cell& c : frame->cells) {
        EXPECT_EQ(c.row, 0);
        order.push_back(c.child == header->scroll_area() ? "area" : control::theme_class(c.child));
    }
    EXPECT_EQ(order,
              (lines{"scroll_tabs_left_button", "scroll_tabs_right_button", "area", "show_tabs_dropdown_button"}));
    // Just the third column, the scroll area, has weight, so spare width goes to the tabs and the
    // buttons keep their size.
    EXPECT_EQ(frame->column_weights, (std::vector<float>{0, 0, 1, 0}));
    EXPECT_EQ(frame->spacing, 0);
    EXPECT_EQ(header->scroll_area()->content(), header->strip());

    // Another key changes: nothing is rebuilt.
    options->set("color_scheme", value("x"));
    options->notify_observers();
    EXPECT_EQ(header->scrolling_frame(), frame);

    options->set("enable_tab_scrolling", value(false));
    options->notify_observers();
    EXPECT_FALSE(header->tab_scrolling());
    EXPECT_EQ(header->scrolling_frame(), nullptr);
    EXPECT_EQ(header->dropdown_button(), nullptr);
    // Without scrolling the strip is the header's direct and sole child; the frame and the
    // drop-down button are gone with the arrangement.
    EXPECT_EQ(header->first_child, header->strip());
    EXPECT_EQ(header->first_child->next_sibling, nullptr);
    // The strip survives both switches and keeps its tabs.
    pane_tabset_control* strip = header->strip();
    options->set("enable_tab_scrolling", value(true));
    options->notify_observers();
    // The pointer is the same: the strip is moved between the two arrangements, not recreated, so
    // it still has its two tabs.
    EXPECT_EQ(header->strip(), strip);
    EXPECT_EQ(header->scroll_area()->content(), strip);
    EXPECT_EQ(strip->tab_count(), 2);
}

TEST_F(sheet_tab_header_test, tabs_are_sheet_tabs_in_their_labels_state_and_tint_the_header_when_chosen) {
    list->set_group_count(1);
    SP<fake_sheet> a = add("a", 0);
    a->dirty = true;
    add("b", 0);
    SP<sheet_tab_header_control> header = make_header();
    pane_tabset_control* strip = header->strip();
    ASSERT_EQ(strip->tab_count(), 2);
    auto* first = dynamic_cast<sheet_tab_control*>(strip->tab(0));
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(control::theme_class(first), "tab_control");
    EXPECT_TRUE(first->attributes & attribute_dirty);
    EXPECT_FALSE(strip->tab(1)->attributes & attribute_dirty);
    EXPECT_EQ(first->tint(), color(0xFF302010u));

    // A tab chosen on the strip selects its sheet and tints the header.
    take();
    strip->select(0, 0);
    // b was active after the adds, so choosing tab 0 is a real change and reaches the list's
    // handlers.
    EXPECT_EQ(take(), (lines{"active 0 a"}));
    EXPECT_EQ(header->tint(), color(0xFF302010u));

    // The forwarded properties.
    header->set_tab_height(40);
    EXPECT_EQ(strip->tab_height(), 40);
    EXPECT_EQ(sheet_tab_header_control::class_properties().find("tab_overlap") != nullptr, true);
}

TEST_F(sheet_tab_header_test, the_drop_down_lists_the_stack_and_its_choice_selects_that_tab) {
    list->set_group_count(1);
    add("a", 0);
    add("b", 0);
    add("c", 0);
    SP<sheet_tab_header_control> header = make_header();
    px_menu_item root;
    arena texts(256);
    // Each entry's command is the tab's index as text, which is the form the delegate below takes
    // when an entry is chosen.
    header->tab_list_menu(root, texts);
    lines items;
    for (const px_menu_item& i : root.children) items.push_back(std::string(i.caption) + "=" + i.command);
    EXPECT_EQ(items, (lines{"a=0", "b=1", "c=2"}));

    take();
    select_tab_popup_menu_delegate delegate(header.get());
    delegate.run("1", nullptr);
    EXPECT_EQ(take(), (lines{"active 0 b"}));
    // Empty text, letters, a number with a letter after it, 9 beyond the three tabs, and a
    // negative index are ignored.
    for (const char* bad : {"", "x", "1x", "9", "-1"}) delegate.run(bad, nullptr);
    EXPECT_EQ(take(), lines{});
}

// The strip's tab labels, left to right ("-" for a row without a tab).
lines tab_labels(tabset_control* strip) {
    lines out;
    for (int32_t i = 0; i < strip->tab_count(); ++i) {
        // Reads the controls on the strip, not the list, so a strip that missed a notice shows up
        // as a difference. A tab may be null, hence the check before content().
        tab_control* t = strip->tab(i);
        auto* l = t ? dynamic_cast<label_control*>(t->content()) : nullptr;
        out.push_back(l ? l->text() : "-");
    }
    return out;
}

TEST_F(sheet_tab_header_test, sheets_added_changed_and_removed_outside_an_update_show_at_once) {
    list->set_group_count(1);
    add("a", 0);
    SP<sheet_tab_header_control> header = make_header();
    pane_tabset_control* strip = header->strip();
    ASSERT_EQ(tab_labels(strip), (lines{"a"}));

    // Adds with no update around them (a clone, a tab dropped back, a plain add), at the end
    // and in front.
    SP<fake_sheet> b = add("b", 0);
    EXPECT_EQ(tab_labels(strip), (lines{"a", "b"}));
    SP<fake_sheet> c(new fake_sheet("c", &log));
    // Index 0 without selecting, so c goes in front and b, the selected tab, moves to index 2.
    list->add_sheet(c, 0, false, 0);
    EXPECT_EQ(tab_labels(strip), (lines{"c", "a", "b"}));

    // A sheet that reports a change (its text modified) gets a new tab in its state, still
    // the selected one.
    strip->select(2, tabset_control::select_quietly);
    b->dirty = true;
    list->on_sheet_changed(b.get());
    EXPECT_EQ(tab_labels(strip), (lines{"c", "a", "b"}));
    EXPECT_TRUE(strip->tab(2)->attributes & attribute_dirty);
    EXPECT_TRUE(strip->tab(2)->attributes & attribute_selected);

    list->remove_sheet(c.get(), remove_sheet_close | remove_sheet_no_animate);
    EXPECT_EQ(tab_labels(strip), (lines{"a", "b"}));
    // Every tab is placed, none left at the never-placed mark.
    for (int32_t i = 0; i < strip->tab_count(); ++i) EXPECT_NE(strip->tab(i)->frame.left, -1) << i;
}

}  // namespace
