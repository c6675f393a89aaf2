// The main window's built-in commands on a headless window: per command its enabled and visible
// tests, its caption and its effect on the sheet list, the visibility records and the parts it
// reaches; the closing step's order and where each close command stops.
#include "quillet_text/window_commands.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/inline_buffer.h"
#include "core/io/default_file_system.h"
#include "core/json.h"
#include "px/dialogs.h"
#include "px/headless/headless.h"
#include "quillet_text/edit_window.h"
#include "support/ui_loop.h"
#include "tests/quillet_text/panel_parts.h"
#include "tests/quillet_text/window_test_sheet.h"

namespace {

using panel_test::plain_panel;

using lines = std::vector<std::string>;

// A sheet whose close question the test answers; it journals the question and whether it was
// the active sheet when asked.
struct closing_sheet : window_test_sheet {
    closing_sheet(const std::string& name, lines* log, bool agree = true, bool dirty = false,
                  const char* path = nullptr)
        : window_test_sheet(name, path ? path : "/p/" + name, dirty), log(log), agree(agree), dirty(dirty) {}
    bool needs_save() const override { return dirty; }
    bool confirm_close(px_window*) override {
        log->push_back("ask " + name() + (list && list->active_sheet(true) == this ? " (active)" : ""));
        return agree;
    }
    lines* log;
    bool agree, dirty;
    sheet_list* list = nullptr;
};

value args_of(const char* json) {
    value v;
    if (*json) {
        EXPECT_TRUE(parse_json(substring(json), v)) << json;
    }
    return v;
}

class WindowCommandsTest : public ::testing::Test {
protected:
    WindowCommandsTest() {
        px_headless_install();
        edit_window_services s;
        s.file_system = &files;
        s.shared_settings = SP<settings>(new settings);
        edit_window_parts p;
        p.set_layout = [this](edit_window& w, const grid_layout& l) {
            log.push_back("set_layout " + std::to_string(l.cells.size()));
            while (int32_t(w.pane_count()) < 2) w.add_pane();
        };
        p.make_panels = [](edit_window&) {
            return std::vector<SP<dialog_panel_control>>{SP<dialog_panel_control>(new plain_panel("output.exec"))};
        };
        p.show_panel = [this](edit_window&, substring name, const value&) { log.push_back("show " + name.str()); };
        p.hide_panel = [this](edit_window&, bool cancel) { log.push_back(cancel ? "hide cancel" : "hide"); };
        p.open_file = [this](edit_window&, const std::string& path, int32_t group, int32_t flags) -> sheet* {
            log.push_back("open " + path + " " + std::to_string(group) + " " + std::to_string(flags));
            return nullptr;
        };
        p.commands.close_window = [this](edit_window&) { log.push_back("close window"); };
        p.commands.has_result_navigator = [this](edit_window&) { return navigator; };
        p.commands.move_result = [this](edit_window&, int32_t step) {
            log.push_back("result " + std::to_string(step));
        };
        p.commands.panel_reshows = [](edit_window&, const std::string& name) { return name == "find"; };
        window = SP<edit_window>(new edit_window(s, std::move(p)));
        list = window->sheets();
    }
    ~WindowCommandsTest() override {
        px_set_dialog_hook(nullptr);
        window = nullptr;
        px_headless_uninstall();
        ui.drain();
    }

