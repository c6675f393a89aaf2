// The about window on the headless back end: its texts, its painting, and every way of closing it
// ending the modal loop with -1 and leaving the owner usable.
#include "quillet_text/about_window.h"

#include <cairo.h>
#include <glib.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "px/headless/headless.h"
#include "px/keys.h"
#include "px/platform.h"
#include "quillet_text/app_constants.h"
#include "support/thread_gate.h"
#include "ui/theme.h"
#include "ui/window_factory.h"
#include "ui/window_impl.h"

namespace {

// Gives each test a fresh headless back end and a timer that guards the modal loop.
// show_about_window returns only once its loop ends, so run posts its action beforehand and the
// action finds the window through about().
struct about_window_test : ::testing::Test {
    void SetUp() override {
        px_headless_install();
        // If nothing closes the window, this records a failure and quits the loop, so the test
        // reports instead of hanging.
        guard = px_set_timeout(
            [] {
                ADD_FAILURE() << "the about window did not close";
                px_quit();
            },
            int32_t(std::chrono::milliseconds(thread_wait_bound).count()));
    }
    void TearDown() override {
        // The timer goes before the back end it was set on. Deleting a null owner is harmless,
        // which covers tests that create no window.
        px_cancel_timeout(guard);
        px_headless_uninstall();
        delete owner;
    }

    // The about window's platform window once it runs.
    static window_impl* about() {
        // Windows are told apart by the type of their root control; the owner's root is a plain
        // control, so the cast skips it.
        for (window_impl* w : window_impl::all_windows())
            if (dynamic_cast<about_window*>(w->root())) return w;
        return nullptr;
    }
    // Runs the about window over a window, doing act from inside its loop.
    int run(window_impl* over, std::function<void(window_impl*)> act) {
        // Posted before the call below because that call blocks; the loop it starts is what runs
        // this function.
        px_post_function(
            [this, over, act] {
                window_impl* w = about();
                // A failed ASSERT leaves only this lambda. The loop then runs on until the timer
                // in SetUp quits it.
                ASSERT_TRUE(w);
                owner_enabled_inside = over ? px_window_enabled(over->platform_window()) : false;
                act(w);
            },
            0);
        return show_about_window(over, factory, nullptr, nullptr);
    }

    default_window_factory factory;
    SP<px_timeout_work_proxy> guard;
    // Starts as true so that a first run whose action never happens fails the check for a disabled
    // owner.
    bool owner_enabled_inside = true;
    window_impl* owner = nullptr;  // the test's own window
};

TEST_F(about_window_test, shows_the_product_channel_and_build) {
    EXPECT_EQ(about_window::product_name(), "Quillet Text");
    EXPECT_EQ(about_window::channel_line(), std::string("Stable Channel, Build ") + get_build_number());
    EXPECT_STREQ(about_window::class_properties().name, "about_window");
    EXPECT_EQ(about_window::class_properties().parent, &control::class_properties());
}

TEST_F(about_window_test, every_closer_ends_the_loop_with_minus_one_and_frees_the_owner) {
    SP<control> owner_root(new control());
    owner = factory.create_window(600, 400, "owner", 0, owner_root.get());
    ASSERT_TRUE(owner);
    owner->show();
    struct closer {
        const char* name;
        std::function<void(window_impl*)> close;
    };
    const closer closers[] = {
        {"escape", [](window_impl* w) { px_headless_key(w->platform_window(), true, px_key_escape, 0); }},
        {"cancel", [](window_impl* w) { EXPECT_TRUE(w->root()->try_run_command("cancel", value())); }},
        {"close", [](window_impl* w) { EXPECT_TRUE(w->root()->try_run_command("close", value())); }},
        {"close_window", [](window_impl* w) { EXPECT_TRUE(w->root()->try_run_command("close_window", value())); }},
    };
    // All four rounds share one owner, so each round also depends on the one before having left it
    // enabled.
    for (const closer& c : closers) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(run(owner, c.close), -1);
        EXPECT_FALSE(owner_enabled_inside);
        EXPECT_TRUE(px_window_enabled(owner->platform_window()));
        // Work still queued after the loop ends is run here, without blocking, before checking
        // that only the owner's platform window remains.
        px_headless_dispatch();
        while (g_main_context_iteration(nullptr, FALSE)) {}
        EXPECT_EQ(px_windows(), std::vector<px_window*>{owner->platform_window()});
    }
}

TEST_F(about_window_test, runs_modally_without_an_owner_and_releasing_escape_does_nothing) {
    px_window* seen = nullptr;
    const int code = run(nullptr, [&](window_impl* w) {
        seen = w->platform_window();
        EXPECT_EQ(px_window_client_size(seen), (vec2{325, 130}));
        px_headless_key(seen, false, px_key_escape, 0);
        // Posted rather than called, so the loop has to go on past the key release before the
        // cancel ends it.
        px_post_function([w] { EXPECT_TRUE(w->root()->try_run_command("cancel", value())); }, 0);
    });
    EXPECT_EQ(code, -1);
    EXPECT_TRUE(seen);
}

TEST_F(about_window_test, paints_white_text_centred_on_dark_grey) {
    run(nullptr, [](window_impl* w) {
        px_window* pw = w->platform_window();
        // The surface is read only after a paint has been forced; otherwise the pixels would
        // depend on what had been drawn so far.
        ASSERT_TRUE(px_headless_paint(pw));
        cairo_surface_t* s = px_headless_surface(pw);
        ASSERT_TRUE(s);
        cairo_surface_flush(s);
        const int width = cairo_image_surface_get_width(s), height = cairo_image_surface_get_height(s);
        const int stride = cairo_image_surface_get_stride(s);
        const unsigned char* data = cairo_image_surface_get_data(s);
        // Rows are stride bytes apart and a pixel takes four bytes. The 0xffffff masks drop the
        // top byte, which holds no colour.
        auto pixel = [&](int x, int y) { return *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4); };
        EXPECT_EQ(pixel(0, 0) & 0xffffff, 0x404040u);
        EXPECT_EQ(pixel(width - 1, height / 2) & 0xffffff, 0x404040u);
        // Bright pixels in both lines, and the name's spread about the middle.
        int left = width, right = -1, bottom_lit = 0;
        // The lowest byte is blue: 0x40 on the background, near 0xff in white text. The limit of
        // 0xe0 leaves out the dimmer edge pixels of the letters.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if ((pixel(x, y) & 0xff) > 0xe0) {
                    if (y < height / 2) {
                        left = std::min(left, x);
                        right = std::max(right, x);
                    } else {
                        ++bottom_lit;
                    }
                }
        // right is still -1 if the upper half has no bright pixel, and the average below would
        // then mean nothing.
        ASSERT_GE(right, 0);
        EXPECT_GT(bottom_lit, 0);
        // For example, at width 325 the middle is 162.5, and text lit from 100 to 225 averages
        // exactly that.
        EXPECT_NEAR((left + right) / 2.0, width / 2.0, 4.0);
        EXPECT_TRUE(w->root()->try_run_command("close", value()));
    });
}

}  // namespace
