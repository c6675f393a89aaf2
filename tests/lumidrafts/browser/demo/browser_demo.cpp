// A test window of the photo browser: the folder tree beside a thumbnail list with its full
// context menu, dragging out to the tree and drops. What the list tells its listener is written to
// standard output, so that a driving script can read it back:
//   "listed FOLDER COUNT" and "cells X Y DX DY COLUMNS" (the middle of item 0 in the window, the
//   cell steps and the columns shown) when the tree lists a folder;
//   "selchange COUNT sel=I,J,..." with the list's count and selection; "dclick PATH scrollY=N"
//   with the first selected photo; other events by name.
//
//   browser_demo FOLDER                FOLDER is shown as the place "Photos", above the usual places
//   browser_demo --make-photos FOLDER  writes generated photos into FOLDER/beach and FOLDER/city
//   browser_demo --size PHOTO          prints the photo's width and height
//
// Once on the screen it tells "ready WINDOW X Y X2 Y2": the X window to aim input at and the points
// in it of the labels of the first two folders below "Photos".

#include "lumidrafts/browser/dir_tree_ctrl.h"
#include "lumidrafts/browser/thumb_list_ctrl.h"
#include "lumidrafts/common/framework_seams.h"
#include "lumidrafts/platform/win_app.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

constexpr UINT kTreeId = 1;
constexpr UINT kListId = 2;

class BrowserWindow : public CWnd, public CActionListener {
public:
    CDirTreeCtrl tree;
    CThumbListCtrl list;
    CThumbList model;
    std::string folder;

    BOOL Make() {
        if (!Create("tavix.BrowserDemo", "Photo browser", WS_POPUP, CRect(0, 0, 1000, 640), nullptr, 0)) return FALSE;
        std::vector<ShellPlace> places = {{"Photos", folder}};
        for (ShellPlace& p : DefaultShellPlaces()) places.push_back(p);
        tree.SetPlaces(places);
        tree.Create(WS_VISIBLE | WS_BORDER | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS,
                    CRect(0, 0, 280, 640), this, kTreeId);
        tree.InitTree();
        list.listener = this;
        list.menuFull = true;
        list.allowDrag = true;
        list.Create(WS_VISIBLE, CRect(kListLeft, 0, 1000, 640), this, kListId);
        list.EnableOleDrop(true, true);
        model.AddView(&list);
        if (HTREEITEM photos = tree.GetChildItem(tree.GetRootItem())) {
            tree.Expand(photos, TVE_EXPAND);
            firstFolder = tree.GetChildItem(photos);
            secondFolder = firstFolder != nullptr ? tree.GetNextSiblingItem(firstFolder) : nullptr;
        }
        return TRUE;
    }

    // The centre of a folder's label, in the window's coordinates.
    CPoint FolderPoint(HTREEITEM folder) const {
        CRect label;
        if (folder == nullptr || !tree.GetItemRect(folder, &label, TRUE)) return CPoint(-1, -1);
        return CPoint(label.CenterPoint().x, label.CenterPoint().y);
    }

    static constexpr int kListLeft = 284;
    HTREEITEM firstFolder = nullptr;
    HTREEITEM secondFolder = nullptr;

    void OnAction(CWnd*, const std::string& event, const std::string&) override {
        if (event == "dclick") {
            const int first = list.GetFirstSelected();
            std::printf("dclick %s scrollY=%d\n", first >= 0 ? model.GetFilePath(first).c_str() : "-",
                        list.GetScrollY());
        } else if (event == "selchange") {
            std::string indices;
            for (int i : list.GetSelection()) indices += (indices.empty() ? "" : ",") + std::to_string(i);
            std::printf("selchange %d sel=%s\n", model.GetCount(), indices.c_str());
        } else {
            std::printf("%s\n", event.c_str());
        }
        std::fflush(stdout);
    }

    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        if (wParam == kTreeId && header->code == TVN_SELCHANGED && tree.GetRedrawSuspension() == 0) {
            if (const ShellIdList* chosen = tree.GetSelectedIdList()) {
                model.LoadFolder(*chosen, true);
                std::printf("listed %s %d\n", PathFromIdList(*chosen).c_str(), model.GetCount());
                const ThumbGrid& grid = list.GetGrid();
                const CRect first = grid.ItemRect(0, list.GetScrollX(), list.GetScrollY());
                std::printf("cells %d %d %d %d %d\n", kListLeft + first.left + list.thumbWidth / 2,
                            first.top + list.thumbHeight / 2, grid.CellWidth(), grid.CellHeight(), grid.visibleCols);
                std::fflush(stdout);
            }
        }
        return CWnd::OnNotify(wParam, lParam, result);
    }
};

