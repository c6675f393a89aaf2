/*
 * Drives the batch photo tab inside a real window and checks its recipe controls, photo list,
 * preview and conversion runs. A change in a control first waits for the apply delay, is then
 * written to the recipe, and leads to a preview rendered in the background and handed to the
 * canvas. The tests therefore alternate between Advance, which moves the clock that the timers
 * use, and FinishPreview, which waits for the rendering. The fixture points the data, frame,
 * scratch and cache folders at a temporary folder through environment variables, which must be set
 * before the tab is created.
 */
#include "lumidrafts/tools/batch_photo_dlg.h"

#include "lumidrafts/app/main_window.h"
#include "lumidrafts/canvas/photo_frame.h"
#include "lumidrafts/common/clean_up.h"
#include "lumidrafts/common/langs.h"
#include "lumidrafts/common/shell_folders.h"
#include "lumidrafts/common/window_util.h"
#include "lumidrafts/platform/ui_thread.h"
#include "lumidrafts/tools/batch_output_dlg.h"
#include "support/temp_dir.h"

#include "tests/lumidrafts/app/recording_main_window.h"
#include "tests/lumidrafts/canvas/canvas_fixture.h"
#include "tests/lumidrafts/dialogs/dialog_test_window.h"
#include "tests/lumidrafts/dialogs/frame_folder_fixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

using namespace batch_ids;
namespace fs = std::filesystem;

// The tab as a page of a recording main window in a shown top-level window, with its own data,
// frame, scratch and cache folders; timers on a clock the test moves.
class BatchTabWindowTest : public DialogWindowTest {
protected:
    void SetUp() override {
        DialogWindowTest::SetUp();
        // A skip in the base SetUp ends just that function, so it has to be asked for here before
        // any window is made.
        if (IsSkipped()) return;
        for (const char* sub : {"data", "cache", "scratch", "photos"}) fs::create_directory(dir / sub);
        ASSERT_TRUE(WriteFrameFolder(dir / "frame"));
        setenv(kDataFolderEnv, (dir / "data").c_str(), 1);
        setenv(kFrameFolderEnv, (dir / "frame").c_str(), 1);
        setenv("LUMIDRAFTS_SCRATCH_DIR", (dir / "scratch").c_str(), 1);
        setenv("XDG_CACHE_HOME", (dir / "cache").c_str(), 1);
        BitmapEx texture;
        // The file name without its ending becomes the entry "dust" in the scratch list, which
        // several tests select.
        ASSERT_TRUE(texture.CreateAndFill(40, 30, 0x80FFFFFF) &&
                    texture.Save(dir / "scratch/dust.png", false, 90, nullptr));
        // The clock reads a member of this fixture, so TearDown has to remove it before the
        // fixture is destroyed. Time stands still except in Advance.
        AfxSetUiClock([this] { return now; });
        ASSERT_TRUE(
            host.Create("lumidrafts.BatchHost", "batch", WS_POPUP | WS_VISIBLE, CRect(0, 0, 1100, 760), nullptr, 0));
        main.AddPage(&tab);
        ASSERT_TRUE(tab.Create(&host));
        tab.MoveWindow(0, 0, 1100, 760);
        tab.OnTabShow();
    }
    void TearDown() override {
        // The tab is a child of the host and goes first. The handles are checked because SetUp may
        // have returned before creating either window.
        if (tab.GetSafeHwnd() != nullptr) tab.DestroyWindow();
        if (host.GetSafeHwnd() != nullptr) host.DestroyWindow();
        AfxSetUiClock(nullptr);
        DialogWindowTest::TearDown();
        // The frame list and the other singletons read this test's folders.
        CCleanUp::DeleteAll();
        for (const char* name : {kDataFolderEnv, kFrameFolderEnv, "LUMIDRAFTS_SCRATCH_DIR", "XDG_CACHE_HOME"})
            unsetenv(name);
    }
    std::string WritePhoto(const std::string& name, int w, int h) {
        const std::string path = dir / ("photos/" + name);
        EXPECT_TRUE(PatternPhoto(w, h).Save(path, false, 95, nullptr));
        return path;
    }
    // Lets the clock pass and runs the timers that fall due.
    void Advance(int ms) {
        now += ms;
        AfxPumpPending();
    }
    // Waits for the running preview and its hand-over to the canvas.
    void FinishPreview() {
        // A failed assertion here leaves just this helper, and the test itself goes on. The clock
        // does not move during the wait, so an apply that is still pending stays pending.
        ASSERT_TRUE(AfxWaitServing([this] { return !tab.IsPreviewBusy(); }, 30000));
        tab.StopPreview(false);
        AfxPumpPending();
    }
    // The cast is not checked, so the id has to belong to a combo box. The same holds for Button
    // below.
    CComboBox& Combo(int id) { return *static_cast<CComboBox*>(tab.GetControl(id)); }
    CButton& Button(int id) { return *static_cast<CButton*>(tab.GetControl(id)); }
    std::string TextOf(int id) { return GetWindowString(tab.GetControl(id)); }
    bool Enabled(int id) { return tab.GetControl(id)->IsWindowEnabled() != FALSE; }

