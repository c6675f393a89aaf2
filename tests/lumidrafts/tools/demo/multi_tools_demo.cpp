// The test window of the multi-photo tools: the combine page in a top-level window that stands for
// the main window, or the rename or splitter tool window as the home page shows it. Their dialogs
// start in the folder of the command line. It tells on its standard output what happened and
// where the controls lie on the screen, so that a script can drive it with real X input:
//
//   ready XID X Y ...                   the window and its controls (join: add, the second and
//                                       third layout tabs, save; rename: add, prefix, convert,
//                                       rollback; splitter: add, columns, rows, split)
//   photos N                            the list holds N photos
//   layout TYPE canvas TEXT             the combine layout and its canvas size changed
//   ratio X Y edit=TEXT uses=N          the combine ratio edit (centre, text, the ratio the
//                                       picture uses) changed; "margin ..." the same of the margin
//   names A B ...                       the rename tool's new names changed
//   tiles W H                           the splitter's tile size changed
//   menu open X Y ...                   a popup menu came: the centres of its items
//   dialog NAME XID ID X Y ...          a dialog took the focus (add, output): its controls
//   dialog file NAME                    the save dialog proposed NAME (answered with the chosen file)
//   saved PATH W x H canvas TEXT | saved none   the combine page saved (the file read back, and
//                                       the canvas size it shows) or did not
//
//   multi_tools_demo --make-photos FOLDER       writes three photos (300x200, 200x300, 300x200)
//   multi_tools_demo --sizes FOLDER             tells "NAME WxH" of every picture there and ends
//   multi_tools_demo join FOLDER SAVE_AS        the combine page; its save dialog answers SAVE_AS
//   multi_tools_demo rename FOLDER              the rename tool
//   multi_tools_demo splitter FOLDER            the splitter tool
#include "lumidrafts/app/start_up.h"
#include "lumidrafts/browser/file_dialogs.h"
#include "lumidrafts/browser/photo_add_dlg.h"
#include "lumidrafts/canvas/photo_frame_list.h"
#include "lumidrafts/common/clean_up.h"
#include "lumidrafts/common/framework_seams.h"
#include "lumidrafts/common/langs.h"
#include "lumidrafts/common/options.h"
#include "lumidrafts/common/window_util.h"
#include "lumidrafts/platform/file_dialog.h"
#include "lumidrafts/platform/imaging/brush.h"
#include "lumidrafts/platform/tab_ctrl.h"
#include "lumidrafts/platform/win_app.h"
#include "lumidrafts/tools/join_photo_dlg.h"
#include "lumidrafts/tools/rename_dlg.h"
#include "lumidrafts/tools/splitter_dlg.h"

#include "../../dialogs/demo/demo_report.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace join_ids;
namespace fs = std::filesystem;

// Three photos, each in its own colour with a dark band at its top, so that the combined picture
// shows where each went.
bool MakePhotos(const std::string& folder) {
    const struct {
        const char* name;
        int width, height;
        Gdiplus::ARGB colour;
    } photos[] = {{"harbour.jpg", 300, 200, 0xFF3070C0},
                  {"lighthouse.jpg", 200, 300, 0xFFD09040},
                  {"meadow.jpg", 300, 200, 0xFF50A050}};
    for (const auto& p : photos) {
        BitmapEx photo;
        if (!photo.CreateAndFill(p.width, p.height, p.colour)) return false;
        {
            Gdiplus::Graphics g(photo.GetGdiplusBitmap());
            Gdiplus::SolidBrush band(Gdiplus::Color(255, 40, 40, 60));
            g.FillRectangle(&band, 0, 0, p.width, p.height / 5);
        }
        if (!photo.Save(folder + "/" + p.name, false, 92, nullptr)) return false;
    }
    return true;
}

int TellSizes(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error))
        if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        BitmapEx picture;
        if (picture.LoadFile(folder + "/" + name))
            Tell(name + " " + std::to_string(picture.GetWidth()) + "x" + std::to_string(picture.GetHeight()));
        else Tell(name + " unreadable");
    }
    return error ? 1 : 0;
}

std::string Mode, Folder, SaveAs;

