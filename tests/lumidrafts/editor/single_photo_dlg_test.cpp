/*
 * Tests the editor tab as a whole window inside a recording main window: creation, loading,
 * layout, control states, frames, and saving. Photos are written to a scratch folder, put on the
 * canvas through the tab, and judged by control texts and states, canvas state, options, and files
 * read back. Message boxes are answered from messageAnswer and collected in messages. The file
 * tests add a script that answers one modal dialog per step, so steps must stand in the order in
 * which the tab opens its dialogs.
 */
#include "lumidrafts/editor/single_photo_dlg.h"

#include "lumidrafts/app/main_window.h"
#include "lumidrafts/browser/file_dialogs.h"
#include "lumidrafts/browser/photo_save.h"
#include "lumidrafts/canvas/box_obj.h"
#include "lumidrafts/canvas/photo_frame.h"
#include "lumidrafts/common/langs.h"
#include "lumidrafts/common/path_util.h"
#include "lumidrafts/common/string_format.h"
#include "lumidrafts/platform/file_dialog.h"

#include "tests/lumidrafts/app/recording_main_window.h"
#include "tests/lumidrafts/canvas/canvas_fixture.h"
#include "tests/lumidrafts/dialogs/dialog_test_window.h"
#include "tests/lumidrafts/dialogs/frame_folder_fixture.h"

#include <gtk/gtk.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>

namespace {

using namespace single_ids;
using Tab = CSinglePhotoDlg;
namespace fs = std::filesystem;

// The tab as a page of a recording main window with "home" selected, in a shown top-level
// window; photos in a scratch folder of its own.
class EditorTabWindowTest : public DialogWindowTest {
protected:
    void SetUp() override {
        DialogWindowTest::SetUp();
        // A skip in the base SetUp returns from that function alone, so this one has to stop by
        // itself.
        if (IsSkipped()) return;
        // No stored background pattern, so the tab starts with pattern 0 whatever the options held
        // before.
        options->singleBkgIndex = -1;
        // The process id keeps test processes running at the same time out of each other's folder.
        folder = fs::temp_directory_path() / FormatString("editor-tab-%d", int(getpid()));
        fs::create_directories(folder);
        // The process's frame list and its thumbnail cache read these on first use.
        ASSERT_TRUE(WriteFrameFolder(folder / "frames"));
        setenv(kFrameFolderEnv, (folder / "frames").c_str(), 1);
        setenv("XDG_CACHE_HOME", (folder / "cache").c_str(), 1);
        ASSERT_TRUE(
            host.Create("lumidrafts.EditorHost", "editor", WS_POPUP | WS_VISIBLE, CRect(0, 0, 1000, 700), nullptr, 0));
        main.selected = "home";
        main.AddPage(&tab);
        tab.SetMainWindow(&main);
        ASSERT_TRUE(tab.Create(&host));
        tab.MoveWindow(0, 0, 1000, 700);
        // Creation may already have written to the log; a test should find only its own entries
        // there.
        main.log.clear();
    }
    void TearDown() override {
        // GoogleTest runs TearDown after a skipped or failed SetUp too, so neither window may be
        // taken for granted. The tab goes before its parent.
        if (tab.GetSafeHwnd() != nullptr) tab.DestroyWindow();
        if (host.GetSafeHwnd() != nullptr) host.DestroyWindow();
        // The overload with an error code does not throw, so a folder that cannot be removed does
        // not break the rest of the clean-up.
        std::error_code ignored;
        fs::remove_all(folder, ignored);
        DialogWindowTest::TearDown();
    }
    std::string WritePhoto(const std::string& name, int w, int h) {
        BitmapEx photo = PatternPhoto(w, h);
        const std::string path = (folder / name).string();
        // ASSERT macros return without a value and cannot be used in a function that returns a
        // string, so a failed write is reported but does not end the test here.
        EXPECT_TRUE(photo.Save(path, false, 95, nullptr));
        return path;
    }
    bool Enabled(int id) { return tab.GetControl(id)->IsWindowEnabled() != FALSE; }
    bool Shown(int id) { return tab.GetControl(id)->IsWindowVisible() != FALSE; }
    bool Checked(int id) { return static_cast<CButton*>(tab.GetControl(id))->GetCheck() != 0; }
    std::string TextOf(int id) { return GetWindowString(tab.GetControl(id)); }
    // The ASSERT below leaves just this helper; the calling test continues after a failure.
    void MakeModified() {
        // One recorded step that changes the photo.
        tab.GetCanvas().ApplySimpleOperation(1);
        ASSERT_TRUE(tab.GetCanvas().IsModified());
    }

