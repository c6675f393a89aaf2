// The RAW converter in a test window, as the home page opens it with dropped files: the raw
// files given on the command line are listed; every change of the worker's state is told on the
// standard output with the converted count and the previewed file (raw_input.sh drives it with
// real X input).
//
//   raw_demo RAW...          the window; "ready XID ..." once it shows
//   raw_demo --make-dng DIR  writes the DNG the script converts
#include "lumidrafts/app/start_up.h"
#include "lumidrafts/common/clean_up.h"
#include "lumidrafts/common/framework_seams.h"
#include "lumidrafts/common/langs.h"
#include "lumidrafts/common/options.h"
#include "lumidrafts/common/path_util.h"
#include "lumidrafts/platform/win_app.h"
#include "lumidrafts/tools/raw_dlg.h"

#include "tests/lumidrafts/browser/dng_file.h"
#include "tests/lumidrafts/dialogs/demo/demo_report.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

class DemoApp : public CWinApp {
public:
    DemoApp() : CWinApp("raw-demo") {}
    std::vector<std::string> files;

    BOOL InitInstance() override {
        if (!AfxHasDisplay()) {
            std::fprintf(stderr, "raw_demo: no display\n");
            return FALSE;
        }
        InstallFrameworkSeams();
        InstallStartUpServices();
        CLangs::GetInstance(true);
        CRawDlg* converter = ShowRawConverterWithFiles(nullptr, files);
        if (converter == nullptr || converter->GetSafeHwnd() == nullptr) return FALSE;
        m_pMainWnd = converter;
        WhenShown(converter, [converter](unsigned long xid) {
            Tell(ReadyLine(xid, {converter->GetControl(CRawDlg::kConvertId), converter->GetControl(CRawDlg::kPreviewId),
                                 converter->GetControl(CRawDlg::kListId)}) +
                 " files=" + std::to_string(converter->GetFiles().size()));
        });
        Every(50, [converter] {
            static int state = -1;
            const int now = converter->IsBusy() ? (converter->IsConvertMode() ? 2 : 1) : 0;
            if (now == state) return;
            state = now;
            const char* names[] = {"idle", "previewing", "converting"};
            Tell(std::string("state ") + names[now] + " converted=" + std::to_string(converter->GetConvertedCount()) +
                 " previewed=" + GetFileName(converter->GetPreviewedPath()) +
                 " picture=" + std::to_string(converter->GetPreviewPicture().GetWidth()) + "x" +
                 std::to_string(converter->GetPreviewPicture().GetHeight()));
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
    if (argc == 3 && std::string(argv[1]) == "--make-dng")
        return dng_file::WriteDng(std::string(argv[2]) + "/shot.dng", 600, 400) ? 0 : 1;
    if (argc < 2) {
        std::fprintf(stderr, "usage: raw_demo RAW... | --make-dng DIR\n");
        return 2;
    }
    theApp.files.assign(argv + 1, argv + argc);
    char* only[] = {argv[0], nullptr};
    return AfxWinMain(1, only);
}