    support::temp_dir dir;
    int64_t now = 1000;
    CWnd host;
    RecordingMainWindow main{{"home"}};
    // Declared last and so destroyed first, while the main window that lists it as a page and the
    // temporary folder still exist.
    CBatchPhotoDlg tab;
};

TEST_F(BatchTabWindowTest, RecipeValuesGoIntoTheControlsAndBack) {
    // A reference to the tab's own recipe, so the values taken back by ControlsToSettings can be
    // read through it further down.
    CBatchSetting& s = tab.GetSetting();
    s.bright = -3;
    s.contrast = 10;
    s.saturation = -4;
    s.filmlike = 7;
    s.contrastMasking = 10;
    s.scratch = "dust";
    s.resize = kResizeLong;
    s.longSide = 1600;
    s.frameZoom = 150;
    s.sepiaOn = true;
    s.marginOn = true;
    tab.SettingsToControls();
    // These lists start at -10, so the index is the value plus 10: -3 sits at 7 and 10 at 20. On
    // the way back index 12 gives 2. The film list starts at 0 and needs no shift.
    EXPECT_EQ(Combo(kBright).GetCurSel(), 7);
    EXPECT_EQ(Combo(kContrast).GetCurSel(), 20);
    EXPECT_EQ(Combo(kSaturation).GetCurSel(), 6);
    EXPECT_EQ(Combo(kFilm).GetCurSel(), 7);
    EXPECT_EQ(Combo(kFilm).GetCount(), 19);
    std::string text;
    Combo(kContrastMasking).GetLBText(10, text);
    EXPECT_EQ(text, "(+/-) 50% *");
    Combo(kScratch).GetLBText(Combo(kScratch).GetCurSel(), text);
    EXPECT_EQ(text, "dust");
    EXPECT_EQ(Combo(kResize).GetCurSel(), kResizeLong);
    EXPECT_EQ(TextOf(kLong), "1600");
    EXPECT_EQ(static_cast<CSliderCtrl*>(tab.GetControl(kFrameZoom))->GetPos(), 3);
    EXPECT_EQ(Button(kSepia).GetCheck(), BST_CHECKED);

    // Back: a size outside 1 ... 10240 is not taken; sepia and grayscale exclude each other.
    SetWindowTextString(tab.GetControl(kWidth), "20000");
    SetWindowTextString(tab.GetControl(kHeight), "640");
    Combo(kBright).SetCurSel(12);
    // Entry 0 stands for no scratch and is stored as an empty name.
    Combo(kScratch).SetCurSel(0);
    Button(kGrayscale).Click();
    EXPECT_EQ(Button(kSepia).GetCheck(), BST_UNCHECKED);
    tab.ControlsToSettings();
    // The 20000 was refused and the width keeps its earlier 400, while the valid height from the
    // same pass is taken. One bad field does not hold back the others.
    EXPECT_EQ(s.width, 400);
    EXPECT_EQ(s.height, 640);
    EXPECT_EQ(s.bright, 2);
    EXPECT_EQ(s.saturation, -4);
    EXPECT_EQ(s.scratch, "");
    EXPECT_TRUE(s.grayscaleOn);
    EXPECT_FALSE(s.sepiaOn);
    EXPECT_EQ(s.frameZoom, 150);
}