    fs::path folder;
    CWnd host;
    RecordingMainWindow main{{"home"}};
    // Declared last, so it is destroyed first, while the main window and the host it refers to
    // still exist.
    CSinglePhotoDlg tab;
};

TEST_F(EditorTabWindowTest, AfterCreationTheHomeGroupShowsAndTheTabIsTheEditor) {
    // Creating the tab registers it as the process's bitmap editor, and destroying its window
    // takes the registration back, as the end of this test checks.
    EXPECT_EQ(GetBitmapExEditor(), static_cast<BitmapExEditorInterface*>(&tab));
    EXPECT_EQ(tab.GetTabName(), "single");
    EXPECT_EQ(tab.GetToolTabs().GetItemCount(), 4);
    EXPECT_EQ(tab.GetToolTabs().GetItemText(3), CLangs::GetInstance(true)->GetText("tools"));
    for (int id : {kFrameList, kSepia, kRotateLeft, kFilterMenu}) EXPECT_TRUE(Shown(id)) << id;
    // One control or more from each of the other groups, so a group left visible after creation is
    // noticed.
    for (int id : {kPan, kCrop, kCropRatioList, kBox, kDelete, kBrushSize0}) EXPECT_FALSE(Shown(id)) << id;
    EXPECT_FALSE(tab.GetWhiteBalancePanel().IsWindowVisible());
    EXPECT_TRUE(tab.GetControl(kCanvas)->IsWindowVisible());
    EXPECT_EQ(CWnd::GetFocus(), static_cast<CWnd*>(&tab.GetCanvas()));
    // Buttons with a caption key keep it next to their bitmap; the brush sizes have no tip.
    auto& pan = *static_cast<FooButton*>(tab.GetControl(kPan));
    EXPECT_EQ(pan.GetTextStyle(), FooButton::TEXT_RIGHT_OF_BITMAP);
    EXPECT_EQ(pan.GetType(), FooButton::kCheckableType);
    EXPECT_EQ(static_cast<FooButton*>(tab.GetControl(kRotateLeft))->GetType(), 2);
    EXPECT_EQ(static_cast<FooButton*>(tab.GetControl(kBrushSize0))->GetTextStyle(), FooButton::TEXT_BITMAP_ONLY);
    EXPECT_EQ(static_cast<CComboBox*>(tab.GetControl(kCropRatioList))->GetCount(), 36);

    tab.DestroyWindow();
    EXPECT_EQ(GetBitmapExEditor(), nullptr);
}

// Both languages must give the same number of rows, because a row is addressed by its index. Only
// some labels differ: row 6 has a Korean note added, while row 32 reads the same in both.
TEST_F(EditorTabWindowTest, CropRatioRowsFollowTheLanguage) {
    const auto english = CSinglePhotoDlg::CropRatioEntries(false);
    const auto korean = CSinglePhotoDlg::CropRatioEntries(true);
    ASSERT_EQ(english.size(), 36u);
    ASSERT_EQ(korean.size(), 36u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(english[i].label, korean[i].label);
    // Rows 1 and 2 hold negative codes in place of a width, so code that computes a ratio must
    // treat them separately.
    EXPECT_EQ(english[1].width, -1);
    EXPECT_EQ(english[2].width, -2);
    EXPECT_EQ(english[6].label, "2.5:3");
    EXPECT_EQ(korean[6].label, "2.5:3 (증명사진비율)");
    EXPECT_EQ(english[32].label, "Int'l business card ratio");
    EXPECT_EQ(korean[32].label, english[32].label);
    EXPECT_EQ(english[32].width, 5398);
    EXPECT_EQ(english[32].height, 8560);
}

TEST_F(EditorTabWindowTest, DroppedFilesOpenOnlyTheFirstAndFillTheStatusRow) {
    const std::string first = WritePhoto("first.png", 64, 48);
    const std::string second = WritePhoto("second.png", 30, 20);
    // Three paths, one of them twice: the first alone is opened, and the rest cause no message.
    tab.OnDropFiles(static_cast<CWnd*>(nullptr), {first, second, second});
    ASSERT_TRUE(tab.HasPhoto());
    EXPECT_EQ(tab.GetCanvas().GetFilePath(), first);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(TextOf(kFileName), "first.png");
    EXPECT_EQ(TextOf(kPhotoSize), CLangs::GetInstance(true)->GetText("photo") + " 64 x 48");
    // Without a frame the framed size stays empty rather than repeating the photo's size.
    EXPECT_EQ(TextOf(kFramedSize), "");
    EXPECT_FALSE(TextOf(kFileSize).empty());
    // The zoom is cut to a whole percent, not rounded, so the expected text is built in the same
    // way.
    EXPECT_EQ(TextOf(kZoomText), FormatString("%d%%", int(tab.GetCanvas().GetZoom() * 100.0f)));
    // An empty first path opens nothing.
    tab.OnDropFiles(static_cast<CWnd*>(nullptr), {std::string(), second});
    EXPECT_EQ(tab.GetCanvas().GetFilePath(), first);
}

TEST_F(EditorTabWindowTest, AFileThatCannotBeDecodedKeepsThePhotoAndNamesTheFile) {
    const std::string good = WritePhoto("good.png", 40, 30);
    const std::string bad = (folder / "broken.jpg").string();
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the tab reads the file.
    std::ofstream(bad) << "not an image";
    ASSERT_TRUE(tab.LoadFile(good));
    MakeModified();
    messageAnswer = IDNO;  // the question about unsaved changes: discard them
    EXPECT_FALSE(tab.QueryAndLoadFile(bad));
    // Two messages: the question about the changes, then the failure. Both get the same answer.
    ASSERT_EQ(messages.size(), 2u) << (messages.empty() ? "" : messages[0]);
    // The failure names the file without its folder, unlike the question about unsaved changes,
    // which shows the full path.
    EXPECT_EQ(messages[1], CLangs::GetInstance(true)->GetText("editor.failtoloadfile") + "\nbroken.jpg");
    EXPECT_TRUE(tab.HasPhoto());
    EXPECT_EQ(tab.GetCanvas().GetFilePath(), good);
    // Agreeing to discard the changes is not enough to lose them: the load failed, so the photo
    // and its undo history must still be there.
    EXPECT_TRUE(tab.GetCanvas().CanUndo());
}

TEST_F(EditorTabWindowTest, UnsavedChangesAreAskedAboutBeforeAnotherPhotoLoads) {
    const std::string a = WritePhoto("a.png", 40, 30);
    const std::string b = WritePhoto("b.png", 20, 10);
    ASSERT_TRUE(tab.LoadFile(a));
    MakeModified();
    // Opening the photo on show again neither reads it nor tells anything.
    EXPECT_TRUE(tab.LoadFile(a));
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(tab.GetCanvas().IsModified());

    // Cancel must stop the load with the photo and its history untouched; No goes on and replaces
    // both.
    messageAnswer = IDCANCEL;
    EXPECT_FALSE(tab.QueryAndLoadFile(b));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], CLangs::GetInstance(true)->GetText("editor.querysave") + "\n" + a);
    EXPECT_EQ(tab.GetCanvas().GetFilePath(), a);
    EXPECT_TRUE(tab.GetCanvas().CanUndo());

