// The text control as the owner of the X11 primary selection, on the shared X server.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <memory>
#include <string>

#include "edit_fixture.h"
#include "px/backend.h"
#include "px/clipboard.h"
#include "px/linux/gtk_backend.h"
#include "px/platform.h"
#include "ui/window_factory.h"
#include "ui/window_impl.h"

namespace {

// Puts an edit fixture's control into a real GTK window, so that ownership of the selection passes
// through the X server as it would between programs.
class primary_selection : public ::testing::Test {
protected:
    void SetUp() override {
        // Has to be set before px_init starts GTK, which would otherwise load its accessibility
        // bridge. FALSE leaves a value already in the environment alone.
        g_setenv("NO_AT_BRIDGE", "1", FALSE);
        if (!px_init(px_gtk_backend(), "Quillet Text", "org.quillet.text")) GTEST_SKIP() << "no X display";
        factory = std::make_unique<default_window_factory>();
        root = SP<::control>(new ::control);
        f.control->frame = {0, 0, 200, 100};
        ::control::add_child(root.get(), f.control.get());
        window.reset(factory->create_window(nullptr, 200, 100, "primary", 0, root.get()));
        ASSERT_TRUE(window);
        f.set_text(U"one two three");
    }
    void TearDown() override {
        // Nothing of this test stays the primary selection's owner.
        px_copy_to_clipboard(px_clipboard_selection, "", nullptr, {});
        // Released in the reverse of the order they were made: the window before the root control
        // it was given as a raw pointer, then the factory, and the backend last.
        window.reset();
        root = nullptr;
        factory.reset();
        px_uninstall_backend();
    }
    // Selects as a command would: in an edit, which the control hears of when it closes.
    void select(Region r) {
        f.buffer->beginEdit("select");
        f.select({r});
        f.buffer->endEdit(false);
    }
    // Asks the platform rather than the control, so it returns the text of whoever owns the
    // selection at that moment.
    std::string primary() {
        std::string text;
        EXPECT_TRUE(px_copy_from_clipboard(px_clipboard_selection, &text, nullptr, nullptr));
        return text;
    }
    // Replaces the whole settings object. Passing {} therefore brings clear_selection back to its
    // default instead of keeping an earlier false.
    void use_settings(value::object_t s) { f.view()->setSettings(SP<settings>(new settings(value(std::move(s))))); }

    // Declared first and so destroyed last: the control in it is also a child of root.
    edit_fixture f;
    std::unique_ptr<default_window_factory> factory;
    SP<::control> root;
    std::unique_ptr<window_impl> window;
};

TEST_F(primary_selection, HoldsTheSelectedTextAndTheControlTakingItAgainKeepsTheSelection) {
    select(Region(4, 7));
    EXPECT_EQ(primary(), "two");
    // The control already owns the selection from the first select. Taking it again must not count
    // as losing it to another owner, or 0 to 7 would collapse to a caret.
    select(Region(0, 7));
    ASSERT_EQ(f.view()->sel().size(), 1u);
    EXPECT_EQ(f.view()->sel()[0].a, 0);
    EXPECT_EQ(f.view()->sel()[0].b, 7);
    EXPECT_EQ(primary(), "one two");
}

TEST_F(primary_selection, AnotherOwnerCollapsesTheSelectionUnlessClearSelectionIsOff) {
    use_settings({{"clear_selection", value(false)}});
    select(Region(4, 7));
    px_copy_to_clipboard(px_clipboard_selection, "elsewhere", nullptr, {});
    EXPECT_EQ(f.view()->sel()[0].a, 4);
    EXPECT_EQ(f.view()->sel()[0].b, 7);
    EXPECT_EQ(primary(), "elsewhere");

    // With the default setting, losing ownership leaves a caret at the region's b end: 8 to 13
    // becomes 13 to 13.
    use_settings({});
    select(Region(8, 13));
    EXPECT_EQ(primary(), "three");
    px_copy_to_clipboard(px_clipboard_selection, "elsewhere", nullptr, {});
    ASSERT_EQ(f.view()->sel().size(), 1u);
    EXPECT_EQ(f.view()->sel()[0].a, 13);
    EXPECT_EQ(f.view()->sel()[0].b, 13);
}

TEST_F(primary_selection, PastesTheSelectionClipboardAtAPointAsOneEdit) {
    px_copy_to_clipboard(px_clipboard_selection, "XY", nullptr, {});
    const rect area = f.control->text_area_in_window();
    // Offset 3 is the boundary after "one". The layout position is relative to the text area, so
    // the click below adds the area's corner, plus 2 units to land inside the row and still
    // nearest to that boundary.
    const vec2 at = f.view()->textToLayout(3);
    // Left of the text area nothing is pasted.
    f.control->paste_selection_clipboard_at(vec2{area.left - 1, area.top + 2});
    EXPECT_EQ(f.text(), U"one two three");
    f.control->paste_selection_clipboard_at(vec2{area.left + at.x + 2, area.top + at.y + 2});
    EXPECT_EQ(f.text(), U"oneXY two three");
    // The paste closes its edit, and the single undo below takes all of it back.
    EXPECT_FALSE(f.buffer->editOpen());
    f.buffer->undo();
    EXPECT_EQ(f.text(), U"one two three");
}

// What a platform may send for the selection clipboard: a copy of the selection, a paste into it.
TEST_F(primary_selection, SelectionClipboardRequestsCopyAndPasteAsOneEdit) {
    // Keeps the region 4 to 7 when "elsewhere" takes over the clipboard. By default it would
    // collapse to a caret at 7, leaving no text for the copy request and making the paste insert
    // after "two" instead of replacing it.
    use_settings({{"clear_selection", value(false)}});
    select(Region(4, 7));
    px_copy_to_clipboard(px_clipboard_selection, "elsewhere", nullptr, {});
    px_event copy;
    copy.type = px_event_selection_copy;
    // These requests arrive through on_key although no key is involved; true means that the
    // control handled them.
    EXPECT_TRUE(f.control->on_key(copy));
    EXPECT_EQ(primary(), "two");
    EXPECT_EQ(f.text(), U"one two three");

    px_copy_to_clipboard(px_clipboard_selection, "XY", nullptr, {});
    px_event paste;
    paste.type = px_event_selection_paste;
    EXPECT_TRUE(f.control->on_key(paste));
    EXPECT_EQ(f.text(), U"one XY three");
    EXPECT_FALSE(f.buffer->editOpen());
    f.buffer->undo();
    EXPECT_EQ(f.text(), U"one two three");
}

}  // namespace