// The combine page tells what its save did.
class DemoJoin : public CJoinPhotoDlg {
protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        const bool save = HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == kSave;
        // The save dialog is the desktop's own: it is answered with the chosen name.
        if (save)
            AfxSetDialogTestHook([](CDialog& dialog) -> int {
                auto* file = dynamic_cast<CFileDialog*>(&dialog);
                if (file == nullptr) return IDCANCEL;
                Tell("dialog file " + file->GetInitialFileName());
                file->SetChosenFiles({SaveAs}, 0);
                return IDOK;
            });
        const BOOL handled = CJoinPhotoDlg::OnCommand(wParam, lParam);
        if (save) {
            AfxSetDialogTestHook(nullptr);
            BitmapEx written;
            if (fs::exists(SaveAs) && written.LoadFile(SaveAs))
                Tell("saved " + SaveAs + " " + std::to_string(written.GetWidth()) + " x " +
                     std::to_string(written.GetHeight()) + " canvas " + GetWindowString(GetControl(kCanvasSizeText)));
            else Tell("saved none");
        }
        return handled;
    }
};

using JoinWindow = TabHostWindow<DemoJoin>;

// The centre of a tab's header on the screen.
CPoint TabCentre(CTabCtrl& tabs, int index) {
    CRect r;
    tabs.GetItemRect(index, &r);
    tabs.ClientToScreen(&r);
    return r.CenterPoint();
}

std::string Point(CPoint p) { return " " + std::to_string(p.x) + " " + std::to_string(p.y); }

// The add and output dialogs, when they take the focus.
void WatchDialogs() {
    Every(50, [] {
        static CWnd* reported = nullptr;
        static unsigned long reportedXid = 0;
        CWnd* focus = CWnd::GetFocus();
        CWnd* top = focus != nullptr ? focus->GetTopLevelParent() : nullptr;
        if (top == nullptr) return;
        // A later dialog may stand at the address of one that ended (the same local of the same
        // caller) before this poll saw the focus anywhere else: its window tells them apart.
        const unsigned long xid = XidOf(top);
        if (xid == 0 || (top == reported && xid == reportedXid)) return;
        reported = nullptr;
        reportedXid = xid;
        if (auto* add = dynamic_cast<CPhotoAddDlg*>(top)) {
            reported = top;
            ReportWhenShown(new DialogReport{"add", add, {CPhotoAddDlg::kListId, IDOK}});
        } else if (auto* output = dynamic_cast<CSplitterOutputDlg*>(top)) {
            reported = top;
            ReportWhenShown(new DialogReport{"output", output, {IDOK, IDCANCEL}});
        } else if (auto* question = dynamic_cast<COverwriteDlg*>(top)) {
            reported = top;
            ReportWhenShown(
                new DialogReport{"overwrite",
                                 question,
                                 {COverwriteDlg::kApplyAllId, COverwriteDlg::kYesId, COverwriteDlg::kNoId, IDCANCEL}});
        }
    });
}

void WatchJoin(JoinWindow* window) {
    Every(50, [window] {
        static int photos = 0;
        static std::string layout;
        CJoinPhotoDlg& tab = window->tab;
        const int count = tab.GetStripModel().GetCount();
        if (count != photos) Tell("photos " + std::to_string(count));
        photos = count;
        const std::string l = "layout " + std::to_string(tab.GetPreview().GetLayoutType()) + " canvas " +
                              GetWindowString(tab.GetControl(kCanvasSizeText));
        if (l != layout) Tell(l);
        layout = l;
    });
}

void WatchRename(CRenameDlg* tool) {
    Every(50, [tool] {
        static int photos = 0;
        static std::string names;
        if (tool->GetEntryCount() != photos) Tell("photos " + std::to_string(tool->GetEntryCount()));
        photos = tool->GetEntryCount();
        std::string n = "names";
        for (int i = 0; i < tool->GetEntryCount(); ++i) n += " " + tool->GetEntry(i).newName;
        if (n != names) Tell(n);
        names = n;
    });
}