    messageAnswer = IDNO;
    EXPECT_TRUE(tab.QueryAndLoadFile(b));
    EXPECT_EQ(tab.GetCanvas().GetFilePath(), b);
    // The history belongs to the photo, so a newly loaded one starts without undo steps.
    EXPECT_FALSE(tab.GetCanvas().CanUndo());
}

TEST_F(EditorTabWindowTest, ClosingWithChangesShowsTheEditorBeforeAsking) {
    EXPECT_TRUE(tab.CanClose());
    // With nothing to save, closing is allowed without touching the main window.
    EXPECT_TRUE(main.log.empty());
    ASSERT_TRUE(tab.LoadFile(WritePhoto("close.png", 20, 20)));
    MakeModified();
    main.selected = "viewer";
    messageAnswer = IDCANCEL;
    EXPECT_FALSE(tab.CanClose());
    // The tab brings itself to the front by its own name before it asks, so the user sees the
    // photo in question. The selection stays there even when the answer is Cancel.
    EXPECT_EQ(main.selected, "single");
    ASSERT_EQ(messages.size(), 1u);
    messageAnswer = IDNO;
    EXPECT_TRUE(tab.CanClose());
}

TEST_F(EditorTabWindowTest, OpeningSelectsTheEditorTabAndAnImageTakesItsName) {
    main.selected = "viewer";
    BitmapEx invalid;
    // An invalid image still selects the tab and returns true; it just leaves the canvas without a
    // photo.
    EXPECT_TRUE(tab.OpenImage(invalid, "x.png"));
    EXPECT_EQ(main.selected, "single");
    EXPECT_FALSE(tab.HasPhoto());

    // A bare name is placed in the photo list's current folder, a name with a folder is used as it
    // is, and an empty name leaves the photo without a path.
    struct Case {
        std::string name;
        std::string path;
    } cases[] = {
        {"capture-20270102-010203.png", JoinPath(tab.GetPhotoList().GetCurrentFolder(), "capture-20270102-010203.png")},
        {"/tmp/shots/edit.png", "/tmp/shots/edit.png"},
        {"", ""},
    };
    for (const Case& c : cases) {
        // A fresh photo each time: the name counts only while the canvas has no path.
        PhotoLoadRequest clear;
        tab.GetCanvas().LoadPhoto(clear);
        BitmapEx image = PatternPhoto(12, 9);
        EXPECT_TRUE(tab.OpenImage(image, c.name));
        // OpenImage takes the pixels out of the caller's bitmap, which is empty afterwards and
        // must not be used again.
        EXPECT_FALSE(image.IsValid()) << c.name;
        EXPECT_EQ(tab.GetCanvas().GetFilePath(), c.path) << c.name;
    }
}

