// The window state written and read back through two real windows: groups with their sheet and
// buffer records, layout, side bar, flags, folders, histories, settings and panel states; a
// "groups" count that does not match the layout, sheet records of unknown kinds, malformed states.
#include "quillet_text/window_state.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/json.h"
#include "core/utf.h"
#include "quillet_text/folder_list.h"
#include "quillet_text/grid_layout.h"
#include "quillet_text/pane_container.h"
#include "quillet_text/sheet_tabs.h"
#include "quillet_text/text_sheet.h"
#include "tests/quillet_text/window_fixture.h"

namespace {

using window_fixture::WindowTest;

value parse(const std::string& json) {
    value v;
    EXPECT_TRUE(parse_json(json, v)) << json;
    return v;
}

std::string text_of(sheet* s) {
    auto* t = dynamic_cast<text_sheet*>(s);
    return t && t->buffer() ? utf32_to_utf8(usubstring(t->buffer()->allText())) : "?";
}

grid_layout two_columns() {
    grid_layout l;
    l.cols = {0.0, 0.5, 1.0};
    l.cells = {grid_cell{0, 0, 1, 1}, grid_cell{1, 0, 2, 1}};
    return l;
}

using StateTest = WindowTest;

TEST_F(StateTest, WrittenStateReadsBackIntoANewWindow) {
    write("w/a.txt", "alpha\n");
    write("w/b.txt", "beta\n");
    write("w/c.txt", "gamma\n");
    write("w/tree/sub/x.txt", "x\n");
    edit_window& one = make_window();
    groups_of(one)->set_layout(two_columns(), false);
    groups_of(one)->open_file(dir / "w/a.txt", 0, 0, 0);
    groups_of(one)->open_file(dir / "w/b.txt", 0, 0, 0);
    groups_of(one)->open_file(dir / "w/c.txt", 0, 1, 0);
    sheet* draft = groups_of(one)->new_file(1, 0, "");
    auto* t = dynamic_cast<text_sheet*>(draft);
    t->buffer()->beginEdit("test");
    t->buffer()->insertCharacters(0, U"unsaved draft");
    t->buffer()->endEdit();
    wait_loaded();
    one.sheets()->select_position(0, 0, true, true);  // a.txt selected in group 0, group 0 active

    one.set_side_bar_width(210);
    one.visibility().normal_flags().show_minimap = false;
    one.visibility().normal_flags().status_bar_visible = false;
    one.visibility().distraction_free_flags().menu_visible = false;
    one.add_folder(dir / "w/tree", true);
    one.file_history().add("/gone/old.txt");
    one.command_palette_state().last_filter = "pal";
    one.window_settings()->set("tab_size", value(3));
    one.template_settings()->set("word_wrap", value(true));
    one.find_panel("console")->height = 77;
    one.stored_panel_states["output.exec"] = parse(R"({"height": 40})");
    EXPECT_TRUE(ui.run_until([&] { return one.folders()->pending_loads() == 0; }));

    value state{value::object_t{}};
    write_window_state(one, state, window_state_with_contents);
    const value::object_t& o = state.as_object();
    ASSERT_TRUE(o.count("groups") && o.count("buffers"));
    EXPECT_EQ(o.at("folders").as_array().size(), 1u);
    EXPECT_EQ(o.at("distraction_free").as_object().at("menu_visible"), value(false));
    EXPECT_EQ(o.at("console").as_object().at("height"), value(77.0));
    EXPECT_EQ(o.at("output.exec"), parse(R"({"height": 40})"));

    edit_window& two = make_window();
    read_window_state(two, state);
    wait_loaded();
    ASSERT_EQ(two.sheets()->group_count(), 2);
    EXPECT_EQ(two.pane_count(), 2u);
    EXPECT_EQ(names(two, 0), (std::vector<std::string>{"a.txt", "b.txt"}));
    ASSERT_EQ(two.sheets()->stack_size(1), 2);
    EXPECT_EQ(two.sheets()->sheet_at(1, 0)->file_path(), dir / "w/c.txt");
    sheet* restored_draft = two.sheets()->sheet_at(1, 1);
    EXPECT_EQ(text_of(restored_draft), "unsaved draft");
    EXPECT_TRUE(restored_draft->is_dirty());
    EXPECT_EQ(two.sheets()->selected_sheet(0, false)->name(), "a.txt");
    EXPECT_EQ(two.sheets()->selected_sheet(1, false), restored_draft);
    EXPECT_EQ(two.sheets()->active_group(), 0);
    EXPECT_EQ(two.side_bar_width(), 210);
    EXPECT_FALSE(two.visibility().current_flags().show_minimap);
    EXPECT_FALSE(two.visibility().current_flags().status_bar_visible);
    EXPECT_FALSE(two.visibility().distraction_free());
    EXPECT_FALSE(two.visibility().distraction_free_flags().menu_visible);
    ASSERT_EQ(two.folders()->folders().size(), 1u);
    ASSERT_EQ(two.file_history().size(), 1u);
    EXPECT_EQ(two.file_history()[0], "/gone/old.txt");
    EXPECT_EQ(two.command_palette_state().last_filter, "pal");
    EXPECT_EQ(*two.window_settings()->get("tab_size"), value(3));
    EXPECT_EQ(*two.template_settings()->get("word_wrap"), value(true));
    EXPECT_EQ(two.find_panel("console")->height, 77);

    // Written again, the state is the same: the stored output panel's included, the recency
    // order of the sheets too.
    EXPECT_TRUE(ui.run_until([&] { return two.folders()->pending_loads() == 0; }));
    value again{value::object_t{}};
    write_window_state(two, again, window_state_with_contents);
    for (const auto& [key, v] : o)
        if (key != "expanded_folders") {
            EXPECT_EQ(again.as_object().at(key), v) << key;
        }
}

TEST_F(StateTest, ModeZeroKeepsTheLookButNoFiles) {
    write("a.txt", "alpha\n");
    edit_window& one = make_window();
    groups_of(one)->set_layout(two_columns(), false);
    groups_of(one)->open_file(dir / "a.txt", 0, 0, 0);
    one.add_folder(dir.path(), false);
    one.set_side_bar_width(180);
    wait_loaded();
    value state{value::object_t{}};
    write_window_state(one, state, window_state_no_files);
    for (const char* key : {"groups", "buffers", "selected_group", "folders", "expanded_folders", "project"})
        EXPECT_FALSE(state.as_object().count(key)) << key;

    edit_window& two = make_window();
    read_window_state(two, state);
    EXPECT_EQ(two.sheets()->group_count(), 2);
    EXPECT_EQ(two.sheets()->sheet_count(), 0);
    EXPECT_TRUE(two.folders()->folders().empty());
    EXPECT_EQ(two.side_bar_width(), 180);
}

TEST_F(StateTest, ExtraGroupsMergeIntoTheLastAndUnsavedTextIsKept) {
    write("a.txt", "alpha\n");
    write("b.txt", "beta\n");
    const std::string a = dir / "a.txt", b = dir / "b.txt";
    // Three group entries for a one-group window; an image record (no image sheets here) and a
    // record of an unknown kind are skipped in place; the buffer that only the unknown record
    // named holds unsaved text and still gets a sheet.
    value state = parse(R"({
        "buffers": [{"file": ")" +
                        a + R"("}, {"file": ")" + b + R"("}, {"contents": "keep me"}],
        "groups": [
            {"sheets": [{"type": "text", "buffer": 0}, {"type": "image", "file": "p.png"}], "selected": 0},
            {"views": [{"type": "widget", "buffer": 2}, {"type": "text", "buffer": 1}], "selected": 1},
            {"sheets": [{"buffer": 1}]}
        ],
        "selected_group": 0})");
    edit_window& w = make_window();
    read_window_state(w, state);
    wait_loaded();
    ASSERT_EQ(w.sheets()->group_count(), 1);
    ASSERT_EQ(w.sheets()->stack_size(0), 3);
    EXPECT_EQ(w.sheets()->sheet_at(0, 0)->file_path(), a);
    EXPECT_EQ(w.sheets()->sheet_at(0, 1)->file_path(), b);
    EXPECT_EQ(text_of(w.sheets()->sheet_at(0, 2)), "keep me");
    EXPECT_TRUE(w.sheets()->sheet_at(0, 2)->is_dirty());
    // The merged group's selection does not take over the last group's own.
    EXPECT_EQ(w.sheets()->selected_sheet(0, false)->file_path(), a);
}