class BrowserDemoApp : public CWinApp {
public:
    BrowserDemoApp() : CWinApp("browser-demo") {}
    BrowserWindow window;

    BOOL InitInstance() override {
        if (!AfxHasDisplay()) {
            std::fprintf(stderr, "browser_demo: no display\n");
            return FALSE;
        }
        InstallFrameworkSeams();
        if (!window.Make()) return FALSE;
        m_pMainWnd = &window;
        window.ShowWindow(SW_SHOW);
        g_timeout_add(
            50,
            +[](gpointer data) -> gboolean {
                auto* self = static_cast<BrowserWindow*>(data);
                GdkWindow* w = self->GetWidget() != nullptr ? gtk_widget_get_window(self->GetWidget()) : nullptr;
                if (w == nullptr || !gdk_window_is_viewable(w)) return G_SOURCE_CONTINUE;
                gdk_display_sync(gdk_window_get_display(w));
                const CPoint p = self->FolderPoint(self->firstFolder), q = self->FolderPoint(self->secondFolder);
                std::printf("ready %lu %d %d %d %d\n", static_cast<unsigned long>(GDK_WINDOW_XID(w)), p.x, p.y, q.x,
                            q.y);
                std::fflush(stdout);
                return G_SOURCE_REMOVE;
            },
            &window);
        return TRUE;
    }
    int ExitInstance() override {
        window.model.Stop(true);
        return CWinApp::ExitInstance();
    }
};

BrowserDemoApp theApp;

}  // namespace

// Photos of several sizes and colours, in two folders, beside a text file and a hidden photo.
int MakePhotos(const std::string& root) {
    namespace fs = std::filesystem;
    std::error_code error;
    fs::create_directories(root + "/beach", error);
    fs::create_directories(root + "/city", error);
    for (int i = 1; i <= 40; ++i) {
        BitmapEx photo;
        const Gdiplus::ARGB colour = 0xFF000000u | (uint32_t((i * 37) % 256) << 16) | (uint32_t((i * 91) % 256) << 8) |
                                     uint32_t((i * 53 + 80) % 256);
        if (!photo.CreateAndFill(200 + (i % 5) * 40, 120 + (i % 4) * 30, colour) ||
            !photo.Save(root + "/beach/shore" + std::to_string(i) + ".jpg", false, 90, nullptr))
            return 1;
    }
    for (int i = 1; i <= 6; ++i) {
        BitmapEx photo;
        if (!photo.CreateAndFill(240, 320, 0xFF406080u + uint32_t(i * 0x101010)) ||
            !photo.Save(root + "/city/street" + std::to_string(i) + ".JPG", false, 90, nullptr))
            return 1;
    }
    BitmapEx hidden;
    hidden.CreateAndFill(50, 50, 0xFFFF0000u);
    hidden.Save(root + "/beach/.hidden.jpg", false, 90, nullptr);
    std::ofstream(root + "/beach/notes.txt") << "not a photo\n";
    return 0;
}

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--make-photos") return MakePhotos(argv[2]);
    if (argc == 3 && std::string(argv[1]) == "--size") {
        BitmapEx photo;
        if (!photo.LoadFile(argv[2])) return 1;
        std::printf("%d %d\n", photo.GetWidth(), photo.GetHeight());
        return 0;
    }
    if (argc < 2) {
        std::fprintf(stderr, "usage: browser_demo FOLDER\n");
        return 2;
    }
    theApp.window.folder = argv[1];
    return AfxWinMain(argc, argv);
}
