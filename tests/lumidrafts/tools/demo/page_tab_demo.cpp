// The page tab in a test window, as the main window will hold it: the folder panel lists the
// photo folder given on the command line, the page folder ($LUMIDRAFTS_PAGE_DIR) holds a two-cell
// template. page_tab_input.sh drags a thumbnail from the panel onto a cell with real X input and
// saves the page twice with the Save button.
//
//   page_tab_demo PHOTOS SAVEAS     the window; the save dialog answers SAVEAS (the file chooser
//                                   is the framework's own); "ready XID ..." once it shows
//   page_tab_demo --make-files DIR  writes DIR/photos (the photos) and DIR/page (the template)
//
// It tells, on its standard output:
//   "ready XID TX TY AX AY BX BY SX SY ZX ZY": the first thumbnail of the panel, the middles of
//   the two cells, the Save button and the zoom value, on the screen;
//   "menu open X Y ..." when a popup menu shows (its items' middles);
//   "zoom N" whenever the preview's zoom changes;
//   "thumbs N" once the panel lists N photos;
//   "margin X Y edit=TEXT uses=N", "round X Y edit=TEXT uses=N": the margin and roundness edits
//   (their centres, texts and the numbers the page uses) whenever they change;
//   "cells A B" whenever the cells' photos change (file names, "-" for an empty cell);
//   "command ID file=F originals=O" after a click on a button (F, O: 1 when SAVEAS and its copy
//   in "Originals" beside it exist).
#include "lumidrafts/app/start_up.h"
#include "lumidrafts/browser/photo_save.h"
#include "lumidrafts/common/clean_up.h"
#include "lumidrafts/common/file_util.h"
#include "lumidrafts/common/framework_seams.h"
#include "lumidrafts/common/langs.h"
#include "lumidrafts/common/options.h"
#include "lumidrafts/common/path_util.h"
#include "lumidrafts/common/string_format.h"
#include "lumidrafts/platform/file_dialog.h"
#include "lumidrafts/platform/win_app.h"
#include "lumidrafts/tools/page_photo_dlg.h"
#include "lumidrafts/tools/page_template.h"

#include "tests/lumidrafts/dialogs/demo/demo_report.h"

#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

using namespace page_ids;

bool MakeFiles(const std::string& dir) {
    const std::string photos = dir + "/photos", page = dir + "/page";
    ::mkdir(photos.c_str(), 0755);
    ::mkdir(page.c_str(), 0755);
    const struct {
        const char* name;
        int width, height;
        uint32_t colour;
    } list[] = {{"orange", 600, 400, 0xFFE08020}, {"teal", 400, 600, 0xFF208080}};
    for (const auto& p : list) {
        BitmapEx photo;
        if (!photo.CreateAndFill(p.width, p.height, p.colour)) return false;
        Gdiplus::Bitmap* bitmap = photo.GetGdiplusBitmap(true);
        for (int y = p.height / 3; y < p.height / 3 + 30; ++y)
            for (int x = 0; x < p.width; ++x) bitmap->SetPixel(x, y, Gdiplus::Color(0xFFF8F8F8));
        if (!photo.Save(photos + "/" + p.name + ".png", false, 95, nullptr)) return false;
    }
    std::ofstream pgt(page + "/two.pgt");
    pgt << "version = 1.0\ntitle = Two photos\npage_type = blank\npage_size = 600 400\n"
           "page_bkg_color = 255 255 255\n"
           "page_entity = photo rect 0 0 300 400\n"
           "page_entity = photo rect 300 0 300 400\n";
    return bool(pgt);
}

class ToldTab : public CPagePhotoDlg {
public:
    std::string saveAs;

    std::string Cells() {
        std::string line = "cells";
        CPageTemplateData* page = GetPreview().GetPage();
        for (int i = 0; page != nullptr && i < page->GetPhotoCellCount(); ++i) {
            const std::string path = page->GetPhotoCell(i)->GetPhotoPath();
            line += " " + (path.empty() ? std::string("-") : GetFileName(path));
        }
        return line;
    }
    // The middle of photo cell i on the screen.
    CPoint CellOnScreen(int i) {
        CPhotoPageCtrl& preview = GetPreview();
        const CPageEntity* cell = preview.GetPage()->GetPhotoCell(i)->GetEntity();
        const Gdiplus::Rect r =
            cell->GetPixelRect(-preview.GetViewX(), -preview.GetViewY(), preview.GetYRatio(), preview.GetScale());
        CPoint p(MulDiv(r.X + r.Width / 2, preview.GetZoom(), 100), MulDiv(r.Y + r.Height / 2, preview.GetZoom(), 100));
        preview.ClientToScreen(&p);
        return p;
    }

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        const BOOL handled = CPagePhotoDlg::OnCommand(wParam, lParam);
        if (HIWORD(wParam) == BN_CLICKED)
            Tell("command " + std::to_string(LOWORD(wParam)) + " file=" + std::to_string(FileExists(saveAs)) +
                 " originals=" +
                 std::to_string(
                     FileExists(JoinPath(JoinPath(GetFileFolder(saveAs), "Originals"), GetFileName(saveAs)))));
        return handled;
    }
};

