/*
 * Drives the button classes with synthetic presses, releases and keys, and compares the commands
 * that reach their parent window. CommandParent stores each command as a pair of id and
 * notification code, in order of arrival. Posted commands show up there after Pump has run the
 * pending messages, so the tests pump before they compare. The skin tests look at the bitmaps,
 * mask runs and checked states instead.
 */
#include "lumidrafts/controls/buttons.h"
#include "window_fixture.h"

#include <vector>

namespace {

// A parent that keeps the commands its buttons send or post.
class CommandParent : public CWnd {
public:
    // id, and the notification code, or -1 for a command that no control sent
    std::vector<std::pair<int, int>> commands;

protected:
    // WM_COMMAND carries the control's handle in lParam, and zero there means no control sent it.
    // BN_CLICKED is itself 0, so the value -1 is needed to tell a posted command from a plain
    // click.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        commands.emplace_back(LOWORD(wParam), lParam != 0 ? HIWORD(wParam) : -1);
        return TRUE;
    }
};

class ButtonTest : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        // A skip in the base SetUp returns from that function only, so without this test the
        // parent would still be created.
        if (IsSkipped()) return;
        ASSERT_TRUE(parent.Create("tavix.Parent", "", WS_CHILD | kVisible, CRect(0, 0, 400, 300), &top, 1));
    }
    void Pump() { AfxPumpPending(); }
    CommandParent parent;
};

using Clicks = std::vector<std::pair<int, int>>;

TEST_F(ButtonTest, DropDownPressPostsOneCommandAndStaysPushedUntilReset) {
    CCoolButton button;
    ASSERT_TRUE(button.Create("Presets", BS_PUSHBUTTON | kVisible, CRect(10, 10, 110, 40), &parent, 31));
    // The posted id equals the control's own id here, so the code in the record is what separates
    // a drop-down command from a click. The button is 100 wide: x = 95 falls in the drop-down
    // part, x = 20 in the main part.
    button.SetCommand(31, 31);
    // The parent's popup menu takes the release of this press.
    Press(button, 95, 15);
    Pump();
    EXPECT_EQ(parent.commands, (Clicks{{31, -1}}));
    EXPECT_TRUE(button.IsDropDownPushed());
    // A release that comes before the command is handled leaves the part pushed too.
    button.ResetState();
    Press(button, 95, 15);
    Release(button, 95, 15);
    EXPECT_TRUE(button.IsDropDownPushed());
    Pump();
    EXPECT_EQ(parent.commands, (Clicks{{31, -1}, {31, -1}}));
    EXPECT_TRUE(button.IsDropDownPushed());
    // The next click only clears the pushed look.
    Press(button, 20, 15);
    Release(button, 20, 15);
    Pump();
    EXPECT_FALSE(button.IsDropDownPushed());
    // The count is still 2, so the click that cleared the pushed look sent no command.
    EXPECT_EQ(parent.commands.size(), 2u);
    // A plain click on the main part.
    Press(button, 20, 15);
    EXPECT_TRUE(button.IsPressed());
    Release(button, 20, 15);
    Pump();
    EXPECT_EQ(parent.commands, (Clicks{{31, -1}, {31, -1}, {31, BN_CLICKED}}));
    // ResetState takes effect at once, with no pump between.
    button.PressDropDown();
    button.ResetState();
    EXPECT_FALSE(button.IsDropDownPushed());
}

TEST_F(ButtonTest, WithoutPostedIdTheDropDownPartIsPartOfTheButton) {
    CCoolButton button;
    ASSERT_TRUE(button.Create("Go", BS_PUSHBUTTON | kVisible, CRect(10, 10, 110, 40), &parent, 32));
    // The same point hits the drop-down part in the test above, where SetCommand was called.
    // Without that call the press ends as an ordinary BN_CLICKED.
    EXPECT_FALSE(button.HitDropDown(CPoint(95, 15)));
    EXPECT_FALSE(button.PressDropDown());
    Press(button, 95, 15);
    Release(button, 95, 15);
    Pump();
    EXPECT_EQ(parent.commands, (Clicks{{32, BN_CLICKED}}));
}