TEST_F(BatchTabWindowTest, SizeEditsAndMarginFollowTheRecipe) {
    struct Case {
        int mode;
        // The width and height edits give way to the long and short ones, so longShown also tells
        // that the width is hidden. The last two flags are compared just in the modes that show
        // those edits.
        bool widthOn, heightOn, longShown, longOn, shortOn;
    };
    const Case cases[] = {
        {kResizeNo, false, false, false, false, false},    {kResizeWidth, true, false, false, false, false},
        {kResizeLong, false, false, true, true, false},    {kResizeShortShorten, false, false, true, false, true},
        {kResizeStretch, true, true, false, false, false},
    };
    // Visibility also depends on the chosen setting tab, so the one with the size controls has to
    // be in front.
    tab.SelectSettingTab(CBatchPhotoDlg::kTabHome);
    for (const Case& c : cases) {
        tab.GetSetting().resize = c.mode;
        tab.UpdateControls();
        EXPECT_EQ(Enabled(kWidth), c.widthOn) << c.mode;
        EXPECT_EQ(Enabled(kHeight), c.heightOn) << c.mode;
        EXPECT_EQ(tab.GetControl(kLong)->IsWindowVisible() != FALSE, c.longShown) << c.mode;
        EXPECT_EQ(tab.GetControl(kWidth)->IsWindowVisible() != FALSE, !c.longShown) << c.mode;
        if (c.longShown) {
            EXPECT_EQ(Enabled(kLong), c.longOn) << c.mode;
            EXPECT_EQ(Enabled(kShort), c.shortOn) << c.mode;
        }
        EXPECT_EQ(Enabled(kRatio), c.mode == kResizeStretch) << c.mode;
    }
    tab.GetSetting().marginOn = true;
    tab.GetSetting().marginSameOn = false;
    tab.UpdateControls();
    EXPECT_EQ(TextOf(kMarginText), "Magin: T 10, B 40, L 10, R 10");
    // The other tabs' controls hide.
    tab.SelectSettingTab(CBatchPhotoDlg::kTabFilter);
    EXPECT_FALSE(tab.GetControl(kResize)->IsWindowVisible());
    EXPECT_TRUE(tab.GetControl(kBloom)->IsWindowVisible());
}

TEST_F(BatchTabWindowTest, TypingASizePreviewsOnceAfterTheLastKey) {
    tab.AddPhotos({WritePhoto("a.png", 120, 80)});
    Advance(CBatchPhotoDlg::kApplyDelay);
    FinishPreview();
    tab.GetSetting().resize = kResizeWidth;
    tab.SettingsToControls();
    tab.GetControl(kWidth)->SetFocus();
    for (const char* typed : {"1", "12", "120", "1200"}) {
        SetWindowTextString(tab.GetControl(kWidth), typed);
        // Each key starts the delay again. Four waits of 700 add up to 2800 without an apply, and
        // then 100 more, 800 after the last key, sets it off. A delay counted from the first key
        // would have applied "12" on the way.
        Advance(700);
        EXPECT_EQ(tab.GetSetting().width, 400) << typed;
        EXPECT_TRUE(tab.IsApplyPending()) << typed;
    }
    Advance(100);
    EXPECT_FALSE(tab.IsApplyPending());
    EXPECT_EQ(tab.GetSetting().width, 1200);
    FinishPreview();
    // The 120 x 80 photo is scaled by 10 to reach the typed width, which gives the height of 800
    // in the text below.
    EXPECT_EQ(tab.GetCanvas().GetPhotoSize().cx, 1200);
    EXPECT_EQ(TextOf(kConvertedSize), CLangs::GetInstance(true)->GetText("batch.converted") + " 1200 x 800");
}

