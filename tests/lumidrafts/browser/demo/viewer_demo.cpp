// A test window holding the viewer page over a folder, as the main window will hold it. Once on
// the screen it tells "ready WINDOW X Y": the X window to aim input at and the middle of the
// first thumbnail in it; it tells "selchange PATH" as the preview follows the selection.
//
//   viewer_demo FOLDER    the folder is the place "Photos" and is opened at once

#include "lumidrafts/browser/viewer_dlg.h"
#include "lumidrafts/common/framework_seams.h"
#include "lumidrafts/platform/win_app.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <cstdio>

namespace {

class ViewerDemoApp : public CWinApp {
public:
    ViewerDemoApp() : CWinApp("viewer-demo") {}
    CWnd window;
    CViewerDlg viewer;
    std::string folder;

    BOOL InitInstance() override {
        if (!AfxHasDisplay()) {
            std::fprintf(stderr, "viewer_demo: no display\n");
            return FALSE;
        }
        InstallFrameworkSeams();
        if (!window.Create("tavix.ViewerDemo", "Viewer", WS_POPUP, CRect(0, 0, 1000, 640), nullptr, 0)) return FALSE;
        viewer.GetTree().SetPlaces({{"Photos", folder}});
        if (!viewer.CreatePage(&window, CRect(0, 0, 1000, 640))) return FALSE;
        m_pMainWnd = &window;
        window.ShowWindow(SW_SHOW);
        viewer.ShowWindow(SW_SHOW);
        viewer.OnTabShow();
        viewer.GetTree().SelectFolder(folder);
        g_timeout_add(
            50,
            +[](gpointer data) -> gboolean {
                auto* self = static_cast<ViewerDemoApp*>(data);
                GtkWidget* widget = self->window.GetWidget();
                GdkWindow* w = widget != nullptr ? gtk_widget_get_window(widget) : nullptr;
                if (w == nullptr || !gdk_window_is_viewable(w) || self->viewer.GetModel().GetCount() == 0)
                    return G_SOURCE_CONTINUE;
                gdk_display_sync(gdk_window_get_display(w));
                CThumbListCtrl& list = self->viewer.GetList();
                CRect at;
                list.GetWindowRect(&at);
                self->window.ScreenToClient(&at);
                const CRect first = list.GetGrid().ItemRect(0, list.GetScrollX(), list.GetScrollY());
                std::printf("ready %lu %d %d\n", static_cast<unsigned long>(GDK_WINDOW_XID(w)),
                            at.left + first.left + list.thumbWidth / 2, at.top + first.top + list.thumbHeight / 2);
                std::fflush(stdout);
                return G_SOURCE_REMOVE;
            },
            this);
        return TRUE;
    }
    int ExitInstance() override {
        viewer.GetModel().Stop(true);
        return CWinApp::ExitInstance();
    }
};

ViewerDemoApp theApp;

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: viewer_demo FOLDER\n");
        return 2;
    }
    theApp.folder = argv[1];
    return AfxWinMain(argc, argv);
}
