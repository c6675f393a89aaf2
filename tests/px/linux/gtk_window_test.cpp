// The GTK back end for real under an X server (Xvfb in the tests), driven by synthetic XTest input.
#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <chrono>
#include <functional>

#include "px/backend.h"
#include "px/linux/gtk_backend.h"
#include "px/native_window.h"
#include "px/render_context.h"
#include "support/default_visual.h"
#include "support/px_recording_handler.h"
#include "support/thread_gate.h"
#include "xtest_input.h"

// Xlib names (None, Bool) would clash with the test framework's: after it.
#include <gdk/gdkx.h>

namespace {

class gtk_window : public ::testing::Test {
protected:
    void SetUp() override {
        // The accessibility bridge keeps a session bus connection for the life of the process.
        g_setenv("NO_AT_BRIDGE", "1", FALSE);
        if (!px_init(px_gtk_backend(), "Quillet Text", "org.quillet.text")) GTEST_SKIP() << "no X display";
        // A loaded machine must not split a double click.
        g_object_set(gtk_settings_get_default(), "gtk-double-click-time", 60000, nullptr);
        handler_ = new recording_handler(&events_);
        handler_->on_paint = [this](px_render_context*, const rect&) { drawn_ = true; };
        window_ = px_create_window(handler_, nullptr, 200, 150, "test", 0);
        ASSERT_TRUE(window_);
        px_move_window(window_, {40, 40}, false);
        px_show_window(window_);
        ASSERT_TRUE(run_until([&] { return gtk_widget_get_mapped(area()) && drawn_; }));
        events_.clear();
    }
    void TearDown() override { px_uninstall_backend(); }

    GtkWidget* area() { return gtk_bin_get_child(GTK_BIN(px_window_handle(window_))); }
    GdkWindow* gdk() { return gtk_widget_get_window(area()); }
    // Runs the loop until done() holds after an event; false when the bound passes first.
    bool run_until(
        std::function<bool()> done,
        std::chrono::milliseconds bound = std::chrono::duration_cast<std::chrono::milliseconds>(thread_wait_bound)) {
        bool timed_out = false;
        SP<px_timeout_work_proxy> guard = px_set_timeout([&] { timed_out = true; }, int32_t(bound.count()));
        while (!done() && !timed_out) g_main_context_iteration(nullptr, TRUE);
        px_cancel_timeout(guard);
        return !timed_out;
    }

    std::vector<px_event> of(int32_t type) { return of_type(events_, type); }

    // Puts the pointer over the window at (x, y) and waits until the window has seen it there, so
    // that what follows goes to this window and not to one another program put on top.
    void point_at(int x, int y) {
        gdk_window_raise(gtk_widget_get_window(GTK_WIDGET(px_window_handle(window_))));
        xtest_move(gdk(), x, y);
        ASSERT_TRUE(run_until([&] {
            std::vector<px_event> m = of(px_event_move);
            return !m.empty() && m.back().move.x == x + 0.5 && m.back().move.y == y + 0.5;
        }));
        events_.clear();
    }

