// The paper tool as the home page opens it, with a print-to-file A4 printer chosen in its print
// setup, driven by real X input (paper_input.sh). It tells its state on the standard output each
// time it changes: the kind shown, which option lists apply, the zoom, the scroll position and
// whether the window shows.
//
//   paper_demo PDF     the tool printing to PDF; "ready XID ..." once it shows
//   paper_demo --system-printer   the tool on the system's default printer, telling the print
//                      options dialog and the job's messages (print_job_report.h)
#include "lumidrafts/app/start_up.h"
#include "lumidrafts/common/clean_up.h"
#include "lumidrafts/common/framework_seams.h"
#include "lumidrafts/common/langs.h"
#include "lumidrafts/platform/print_dialog.h"
#include "lumidrafts/platform/win_app.h"
#include "lumidrafts/tools/paper_dlg.h"

#include "tests/lumidrafts/dialogs/demo/demo_report.h"
#include "tests/lumidrafts/tools/demo/print_job_report.h"

#include <cstdio>
#include <string>

namespace {

// "on", "off" or "hidden" for an option list.
std::string ListState(CWnd* list) {
    if (!list->IsWindowVisible()) return "hidden";
    return list->IsWindowEnabled() ? "on" : "off";
}

std::string State(CPaperDlg* tool) {
    CPaperCtrl& preview = tool->GetPreview();
    std::string line = "state kind=" + std::to_string(preview.GetKind());
    const struct {
        const char* name;
        int id;
    } lists[] = {{"year", CPaperDlg::kYearId},
                 {"month", CPaperDlg::kMonthId},
                 {"style", CPaperDlg::kLineStyleId},
                 {"spacing", CPaperDlg::kSpacingId},
                 {"colour", CPaperDlg::kColorId}};
    for (const auto& list : lists) line += std::string(" ") + list.name + "=" + ListState(tool->GetControl(list.id));
    line += " zoom=" + std::to_string(preview.GetZoom()) + " scroll=" + std::to_string(preview.GetScrollX()) + "," +
            std::to_string(preview.GetScrollY()) + " shown=" + (tool->IsWindowVisible() ? "1" : "0");
    return line;
}

// The screen centre of a place in the kind list.
CPoint KindOnScreen(CThumbListCtrl& list, int place) {
    CRect item = list.GetGrid().ItemRect(place, list.GetScrollX(), list.GetScrollY());
    list.ClientToScreen(&item);
    return item.CenterPoint();
}

class DemoApp : public CWinApp {
public:
    DemoApp() : CWinApp("paper-demo") {}
    std::string pdf;

    BOOL InitInstance() override {
        if (!AfxHasDisplay()) {
            std::fprintf(stderr, "paper_demo: no display\n");
            return FALSE;
        }
        InstallFrameworkSeams();
        InstallStartUpServices();
        CLangs::GetInstance(true);
        CPaperDlg* tool = ShowPaperTool();
        if (tool == nullptr || tool->GetSafeHwnd() == nullptr) return FALSE;
        m_pMainWnd = tool;
        if (pdf.empty()) {
            ReportPrintJobs();
        } else {
            // The print setup answered as a person picking the print-to-file printer would.
            DEVMODE mode;
            mode.dmPaperSize = 9;
            AfxSetDialogTestHook([this, mode](CDialog& dialog) {
                static_cast<CPrintDialog&>(dialog).SetChosenPrinter("Print to File", "file", pdf, mode);
                return IDOK;
            });
            tool->OnPrintSetup();
            AfxSetDialogTestHook(nullptr);
        }

        WhenShown(tool, [this, tool](unsigned long xid) {
            CThumbListCtrl& kinds = tool->GetKindList();
            std::string line = "ready " + std::to_string(xid);
            for (int place : {1, 6}) {
                const CPoint p = KindOnScreen(kinds, place);
                line += " " + std::to_string(p.x) + " " + std::to_string(p.y);
            }
            for (CWnd* control : {tool->GetControl(CPaperDlg::kPreviewId), tool->GetControl(CPaperDlg::kPrintId)}) {
                const CPoint p = CentreOnScreen(control);
                line += " " + std::to_string(p.x) + " " + std::to_string(p.y);
            }
            Tell(line + " printer=" + tool->GetPrintInfo().GetDeviceName() +
                 (pdf.empty() ? " area=" + tool->GetPrintInfo().GetPrintableSizeText() : std::string()));
            Every(100, [tool]() {
                static std::string told;
                const std::string now = State(tool);
                if (now != told) Tell(now);
                told = now;
            });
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
    if (argc != 2) {
        std::fprintf(stderr, "usage: paper_demo PDF | --system-printer\n");
        return 2;
    }
    if (std::string(argv[1]) != "--system-printer") theApp.pdf = argv[1];
    char* only[] = {argv[0], nullptr};
    return AfxWinMain(1, only);
}
