// The test window of the frame chooser and the merge dialog: a photo cell that shows its frame,
// a button that opens the frame chooser over the frame folder ($LUMIDRAFTS_FRAME_DIR) and one that
// opens the merge dialog. It tells on its standard output what happened and where the controls of
// each dialog it opens lie on the screen, so that a script can drive it with real X input:
//
//   ready XID FRAME_X FRAME_Y MERGE_X MERGE_Y      the window and its two buttons
//   dialog NAME ID X Y ...                         a dialog came up: centres of its controls (of
//                                                  a list: its first row)
//   combo open | combo closed                      the combo box's list came or went
//   menu open X Y ...                              a popup menu came: the centres of its items
//   colours X Y XID                                the colour popup is shown: where its red is
//   frameChange INDEX                              the chooser told its listener
//   preview INDEX #RRGGBB                          the cell redrawn, and its border colour
//   chosen NAME | cancelled                        the chooser closed
//   favorites NAME,NAME                            the favourites after their menu or the chooser
//   merge enlarge=0|1 colour=#RRGGBB | merge cancelled
//
//   frame_dialogs_demo --make-frames FOLDER        writes the fixture frame folder and ends
#include "lumidrafts/app/start_up.h"
#include "lumidrafts/browser/frame_favorite.h"
#include "lumidrafts/canvas/photo_frame_list.h"
#include "lumidrafts/common/clean_up.h"
#include "lumidrafts/common/framework_seams.h"
#include "lumidrafts/common/langs.h"
#include "lumidrafts/controls/bitmap_ex_ctrl.h"
#include "lumidrafts/dialogs/frame_select_dlg.h"
#include "lumidrafts/dialogs/merge_objs_dlg.h"
#include "lumidrafts/dialogs/photo_frame_catalog.h"
#include "lumidrafts/platform/win_app.h"

#include "../frame_folder_fixture.h"
#include "demo_report.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <cstdio>
#include <string>
#include <typeinfo>

namespace {

std::string Hex(uint32_t rgb) {
    char text[16];
    std::snprintf(text, sizeof text, "#%06X", rgb & 0xFFFFFF);
    return text;
}

// The favourites dialog opens from inside the favourites menu; it is found by the focus.
void WatchForFavoritesDialog() {
    g_timeout_add(
        100,
        +[](gpointer) -> gboolean {
            static CWnd* reported = nullptr;
            CWnd* focus = CWnd::GetFocus();
            CWnd* top = focus ? focus->GetTopLevelParent() : nullptr;
            auto* favorites = dynamic_cast<CFrameFavoriteDlg*>(top);
            if (favorites == nullptr || favorites == reported) return G_SOURCE_CONTINUE;
            reported = favorites;
            ReportWhenShown(new DialogReport{"favorites",
                                             favorites,
                                             {CFrameFavoriteDlg::kAllListId, CFrameFavoriteDlg::kFavoriteListId,
                                              CFrameFavoriteDlg::kAddId, CFrameFavoriteDlg::kDeleteId, IDOK}});
            return G_SOURCE_CONTINUE;
        },
        nullptr);
}

void TellFavorites() {
    std::vector<std::string> names;
    if (CFrameFavorite* favorites = CFrameFavorite::GetInstance(false)) favorites->GetFavorites(names);
    std::string line = "favorites ";
    for (size_t i = 0; i < names.size(); ++i) line += (i ? "," : "") + names[i];
    Tell(line);
}

class DemoChooser : public CFrameSelectDlg {
public:
    using CFrameSelectDlg::CFrameSelectDlg;
    BOOL OnInitDialog() override {
        CFrameSelectDlg::OnInitDialog();
        ReportWhenShown(new DialogReport{"chooser", this, {kComboId, kFavoritesId, IDOK, IDCANCEL}});
        return TRUE;
    }

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        const BOOL handled = CFrameSelectDlg::OnCommand(wParam, lParam);
        if (LOWORD(wParam) == kFavoritesId && HIWORD(wParam) == BN_CLICKED) TellFavorites();
        return handled;
    }
};