    std::vector<px_event> events_;
    recording_handler* handler_ = nullptr;
    px_window* window_ = nullptr;
    bool drawn_ = false;
};

TEST_F(gtk_window, a_double_click_arrives_with_clicks_two) {
    point_at(50, 60);
    for (int i = 0; i < 2; ++i) {
        xtest_button(gdk(), 50, 60, 1, true);
        xtest_button(gdk(), 50, 60, 1, false);
    }
    ASSERT_TRUE(run_until([&] { return of(px_event_button).size() >= 4; }));
    std::vector<px_event> b = of(px_event_button);
    ASSERT_EQ(b.size(), 4u);
    EXPECT_EQ(b[0].button.clicks, 1);
    EXPECT_EQ(b[1].button.clicks, 0);
    EXPECT_EQ(b[2].button.clicks, 2);
    EXPECT_EQ(b[2].button.button, px_button_left);
    EXPECT_DOUBLE_EQ(b[2].button.x, 50.5);
    EXPECT_DOUBLE_EQ(b[2].button.y, 60.5);
}

TEST_F(gtk_window, middle_and_right_keep_their_numbers) {
    struct row {
        guint gdk_button;
        int32_t button;
        int32_t state;
    };
    for (const row& r : {row{2, px_button_middle, px_state_middle}, row{3, px_button_right, px_state_right}}) {
        point_at(20, 20);
        xtest_button(gdk(), 20, 20, r.gdk_button, true);
        xtest_button(gdk(), 20, 20, r.gdk_button, false);
        ASSERT_TRUE(run_until([&] { return of(px_event_button).size() >= 2; }));
        std::vector<px_event> b = of(px_event_button);
        EXPECT_EQ(b[0].button.button, r.button);
        EXPECT_EQ(b[0].button.clicks, 1);
        // The release still has the button down in its state.
        EXPECT_EQ(b[1].button.state & r.state, r.state);
    }
}

TEST_F(gtk_window, a_handled_key_gives_no_character_and_an_unhandled_one_does) {
    handler_->take = [](const px_event& e) { return e.type == px_event_key && e.key.key_code == 'a'; };
    point_at(30, 30);  // without a window manager, keys go to the window under the pointer
    xtest_key(gdk(), GDK_KEY_a, true);
    xtest_key(gdk(), GDK_KEY_a, false);
    xtest_key(gdk(), GDK_KEY_b, true);
    xtest_key(gdk(), GDK_KEY_b, false);
    ASSERT_TRUE(run_until([&] { return of(px_event_key).size() >= 4; }));
    std::vector<px_event> keys = of(px_event_key);
    EXPECT_EQ(keys[0].key.key_code, 'a');
    EXPECT_EQ(keys[0].key.pressed, 1);
    EXPECT_EQ(keys[2].key.key_code, 'b');
    std::vector<px_event> chars = of(px_event_character);
    ASSERT_EQ(chars.size(), 1u);
    EXPECT_EQ(chars[0].character.code_point, 'b');
}

TEST_F(gtk_window, one_notch_up_gives_lines_minus_three) {
    point_at(40, 40);
    xtest_button(gdk(), 40, 40, 4, true);
    xtest_button(gdk(), 40, 40, 4, false);
    ASSERT_TRUE(run_until([&] { return !of(px_event_scroll).empty(); }));
    px_event s = of(px_event_scroll).front();
    EXPECT_FLOAT_EQ(s.scroll.notches_y, -1);
    EXPECT_FLOAT_EQ(s.scroll.lines_y, -3);
    EXPECT_FLOAT_EQ(s.scroll.notches_x, 0);
    EXPECT_TRUE(of(px_event_button).empty());
}

TEST_F(gtk_window, motion_ends_at_the_last_position) {
    // Motion is compressed by GDK; only where it ends is certain.
    for (int x = 10; x <= 100; x += 10) xtest_move(gdk(), x, x / 2);
    ASSERT_TRUE(run_until([&] {
        std::vector<px_event> m = of(px_event_move);
        return !m.empty() && m.back().move.x == 100.5 && m.back().move.y == 50.5;
    }));
}

TEST_F(gtk_window, keys_of_a_non_latin_layout_are_not_asked_here_but_named_keys_map) {
    struct row {
        guint keyval;
        int32_t code;
    };
    const row rows[] = {{GDK_KEY_Return, int32_t(0x8000000D)},
                        {GDK_KEY_space, int32_t(0x80000020)},
                        {GDK_KEY_F5, int32_t(0x8000011E)},
                        {GDK_KEY_KP_7, int32_t(0x80000107)},
                        {GDK_KEY_Q, 'q'},
                        {GDK_KEY_bracketleft, '['}};
    for (const row& r : rows) EXPECT_EQ(px_key_code_for_virtual_key(r.keyval), r.code) << r.keyval;
}

uint32_t pixel(cairo_surface_t* s, int x, int y) {
    cairo_surface_flush(s);
    return reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s))[x];
}