void WatchSplitter(CSplitterDlg* tool) {
    Every(50, [tool] {
        static size_t photos = 0;
        static std::string tiles;
        if (tool->GetPhotos().size() != photos) Tell("photos " + std::to_string(tool->GetPhotos().size()));
        photos = tool->GetPhotos().size();
        CSplitterCtrl& preview = tool->GetPreview();
        const std::string t = preview.HasPhoto() ? "tiles " + std::to_string(preview.GetCountTileWidth()) + " " +
                                                       std::to_string(preview.GetCountTileHeight())
                                                 : std::string();
        if (!t.empty() && t != tiles) Tell(t);
        tiles = t;
    });
}

class DemoApp : public CWinApp {
public:
    DemoApp() : CWinApp("multi-tools-demo") {}
    JoinWindow join;

    BOOL InitInstance() override {
        if (!AfxHasDisplay()) {
            std::fprintf(stderr, "multi_tools_demo: no display\n");
            return FALSE;
        }
        InstallFrameworkSeams();
        InstallStartUpServices();
        CLangs::GetInstance(true);
        CPhotoFrameList::StartLoading();
        COptions* opts = COptions::GetInstance(true);
        opts->photoAddMsDefaultOn = false;
        opts->joinPath = opts->renamePath = opts->splitterPath = Folder;
        WatchMenus();
        WatchDialogs();
        if (Mode == "join") return StartJoin();
        if (Mode == "rename") return StartRename();
        if (Mode == "splitter") return StartSplitter();
        return FALSE;
    }
    int ExitInstance() override {
        CCleanUp::DeleteAll();
        return CWinApp::ExitInstance();
    }

private:
    BOOL StartJoin() {
        if (!join.Build("tavix.JoinTabDemo", "Combine", 1200, 760)) return FALSE;
        m_pMainWnd = &join;
        join.ShowWindow(SW_SHOW);
        join.tab.OnTabShow();
        WatchJoin(&join);
        WatchNumberEdit("ratio", join.tab.GetControl(kRatioEdit),
                        [this] { return join.tab.GetPreview().GetResizeRatio(); });
        WatchNumberEdit("margin", join.tab.GetControl(kMarginEdit),
                        [this] { return join.tab.GetPreview().GetMargin(); });
        WhenShown(&join, [this](unsigned long xid) {
            CJoinPhotoDlg& tab = join.tab;
            auto& tabs = *static_cast<CTabCtrl*>(tab.GetControl(kLayoutTabs));
            Tell("ready " + std::to_string(xid) + Point(CentreOnScreen(tab.GetControl(kAdd))) +
                 Point(TabCentre(tabs, 1)) + Point(TabCentre(tabs, 2)) + Point(CentreOnScreen(tab.GetControl(kSave))));
        });
        return TRUE;
    }
    BOOL StartRename() {
        CRenameDlg* tool = ShowRenameTool();
        if (tool == nullptr) return FALSE;
        m_pMainWnd = tool;
        WatchRename(tool);
        WhenShown(tool, [tool](unsigned long xid) {
            Tell(ReadyLine(xid, {tool->GetControl(CRenameDlg::kAddId), tool->GetControl(CRenameDlg::kPrefixId),
                                 tool->GetControl(CRenameDlg::kConvertId), tool->GetControl(CRenameDlg::kRollbackId)}));
        });
        return TRUE;
    }
    BOOL StartSplitter() {
        CSplitterDlg* tool = ShowSplitterTool();
        if (tool == nullptr) return FALSE;
        m_pMainWnd = tool;
        WatchSplitter(tool);
        WhenShown(tool, [tool](unsigned long xid) {
            Tell(ReadyLine(xid, {tool->GetControl(CSplitterDlg::kAddId), tool->GetControl(CSplitterDlg::kColumnsId),
                                 tool->GetControl(CSplitterDlg::kRowsId), tool->GetControl(CSplitterDlg::kSplitId)}));
        });
        return TRUE;
    }
};

DemoApp theApp;

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--make-photos") return MakePhotos(argv[2]) ? 0 : 1;
    if (argc == 3 && std::string(argv[1]) == "--sizes") return TellSizes(argv[2]);
    if (argc < 3) {
        std::fprintf(stderr, "usage: multi_tools_demo join|rename|splitter FOLDER [SAVE_AS]\n");
        return 2;
    }
    Mode = argv[1];
    Folder = argv[2];
    if (argc > 3) SaveAs = argv[3];
    return AfxWinMain(argc, argv);
}
