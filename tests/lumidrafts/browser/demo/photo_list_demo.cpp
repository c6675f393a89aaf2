// A test window of the folder and thumbnail panel, as an editing tab holds it: the panel at the
// left of a page that sizes it by its layout events. What the panel tells the page is written to
// standard output, so that a driving script can read it back:
//   "listed FOLDER COUNT" once the panel lists its start folder, then
//   "cells X Y CX CY DX": the middle of item 0's thumbnail and of its caption in the window, and
//   the step to the next cell; "selchange COUNT sel=I,J,..."; other events by name.
//
//   photo_list_demo FOLDER           the panel starts in FOLDER/beach, shown under the place "Photos"
//   photo_list_demo --picker FOLDER  the add-photos picker on FOLDER/beach instead: it tells
//     "picker X Y DX OKX OKY" (item 0's middle, the cell step and the OK button's middle in the
//     dialog) once it is up and "picked COUNT PATH..." when it closes, then the program ends.
//
// Photos are made with browser_demo --make-photos. Once on the screen it tells "ready WINDOW".

#include "lumidrafts/browser/photo_add_dlg.h"
#include "lumidrafts/browser/photo_list_dlg.h"
#include "lumidrafts/common/framework_seams.h"
#include "lumidrafts/common/options.h"
#include "lumidrafts/platform/published_buttons.h"
#include "lumidrafts/platform/ui_thread.h"
#include "lumidrafts/platform/win_app.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <cstdio>

namespace {

// The buttons' pictures from the program's built-in bitmaps, as the program installs them.
HBITMAP LoadBuiltInBitmap(UINT id) {
    BitmapEx bitmap;
    return bitmap.LoadBitmapResource(static_cast<uint16_t>(id)) ? bitmap.CreateHBITMAP() : nullptr;
}

class PageWindow : public CWnd, public CActionListener {
public:
    CPhotoListDlg panel;
    std::string folder;
    bool told = false;

    BOOL Make() {
        if (!Create("tavix.PhotoListDemo", "Folder panel", WS_POPUP, CRect(0, 0, 900, 640), nullptr, 0)) return FALSE;
        panel.tabName = "single";
        panel.pageListener = this;
        panel.previousNext = true;
        std::vector<ShellPlace> places = {{"Photos", folder}};
        for (ShellPlace& p : DefaultShellPlaces()) places.push_back(p);
        panel.GetTree().SetPlaces(places);
        panel.SetLayout(330, 220, true);
        if (!panel.Create(this)) return FALSE;
        Resize();
        return TRUE;
    }
    void Resize() {
        CRect client;
        GetClientRect(&client);
        panel.MoveWindow(0, 0, panel.GetPanelWidth(), client.Height(), TRUE);
    }
    void Start() {
        panel.OpenStartFolder();
        CThumbList& model = panel.GetModel();
        std::printf("listed %s %d\n", model.GetFolderPath().c_str(), model.GetCount());
        CThumbListCtrl& list = panel.GetList();
        CRect where;
        list.GetWindowRect(&where);
        ScreenToClient(&where);
        const ThumbGrid& grid = list.GetGrid();
        const CRect first = grid.ItemRect(0, list.GetScrollX(), list.GetScrollY());
        const int x = first.left + list.thumbWidth / 2;
        int captionY = -1;
        for (int y = first.top; y < first.top + grid.CellHeight() && captionY < 0; ++y)
            if (grid.HitTestCaption(x + list.GetScrollX(), y + list.GetScrollY()) == 0) captionY = y + 4;
        std::printf("cells %d %d %d %d %d\n", where.left + x, where.top + first.top + list.thumbHeight / 2,
                    where.left + x, where.top + captionY, grid.CellWidth());
        std::fflush(stdout);
    }

