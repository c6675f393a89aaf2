#include <gtest/gtest.h>

#include "core/log.h"
#include "support/recording_listener.h"
#include "ui/window_basic_handler.h"
#include "window_fixture.h"

namespace {

// root (0, 0, 200, 100) holds panel (10, 10, 110, 90), which holds leaf (20, 20, 60, 60): the leaf
// covers window pixels 30 to 70. The focus runs root, panel, leaf.
class basic_aspect_test : public headless_window_test {
protected:
    void SetUp() override {
        headless_window_test::SetUp();
        root = new journal_control("root", &j);
        panel = new journal_control("panel", &j, {10, 10, 110, 90});
        leaf = new journal_control("leaf", &j, {20, 20, 60, 60});
        control::add_child(root.get(), panel.get());
        control::add_child(panel.get(), leaf.get());
        root->focused_child = panel.get();
        panel->focused_child = leaf.get();
        w = make_window(root.get(), nullptr, 200, 100);
        ASSERT_TRUE(w);
        pw = w->platform_window();
        j.clear();
    }
    void TearDown() override {
        command_logging = false;
        headless_window_test::TearDown();
    }

    px_event key(bool pressed) {
        px_event e = simple_event(pw, px_event_key);
        e.key = {uint8_t(pressed), 'a', 0};
        return e;
    }
    px_event at(int32_t type, double x, double y) {
        px_event e = simple_event(pw, type);
        if (type == px_event_scroll) {
            e.scroll = {};
            e.scroll.x = x;
            e.scroll.y = y;
        } else if (type == px_event_file_dropped) {
            e.drop = {x, y, "/tmp/x"};
        } else {
            e = button_event(pw, x, y, px_button_left, 1);
        }
        return e;
    }
    px_event command(const char* text) {
        px_event e = simple_event(pw, px_event_command);
        e.command.text = text;
        return e;
    }

