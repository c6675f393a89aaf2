// Radio buttons as the dialogs use them: fresh ones are off, code can turn any of them off, and
// a joined group turns the others off when one is clicked, telling the parent of both.
#include "control_input.h"

#include "lumidrafts/platform/controls.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using namespace control_input;

const bool kNoAccessibilityBridge = setenv("NO_AT_BRIDGE", "1", 1) == 0;

bool Shown(CButton& button) { return gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(button.GetWidget())) != FALSE; }

class RadioButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!AfxHasDisplay()) GTEST_SKIP() << "no display";
        ASSERT_TRUE(parent.CreateTop(CRect(60, 60, 300, 200)));
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(radios[i].Create("choice", DWORD(BS_AUTORADIOBUTTON) | WS_VISIBLE,
                                         CRect(10, 10 + 30 * i, 150, 34 + 30 * i), &parent, UINT(100 + i)));
    }
    NotifyParent parent;
    CButton radios[3];
};

TEST_F(RadioButtonTest, ALoneRadioButtonStartsOffAndCodeTurnsItOnAndOff) {
    // Each button on its own: none looks on, although a toolkit group always has one member on.
    for (CButton& radio : radios) {
        EXPECT_EQ(radio.GetCheck(), BST_UNCHECKED);
        EXPECT_FALSE(Shown(radio));
    }
    radios[1].SetCheck(BST_CHECKED);
    EXPECT_TRUE(Shown(radios[1]));
    radios[1].SetCheck(BST_UNCHECKED);
    EXPECT_FALSE(Shown(radios[1]));
    EXPECT_EQ(radios[1].GetCheck(), BST_UNCHECKED);
    // Setting from code is no click.
    EXPECT_TRUE(parent.commands.empty());
    // A click on a button that is off turns it on and tells the parent.
    radios[2].Click();
    EXPECT_EQ(radios[2].GetCheck(), BST_CHECKED);
    EXPECT_EQ(parent.CommandCodes(102), std::vector<WORD>{BN_CLICKED});
}

TEST_F(RadioButtonTest, AJoinedGroupKeepsOneOnAndTellsBothButtonsOfAClick) {
    radios[2].SetCheck(BST_CHECKED);
    JoinRadioGroup({&radios[0], &radios[1], &radios[2]});
    // The check given before the join stays, without a click.
    EXPECT_TRUE(Shown(radios[2]));
    EXPECT_FALSE(Shown(radios[0]));
    EXPECT_TRUE(parent.commands.empty());

    radios[0].Click();
    EXPECT_EQ(radios[0].GetCheck(), BST_CHECKED);
    EXPECT_EQ(radios[2].GetCheck(), BST_UNCHECKED);
    EXPECT_FALSE(Shown(radios[2]));
    EXPECT_EQ(parent.CommandCodes(100), std::vector<WORD>{BN_CLICKED});
    EXPECT_EQ(parent.CommandCodes(102), std::vector<WORD>{BN_CLICKED});

    // Code turns the group's button off, and then none is on.
    radios[0].SetCheck(BST_UNCHECKED);
    for (CButton& radio : radios) EXPECT_FALSE(Shown(radio));
    // And code turning one on turns the one that was on off.
    radios[1].SetCheck(BST_CHECKED);
    radios[2].SetCheck(BST_CHECKED);
    EXPECT_FALSE(Shown(radios[1]));
    EXPECT_TRUE(Shown(radios[2]));
}

}  // namespace