    void OnAction(CWnd*, const std::string& event, const std::string& argument) override {
        if (event == "selchange") {
            std::string indices;
            for (int i : panel.GetList().GetSelection()) indices += (indices.empty() ? "" : ",") + std::to_string(i);
            std::printf("selchange %d sel=%s\n", panel.GetModel().GetCount(), indices.c_str());
        } else {
            std::printf("%s %s\n", event.c_str(), argument.c_str());
        }
        if (event == "shrink" || event == "expand" || event == "splitter") Resize();
        std::fflush(stdout);
    }
};

// The picker, telling where its first thumbnail and its OK button are.
class TellingPicker : public CPhotoAddDlg {
public:
    using CPhotoAddDlg::CPhotoAddDlg;
    BOOL OnInitDialog() override {
        CPhotoAddDlg::OnInitDialog();
        CThumbListCtrl& list = GetList();
        CRect where, ok;
        list.GetWindowRect(&where);
        ScreenToClient(&where);
        GetDlgItem(IDOK)->GetWindowRect(&ok);
        ScreenToClient(&ok);
        const CRect first = list.GetGrid().ItemRect(0, list.GetScrollX(), list.GetScrollY());
        std::printf("picker %d %d %d %d %d\n", where.left + first.left + list.thumbWidth / 2,
                    where.top + first.top + list.thumbHeight / 2, list.GetGrid().CellWidth(), ok.CenterPoint().x,
                    ok.CenterPoint().y);
        std::fflush(stdout);
        return TRUE;
    }
};

std::string g_pickerFolder;

class PhotoListDemoApp : public CWinApp {
public:
    PhotoListDemoApp() : CWinApp("photo-list-demo") {}
    PageWindow window;

    BOOL InitInstance() override {
        if (!AfxHasDisplay()) {
            std::fprintf(stderr, "photo_list_demo: no display\n");
            return FALSE;
        }
        InstallFrameworkSeams();
        AfxSetBitmapResourceLoader(LoadBuiltInBitmap);
        if (COptions* options = COptions::GetInstance(true)) options->singlePath = window.folder + "/beach";
        if (!g_pickerFolder.empty()) {
            g_idle_add(
                +[](gpointer) -> gboolean {
                    TellingPicker picker(g_pickerFolder + "/beach", false);
                    std::vector<ShellPlace> places = {{"Photos", g_pickerFolder}};
                    for (ShellPlace& p : DefaultShellPlaces()) places.push_back(p);
                    picker.GetTree().SetPlaces(places);
                    const INT_PTR result = picker.DoModal();
                    std::string paths;
                    for (const std::string& p : picker.GetResults()) paths += " " + p;
                    std::printf("picked %d%s result=%d\n", int(picker.GetResults().size()), paths.c_str(), int(result));
                    std::fflush(stdout);
                    PostQuitMessage(0);
                    return G_SOURCE_REMOVE;
                },
                nullptr);
            return TRUE;
        }
        if (!window.Make()) return FALSE;
        m_pMainWnd = &window;
        window.ShowWindow(SW_SHOW);
        g_timeout_add(
            50,
            +[](gpointer data) -> gboolean {
                auto* self = static_cast<PageWindow*>(data);
                GdkWindow* w = self->GetWidget() != nullptr ? gtk_widget_get_window(self->GetWidget()) : nullptr;
                if (w == nullptr || !gdk_window_is_viewable(w)) return G_SOURCE_CONTINUE;
                gdk_display_sync(gdk_window_get_display(w));
                self->Start();
                std::printf("ready %lu\n", static_cast<unsigned long>(GDK_WINDOW_XID(w)));
                std::fflush(stdout);
                return G_SOURCE_REMOVE;
            },
            &window);
        return TRUE;
    }
    int ExitInstance() override {
        window.panel.GetModel().Stop(true);
        return CWinApp::ExitInstance();
    }
};

PhotoListDemoApp theApp;

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--picker") {
        g_pickerFolder = argv[2];
        return AfxWinMain(argc, argv);
    }
    if (argc < 2) {
        std::fprintf(stderr, "usage: photo_list_demo FOLDER\n");
        return 2;
    }
    theApp.window.folder = argv[1];
    return AfxWinMain(argc, argv);
}
