/*
 * Places a spin button beside an edit control and checks that the two keep one number between
 * them, whether it is set from code, typed, clicked or stepped with the arrow keys. The edit's
 * text is where the number is read, and the parent learns of a change through the edit's EN_CHANGE
 * command. The edit must be created before the spin, which takes the control made before it as its
 * buddy. Tests clear the recorded commands before they count them.
 */
#include "control_input.h"

#include "lumidrafts/platform/controls.h"
#include "lumidrafts/platform/spin_button_ctrl.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using namespace control_input;

// Has to be in the environment before GTK starts, hence a static initialiser rather than a line in
// SetUp.
const bool kNoAccessibilityBridge = setenv("NO_AT_BRIDGE", "1", 1) == 0;

// UDS_AUTOBUDDY picks the preceding control as buddy, UDS_SETBUDDYINT writes the position into it,
// and UDS_NOTHOUSANDS keeps 12345 from being written with a separator.
constexpr DWORD kTemplateStyle =
    DWORD{WS_VISIBLE} | UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS | UDS_NOTHOUSANDS;

class SpinButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_DISPLAY();
        ASSERT_TRUE(parent.CreateTop(CRect(60, 60, 360, 200)));
        ASSERT_TRUE(edit.Create(DWORD{WS_VISIBLE} | ES_NUMBER, CRect(20, 20, 120, 44), &parent, kEdit));
        // As a template gives it: made right after its buddy, somewhere near it.
        ASSERT_TRUE(spin.Create(kTemplateStyle, CRect(0, 0, 16, 24), &parent, kSpin));
        spin.SetRange32(-32767, 32767);
        parent.ShowWindow(SW_SHOW);
        ASSERT_TRUE(Shown(parent));
        Settle();
        // Drops what creating and showing the controls may have sent, so that a test counts only
        // its own changes.
        parent.commands.clear();
    }
    void TearDown() override {
        if (parent.GetSafeHwnd() != nullptr) parent.DestroyWindow();
        Settle();
    }
    static constexpr UINT kEdit = 1260;
    static constexpr UINT kSpin = 1503;
    NotifyParent parent;
    CEdit edit;
    CSpinButtonCtrl spin;
};

TEST_F(SpinButtonTest, TheTemplatesBuddyIsTheEditBeforeItAndTheArrowsSitAtItsRightEdge) {
    EXPECT_EQ(spin.GetBuddy(), &edit);
    CRect e, s;
    edit.GetWindowRect(&e);
    spin.GetWindowRect(&s);
    // GetWindowRect gives screen coordinates, while the expected rectangles are in the parent's
    // client area.
    parent.ScreenToClient(&e);
    parent.ScreenToClient(&s);
    // The spin keeps its width of 16 and takes it from the edit: the edit shrinks from 20..120 to
    // 20..104, and the spin fills 104..120 at the edit's height. The place it was created at does
    // not matter.
    EXPECT_EQ(e, CRect(20, 20, 104, 44));
    EXPECT_EQ(s, CRect(104, 20, 120, 44));
}

TEST_F(SpinButtonTest, SettingThePositionWritesThePlainNumberAndTheParentHearsTheEdit) {
    struct Case {
        int pos;
        const char* text;
    };
    // Neighbouring entries differ, so every step must write and send exactly one EN_CHANGE. 40000
    // lies above the range and is held at 32767.
    const Case cases[] = {{-5, "-5"}, {12345, "12345"}, {-32767, "-32767"}, {40000, "32767"}, {0, "0"}};
    for (const Case& c : cases) {
        parent.commands.clear();
        spin.SetPos32(c.pos);
        EXPECT_EQ(edit.GetWindowText(), c.text);
        EXPECT_EQ(parent.CommandCodes(kEdit), std::vector<WORD>{EN_CHANGE}) << c.text;
    }
    // The same number again writes nothing.
    parent.commands.clear();
    spin.SetPos32(0);
    EXPECT_TRUE(parent.commands.empty());
    // The position follows what is typed in the buddy.
    edit.SetWindowText("77");
    EXPECT_EQ(spin.GetPos32(), 77);
}

