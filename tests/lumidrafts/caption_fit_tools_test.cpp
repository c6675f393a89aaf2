// The tools' windows and their small dialogs, shown as the program shows them: no caption cut by
// its control, no two controls over each other, no control off its window. Each window's picture
// is kept in caption-shots/ beside the test's output.
#include "lumidrafts/app/start_up.h"
#include "lumidrafts/lumidrafts_dlg.h"

#include "lumidrafts/platform/print_dialog.h"
#include "lumidrafts/platform/win_app.h"
#include "lumidrafts/tools/ani_gif_dlg.h"
#include "lumidrafts/tools/batch_output_dlg.h"
#include "lumidrafts/tools/batch_progress_dlg.h"
#include "lumidrafts/tools/color_pick_dlg.h"
#include "lumidrafts/tools/intro_dlg.h"
#include "lumidrafts/tools/page_photo_dlg.h"
#include "lumidrafts/tools/paper_dlg.h"
#include "lumidrafts/tools/photo_print_info.h"
#include "lumidrafts/tools/raw_dlg.h"
#include "lumidrafts/tools/rename_dlg.h"
#include "lumidrafts/tools/screen_capture_dlg.h"
#include "lumidrafts/tools/splitter_dlg.h"
#include "lumidrafts/tools/version_check.h"

#include "tests/lumidrafts/caption_fit_fixture.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;
using caption_fit::CaptionFitWindowTest;

TEST_F(CaptionFitWindowTest, EveryToolPageOfTheMainWindowShowsItsControlsWhole) {
    CWinApp app("caption-fit-tools-test");
    std::unique_ptr<CLumidraftsDlg> main = MakeMainWindow(app);
    ASSERT_TRUE(main);
    for (const char* tab : {"intro", "anigif"}) {
        main->GetTabStrip().SelectTabByName(tab);
        main->OnAction(&main->GetTabStrip(), tab, "");
        Check(std::string("tools-main-") + tab, main.get());
        CheckTabs(std::string("tools-main-") + tab, main.get());
    }
    // The animation page with frames of a camera's size (their count and canvas size show), then
    // with a size of the user's (the size boxes show instead).
    CAniGifDlg* aniGif = nullptr;
    for (CTabbedDialog* page : main->GetPages())
        if (auto* p = dynamic_cast<CAniGifDlg*>(page)) aniGif = p;
    ASSERT_NE(aniGif, nullptr);
    const std::string photo = (folder / "camera.jpg").string();
    ASSERT_TRUE(PatternPhoto(4000, 3000).Save(photo, false, 95, nullptr));
    aniGif->AddPhotos({photo, photo}, true);
    ASSERT_TRUE(PumpWindowsUntil([&] { return aniGif->GetStrip().GetFrameCount() == 2; }));
    aniGif->UpdateControls();
    Check("tools-main-anigif-frames", main.get());
    aniGif->SetCanvasType(3);
    Check("tools-main-anigif-user-size", main.get());
    main->DestroyWindow();
    Report();
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults";
}

