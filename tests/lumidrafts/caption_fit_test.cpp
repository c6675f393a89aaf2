// Every window the program makes, shown at its real size: no caption cut by its control, no two
// controls over each other, no control off its page. Each window's picture is kept in
// caption-shots/ beside the test's output.
#include "lumidrafts/lumidrafts_dlg.h"

#include "lumidrafts/app/about_dlg.h"
#include "lumidrafts/app/options_dlg.h"
#include "lumidrafts/app/processing_dlg.h"
#include "lumidrafts/app/progress_dlg.h"
#include "lumidrafts/app/tabbed_dialog.h"
#include "lumidrafts/browser/folder_favorite.h"
#include "lumidrafts/browser/frame_favorite.h"
#include "lumidrafts/browser/photo_add_dlg.h"
#include "lumidrafts/canvas/photo_frame.h"
#include "lumidrafts/common/clean_up.h"
#include "lumidrafts/common/shell_folders.h"
#include "lumidrafts/dialogs/balance_dlg.h"
#include "lumidrafts/dialogs/bright_dlg.h"
#include "lumidrafts/dialogs/colorize_dlg.h"
#include "lumidrafts/dialogs/curve_dlg.h"
#include "lumidrafts/dialogs/fade_gamma_hsi_dlg.h"
#include "lumidrafts/dialogs/film_style_dlg.h"
#include "lumidrafts/dialogs/gradient_perspective_dlg.h"
#include "lumidrafts/dialogs/margin_dlg.h"
#include "lumidrafts/dialogs/motion_blur_dlg.h"
#include "lumidrafts/dialogs/new_photo_dlg.h"
#include "lumidrafts/dialogs/pastel_pen_dlg.h"
#include "lumidrafts/dialogs/point_filter_dlg.h"
#include "lumidrafts/dialogs/reflection_sharpen_dlg.h"
#include "lumidrafts/dialogs/region_filter_dlg.h"
#include "lumidrafts/dialogs/rotate_dlg.h"
#include "lumidrafts/dialogs/scratch_dlg.h"
#include "lumidrafts/dialogs/slider_filter_dlg.h"
#include "lumidrafts/dialogs/soft_glow_dlg.h"
#include "lumidrafts/dialogs/tilt_shift_dlg.h"
#include "lumidrafts/dialogs/vignetting_dlg.h"
#include "lumidrafts/dialogs/window_panes_dlg.h"
#include "lumidrafts/platform/win_app.h"
#include "lumidrafts/tools/batch_photo_dlg.h"
#include "lumidrafts/tools/page_photo_dlg.h"
#include "lumidrafts/tools/photo_print_layout.h"

#include "tests/lumidrafts/canvas/canvas_fixture.h"
#include "tests/lumidrafts/caption_fit_fixture.h"
#include "tests/lumidrafts/dialogs/dialog_test_window.h"
#include "tests/lumidrafts/window_walk.h"

#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using caption_fit::Alone;
using caption_fit::CaptionFitWindowTest;
using caption_fit::Make;
using caption_fit::OverCanvas;
namespace fs = std::filesystem;

// The names of a thumbnail list whose names must show whole (the page templates'): each in the
// list's caption font, as wide as its strip under the thumbnail at most.
void CheckWholeThumbnailNames(const std::string& what, CThumbListCtrl& list, std::vector<std::string>& out) {
    // A list without a model has no names to measure, so it adds no fault; the caller checks that
    // there are templates at all.
    if (list.GetModel() == nullptr) return;
    CClientDC dc(&list);
    // The extent depends on the selected font, so the caption font must be in the context before
    // anything is measured. The earlier font is kept and selected again before the context goes; a
    // return added in between would skip that.
    CFont* old = dc.SelectObject(&list.GetCaptionFont());
    for (int i = 0; i < list.GetModel()->GetCount(); ++i) {
        // Goes through every item of the model, those scrolled out of sight too: the scroll
        // offsets place the cell, and only its width is used.
        const CRect cell = list.GetGrid().ItemRect(i, list.GetScrollX(), list.GetScrollY());
        const std::string name = list.GetModel()->GetCaption(i);
        const CSize extent = dc.GetTextExtent(name);
        // A name exactly as wide as its cell passes. In a cell of 120, an extent of 120 adds
        // nothing, while 121 adds a line ending in "needs 121 in 120".
        if (extent.cx > cell.Width())
            out.push_back("cut " + what + ": name \"" + name + "\" needs " + std::to_string(extent.cx) + " in " +
                          std::to_string(cell.Width()));
    }
    dc.SelectObject(old);
}

