/*
 * Checks the brightness dialog, from its number conversions to its setting files. Two plain tests
 * cover the slider steps and the file names; the others open the window over a canvas holding a
 * small generated photo. Previews are judged by hash, against the same image operations applied to
 * a copy of that photo. The canvas shows the preview while the dialog is open, gets its own photo
 * back afterwards, and GetPreview() holds the result. Setting files go to a temporary data folder
 * that the fixture creates and deletes around each window test.
 */
#include "lumidrafts/dialogs/bright_dlg.h"

#include "lumidrafts/common/framework_seams.h"
#include "lumidrafts/common/options.h"
#include "lumidrafts/common/shell_folders.h"
#include "lumidrafts/platform/menu.h"
#include "lumidrafts/platform/ui_thread.h"

#include "tests/lumidrafts/canvas/canvas_fixture.h"
#include "tests/lumidrafts/common/comma_locale.h"
#include "tests/lumidrafts/controls/controls_test_util.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

namespace fs = std::filesystem;

TEST(BrightSteps, PositionsAndValues) {
    // Positions run from 0 to 40 with 1.0 in the middle. Below 20 a step is 0.045, so 19 gives 0.1
    // + 19 * 0.045 = 0.955; above it a step is 0.2, so 21 gives 1.2. A position outside the scale
    // gives the neutral 1.0 and not the nearest end.
    struct ToValue {
        int position;
        double value;
    } toValue[] = {{0, 0.1}, {19, 0.955}, {20, 1.0}, {21, 1.2}, {40, 5.0}, {41, 1.0}, {-1, 1.0}};
    for (const ToValue& c : toValue) EXPECT_DOUBLE_EQ(BrightPositionToValue(c.position), c.value) << c.position;
    // The way back rounds to the nearest step: 0.98 is 19.56 steps up from 0.1 and becomes 20, and
    // 1.33 is 1.65 steps above the middle and becomes 22. Values off the scale, unlike positions,
    // go to the nearest end.
    struct ToPosition {
        double value;
        int position;
    } toPosition[] = {{0.05, 0}, {0.1, 0}, {0.955, 19}, {0.98, 20}, {1.0, 20}, {1.33, 22}, {5.0, 40}, {7.0, 40}};
    for (const ToPosition& c : toPosition) EXPECT_EQ(BrightValueToPosition(c.value), c.position) << c.value;
}

// The ending is compared without regard to case and kept as typed. A different ending is not
// replaced; the kind is added after it.
TEST(BrightFiles, SaveNamesEndInTheKind) {
    struct Case {
        const char* chosen;
        const char* saved;
    } cases[] = {
        {"/d/warm", "/d/warm.brightness"},
        {"/d/warm.BRIGHTNESS", "/d/warm.BRIGHTNESS"},
        {"/d/warm.txt", "/d/warm.txt.brightness"},
        {"/d/warm.brightness", "/d/warm.brightness"},
    };
    for (const Case& c : cases) EXPECT_EQ(CBrightDlg::SettingFilePath(c.chosen), c.saved);
}

class BrightWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!AfxHasDisplay()) GTEST_SKIP() << "no X display";
        AfxInitUiThread();
        InstallFrameworkWindowSystem();
        // The process id keeps test programs that run at the same time out of each other's folder.
        data = fs::temp_directory_path() / ("bright-dialog-" + std::to_string(::getpid()));
        fs::create_directories(data);
        setenv(kDataFolderEnv, data.c_str(), 1);
        options = COptions::GetInstance(true);
        ASSERT_NE(options, nullptr);
        // The options are shared between tests, and the gray mask test ends with this flag on, so
        // every test sets it back first.
        options->blendGrayMaskOn = false;
        BitmapEx photo = PatternPhoto(40, 30);
        PhotoLoadRequest request;
        request.image = &photo;
        ASSERT_TRUE(canvas.LoadPhoto(request));
        // The reference is what the canvas holds after loading, so any change made by the loading
        // itself does not count as a difference.
        photoCopy = canvas.GetPhoto();
    }
    void TearDown() override {
        AfxSetDialogTestHook(nullptr);
        AfxSetMessageBoxTestHook(nullptr);
        AfxSetMenuTestHook(nullptr);
        unsetenv(kDataFolderEnv);
        std::error_code error;
        // The overload with an error code does not throw, so a failed clean-up cannot break the
        // test. After a skip the path is still empty and there is nothing to remove.
        fs::remove_all(data, error);
    }
    // Sends EN_CHANGE itself after setting the text, so the dialog's handler has run by the time
    // this returns.
    static void Type(CBrightDlg& d, CBrightDlg::Value value, const std::string& text) {
        CEdit& edit = d.Edit(value);
        edit.SetFocus();
        edit.SetWindowText(text);
        d.SendMessage(WM_COMMAND, MAKEWPARAM(edit.GetDlgCtrlID(), EN_CHANGE), 0);
    }
    // Sends what a slider reports when the mouse lets go of it. SetPos() alone moves the thumb
    // without telling the dialog, so a preview has to be asked for this way.
    static void Release(CBrightDlg& d, CBrightDlg::Value value) {
        NMHDR header;
        header.idFrom = UINT_PTR(d.Slider(value).GetDlgCtrlID());
        header.code = NM_RELEASEDCAPTURE;
        d.SendMessage(WM_NOTIFY, header.idFrom, LPARAM(&header));
    }

    fs::path data;
    COptions* options = nullptr;
    TestCanvas canvas;
    BitmapEx photoCopy;
};