TEST_F(CaptionFitWindowTest, EveryToolWindowShowsItsControlsWhole) {
    // The tool windows stand alone, each shown by the call the home page and the tools menu make,
    // with the program's button pictures, as its start-up gives them.
    // The capture tool shows the region of an earlier capture on a large screen.
    options->captureRect = RECT{1234, 567, 3839, 2159};
    AfxSetBitmapResourceLoader(LoadProgramBitmap);
    struct Pictures {
        ~Pictures() { AfxSetBitmapResourceLoader(nullptr); }
    } pictures;
    const struct {
        const char* name;
        std::function<CDialog*()> show;
    } tools[] = {
        {"color-pick", [] { return ShowColorPickTool(); }},
        {"paper", [] { return ShowPaperTool(); }},
        {"raw", [] { return ShowRawConverter(); }},
        {"rename", [] { return ShowRenameTool(); }},
        {"screen-capture", [] { return ShowScreenCaptureTool(); }},
        {"splitter", [] { return ShowSplitterTool(); }},
    };
    for (const auto& t : tools) {
        CDialog* tool = t.show();
        ASSERT_NE(tool, nullptr) << t.name;
        Check(t.name, tool);
        CheckTabs(t.name, tool);
        tool->ShowWindow(SW_HIDE);
    }

    // The paper tool after its print setup chose a printer of a long name on the paper whose
    // name is the longest.
    short longest = 1;
    for (short code = 1; code <= 41; ++code)
        if (PaperDisplayName(code, 0, 0).size() > PaperDisplayName(longest, 0, 0).size()) longest = code;
    AfxSetDialogTestHook([&](CDialog& dialog) {
        DEVMODE mode;
        mode.dmPaperSize = longest;
        mode.dmOrientation = DMORIENT_PORTRAIT;
        if (auto* setup = dynamic_cast<CPrintDialog*>(&dialog)) {
            setup->SetChosenPrinter("Colour laser in the office, second floor", "file", (folder / "paper.pdf").string(),
                                    mode);
            return IDOK;
        }
        return IDCANCEL;
    });
    CPaperDlg* paper = ShowPaperTool();
    paper->OnPrintSetup();
    AfxSetDialogTestHook(nullptr);
    ASSERT_EQ(paper->GetPrintInfo().GetPaperName(), PaperDisplayName(longest, 0, 0));
    Check("paper-setup", paper);
    paper->ShowWindow(SW_HIDE);

    // The splitter with a photo of a camera's size: its size and the tile and grid sizes show.
    const std::string photo = (folder / "camera.jpg").string();
    ASSERT_TRUE(PatternPhoto(4000, 3000).Save(photo, false, 95, nullptr));
    CSplitterDlg* splitter = ShowSplitterTool();
    splitter->OnDropFiles(nullptr, {photo});
    ASSERT_TRUE(splitter->GetPreview().HasPhoto());
    Check("splitter-photo", splitter);
    CheckTabs("splitter-photo", splitter);
    splitter->ShowWindow(SW_HIDE);

    // The conversions' progress window, modeless over the tool that runs it, with a photo under way.
    CRawDlg* raw = ShowRawConverter();
    CBatchProgressDlg progress(raw);
    ASSERT_TRUE(progress.Create(CBatchProgressDlg::IDD, raw));
    progress.SetRanges(8, 3);
    progress.SetPositions(2, 1);
    // A photo and its output file as the batch run and the raw converter name them, then a photo
    // and the deep folder its tiles go to as the splitter does.
    progress.SetInfo("IMG_20260712_143501_panorama of the harbour at dawn.jpg",
                     "20270102-IMG_20260712_143501_panorama of the harbour at dawn-001.jpg", "2/3");
    Check("batch-progress", &progress);
    progress.SetInfo(
        "camera.jpg",
        (folder / "Holidays 2026 at the seaside with the whole family" / "Second week, the islands" / "output")
            .string(),
        "2/3");
    Check("batch-progress-folder", &progress);
    progress.DestroyWindow();

    Report();
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults";
}

TEST_F(CaptionFitWindowTest, EveryToolDialogShowsItsControlsWhole) {
    // Photos and the chosen output folder deep in folders of long names, as a user's often are:
    // the output dialogs show those paths.
    const fs::path deep = folder / "Holidays 2026 at the seaside with the whole family" / "Second week, the islands";
    fs::create_directories(deep);
    const std::string photo = (deep / "camera.jpg").string();
    ASSERT_TRUE(PatternPhoto(400, 300).Save(photo, false, 95, nullptr));
    options->splitterFolderLoc = options->batchFolderLoc = (deep / "Tiles and converted photos").string();
    const struct {
        const char* name;
        std::function<std::unique_ptr<CDialog>()> make;
    } dialogs[] = {
        // The display time: nothing selected, a selection, a selection from the strip.
        {"delay-all", [] { return std::make_unique<CDelayDlg>(50, 0); }},
        {"delay-selection", [] { return std::make_unique<CDelayDlg>(50, 1); }},
        {"delay-strip", [] { return std::make_unique<CDelayDlg>(120, 2); }},
        {"splitter-output", [&] { return std::make_unique<CSplitterOutputDlg>(photo); }},
        {"batch-output", [&] { return std::make_unique<CBatchOutputDlg>(photo); }},
        {"page-size", [] { return std::make_unique<CPageSizeDlg>(1800, 1200, 900, 600, 4); }},
        // The paper tool prints one page; the print tab a range of them.
        {"print-option-one", [] { return std::make_unique<CPrintOptionDlg>(1); }},
        {"print-option-pages", [] { return std::make_unique<CPrintOptionDlg>(12); }},
        {"update", [] { return std::make_unique<CUpdateDlg>(); }},
    };
    for (const auto& d : dialogs) {
        std::unique_ptr<CDialog> dialog = d.make();
        CheckModal(d.name, *dialog);
    }
    Report();
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults";
}

}  // namespace