TEST_F(ButtonTest, AltDownOpensTheDropDownAndStyleSetsDefault) {
    CCoolButton button;
    ASSERT_TRUE(button.Create("Presets", BS_PUSHBUTTON | kVisible, CRect(10, 10, 110, 40), &parent, 33));
    button.SetCommand(33, 33);
    // A key pressed while Alt is held arrives as WM_SYSKEYDOWN, not WM_KEYDOWN.
    button.SendMessage(WM_SYSKEYDOWN, VK_DOWN, 0);
    Pump();
    EXPECT_EQ(parent.commands, (Clicks{{33, -1}}));
    EXPECT_EQ(button.SendMessage(WM_GETDLGCODE) & DLGC_UNDEFPUSHBUTTON, DLGC_UNDEFPUSHBUTTON);
    button.SendMessage(BM_SETSTYLE, BS_DEFPUSHBUTTON, 0);
    EXPECT_TRUE(button.IsDefault());
    EXPECT_EQ(button.SendMessage(WM_GETDLGCODE) & DLGC_DEFPUSHBUTTON, DLGC_DEFPUSHBUTTON);
    // The default state is kept apart from the type bits: they read BS_OWNERDRAW even after
    // BM_SETSTYLE passed BS_DEFPUSHBUTTON. Ask IsDefault, not the style.
    EXPECT_EQ(button.GetStyle() & BS_TYPEMASK, static_cast<DWORD>(BS_OWNERDRAW));
}

TEST_F(ButtonTest, SkinFromAStripOfFourFrames) {
    BitmapEx strip;
    // Frames are stacked downwards and their height rounds down: 130 / 4 = 32, with two rows left
    // over. The width of 40 is kept.
    ASSERT_TRUE(strip.CreateAndFill(40, 130, 0xFF102030));
    CxSkinButton button;
    ASSERT_TRUE(button.Create("", BS_PUSHBUTTON | kVisible, CRect(10, 10, 50, 42), &parent, 34));
    // A count of zero frames is refused and leaves the button without bitmaps.
    EXPECT_FALSE(button.SetSkinFromStrip(&strip, 0));
    EXPECT_EQ(button.GetBitmap(CxSkinButton::kNormal), nullptr);
    ASSERT_TRUE(button.SetSkinFromStrip(&strip, 4));
    for (int which : {CxSkinButton::kNormal, CxSkinButton::kDown, CxSkinButton::kOver, CxSkinButton::kDisabled}) {
        BITMAP info;
        ASSERT_NE(button.GetBitmap(which), nullptr) << which;
        GetObject(button.GetBitmap(which), sizeof info, &info);
        EXPECT_EQ(info.bmWidth, 40);
        EXPECT_EQ(info.bmHeight, 32);
    }
    // Four frames fill normal, down, over and disabled; focus and mask stay null, and without a
    // mask the region is empty.
    EXPECT_EQ(button.GetBitmap(CxSkinButton::kFocus), nullptr);
    EXPECT_EQ(button.GetBitmap(CxSkinButton::kMask), nullptr);
    EXPECT_TRUE(button.GetRegion().empty());
    EXPECT_EQ(button.GetDrawMode(), 0);
}

TEST_F(ButtonTest, MaskRegionHoldsTheRunsOfNonWhitePixels) {
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap mask;
    ASSERT_TRUE(mask.CreateCompatibleBitmap(&dc, 6, 2));
    CBitmap* old = dc.SelectObject(&mask);
    dc.FillSolidRect(0, 0, 6, 2, RGB(255, 255, 255));
    dc.FillSolidRect(1, 0, 2, 1, RGB(0, 0, 0));
    dc.FillSolidRect(4, 0, 2, 1, RGB(0, 0, 0));
    dc.FillSolidRect(0, 1, 6, 1, RGB(0, 0, 0));
    // GDI lets a bitmap be selected into one device context at a time, so the mask is released
    // from this one before it is read.
    dc.SelectObject(old);
    std::vector<CRect> runs = CxSkinButton::CreateRgnFromBitmap(mask, 0xFFFFFF);
    // Each run is one row high with its right and bottom edges excluded: black pixels 1 and 2 of
    // row 0 give (1, 0, 3, 1). The white pixel at x = 3 splits that row in two. Runs come row by
    // row, left to right.
    EXPECT_EQ(runs, (std::vector<CRect>{CRect(1, 0, 3, 1), CRect(4, 0, 6, 1), CRect(0, 1, 6, 2)}));
}

