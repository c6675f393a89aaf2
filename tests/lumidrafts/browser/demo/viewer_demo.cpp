// A test window holding the viewer page over a folder, as the main window will hold it. Once on
// the screen it tells "ready WINDOW X Y": the X window to aim input at and the middle of the
// first thumbnail in it. Then, whenever it changes, what has the keyboard: "selected PATH" (the
// viewer, with its first selected photo and the photo its preview shows) or "show full|slide
// PATH WIDTHxHEIGHT" (a full-screen view or a slide show, the photo it shows and its size).
//
//   viewer_demo FOLDER    the folder is the place "Photos" and is opened at once

#include "lumidrafts/app/start_up.h"
#include "lumidrafts/browser/slide_show_dlg.h"
#include "lumidrafts/browser/viewer_dlg.h"
#include "lumidrafts/common/framework_seams.h"
#include "lumidrafts/platform/win_app.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <cstdio>
#include <string>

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
        InstallStartUpServices();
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
                // The watch keeps running inside the shows' modal loops.
                g_timeout_add(
                    100,
                    +[](gpointer data) -> gboolean {
                        static_cast<ViewerDemoApp*>(data)->Tell();
                        return G_SOURCE_CONTINUE;
                    },
                    data);
                return G_SOURCE_REMOVE;
            },
            this);
        return TRUE;
    }
    // The show window of a modal show that is on the screen, or null.
    static CSlideShowCtrl* OpenShow() {
        CSlideShowCtrl* found = nullptr;
        GList* windows = gtk_window_list_toplevels();
        for (GList* w = windows; w != nullptr && found == nullptr; w = w->next)
            if (GtkWidget* inner = gtk_bin_get_child(GTK_BIN(w->data));
                inner != nullptr && gtk_widget_get_visible(GTK_WIDGET(w->data)))
                if (auto* dialog = dynamic_cast<CSlideShowDlg*>(AfxWindowOfWidget(inner))) found = &dialog->GetShow();
        g_list_free(windows);
        return found;
    }

    void Tell() {
        std::string state;
        if (CSlideShowCtrl* show = OpenShow()) {
            CRect r;
            show->GetWindowRect(&r);
            state = std::string("show ") + (show->IsFullScreenMode() ? "full " : "slide ") + show->GetCurrentPath() +
                    " " + std::to_string(r.Width()) + "x" + std::to_string(r.Height());
        } else {
            const int first = viewer.GetList().GetFirstSelected();
            state = "selected " + (first >= 0 ? viewer.GetModel().GetFilePath(first) : std::string("-")) + " " +
                    (viewer.GetPixelSizeText().empty() ? "-" : viewer.GetPixelSizeText());
        }
        if (state == told) return;
        told = state;
        std::printf("%s\n", state.c_str());
        std::fflush(stdout);
    }
    std::string told;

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