class DemoMerge : public CMergeObjsDlg {
public:
    using CMergeObjsDlg::CMergeObjsDlg;
    BOOL OnInitDialog() override {
        CMergeObjsDlg::OnInitDialog();
        ReportWhenShown(new DialogReport{"merge", this, {kInsideId, kOutsideId, kColourId, IDOK}});
        return TRUE;
    }
};

DemoChooser* g_chooser = nullptr;
DemoMerge* g_merge = nullptr;

// Tells when the combo box's list or the colour popup comes up, once each time.
void WatchPopups() {
    g_timeout_add(
        50,
        +[](gpointer) -> gboolean {
            static bool comboOpen = false;
            static CColourPopup* colours = nullptr;
            gboolean shown = FALSE;
            if (g_chooser && g_chooser->GetCombo().GetWidget())
                g_object_get(g_chooser->GetCombo().GetWidget(), "popup-shown", &shown, nullptr);
            if (shown && !comboOpen) Tell("combo open");
            if (!shown && comboOpen) Tell("combo closed");
            comboOpen = shown;
            CColourPopup* popup = g_merge ? g_merge->GetColourButton().GetPopup() : nullptr;
            // Told once the popup stands where it records it stands, so that the red point is where the
            // server has it.
            if (popup && popup != colours && XidOf(popup) != 0 && PlacedAsRecorded(popup)) {
                int red = 0;
                while (red < kColourPopupCount && AfxColourPopupColours()[red].colour != RGB(255, 0, 0)) ++red;
                CRect client;
                popup->GetClientRect(&client);
                for (int y = 0; y < client.bottom && popup != colours; ++y)
                    for (int x = 0; x < client.right; ++x)
                        if (popup->HitTest(CPoint(x, y)) == red) {
                            CPoint p(x + 4, y + 4);
                            popup->ClientToScreen(&p);
                            Tell("colours " + std::to_string(p.x) + " " + std::to_string(p.y) + " " +
                                 std::to_string(XidOf(popup)));
                            colours = popup;
                            break;
                        }
            }
            if (!popup) colours = nullptr;
            return G_SOURCE_CONTINUE;
        },
        nullptr);
}

class DemoWindow : public CWnd, public CActionListener {
public:
    enum : int { kCellId = 10, kFrameButtonId = 11, kMergeButtonId = 12, kStatusId = 13 };

    bool Build() {
        if (!Create("tavix.FrameDialogsDemo", "Frame dialogs", WS_POPUP, CRect(40, 40, 560, 420), nullptr, 0))
            return false;
        SetWindowText("Frame dialogs");
        cell.m_backgroundColor = RGB(240, 240, 240);
        cell.Create(BitmapExCtrl::kClassName, "", WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(16, 16, 336, 356), this,
                    kCellId);
        frameButton.Create("Frame...", DWORD(BS_PUSHBUTTON) | WS_VISIBLE, CRect(356, 16, 500, 48), this,
                           kFrameButtonId);
        mergeButton.Create("Merge...", DWORD(BS_PUSHBUTTON) | WS_VISIBLE, CRect(356, 60, 500, 92), this,
                           kMergeButtonId);
        status.Create("", WS_VISIBLE, CRect(356, 110, 510, 356), this, kStatusId);
        ShowCell();
        return true;
    }

    // The cell: a photo with the current frame drawn round it.
    void ShowCell() {
        BitmapEx photo;
        photo.CreateAndFill(200, 150, 0xFF70A0D0);
        BitmapEx shown;
        CPhotoFrame* frame = current;
        if (frame != nullptr && (frame->GetState() == CPhotoFrame::kLoaded || frame->EnsureLoaded())) {
            const Gdiplus::Size outer = frame->GetOuterSize(200, 150, false, 100);
            shown.CreateAndFill(outer.Width, outer.Height, 0xFFFFFFFF);
            Gdiplus::Graphics g(shown.GetGdiplusBitmap());
            frame->Draw(200, 150, false, &g, 0, 0, &photo, 100, nullptr);
        } else {
            shown = photo;
        }
        const uint32_t border = shown.GetPixelArgb(2, 2);
        cell.SetImage(&shown, true, true);
        cell.Invalidate(TRUE);
        lastBorder = border;
    }

