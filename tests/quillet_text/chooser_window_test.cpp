// The chooser on the headless back end: its size from the DPI and the remembered state, the owner
// held while it runs, the answer for a choice, a cancel and a popup that cannot be made, and the
// row selected first.
#include "quillet_text/chooser_window.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "px/headless/headless.h"
#include "px/keys.h"
#include "px/platform.h"
#include "quillet_text/filter_window.h"
#include "quillet_text/window_list.h"
#include "support/thread_gate.h"
#include "ui/window_factory.h"
#include "ui/window_impl.h"
#include "vantrel/text/text_buffer.h"

namespace {

// Stands for a platform that cannot make the popup. The count lets a test tell a failed attempt
// from a chooser that never tried.
class failing_factory : public window_factory {
public:
    using window_factory::create_window;
    // Declaring this overload would hide the base class's others, which is why they are brought
    // back with the using line above.
    window_impl* create_window(window_impl*, double, double, const char*, int32_t, control*) override {
        ++calls;
        return nullptr;
    }
    int calls = 0;
};

// Notes what the last popup was asked for (the headless back end keeps no creation title).
class recording_factory : public default_window_factory {
public:
    using window_factory::create_window;
    window_impl* create_window(window_impl* parent, double width, double height, const char* title, int32_t flags,
                               control* root) override {
        // Noted before the window is made. The fixture's owner passes through here too, so these
        // hold the owner's values until a chooser is opened.
        last_parent = parent;
        last_title = title;
        last_flags = flags;
        return default_window_factory::create_window(parent, width, height, title, flags, root);
    }
    window_impl* last_parent = nullptr;
    std::string last_title;
    int32_t last_flags = -1;
};

// A chooser's answer is an index into this list. Only the third entry matches "gam" and none
// matches "zzz", which the choice cases below depend on.
const std::vector<std::string> projects = {"/home/ann/alpha.quillet-project", "/home/ann/beta.quillet-project",
                                           "/home/ann/gamma.quillet-project", "/srv/delta"};

// The chooser blocks until it is answered, so a test cannot act on it from outside. Instead run()
// posts a function first, which finds the popup and works it from inside the chooser's own loop.
// The state member carries the remembered size, query and choices from one run to the next unless
// a test resets it.
struct chooser_window_test : ::testing::Test {
    void SetUp() override {
        px_headless_install();
        // A chooser that nobody closes would block the test for good. After the bound this records
        // a failure and quits the loop.
        guard = px_set_timeout(
            [] {
                ADD_FAILURE() << "the chooser did not close";
                px_quit();
            },
            int32_t(std::chrono::milliseconds(thread_wait_bound).count()));
        owner_root = new control();
        owner = factory.create_window(600, 400, "owner", 0, owner_root.get());
        ASSERT_TRUE(owner);
        owner->show();
    }
    void TearDown() override {
        // Cancelled first, so the timeout cannot quit a loop that belongs to a later test.
        px_cancel_timeout(guard);
        list.reset();
        px_headless_uninstall();
        delete owner;
    }

    // Only the window factory is filled in. A second call destroys the earlier list, and with it
    // the reference handed out before.
    window_list& make_list(window_factory& windows) {
        window_list_services s;
        s.windows = &windows;
        list = std::make_unique<window_list>(s, "");
        return *list;
    }

    // The chooser hands out a row and not its window, so the popup is recognised by the type of
    // its root.
    static window_impl* chooser() {
        for (window_impl* w : window_impl::all_windows())
            if (dynamic_cast<filter_window*>(w->root())) return w;
        return nullptr;
    }
    static filter_window* filter_of(window_impl* w) { return static_cast<filter_window*>(w->root()); }
    static std::string selected_label(window_impl* w) {
        filter_window* f = filter_of(w);
        const int32_t row = f->table()->current_row();
        if (row < 0) return "";
        // The table's row counts what the filter shows, so row_at turns it into the item of the
        // source before the label is read.
        return f->source()->item(f->source()->row_at(row).item).text.str();
    }
    static void key(window_impl* w, int32_t code) { px_headless_key(w->platform_window(), true, code, 0); }

