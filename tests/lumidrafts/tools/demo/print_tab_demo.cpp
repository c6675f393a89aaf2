// The print tab in a test window, as the main window will hold it: the folder panel opens the
// folder of the photos given on the command line, which reach the print list through the
// process's printer interface, one a page with its name printed under it; every click on a button
// or the strip is told on the standard output with the page shown and the selection after it
// (print_tab_input.sh drives it with real X input).
//
//   print_tab_demo PHOTO...            the window; "ready XID ..." once it shows
//   print_tab_demo --tell-jobs PHOTO...  the same, telling the print options dialog and the job's
//                                      messages (print_job_report.h)
//   print_tab_demo --make-photos DIR   writes the photos the script prints
#include "lumidrafts/app/photo_registries.h"
#include "lumidrafts/app/start_up.h"
#include "lumidrafts/common/clean_up.h"
#include "lumidrafts/common/framework_seams.h"
#include "lumidrafts/common/langs.h"
#include "lumidrafts/common/options.h"
#include "lumidrafts/common/path_util.h"
#include "lumidrafts/common/string_format.h"
#include "lumidrafts/common/window_util.h"
#include "lumidrafts/platform/win_app.h"
#include "lumidrafts/tools/print_photo_dlg.h"

#include "tests/lumidrafts/dialogs/demo/demo_report.h"
#include "tests/lumidrafts/tools/demo/print_job_report.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace print_ids;

// Four photos of their own colour, in landscape and portrait, named after their pages.
bool MakePhotos(const std::string& folder) {
    const struct {
        const char* name;
        int width, height;
        uint32_t colour;
    } photos[] = {{"pageone", 600, 400, 0xFFC03030},
                  {"pagetwo", 400, 600, 0xFF30A040},
                  {"pagethree", 600, 400, 0xFF3050C0},
                  {"pagefour", 400, 600, 0xFFC0A030}};
    for (const auto& p : photos) {
        BitmapEx photo;
        if (!photo.CreateAndFill(p.width, p.height, p.colour)) return false;
        // A light band across, so that the turn of a photo shows.
        Gdiplus::Bitmap* bitmap = photo.GetGdiplusBitmap(true);
        for (int y = p.height / 4; y < p.height / 4 + 20; ++y)
            for (int x = 0; x < p.width; ++x) bitmap->SetPixel(x, y, Gdiplus::Color(0xFFF0F0F0));
        if (!photo.Save(folder + "/" + p.name + ".png", false, 95, nullptr)) return false;
    }
    return true;
}

class ToldTab : public CPrintPhotoDlg {
public:
    void TellState(const std::string& what) {
        std::string names;
        for (int i = 0; i < GetPreview().GetCellCount(); ++i) names += (i ? "," : "") + GetPreview().GetCell(i).name;
        std::string selected;
        for (int i : GetSelection()) selected += (selected.empty() ? "" : ",") + std::to_string(i);
        Tell(what + " page=" + GetWindowString(GetControl(kPageText)) + " cells=" + names + " selected=" + selected +
             " strip=" + std::to_string(GetStripModel().GetCount()) +
             " printer=" + GetWindowString(GetControl(kPrinter)) + " area=" + GetWindowString(GetControl(kArea)));
    }
    void OnAction(CWnd* source, const std::string& event, const std::string& argument) override {
        CPrintPhotoDlg::OnAction(source, event, argument);
        TellState("action " + event + " " + argument);
    }
    BOOL PreTranslateMessage(MSG* msg) override {
        const BOOL handled = CPrintPhotoDlg::PreTranslateMessage(msg);
        if (handled && msg->message == WM_KEYDOWN) TellState("key " + std::to_string(msg->wParam));
        return handled;
    }

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        const BOOL handled = CPrintPhotoDlg::OnCommand(wParam, lParam);
        if (HIWORD(wParam) == BN_CLICKED) TellState("command " + std::to_string(LOWORD(wParam)));
        return handled;
    }
};

using DemoWindow = TabHostWindow<ToldTab>;

class DemoApp : public CWinApp {
public:
    DemoApp() : CWinApp("print-tab-demo") {}
    DemoWindow window;
    std::vector<std::string> photos;
    bool tellJobs = false;

    BOOL InitInstance() override {
        if (!AfxHasDisplay()) {
            std::fprintf(stderr, "print_tab_demo: no display\n");
            return FALSE;
        }
        InstallFrameworkSeams();
        InstallStartUpServices();
        CLangs::GetInstance(true);
        if (tellJobs) ReportPrintJobs();
        // Stored settings: a one-photo grid with the names printed under the photos.
        COptions* options = COptions::GetInstance(true);
        options->printMode = 1;
        options->printRowCnt = 1;
        options->printColCnt = 1;
        options->printNamePt = 24;
        options->printGuideOn = true;
        // The panel opens the photos' folder.
        if (!photos.empty()) options->SetFolderPath("print", GetFileFolder(photos.front()));
        if (!window.Build("tavix.PrintTabDemo", "Print", 1000, 720)) return FALSE;
        m_pMainWnd = &window;
        window.ShowWindow(SW_SHOW);
        window.tab.OnTabShow();
        g_timeout_add(
            50,
            +[](gpointer data) -> gboolean {
                auto* self = static_cast<DemoApp*>(data);
                const unsigned long xid = XidOf(&self->window);
                if (xid == 0 || !PlacedAsRecorded(&self->window)) return G_SOURCE_CONTINUE;
                ToldTab& tab = self->window.tab;
                // The photos arrive as the viewer sends its selected files.
                if (BitmapExPrintInterface* printer = GetBitmapExPrinter()) printer->AddFiles(self->photos);
                tab.TellState("added");
                std::string line = "ready " + std::to_string(xid);
                for (int id : {kPrevious, kNext, kPreview}) {
                    const CPoint p = CentreOnScreen(tab.GetControl(id));
                    line += " " + std::to_string(p.x) + " " + std::to_string(p.y);
                }
                // The last entry of the strip.
                CThumbListCtrl& strip = tab.GetStrip();
                CRect entry = strip.GetGrid().ItemRect(3, strip.GetScrollX(), strip.GetScrollY());
                CPoint aim = entry.CenterPoint();
                strip.ClientToScreen(&aim);
                line += " " + std::to_string(aim.x) + " " + std::to_string(aim.y);
                const CPoint print = CentreOnScreen(tab.GetControl(kPrint));
                line += " " + std::to_string(print.x) + " " + std::to_string(print.y);
                Tell(line);
                return G_SOURCE_REMOVE;
            },
            this);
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
    if (argc == 3 && std::string(argv[1]) == "--make-photos") return MakePhotos(argv[2]) ? 0 : 1;
    if (argc < 2) {
        std::fprintf(stderr, "usage: print_tab_demo PHOTO... | --make-photos DIR\n");
        return 2;
    }
    theApp.tellJobs = std::string(argv[1]) == "--tell-jobs";
    theApp.photos.assign(argv + (theApp.tellJobs ? 2 : 1), argv + argc);
    char* only[] = {argv[0], nullptr};
    return AfxWinMain(1, only);
}
