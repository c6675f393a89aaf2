// Drag and drop within one real window under an X server, driven by synthetic XTest input, and
// the file lists that drops turn into paths.
#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <functional>
#include <memory>

#include "px/backend.h"
#include "px/drag.h"
#include "px/linux/gtk_backend.h"
#include "px/linux/gtk_drag.h"
#include "support/thread_gate.h"
#include "xtest_input.h"

namespace {

// A view in miniature: a press and a move drag its text out; a drop inserts; a move erases at
// the source when the drag reports it. Everything lands in one log, in order.
class drag_view : public px_window_event_handler {
public:
    explicit drag_view(std::vector<std::string>* log) : log_(log) {}

    class source : public px_drag_source {
    public:
        explicit source(std::vector<std::string>* log) : log_(log) {}
        void finish(int32_t effect) override {
            if (effect == px_drop_move) log_->push_back("erase");
            log_->push_back("finish " + std::to_string(effect));
        }

    private:
        std::vector<std::string>* log_;
    };

    bool handle_event(const px_event& e) override {
        if (e.type == px_event_move && (e.move.state & px_state_left) && !dragging) {
            dragging = true;
            std::unique_ptr<px_shared_data> data(px_create_shared_data());
            data->set_text("dragged text");
            source s(log_);
            px_do_drag(e.window, data.get(), &s, px_drop_copy | px_drop_move);
            dragging = false;
            return true;
        }
        return false;
    }
    int32_t platform_drag_enter(vec2 point, px_shared_data* data, int32_t allowed) override {
        return platform_drag_over(point, data, allowed);
    }
    int32_t platform_drag_over(vec2 point, px_shared_data* data, int32_t allowed) override {
        if (on_over) on_over(point);
        if (!data->has_text()) return px_drop_none;
        return allowed & px_drop_move ? px_drop_move : allowed & px_drop_copy ? px_drop_copy : px_drop_none;
    }
    bool platform_drop(vec2, px_shared_data* data, int32_t) override {
        log_->push_back("insert " + data->get_text());
        return true;
    }

    std::function<void(vec2)> on_over;
    bool dragging = false;

private:
    std::vector<std::string>* log_;
};

class drag : public ::testing::Test {
protected:
    void SetUp() override {
        g_setenv("NO_AT_BRIDGE", "1", FALSE);
        if (!px_init(px_gtk_backend(), "Quillet Text", "org.quillet.text")) GTEST_SKIP() << "no X display";
        view_ = new drag_view(&log_);
        window_ = px_create_window(view_, nullptr, 240, 160, "drag", 0);
        ASSERT_TRUE(window_);
        px_move_window(window_, {40, 40}, false);
        px_show_window(window_);
        ASSERT_TRUE(run_until([&] { return gtk_widget_get_mapped(area()); }));
        gdk_window_raise(gtk_widget_get_window(GTK_WIDGET(px_window_handle(window_))));
    }
    void TearDown() override {
        if (begin_handler_) g_signal_handler_disconnect(area(), begin_handler_);
        px_uninstall_backend();
    }

    GtkWidget* area() { return gtk_bin_get_child(GTK_BIN(px_window_handle(window_))); }
    GdkWindow* gdk() { return gtk_widget_get_window(area()); }
    bool run_until(const std::function<bool()>& done) {
        bool timed_out = false;
        SP<px_timeout_work_proxy> guard =
            px_set_timeout([&] { timed_out = true; }, int32_t(std::chrono::milliseconds(thread_wait_bound).count()));
        while (!done() && !timed_out) g_main_context_iteration(nullptr, TRUE);
        px_cancel_timeout(guard);
        return !timed_out;
    }
    bool ended() { return !log_.empty() && log_.back().rfind("finish", 0) == 0; }

    // Presses at one end of the window and moves, which starts the drag; from then on the drag
    // steers the pointer towards (200, 120) and calls at_target once it is over that point.
    void drag_to_far_end(std::function<void()> at_target) {
        view_->on_over = [this, at_target, done = false](vec2 p) mutable {
            if (done) return;
            if (p.x == 200.5 && p.y == 120.5) {
                done = true;
                at_target();
            } else {
                xtest_move(gdk(), 200, 120);
            }
        };
        xtest_move(gdk(), 20, 20);
        xtest_button(gdk(), 20, 20, 1, true);
        xtest_move(gdk(), 30, 30);
        // The pointer has to move on once the drag holds it for the drop target to hear of it.
        begin_handler_ =
            g_signal_connect(area(), "drag-begin", G_CALLBACK(+[](GtkWidget* area, GdkDragContext*, gpointer) {
                                 xtest_move(gtk_widget_get_window(area), 100, 80);
                             }),
                             nullptr);
    }

    std::vector<std::string> log_;
    drag_view* view_ = nullptr;
    px_window* window_ = nullptr;
    gulong begin_handler_ = 0;
};

TEST_F(drag, a_move_within_one_window_inserts_before_it_erases) {
    drag_to_far_end([this] { xtest_button(gdk(), 200, 120, 1, false); });
    ASSERT_TRUE(run_until([&] { return ended(); }));
    EXPECT_EQ(log_, (std::vector<std::string>{"insert dragged text", "erase", "finish 2"}));
}

TEST_F(drag, a_cancelled_drag_inserts_and_erases_nothing) {
    drag_to_far_end([this] {
        xtest_key(gdk(), GDK_KEY_Escape, true);
        xtest_key(gdk(), GDK_KEY_Escape, false);
    });
    ASSERT_TRUE(run_until([&] { return ended(); }));
    xtest_button(gdk(), 200, 120, 1, false);
    EXPECT_EQ(log_, (std::vector<std::string>{"finish 0"}));
}

TEST(drag_uri_list, local_files_become_paths_and_other_lines_are_left_out) {
    struct row {
        const char* list;
        std::vector<std::string> paths;
    };
    const row rows[] = {
        {"file:///tmp/a.txt\r\nfile:///home/me/b%20c.md\r\n", {"/tmp/a.txt", "/home/me/b c.md"}},
        {"# a comment\r\nfile:///x\r\n", {"/x"}},
        {"https://example.invalid/page\r\nfile:///y\r\n", {"/y"}},
        {"file:///Caf%C3%A9/%E2%9C%93", {"/Caf\xc3\xa9/\xe2\x9c\x93"}},
        {"", {}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.list);
        EXPECT_EQ(px_gtk_paths_from_uri_list(r.list), r.paths);
    }
}

}  // namespace