// One main window serves the whole test: its pages are shown in turn, and the page and batch tabs
// get further checks when their turn comes. Faults are gathered across all of them and judged once
// at the end.
TEST_F(CaptionFitWindowTest, EveryTabOfTheMainWindowShowsItsControlsWhole) {
    // A photo of a camera's size on the command line: the editor's status row shows its size and
    // bytes.
    const std::string photo = (folder / "camera.jpg").string();
    // Written before the main window is made, because the command line names this file. Sizes of
    // four digits make the status texts long.
    ASSERT_TRUE(PatternPhoto(4000, 3000).Save(photo, false, 95, nullptr));
    // The shipped page templates, whose names the page tab lists.
    for (const auto& entry : fs::directory_iterator(fs::path(LUMIDRAFTS_SOURCE_ROOT) / "lumidrafts/program/page"))
        fs::copy(entry.path(), folder / "pages" / entry.path().filename(), fs::copy_options::recursive);
    // The templates are already in the folder that kPageFolderEnv names, so they are there when
    // the window is made. The app is declared first and so outlives the window.
    CWinApp app("caption-fit-test");
    // The command line becomes two words, "Lumidrafts" and the photo's path. The fixture's
    // commandLine member holds them, since argv points into its strings.
    std::unique_ptr<CLumidraftsDlg> main = MakeMainWindow(app, {photo});
    ASSERT_TRUE(main);
    // The photo may arrive only while messages are being handled, so the test pumps them until the
    // editor has it. Checking sooner could find the status row without its texts.
    ASSERT_TRUE(PumpWindowsUntil([&] { return main->GetEditorPage().HasPhoto(); }));
    for (CTabbedDialog* page : main->GetPages()) {
        // Changing page takes two calls: the strip's tab is selected, then the main window's
        // OnAction is told which one. Both come before the check, so that the page on show is the
        // one the picture is named after.
        main->GetTabStrip().SelectTabByName(page->GetTabName());
        main->OnAction(&main->GetTabStrip(), page->GetTabName(), "");
        Check("main-" + page->GetTabName(), main.get());
        // CheckTabs skips the tab already selected, which the line above has covered, and selects
        // it again at the end. For a control of three tabs with the first selected, it adds the
        // pictures "-tab1" and "-tab2".
        CheckTabs("main-" + page->GetTabName(), main.get());
        if (auto* pages = dynamic_cast<CPagePhotoDlg*>(page)) {
            // With no templates the name check below would pass without measuring anything.
            EXPECT_GT(pages->GetTemplateModel().GetCount(), 0);
            std::vector<std::string> found;
            CheckWholeThumbnailNames("templates", pages->GetTemplateList(), found);
            for (const std::string& line : found) std::printf("main-page: %s\n", line.c_str());
            // These names do not go through Check, so their faults are printed here and added by
            // hand; without this line a cut name would not fail the test.
            faults.insert(faults.end(), found.begin(), found.end());
        }
        // The batch tab with a camera's photo previewed: its original and converted sizes show.
        if (auto* batch = dynamic_cast<CBatchPhotoDlg*>(page)) {
            batch->AddPhotos({photo});
            batch->LoadPreviewPhoto();
            // The preview is made while messages are pumped, so its sizes can be relied on only
            // when it is no longer busy. On a timeout the ASSERT ends the whole test, not just
            // this page.
            ASSERT_TRUE(PumpWindowsUntil([&] { return !batch->IsPreviewBusy(); }));
            batch->StopPreview(false);
            AfxPumpPending();
            // Comes after the preview has stopped and the waiting messages are handled, so that
            // the controls are brought up to date last, just before they are checked.
            batch->UpdateControls();
            // A name of its own keeps this picture apart from the one taken before the photo was
            // added.
            Check("main-batch-photo", main.get());
        }
    }
    main->DestroyWindow();
    Report();
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults";
}

