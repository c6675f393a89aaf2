// The changelog: when a session asks for it, and the window that opens once the notes are read.
#include "quillet_text/changelog_window.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "core/io/default_file_system.h"
#include "core/json.h"
#include "core/thread.h"
#include "core/ui_queue.h"
#include "core/work_queue.h"
#include "px/headless/headless.h"
#include "px/keys.h"
#include "px/platform.h"
#include "quillet_text/app_constants.h"
#include "support/temp_dir.h"
#include "support/thread_gate.h"
#include "ui/minihtml_control.h"
#include "ui/scroll_area.h"
#include "ui/theme.h"
#include "ui/window_factory.h"
#include "ui/window_impl.h"

namespace {

TEST(changelog_due, only_a_session_of_an_older_build_asks_for_it) {
    // The rows are built around the running build, so they hold for whatever number it has. A
    // build of 3114 would give 3113 as the older neighbour and 3115 as the newer.
    const std::string build = get_build_number();
    const std::string older = std::to_string(std::stoll(build) - 1), newer = std::to_string(std::stoll(build) + 1);
    struct row {
        std::string session;
        bool due;
    };
    // Due means a whole number from 1 up to just below this build. Zero is below it too but is not
    // due, so a bare less-than would fail here. A string, a fraction, a missing member and a root
    // that is no object are answered with false as well.
    const row rows[] = {
        {"{\"last_version\": " + older + "}", true},
        {"{\"last_version\": 1}", true},
        {"{\"last_version\": " + build + "}", false},
        {"{\"last_version\": " + newer + "}", false},
        {"{\"last_version\": 0}", false},
        {"{\"last_version\": \"" + older + "\"}", false},
        {"{\"last_version\": 3000.5}", false},
        {"{}", false},
        {"[]", false},
    };
    for (const row& r : rows) {
        value v;
        ASSERT_TRUE(parse_json(substring(r.session), v)) << r.session;
        EXPECT_EQ(changelog_due(v), r.due) << r.session;
    }
    // The session the editor writes next holds this build, so the notes show once.
    value written;
    ASSERT_TRUE(parse_json(substring("{\"last_version\": " + build + "}"), written));
    EXPECT_FALSE(changelog_due(written));
}

struct changelog_window_test : ::testing::Test {
    void SetUp() override { px_headless_install(); }
    void TearDown() override { px_headless_uninstall(); }

    // Drives the UI thread by hand, as no main loop runs in these tests: finished reads and window
    // closing move on only through the queue and the GLib context pumped here. The condition is
    // looked at before the deadline, so one that already holds passes at once. False means
    // thread_wait_bound ran out.
    template <class F>
    bool run_until(F done) {
        const auto end = std::chrono::steady_clock::now() + thread_wait_bound;
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            run_due_items(*px_ui_work_queue());
            while (g_main_context_iteration(nullptr, FALSE)) {}
            sleep_ms(1);
        }
        return true;
    }
    // Goes from the root to its first child, the scroll area, and on to the page inside it. A null
    // comes back when a step finds another kind of control, so the caller's assertion fails
    // instead of the test crashing.
    static html_control* html_of(window_impl* w) {
        auto* area = w && w->root() ? dynamic_cast<scroll_area_control*>(w->root()->first_child) : nullptr;
        return area ? dynamic_cast<html_control*>(area->content()) : nullptr;
    }

    // Members go in reverse order, so the folder outlives the file system that reads from it.
    support::temp_dir dir;
    default_file_system files{px_ui_work_queue(), 1};
    default_window_factory factory;
};

TEST_F(changelog_window_test, opens_a_window_per_run_with_the_notes_once_read) {
    const std::string path = dir / "notes.html";
    support::temp_dir::write(path, "<html><body><h1>Build 1</h1><p>Fixed <a href=\"https://x.test/\">it</a>.</p>");
    // The same path is asked for twice on purpose: each call has to give its own window, so two
    // are awaited below.
    show_changelog(files, factory, nullptr, nullptr, path);
    show_changelog(files, factory, nullptr, nullptr, path);
    EXPECT_TRUE(px_windows().empty());  // nothing before the read ends
    ASSERT_TRUE(run_until([] { return px_windows().size() == 2; }));

    for (window_impl* w : window_impl::all_windows()) {
        EXPECT_EQ(px_window_client_size(w->platform_window()), (vec2{800, 700}));
        html_control* html = html_of(w);
        ASSERT_TRUE(html);
        ASSERT_TRUE(html->document());
        EXPECT_TRUE(html->link_handler);
        EXPECT_LE(html->frame.width(), 800);
        EXPECT_GT(html->size_hints().preferred.y, 0);
    }
    // Escape released does nothing; pressed, it closes that window only; the commands close too.
    std::vector<window_impl*> open = window_impl::all_windows();
    px_headless_key(open[0]->platform_window(), false, px_key_escape, 0);
    px_headless_key(open[0]->platform_window(), true, px_key_escape, 0);
    // Closing is awaited, not expected at once. From here on open[0] must not be touched, while
    // open[1] is still a live window.
    ASSERT_TRUE(run_until([] { return px_windows().size() == 1; }));
    EXPECT_TRUE(open[1]->root()->try_run_command("close_window", value()));
    ASSERT_TRUE(run_until([] { return px_windows().empty(); }));
}

TEST_F(changelog_window_test, notes_that_cannot_be_read_open_nothing) {
    show_changelog(files, factory, nullptr, nullptr, dir / "missing.html");
    bool read = false;
    // A second, readable file read after it: once it opened, the first has long been answered.
    const std::string path = dir / "present.html";
    support::temp_dir::write(path, "<p>x</p>");
    show_changelog(files, factory, nullptr, nullptr, path);
    ASSERT_TRUE(run_until([&] { return (read = px_windows().size() == 1); }));
    // One more pass over the queue, so a late answer for the missing file would still show up as a
    // second window in the count.
    run_due_items(*px_ui_work_queue());
    EXPECT_EQ(px_windows().size(), 1u);
    // The failed read handed straight to the result step: without contents it answers null and
    // makes no window.
    EXPECT_EQ(show_changelog_result(std::nullopt, "gone", factory, nullptr, nullptr), nullptr);
}

}  // namespace