TEST_F(EditorTabWindowTest, ControlStatesFollowTheCanvas) {
    // Without a photo.
    for (int id : {kRotateLeft, kSepia, kFilterMenu, kSave, kActualSize, kFit, kFullScreen, kZoomIn, kPicture, kBox,
                   kRedEye, kPaintBrush, kCropRatioList})
        EXPECT_FALSE(Enabled(id)) << id;
    // These two work without a photo.
    for (int id : {kExif, kMenu}) EXPECT_TRUE(Enabled(id)) << id;
    EXPECT_FALSE(Shown(kProgress));
    EXPECT_TRUE(Shown(kMenu));

    ASSERT_TRUE(tab.LoadFile(WritePhoto("states.png", 300, 200)));
    for (int id : {kRotateLeft, kSepia, kFilterMenu, kSave, kFit, kPicture, kBox, kRedEye, kCropRatioList})
        EXPECT_TRUE(Enabled(id)) << id;
    // A freshly loaded photo has no history and no selected object, so these stay off although a
    // photo is open.
    EXPECT_FALSE(Enabled(kUndo));
    EXPECT_FALSE(Enabled(kDelete));
    EXPECT_FALSE(Shown(kThreshold));

    // The object page: the rounded box enables roundness; its filled form turns the line
    // settings off.
    tab.GetToolTabs().SetCurSel(Tab::kPageObject);
    // -1 shows the page selected in the tab strip, which is why the strip's selection is set
    // first.
    tab.ShowToolPage(-1);
    struct Case {
        int shape;
        bool filled;
        int checkedButton;
        bool roundness, lineSettings;
    } cases[] = {
        {1, false, kRoundBox, true, true},
        {1, true, kFilledRoundBox, true, false},
        {0, false, kBox, false, true},
        {4, true, kFilledStar, false, false},
    };
    for (const Case& c : cases) {
        // The canvas is changed behind the tab's back; RefreshUi then has to read shape and fill
        // from it and bring the controls in line.
        tab.GetCanvas().SetFilled(c.filled);
        tab.GetCanvas().SetShapeMode(c.shape);
        tab.RefreshUi();
        EXPECT_TRUE(Checked(c.checkedButton)) << c.checkedButton;
        EXPECT_EQ(Enabled(kRoundEdit), c.roundness) << c.checkedButton;
        // Line type, width and the outline box depend on the fill and not on the shape: the filled
        // round box and the filled star both turn them off.
        EXPECT_EQ(Enabled(kLineTypeList), c.lineSettings) << c.checkedButton;
        EXPECT_EQ(Enabled(kWidthEdit), c.lineSettings) << c.checkedButton;
        EXPECT_EQ(Shown(kOutlineCheck), c.lineSettings) << c.checkedButton;
        EXPECT_TRUE(Enabled(kOpacity));
        // Line caps stay off for each of these shapes and are enabled for the line mode tested
        // next.
        EXPECT_FALSE(Enabled(kLineCapList));
    }
    tab.GetCanvas().SetLineMode();
    tab.RefreshUi();
    EXPECT_TRUE(Enabled(kLineCapList));
    EXPECT_TRUE(Checked(kLine));

    // Undo follows the history.
    MakeModified();
    tab.RefreshUi();
    EXPECT_TRUE(Enabled(kUndo));
    EXPECT_TRUE(Enabled(kUndoAll));
    // One step was recorded and none undone, so there is nothing to redo.
    EXPECT_FALSE(Enabled(kRedo));
}

TEST_F(EditorTabWindowTest, TheCheckBoxesOfTheToolPagesShowTheirWholeCaption) {
    for (int id : {kOutlineCheck, kCircleCrop}) {
        CWnd* box = tab.GetControl(id);
        ASSERT_FALSE(GetWindowString(box).empty()) << id;
        int natural = 0;
        // GTK's natural width is what the caption needs in the current font and language; a
        // narrower place would cut the text off.
        gtk_widget_get_preferred_width(box->GetWidget(), nullptr, &natural);
        CRect place;
        box->GetWindowRect(&place);
        EXPECT_LE(natural, place.Width()) << GetWindowString(box);
    }
}

TEST_F(EditorTabWindowTest, ToolPagesShowTheirGroupsAndTheStatusFieldsSwap) {
    struct Case {
        int page;
        int shownId;
        bool fileNameShown;
    } cases[] = {
        {Tab::kPageObject, kBox, true},
        {Tab::kPageCrop, kCrop, false},
        {Tab::kPageTools, kPan, false},
        {Tab::kPageHome, kSepia, true},
    };
    const int groups[] = {kSepia, kBox, kCrop, kPan};
    for (const Case& c : cases) {
        tab.GetToolTabs().SetCurSel(c.page);
        tab.ShowToolPage(-1);
        tab.RefreshUi();
        // Exactly one of the four groups may be visible, so each page is checked for the groups it
        // must hide as well.
        for (int id : groups) EXPECT_EQ(Shown(id), id == c.shownId) << c.page << " " << id;
        EXPECT_EQ(Shown(kFileName), c.fileNameShown) << c.page;
        // The file name and the cursor position take turns: the name shows on the object and home
        // pages, the position on the crop and tools pages.
        EXPECT_EQ(Shown(kCursorPos), !c.fileNameShown) << c.page;
    }
    // White balance is no page of the strip. The strip keeps its selection meanwhile, and that is
    // how the cancel knows which group to show again.
    tab.ShowToolPage(Tab::kPageWhiteBalance);
    EXPECT_TRUE(tab.GetWhiteBalancePanel().IsWindowVisible());
    EXPECT_TRUE(tab.IsWhiteBalanceShown());
    EXPECT_FALSE(Shown(kSepia));
    EXPECT_EQ(tab.GetCanvas().GetMode(), kModeClick);
    // Its cancel returns to the strip's page.
    static_cast<CButton*>(tab.GetWhiteBalancePanel().GetDlgItem(CWhiteBalanceDlg::kCancelId))->Click();
    EXPECT_FALSE(tab.IsWhiteBalanceShown());
    EXPECT_TRUE(Shown(kSepia));
}