TEST_F(gtk_window, a_layered_window_keeps_its_alpha) {
    std::vector<px_event> events;
    auto* handler = new recording_handler(&events);
    handler->on_paint = [](px_render_context* c, const rect&) {
        c->fill_rect({0, 0, 10, 10}, px_fill(color::from_rgba(0, 0, 255, 128)));
    };
    px_window* w = px_create_window(handler, nullptr, 30, 20, "layered", px_window_layered | px_window_popup);
    ASSERT_TRUE(w);
    px_show_window_inactive(w);
    GtkWidget* a = gtk_bin_get_child(GTK_BIN(px_window_handle(w)));
    ASSERT_TRUE(run_until([&] { return gtk_widget_get_mapped(a); }));
    // No compositor under Xvfb: the pixels are read from what the window draws.
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 30, 20);
    cairo_t* cr = cairo_create(s);
    gtk_widget_draw(a, cr);
    cairo_destroy(cr);
    EXPECT_EQ(pixel(s, 2, 2), 0x80000080u);
    EXPECT_EQ(pixel(s, 20, 15), 0u);
    cairo_surface_destroy(s);
    px_destroy_window(w);
}

// Off the screen's default visual a pop-up's pixels stayed in the window and the screen showed black.
TEST_F(gtk_window, pop_ups_and_tooltips_take_the_screens_default_visual) {
    std::vector<px_event> events;
    for (int32_t flags :
         std::initializer_list<int32_t>{px_window_popup, px_window_tooltip, px_window_popup | px_window_no_focus}) {
        auto* handler = new recording_handler(&events);
        px_window* w = px_create_window(handler, nullptr, 30, 20, "pop-up", flags);
        ASSERT_TRUE(w);
        EXPECT_TRUE(on_the_default_visual(GTK_WIDGET(px_window_handle(w)))) << flags;
        px_destroy_window(w);
    }
}

// A dialog of GDK's visual over a main window of it came out black in screenshots: main windows
// and the dialogs over them (owned, fixed, on top) take the default visual too.
TEST_F(gtk_window, top_level_windows_and_their_dialogs_take_the_screens_default_visual) {
    EXPECT_TRUE(on_the_default_visual(GTK_WIDGET(px_window_handle(window_))));
    std::vector<px_event> events;
    for (int32_t flags :
         std::initializer_list<int32_t>{0, px_window_no_menu_centred | px_window_fixed_size | px_window_topmost,
                                        px_window_no_menu_centred | px_window_fixed_size | px_window_owned}) {
        auto* handler = new recording_handler(&events);
        px_window* w = px_create_window(handler, window_, 120, 60, "dialog", flags);
        ASSERT_TRUE(w);
        EXPECT_TRUE(on_the_default_visual(GTK_WIDGET(px_window_handle(w)))) << flags;
        px_destroy_window(w);
    }
}

TEST_F(gtk_window, titles_and_settings_reach_the_window) {
    px_set_window_title(window_, "a.txt", nullptr, px_title_modified, nullptr);
    EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(px_window_handle(window_))), "a.txt \u2022 - Quillet Text");
    g_object_set(gtk_settings_get_default(), "gtk-cursor-blink-time", 1000, "gtk-cursor-blink", TRUE, nullptr);
    EXPECT_DOUBLE_EQ(px_caret_blink_period(), 1.0);
    g_object_set(gtk_settings_get_default(), "gtk-cursor-blink", FALSE, nullptr);
    EXPECT_DOUBLE_EQ(px_caret_blink_period(), 0.0);
    g_object_set(gtk_settings_get_default(), "gtk-cursor-blink", TRUE, nullptr);
    EXPECT_FALSE(px_monitors().empty());
}

TEST_F(gtk_window, the_native_id_names_the_shown_x_window) {
    EXPECT_EQ(px_window_native_id(nullptr), 0u);
    const uint64_t id = px_window_native_id(window_);
    ASSERT_NE(id, 0u);
    // The X server knows a window of that id, and it is this one: as wide as its client area.
    XWindowAttributes attributes{};
    Display* display = GDK_DISPLAY_XDISPLAY(gdk_window_get_display(gdk()));
    ASSERT_NE(XGetWindowAttributes(display, Window(id), &attributes), 0);
    EXPECT_EQ(attributes.width, 200);
}

}  // namespace