TEST_F(BatchTabWindowTest, PhotosAreAddedOnceAndTheFirstGivenIsSelected) {
    const std::string a = WritePhoto("a.png", 40, 30), b = WritePhoto("b.png", 40, 30), c = WritePhoto("c.png", 40, 30);
    tab.AddPhotos({a, a});
    ASSERT_EQ(tab.GetRecords().size(), 1u);
    // Paths compare by their bytes: another letter case is another file.
    tab.AddPhotos({dir / "photos/A.png"});
    ASSERT_EQ(tab.GetRecords().size(), 2u);
    // Row 0 is deselected first, so that the deletion takes away the second record alone.
    tab.GetPhotoListView().SetItemState(0, 0, LVIS_SELECTED);
    tab.SelectPhoto(1);
    tab.OnDeletePhotos();
    ASSERT_EQ(tab.GetRecords().size(), 1u);
    tab.AddPhotos({a, b, c});
    ASSERT_EQ(tab.GetRecords().size(), 3u);
    EXPECT_EQ(tab.GetRecords()[2].path, c);
    EXPECT_EQ(tab.GetPhotoListView().GetItemText(1, 0), "b.png");
    // The first path given was in the list already. It is not added again, but its row is still
    // the one selected, not the first new row.
    EXPECT_EQ(tab.GetPhotoListView().GetNextItem(-1, LVNI_SELECTED), 0);
    EXPECT_EQ(tab.GetPhotoListView().GetSelectedCount(), 1u);

    // Clear all answered with no keeps the list; yes empties it and the preview.
    messageAnswer = IDNO;
    tab.OnClearPhotos();
    EXPECT_EQ(tab.GetRecords().size(), 3u);
    messageAnswer = IDYES;
    tab.OnClearPhotos();
    EXPECT_TRUE(tab.GetRecords().empty());
    EXPECT_EQ(tab.GetPhotoListView().GetItemCount(), 0);
    EXPECT_FALSE(Enabled(kConvertAll));
}

TEST_F(BatchTabWindowTest, TurnsAndMirrorsMarkTheRecordAsTheFileIsTurned) {
    tab.AddPhotos({WritePhoto("a.png", 60, 40)});
    Advance(CBatchPhotoDlg::kApplyDelay);
    FinishPreview();
    ASSERT_EQ(tab.GetSourceImage().GetWidth(), 60);
    tab.OnRotateLeft();
    // A left turn counts up and a right turn counts down again. The loaded 60 x 40 image is turned
    // at once, so its width becomes 40 before any preview has run.
    EXPECT_EQ(tab.GetRecords()[0].rotation, 1);
    EXPECT_EQ(tab.GetSourceImage().GetWidth(), 40);
    EXPECT_TRUE(tab.IsApplyPending());
    // On a photo turned once, a mirror on the screen is a flip of the file.
    tab.OnMirror();
    EXPECT_TRUE(tab.GetRecords()[0].flip);
    EXPECT_FALSE(tab.GetRecords()[0].mirror);
    tab.OnRotateRight();
    // With the rotation back at 0, a flip on the screen is a flip of the file, so it cancels the
    // one the mirror left behind.
    tab.OnFlip();
    EXPECT_EQ(tab.GetRecords()[0].rotation, 0);
    EXPECT_TRUE(tab.GetRecords()[0].flip == false);
    Advance(CBatchPhotoDlg::kApplyDelay);
    FinishPreview();
}

TEST_F(BatchTabWindowTest, APhotoThatDoesNotLoadLeavesThePreviewEmpty) {
    const std::string bad = dir / "photos/broken.jpg";
    std::ofstream(bad) << "not an image";
    tab.AddPhotos({bad});
    Advance(CBatchPhotoDlg::kApplyDelay);
    // Checked without FinishPreview, because a photo that fails to load starts no rendering. Its
    // record stays in the list, which keeps Convert All enabled while Convert Current goes off.
    EXPECT_FALSE(tab.IsPreviewBusy());
    EXPECT_TRUE(tab.GetPreviewedPath().empty());
    EXPECT_FALSE(tab.GetCanvas().HasPhoto());
    EXPECT_EQ(TextOf(kOriginalSize), "");
    EXPECT_EQ(TextOf(kConvertedSize), "");
    EXPECT_FALSE(Enabled(kConvertCurrent));
    EXPECT_TRUE(Enabled(kConvertAll));
}