    // Runs the chooser over the owner, doing act from inside its loop.
    int32_t run(int32_t first_row, std::function<void(window_impl*)> act) {
        // A list made earlier is kept, so several runs in one test share it.
        if (!list) make_list(factory);
        // Posted before the call below, which returns only when the chooser is done. If no chooser
        // is found, the assertion leaves just this function, and the guard ends the loop.
        px_post_function(
            [this, act] {
                window_impl* w = chooser();
                ASSERT_TRUE(w);
                // Has to be read in here, since the owner is enabled again by the time the chooser
                // returns.
                owner_enabled_inside = px_window_enabled(owner->platform_window());
                act(w);
            },
            0);
        const int32_t result =
            run_chooser_window(owner->platform_window(), *list, state, first_row, "Switch Project", projects);
        // The popup's deferred destruction runs.
        px_headless_dispatch();
        while (g_main_context_iteration(nullptr, FALSE)) {}
        return result;
    }

    recording_factory factory;
    std::unique_ptr<window_list> list;
    SP<px_timeout_work_proxy> guard;
    SP<control> owner_root;
    window_impl* owner = nullptr;
    filter_window_state state;
    // Starts as true, so a first run whose function never reached the popup fails the check that
    // the owner is disabled.
    bool owner_enabled_inside = true;
};

TEST_F(chooser_window_test, is_at_least_380_by_500_scaled_and_at_least_the_remembered_size) {
    struct size_case {
        double scale, remembered_width, remembered_height;
        vec2 expected;
    };
    // The minimum grows with the scale: 1.5 makes 380 by 500 into 570 by 750. The remembered size
    // is taken unscaled and each side is compared alone, so 500 by 800 at 1.5 gives 570 by 800,
    // the width raised and the height kept.
    const size_case cases[] = {
        {1.0, 0, 0, {380, 500}},     {1.5, 0, 0, {570, 750}},    {1.0, 900, 700, {900, 700}},
        {1.5, 500, 800, {570, 800}}, {1.0, 120, 80, {380, 500}},
    };
    for (const size_case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.scale << " " << c.remembered_width << "x" << c.remembered_height);
        px_set_dpi_scale(c.scale);
        state.width = c.remembered_width;
        state.height = c.remembered_height;
        vec2 size{};
        run(-1, [&](window_impl* w) {
            // The popup is gone after the run, so its size is copied out while it is still open.
            size = px_window_client_size(w->platform_window());
            key(w, px_key_escape);
        });
        EXPECT_EQ(size, c.expected);
        EXPECT_EQ(factory.last_title, "Switch Project");
        EXPECT_EQ(factory.last_flags, 5) << "centred, no menu, owned";
        EXPECT_EQ(factory.last_parent, owner);
        EXPECT_FALSE(owner_enabled_inside) << "the owner takes no input while the chooser runs";
        EXPECT_TRUE(px_window_enabled(owner->platform_window()));
        EXPECT_EQ(px_windows(), std::vector<px_window*>{owner->platform_window()});
        // Escape ends these runs, so the size is stored even when nothing is chosen.
        EXPECT_EQ(state.width, c.expected.x) << "the laid-out size is remembered";
        EXPECT_EQ(state.height, c.expected.y);
    }
    px_set_dpi_scale(1.0);
}

TEST_F(chooser_window_test, a_choice_answers_its_row_and_is_remembered_for_its_query) {
    struct choice_case {
        const char* name;
        std::function<void(window_impl*)> choose;
        int32_t expected;
        std::string query;
    };
    // The answer is the row in the full list, not the filtered one: "gam" leaves a single visible
    // row, yet the result is 2. In the second case the top row starts selected, so one press of
    // down reaches row 1, stored under the empty query.
    const choice_case cases[] = {
        {"typed query and enter",
         [](window_impl* w) {
             px_headless_utf16(w->platform_window(), u"gam");
             key(w, px_key_enter);
         },
         2, "gam"},
        {"arrow down and keypad enter",
         [](window_impl* w) {
             key(w, px_key_down);
             key(w, px_key_keypad_enter);
         },
         1, ""},
        {"no row matches, so enter chooses nothing and escape ends it",
         [](window_impl* w) {
             px_headless_utf16(w->platform_window(), u"zzz");
             key(w, px_key_enter);
             key(w, px_key_escape);
         },
         -1, ""},
    };
    for (const choice_case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without a fresh state the choices of an earlier case would still be in the history
        // checked below.
        state = filter_window_state();
        const int32_t result = run(-1, c.choose);
        EXPECT_EQ(result, c.expected);
        // Must leave before the lookups below, as -1 turned into a size_t would index far past the
        // list.
        if (c.expected < 0) {
            EXPECT_TRUE(state.selected_items.pairs().empty());
            continue;
        }
        ASSERT_FALSE(state.selected_items.pairs().empty());
        EXPECT_EQ(state.selected_items.pairs().front(), std::make_pair(c.query, projects[size_t(c.expected)]));
        EXPECT_EQ(state.last_filter, c.query);
    }
}

