/*
 * Checks the curve dialog's key and preset tables as plain functions, then the dialog itself over
 * a canvas holding a small pattern photo. The window tests act on the dialog inside a test hook
 * while DoModal runs, and judge previews by comparing hashes of the canvas photo. The fixture
 * supplies the expected hashes, computed from an untouched copy of the photo, and a temporary
 * folder for the curve files. Those tests are skipped where there is no display.
 */
#include "lumidrafts/dialogs/curve_dlg.h"

#include "lumidrafts/common/framework_seams.h"
#include "lumidrafts/common/langs.h"
#include "lumidrafts/platform/menu.h"
#include "lumidrafts/platform/ui_thread.h"

#include "tests/lumidrafts/canvas/canvas_fixture.h"
#include "tests/lumidrafts/controls/controls_test_util.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// Shown within its dialog (which the test mode never puts on the screen).
bool Shown(CWnd& control) {
    // gtk_widget_get_visible reports a widget's own flag and ignores its ancestors. The parent is
    // therefore asked as well, but nothing above it, because the dialog itself stays off the
    // screen.
    GtkWidget* outer = gtk_widget_get_parent(control.GetWidget());
    return gtk_widget_get_visible(control.GetWidget()) && (outer == nullptr || gtk_widget_get_visible(outer));
}

// Command 1 is Ctrl+Z; 2 is Ctrl+Y or Ctrl+Shift+Z; 0 means the key is not taken. Shift turns Z
// from 1 into 2 but makes Y do nothing, and Alt cancels the shortcut.
TEST(CurveDialogKeys, UndoAndRedoKeys) {
    struct Case {
        UINT key;
        bool ctrl, shift, alt;
        int command;
    } cases[] = {
        {'Z', true, false, false, 1}, {'Y', true, false, false, 2}, {'Z', true, true, false, 2},
        {'Y', true, true, false, 0},  {'Z', true, false, true, 0},  {'Z', false, false, false, 0},
        {'X', true, false, false, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CurveKeyCommand(c.key, c.ctrl, c.shift, c.alt), c.command)
            << char(c.key) << c.ctrl << c.shift << c.alt;
}

TEST(CurvePresets, RowsAndFileNamesPerMode) {
    EXPECT_EQ(CurvePresetRows(0).size(), 26u);
    EXPECT_EQ(CurvePresetRows(1).size(), 23u);
    EXPECT_EQ(CurvePresetRows(2).size(), 23u);
    EXPECT_TRUE(CurvePresetRows(0)[9].empty());
    EXPECT_EQ(CurvePresetRows(2).back(), CurvePresetRows(0)[22]);
    // The number in the name is the row index plus one, padded to two digits, and the mode picks
    // the extension: row 21 of mode 0 gives 22.rgbcurves, row 0 of mode 1 gives 01.satcurve.
    EXPECT_EQ(CurvePresetFileName(0, 21), "22.rgbcurves");
    EXPECT_EQ(CurvePresetFileName(1, 0), "01.satcurve");
    EXPECT_EQ(CurvePresetFileName(2, 6), "07.lumcurve");
}

// One channel raised in the middle, as a file of one control.
std::string CurveText(int channels, int middle, int rangeValue = 256) {
    std::ostringstream text;
    text << "channel.cnt = " << channels << "\nchannel.valueRange = " << rangeValue << "\n";
    // The first number is the channel and the rest are x y pairs. With middle 150, channel 0 reads
    // "0 0 0 128 150 255 255", which is the points (0,0), (128,150) and (255,255).
    for (int i = 0; i < channels; ++i) text << "channel.data = " << i << " 0 0 128 " << middle << " 255 255\n";
    return text.str();
}

class CurveWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!AfxHasDisplay()) GTEST_SKIP() << "no X display";
        AfxInitUiThread();
        InstallFrameworkWindowSystem();
        // The process id keeps test processes that run at the same time out of each other's files.
        folder = fs::temp_directory_path() / ("curve-dialog-" + std::to_string(::getpid()));
        fs::create_directories(folder);
        BitmapEx photo = PatternPhoto(40, 30);
        PhotoLoadRequest request;
        request.image = &photo;
        ASSERT_TRUE(canvas.LoadPhoto(request));
        // The reference is taken from the canvas after loading, not from the pattern, so whatever
        // loading does to the pixels is on both sides of later comparisons.
        photoCopy = canvas.GetPhoto();
    }
    void TearDown() override {
        // The hooks outlive a test, while their lambdas capture its locals by reference. Left in
        // place, they would reach into a stack frame that is gone.
        AfxSetDialogTestHook(nullptr);
        AfxSetMessageBoxTestHook(nullptr);
        AfxSetMenuTestHook(nullptr);
        std::error_code error;
        // TearDown also runs after a skipped SetUp, when folder is still empty; the overload with
        // an error code reports trouble without throwing.
        fs::remove_all(folder, error);
    }
    std::string Write(const std::string& name, const std::string& text) {
        const std::string path = (folder / name).string();
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before the path is handed to LoadCurves.
        std::ofstream(path) << text;
        return path;
    }
    static std::string Read(const std::string& path) {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // The photo with one curve through (128, middle) on the red, green and blue channels.
    uint64_t Raised(int middle) const {
        // Builds the expected picture without the dialog: a separate curve control makes the
        // tables, which go onto a copy of the photo. Raised(150) is thus what loading CurveText(1,
        // 150) in RGB mode must show.
        CCurveCtrl curve;
        curve.SetChannelCount(3);
        for (int c = 0; c < 3; ++c) curve.SetPoint(c, 128, middle);
        uint8_t tables[3][256];
        for (int c = 0; c < 3; ++c) curve.GetChannelTable(tables[c], c);
        BitmapEx image = photoCopy;
        image.ApplyChannelTables(tables[0], tables[1], tables[2]);
        return ImageHash(image);
    }

    fs::path folder;
    TestCanvas canvas;
    BitmapEx photoCopy;
};