TEST_F(BatchTabWindowTest, TheStepCachesReloadOnlyWhenTheirValueChanges) {
    CBatchSetting& s = tab.GetSetting();
    s.vignetting = 2;
    s.scratch = "dust";
    tab.SettingsToControls();
    const std::string a = WritePhoto("a.png", 64, 48), b = WritePhoto("b.png", 48, 64);
    tab.AddPhotos({a, b});
    Advance(CBatchPhotoDlg::kApplyDelay);
    FinishPreview();
    EXPECT_EQ(tab.GetStepCache().vignettingLoads, 1);
    EXPECT_EQ(tab.GetStepCache().scratchLoads, 1);
    // Another photo and the same recipe again: the caches serve.
    tab.SelectPhoto(1);
    Advance(CBatchPhotoDlg::kApplyDelay);
    FinishPreview();
    EXPECT_EQ(tab.GetPreviewedPath(), b);
    tab.StartPreview();
    FinishPreview();
    EXPECT_EQ(tab.GetStepCache().vignettingLoads, 1);
    EXPECT_EQ(tab.GetStepCache().scratchLoads, 1);
    // A new vignetting value reloads only its overlay.
    Combo(kVignetting).SetCurSel(3);
    tab.ControlsToSettings();
    tab.StartPreview();
    FinishPreview();
    EXPECT_EQ(tab.GetStepCache().vignettingLoads, 2);
    EXPECT_EQ(tab.GetStepCache().scratchLoads, 1);
}

TEST_F(BatchTabWindowTest, ARunStopsThePreviewAndRefusesClosingWhileBusy) {
    tab.AddPhotos({WritePhoto("a.png", 300, 200), WritePhoto("b.png", 200, 300)});
    Advance(CBatchPhotoDlg::kApplyDelay);
    FinishPreview();
    // A change waiting for its apply and a preview rendering when the run starts.
    Combo(kBright).SetCurSel(15);
    tab.ScheduleApply();
    tab.StartPreview();
    bool asked = false;
    AfxSetDialogTestHook([&](CDialog& dialog) {
        // Answers any other dialog with cancel, so that none can hold up the test.
        if (dynamic_cast<CBatchOutputDlg*>(&dialog) == nullptr) return IDCANCEL;
        asked = true;
        EXPECT_FALSE(tab.HasPreviewWorker());
        EXPECT_FALSE(tab.IsPreviewBusy());
        EXPECT_FALSE(tab.IsApplyPending());
        // The pending change was written and rendered before the run.
        EXPECT_EQ(tab.GetSetting().bright, 5);
        EXPECT_TRUE(tab.IsRunBusy());
        EXPECT_FALSE(tab.CanClose());
        EXPECT_FALSE(main.ClosePages());
        // The list keeps still while the run reads it.
        tab.AddPhotos({WritePhoto("c.png", 20, 20)});
        EXPECT_EQ(tab.GetRecords().size(), 2u);
        // Cancelling the output dialog ends the run before anything is converted. The busy state
        // has to be cleared on this way out too, or the tab could not be closed afterwards.
        return IDCANCEL;
    });
    tab.ConvertPhotos(false);
    // The checks above sit inside the hook and would pass unnoticed if the dialog had not opened.
    EXPECT_TRUE(asked);
    EXPECT_FALSE(tab.IsRunBusy());
    EXPECT_TRUE(tab.CanClose());
    EXPECT_TRUE(messages.empty()) << messages.front();
}