    journal j;
    SP<journal_control> root, panel, leaf;
    window_impl* w = nullptr;
    px_window* pw = nullptr;
};

TEST_F(basic_aspect_test, events_reach_the_right_controls_in_the_right_order) {
    struct routing_case {
        const char* name;
        px_event event;
        journal_control* taker;  // null: nobody takes
        int32_t code;
        bool in_preview;
        bool taken;
        journal expected;
    };
    const routing_case cases[] = {
        {"key down: the preview pass only (then the input automaton hands the unbound key to the handle entries)",
         key(true),
         nullptr,
         0,
         false,
         false,
         {"leaf:preview event(key down)", "panel:preview event(key down)", "root:preview event(key down)",
          "leaf:event(key down)", "panel:event(key down)", "root:event(key down)"}},
        {"key down taken in the preview pass",
         key(true),
         panel.get(),
         msg_key,
         true,
         true,
         {"leaf:preview event(key down)", "panel:preview event(key down)"}},
        {"key up: the preview pass, then the handle entries",
         key(false),
         panel.get(),
         msg_key,
         false,
         true,
         {"leaf:preview event(key up)", "panel:preview event(key up)", "root:preview event(key up)",
          "leaf:event(key up)", "panel:event(key up)"}},
        {"character: the preview pass only (then the input automaton hands it to the handle entries)",
         [&] {
             px_event e = simple_event(pw, px_event_character);
             e.character.code_point = 'x';
             return e;
         }(),
         leaf.get(),
         msg_key,
         false,
         true,
         {"leaf:preview event(character)", "panel:preview event(character)", "root:preview event(character)",
          "leaf:event(character)"}},
        {"button at the leaf: previews outside in, handles inside out",
         at(px_event_button, 35, 35),
         leaf.get(),
         msg_key,
         false,
         true,
         {"root:preview event(button)", "panel:preview event(button)", "leaf:preview event(button)",
          "leaf:event(button)"}},
        {"scroll outside the panel",
         at(px_event_scroll, 150, 50),
         nullptr,
         0,
         false,
         false,
         {"root:preview event(scroll)", "root:event(scroll)"}},
        {"file dropped on the panel",
         at(px_event_file_dropped, 15, 15),
         root.get(),
         msg_key,
         false,
         true,
         {"root:preview event(file)", "panel:preview event(file)", "panel:event(file)", "root:event(file)"}},
        {"selection copy: the focus chain",
         simple_event(pw, px_event_selection_copy),
         root.get(),
         msg_key,
         false,
         true,
         {"leaf:preview event(13)", "panel:preview event(13)", "root:preview event(13)", "leaf:event(13)",
          "panel:event(13)", "root:event(13)"}},
        {"command text: run_command along the focus chain",
         command("do_it {\"a\": 1}"),
         panel.get(),
         msg_run_command,
         false,
         true,
         {"leaf:preview run_command", "panel:preview run_command", "root:preview run_command", "leaf:run_command",
          "panel:run_command"}},
        {"command nobody runs",
         command("nothing"),
         nullptr,
         0,
         false,
         false,
         {"leaf:preview run_command", "panel:preview run_command", "root:preview run_command", "leaf:run_command",
          "panel:run_command", "root:run_command"}},
        {"capture lost", simple_event(pw, px_event_capture_lost), nullptr, 0, false, false, {}},
        {"focus in: root to leaf",
         simple_event(pw, px_event_focus_in),
         nullptr,
         0,
         false,
         true,
         {"root:focus_gained", "panel:focus_gained", "leaf:focus_gained"}},
        {"focus out: root to leaf",
         simple_event(pw, px_event_focus_out),
         nullptr,
         0,
         false,
         true,
         {"root:focus_lost", "panel:focus_lost", "leaf:focus_lost"}},
    };
    for (const auto& k : cases) {
        for (journal_control* c : {root.get(), panel.get(), leaf.get()}) c->takes.clear(), c->preview_takes.clear();
        if (k.taker) (k.in_preview ? k.taker->preview_takes : k.taker->takes).insert(k.code);
        j.clear();
        EXPECT_EQ(w->handle_event(k.event), k.taken) << k.name;
        EXPECT_EQ(j, k.expected) << k.name;
    }
    EXPECT_EQ(panel->last_command, "do_it");
}

TEST_F(basic_aspect_test, command_text_is_logged_and_unparsable_text_is_refused) {
    recording_listener lines;
    add_log_listener(&lines);
    leaf->takes = {msg_run_command};
    EXPECT_TRUE(w->handle_event(command("quiet")));
    command_logging = true;
    EXPECT_TRUE(w->handle_event(command("loud {\"n\": 2}")));
    EXPECT_FALSE(w->handle_event(command("broken {\"n\":")));
    EXPECT_FALSE(w->handle_event(command("")));
    remove_log_listener(&lines);
    EXPECT_EQ(lines.texts(), (std::vector<std::string>{
                                 "command: loud {\"n\": 2}", "command: broken {\"n\":",
                                 "Unable to parse command: broken {\"n\":", "command: ", "Unable to parse command: "}));
    EXPECT_EQ(leaf->last_command, "loud");
}

TEST_F(basic_aspect_test, a_size_event_gives_the_root_the_client_area) {
    px_set_window_size(pw, 300, 150);
    EXPECT_TRUE(w->handle_event(simple_event(pw, px_event_size)));
    vec2 size = px_window_client_size(pw);
    EXPECT_EQ(root->frame, (rect{0, 0, size.x, size.y}));
    EXPECT_EQ(size, (vec2{300, 150}));
}

TEST_F(basic_aspect_test, hovering_follows_the_pointer_through_the_tree) {
    EXPECT_TRUE(w->handle_event(move_event(pw, 35, 35)));
    EXPECT_EQ(j, (journal{"root:enter", "root:event(move)", "panel:enter", "panel:event(move)", "leaf:enter",
                          "leaf:event(move)"}));
    ASSERT_EQ(w->basic_aspect->hovered().size(), 3u);
    EXPECT_EQ(w->basic_aspect->hovered()[0].get(), root.get());

    // From the leaf into the panel's free area: the leaf is left, the others only see the move.
    j.clear();
    EXPECT_TRUE(w->handle_event(move_event(pw, 15, 15)));
    EXPECT_EQ(j, (journal{"leaf:event(move)", "leaf:leave", "root:event(move)", "panel:event(move)"}));

    j.clear();
    EXPECT_TRUE(w->handle_event(simple_event(pw, px_event_leave)));
    EXPECT_EQ(j, (journal{"root:leave", "panel:leave"}));
    EXPECT_TRUE(w->basic_aspect->hovered().empty());
    EXPECT_EQ(w->basic_aspect->last_pointer(), (vec2{-1, -1}));

    // A hidden control is not hovered.
    j.clear();
    control::set_visible(leaf.get(), false);
    w->handle_event(move_event(pw, 35, 35));
    EXPECT_EQ(j, (journal{"root:enter", "root:event(move)", "panel:enter", "panel:event(move)"}));
}

TEST_F(basic_aspect_test, without_a_root_only_the_position_is_kept) {
    window_impl* bare = make_window(nullptr);
    EXPECT_FALSE(bare->handle_event(move_event(bare->platform_window(), 4, 5)));
    EXPECT_EQ(bare->basic_aspect->last_pointer(), (vec2{4, 5}));
    EXPECT_FALSE(bare->handle_event(simple_event(bare->platform_window(), px_event_leave)));
    EXPECT_EQ(bare->basic_aspect->last_pointer(), (vec2{-1, -1}));
    EXPECT_FALSE(bare->handle_event(simple_event(bare->platform_window(), px_event_focus_in)));
}

TEST_F(basic_aspect_test, a_control_growing_under_a_still_pointer_is_hovered_by_a_0_ms_refresh) {
    SP<journal_control> grower(new journal_control("grower", &j, {150, 0, 160, 10}));
    control::add_child(root.get(), grower.get());
    w->handle_event(move_event(pw, 170, 50));
    j.clear();
    control::set_frame(grower.get(), {150, 0, 190, 90});
    EXPECT_TRUE(j.empty());  // not before the queue runs
    EXPECT_EQ(advance_ms(0), 1u);
    EXPECT_EQ(j, (journal{"root:event(move)", "grower:enter", "grower:event(move)"}));

    // Away from the pointer nothing is replayed.
    j.clear();
    control::set_frame(panel.get(), {10, 10, 100, 90});
    EXPECT_EQ(advance_ms(0), 0u);
    EXPECT_TRUE(j.empty());
}

TEST_F(basic_aspect_test, no_refresh_happens_during_a_drag_or_after_the_window_is_gone) {
    SP<journal_control> grower(new journal_control("grower", &j, {150, 0, 160, 10}));
    control::add_child(root.get(), grower.get());
    w->handle_event(move_event(pw, 170, 50));
    SP<scripted_drag_handler> drag(new scripted_drag_handler({drag_handler::goes_on}));
    w->start_drag(drag.get());
    j.clear();
    control::set_frame(grower.get(), {150, 0, 190, 90});
    EXPECT_EQ(advance_ms(0), 0u);
    EXPECT_TRUE(j.empty());
    w->end_drag();

    // A refresh pending when the window goes does nothing.
    control::set_frame(grower.get(), {150, 0, 195, 90});
    windows_.clear();
    advance_ms(0);
    EXPECT_TRUE(j.empty());
}

}  // namespace
