// The test window of the batch tab: the page in a top-level window that stands for the main
// window, with the photos of the command line dropped on it as the main window passes the files
// of its command line. It tells on its standard output what happened and where the controls
// lie on the screen, so that a script can drive it with real X input:
//
//   ready XID ADD_X ADD_Y PRESET_X PRESET_Y FRAME_X FRAME_Y CONVERT_X CONVERT_Y   the window and
//                                       its controls
//   photos N                            the batch list holds N photos
//   preview W H                         the preview canvas shows a converted photo of that size
//   recipe resize=MODE long=N frame=NAME    the recipe changed
//   combo open | combo closed           the frame combo box's list came or went
//   menu open X Y ...                   a popup menu came: the centres of its items
//   dialog NAME XID ID X Y ...          a dialog took the focus (add, output, overwrite,
//                                       progress): the centres of its controls
//   run completed=0|1 saved=N skipped=N failed=N    a run ended
//
//   batch_tab_demo --make-frames FOLDER              writes the fixture frame folder and ends
//   batch_tab_demo --make-photos FOLDER W H          writes five JPEG photos and ends
//   batch_tab_demo FOLDER                            the window; its Add dialog starts in the folder
#include "lumidrafts/app/start_up.h"
#include "lumidrafts/browser/file_dialogs.h"
#include "lumidrafts/browser/photo_add_dlg.h"
#include "lumidrafts/canvas/photo_frame.h"
#include "lumidrafts/canvas/photo_frame_list.h"
#include "lumidrafts/common/clean_up.h"
#include "lumidrafts/common/framework_seams.h"
#include "lumidrafts/common/langs.h"
#include "lumidrafts/common/options.h"
#include "lumidrafts/dialogs/photo_frame_catalog.h"
#include "lumidrafts/platform/imaging/brush.h"
#include "lumidrafts/platform/win_app.h"
#include "lumidrafts/tools/batch_output_dlg.h"
#include "lumidrafts/tools/batch_photo_dlg.h"
#include "lumidrafts/tools/batch_progress_dlg.h"

#include "../../dialogs/demo/demo_report.h"
#include "../../dialogs/frame_folder_fixture.h"

#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace batch_ids;

// Five photos of one size, each in its own colour with a dark band at its top.
bool MakePhotos(const std::string& folder, int width, int height) {
    const Gdiplus::ARGB colours[] = {0xFF70A0D0, 0xFFD0A070, 0xFF80C080, 0xFFC080C0, 0xFFA0A0A0};
    for (int i = 0; i < 5; ++i) {
        BitmapEx photo;
        if (!photo.CreateAndFill(width, height, colours[i])) return false;
        {
            Gdiplus::Graphics g(photo.GetGdiplusBitmap());
            Gdiplus::SolidBrush band(Gdiplus::Color(255, 40, 40, 60));
            g.FillRectangle(&band, 0, 0, width, height / 5);
        }
        const std::string path = folder + "/photo" + std::to_string(i + 1) + ".jpg";
        if (!photo.Save(path, false, 90, nullptr)) return false;
    }
    return true;
}

class DemoTab : public CBatchPhotoDlg {
protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        const BOOL handled = CBatchPhotoDlg::OnCommand(wParam, lParam);
        if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == kConvertAll) {
            const BatchRunResult& r = GetLastRunResult();
            Tell(std::string("run completed=") + (r.completed ? "1" : "0") + " saved=" + std::to_string(r.saved) +
                 " skipped=" + std::to_string(r.skipped) + " failed=" + std::to_string(r.failed));
        }
        return handled;
    }
};

using DemoWindow = TabHostWindow<DemoTab>;