TEST_F(EditorTabWindowTest, LayoutCentresTheStatusRowAndKeepsTheToolBandWide) {
    // All positions are counted from the photo list's panel, so the test does not depend on its
    // width.
    const int P = tab.GetPhotoList().GetPanelWidth();
    auto left = [&](int id) {
        CRect r;
        tab.GetControl(id)->GetWindowRect(&r);
        tab.ScreenToClient(&r);
        return r;
    };
    // The first width is too narrow to centre the status row, which stays at the left edge, P + 4.
    // The second is P + 1400: 1400 - 744 leaves 656, and half of it, 328, is added to that edge.
    struct Case {
        int width;
        int statusLeft;
    } cases[] = {
        {P + 700, P + 4},
        {P + 744 + 328 * 2, P + 4 + 328},
    };
    for (const Case& c : cases) {
        tab.MoveWindow(0, 0, c.width, 700);
        EXPECT_EQ(left(kFileName).left, c.statusLeft) << c.width;
        EXPECT_EQ(left(kPhotoSize).left, c.statusLeft + 222) << c.width;
        // At the narrow width 700 - 125 - 4 gives 571, so the minimum of 612 applies; at the wide
        // one the strip gets 1271.
        EXPECT_EQ(left(kToolTabs).Width(), std::max(c.width - 125 - (P + 4), 612)) << c.width;
        // Undo keeps 115 from the right edge, but never goes left of P + 619. At the narrow width
        // 700 - 115 is 585, so the lower limit wins.
        EXPECT_EQ(left(kUndo).left, std::max(c.width - 115, P + 619)) << c.width;
        // The canvas ends 162 above the lower edge at both widths.
        EXPECT_EQ(left(kCanvas).bottom, 700 - 162) << c.width;
    }
}

TEST_F(EditorTabWindowTest, ACollapsedPanelGivesTheCanvasItsPlaceAndIsStored) {
    auto canvasLeft = [&] {
        CRect r;
        tab.GetCanvas().GetWindowRect(&r);
        tab.ScreenToClient(&r);
        return r.left;
    };
    const int before = canvasLeft();
    static_cast<CButton*>(tab.GetPhotoList().GetDlgItem(CPhotoListDlg::kShrinkId))->Click();
    EXPECT_LT(canvasLeft(), before);
    // The panel width is read again after the click: the canvas follows the collapsed panel with
    // the same gap of 4.
    EXPECT_EQ(canvasLeft(), tab.GetPhotoList().GetPanelWidth() + 4);
    EXPECT_FALSE(options->singleExpandOn);
}

TEST_F(EditorTabWindowTest, TheSelectionSizeShowsAgainAfterASelectionWasCleared) {
    ASSERT_TRUE(tab.LoadFile(WritePhoto("select.png", 300, 200)));
    tab.GetToolTabs().SetCurSel(Tab::kPageCrop);
    tab.ShowToolPage(-1);
    // The first and third rectangles lie in different places but are both 100 by 50. If the tab
    // compared just with the last size shown, and clearing did not reset it, the third text would
    // stay empty.
    const CRect rects[] = {CRect(10, 10, 110, 60), CRect(), CRect(50, 40, 150, 90)};
    const char* shown[] = {"w:100 h:50", "", "w:100 h:50"};
    for (int i = 0; i < 3; ++i) {
        tab.GetCanvas().SetRegionRect(rects[i]);
        tab.UpdateStatusLine();
        EXPECT_EQ(TextOf(kSelectionSize), shown[i]) << i;
    }
}

TEST_F(EditorTabWindowTest, TheLineTypeSettingIsTakenOnlyWhenInRange) {
    // The fixture's tab is closed first, so the tabs made below are the only editor alive.
    tab.DestroyWindow();
    struct Case {
        int setting, shown;
    } cases[] = {{3, 3}, {99, 0}, {-1, 0}};
    for (const Case& c : cases) {
        // The setting is read during creation, so each row needs a new tab made after the option
        // is set. Values outside the list, 99 and -1, fall back to the first line type.
        options->lineType = c.setting;
        CSinglePhotoDlg other;
        ASSERT_TRUE(other.Create(&host));
        EXPECT_EQ(other.GetCanvas().GetLineStyle(), c.shown) << c.setting;
        EXPECT_EQ(static_cast<CComboBox*>(other.GetControl(kLineTypeList))->GetCurSel(), c.shown) << c.setting;
        other.DestroyWindow();
    }
}

TEST_F(EditorTabWindowTest, ZoomAndBackgroundChoices) {
    ASSERT_TRUE(tab.LoadFile(WritePhoto("zoom.png", 1600, 1200)));
    tab.OnZoomActual();
    EXPECT_FLOAT_EQ(tab.GetCanvas().GetZoom(), 1.0f);
    EXPECT_TRUE(Checked(kActualSize));
    EXPECT_EQ(TextOf(kZoomText), "100%");
    // A photo of 1600 x 1200 does not fit the canvas, so actual size and fit are different zooms
    // and only one of the two buttons may be checked.
    tab.OnZoomFit();
    EXPECT_TRUE(Checked(kFit));
    EXPECT_FALSE(Checked(kActualSize));
    const float fit = tab.GetCanvas().GetZoom();
    tab.OnZoomIn();
    EXPECT_GT(tab.GetCanvas().GetZoom(), fit);

    tab.ChooseBackgroundPattern(1);
    EXPECT_EQ(tab.GetCanvas().GetBackgroundPattern(), 1);
    EXPECT_EQ(options->singleBkgIndex, 1);
    tab.ChooseBackgroundPattern(0);
    // Pattern 0 is stored as -1, the same value the fixture starts with.
    EXPECT_EQ(options->singleBkgIndex, -1);
    // An index far outside the list must not be taken over.
    tab.ChooseBackgroundPattern(100000);
    EXPECT_EQ(tab.GetCanvas().GetBackgroundPattern(), 0);
}