TEST_F(StateTest, MalformedStatesChangeNothingThatTheyDoNotName) {
    edit_window& w = make_window();
    w.set_side_bar_width(160);
    w.window_settings()->set("kept", value(1));
    const visibility_flags before = w.visibility().normal_flags();

    read_window_state(w, value("not an object"));
    read_window_state(w, value(value::array_t{}));
    EXPECT_EQ(*w.window_settings()->get("kept"), value(1));

    // Every key of the wrong kind is missing; a huge stack index allocates nothing.
    read_window_state(w, parse(R"({
        "layout": "two", "side_bar_width": "wide", "show_minimap": 0, "distraction_free": [],
        "groups": {"sheets": []}, "buffers": [{"contents": "orphan"}], "selected_group": "1",
        "file_history": "x", "command_palette": [1], "console": 5, "settings": [1, 2],
        "template_settings": {"t": 1}})"));
    EXPECT_EQ(*w.template_settings()->get("t"), value(1));
    read_window_state(w, parse(R"({"buffers": [], "groups": [{"sheets": [
        {"type": "text", "stack_index": 2000000000}, "text", null]}]})"));
    wait_loaded();
    EXPECT_EQ(w.sheets()->group_count(), 1);
    EXPECT_EQ(w.side_bar_width(), 160);
    EXPECT_EQ(w.visibility().normal_flags(), before);
    EXPECT_EQ(w.file_history().size(), 0u);
    EXPECT_EQ(w.window_settings()->get("kept"), nullptr);  // a settings layer not given is emptied
    EXPECT_EQ(w.template_settings()->get("t"), nullptr);
    // Unsaved text in a buffer record is never dropped, even when "groups" cannot be read.
    ASSERT_EQ(w.sheets()->stack_size(0), 2);
    EXPECT_EQ(text_of(w.sheets()->sheet_at(0, 0)), "orphan");
}