// Tells the preview's size, the recipe and the frame combo box whenever they change, and the
// run's dialogs when they take the focus.
void Watch(DemoWindow* window) {
    Every(50, [window] {
        CBatchPhotoDlg& tab = window->tab;
        static std::string preview, recipe;
        static size_t photos = 0;
        if (tab.GetRecords().size() != photos) Tell("photos " + std::to_string(tab.GetRecords().size()));
        photos = tab.GetRecords().size();
        static bool comboOpen = false;
        static CWnd* reported = nullptr;
        const CSize size = tab.GetCanvas().GetPhotoSize();
        const std::string p = tab.GetCanvas().HasPhoto() && !tab.IsPreviewBusy()
                                  ? "preview " + std::to_string(size.cx) + " " + std::to_string(size.cy)
                                  : std::string();
        if (!p.empty() && p != preview) Tell(p);
        preview = p;
        const CBatchSetting& s = tab.GetSetting();
        const std::string r = "recipe resize=" + std::to_string(s.resize) + " long=" + std::to_string(s.longSide) +
                              " frame=" + s.frameIniName;
        if (r != recipe) Tell(r);
        recipe = r;
        gboolean shown = FALSE;
        auto* frames = static_cast<CComboBox*>(tab.GetControl(kFrameList));
        if (frames->GetWidget() != nullptr) g_object_get(frames->GetWidget(), "popup-shown", &shown, nullptr);
        if (shown && !comboOpen) Tell("combo open");
        if (!shown && comboOpen) Tell("combo closed");
        comboOpen = shown;

        CWnd* focus = CWnd::GetFocus();
        CWnd* top = focus != nullptr ? focus->GetTopLevelParent() : nullptr;
        if (top == nullptr || top == reported) return;
        if (auto* add = dynamic_cast<CPhotoAddDlg*>(top)) {
            reported = top;
            ReportWhenShown(new DialogReport{"add", add, {CPhotoAddDlg::kListId, IDOK}});
        } else if (auto* output = dynamic_cast<CBatchOutputDlg*>(top)) {
            reported = top;
            ReportWhenShown(new DialogReport{"output", output, {IDOK, IDCANCEL}});
        } else if (auto* question = dynamic_cast<COverwriteDlg*>(top)) {
            reported = top;
            ReportWhenShown(new DialogReport{
                "overwrite", question, {COverwriteDlg::kApplyAllId, COverwriteDlg::kYesId, COverwriteDlg::kNoId}});
        } else if (auto* progress = dynamic_cast<CBatchProgressDlg*>(top)) {
            reported = top;
            ReportWhenShown(new DialogReport{"progress", progress, {IDCANCEL}});
        }
    });
}

class DemoApp : public CWinApp {
public:
    DemoApp() : CWinApp("batch-tab-demo") {}
    DemoWindow window;
    std::string photoFolder;

    BOOL InitInstance() override {
        if (!AfxHasDisplay()) {
            std::fprintf(stderr, "batch_tab_demo: no display\n");
            return FALSE;
        }
        InstallFrameworkSeams();
        InstallStartUpServices();
        CLangs::GetInstance(true);
        CPhotoFrameList::StartLoading();
        InstallPhotoFrameCatalog();
        if (!window.Build("tavix.BatchTabDemo", "Batch", 1260, 780)) return FALSE;
        m_pMainWnd = &window;
        window.ShowWindow(SW_SHOW);
        // The Add dialog starts in the folder of the photos.
        COptions* opts = COptions::GetInstance(true);
        opts->photoAddMsDefaultOn = false;
        opts->batchPath = photoFolder;
        window.tab.OnTabShow();
        WatchMenus();
        Watch(&window);
        WhenShown(&window, [this](unsigned long xid) {
            CBatchPhotoDlg& tab = window.tab;
            Tell(ReadyLine(xid, {tab.GetControl(kAdd), tab.GetControl(kSizePreset), tab.GetControl(kFrameList),
                                 tab.GetControl(kConvertAll)}));
        });
        return TRUE;
    }
    int ExitInstance() override {
        CCleanUp::DeleteAll();
        return CWinApp::ExitInstance();
    }
};

DemoApp theApp;

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--make-frames") return WriteFrameFolder(argv[2]) ? 0 : 1;
    if (argc == 5 && std::string(argv[1]) == "--make-photos")
        return MakePhotos(argv[2], std::atoi(argv[3]), std::atoi(argv[4])) ? 0 : 1;
    if (argc == 2) theApp.photoFolder = argv[1];
    return AfxWinMain(argc, argv);
}
