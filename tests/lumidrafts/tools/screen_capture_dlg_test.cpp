/*
 * Tests the screen capture tool with real pointer and key input on a display where striped windows
 * of known colours stand at known places. A pick grabs the pointer, clicks mark a region or a
 * window, and the captured pixels go to the clipboard or to an editor that merely records them.
 * Since input arrives asynchronously, a test waits for the tool's own state to change before it
 * sends the next step. The fixture creates the tool again where options must be read afresh.
 */
#include "lumidrafts/tools/screen_capture_dlg.h"

#include "lumidrafts/app/photo_registries.h"
#include "lumidrafts/common/langs.h"
#include "lumidrafts/effects/bitmap_ex.h"
#include "lumidrafts/platform/clipboard.h"

#include "screen_capture_fixture.h"

#include <cctype>

namespace {

using Dlg = CScreenCaptureDlg;

// The editor tab as the tool reaches it: it keeps what it is given.
struct RecordingEditor : BitmapExEditorInterface {
    // The parameters hide the members of the same name, hence the this->. A later image replaces
    // the one before, while opened counts them.
    bool OpenImage(BitmapEx& image, const std::string& name) override {
        ++opened;
        this->image.TakeFrom(image);
        this->name = name;
        return true;
    }
    bool OpenFile(const std::string&) override { return false; }
    bool HasPhoto() override { return false; }
    bool CopyPhoto(BitmapEx&) override { return false; }
    BitmapEx image;
    std::string name;
    int opened = 0;
};

// "capture-" eight digits "-" six digits ".png".
bool IsCaptureName(const std::string& name) {
    const std::string shape = "capture-########-######.png";
    if (name.size() != shape.size()) return false;
    // The lengths are equal here, so one index serves both strings. Digits are checked as digits
    // and not as a date: "capture-99999999-999999.png" passes. The cast is needed because isdigit
    // is undefined for negative values.
    for (size_t i = 0; i < shape.size(); ++i)
        if (shape[i] == '#' ? !std::isdigit(static_cast<unsigned char>(name[i])) : name[i] != shape[i]) return false;
    return true;
}

bool Same(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

const COLORREF kRed = RGB(255, 0, 0), kBlue = RGB(0, 0, 255);
// Right and bottom lie just outside, so it measures 200 by 100 and the colours meet at screen x
// 300.
const RECT kWindow{200, 150, 400, 250};  // left half red, right half blue

class ScreenCaptureWindowTest : public ScreenWindowTest {
protected:
    void SetUp() override {
        ScreenWindowTest::SetUp();
        if (IsSkipped()) return;
        options->captureSoundOn = false;
        SetBitmapExEditor(&editor);
        ASSERT_TRUE(tool.Create(Dlg::IDD, nullptr));
        tool.ShowWindow(SW_SHOW);
        ShowStripes(kWindow, {kRed, kBlue});
    }
    void TearDown() override {
        if (tool.GetSafeHwnd() != nullptr) tool.DestroyWindow();
        // The registration is a bare pointer to a member of this fixture and must not outlast it.
        SetBitmapExEditor(nullptr);
        ScreenWindowTest::TearDown();
    }
    // Marks a region with two real clicks and waits for its capture.
    void MarkRegion(POINT first, POINT second) {
        // Taken first, so that the wait below sees this capture whatever number came before.
        const int before = tool.GetCaptureCount();
        ASSERT_TRUE(tool.StartRegion());
        ClickAt(first);
        // The second click must not be sent before the first corner has been taken, or it could be
        // read as that corner.
        ASSERT_TRUE(WaitFor([&] { return tool.IsRegionStarted(); }));
        MoveTo(second);
        ClickAt(second);
        ASSERT_TRUE(WaitFor([&] { return tool.GetCaptureCount() == before + 1; }));
    }

    // Declared before the tool and so destroyed after it, as the tool hands its captures to this
    // object.
    RecordingEditor editor;
    Dlg tool;
};

TEST_F(ScreenCaptureWindowTest, ARegionMarkedEitherWayOpensItsPixelsInTheEditorUnderATimeName) {
    const POINT upperLeft{kWindow.left + 10, kWindow.top + 10}, lowerRight{kWindow.left + 110, kWindow.top + 60};
    for (bool backwards : {false, true}) {
        SCOPED_TRACE(backwards ? "lower right to upper left" : "upper left to lower right");
        editor.opened = 0;
        tool.DestroyWindow();
        ASSERT_TRUE(tool.Create(Dlg::IDD, nullptr));
        tool.SetOutput(Dlg::kToEditor);
        if (backwards) MarkRegion(lowerRight, upperLeft);
        else MarkRegion(upperLeft, lowerRight);
        EXPECT_TRUE(tool.GetLastResult());
        EXPECT_FALSE(tool.IsPicking());
        // The corners come out ordered in both directions: 200 + 10 and 150 + 10 give 210,160, and
        // 200 + 110 and 150 + 60 give 310,210.
        EXPECT_TRUE(Same(tool.GetCaptureRect(), RECT{210, 160, 310, 210}));
        EXPECT_TRUE(Same(options->captureRect, RECT{210, 160, 310, 210}));
        ASSERT_EQ(editor.opened, 1);
        EXPECT_TRUE(IsCaptureName(editor.name)) << editor.name;
        ASSERT_EQ(editor.image.GetWidth(), 100);
        ASSERT_EQ(editor.image.GetHeight(), 50);
        // The window's halves meet at its x 100, the region's x 90.
        EXPECT_EQ(editor.image.GetPixelArgb(0, 0), 0xFFFF0000u);
        EXPECT_EQ(editor.image.GetPixelArgb(89, 49), 0xFFFF0000u);
        EXPECT_EQ(editor.image.GetPixelArgb(90, 0), 0xFF0000FFu);
        EXPECT_EQ(editor.image.GetPixelArgb(99, 49), 0xFF0000FFu);
        EXPECT_TRUE(messages.empty());  // the editor's capture says nothing
        EXPECT_EQ(Text(tool, Dlg::kCoordinateId), "210,160 ~ 310,210");
        EXPECT_EQ(Text(tool, Dlg::kSizeId), "100 x 50");
        EXPECT_TRUE(Enabled(tool, Dlg::kRepeatId));
        EXPECT_TRUE(tool.IsWindowVisible());
    }
}

TEST_F(ScreenCaptureWindowTest, AClipboardCaptureHoldsThePictureAndSaysSo) {
    tool.SetOutput(Dlg::kToClipboard);
    EXPECT_EQ(options->captureTo, 0);
    // Screen x 290 to 320 takes ten red columns and twenty blue ones, so column 9 is the last red
    // and column 10 the first blue.
    MarkRegion(POINT{kWindow.left + 90, kWindow.top + 20}, POINT{kWindow.left + 120, kWindow.top + 40});
    EXPECT_EQ(editor.opened, 0);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], LangText("screencapture.clipboardcomplete"));
    BitmapEx pasted;
    ASSERT_TRUE(pasted.PasteFromClipboard(nullptr));
    ASSERT_EQ(pasted.GetWidth(), 30);
    ASSERT_EQ(pasted.GetHeight(), 20);
    EXPECT_EQ(pasted.GetPixelArgb(9, 5), 0xFFFF0000u);
    EXPECT_EQ(pasted.GetPixelArgb(10, 5), 0xFF0000FFu);
}