namespace {

// Work that keeps the UI queue busy for a long time (results coming in faster than the view takes
// them), each item posting the next and asking for a repaint: the window is painted while it runs,
// not only once the queue is empty.
TEST_F(gtk_window, a_queue_that_stays_busy_still_lets_the_window_paint) {
    int paints = 0;
    handler_->on_paint = [&](px_render_context*, const rect&) { ++paints; };
    const auto start = std::chrono::steady_clock::now();
    int paints_while_busy = -1;
    int items = 0;
    std::function<void()> step = [&] {
        ++items;
        px_invalidate_window(window_, 0, 0, 200, 150);
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(4);
        while (std::chrono::steady_clock::now() < until) {}
        if (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(600)) px_post_function(step, 0);
        else paints_while_busy = paints;
    };
    px_post_function(step, 0);
    ASSERT_TRUE(run_until([&] { return paints_while_busy >= 0; }));
    EXPECT_GE(paints_while_busy, 2) << items << " items";
    // Once the queue is empty the last request is painted as before.
    EXPECT_TRUE(run_until([&] { return paints > paints_while_busy; }));
}

TEST_F(gtk_window, a_modal_window_leaves_its_owner_insensitive_until_its_loop_ends) {
    std::vector<px_event> dialog_events;
    px_window* dialog =
        px_create_window(new recording_handler(&dialog_events), window_, 120, 80, "dialog", px_window_owned);
    ASSERT_TRUE(dialog);
    px_move_window(dialog, {400, 300}, false);
    GtkWidget* dialog_area = gtk_bin_get_child(GTK_BIN(px_window_handle(dialog)));
    bool owner_sensitive_inside = true, clicks_seen = false;
    point_at(50, 60);
    px_post_function(
        [&] {
            owner_sensitive_inside = gtk_widget_get_sensitive(area());
            clicks_seen = run_until([&] { return gtk_widget_get_mapped(dialog_area); });
            // A click on the owner, then one on the dialog: once the dialog has its click, the
            // owner's has been handled (or dropped) before it.
            xtest_button(gdk(), 50, 60, 1, true);
            xtest_button(gdk(), 50, 60, 1, false);
            // The manager may still move the dialog it has just mapped, so that a click aimed at it
            // misses: it is clicked again until one arrives.
            GdkWindow* dialog_gdk = gtk_widget_get_window(dialog_area);
            bool dialog_clicked = false;
            for (int attempt = 0; attempt < 10 && clicks_seen && !dialog_clicked; ++attempt) {
                xtest_move(dialog_gdk, 20, 20);
                xtest_button(dialog_gdk, 20, 20, 1, true);
                xtest_button(dialog_gdk, 20, 20, 1, false);
                dialog_clicked = run_until([&] { return of_type(dialog_events, px_event_button).size() >= 2; },
                                           std::chrono::milliseconds(3000));
            }
            clicks_seen = clicks_seen && dialog_clicked;
            px_end_modal(dialog, 5);
        },
        0);
    EXPECT_EQ(px_run_modal(dialog), 5);
    EXPECT_FALSE(owner_sensitive_inside);
    EXPECT_TRUE(clicks_seen);
    EXPECT_TRUE(of(px_event_button).empty());
    EXPECT_TRUE(gtk_widget_get_sensitive(area()));
    // It takes keys again without a click first.
    EXPECT_EQ(gtk_window_get_focus(GTK_WINDOW(px_window_handle(window_))), area());
    // The server may still be handing the focus back from the gone dialog: keys pressed in that
    // moment are lost, so the key is pressed again until one arrives.
    bool keys_seen = false;
    for (int attempt = 0; attempt < 10 && !keys_seen; ++attempt) {
        point_at(50, 60);
        xtest_key(gdk(), GDK_KEY_a, true);
        xtest_key(gdk(), GDK_KEY_a, false);
        keys_seen = run_until([&] { return of(px_event_key).size() >= 2; }, std::chrono::milliseconds(3000));
    }
    EXPECT_TRUE(keys_seen);

    // Clicks as well: pressed again until one reaches the owner.
    bool clicks_back = false;
    for (int attempt = 0; attempt < 10 && !clicks_back; ++attempt) {
        events_.clear();
        point_at(50, 60);
        xtest_button(gdk(), 50, 60, 1, true);
        xtest_button(gdk(), 50, 60, 1, false);
        clicks_back = run_until([&] { return of(px_event_button).size() >= 2; }, std::chrono::milliseconds(3000));
    }
    EXPECT_TRUE(clicks_back);
}

}  // namespace