    void OnAction(CWnd*, const std::string& event, const std::string& argument) override {
        if (event != "frameChange") return;
        Tell("frameChange " + argument);
        CPhotoFrameList* list = CPhotoFrameList::GetInstance(false);
        current = list ? list->GetFrame(std::stoi(argument)) : nullptr;
        if (list && current == list->GetFrame(0)) current = nullptr;
        ShowCell();
        Tell("preview " + argument + " " + Hex(lastBorder));
    }

    void ChooseFrame() {
        CPhotoFrame* before = current;
        DemoChooser dialog(current, this);
        g_chooser = &dialog;
        dialog.m_listener = this;
        CRect r;
        frameButton.GetWindowRect(&r);
        dialog.m_x = r.left;
        dialog.m_y = r.bottom;
        const INT_PTR answer = dialog.DoModal();
        g_chooser = nullptr;
        if (answer == IDOK) {
            current = dialog.GetSelectedFrame();
            Tell("chosen " + (current ? current->GetIniName() : std::string("none")));
        } else {
            current = before;
            Tell("cancelled");
        }
        ShowCell();
        TellFavorites();
        SetWindowText(("Frame: " + (current ? current->GetTitle() : std::string("none"))).c_str());
        status.SetWindowText(current ? ("Frame: " + current->GetTitle()).c_str() : "No frame");
    }

    void Merge() {
        DemoMerge dialog(true, true, mergeColour, this);
        g_merge = &dialog;
        const INT_PTR answer = dialog.DoModal();
        g_merge = nullptr;
        if (answer == IDOK) {
            mergeColour = dialog.m_colour;
            const uint32_t rgb =
                (GetRValue(mergeColour) << 16) | (GetGValue(mergeColour) << 8) | GetBValue(mergeColour);
            Tell(std::string("merge enlarge=") + (dialog.m_enlarge ? "1" : "0") + " colour=" + Hex(rgb));
        } else {
            Tell("merge cancelled");
        }
    }

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == kFrameButtonId) {
            ChooseFrame();
            return TRUE;
        }
        if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == kMergeButtonId) {
            Merge();
            return TRUE;
        }
        return CWnd::OnCommand(wParam, lParam);
    }

    BitmapExCtrl cell;
    CButton frameButton, mergeButton;
    CStatic status;
    CPhotoFrame* current = nullptr;
    uint32_t lastBorder = 0;
    COLORREF mergeColour = RGB(255, 255, 255);
};

class DemoApp : public CWinApp {
public:
    DemoApp() : CWinApp("frame-dialogs-demo") {}
    DemoWindow window;

    BOOL InitInstance() override {
        if (!AfxHasDisplay()) {
            std::fprintf(stderr, "frame_dialogs_demo: no display\n");
            return FALSE;
        }
        InstallFrameworkSeams();
        InstallStartUpServices();
        CLangs::GetInstance(true);
        // As the main window does at its start: the list loads on its own thread.
        CPhotoFrameList::StartLoading();
        InstallPhotoFrameCatalog();
        if (!window.Build()) return FALSE;
        m_pMainWnd = &window;
        window.ShowWindow(SW_SHOW);
        WatchForFavoritesDialog();
        WatchPopups();
        WatchMenus();
        g_timeout_add(
            50,
            +[](gpointer data) -> gboolean {
                auto* self = static_cast<DemoApp*>(data);
                const unsigned long xid = XidOf(&self->window);
                if (xid == 0 || !PlacedAsRecorded(&self->window)) return G_SOURCE_CONTINUE;
                CPoint f = CentreOnScreen(&self->window.frameButton), m = CentreOnScreen(&self->window.mergeButton);
                Tell("ready " + std::to_string(xid) + " " + std::to_string(f.x) + " " + std::to_string(f.y) + " " +
                     std::to_string(m.x) + " " + std::to_string(m.y));
                return G_SOURCE_REMOVE;
            },
            this);
        return TRUE;
    }
    int ExitInstance() override {
        // As the main window does at exit.
        if (CFrameFavorite* favorites = CFrameFavorite::GetInstance(false)) favorites->Save();
        CCleanUp::DeleteAll();
        return CWinApp::ExitInstance();
    }
};

DemoApp theApp;

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--make-frames") return WriteFrameFolder(argv[2]) ? 0 : 1;
    return AfxWinMain(argc, argv);
}