using DemoWindow = TabHostWindow<ToldTab>;

class DemoApp : public CWinApp {
public:
    DemoApp() : CWinApp("page-tab-demo") {}
    DemoWindow window;
    std::string photos, saveAs;

    BOOL InitInstance() override {
        if (!AfxHasDisplay()) {
            std::fprintf(stderr, "page_tab_demo: no display\n");
            return FALSE;
        }
        InstallFrameworkSeams();
        InstallStartUpServices();
        CLangs::GetInstance(true);
        CPageTemplateList::StartLoading();
        COptions* options = COptions::GetInstance(true);
        options->pagePath = photos;
        options->SetFolderPath("page", photos);
        options->pageInner = 8;
        // The save dialog of this window answers with the file given; JPEG options say OK.
        AfxSetDialogTestHook([this](CDialog& dialog) {
            if (auto* file = dynamic_cast<CFileDialog*>(&dialog)) file->SetChosenFiles({saveAs}, 0);
            return IDOK;
        });
        if (!window.Build("tavix.PageTabDemo", "Page", 1100, 720)) return FALSE;
        m_pMainWnd = &window;
        window.ShowWindow(SW_SHOW);
        window.tab.OnTabShow();
        WatchMenus();
        WatchNumberEdit("margin", window.tab.GetControl(kMarginEdit),
                        [this] { return window.tab.GetPreview().GetInner(); });
        WatchNumberEdit("round", window.tab.GetControl(kRoundEdit),
                        [this] { return window.tab.GetPreview().GetRound(); });
        WhenShown(&window, [this](unsigned long xid) {
            ToldTab& tab = window.tab;
            CThumbListCtrl& list = tab.GetPhotoList().GetList();
            Every(100, [this, xid, &tab, &list] {
                static int told = -1;
                static std::string cells;
                CThumbList* model = list.GetModel();
                const int count = model != nullptr ? model->GetCount() : 0;
                if (count > 0 && told < 0) {
                    told = count;
                    Tell("thumbs " + std::to_string(count));
                    CRect item = list.GetGrid().ItemRect(0, list.GetScrollX(), list.GetScrollY());
                    list.ClientToScreen(&item);
                    const CPoint a = tab.CellOnScreen(0), b = tab.CellOnScreen(1);
                    const CPoint save = CentreOnScreen(tab.GetControl(kSave));
                    const CPoint zoom = CentreOnScreen(tab.GetControl(kZoomText));
                    Tell("ready " + std::to_string(xid) + " " + std::to_string(item.CenterPoint().x) + " " +
                         std::to_string(item.CenterPoint().y) + " " + std::to_string(a.x) + " " + std::to_string(a.y) +
                         " " + std::to_string(b.x) + " " + std::to_string(b.y) + " " + std::to_string(save.x) + " " +
                         std::to_string(save.y) + " " + std::to_string(zoom.x) + " " + std::to_string(zoom.y));
                }
                static int zoom = 100;
                if (tab.GetPreview().GetZoom() != zoom) {
                    zoom = tab.GetPreview().GetZoom();
                    Tell("zoom " + std::to_string(zoom));
                }
                const std::string now = tab.Cells();
                if (now != cells) {
                    cells = now;
                    Tell(now);
                }
            });
        });
        return TRUE;
    }
    int ExitInstance() override {
        AfxSetDialogTestHook(nullptr);
        CCleanUp::DeleteAll();
        return CWinApp::ExitInstance();
    }
};

DemoApp theApp;

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--make-files") return MakeFiles(argv[2]) ? 0 : 1;
    if (argc != 3) {
        std::fprintf(stderr, "usage: page_tab_demo PHOTOS SAVEAS | --make-files DIR\n");
        return 2;
    }
    theApp.photos = argv[1];
    theApp.saveAs = argv[2];
    theApp.window.tab.saveAs = argv[2];
    char* only[] = {argv[0], nullptr};
    return AfxWinMain(1, only);
}