TEST_F(SpinButtonTest, ClicksOnTheArrowsAndTheBuddysArrowKeysStepTheNumber) {
    // Starting at -1 takes the number across zero: one click up gives 0, then two down give -2.
    spin.SetPos32(-1);
    parent.commands.clear();
    MoveTo(spin, spin.GetUpRect().CenterPoint());
    Settle();
    Button(true);
    Button(false);
    ASSERT_TRUE(PumpUntil([&] { return edit.GetWindowText() == "0"; })) << edit.GetWindowText();
    MoveTo(spin, spin.GetDownRect().CenterPoint());
    Settle();
    for (int i = 0; i < 2; ++i) {
        Button(true);
        Button(false);
    }
    ASSERT_TRUE(PumpUntil([&] { return edit.GetWindowText() == "-2"; })) << edit.GetWindowText();
    // One change for each of the three clicks; a button held too long and repeating would add
    // more.
    EXPECT_EQ(parent.CommandCodes(kEdit), (std::vector<WORD>{EN_CHANGE, EN_CHANGE, EN_CHANGE}));
    EXPECT_TRUE(parent.notices.empty()) << "the parent reads the edit, never the spin";

    Settle();  // the second click's double-click report too
    edit.SetFocus();
    MoveTo(edit, CPoint(5, 5));
    Settle();
    Key(GDK_KEY_Up);
    Key(GDK_KEY_Up);
    Key(GDK_KEY_Up);
    // Three steps up from -2 end at 1. Waiting for that first means that the 0 awaited below can
    // only come from the Down key.
    ASSERT_TRUE(PumpUntil([&] { return edit.GetWindowText() == "1"; })) << edit.GetWindowText();
    Key(GDK_KEY_Down);
    ASSERT_TRUE(PumpUntil([&] { return edit.GetWindowText() == "0"; })) << edit.GetWindowText();
}

TEST_F(SpinButtonTest, AtTheEndOfTheRangeTheNumberStaysAndADisabledSpinStepsNothing) {
    spin.SetRange32(1, 16);
    spin.SetPos32(16);
    MoveTo(spin, spin.GetUpRect().CenterPoint());
    Settle();
    Button(true);
    Button(false);
    // Nothing is expected to change, so there is no condition to wait for; the pending input is
    // simply let through before the text is checked.
    Settle();
    EXPECT_EQ(edit.GetWindowText(), "16");
    spin.EnableWindow(FALSE);
    edit.EnableWindow(FALSE);
    // Down is the direction that could still move, to 15, so an unchanged 16 shows that the
    // disabled spin ignored the click.
    MoveTo(spin, spin.GetDownRect().CenterPoint());
    Settle();
    Button(true);
    Button(false);
    Settle();
    EXPECT_EQ(edit.GetWindowText(), "16");
}

TEST_F(SpinButtonTest, ABuddyGivenByCodeIsUsedAsTheTemplatesIs) {
    CEdit other;
    ASSERT_TRUE(other.Create(WS_VISIBLE, CRect(20, 60, 120, 84), &parent, 1489));
    CSpinButtonCtrl free;
    ASSERT_TRUE(free.Create(DWORD{WS_VISIBLE} | UDS_SETBUDDYINT | UDS_ALIGNRIGHT, CRect(0, 0, 16, 24), &parent, 1496));
    // Without UDS_AUTOBUDDY the edit created just before is not taken up, and the spin has no
    // buddy until SetBuddy.
    EXPECT_EQ(free.GetBuddy(), nullptr);
    free.SetBuddy(&other);
    free.SetRange(0, 255);
    free.SetPos(200);
    EXPECT_EQ(other.GetWindowText(), "200");
    CRect s;
    free.GetWindowRect(&s);
    parent.ScreenToClient(&s);
    // SetBuddy also moves the spin: its 16 pixels end at the edit's old right edge, 120, and its
    // height becomes the edit's.
    EXPECT_EQ(s, CRect(104, 60, 120, 84));
}

}  // namespace
