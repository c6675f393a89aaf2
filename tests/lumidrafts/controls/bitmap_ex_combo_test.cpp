/*
 * Exercises the image combo box in a window: the tests check the style and heights it settles on,
 * the images it hands back and the pixels it draws. The fixture creates the combo and a solid red
 * 40 x 20 image. Drawing is tested by calling DrawItem on a memory surface, so it does not depend
 * on a paint message.
 */
#include "lumidrafts/controls/bitmap_ex_combo.h"
#include "lumidrafts/platform/dc.h"
#include "lumidrafts/platform/sys_metrics.h"
#include "window_fixture.h"

namespace {

class ComboTest : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        // The base SetUp may skip the test, which returns only from that function; without this
        // check the creation below would still run.
        if (IsSkipped()) return;
        ASSERT_TRUE(combo.Create(CBS_DROPDOWN | kVisible, CRect(10, 10, 210, 40), &top, 3));
        ASSERT_TRUE(red.CreateAndFill(40, 20, 0xFFFF0000));
    }
    // Draws item 0 with the state into a fresh 200 x 22 memory surface.
    COLORREF DrawnPixel(UINT state, int x, int y) {
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        CBitmap bitmap;
        bitmap.CreateCompatibleBitmap(&dc, 200, 22);
        CBitmap* old = dc.SelectObject(&bitmap);
        // Fills with a colour that no test names, so a pixel the control leaves untouched is not
        // taken for a drawn one.
        dc.FillSolidRect(0, 0, 200, 22, RGB(1, 2, 3));
        DRAWITEMSTRUCT item;
        item.CtlType = ODT_COMBOBOX;
        item.itemID = 0;
        item.itemState = state;
        item.hDC = dc.GetSafeHdc();
        item.rcItem = CRect(0, 0, 200, 22);
        combo.DrawItem(&item);
        COLORREF c = dc.GetPixel(x, y);
        // The bitmap is destroyed before the DC, so it is selected out first.
        dc.SelectObject(old);
        return c;
    }
    BitmapExComboBox combo;
    BitmapEx red;
};

TEST_F(ComboTest, ImageSizeSetsItemAndFieldHeights) {
    // The combo was created with CBS_DROPDOWN and has turned itself into a drop-down list.
    EXPECT_EQ(combo.GetStyle() & 0x3, static_cast<DWORD>(CBS_DROPDOWNLIST));
    EXPECT_NE(combo.GetStyle() & CBS_OWNERDRAWVARIABLE, 0u);
    combo.SetImageSize(40, 20);
    EXPECT_EQ(combo.AddItem("Red", &red), 0);
    EXPECT_EQ(combo.AddItem("None", nullptr), 1);
    // Index -1 means the field itself; its height is the image's 20 plus 2.
    EXPECT_EQ(combo.GetItemHeight(-1), 22);
    MEASUREITEMSTRUCT measure;
    measure.itemID = 0;
    combo.MeasureItem(&measure);
    EXPECT_EQ(measure.itemHeight, 22u);
    EXPECT_EQ(combo.GetItemImage(0), &red);
    EXPECT_EQ(combo.GetItemImage(1), nullptr);
    EXPECT_EQ(combo.GetItemImage(7), nullptr);
    // Starts non-empty, so the empty result proves that the control wrote the terminator.
    char text[8] = "x";
    EXPECT_EQ(combo.SendMessage(WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text)), 0);
    EXPECT_STREQ(text, "");
    EXPECT_EQ(combo.SendMessage(WM_GETTEXTLENGTH), 0);
}

TEST_F(ComboTest, ImageAndTextHighlightOnlyTheText) {
    combo.SetImageSize(40, 20);
    combo.AddItem("Red", &red);
    EXPECT_EQ(DrawnPixel(ODS_SELECTED, 20, 11), RGB(255, 0, 0));
    // x = 190 lies well right of the 40 pixel image, while x = 20 lies within it.
    EXPECT_EQ(DrawnPixel(ODS_SELECTED, 190, 11), GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(DrawnPixel(0, 190, 11), GetSysColor(COLOR_WINDOW));
}

TEST_F(ComboTest, ImageOnlyShowsNoHighlightAndADisabledItemNoImage) {
    combo.SetImageSize(40, 20);
    combo.SetImageOnly(true);
    combo.AddItem("Red", &red);
    EXPECT_EQ(DrawnPixel(ODS_SELECTED, 190, 11), GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(DrawnPixel(ODS_SELECTED, 20, 11), RGB(255, 0, 0));
    EXPECT_EQ(DrawnPixel(ODS_DISABLED, 20, 11), GetSysColor(COLOR_WINDOW));
    // The image set below is fully transparent, so this opaque green shows through it.
    combo.m_imageBackground = 0xFF00FF00;
    BitmapEx clear;
    ASSERT_TRUE(clear.CreateAndFill(40, 20, 0x00000000));
    combo.SetItemImage(0, &clear);
    EXPECT_EQ(DrawnPixel(0, 20, 11), RGB(0, 255, 0));
}

}  // namespace