TEST_F(EditorTabWindowTest, TheFrameListFillsOnceAndAFrameChoiceIsOneStep) {
    ASSERT_TRUE(tab.LoadFile(WritePhoto("framed.png", 200, 150)));
    auto& list = *static_cast<BitmapExComboBox*>(tab.GetControl(kFrameList));
    tab.OnTabShow();
    // The extra row at the top is "no frame"; the second OnTabShow must not add the frames again.
    ASSERT_EQ(list.GetCount(), 1 + int(FixtureFrames().size()));
    tab.OnTabShow();
    EXPECT_EQ(list.GetCount(), 1 + int(FixtureFrames().size()));
    EXPECT_EQ(list.GetCurSel(), 0);
    EXPECT_FALSE(Enabled(kMergeFrame));

    list.SetCurSel(1);
    tab.OnFrameListChange();
    ASSERT_NE(tab.GetCanvas().GetFrame(), nullptr);
    // The history cursor counts the recorded steps, so it shows whether a choice became one step
    // or none.
    EXPECT_EQ(tab.GetCanvas().GetHistory().GetCursor(), 1);
    EXPECT_TRUE(Enabled(kMergeFrame));
    EXPECT_TRUE(Enabled(kFrameScale));
    EXPECT_NE(TextOf(kFramedSize), "");
    // The same frame again records nothing; "no frame" after it is one more step.
    tab.OnFrameListChange();
    EXPECT_EQ(tab.GetCanvas().GetHistory().GetCursor(), 1);
    list.SetCurSel(0);
    tab.OnFrameListChange();
    EXPECT_EQ(tab.GetCanvas().GetFrame(), nullptr);
    EXPECT_EQ(tab.GetCanvas().GetHistory().GetCursor(), 2);
    EXPECT_EQ(TextOf(kFramedSize), "");
}

TEST_F(EditorTabWindowTest, TheFrameListShowsTheFrameOfThePhotoOnShow) {
    // A list left on a frame the photo no longer has would make choosing that frame do nothing.
    const std::string other = WritePhoto("other.png", 120, 90);
    ASSERT_TRUE(tab.LoadFile(WritePhoto("framed.png", 200, 150)));
    auto& list = *static_cast<BitmapExComboBox*>(tab.GetControl(kFrameList));
    tab.OnTabShow();
    list.SetCurSel(1);
    tab.OnFrameListChange();
    ASSERT_NE(tab.GetCanvas().GetFrame(), nullptr);

    // Merging is a second step after the choice of the frame. The undo and redo calls below walk
    // over both, and the list must follow the frame each time.
    tab.OnMergeFrame();
    ASSERT_EQ(tab.GetCanvas().GetFrame(), nullptr);
    EXPECT_EQ(list.GetCurSel(), 0) << "merged into the photo";
    tab.OnUndo();
    ASSERT_NE(tab.GetCanvas().GetFrame(), nullptr);
    EXPECT_EQ(list.GetCurSel(), 1) << "the merge undone";
    tab.OnUndo();
    EXPECT_EQ(list.GetCurSel(), 0) << "the choice undone";
    tab.OnRedo();
    EXPECT_EQ(list.GetCurSel(), 1) << "the choice redone";

    // The redone frame counts as an unsaved change, so loading another photo asks first.
    messageAnswer = IDNO;
    ASSERT_TRUE(tab.QueryAndLoadFile(other));
    ASSERT_EQ(tab.GetCanvas().GetFrame(), nullptr);
    EXPECT_EQ(list.GetCurSel(), 0) << "another photo";
    list.SetCurSel(1);
    tab.OnFrameListChange();
    EXPECT_NE(tab.GetCanvas().GetFrame(), nullptr);
}

TEST_F(EditorTabWindowTest, TheExifWindowTogglesAndFollowsTheTab) {
    EXPECT_FALSE(tab.IsExifWindowOpen());
    tab.OnExifButton();
    ASSERT_TRUE(tab.IsExifWindowOpen());
    EXPECT_TRUE(tab.GetExifWindow().IsWindowVisible());
    // Hiding the tab hides the window without closing it; open and visible are separate states, so
    // OnTabShow knows to bring it back.
    tab.OnTabHide();
    EXPECT_TRUE(tab.IsExifWindowOpen());
    EXPECT_FALSE(tab.GetExifWindow().IsWindowVisible());
    tab.OnTabShow();
    EXPECT_TRUE(tab.GetExifWindow().IsWindowVisible());
    tab.OnExifButton();
    EXPECT_FALSE(tab.IsExifWindowOpen());
}

// The file commands with each modal dialog answered by the next step of a script; the kinds of
// the dialogs met are recorded.
class EditorTabFilesTest : public EditorTabWindowTest {
protected:
    using Step = std::function<int(CDialog&)>;