TEST_F(CaptionFitWindowTest, EveryDialogShowsItsControlsWhole) {
    // Alone ignores the canvas it is given, while OverCanvas passes it on with 40, 40; both yield
    // the same Make type, so one table holds them. The last four dialogs take other constructor
    // arguments and so have lambdas of their own. A new dialog needs a name not yet used, since
    // its picture is saved under it.
    const struct {
        const char* name;
        Make make;
    } dialogs[] = {
        {"about", Alone<CAboutDlg>()},
        {"processing", Alone<CProcessingDlg>()},
        {"progress", Alone<CProgressDlg>()},
        {"options", Alone<COptionsDlg>()},
        {"frame-favorite", Alone<CFrameFavoriteDlg>()},
        {"folder-favorite", Alone<CFolderFavoriteDlg>()},
        {"photo-add-count", Alone<CPhotoAddCountDlg>()},
        {"blank-new", Alone<CBlankNewDlg>()},
        {"pic-size", Alone<CPicSizeDlg>()},
        {"bright", OverCanvas<CBrightDlg>()},
        {"colorize", OverCanvas<CColorizeDlg>()},
        {"fade-style", OverCanvas<CFadeStyleDlg>()},
        {"gamma", OverCanvas<CGammaDlg>()},
        {"hsi", OverCanvas<CHsiDlg>()},
        {"film-style", OverCanvas<CFilmStyleDlg>()},
        {"gradient", OverCanvas<CGradientDlg>()},
        {"graduated-tint", OverCanvas<CGraduatedTintDlg>()},
        {"linear-gradient", OverCanvas<CLinearGradientDlg>()},
        {"perspective", OverCanvas<CPerspectiveDlg>()},
        {"margin", OverCanvas<CMarginDlg>()},
        {"motion-blur", OverCanvas<CMotionBlurDlg>()},
        {"pastel", OverCanvas<CPastelDlg>()},
        {"pencil", OverCanvas<CPencilDlg>()},
        {"lens-flare", OverCanvas<CLensFlareDlg>()},
        {"ppossasii", OverCanvas<CPpossasiiDlg>()},
        {"reflection", OverCanvas<CReflectionDlg>()},
        {"sharpen", OverCanvas<CSharpenDlg>()},
        {"remove-color-cast", OverCanvas<CRemoveColorCastDlg>()},
        {"rgb", OverCanvas<CRgbDlg>()},
        {"rotate-wrapper", OverCanvas<CRotateWrapperDlg>()},
        {"scratch", OverCanvas<CScratchDlg>()},
        {"tilt-shift", OverCanvas<CTiltShiftDlg>()},
        {"vignetting", OverCanvas<CVignettingDlg>()},
        {"window-panes", OverCanvas<CWindowDlg>()},
        {"cartoon", OverCanvas<CCartoonDlg>()},
        {"cellophane", OverCanvas<CCellophaneDlg>()},
        {"color-pencil", OverCanvas<CColorPencilDlg>()},
        {"color-temperature", OverCanvas<CColorTemperatureDlg>()},
        {"crystallize", OverCanvas<CCrystallizeDlg>()},
        {"edge", OverCanvas<CEdgeDlg>()},
        {"emboss", OverCanvas<CEmbossDlg>()},
        {"illusion", OverCanvas<CIllusionDlg>()},
        {"impress", OverCanvas<CImpressDlg>()},
        {"jitter", OverCanvas<CJitterDlg>()},
        {"lens", OverCanvas<CLensDlg>()},
        {"newsprint", OverCanvas<CNewsprintDlg>()},
        {"noise", OverCanvas<CNoiseDlg>()},
        {"oil", OverCanvas<COilDialog>()},
        {"radial", OverCanvas<CRadialDlg>()},
        {"swirl", OverCanvas<CSwirlDlg>()},
        {"threshold", OverCanvas<CThresholdDlg>()},
        {"water", OverCanvas<CWaterDlg>()},
        {"watercolor-pencil", OverCanvas<CWatercolorPencilDlg>()},
        {"wave", OverCanvas<CWaveDlg>()},
        {"zoom-blur", OverCanvas<CZoomBlurDlg>()},
        {"glass-tile",
         [](CPhotoEditCtrl* canvas) { return std::make_unique<CGlassTileDlg>(canvas, 40, 40, true, true); }},
        {"curve", [](CPhotoEditCtrl* canvas) { return std::make_unique<CCurveDlg>(0, canvas, 40, 40); }},
        {"rotate", [](CPhotoEditCtrl* canvas) { return std::make_unique<CRotateDlg>(canvas); }},
        {"precise-rotate", [](CPhotoEditCtrl* canvas) { return std::make_unique<CPreciseRotateDlg>(canvas); }},
    };
    for (const auto& d : dialogs) {
        // The dialog lives for one turn of the loop, so it is gone before the next is made. The
        // canvas is shared by them all and holds the 400 by 300 photo loaded in SetUp.
        std::unique_ptr<CDialog> dialog = d.make(&canvas);
        // The hook answers IDCANCEL after the checks, so DoModal returns without a user and no
        // dialog is confirmed.
        CheckModal(d.name, *dialog);
    }
    // The window total counts checks, not dialogs: one with a single control of three tabs adds
    // three.
    Report();
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults";
}

}  // namespace