TEST_F(BrightWindowTest, TypedValuesMoveTheSlidersAndStepTheExposure) {
    CBrightDlg dialog(&canvas, 10, 10);
    AfxSetDialogTestHook([&](CDialog& d) {
        auto& b = static_cast<CBrightDlg&>(d);
        EXPECT_FALSE(b.m_initialize.IsWindowEnabled());
        EXPECT_EQ(b.Edit(CBrightDlg::kExposure).GetWindowText(), "1.00");
        EXPECT_EQ(ImageHash(canvas.GetPhoto()), ImageHash(photoCopy));
        // The typed value snaps to a slider step: 1.33 goes to position 22, which stands for 1 + 2
        // * 0.2 = 1.4. That is the exposure applied, while the edit keeps the text as typed.
        Type(b, CBrightDlg::kExposure, "1.33");
        EXPECT_EQ(b.Slider(CBrightDlg::kExposure).GetPos(), 22);
        EXPECT_DOUBLE_EQ(b.m_exposure, 1.4);
        EXPECT_EQ(b.Edit(CBrightDlg::kExposure).GetWindowText(), "1.33");
        BitmapEx expected = photoCopy;
        expected.Exposure(1.4f);
        EXPECT_EQ(ImageHash(canvas.GetPhoto()), ImageHash(expected));
        EXPECT_TRUE(b.m_initialize.IsWindowEnabled());
        // Near 1 the step is 1 itself: no exposure pass.
        Type(b, CBrightDlg::kExposure, "0.98");
        EXPECT_EQ(b.Slider(CBrightDlg::kExposure).GetPos(), 20);
        EXPECT_EQ(ImageHash(canvas.GetPhoto()), ImageHash(photoCopy));
        Type(b, CBrightDlg::kGamma, "2");
        EXPECT_DOUBLE_EQ(b.m_gamma, 2.0);
        // Zero, empty text and text that is no number all fall back to the neutral gamma of 1.
        for (const char* neutral : {"0", "", "abc"}) {
            Type(b, CBrightDlg::kGamma, neutral);
            EXPECT_DOUBLE_EQ(b.m_gamma, 1.0) << neutral;
        }
        // Hue stops at 128, so the slider goes to its end.
        Type(b, CBrightDlg::kHue, "300");
        EXPECT_EQ(b.Slider(CBrightDlg::kHue).GetPos(), 128);
        b.SendMessage(WM_COMMAND, MAKEWPARAM(CBrightDlg::kInitializeId, BN_CLICKED), 0);
        EXPECT_FALSE(b.m_initialize.IsWindowEnabled());
        EXPECT_EQ(ImageHash(canvas.GetPhoto()), ImageHash(photoCopy));
        // Moved by the keyboard, not released: OK still applies it.
        b.Slider(CBrightDlg::kContrast).SetPos(40);
        return IDOK;
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    // OK reads the slider positions once more, which is how a move without a release still counts.
    EXPECT_EQ(dialog.m_contrast, 40);
    BitmapEx expected = photoCopy;
    expected.BrightnessContrast(0, 40);
    EXPECT_EQ(ImageHash(dialog.GetPreview()), ImageHash(expected));
    EXPECT_EQ(ImageHash(canvas.GetPhoto()), ImageHash(photoCopy));
}

// The mask changes how the strengths combine. With it on, each one is a blend pass of its own over
// the result of the pass before; with it off, both go into a single chained call. Overlay, mode 4,
// comes before multiply, mode 2, in either case.
TEST_F(BrightWindowTest, TheGrayMaskBlendsEachStrengthOnItsOwn) {
    for (bool mask : {true, false}) {
        options->blendGrayMaskOn = mask;
        CBrightDlg dialog(&canvas, 10, 10);
        AfxSetDialogTestHook([&](CDialog& d) {
            auto& b = static_cast<CBrightDlg&>(d);
            EXPECT_EQ(b.m_grayMaskCheck.GetCheck(), mask ? BST_CHECKED : BST_UNCHECKED);
            b.Slider(CBrightDlg::kOverlay).SetPos(30);
            b.Slider(CBrightDlg::kMultiply).SetPos(10);
            // Only the multiply slider reports a release, but the preview must include the overlay
            // strength set just before, so one release takes in all the sliders.
            Release(b, CBrightDlg::kMultiply);
            BitmapEx expected = photoCopy;
            if (mask) {
                expected.BlendSelf(4, 30, true);
                expected.BlendSelf(2, 10, true);
            } else {
                const int modes[2] = {4, 2}, strengths[2] = {30, 10};
                expected.BlendModesChain(2, modes, strengths);
            }
            EXPECT_EQ(ImageHash(canvas.GetPhoto()), ImageHash(expected)) << mask;
            // Clicked after the preview check, so the option compared after DoModal is the
            // opposite of the one the dialog opened with.
            b.m_grayMaskCheck.Click();
            return IDOK;
        });
        dialog.DoModal();
        // The box is remembered on OK.
        EXPECT_EQ(options->blendGrayMaskOn, !mask);
    }
}

TEST_F(BrightWindowTest, SettingFilesRoundTripAndAreClampedWhenRead) {
    const fs::path folder = CBrightDlg::SettingFolder();
    CBrightDlg dialog(&canvas, 10, 10);
    AfxSetDialogTestHook([&](CDialog& d) {
        auto& b = static_cast<CBrightDlg&>(d);
        EXPECT_TRUE(fs::is_directory(folder));
        const std::string wild = (folder / "wild.brightness").string();
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before it is loaded. It holds a flag that cannot be read, three numbers out of range and
        // one good one, and it leaves gamma out.
        std::ofstream(wild) << "grayMaskOn = maybe\nexposure = 7\nhue = 300\nscreen = -5\ncontrast = 55\n";
        EXPECT_TRUE(b.LoadSettingFile(wild));
        EXPECT_DOUBLE_EQ(b.m_exposure, 5.0);
        EXPECT_EQ(b.Slider(CBrightDlg::kExposure).GetPos(), 40);
        EXPECT_EQ(b.m_hue, 128);
        EXPECT_EQ(b.m_screen, 0);
        EXPECT_EQ(b.m_contrast, 55);
        EXPECT_FALSE(b.m_grayMask);
        EXPECT_DOUBLE_EQ(b.m_gamma, 1.0);

        const std::string saved = (folder / "saved.brightness").string();
        EXPECT_TRUE(b.SaveSettingFile(saved));
        // Resets the values between saving and loading, so the numbers checked next can only have
        // come from the file.
        b.SendMessage(WM_COMMAND, MAKEWPARAM(CBrightDlg::kInitializeId, BN_CLICKED), 0);
        EXPECT_TRUE(b.LoadSettingFile(saved));
        EXPECT_DOUBLE_EQ(b.m_exposure, 5.0);
        EXPECT_EQ(b.m_hue, 128);
        EXPECT_EQ(b.m_contrast, 55);
        // A file that cannot be read reports false and leaves the current settings alone.
        EXPECT_FALSE(b.LoadSettingFile((folder / "absent.brightness").string()));
        EXPECT_EQ(b.m_contrast, 55);

        std::string shown;
        AfxSetMessageBoxTestHook([&](const std::string& text, UINT) {
            shown = text;
            return IDOK;
        });
        // The folder "no" does not exist, so the save fails and the message has to name the file.
        EXPECT_FALSE(b.SaveSettingFile((folder / "no" / "such.brightness").string()));
        EXPECT_NE(shown.find("such.brightness"), std::string::npos);

        // The arrow's menu lists the saved files, and picking one loads it.
        std::vector<UINT> ids;
        // Takes the place of the user at the menu: it notes the command ids and picks the first
        // one, or nothing when the menu is empty.
        AfxSetMenuTestHook([&](HMENU handle) -> UINT {
            CMenu* menu = CMenu::FromHandle(handle);
            for (UINT i = 0; menu != nullptr && i < menu->GetMenuItemCount(); ++i)
                ids.push_back(menu->GetMenuItemID(int(i)));
            return ids.empty() ? 0 : ids.front();
        });
        b.SendMessage(WM_COMMAND, MAKEWPARAM(CBrightDlg::kInitializeId, BN_CLICKED), 0);
        // Leaves saved.brightness as the single file to list. Its contrast of 55 has just been
        // reset, so seeing it again shows that the pick loaded the file.
        fs::remove(wild);
        b.m_loadButton.PressDropDown();
        AfxPumpPending();
        EXPECT_EQ(ids.size(), 1u);
        EXPECT_EQ(b.m_contrast, 55);
        return IDCANCEL;
    });
    dialog.DoModal();
}

// Presets are "C" text whatever the user's locale: under a decimal comma "1.20" is still 1.2.
TEST_F(BrightWindowTest, PresetNumbersReadTheSameUnderADecimalComma) {
    const fs::path folder = CBrightDlg::SettingFolder();
    CBrightDlg dialog(&canvas, 10, 10);
    AfxSetDialogTestHook([&](CDialog& d) {
        auto& b = static_cast<CBrightDlg&>(d);
        const std::string preset = (folder / "warm.brightness").string();
        std::ofstream(preset) << "exposure = 1.20\ngamma = 1.40\n";
        // Lives until the hook returns, so both the load and the save below run under the comma
        // locale.
        CommaLocale comma;
        // If the locale did not take effect the rest would pass without testing anything, so that
        // is checked first.
        EXPECT_TRUE(comma.Active());
        EXPECT_TRUE(b.LoadSettingFile(preset));
        EXPECT_DOUBLE_EQ(b.m_exposure, 1.2);
        EXPECT_DOUBLE_EQ(b.m_gamma, 1.4);
        const std::string saved = (folder / "again.brightness").string();
        EXPECT_TRUE(b.SaveSettingFile(saved));
        std::ifstream in(saved);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The file is read as raw text, because a number written and read back with the same wrong
        // separator would still look right.
        EXPECT_NE(text.find("exposure = 1.2"), std::string::npos) << text;
        EXPECT_EQ(text.find(','), std::string::npos) << text;
        return IDCANCEL;
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

// The fixture deletes its folder after each test, so no files from other tests can appear in this
// list.
TEST_F(BrightWindowTest, AnEmptyFolderGivesOneDisabledEntry) {
    CBrightDlg dialog(&canvas, 10, 10);
    UINT state = 0;
    int items = 0;
    AfxSetMenuTestHook([&](HMENU handle) -> UINT {
        CMenu* menu = CMenu::FromHandle(handle);
        items = menu != nullptr ? int(menu->GetMenuItemCount()) : 0;
        if (items > 0) state = menu->GetMenuState(0, MF_BYPOSITION);
        // Zero means nothing was picked. The menu is inspected inside the hook, while it is open,
        // and the counts are checked after the dialog has ended.
        return 0;
    });
    AfxSetDialogTestHook([&](CDialog& d) {
        auto& b = static_cast<CBrightDlg&>(d);
        b.m_loadButton.PressDropDown();
        AfxPumpPending();
        return IDCANCEL;
    });
    dialog.DoModal();
    EXPECT_EQ(items, 1);
    EXPECT_TRUE(state & MF_GRAYED);
}

// Numbers past the int range in a preset read as the nearest end of it, then the dialog's range
// holds them, as typed numbers do: they never wrap to the other end.
TEST_F(BrightWindowTest, PresetNumbersPastTheIntRangeGoToTheNearEndOfTheirRange) {
    const fs::path folder = CBrightDlg::SettingFolder();
    // A pointer to member lets one loop check a different setting in each row. Several inputs
    // would land elsewhere if cut to 32 bits: 4294967296 would become 0 instead of the expected
    // 100, and -4294967295 would become 1 instead of 0.
    const struct {
        const char* line;
        int CBrightDlg::*member;
        int expected;
    } cases[] = {
        {"hue = 2147483648", &CBrightDlg::m_hue, 128},
        {"saturation = -2147483649", &CBrightDlg::m_saturation, -255},
        {"bright = 99999999999999999999", &CBrightDlg::m_bright, 100},
        {"contrast = -99999999999999999999", &CBrightDlg::m_contrast, -100},
        {"screen = 4294967296", &CBrightDlg::m_screen, 100},
        {"multiply = -4294967295", &CBrightDlg::m_multiply, 0},
        {"overlay = 2147483647", &CBrightDlg::m_overlay, 100},
    };
    CBrightDlg dialog(&canvas, 10, 10);
    AfxSetDialogTestHook([&](CDialog& d) {
        auto& b = static_cast<CBrightDlg&>(d);
        for (const auto& c : cases) {
            const std::string preset = (folder / "far.brightness").string();
            // Opening the stream empties the file, so each load sees one line and nothing from the
            // case before.
            std::ofstream(preset) << c.line << "\n";
            EXPECT_TRUE(b.LoadSettingFile(preset)) << c.line;
            EXPECT_EQ(b.*c.member, c.expected) << c.line;
        }
        return IDCANCEL;
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

}  // namespace