TEST_F(ScreenCaptureWindowTest, APickedWindowIsCapturedWholeAndRepeatTakesTheSameAreaAgain) {
    // A plain window of its own; the stripes are a popup, which a pick passes over.
    const RECT plain{500, 150, 640, 230};
    ShowStripes(plain, {RGB(0, 255, 0)}, false);
    // The click on the plain window takes that window's rectangle; the one on the stripes finds no
    // window to pick and takes the whole screen.
    const struct {
        POINT at;
        RECT captured;
    } picks[] = {{{plain.left + 70, plain.top + 40}, plain},
                 {{kWindow.left + 150, kWindow.top + 50}, GetCaptureScreenRect()}};
    for (const auto& pick : picks) {
        const int before = tool.GetCaptureCount();
        ASSERT_TRUE(tool.StartWindowPick());
        MoveTo(pick.at);
        ClickAt(pick.at);
        ASSERT_TRUE(WaitFor([&] { return tool.GetCaptureCount() == before + 1; }));
        EXPECT_TRUE(Same(tool.GetCaptureRect(), pick.captured)) << pick.at.x;
        EXPECT_EQ(editor.image.GetWidth(), pick.captured.right - pick.captured.left);
    }
    // The last pick was the whole screen, so the pixel is looked up by its screen coordinates:
    // 350,200 lies in the blue half.
    EXPECT_EQ(editor.image.GetPixelArgb(kWindow.left + 150, kWindow.top + 50), 0xFF0000FFu);
    editor.opened = 0;
    // Replaces the rectangle left by the last pick, which shows that the repeat uses the stored
    // area and asks for no new click.
    tool.SetCaptureRect(kWindow);
    tool.RepeatLast();
    // Two picks and this repeat make three.
    ASSERT_TRUE(WaitFor([&] { return tool.GetCaptureCount() == 3; }));
    ASSERT_EQ(editor.opened, 1);
    ASSERT_EQ(editor.image.GetWidth(), 200);
    EXPECT_EQ(editor.image.GetPixelArgb(99, 99), 0xFFFF0000u);
    EXPECT_EQ(editor.image.GetPixelArgb(100, 0), 0xFF0000FFu);
}

