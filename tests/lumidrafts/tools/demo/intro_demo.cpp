// The home page in a test window, hosted by a recording main window with the tabs its launcher
// switches to. Every tab the launcher selects and every action it reports is told on the standard
// output (intro_input.sh drives it with real X input). The update service is a loopback server
// of the demo's own whose reply fills the banner, so nothing leaves the machine.
//
//   intro_demo                    the window; "ready XID NAME X Y ..." once it shows
//   intro_demo --make-photo FILE  writes the home photo the script stores in the data folder
#include "lumidrafts/app/start_up.h"
#include "lumidrafts/common/clean_up.h"
#include "lumidrafts/common/framework_seams.h"
#include "lumidrafts/common/langs.h"
#include "lumidrafts/common/options.h"
#include "lumidrafts/controls/web_address.h"
#include "lumidrafts/platform/win_app.h"
#include "lumidrafts/tools/intro_dlg.h"
#include "lumidrafts/tools/intro_web.h"

#include "tests/lumidrafts/app/recording_main_window.h"
#include "tests/lumidrafts/common/loopback_server.h"
#include "tests/lumidrafts/dialogs/demo/demo_report.h"

#include <cstdio>
#include <memory>
#include <string>

namespace {

// A sky over a field, so that the photo view's picture shows.
bool MakePhoto(const std::string& path) {
    BitmapEx photo;
    if (!photo.CreateAndFill(480, 360, 0xFF5C9BD6)) return false;
    Gdiplus::Bitmap* bitmap = photo.GetGdiplusBitmap(true);
    for (int y = 220; y < 360; ++y)
        for (int x = 0; x < 480; ++x) bitmap->SetPixel(x, y, Gdiplus::Color(0xFF4E9A3A));
    return photo.Save(path, false, 90, nullptr);
}

class ToldMainWindow : public RecordingMainWindow {
public:
    ToldMainWindow() : RecordingMainWindow({"viewer", "single", "batch", "page", "join", "anigif", "print"}) {}
    std::string SelectTabByName(const std::string& name) override {
        Tell("tab " + name);
        return RecordingMainWindow::SelectTabByName(name);
    }
};

class ToldIntro : public CIntroDlg {
public:
    void OnAction(CWnd* source, const std::string& event, const std::string& argument) override {
        CIntroDlg::OnAction(source, event, argument);
        CMainWindow* main = GetMainWindow();
        Tell("action " + event + " current=" + (main != nullptr ? main->GetCurrentTabName() : std::string()));
    }
};

using DemoWindow = TabHostWindow<ToldIntro>;

class DemoApp : public CWinApp {
public:
    DemoApp() : CWinApp("intro-demo") {}
    ToldMainWindow main;
    DemoWindow window;
    std::unique_ptr<LoopbackServer> service;

    BOOL InitInstance() override {
        if (!AfxHasDisplay()) {
            std::fprintf(stderr, "intro_demo: no display\n");
            return FALSE;
        }
        InstallFrameworkSeams();
        InstallStartUpServices();
        CLangs::GetInstance(true);
        COptions* options = COptions::GetInstance(true);
        options->introPhotoOn = true;
        options->introCircularMenuOn = true;
        const std::string reply = "no news\n>a+\ndata;Welcome to the home page;;;\n";
        service = std::make_unique<LoopbackServer>(std::vector<std::string>{
            "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(reply.size()) + "\r\n\r\n" + reply});
        SetIntroServiceBases(service->Address("/"), "http://127.0.0.1:1/");
        SetWebPageOpener([](const std::string& address) {
            Tell("open " + address);
            return true;
        });
        SetMainWindow(&main);
        if (!window.Build("tavix.IntroDemo", "Home", 1000, 620)) return FALSE;
        m_pMainWnd = &window;
        window.ShowWindow(SW_SHOW);
        window.tab.OnTabShow();
        WhenShown(&window, [this](unsigned long xid) {
            OmenuCtrl& launcher = window.tab.GetLauncher();
            std::string line = "ready " + std::to_string(xid);
            for (int i = 0; i < launcher.GetItemCount(); ++i) {
                const OmenuItem& item = launcher.GetItem(i);
                CPoint p(item.x, item.y);
                launcher.ClientToScreen(&p);
                line += " " + item.name + " " + std::to_string(p.x) + " " + std::to_string(p.y);
            }
            Tell(line);
        });
        return TRUE;
    }
    int ExitInstance() override {
        SetMainWindow(nullptr);
        SetWebPageOpener(nullptr);
        service.reset();
        CCleanUp::DeleteAll();
        return CWinApp::ExitInstance();
    }
};

DemoApp theApp;

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--make-photo") return MakePhoto(argv[2]) ? 0 : 1;
    char* only[] = {argv[0], nullptr};
    return AfxWinMain(1, only);
}