TEST_F(ButtonTest, CheckingOneSkinnedRadioUnchecksTheOthersOfItsGroup) {
    CxSkinButton a, b, c, other;
    ASSERT_TRUE(a.Create("a", BS_AUTORADIOBUTTON | kGroupStartStyle | kVisible, CRect(0, 0, 20, 20), &parent, 41));
    ASSERT_TRUE(b.Create("b", BS_AUTORADIOBUTTON | kVisible, CRect(0, 30, 20, 50), &parent, 42));
    ASSERT_TRUE(c.Create("c", BS_AUTORADIOBUTTON | kVisible, CRect(0, 60, 20, 80), &parent, 43));
    ASSERT_TRUE(
        other.Create("d", BS_AUTORADIOBUTTON | kGroupStartStyle | kVisible, CRect(0, 90, 20, 110), &parent, 44));
    EXPECT_EQ(a.GetKind(), CxSkinButton::kRadio);
    // Both groups get a checked button first, so the click on b has one mark to clear, in a, and
    // one to leave alone, in other.
    other.SendMessage(BM_SETCHECK, 1, 0);
    a.SendMessage(BM_SETCHECK, 1, 0);
    Pump();
    Press(b, 5, 5);
    Release(b, 5, 5);
    Pump();
    EXPECT_EQ(a.SendMessage(BM_GETCHECK), 0);
    EXPECT_EQ(b.SendMessage(BM_GETCHECK), 1);
    EXPECT_EQ(c.SendMessage(BM_GETCHECK), 0);
    EXPECT_EQ(other.SendMessage(BM_GETCHECK), 1);  // another group
}

TEST_F(ButtonTest, SkinnedCheckBoxTogglesAndADoubleClickIsASecondPress) {
    CxSkinButton box;
    ASSERT_TRUE(box.Create("box", BS_AUTOCHECKBOX | kVisible, CRect(0, 0, 40, 20), &parent, 45));
    EXPECT_EQ(box.GetKind(), CxSkinButton::kCheckBox);
    Press(box, 5, 5);
    Release(box, 5, 5);
    EXPECT_EQ(box.GetChecked(), 1);
    Press(box, 5, 5);
    Release(box, 5, 5);
    // The two clicks before took the box to 1 and back to 0; the release after this press brings
    // it to 1 again.
    Button(box, GDK_2BUTTON_PRESS, 1, 5, 5);
    EXPECT_TRUE(box.IsPushed());  // the double click pressed it again
    Release(box, 5, 5);
    Pump();
    EXPECT_EQ(box.GetChecked(), 1);
    // Clicks: two plain ones and the one the double click made.
    int clicks = 0;
    // Counts only clicks of this box, so other notifications in the record don't matter.
    for (auto& [id, code] : parent.commands) clicks += id == 45 && code == BN_CLICKED;
    EXPECT_EQ(clicks, 3);
    // The key press alone toggles the box, with no key release sent.
    box.SendMessage(WM_KEYDOWN, VK_SPACE, 0);
    EXPECT_EQ(box.GetChecked(), 0);
    CxSkinButton push;
    ASSERT_TRUE(push.Create("push", BS_PUSHBUTTON | kVisible, CRect(50, 0, 90, 20), &parent, 46));
    push.SendMessage(BM_SETCHECK, 1, 0);
    EXPECT_EQ(push.GetChecked(), 0);  // a push button is never checked
}

TEST_F(ButtonTest, ToolTipTextCoversTheButton) {
    CTavixButton button;
    ASSERT_TRUE(button.Create("Tip", BS_PUSHBUTTON | kVisible, CRect(10, 10, 110, 40), &parent, 47));
    // A null text creates no tool tip at all, even when activation is asked for.
    button.SetToolTipText(nullptr, true);
    EXPECT_FALSE(button.GetToolTip().Exists());
    button.SetToolTipText("Saves the photo", true);
    EXPECT_TRUE(button.IsToolTipActive());
    // Must be an assert, as the next line dereferences the result.
    ASSERT_NE(button.GetToolTip().TextAt(&button, CPoint(50, 10)), nullptr);
    EXPECT_EQ(*button.GetToolTip().TextAt(&button, CPoint(50, 10)), "Saves the photo");
}

}  // namespace