    void SetUp() override {
        EditorTabWindowTest::SetUp();
        if (IsSkipped()) return;
        EnableJpegQualityQuery(true);
        // The hook takes the place of the user for each modal dialog. It notes the kind of dialog
        // first, so a test can also check dialogs that no step was written for.
        AfxSetDialogTestHook([this](CDialog& dialog) -> int {
            met.push_back(dynamic_cast<CFileDialog*>(&dialog)       ? "file"
                          : dynamic_cast<CExpandQueryDlg*>(&dialog) ? "expand"
                          : dynamic_cast<CSaveModeDlg*>(&dialog)    ? "mode"
                          : dynamic_cast<CJpegOptionDlg*>(&dialog)  ? "jpeg"
                                                                    : "other");
            // A dialog beyond the script is cancelled, so an unexpected one shows up in met
            // instead of blocking the test.
            if (steps.empty()) return IDCANCEL;
            // The step is copied and removed before it runs. Erasing it from the vector while it
            // runs would destroy the function in use, and a dialog opened by the step would find
            // the same entry again.
            Step step = steps.front();
            steps.erase(steps.begin());
            return step(dialog);
        });
    }
    Step ChooseFile(const std::string& chosen) {
        return [this, chosen](CDialog& d) {
            auto& dialog = dynamic_cast<CFileDialog&>(d);
            // The name the tab proposed is read before the chosen file is set, so tests can check
            // both.
            proposed = dialog.GetInitialFileName();
            dialog.SetChosenFiles({chosen}, 0);
            return IDOK;
        };
    }
    // Clicks a button inside the dialog. Yes and No both end in IDOK here, so the tab has to learn
    // the choice from the dialog and not from the result.
    static Step Press(int id) {
        return [id](CDialog& d) {
            static_cast<CButton*>(d.GetDlgItem(id))->Click();
            return IDOK;
        };
    }
    static Step Cancel() {
        return [](CDialog&) { return IDCANCEL; };
    }
    // A box reaching far beyond the photo and any frame's border at the left.
    void AddOverhangingBox() {
        // The test never deletes the box after handing it to the canvas. It sticks out at the
        // left, from -400 to 10, while its height from 2 to 12 stays inside the photos used here.
        tab.GetCanvas().AddObject(new CBoxObj(CRect(-400, 2, 10, 12), 0.0f, CBoxObj::kRectangle, RGB(200, 0, 0), 1, 0,
                                              255, false, 0, true, 0, 5));
    }
    static CSize SizeOf(const std::string& path) {
        BitmapEx image;
        // A missing or unreadable file gives 0 x 0, so the comparison fails with a clear value.
        if (!image.LoadFile(path)) return CSize(0, 0);
        return CSize(image.GetWidth(), image.GetHeight());
    }

    std::vector<Step> steps;
    std::vector<std::string> met;
    std::string proposed;
};

TEST_F(EditorTabFilesTest, APhotoWithoutAFileIsSavedThroughSaveAsWhenTheQuestionSaysYes) {
    BitmapEx image = PatternPhoto(48, 32);
    ASSERT_TRUE(tab.OpenImage(image, ""));
    ASSERT_TRUE(tab.GetCanvas().GetFilePath().empty());
    MakeModified();
    // Taken before saving, so the file is compared with what was on show when the question was
    // asked.
    const CSize shown = tab.GetCanvas().GetDisplaySize();
    const std::string target = (folder / "kept.png").string();

    // Cancel in the file dialog keeps everything and stops the caller.
    messageAnswer = IDYES;
    // Yes to the question leads to the file dialog, since there is no path to save to. False from
    // QuerySave tells the caller not to go on.
    steps = {Cancel()};
    EXPECT_FALSE(tab.QuerySave());
    EXPECT_TRUE(tab.GetCanvas().IsModified());
    EXPECT_FALSE(fs::exists(target));

    steps = {ChooseFile(target)};
    // The cancelled round already recorded one file dialog.
    met.clear();
    EXPECT_TRUE(tab.QuerySave());
    EXPECT_EQ(met, std::vector<std::string>{"file"});
    EXPECT_EQ(fs::path(proposed).filename(), "cats");  // shown without its extension
    EXPECT_EQ(SizeOf(target), shown);
    // After saving under a new name, the canvas works on that file and counts as unmodified.
    EXPECT_EQ(tab.GetCanvas().GetFilePath(), target);
    EXPECT_FALSE(tab.GetCanvas().IsModified());
    EXPECT_EQ(TextOf(kFileName), "kept.png");
}

