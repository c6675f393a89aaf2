// The editor tab in a test window, as the main window will hold it: a photo given on the command
// line goes to its OnDropFiles, and every click on the tool tab strip, the zoom buttons or the
// background menu is told on the standard output with the tab's state after it
// (editor_tab_input.sh drives it with real X input). The save dialogs are answered by the dialog
// test hook: the first save-mode dialog with "save as" and the file dialog with SAVE_AS, later
// ones with "save" over the photo's file.
//
//   editor_tab_demo PHOTO SAVE_AS  the window; "ready XID ..." once it shows
//   editor_tab_demo --make-photo PATH   writes the photo the script opens
#include "lumidrafts/app/start_up.h"
#include "lumidrafts/browser/photo_save.h"
#include "lumidrafts/canvas/photo_frame_list.h"
#include "lumidrafts/common/clean_up.h"
#include "lumidrafts/common/framework_seams.h"
#include "lumidrafts/common/langs.h"
#include "lumidrafts/common/string_format.h"
#include "lumidrafts/common/window_util.h"
#include "lumidrafts/editor/single_photo_dlg.h"
#include "lumidrafts/platform/file_dialog.h"
#include "lumidrafts/platform/win_app.h"

#include "tests/lumidrafts/dialogs/demo/demo_report.h"

#include <cstdio>
#include <string>

namespace {

using namespace single_ids;

// A colourful photo: bands of hue across, darker downwards.
bool MakePhoto(const std::string& path) {
    BitmapEx photo;
    if (!photo.CreateAndFill(800, 600, 0xFF000000)) return false;
    Gdiplus::Bitmap* bitmap = photo.GetGdiplusBitmap(true);
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) {
            const uint32_t r = uint32_t(x * 255 / 799), g = uint32_t(255 - y * 255 / 599), b = uint32_t((x + y) % 256);
            bitmap->SetPixel(x, y, Gdiplus::Color(0xFF000000u | r << 16 | g << 8 | b));
        }
    return photo.Save(path, false, 95, nullptr);
}

// The tab, telling its state after each event it handles.
class ToldTab : public CSinglePhotoDlg {
public:
    // Set by the save dialogs: the command that ran them tells what was written.
    bool saveTold = false;
    void TellState(const std::string& what) {
        Tell(what + " page=" + std::to_string(GetToolTabs().GetCurSel()) + " zoom=" +
             GetWindowString(GetControl(kZoomText)) + " bkg=" + std::to_string(GetCanvas().GetBackgroundPattern()) +
             " file=" + GetWindowString(GetControl(kFileName)) +
             " sepia=" + (GetControl(kSepia)->IsWindowVisible() ? "shown" : "hidden") +
             " box=" + (GetControl(kBox)->IsWindowVisible() ? "shown" : "hidden") +
             " crop=" + (GetControl(kCrop)->IsWindowVisible() ? "shown" : "hidden") +
             " pan=" + (GetControl(kPan)->IsWindowVisible() ? "shown" : "hidden") + " size=" +
             std::to_string(GetCanvas().GetPhotoSize().cx) + "x" + std::to_string(GetCanvas().GetPhotoSize().cy) +
             " hash=" + std::to_string(PhotoHash(GetCanvas().GetPhoto())) +
             " undo=" + (GetCanvas().CanUndo() ? "yes" : "no"));
    }

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        const BOOL handled = CSinglePhotoDlg::OnCommand(wParam, lParam);
        if (HIWORD(wParam) == BN_CLICKED) TellState("command " + std::to_string(LOWORD(wParam)));
        if (saveTold) {
            saveTold = false;
            BitmapEx written;
            const std::string path = GetCanvas().GetFilePath();
            Tell("saved " + path + " " +
                 (written.LoadFile(path) ? FormatString("%dx%d", written.GetWidth(), written.GetHeight())
                                         : std::string("unreadable")) +
                 " modified=" + (GetCanvas().IsModified() ? "yes" : "no"));
        }
        return handled;
    }
    BOOL PreTranslateMessage(MSG* msg) override {
        const BOOL handled = CSinglePhotoDlg::PreTranslateMessage(msg);
        if (msg->message == WM_KEYDOWN && handled) TellState("key " + std::to_string(msg->wParam));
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

using DemoWindow = TabHostWindow<ToldTab>;

class DemoApp : public CWinApp {
public:
    DemoApp() : CWinApp("editor-tab-demo") {}
    DemoWindow window;
    std::string photo, saveAs;
    int saveModes = 0;

    BOOL InitInstance() override {
        if (!AfxHasDisplay()) {
            std::fprintf(stderr, "editor_tab_demo: no display\n");
            return FALSE;
        }
        InstallFrameworkSeams();
        InstallStartUpServices();
        CLangs::GetInstance(true);
        CPhotoFrameList::StartLoading();
        if (!window.Build("tavix.EditorTabDemo", "Photo editor", 1240, 760)) return FALSE;
        m_pMainWnd = &window;
        window.ShowWindow(SW_SHOW);
        window.tab.OnTabShow();
        WatchMenus();
        // The save button's dialogs: "save as" in the mode dialog, then the chosen name.
        AfxSetDialogTestHook([this](CDialog& dialog) -> int {
            if (auto* mode = dynamic_cast<CSaveModeDlg*>(&dialog)) {
                const bool first = saveModes++ == 0;
                Tell(first ? "dialog mode save-as" : "dialog mode save");
                mode->PressMode(first ? CSaveModeDlg::kModeSaveAs : CSaveModeDlg::kModeSave);
                window.tab.saveTold = true;
                return IDOK;
            }
            if (auto* file = dynamic_cast<CFileDialog*>(&dialog)) {
                Tell("dialog file " + file->GetInitialFileName());
                file->SetChosenFiles({saveAs}, 0);
                return IDOK;
            }
            Tell("dialog other");
            return IDCANCEL;
        });
        g_timeout_add(
            50,
            +[](gpointer data) -> gboolean {
                auto* self = static_cast<DemoApp*>(data);
                const unsigned long xid = XidOf(&self->window);
                if (xid == 0 || !PlacedAsRecorded(&self->window)) return G_SOURCE_CONTINUE;
                ToldTab& tab = self->window.tab;
                // The photo arrives as a file dropped on the page.
                tab.OnDropFiles(static_cast<CWnd*>(nullptr), {self->photo});
                tab.TellState("opened");
                std::string line = "ready " + std::to_string(xid);
                for (int i = 0; i < 4; ++i) {
                    CRect r;
                    tab.GetToolTabs().GetItemRect(i, &r);
                    tab.GetToolTabs().ClientToScreen(&r);
                    line += " " + std::to_string(r.CenterPoint().x) + " " + std::to_string(r.CenterPoint().y);
                }
                for (int id : {kActualSize, kFit, kZoomIn, kBackground, kMenu, kRotateLeft, kFilterMenu, kUndoAll}) {
                    const CPoint p = CentreOnScreen(tab.GetControl(id));
                    line += " " + std::to_string(p.x) + " " + std::to_string(p.y);
                }
                Tell(line);
                return G_SOURCE_REMOVE;
            },
            this);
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
    if (argc != 3) {
        std::fprintf(stderr, "usage: editor_tab_demo PHOTO SAVE_AS | --make-photo PATH\n");
        return 2;
    }
    theApp.photo = argv[1];
    theApp.saveAs = argv[2];
    char* only[] = {argv[0], nullptr};
    return AfxWinMain(1, only);
}