TEST_F(ScreenCaptureWindowTest, EveryWayOutOfAPickLetsGoOfTheScreenWithoutCapturing) {
    // The time limit is reached by calling the timer's handler, which spares the real wait. The
    // way that destroys the window comes last.
    const struct {
        const char* name;
        std::function<void()> leave;
    } ways[] = {
        {"Escape", [this] { PressKey(XK_Escape); }},
        {"the time limit", [this] { tool.OnTimer(Dlg::kGrabTimer); }},
        {"the window's end", [this] { tool.DestroyWindow(); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        if (tool.GetSafeHwnd() == nullptr) {
            ASSERT_TRUE(tool.Create(Dlg::IDD, nullptr));
        }
        ASSERT_TRUE(tool.StartRegion());
        ClickAt(POINT{kWindow.left + 10, kWindow.top + 10});
        ASSERT_TRUE(WaitFor([&] { return tool.IsRegionStarted(); }));
        // Other buttons and keys do nothing meanwhile; nobody else gets the pointer.
        ClickAt(POINT{kWindow.left + 50, kWindow.top + 50}, 3);
        ClickAt(POINT{kWindow.left + 50, kWindow.top + 50}, 4);
        PressKey(XK_a);
        // Input is handled in the order it was sent, so once the tool reports this point, the
        // clicks and the key before it have been dealt with. Without that wait the next checks
        // could run too early to mean anything.
        const POINT sentinel{kWindow.left + 77, kWindow.top + 33};
        MoveTo(sentinel);
        ASSERT_TRUE(WaitFor([&] { return tool.GetCurrentPoint().x == sentinel.x; }));
        EXPECT_TRUE(tool.IsPicking());
        EXPECT_FALSE(OtherClientCanGrab());
        way.leave();
        ASSERT_TRUE(WaitFor([&] { return !tool.IsPicking(); }));
        // The grab must be given back to the server, or no other program could take the pointer.
        EXPECT_TRUE(OtherClientCanGrab());
        EXPECT_EQ(tool.GetCaptureCount(), 0);
        EXPECT_EQ(editor.opened, 0);
        if (tool.GetSafeHwnd() != nullptr) {
            EXPECT_TRUE(tool.IsWindowVisible());
        }
    }
}

TEST_F(ScreenCaptureWindowTest, RepeatWaitsForARectangleAndTheChoicesAreKept) {
    // The window is made anew because the rectangle and the target it starts with come from the
    // options set below.
    tool.DestroyWindow();
    // An empty rectangle stands for no capture yet: Repeat stays disabled and the coordinates
    // blank.
    options->captureRect = RECT{0, 0, 0, 0};
    options->captureTo = 0;
    ASSERT_TRUE(tool.Create(Dlg::IDD, nullptr));
    EXPECT_FALSE(Enabled(tool, Dlg::kRepeatId));
    EXPECT_EQ(Text(tool, Dlg::kCoordinateId), "");
    EXPECT_EQ(Check(tool, Dlg::kClipboardId), 1);
    EXPECT_EQ(Check(tool, Dlg::kEditorId), 0);
    Click(tool, Dlg::kEditorId);
    EXPECT_EQ(options->captureTo, 1);
    EXPECT_EQ(Check(tool, Dlg::kClipboardId), 0);
    Click(tool, Dlg::kClipboardId);
    EXPECT_EQ(options->captureTo, 0);
    EXPECT_EQ(Check(tool, Dlg::kEditorId), 0);
    Click(tool, Dlg::kSoundId);
    // The fixture turned the sound off in SetUp, so one click turns it on.
    EXPECT_TRUE(options->captureSoundOn);
}

}  // namespace
