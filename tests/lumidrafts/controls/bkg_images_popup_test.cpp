/*
 * Checks the popup menu of background patterns and colours by its item counts, command ids and
 * check marks. Each test builds menus for a given selection and lists the ids of the marked items
 * through Checked. Expected totals start from the live pattern count.
 */
#include "lumidrafts/common/clean_up.h"
#include "lumidrafts/controls/bkg_images_popup.h"
#include "lumidrafts/effects/bkg_images.h"

#include <gtest/gtest.h>

namespace {

class BkgPopupTest : public ::testing::Test {
protected:
    void TearDown() override { CCleanUp::DeleteAll(); }
    static std::vector<int> Checked(CPopupMenu& menu) {
        std::vector<int> checked;
        CBitmapMenu& root = menu.GetRoot();
        for (UINT i = 0; i < root.GetMenuItemCount(); ++i)
            if (root.GetMenuState(i, MF_BYPOSITION) & MF_CHECKED) checked.push_back(int(root.GetMenuItemID(int(i))));
        return checked;
    }
};

TEST_F(BkgPopupTest, PatternItemsCheckTheSelectedPatternOnly) {
    int count = CBkgImages::GetInstance(true)->GetCount();
    ASSERT_GE(count, 3);
    // The argument is an index, and pattern ids count up from 3640, so index 2 marks 3640 + 2 =
    // 3642. An index of -1 marks nothing.
    CBkgImagesPopupMenu third(2);
    EXPECT_EQ(third.GetRoot().GetMenuItemCount(), UINT(count));
    EXPECT_EQ(third.GetRoot().GetMenuItemID(0), 3640u);
    EXPECT_EQ(Checked(third), (std::vector<int>{3642}));
    CBkgImagesPopupMenu none(-1);
    EXPECT_TRUE(Checked(none).empty());
}

TEST_F(BkgPopupTest, ColorItemsFollowThePatternsAndMatchExactly) {
    int count = CBkgImages::GetInstance(true)->GetCount();
    CBkgImagesPopupMenu menu(-1);
    // Colour ids start at 3650, so 0x5E5E5E at index 3 is item 3653.
    menu.AddColorItems(true, 0x5E5E5E);
    EXPECT_EQ(menu.GetRoot().GetMenuItemCount(), UINT(count + 11));
    EXPECT_EQ(menu.GetRoot().GetMenuItemID(count), 3650u);
    EXPECT_EQ(Checked(menu), (std::vector<int>{3653}));
    CBkgImagesPopupMenu unmarked(-1);
    unmarked.AddColorItems(false, 0x5E5E5E);
    EXPECT_TRUE(Checked(unmarked).empty());
    EXPECT_EQ(CBkgImagesPopupMenu::GetColorCount(), 11);
    EXPECT_EQ(CBkgImagesPopupMenu::GetColor(3), 0x5E5E5Eu);
    // Valid indexes run from 0 to 10; one past either end gives 0xFFFFFF.
    EXPECT_EQ(CBkgImagesPopupMenu::GetColor(11), 0xFFFFFFu);
    EXPECT_EQ(CBkgImagesPopupMenu::GetColor(-1), 0xFFFFFFu);
}

}  // namespace
