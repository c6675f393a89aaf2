// Scroll events from the scroll bars an ordinary window keeps: one line or page on the bar's axis
// at the pointer, flagged as coming from a scroll bar.
#include <gtest/gtest.h>

#include "px/headless/headless.h"
#include "support/px_recording_handler.h"

namespace {

class headless_scroll_bar : public ::testing::Test {
protected:
    void SetUp() override { px_headless_install(); }
    void TearDown() override { px_headless_uninstall(); }

    px_window* make(int32_t flags) {
        events_.clear();
        px_window* w = px_create_window(new recording_handler(&events_), nullptr, 400, 300, "bars", flags);
        px_show_window(w);
        return w;
    }

    std::vector<px_event> events_;
};

TEST_F(headless_scroll_bar, each_request_gives_its_line_or_page_on_its_axis) {
    struct request_case {
        bool horizontal;
        int32_t request;
        float lines_x, lines_y, pages_x, pages_y;
    };
    const request_case cases[] = {
        {false, px_scroll_bar_line_back, 0, -1, 0, 0}, {false, px_scroll_bar_line_forward, 0, 1, 0, 0},
        {false, px_scroll_bar_page_back, 0, 0, 0, -1}, {false, px_scroll_bar_page_forward, 0, 0, 0, 1},
        {true, px_scroll_bar_line_back, -1, 0, 0, 0},  {true, px_scroll_bar_line_forward, 1, 0, 0, 0},
        {true, px_scroll_bar_page_back, 0, 0, -1, 0},  {true, px_scroll_bar_page_forward, 0, 0, 1, 0},
    };
    px_window* w = make(0);
    // The pointer's place comes from the last motion.
    px_headless_motion(w, {30, 40}, 100);
    px_headless_dispatch();
    for (const request_case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.horizontal ? "horizontal " : "vertical ") << c.request);
        events_.clear();
        px_headless_scroll_bar(w, c.horizontal, c.request);
        px_headless_dispatch();
        std::vector<px_event> scrolls = of_type(events_, px_event_scroll);
        ASSERT_EQ(scrolls.size(), 1u);
        const px_scroll_payload& s = scrolls[0].scroll;
        EXPECT_EQ(scrolls[0].window, w);
        EXPECT_DOUBLE_EQ(s.x, 30.5);
        EXPECT_DOUBLE_EQ(s.y, 40.5);
        EXPECT_EQ(s.from_scroll_bar, 1);
        EXPECT_EQ(s.lines_x, c.lines_x);
        EXPECT_EQ(s.lines_y, c.lines_y);
        EXPECT_EQ(s.pages_x, c.pages_x);
        EXPECT_EQ(s.pages_y, c.pages_y);
        EXPECT_EQ(s.notches_x, 0);
        EXPECT_EQ(s.notches_y, 0);
        EXPECT_EQ(s.phase, px_phase_none);
    }
}

TEST_F(headless_scroll_bar, other_requests_and_pop_ups_give_nothing) {
    px_window* w = make(0);
    // Thumb tracking, top, bottom and the end of a scroll are not scroll steps.
    for (int32_t request : {4, 5, 6, 7, 8, -1}) px_headless_scroll_bar(w, false, request);
    px_headless_dispatch();
    EXPECT_TRUE(of_type(events_, px_event_scroll).empty());

    px_window* popup = make(px_window_popup);
    px_headless_scroll_bar(popup, false, px_scroll_bar_line_forward);
    px_headless_dispatch();
    EXPECT_TRUE(of_type(events_, px_event_scroll).empty());
}

TEST_F(headless_scroll_bar, a_wheel_event_is_not_flagged_as_from_a_scroll_bar) {
    px_window* w = make(0);
    px_scroll_payload wheel{};
    wheel.notches_y = -1;
    wheel.lines_y = -3;
    px_headless_scroll(w, {5, 5}, wheel);
    px_headless_scroll_bar(w, false, px_scroll_bar_line_back);
    px_headless_dispatch();
    std::vector<px_event> scrolls = of_type(events_, px_event_scroll);
    ASSERT_EQ(scrolls.size(), 2u);
    EXPECT_EQ(scrolls[0].scroll.from_scroll_bar, 0);
    EXPECT_EQ(scrolls[1].scroll.from_scroll_bar, 1);
}

}  // namespace