TEST_F(CurveWindowTest, OpensOnItsModeWithoutAPreviewUntilTheFirstChange) {
    CCurveDlg dialog(CCurveDlg::kModeSaturation, &canvas, 10, 10);
    AfxSetDialogTestHook([&](CDialog& d) {
        auto& c = static_cast<CCurveDlg&>(d);
        EXPECT_EQ(c.m_tabs.GetSelectedName(), "sat");
        EXPECT_TRUE(Shown(c.m_saturationCurve));
        EXPECT_FALSE(Shown(c.m_rgbCurve));
        EXPECT_FALSE(Shown(c.m_redCheck));
        EXPECT_EQ(c.FileKind(), "satcurve");
        EXPECT_FALSE(c.m_initialize.IsWindowEnabled());
        EXPECT_FALSE(c.m_undo.IsWindowEnabled());
        EXPECT_EQ(ImageHash(canvas.GetPhoto()), ImageHash(photoCopy));
        // The tab strip changes the mode, not the preview.
        c.m_tabs.SetSelectedIndex(0);
        // The handler is called directly with the tab's name as the event, and has taken effect
        // when the call returns.
        c.OnAction(&c.m_tabs, "rgb", "");
        EXPECT_EQ(c.GetMode(), CCurveDlg::kModeRgb);
        EXPECT_EQ(c.GetCurrent(), &c.m_rgbCurve);
        EXPECT_TRUE(Shown(c.m_redCheck));
        EXPECT_EQ(ImageHash(canvas.GetPhoto()), ImageHash(photoCopy));
        return IDOK;
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    // OK without a change leaves no valid preview behind, so callers must check for one before
    // using it.
    EXPECT_FALSE(dialog.GetPreview().IsValid());
}

TEST_F(CurveWindowTest, LoadedCurvesPreviewAndUndoStepByStep) {
    const std::string low = Write("low.rgbcurves", CurveText(1, 150));
    const std::string high = Write("high.rgbcurves", CurveText(3, 200));
    CCurveDlg dialog(CCurveDlg::kModeRgb, &canvas, 10, 10);
    AfxSetDialogTestHook([&](CDialog& d) {
        auto& c = static_cast<CCurveDlg&>(d);
        // One channel in the file gives every channel the curve.
        EXPECT_TRUE(c.LoadCurves(low));
        for (int ch = 0; ch < 3; ++ch)
            EXPECT_EQ(c.m_rgbCurve.GetChannel(ch).points, (CCurveCtrl::Points{{0, 0}, {128, 150}, {255, 255}}));
        EXPECT_EQ(ImageHash(canvas.GetPhoto()), Raised(150));
        EXPECT_TRUE(c.LoadCurves(high));
        EXPECT_EQ(ImageHash(canvas.GetPhoto()), Raised(200));
        EXPECT_TRUE(c.m_initialize.IsWindowEnabled());
        // The message carries the control id in the low word and the notification in the high
        // word. SendMessage returns after it has been handled, so the photo can be compared at
        // once.
        c.SendMessage(WM_COMMAND, MAKEWPARAM(CCurveDlg::kUndoId, BN_CLICKED), 0);
        EXPECT_EQ(ImageHash(canvas.GetPhoto()), Raised(150));
        c.SendMessage(WM_COMMAND, MAKEWPARAM(CCurveDlg::kRedoId, BN_CLICKED), 0);
        EXPECT_EQ(ImageHash(canvas.GetPhoto()), Raised(200));
        // Refused files change nothing.
        EXPECT_FALSE(c.LoadCurves(Write("range.rgbcurves", CurveText(3, 90, 255))));
        // The count and range are right here, but the channels come as 1, 0, 2. The file before it
        // fails on its range of 255 where 256 is expected.
        EXPECT_FALSE(c.LoadCurves(Write("order.rgbcurves", "channel.cnt = 3\nchannel.valueRange = 256\n"
                                                           "channel.data = 1 0 0\nchannel.data = 0 0 0\n"
                                                           "channel.data = 2 0 0\n")));
        EXPECT_EQ(ImageHash(canvas.GetPhoto()), Raised(200));
        c.SendMessage(WM_COMMAND, MAKEWPARAM(CCurveDlg::kInitializeId, BN_CLICKED), 0);
        EXPECT_FALSE(c.m_rgbCurve.IsModified());
        EXPECT_EQ(ImageHash(canvas.GetPhoto()), ImageHash(photoCopy));
        return IDCANCEL;
    });
    dialog.DoModal();
    EXPECT_EQ(ImageHash(canvas.GetPhoto()), ImageHash(photoCopy));
}

TEST_F(CurveWindowTest, CurvesFilesHoldAllThreeAndSingleFilesTheCurrentOne) {
    CCurveDlg dialog(CCurveDlg::kModeLuminance, &canvas, 10, 10);
    AfxSetDialogTestHook([&](CDialog& d) {
        auto& c = static_cast<CCurveDlg&>(d);
        c.m_luminanceCurve.SetPoint(0, 100, 60);
        const std::string unnamed = (folder / "mine").string();
        EXPECT_TRUE(c.SaveCurves(unnamed));
        // A name without an extension gets .curves added, and that extension selects the form with
        // one section per control. With .lumcurve, only the text of the current control is
        // written.
        const std::string all = Read(unnamed + ".curves");
        EXPECT_EQ(all, c.AllCurvesText());
        EXPECT_NE(all.find("[rgb]\nchannel.cnt = 3\n"), std::string::npos);
        EXPECT_NE(all.find("[lum]\nchannel.cnt = 1\nchannel.valueRange = 256\nchannel.data = 0 0 0 100 60 255 255\n"),
                  std::string::npos);
        const std::string single = (folder / "mine.lumcurve").string();
        EXPECT_TRUE(c.SaveCurves(single));
        EXPECT_EQ(Read(single), c.m_luminanceCurve.GetSettingsText());

        // Each section loads on its own: a bad one leaves its control alone.
        const std::string mixed = Write("mixed.curves", "[rgb]\n" + CurveText(3, 180) + "[sat]\n" +
                                                            CurveText(1, 10, 300) + "[lum]\n" + CurveText(1, 90));
        // One refused section does not make the load fail: the saturation range of 300 is turned
        // down, yet the result is true and the other two controls change. The loaded luminance
        // points replace the earlier (100,60) rather than joining it.
        EXPECT_TRUE(c.LoadCurves(mixed));
        EXPECT_EQ(c.m_rgbCurve.GetChannel(2).points, (CCurveCtrl::Points{{0, 0}, {128, 180}, {255, 255}}));
        EXPECT_FALSE(c.m_saturationCurve.IsModified());
        EXPECT_EQ(c.m_luminanceCurve.GetChannel(0).points, (CCurveCtrl::Points{{0, 0}, {128, 90}, {255, 255}}));

        // A file that cannot be written is said so.
        std::string shown;
        AfxSetMessageBoxTestHook([&](const std::string& text, UINT) {
            shown = text;
            return IDOK;
        });
        // The folder "missing" is never created, so the file cannot be opened for writing. The
        // hook answers the message box and keeps its text, which must name the file.
        EXPECT_FALSE(c.SaveCurves((folder / "missing" / "x.curves").string()));
        EXPECT_NE(shown.find("x.curves"), std::string::npos);
        return IDCANCEL;
    });
    dialog.DoModal();
}

TEST_F(CurveWindowTest, TheLoadArrowOpensNothingOutsideKorean) {
    CLangs* langs = CLangs::GetInstance(true);
    ASSERT_NE(langs, nullptr);
    // The expectations below hold only for a language other than Korean, so the test stops here if
    // that is what was loaded.
    ASSERT_FALSE(langs->IsKorean());
    CCurveDlg dialog(CCurveDlg::kModeRgb, &canvas, 10, 10);
    int menus = 0, dialogs = 0;
    AfxSetMenuTestHook([&](HMENU) -> UINT {
        ++menus;
        return 0;
    });
    AfxSetDialogTestHook([&](CDialog& d) {
        // The hook is called for any dialog that opens while it is set, including one opened from
        // within this one, so the type has to be tested before the cast is used.
        auto* c = dynamic_cast<CCurveDlg*>(&d);
        // Any other dialog is one the arrow must not open.
        if (c == nullptr) {
            ++dialogs;
            return int(IDCANCEL);
        }
        EXPECT_TRUE(c->m_loadButton.PressDropDown());
        // Lets queued work run first, so that a menu or dialog opened late would still be counted
        // and the button has had its chance to spring back.
        AfxPumpPending();
        EXPECT_FALSE(c->m_loadButton.IsDropDownPushed());
        return int(IDCANCEL);
    });
    dialog.DoModal();
    EXPECT_EQ(menus, 0);
    EXPECT_EQ(dialogs, 0);
}

}  // namespace
