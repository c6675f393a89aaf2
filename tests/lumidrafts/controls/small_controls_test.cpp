/*
 * Exercises three small controls through their public calls: an off-screen buffer copied to
 * another device context, a rich edit's formatting of the selection, and tool tips looked up by
 * owner and point. The buffer test creates no window; the other two work inside the fixture's
 * top-level window. Each test is one sequence, in which later checks rely on the state left by
 * earlier calls.
 */
#include "lumidrafts/controls/double_buffer.h"
#include "lumidrafts/controls/easy_rich_edit.h"
#include "lumidrafts/controls/tool_tip_ex.h"
#include "window_fixture.h"

#include <string>

namespace {

TEST(DoubleBufferTest, NewBufferIsWhiteAndFlushCopiesIt) {
    DoubleBuffer buffer;
    ASSERT_TRUE(buffer.Create(nullptr, 10, 10));
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) ASSERT_EQ(buffer.GetDC().GetPixel(x, y), RGB(255, 255, 255)) << x << "," << y;
    buffer.GetDC().FillSolidRect(2, 3, 1, 1, RGB(10, 20, 30));
    CDC target;
    ASSERT_TRUE(target.CreateCompatibleDC(nullptr));
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&target, 20, 20));
    target.SelectObject(&bitmap);
    // Flush places the buffer's corner at (5, 5), so its pixel (2, 3) arrives at (7, 8) and its
    // last one, (9, 9), at (14, 14).
    buffer.Flush(target, 5, 5);
    EXPECT_EQ(target.GetPixel(7, 8), RGB(10, 20, 30));
    EXPECT_EQ(target.GetPixel(14, 14), RGB(255, 255, 255));
    buffer.Release();
    EXPECT_FALSE(buffer.IsValid());
    buffer.Flush(target, 0, 0);  // an empty buffer does nothing
    EXPECT_FALSE(buffer.Create(nullptr, 0, 10));
}

using RichEditTest = WindowFixture;

TEST_F(RichEditTest, SelectionFormatsFontNameAndTwips) {
    CEasyRichEditCtrl edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 100), &top, 5));
    edit.SetWindowText("Hello rich world");
    edit.SetSel(0, 5);
    edit.SetSelBold(true);
    edit.SetSelUnderline(true);
    EXPECT_TRUE(edit.IsSelBold());
    EXPECT_FALSE(edit.IsSelItalic());
    EXPECT_TRUE(edit.IsSelUnderline());
    edit.SetSelBold(false);
    EXPECT_FALSE(edit.IsSelBold());
    EXPECT_TRUE(edit.IsSelUnderline());

    // A face name field holds 32 characters with the closing zero, so 40 letters are cut to 31.
    edit.SetSelFontName(std::string(40, 'F'));
    EXPECT_EQ(edit.GetSelFontName(), std::string(31, 'F'));
    // Heights are stored in twips, 20 to the point: 12 x 20 = 240.
    edit.SetSelFontSize(12);
    CHARFORMAT format;
    edit.GetSelCharFormat(format, CFM_SIZE);
    EXPECT_EQ(format.yHeight, 240);
    EXPECT_EQ(edit.GetSelFontSize(), 12);

    edit.SetSelColor(RGB(200, 10, 20));
    edit.GetSelCharFormat(format, CFM_COLOR);
    EXPECT_EQ(format.crTextColor, RGB(200, 10, 20));
    // With the automatic colour flag still set, crTextColor would not be used.
    EXPECT_EQ(format.dwEffects & CFE_AUTOCOLOR, 0u);

    edit.AlignCenter();
    PARAFORMAT para;
    edit.GetSelParaFormat(para);
    EXPECT_EQ(para.wAlignment, PFA_CENTER);

    std::string rtf = edit.GetRtf();
    EXPECT_EQ(rtf.rfind("{\\rtf", 0), 0u);
    // The text is emptied first, so the equal RTF and the formats below can come only from SetRtf.
    edit.SetWindowText("");
    edit.SetRtf(rtf);
    EXPECT_EQ(edit.GetRtf(), rtf);
    edit.SetSel(0, 5);
    EXPECT_TRUE(edit.IsSelUnderline());
    EXPECT_EQ(edit.GetSelFontSize(), 12);
}

using ToolTipTest = WindowFixture;

TEST_F(ToolTipTest, ToolsAreFoundByOwnerAndRectangle) {
    CWnd owner;
    ASSERT_TRUE(owner.Create("tavix.Owner", "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), &top, 6));
    CToolTipExCtrl tip;
    EXPECT_FALSE(tip.Exists());
    CRect r(10, 10, 50, 50);
    tip.AddToolRect(&owner, "picture", &r, 1);
    EXPECT_EQ(tip.GetMaxTipWidth(), 400);
    ASSERT_NE(tip.TextAt(&owner, CPoint(20, 20)), nullptr);
    EXPECT_EQ(*tip.TextAt(&owner, CPoint(20, 20)), "picture");
    EXPECT_EQ(tip.TextAt(&owner, CPoint(60, 20)), nullptr);
    // The same owner and id 1 again replace the tool instead of adding a second.
    tip.AddToolRect(&owner, "moved", &r, 1);
    EXPECT_EQ(tip.GetTools().size(), 1u);
    tip.RemoveTool(&owner, 1);
    EXPECT_EQ(tip.TextAt(&owner, CPoint(20, 20)), nullptr);
}

}  // namespace