    closing_sheet* add(const std::string& name, int32_t group, bool agree = true, bool dirty = false) {
        SP<closing_sheet> s(new closing_sheet(name, &log, agree, dirty));
        s->list = list;
        list->add_sheet(s, group, true, -1);
        return s.get();
    }
    lines names(int32_t group) const {
        lines out;
        for (int32_t i = 0; i < list->stack_size(group); ++i) out.push_back(list->sheet_at(group, i)->name());
        return out;
    }
    command* cmd(const char* name) {
        command* c = window->find_window_command(name);
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    std::string caption(const char* name, const char* json = "") {
        inline_buffer buf;
        return cmd(name)->description(args_of(json), buf);
    }
    void run(const char* name, const char* json = "") { ASSERT_TRUE(window->try_run_command(name, args_of(json))); }

    test_ui_loop ui;
    default_file_system files{px_ui_work_queue(), 2};
    lines log;
    bool navigator = false;
    SP<edit_window> window;
    sheet_list* list = nullptr;
};

TEST_F(WindowCommandsTest, EnabledVisibleAndCaptionsFollowTheWindow) {
    add("a", 0);
    add("b", 0);
    window->file_history().add("/p/a");
    struct row {
        const char* name;
        const char* args;
        bool enabled, visible;
        const char* caption;
    };
    const row rows[] = {
        {"toggle_full_screen", "", true, true, "Enter Full Screen"},
        {"toggle_distraction_free", "", true, true, "Enter Distraction Free Mode"},
        {"prompt_open_file", "", true, true, "Open File"},
        {"open_file", "", false, true, "Open File"},
        {"open_file", R"({"file": "$packages/x"})", true, true, "Open File"},
        {"open_recent_file", R"({"index": 0})", true, true, "/p/a"},
        {"open_recent_file", R"({"index": 1})", true, false, ""},
        {"open_recent_file", "", true, false, ""},
        {"clear_recent_files", "", true, true, "Clear Recent Files"},
        // Every history entry is open.
        {"reopen_last_file", "", false, true, "Reopen Last File"},
        {"clone_file", "", true, true, "Clone File"},
        {"toggle_side_bar", "", false, true, "Show Side Bar"},
        {"toggle_status_bar", "", true, true, "Show Status Bar"},
        {"toggle_menu", R"({"platform": "Elsewhere"})", true, true, "Hide Menu"},
        {"close_file", R"({"platform": "Elsewhere"})", true, false, "Close File"},
        {"show_panel", R"({"panel": "output.exec"})", true, true, "Show Output.exec"},
        {"show_panel", R"({"panel": "output.exec", "toggle": true})", true, true, "Show Output.exec"},
        {"show_panel", R"({"panel": "nothing"})", false, true, "Show Nothing"},
        {"close_folder_list", "", false, true, "Close Folder List"},
        {"refresh_folder_list", "", false, true, "Refresh Folder List"},
        {"open_dir", R"({"dir": ""})", false, true, "Open Dir"},
        {"open_dir", R"({"dir": "/tmp"})", true, true, "Open Dir"},
        {"close_project", "", false, true, "Close Project"},
        {"close_workspace", "", false, true, "Close Workspace"},
        {"next_result", "", false, true, "Next Result"},
        // No "group": -1 is below the group count.
        {"focus_group", "", true, true, "Focus Group"},
        {"focus_group", R"({"group": 1.9})", true, true, "Focus Group"},
        {"focus_group", R"({"group": 2})", true, false, "Focus Group"},
        {"move_to_group", R"({"group": 5})", true, false, "Move To Group"},
        {"toggle_minimap", "", true, true, "Hide Minimap"},
        {"toggle_tabs", "", true, true, "Hide Tabs"},
        {"toggle_show_open_files", "", true, true, "Show Open Files"},
        {"select_by_index", R"({"index": 1})", true, true, "b"},
        {"select_by_index", R"({"index": 2})", true, false, "Select By Index"},
        {"select_by_index", "", true, false, "Select By Index"},
        {"reveal_in_side_bar", "", false, true, "Reveal In Side Bar"},
        {"resize_window", "", true, true, "Resize Window"},
    };
    for (const row& r : rows) {
        command* c = cmd(r.name);
        if (!c) continue;
        const value a = args_of(r.args);
        EXPECT_EQ(c->is_enabled(a), r.enabled) << r.name << " " << r.args;
        EXPECT_EQ(c->is_visible(a), r.visible) << r.name << " " << r.args;
        EXPECT_FALSE(c->is_checked(a)) << r.name;
        EXPECT_EQ(caption(r.name, r.args), r.caption) << r.name << " " << r.args;
    }

    // What flips a caption or a test.
    navigator = true;
    EXPECT_TRUE(cmd("prev_result")->is_enabled(value()));
    window->file_history().add("/p/c");
    EXPECT_TRUE(cmd("reopen_last_file")->is_enabled(value()));
    run("toggle_minimap");
    EXPECT_EQ(caption("toggle_minimap"), "Show Minimap");
    EXPECT_FALSE(window->visibility().current_flags().show_minimap);
    run("toggle_show_open_files");
    EXPECT_EQ(caption("toggle_show_open_files"), "Hide Open Files");
    EXPECT_TRUE(cmd("toggle_side_bar")->is_enabled(value()));
    run("toggle_distraction_free");
    EXPECT_EQ(caption("toggle_distraction_free"), "Exit Distraction Free Mode");
    run("toggle_distraction_free");
    EXPECT_FALSE(window->visibility().distraction_free());
}

TEST_F(WindowCommandsTest, RunsReachTheSheetListAndTheParts) {
    add("a", 0);
    add("b", 0);
    add("c", 1);
    list->set_active_group(0);

    run("focus_group");  // no group: nothing
    EXPECT_EQ(list->active_group(), 0);
    run("focus_group", R"({"group": 1})");
    EXPECT_EQ(list->active_group(), 1);
    run("focus_group", R"({"group": 7})");
    EXPECT_EQ(list->active_group(), 1);

    run("select_by_index", R"({"index": 0})");
    EXPECT_EQ(list->active_sheet(true)->name(), "c");
    run("move_to_group", R"({"group": 0})");
    EXPECT_EQ(names(0), (lines{"a", "b", "c"}));
    EXPECT_EQ(names(1), lines{});
    EXPECT_EQ(list->selected_sheet(0, false)->name(), "c");
    run("select_by_index", R"({"index": 0})");
    EXPECT_EQ(list->active_sheet(true)->name(), "a");

    log.clear();
    run("set_layout", R"({"cols": [0, 1], "rows": [0, 1], "cells": [[0, 0, 1, 1]]})");
    run("show_panel", R"({"panel": "output.exec"})");
    EXPECT_FALSE(window->try_run_command("show_panel", args_of(R"({"panel": "missing"})")));
    run("hide_panel", R"({"cancel": true})");
    EXPECT_FALSE(window->try_run_command("next_result", value()));
    navigator = true;
    run("prev_result");
    run("open_recent_file", R"({"index": 3})");
    window->file_history().add("/p/new");
    run("open_recent_file", R"({"index": 0})");
    run("reopen_last_file");
    EXPECT_EQ(log, (lines{"set_layout 1", "show output.exec", "hide cancel", "result -1", "open /p/new -1 0",
                          "open /p/new -1 0"}));
    run("clear_recent_files");
    EXPECT_EQ(window->file_history().size(), 0u);
}

TEST_F(WindowCommandsTest, CloseCommandsStopWhereTheyShould) {
    struct row {
        const char* command;
        const char* args;
        lines refuse;     // sheets whose question is answered no
        lines left;       // group 0 afterwards
        lines questions;  // in order
    };
    const row rows[] = {
        // From the last sheet; the first refusal ends it, sheets before it stay.
        {"close_all", "", {"c"}, {"a", "b", "c"}, {"ask d", "ask c"}},
        {"close_all", "", {}, {}, {"ask d", "ask c", "ask b", "ask a"}},
        {"close_by_index", R"({"group": 0, "index": 1})", {}, {"a", "c", "d"}, {"ask b"}},
        {"close_by_index", R"({"index": 1})", {}, {"a", "b", "c", "d"}, {}},
        {"close_by_index", R"({"group": 0, "index": 9})", {}, {"a", "b", "c", "d"}, {}},
        {"close_to_right_by_index", R"({"group": 0, "index": 1})", {}, {"a", "b"}, {"ask d", "ask c"}},
        {"close_to_right_by_index", R"({"group": 0, "index": 3})", {}, {"a", "b", "c", "d"}, {}},
        {"close_to_right_by_index", R"({"group": 4, "index": 0})", {}, {"a", "b", "c", "d"}, {}},
        {"close_others_by_index", R"({"group": 0, "index": 1})", {"c"}, {"a", "b", "c"}, {"ask d", "ask c"}},
        // Given order, refusals skipped; positions resolved before the first close.
        {"close_by_indices",
         R"({"indices": [[0, 3], [0, 0], [0, 1]]})",
         {"a"},
         {"a", "c"},
         {"ask d", "ask a", "ask b"}},
        {"close_by_indices", R"({"indices": [[0, 2.7], [0, 9]]})", {}, {"a", "b", "d"}, {"ask c"}},
        {"close_by_indices", R"({"indices": [[0, 0], [0, 1, 2]]})", {}, {"a", "b", "c", "d"}, {}},
        {"close_by_indices", R"({"indices": [[0, "1"]]})", {}, {"a", "b", "c", "d"}, {}},
        {"close_by_indices", R"({"indices": 3})", {}, {"a", "b", "c", "d"}, {}},
    };
    for (const row& r : rows) {
        list->close_all();
        for (const char* n : {"a", "b", "c", "d"}) {
            const bool refuse = std::find(r.refuse.begin(), r.refuse.end(), n) != r.refuse.end();
            add(n, 0, !refuse)->list = nullptr;
        }
        log.clear();
        run(r.command, r.args);
        EXPECT_EQ(names(0), r.left) << r.command << " " << r.args;
        EXPECT_EQ(log, r.questions) << r.command << " " << r.args;
    }
}

TEST_F(WindowCommandsTest, ASheetThatNeedsSavingIsActiveWhenAsked) {
    add("a", 0, true, true);
    add("b", 0);
    add("c", 0);
    log.clear();
    run("close_by_indices", R"({"indices": [[0, 1]]})");
    run("close_by_indices", R"({"indices": [[0, 0]]})");
    EXPECT_EQ(log, (lines{"ask b", "ask a (active)"}));
}

TEST_F(WindowCommandsTest, CloseClosesTheWindowOnlyWhenNothingWorthKeepingShows) {
    struct row {
        const char* path;
        bool dirty;
        bool stacked;
        const char* expected;
    };
    const row rows[] = {
        {nullptr, false, false, "close window"}, {"", false, false, "close window"}, {"", true, false, "ask t"},
        {"/p/t", false, false, "ask t"},         {"", false, true, "ask t"},
    };
    for (const row& r : rows) {
        list->close_all();
        log.clear();
        if (r.path) {
            SP<closing_sheet> s(new closing_sheet("t", &log, true, r.dirty, r.path));
            if (r.stacked) list->add_sheet(s, 0, true, -1);
            else list->set_transient_sheet(s, 0);
        }
        run("close");
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log[0], r.expected) << (r.path ? r.path : "none") << r.dirty << r.stacked;
    }
}

TEST_F(WindowCommandsTest, OpenDialogStartsInTheGivenFolderAndOpensEveryChoice) {
    std::vector<px_dialog_request> asked;
    px_set_dialog_hook([&](const px_dialog_request& q) {
        asked.push_back(q);
        px_dialog_answer a;
        if (q.kind == px_dialog_open) {
            a.response = px_response_ok;
            a.paths = {"/p/one", "/p/two"};
        }
        return a;
    });
    log.clear();
    run("prompt_open_file", R"({"initial_directory": "/start"})");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_TRUE(asked[0].multiple);
    EXPECT_EQ(asked[0].start_folder, "/start");
    EXPECT_EQ(log, (lines{"open /p/one -1 0", "open /p/two -1 0"}));
}

}  // namespace
