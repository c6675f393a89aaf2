// The editor tab in a test window with its geometry, history and adjustment buttons routed to
// their commands: the turn buttons, the resize and sharpen split buttons (body and arrow), undo
// and redo. After each command, and when the image worker's end arrives, the window tells the
// photo's size, the history and the last step on its standard output
// (single_photo_geometry_input.sh drives it with real X input).
//
//   single_photo_geometry_demo PHOTO               the window; "ready XID ..." once it shows
//   single_photo_geometry_demo --make-photo PATH   writes the photo the script opens
#include "lumidrafts/app/start_up.h"
#include "lumidrafts/canvas/photo_frame_list.h"
#include "lumidrafts/common/clean_up.h"
#include "lumidrafts/common/framework_seams.h"
#include "lumidrafts/common/langs.h"
#include "lumidrafts/common/registered_messages.h"
#include "lumidrafts/editor/single_photo_dlg.h"
#include "lumidrafts/platform/win_app.h"

#include "tests/lumidrafts/dialogs/demo/demo_report.h"

#include <cstdio>
#include <string>

namespace {

using namespace single_ids;

// An upright-telling photo: red at the top left, blue at the bottom, a gradient between.
bool MakePhoto(const std::string& path) {
    BitmapEx photo;
    if (!photo.CreateAndFill(800, 600, 0xFF000000)) return false;
    Gdiplus::Bitmap* bitmap = photo.GetGdiplusBitmap(true);
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) {
            const uint32_t r = x < 200 && y < 150 ? 255u : uint32_t(x * 200 / 799);
            const uint32_t g = uint32_t((x / 40 + y / 40) % 2 ? 180 : 90);
            const uint32_t b = uint32_t(y * 255 / 599);
            bitmap->SetPixel(x, y, Gdiplus::Color(0xFF000000u | r << 16 | g << 8 | b));
        }
    return photo.Save(path, false, 95, nullptr);
}

class RoutedTab : public CSinglePhotoDlg {
public:
    void TellState(const std::string& what) {
        const CSize size = GetCanvas().GetPhotoSize();
        Tell(what + " size=" + std::to_string(size.cx) + "x" + std::to_string(size.cy) +
             " steps=" + std::to_string(GetCanvas().GetHistory().GetCursor()) + " code=" +
             std::to_string(GetCanvas().GetState().opCode) + " processing=" + (IsProcessingWindowOpen() ? "1" : "0"));
    }

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        if (HIWORD(wParam) != BN_CLICKED) return CSinglePhotoDlg::OnCommand(wParam, lParam);
        const int id = LOWORD(wParam);
        switch (id) {
        case kRotateLeft: OnRotateLeft(); break;
        case kRotateRight: OnRotateRight(); break;
        case kMirror: OnMirror(); break;
        case kFlip: OnFlip(); break;
        case kResize: OnResize(); break;
        case kSharpen: OnSharpen(); break;
        case kUndo: OnUndo(); break;
        case kRedo: OnRedo(); break;
        default: return CSinglePhotoDlg::OnCommand(wParam, lParam);
        }
        TellState("command " + std::to_string(id));
        return TRUE;
    }

public:
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
        const LRESULT result = CSinglePhotoDlg::OnMessage(message, wParam, lParam);
        if (message != 0 && message == WM_BITMAPEXTHREAD_END) TellState("worker end");
        return result;
    }
};

using DemoWindow = TabHostWindow<RoutedTab>;

// The centre of a split button's arrow part on the screen.
CPoint ArrowOnScreen(CWnd* button) {
    CRect r;
    button->GetWindowRect(&r);
    return CPoint(r.right - CCoolButton::kDropDownWidth / 2, r.CenterPoint().y);
}

class DemoApp : public CWinApp {
public:
    DemoApp() : CWinApp("single-photo-geometry-demo") {}
    DemoWindow window;
    std::string photo;

    BOOL InitInstance() override {
        if (!AfxHasDisplay()) {
            std::fprintf(stderr, "single_photo_geometry_demo: no display\n");
            return FALSE;
        }
        InstallFrameworkSeams();
        InstallStartUpServices();
        CLangs::GetInstance(true);
        CPhotoFrameList::StartLoading();
        if (!window.Build("tavix.GeometryDemo", "Photo editor", 1240, 760)) return FALSE;
        m_pMainWnd = &window;
        window.ShowWindow(SW_SHOW);
        window.tab.OnTabShow();
        WatchMenus();
        WhenShown(&window, [this](unsigned long xid) {
            RoutedTab& tab = window.tab;
            tab.OnDropFiles(static_cast<CWnd*>(nullptr), {photo});
            tab.TellState("opened");
            std::string line = "ready " + std::to_string(xid);
            for (CPoint p : {CentreOnScreen(tab.GetControl(kRotateRight)), ArrowOnScreen(tab.GetControl(kResize)),
                             ArrowOnScreen(tab.GetControl(kSharpen)), CentreOnScreen(tab.GetControl(kUndo))})
                line += " " + std::to_string(p.x) + " " + std::to_string(p.y);
            Tell(line);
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
    if (argc == 3 && std::string(argv[1]) == "--make-photo") return MakePhoto(argv[2]) ? 0 : 1;
    if (argc != 2) {
        std::fprintf(stderr, "usage: single_photo_geometry_demo PHOTO | --make-photo PATH\n");
        return 2;
    }
    theApp.photo = argv[1];
    char* only[] = {argv[0], nullptr};
    return AfxWinMain(1, only);
}