TEST_F(chooser_window_test, cancelling_answers_minus_one_and_clears_the_remembered_query) {
    struct cancel_case {
        const char* name;
        std::function<void(window_impl*)> cancel;
    };
    const cancel_case cases[] = {
        {"escape", [](window_impl* w) { key(w, px_key_escape); }},
        {"cancel command", [](window_impl* w) { EXPECT_TRUE(filter_of(w)->try_run_command("cancel", value())); }},
        {"close box", [](window_impl* w) { px_headless_close(w->platform_window()); }},
    };
    for (const cancel_case& c : cases) {
        SCOPED_TRACE(c.name);
        state = filter_window_state();
        // A remembered query and choice are set up first, and "be" is typed before the cancel, so
        // both a kept query and an added choice would be noticed.
        state.selected_items.remember("al", projects[0]);
        state.last_filter = "al";
        const int32_t result = run(-1, [&](window_impl* w) {
            px_headless_utf16(w->platform_window(), u"be");
            c.cancel(w);
        });
        EXPECT_EQ(result, -1);
        if (std::string(c.name) != "close box") {
            EXPECT_EQ(state.last_filter, "");
        }
        EXPECT_EQ(state.selected_items.pairs().size(), 1u) << "a cancel adds nothing to the history";
        EXPECT_TRUE(px_window_enabled(owner->platform_window()));
        EXPECT_EQ(px_windows(), std::vector<px_window*>{owner->platform_window()});
    }
}

TEST_F(chooser_window_test, a_popup_that_cannot_be_made_answers_minus_one) {
    failing_factory failing;
    window_list& l = make_list(failing);
    state.last_filter = "al";
    // Called directly, because the function posted by run() insists on finding a popup. A valid
    // first row is given, so -1 can only come from the failure, which must also leave the state as
    // it was.
    EXPECT_EQ(run_chooser_window(owner->platform_window(), l, state, 1, "Switch Project", projects), -1);
    EXPECT_EQ(failing.calls, 1);
    EXPECT_EQ(px_windows(), std::vector<px_window*>{owner->platform_window()});
    EXPECT_TRUE(px_window_enabled(owner->platform_window()));
    EXPECT_EQ(state.last_filter, "al");
    EXPECT_TRUE(state.selected_items.pairs().empty());
}

TEST_F(chooser_window_test, selects_the_first_row_given_and_otherwise_the_top_row) {
    struct first_case {
        int32_t first_row;
        std::string selected;
    };
    // With four projects, 3 is the last row that can be given. Both -1 and 9 lie outside the list
    // and fall back to the top row.
    const first_case cases[] = {{2, projects[2]}, {-1, projects[0]}, {3, projects[3]}, {9, projects[0]}};
    for (const first_case& c : cases) {
        SCOPED_TRACE(c.first_row);
        state = filter_window_state();
        std::string selected;
        const int32_t result = run(c.first_row, [&](window_impl* w) {
            // Read before enter is pressed, as the popup and its table do not outlast the run.
            selected = selected_label(w);
            key(w, px_key_enter);
        });
        EXPECT_EQ(selected, c.selected);
        EXPECT_EQ(result, int32_t(std::find(projects.begin(), projects.end(), c.selected) - projects.begin()));
    }
}

}  // namespace