TEST_F(BatchTabWindowTest, ConvertCurrentSavesThePendingChange) {
    tab.AddPhotos({WritePhoto("a.png", 300, 200)});
    Advance(CBatchPhotoDlg::kApplyDelay);
    FinishPreview();
    ASSERT_EQ(tab.GetCanvas().GetPhotoSize().cx, 300);
    // A width typed but not yet applied when Convert Current is pressed.
    Combo(kResize).SetCurSel(kResizeWidth);
    // Takes over the resize mode first, so that the width typed next is the one change still
    // waiting.
    tab.ControlsToSettings();
    tab.GetControl(kWidth)->SetFocus();
    SetWindowTextString(tab.GetControl(kWidth), "120");
    ASSERT_TRUE(tab.IsApplyPending());
    AfxSetDialogTestHook([](CDialog& dialog) { return dynamic_cast<CBatchOutputDlg*>(&dialog) ? IDOK : IDCANCEL; });
    tab.ConvertPhotos(true);
    ASSERT_EQ(tab.GetLastRunResult().saved, 1) << (messages.empty() ? "" : messages.front());
    BitmapEx saved;
    // Reads the written file itself: 300 x 200 at a width of 120 gives a height of 80. At the old
    // recipe it would still be 300 wide.
    ASSERT_TRUE(saved.LoadFile(tab.GetLastRunResult().outputs.front()));
    EXPECT_EQ(saved.GetWidth(), 120);
    EXPECT_EQ(saved.GetHeight(), 80);
    EXPECT_EQ(tab.GetCanvas().GetPhotoSize().cx, 120);
}

TEST_F(BatchTabWindowTest, ARecipeThatDoesNotLoadIsNotChosen) {
    tab.GetSetting().sharpen = 4;
    ASSERT_TRUE(tab.GetSetting().SaveBatchSetting(CBatchSetting::GetNamedSettingPath("sharp"), std::u16string()));
    // Puts the value back to 0, so the 4 found later can have come from the saved recipe alone.
    tab.GetSetting().sharpen = 0;
    EXPECT_TRUE(tab.LoadNamedSetting("sharp"));
    EXPECT_EQ(tab.GetSettingName(), "sharp");
    EXPECT_EQ(Combo(kSharpen).GetCurSel(), 4);
    EXPECT_EQ(TextOf(kSettingName), "sharp");
    // A name without a file and a name that leads out of the recipe folder are both refused with
    // one message each, and the recipe chosen before stays in place.
    for (const char* name : {"missing", "../escape"}) {
        EXPECT_FALSE(tab.LoadNamedSetting(name)) << name;
        EXPECT_EQ(tab.GetSettingName(), "sharp") << name;
    }
    EXPECT_EQ(messages.size(), 2u);
}

TEST(BatchTabKeys, KeysByFocusAndModifiers) {
    struct Case {
        UINT key;
        // Delete and Ctrl+A act on the list and pass through when the focus is elsewhere, so they
        // keep their usual meaning in an edit box. Copy and the zoom keys work without the list
        // focus. Return and Escape are swallowed.
        bool ctrl, alt, listFocus;
        BatchKey expected;
    };
    const Case cases[] = {
        {VK_INSERT, false, false, false, BatchKey::kAdd},
        {VK_DELETE, false, false, true, BatchKey::kDelete},
        {VK_DELETE, true, false, true, BatchKey::kClear},
        {VK_DELETE, false, false, false, BatchKey::kPass},
        {'A', true, false, true, BatchKey::kSelectAll},
        {'A', true, false, false, BatchKey::kPass},
        {'C', true, false, false, BatchKey::kCopy},
        {'0', true, false, false, BatchKey::kFit},
        {VK_NUMPAD0, true, true, false, BatchKey::kActualSize},
        {'0', false, false, false, BatchKey::kPass},
        {0x74, false, false, false, BatchKey::kReload},
        {VK_RETURN, false, false, true, BatchKey::kSwallow},
        {VK_ESCAPE, false, false, false, BatchKey::kSwallow},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClassifyBatchKey(c.key, c.ctrl, c.alt, c.listFocus), c.expected) << c.key << " " << c.ctrl;
}

}  // namespace
