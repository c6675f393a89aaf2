// Dragging a text control's selection out and dropping text onto it, through the headless back
// end's in-process drag session.
#include "vantrel/ui/text_drag_drop.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "px/drag.h"
#include "px/headless/headless.h"
#include "text_control_window_fixture.h"
#include "vantrel/text/text_buffer_selection.h"

namespace {

// Every test starts from "one two three" with "two", offsets 4 to 7, selected. A test plans the
// drop first and then calls drag_from, since the whole drag session, drop included, is over when
// drag_from returns.
struct TextDragDrop : text_control_window_fixture {
    void SetUp() override {
        text_control_window_fixture::SetUp();
        use_settings({{"gutter", value(false)}});
        set_text(U"one two three", {Region(4, 7)});
    }
    // Gives a window position just right of the left edge of the character at offset and halfway
    // down its row, so that hit testing lands on that offset and not on a neighbouring row.
    vec2 point_at(int64_t offset) {
        const vec2 p = view()->textToLayout(offset);
        const rect area = control->text_area_in_window();
        return vec2{area.left + p.x + 2, area.top + p.y + view()->lineHeight() / 2};
    }
    // Presses on the selection and moves: the text is dragged out.
    void drag_from(int64_t offset) {
        const vec2 p = point_at(offset);
        control->try_run_command(
            "drag_select",
            value(value::object_t{
                {"event", value(value::object_t{{"x", value(p.x)}, {"y", value(p.y)}, {"button", value(1)}})}}));
        // The 20 units of movement turn the press into a drag; a press released in place only sets
        // a caret.
        px_headless_motion(pw, vec2{p.x + 20, p.y}, 2000);
        px_headless_dispatch();
    }
    std::string text_now() { return utf32_to_utf8(buffer->allText()); }
    // The named regions exist only for the length of a drag, so finding them afterwards means that
    // the cleanup did not run.
    bool has_drag_area() { return view()->selection()->findNamedRegions("drag_area") != nullptr; }
};

TEST_F(TextDragDrop, AMoveWithinTheViewIsOneUndoStep) {
    // Offset 13 is the end of the text. Taking out the three letters of "two" shifts that target
    // to 10, so the text lands at, and is selected from, 10 to 13.
    px_headless_plan_drop({pw, point_at(13), 0});
    drag_from(5);
    const px_headless_drag_record r = px_headless_last_drag();
    EXPECT_EQ(r.drags, 1);
    EXPECT_EQ(r.text, "two");
    EXPECT_EQ(r.allowed_effects, px_drop_copy | px_drop_move);
    EXPECT_EQ(r.effect, px_drop_move);
    EXPECT_EQ(text_now(), "one  threetwo");
    ASSERT_EQ(view()->sel().size(), 1u);
    EXPECT_EQ(view()->sel()[0].begin(), 10);
    EXPECT_EQ(view()->sel()[0].end(), 13);
    EXPECT_FALSE(has_drag_area());
    EXPECT_FALSE(window->is_dragging());
    EXPECT_FALSE(buffer->editOpen());
    ASSERT_TRUE(buffer->canUndo());
    buffer->undo();
    EXPECT_EQ(text_now(), "one two three");
    // One undo took back both the erase and the insert, and nothing older is left to undo.
    EXPECT_FALSE(buffer->canUndo());
}

TEST_F(TextDragDrop, ADropOnTheSelectionIsRefused) {
    // Offset 6 lies inside the selection from 4 to 7, so text, selection and undo history all stay
    // as they were.
    px_headless_plan_drop({pw, point_at(6), 0});
    drag_from(5);
    EXPECT_EQ(px_headless_last_drag().effect, px_drop_none);
    EXPECT_EQ(text_now(), "one two three");
    EXPECT_EQ(view()->sel()[0].begin(), 4);
    EXPECT_EQ(view()->sel()[0].end(), 7);
    EXPECT_FALSE(has_drag_area());
    EXPECT_FALSE(control->drop_hovering());
    EXPECT_FALSE(buffer->canUndo());
}

TEST_F(TextDragDrop, ACopyTakenOutsideLeavesTheTextAndJoinsRegionsByLines) {
    select({Region(0, 3), Region(8, 13)});
    // With no window in the plan the drop happens outside, and the last field is the effect that
    // the target reports.
    px_headless_plan_drop({nullptr, {}, px_drop_copy});
    drag_from(1);
    EXPECT_EQ(px_headless_last_drag().text, "one\nthree");
    EXPECT_EQ(px_headless_last_drag().effect, px_drop_copy);
    EXPECT_EQ(text_now(), "one two three");
    EXPECT_FALSE(has_drag_area());
    EXPECT_FALSE(buffer->canUndo());
}

TEST_F(TextDragDrop, AMoveTakenOutsideErasesTheText) {
    // Here the source does the erasing, once the target reports a move. Both spaces around "two"
    // remain.
    px_headless_plan_drop({nullptr, {}, px_drop_move});
    drag_from(5);
    EXPECT_EQ(text_now(), "one  three");
    buffer->undo();
    EXPECT_EQ(text_now(), "one two three");
}

TEST_F(TextDragDrop, AClickOnTheSelectionWithoutMovingPlacesACaret) {
    const vec2 p = point_at(5);
    control->try_run_command(
        "drag_select",
        value(value::object_t{
            {"event", value(value::object_t{{"x", value(p.x)}, {"y", value(p.y)}, {"button", value(1)}})}}));
    // The press alone already captures the mouse but leaves the selection; the caret is placed on
    // release.
    EXPECT_TRUE(window->is_dragging());
    px_headless_button(pw, p, px_button_left, false, 2000);
    px_headless_dispatch();
    EXPECT_FALSE(window->is_dragging());
    ASSERT_EQ(view()->sel().size(), 1u);
    EXPECT_EQ(view()->sel()[0].a, 5);
    EXPECT_EQ(view()->sel()[0].b, 5);
    EXPECT_EQ(px_headless_last_drag().drags, 0);
}

TEST_F(TextDragDrop, DropsFromElsewhereInsertAndSelectTheirText) {
    std::unique_ptr<px_shared_data> data(px_create_shared_data());
    data->set_text("new ");
    // Entering returns the accepted effect and turns hovering on; the drop turns it off, inserts
    // four characters at 0 and selects them.
    EXPECT_EQ(window->platform_drag_enter(point_at(0), data.get(), px_drop_copy), px_drop_copy);
    EXPECT_TRUE(control->drop_hovering());
    EXPECT_TRUE(window->platform_drop(point_at(0), data.get(), px_drop_copy));
    EXPECT_FALSE(control->drop_hovering());
    EXPECT_EQ(text_now(), "new one two three");
    EXPECT_EQ(view()->sel()[0].begin(), 0);
    EXPECT_EQ(view()->sel()[0].end(), 4);
    buffer->undo();
    EXPECT_EQ(text_now(), "one two three");

    // Data without text is taken and changes nothing; the window does not even offer it.
    std::unique_ptr<px_shared_data> empty(px_create_shared_data());
    EXPECT_FALSE(control->platform_drop_data(empty.get(), px_drop_copy));
    EXPECT_TRUE(control->platform_drop(point_at(0), empty.get()));
    EXPECT_EQ(text_now(), "one two three");
}

}  // namespace
