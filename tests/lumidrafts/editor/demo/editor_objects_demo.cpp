// The editor tab's object and tools pages in a test window: the object commands (shapes, text,
// select, duplicate, delete), the line width typed, and the region and brush tools (red eye,
// effect brush) chosen by clicks on their buttons, and the state after each told on the standard
// output
// (editor_objects_input.sh drives it with real X input).
//
//   editor_objects_demo PHOTO                the window; "ready XID ..." once it shows
//   editor_objects_demo --make-photo PATH    writes the photo the script opens
#include "lumidrafts/app/start_up.h"
#include "lumidrafts/canvas/photo_frame_list.h"
#include "lumidrafts/common/clean_up.h"
#include "lumidrafts/common/framework_seams.h"
#include "lumidrafts/common/langs.h"
#include "lumidrafts/common/window_util.h"
#include "lumidrafts/editor/single_photo_dlg.h"
#include "lumidrafts/platform/win_app.h"

#include "tests/lumidrafts/dialogs/demo/demo_report.h"

#include <gtk/gtk.h>

#include <cstdio>
#include <string>

namespace {

using namespace single_ids;

// Sky over grass, so that shapes, text and brush strokes stand out.
bool MakePhoto(const std::string& path) {
    BitmapEx photo;
    if (!photo.CreateAndFill(800, 600, 0xFF6AA8E0)) return false;
    {
        Gdiplus::Graphics g(photo.GetGdiplusBitmap(true));
        Gdiplus::SolidBrush grass{Gdiplus::Color(0xFF3C8C3C)};
        g.FillRectangle(&grass, 0, 380, 800, 220);
    }
    return photo.Save(path, false, 95, nullptr);
}

// The tab with the clicks of the object and tools pages' buttons routed to their commands.
class ObjectsTab : public CSinglePhotoDlg {
public:
    void TellState(const std::string& what) {
        Tell(what + " page=" + std::to_string(GetToolTabs().GetCurSel()) + " mode=" +
             std::to_string(GetCanvas().GetMode()) + " objects=" + std::to_string(GetCanvas().GetObjects().size()) +
             " selected=" + std::to_string(GetCanvas().GetSelection().size()) +
             " tool=" + std::to_string(GetLastRegionTool()) + " kind=" + std::to_string(GetCanvas().GetBrushKind()) +
             " comment=" + GetWindowString(GetControl(kToolComment)));
    }

protected:
    // The tab's own message map runs the commands; the window tells the state after them.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        const BOOL handled = CSinglePhotoDlg::OnCommand(wParam, lParam);
        const int id = LOWORD(wParam);
        if (HIWORD(wParam) == EN_CHANGE && id == kWidthEdit) {
            Tell("width " + std::to_string(GetCanvas().GetLineWidth()));
        } else if (HIWORD(wParam) == BN_CLICKED) {
            switch (id) {
            case kFilledEllipse:
            case kBox:
            case kText:
            case kSelect:
            case kDuplicate:
            case kDelete:
            case kRedEye:
            case kEffectBrush: TellState("command " + std::to_string(id)); break;
            default: break;
            }
        }
        return handled;
    }
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override {
        const BOOL handled = CSinglePhotoDlg::OnNotify(wParam, lParam, result);
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header != nullptr && header->idFrom == UINT_PTR(kToolTabs) && header->code == TCN_SELCHANGE)
            TellState("tab");
        return handled;
    }
};

using DemoWindow = TabHostWindow<ObjectsTab>;

// The dialog of a shown modal window, whether or not the window manager gave it the focus yet.
CWnd* ShownModalDialog() {
    CWnd* found = nullptr;
    GList* tops = gtk_window_list_toplevels();
    for (GList* t = tops; t != nullptr && found == nullptr; t = t->next) {
        GtkWidget* top = GTK_WIDGET(t->data);
        if (!gtk_widget_get_visible(top) || !gtk_window_get_modal(GTK_WINDOW(top))) continue;
        GtkWidget* child = gtk_bin_get_child(GTK_BIN(top));
        auto handle = child != nullptr ? static_cast<HWND>(g_object_get_data(G_OBJECT(child), "afx-hwnd")) : nullptr;
        CWnd* w = handle != nullptr ? CWnd::FromHandle(handle) : nullptr;
        if (dynamic_cast<CDialog*>(w) != nullptr) found = w;
    }
    g_list_free(tops);
    return found;
}

// "dialog XID OKX OKY" each time another dialog than the tab comes up.
void WatchDialogs(CWnd* tab) {
    static CWnd* page = tab;
    Every(50, [] {
        static CWnd* told = nullptr;
        CWnd* w = CWnd::GetFocus();
        while (w != nullptr && dynamic_cast<CDialog*>(w) == nullptr) w = w->GetParent();
        if (w == nullptr || w == page) w = ShownModalDialog();
        if (w == nullptr || w == page || w == told) return;
        const unsigned long xid = XidOf(w);
        CWnd* ok = static_cast<CDialog*>(w)->GetDlgItem(IDOK);
        if (xid == 0 || ok == nullptr || !PlacedAsRecorded(w)) return;
        told = w;
        const CPoint p = CentreOnScreen(ok);
        Tell("dialog " + std::to_string(xid) + " " + std::to_string(p.x) + " " + std::to_string(p.y));
    });
}

class DemoApp : public CWinApp {
public:
    DemoApp() : CWinApp("editor-objects-demo") {}
    DemoWindow window;
    std::string photo;

    BOOL InitInstance() override {
        if (!AfxHasDisplay()) {
            std::fprintf(stderr, "editor_objects_demo: no display\n");
            return FALSE;
        }
        InstallFrameworkSeams();
        InstallStartUpServices();
        CLangs::GetInstance(true);
        CPhotoFrameList::StartLoading();
        if (!window.Build("tavix.EditorObjectsDemo", "Photo editor", 1240, 760)) return FALSE;
        m_pMainWnd = &window;
        window.ShowWindow(SW_SHOW);
        window.tab.OnTabShow();
        WatchMenus();
        WatchDialogs(&window.tab);
        WhenShown(&window, [this](unsigned long xid) {
            ObjectsTab& tab = window.tab;
            tab.OnDropFiles(static_cast<CWnd*>(nullptr), {photo});
            tab.TellState("opened");
            std::string line = "ready " + std::to_string(xid);
            for (int i = 0; i < 4; ++i) {
                CRect r;
                tab.GetToolTabs().GetItemRect(i, &r);
                tab.GetToolTabs().ClientToScreen(&r);
                line += " " + std::to_string(r.CenterPoint().x) + " " + std::to_string(r.CenterPoint().y);
            }
            for (int id : {kCanvas, kFilledEllipse, kSelect, kDuplicate, kDelete, kText, kRedEye, kEffectBrush, kBox,
                           kWidthEdit}) {
                const CPoint p = CentreOnScreen(tab.GetControl(id));
                line += " " + std::to_string(p.x) + " " + std::to_string(p.y);
            }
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
        std::fprintf(stderr, "usage: editor_objects_demo PHOTO | --make-photo PATH\n");
        return 2;
    }
    theApp.photo = argv[1];
    char* only[] = {argv[0], nullptr};
    return AfxWinMain(1, only);
}