TEST_F(EditorTabFilesTest, ObjectsBeyondThePhotoAskWhetherToEnlargeIt) {
    const std::string path = WritePhoto("wide.png", 40, 30);
    ASSERT_TRUE(tab.LoadFile(path));
    const CSize own = tab.GetCanvas().GetDisplaySize();
    // Starts as true to prove that the call overwrites it when nothing lies outside.
    bool expand = true;
    COLORREF colour = 0;
    // Nothing outside: no question, no enlargement.
    EXPECT_TRUE(tab.QueryExpandCanvas(expand, colour));
    EXPECT_FALSE(expand);
    EXPECT_TRUE(met.empty());

    AddOverhangingBox();
    steps = {Cancel()};
    EXPECT_FALSE(tab.QueryExpandCanvas(expand, colour));
    EXPECT_EQ(met, std::vector<std::string>{"expand"});

    // No saves the photo at its own size; Yes makes room for the box.
    steps = {Press(CExpandQueryDlg::kNoId)};
    ASSERT_TRUE(tab.SavePhoto(true));
    // No is not a cancel: the save goes through, and the part of the box beyond the edge is left
    // out of the file.
    EXPECT_EQ(SizeOf(path), own);
    MakeModified();
    steps = {Press(CExpandQueryDlg::kYesId)};
    ASSERT_TRUE(tab.SavePhoto(true));
    EXPECT_GT(SizeOf(path).cx, own.cx);
    // The box exceeds the photo at one side only, so the width grows and the height stays.
    EXPECT_EQ(SizeOf(path).cy, own.cy);
    // The fill colour for the added area is kept in the options after a save with Yes.
    EXPECT_EQ(options->expandColor, RGB(255, 255, 255));
}

TEST_F(EditorTabFilesTest, TheCropSelectionIsSavedBesideThePhotoWithoutTouchingIt) {
    const std::string path = WritePhoto("x.png", 60, 40);
    ASSERT_TRUE(tab.LoadFile(path));
    // A frame would add to the saved sizes; without one the numbers below are the photo's own.
    tab.GetCanvas().SetFrame(nullptr);
    MakeModified();
    tab.GetCanvas().SetMode(kModeCrop, true, false);
    // 25 - 5 by 16 - 6 gives the 20 x 10 expected of both the file and the clipboard.
    tab.GetCanvas().SetRegionRect(CRect(5, 6, 25, 16));
    const std::string cut = (folder / "x-crop.png").string();
    steps = {ChooseFile(cut)};
    tab.SaveCropSelection();
    // The proposal is the photo's own path with "-crop" added and the extension dropped.
    EXPECT_EQ(proposed, (folder / "x-crop").string());
    EXPECT_EQ(SizeOf(cut), CSize(20, 10));
    // GoogleTest evaluates the streamed text just when the check fails, so messages[0] is not read
    // while the list is empty.
    EXPECT_TRUE(messages.empty()) << messages[0];
    EXPECT_EQ(tab.GetCanvas().GetFilePath(), path);
    // Saving the selection is an export: the photo keeps its path and still has unsaved changes.
    EXPECT_TRUE(tab.GetCanvas().IsModified());

    // The clipboard takes the selection in crop mode and the whole photo otherwise.
    tab.CopyToClipboard();
    BitmapEx pasted;
    ASSERT_TRUE(pasted.PasteFromClipboard(&tab));
    EXPECT_EQ(CSize(pasted.GetWidth(), pasted.GetHeight()), CSize(20, 10));
    // Leaving the crop mode is enough for the next copy to take the whole photo.
    tab.GetCanvas().SetMode(kModeNone, true, false);
    tab.CopyToClipboard();
    ASSERT_TRUE(pasted.PasteFromClipboard(&tab));
    EXPECT_EQ(CSize(pasted.GetWidth(), pasted.GetHeight()), CSize(60, 40));
}

TEST_F(EditorTabFilesTest, TheSaveButtonStoresTheChosenDpiOnlyAfterAWrite) {
    const std::string path = WritePhoto("dpi.png", 30, 20);
    ASSERT_TRUE(tab.LoadFile(path));
    MakeModified();
    // Builds a step for the save dialog: tick the resolution box, enter the value, then press the
    // chosen save mode.
    auto mode = [](int chosen, const std::string& dpi) -> Step {
        return [chosen, dpi](CDialog& d) {
            auto& dialog = dynamic_cast<CSaveModeDlg&>(d);
            dialog.GetCheck(CSaveModeDlg::kDpiCheckId).SetCheck(BST_CHECKED);
            SetWindowTextString(&dialog.GetDpiBox(), dpi);
            dialog.PressMode(chosen);
            return IDOK;
        };
    };
    // Remembered because the resolution must stay at this value when the save is cancelled after
    // the dialog was already confirmed.
    const int before = tab.GetCanvas().GetResolution();
    AddOverhangingBox();
    // Cancelled in the enlargement question: nothing written, nothing stored.
    steps = {mode(CSaveModeDlg::kModeSave, "300"), Cancel()};
    tab.OnSaveButton();
    // The enlargement question comes after the save mode is chosen, so a cancel there happens when
    // the new resolution is already known to the tab.
    EXPECT_EQ(met, (std::vector<std::string>{"mode", "expand"}));
    EXPECT_EQ(tab.GetCanvas().GetResolution(), before);
    EXPECT_EQ(tab.GetCanvas().GetSaveCount(), 0);

    steps = {mode(CSaveModeDlg::kModeSave, "300"), Press(CExpandQueryDlg::kNoId)};
    tab.OnSaveButton();
    EXPECT_EQ(tab.GetCanvas().GetSaveCount(), 1);
    // The typed resolution reaches the canvas along with the first counted save.
    EXPECT_EQ(tab.GetCanvas().GetResolution(), 300);
    EXPECT_FALSE(tab.GetCanvas().IsModified());
    EXPECT_EQ(CWnd::GetFocus(), static_cast<CWnd*>(&tab.GetCanvas()));
}

}  // namespace
