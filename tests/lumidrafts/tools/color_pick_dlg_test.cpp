/*
 * Drives the colour picker window against a striped area of known colours on the real screen and
 * checks what reaches its fields, its history, the settings and the clipboard. The fixture shows
 * the stripes and the window, and its drag helper also probes from another client whether the
 * screen is held. Some tests steer the picker by calling its methods directly, so the outcome does
 * not hang on pointer timing.
 */
#include "lumidrafts/tools/color_pick_dlg.h"

#include "lumidrafts/effects/bitmap_ex.h"
#include "lumidrafts/platform/clipboard.h"
#include "lumidrafts/platform/global_memory.h"
#include "lumidrafts/tools/color_pick.h"

#include "screen_capture_fixture.h"

#include <string>

namespace {

using Dlg = CColorPickDlg;

// Copies the text out before unlocking and closing, as the locked pointer is not valid afterwards.
// A clipboard that cannot be opened gives "(not open)", while one without text gives an empty
// string, so a failed comparison tells the two apart.
std::string ClipboardText() {
    std::string text;
    if (!OpenClipboard(nullptr)) return "(not open)";
    if (auto data = static_cast<HGLOBAL>(GetClipboardData(CF_TEXT))) {
        text = static_cast<const char*>(GlobalLock(data));
        GlobalUnlock(data);
    }
    CloseClipboard();
    return text;
}

// The program's own button pictures, as the program loads them.
HBITMAP LoadButtonPicture(UINT id) {
    BitmapEx bitmap;
    return bitmap.LoadBitmapResource(static_cast<uint16_t>(id)) ? bitmap.CreateHBITMAP() : nullptr;
}

const COLORREF kRed = RGB(255, 0, 0), kGreen = RGB(0, 255, 0), kBlue = RGB(0, 0, 255);
// Red covers x 300 to 399, green 400 to 499 and blue 500 to 599.
const RECT kStripes{300, 300, 600, 400};  // red, green, blue, 100 pixels each

class ColorPickWindowTest : public ScreenWindowTest {
protected:
    void SetUp() override {
        ScreenWindowTest::SetUp();
        // A skip in the base SetUp only leaves that function, so it has to be tested here too.
        // TearDown still runs afterwards, which is why it allows for a null tool.
        if (IsSkipped()) return;
        options->colorPickerSoundOn = false;
        AfxSetBitmapResourceLoader(LoadButtonPicture);
        ShowStripes(kStripes, {kRed, kGreen, kBlue});
        tool = std::make_unique<Dlg>();
        ASSERT_TRUE(tool->Create(Dlg::IDD, nullptr));
        // Spans x 800 to 1200, clear of the stripes that end at 600, so the window never covers
        // what it samples.
        tool->MoveWindow(800, 20, 400, 340);
        tool->ShowWindow(SW_SHOW);
    }
    void TearDown() override {
        if (tool && tool->GetSafeHwnd() != nullptr) tool->DestroyWindow();
        tool.reset();
        AfxSetBitmapResourceLoader(nullptr);
        ScreenWindowTest::TearDown();
    }
    // Drags the eyedropper with real input from where it starts to the point and lets go.
    void DragTo(POINT to, COLORREF expected) {
        ASSERT_TRUE(tool->BeginDrag(POINT{10, 10}));
        EXPECT_FALSE(OtherClientCanGrab());
        MoveTo(to);
        // The move must have been handled before the click ends the drag, or an older colour could
        // be the one kept.
        ASSERT_TRUE(WaitFor([&] { return tool->GetCurrentColour() == expected; })) << ColorHexText(expected);
        ClickAt(to);
        ASSERT_TRUE(WaitFor([&] { return !tool->IsDragging(); }));
        EXPECT_TRUE(OtherClientCanGrab());
    }
    std::unique_ptr<Dlg> tool;
};

TEST_F(ColorPickWindowTest, ThreePicksLeaveTheHistoryNewestFirstAndTheLastTextOnTheClipboard) {
    const struct {
        // The text is in red, green, blue order although a COLORREF holds red in its lowest byte:
        // kRed is 0x0000FF as a number but reads "ff0000".
        POINT at;
        COLORREF colour;
        const char* text;
    } picks[] = {{{350, 350}, kRed, "ff0000"}, {{450, 350}, kGreen, "00ff00"}, {{550, 350}, kBlue, "0000ff"}};
    for (const auto& pick : picks) {
        SCOPED_TRACE(pick.text);
        DragTo(pick.at, pick.colour);
        EXPECT_EQ(Text(*tool, Dlg::kHexId), pick.text);
        tool->PickCurrent();
        EXPECT_EQ(ClipboardText(), pick.text);
    }
    EXPECT_EQ(Text(*tool, Dlg::kRedId), "0");
    EXPECT_EQ(Text(*tool, Dlg::kBlueId), "255");
    EXPECT_EQ(Text(*tool, Dlg::kHistory1Id), "0000ff");
    EXPECT_EQ(Text(*tool, Dlg::kHistory2Id), "00ff00");
    EXPECT_EQ(Text(*tool, Dlg::kHistory3Id), "ff0000");
    EXPECT_EQ(options->colorPickerColor1, kBlue);
    EXPECT_EQ(options->colorPickerColor2, kGreen);
    EXPECT_EQ(options->colorPickerColor3, kRed);
    // A history row's copy button puts that row's text out.
    Click(*tool, Dlg::kCopy3Id);
    EXPECT_EQ(ClipboardText(), "ff0000");
    // The four copy buttons show the copy picture, not a word.
    for (int id : {Dlg::kCopyId, Dlg::kCopy1Id, Dlg::kCopy2Id, Dlg::kCopy3Id}) {
        auto* button = dynamic_cast<FooButton*>(tool->GetDlgItem(id));
        ASSERT_NE(button, nullptr) << id;
        EXPECT_EQ(button->GetTextStyle(), FooButton::TEXT_BITMAP_ONLY) << id;
        EXPECT_NE(button->GetBitmap(), nullptr) << id;
    }
}

TEST_F(ColorPickWindowTest, TheMagnifierShowsTheAreaAroundThePointerAndStaysOnTheScreenAtTheCorner) {
    EXPECT_EQ(tool->GetCaptureWidth(), 41);
    EXPECT_EQ(tool->GetCaptureHeight(), 31);
    tool->LookAt(POINT{400, 350});  // on the red and green border
    // x 400 is the first green column, as red ends at 399.
    EXPECT_EQ(tool->GetCurrentColour(), kGreen);
    const RECT area = tool->GetCaptureArea();
    // Half of 41 rounds down to 20 and half of 31 to 15, so the corner is 400 - 20 = 380 and 350 -
    // 15 = 335.
    EXPECT_EQ(area.left, 380);
    EXPECT_EQ(area.top, 335);
    // Centred here the area would start at -18, -12; it is expected to be held at 0, 0.
    tool->LookAt(POINT{2, 3});
    EXPECT_EQ(tool->GetCaptureArea().left, 0);
    EXPECT_EQ(tool->GetCaptureArea().top, 0);
}

TEST_F(ColorPickWindowTest, EscapeTheTimeLimitAndTheWindowsEndLetGoOfTheScreen) {
    ASSERT_TRUE(tool->BeginDrag(POINT{10, 10}));
    EXPECT_FALSE(OtherClientCanGrab());
    PressKey(XK_Escape);
    ASSERT_TRUE(WaitFor([&] { return !tool->IsDragging(); }));
    EXPECT_TRUE(OtherClientCanGrab());
    // A drag left alone ends by itself.
    ASSERT_TRUE(tool->BeginDrag(POINT{10, 10}));
    // Calls the timer handler directly instead of waiting for the limit to run out.
    tool->OnTimer(Dlg::kGrabTimer);
    EXPECT_FALSE(tool->IsDragging());
    EXPECT_TRUE(OtherClientCanGrab());
    ASSERT_TRUE(tool->BeginDrag(POINT{10, 10}));
    tool->DestroyWindow();
    EXPECT_FALSE(tool->IsDragging());
    EXPECT_TRUE(OtherClientCanGrab());
}

TEST_F(ColorPickWindowTest, TheHistoryOutlivesTheWindowAndIsReadFromTheSettingsOnce) {
    options->colorPickerColor1 = RGB(1, 2, 3);
    // A second dialog is needed because the one from SetUp was created before the setting changed.
    Dlg fresh;
    ASSERT_TRUE(fresh.Create(Dlg::IDD, nullptr));
    EXPECT_EQ(Text(fresh, Dlg::kHistory1Id), "010203");
    EXPECT_EQ(Text(fresh, Dlg::kHistory3Id), "ffffff");
    fresh.LookAt(POINT{550, 350});
    fresh.PickCurrent();
    fresh.DestroyWindow();
    // Creates the window again on the same object: the new pick must come first and push 010203
    // down to the second row.
    ASSERT_TRUE(fresh.Create(Dlg::IDD, nullptr));
    EXPECT_EQ(Text(fresh, Dlg::kHistory1Id), "0000ff");
    EXPECT_EQ(Text(fresh, Dlg::kHistory2Id), "010203");
    fresh.DestroyWindow();
}

}  // namespace