TEST_F(StateTest, ProjectPathsAreRelativeToTheWorkspaceFolder) {
    struct row {
        const char* project;
        const char* written;
    };
    for (const row& r : {row{"/C/w/sub/p.quillet-project", "sub/p.quillet-project"},
                         row{"/C/x/p.quillet-project", "/C/x/p.quillet-project"}}) {
        edit_window& w = make_window("/C/w/a.quillet-workspace");
        w.set_project_path(r.project);
        value state{value::object_t{}};
        write_window_state(w, state, window_state_file_references);
        EXPECT_EQ(state.as_object().at("project"), value(r.written));
        edit_window& back = make_window("/C/w/a.quillet-workspace");
        read_window_state(back, state);
        EXPECT_EQ(back.project_path(), r.project);
    }
}

// An addon that looks at its window while the state is read (addons read theirs near the end).
struct watching_addon : app_addon {
    std::function<void()> on_read;
    void read_state(const value&) override {
        if (on_read) on_read();
    }
};

TEST_F(StateTest, ReadingPlacesTheTabsAtOnceAndBatchesTheSideBar) {
    write("a.txt", "alpha\n");
    write("b.txt", "beta\n");
    edit_window& one = make_window();
    groups_of(one)->set_layout(two_columns(), false);
    groups_of(one)->open_file(dir / "a.txt", 0, 0, 0);
    groups_of(one)->open_file(dir / "b.txt", 0, 1, 0);
    wait_loaded();
    value state{value::object_t{}};
    write_window_state(one, state, window_state_file_references);

    SP<watching_addon> addon(new watching_addon);
    edit_window_services s;
    s.file_system = &files;
    s.resources = loader.get();
    s.settings_chain = chain.get();
    s.environment = env.get();
    s.canvas = &canvas;
    s.view_services = &view_services;
    edit_window_parts p;
    add_window_groups(p, window_groups_hooks{});
    install_window_state(p);
    p.make_addons = [addon](app_window&) { return std::vector<SP<app_addon>>{addon}; };
    windows.push_back(SP<edit_window>(new edit_window(s, std::move(p))));
    edit_window& two = *windows.back();

    auto strip = [&](int32_t g) {
        auto* header = dynamic_cast<sheet_tab_header_control*>(two.pane(g)->tab_header());
        return header ? header->strip() : nullptr;
    };
    std::vector<std::string> seen;
    addon->on_read = [&] {
        for (int32_t g = 0; g < int32_t(two.pane_count()); ++g)
            seen.push_back(strip(g) && !strip(g)->animations_enabled ? "still" : "animated");
        seen.push_back(two.side_bar_tree()->updating() ? "tree batched" : "tree live");
    };
    read_window_state(two, state);
    EXPECT_EQ(seen, (std::vector<std::string>{"still", "still", "tree batched"}));
    EXPECT_FALSE(two.side_bar_tree()->updating());
    ASSERT_EQ(two.pane_count(), 2u);
    for (int32_t g = 0; g < 2; ++g) {
        pane_tabset_control* tabs = strip(g);
        ASSERT_NE(tabs, nullptr);
        EXPECT_TRUE(tabs->animations_enabled) << g;
        ASSERT_EQ(tabs->tab_count(), 1) << g;
        // In place, with no slide still to run.
        EXPECT_EQ(control::find_animation(tabs->tab(0), "position.y"), nullptr) << g;
        EXPECT_NE(tabs->tab(0)->frame.left, -1) << g;
    }
    wait_loaded();
}

}  // namespace
