// The test window of the animated GIF tab: the page in a top-level window that stands for the
// main window. It tells on its standard output what happened and where the controls lie on the
// screen, so that a script can drive it with real X input:
//
//   ready XID ADD_X ADD_Y SAVE_X SAVE_Y   the window and its add and save buttons
//   frames N NAMES CELLS X Y ...          the strip holds N frames, by their file titles in
//                                         order, and the centres of their thumbnails
//   menu open X Y ...                     a popup menu came: the centres of its items
//   ratio X Y edit=TEXT uses=N            the ratio edit (centre, text, the ratio the GIF uses)
//                                         changed
//   dialog add XID ID X Y ...             the add-photos dialog took the focus
//   message TEXT                          a message box (answered OK); its line breaks as "|"
//
//   ani_gif_demo --make-photos FOLDER     writes red.png, green.png and blue.png and ends
//   ani_gif_demo --frames FILE            tells "gif N COLOURS": the nearest of red, green, blue
//                                         at the centre of every image of the GIF, and ends
//   ani_gif_demo FOLDER                   the window; its add dialog starts in the folder
#include "lumidrafts/app/start_up.h"
#include "lumidrafts/browser/photo_add_dlg.h"
#include "lumidrafts/common/clean_up.h"
#include "lumidrafts/common/framework_seams.h"
#include "lumidrafts/common/langs.h"
#include "lumidrafts/common/options.h"
#include "lumidrafts/common/path_util.h"
#include "lumidrafts/platform/win_app.h"
#include "lumidrafts/tools/ani_gif_dlg.h"

#include "../../dialogs/demo/demo_report.h"

#include <gif_lib.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace anigif_ids;

constexpr struct {
    const char* name;
    Gdiplus::ARGB colour;
} kPhotos[] = {{"red", 0xFFE02020}, {"green", 0xFF20C020}, {"blue", 0xFF2040E0}};

// Three photos of their own colour with a light band, so that a slide shows.
bool MakePhotos(const std::string& folder) {
    for (const auto& p : kPhotos) {
        BitmapEx photo;
        if (!photo.CreateAndFill(160, 120, p.colour)) return false;
        {
            Gdiplus::Graphics g(photo.GetGdiplusBitmap());
            Gdiplus::SolidBrush band(Gdiplus::Color(255, 240, 240, 240));
            g.FillRectangle(&band, 0, 0, 160, 20);
        }
        if (!photo.Save(folder + "/" + p.name + ".png", false, 95, nullptr)) return false;
    }
    return true;
}

int TellFrames(const std::string& path) {
    int error = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
    if (gif == nullptr || DGifSlurp(gif) != GIF_OK || gif->SColorMap == nullptr) {
        std::printf("gif unreadable\n");
        if (gif != nullptr) DGifCloseFile(gif, &error);
        return 1;
    }
    std::string names;
    for (int i = 0; i < gif->ImageCount; ++i) {
        const SavedImage& image = gif->SavedImages[i];
        const int w = image.ImageDesc.Width, h = image.ImageDesc.Height;
        const GifColorType& c = gif->SColorMap->Colors[image.RasterBits[(h * 3 / 4) * w + w / 2]];
        const char* nearest = c.Red >= c.Green && c.Red >= c.Blue ? "red" : c.Green >= c.Blue ? "green" : "blue";
        names += std::string(i ? "," : "") + nearest;
    }
    std::printf("gif %d %s\n", gif->ImageCount, names.c_str());
    DGifCloseFile(gif, &error);
    return 0;
}

class ToldTab : public CAniGifDlg {
public:
    void TellFrames() {
        CAniGifCtrl& strip = GetStrip();
        std::string names, cells;
        for (int i = 0; i < strip.GetFrameCount(); ++i) {
            names += (i ? "," : "") + GetFileTitle(strip.GetFramePath(i));
            CPoint p(i * strip.GetPitch() + CAniGifCtrl::kGap + strip.GetCellWidth() / 2 - strip.GetScrollX(),
                     CAniGifCtrl::kGap + strip.GetCellHeight() / 2);
            strip.ClientToScreen(&p);
            cells += " " + std::to_string(p.x) + " " + std::to_string(p.y);
        }
        const std::string state = "frames " + std::to_string(strip.GetFrameCount()) + " " + names + " CELLS" + cells;
        if (state != m_told) Tell(state);
        m_told = state;
    }
    void OnAniGifSelChange(CAniGifCtrl* strip) override {
        CAniGifDlg::OnAniGifSelChange(strip);
        TellFrames();
    }

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        const BOOL handled = CAniGifDlg::OnCommand(wParam, lParam);
        if (HIWORD(wParam) == BN_CLICKED) TellFrames();
        return handled;
    }

private:
    std::string m_told;
};

using DemoWindow = TabHostWindow<ToldTab>;

// Tells the add-photos dialog once it has the focus.
void WatchAddDialog() {
    Every(100, [] {
        static CWnd* reported = nullptr;
        CWnd* focus = CWnd::GetFocus();
        CWnd* top = focus != nullptr ? focus->GetTopLevelParent() : nullptr;
        if (top == nullptr || top == reported) return;
        if (auto* add = dynamic_cast<CPhotoAddDlg*>(top)) {
            reported = top;
            ReportWhenShown(new DialogReport{"add", add, {CPhotoAddDlg::kListId, IDOK}});
        }
    });
}

class DemoApp : public CWinApp {
public:
    DemoApp() : CWinApp("ani-gif-demo") {}
    DemoWindow window;
    std::string photoFolder;

    BOOL InitInstance() override {
        if (!AfxHasDisplay()) {
            std::fprintf(stderr, "ani_gif_demo: no display\n");
            return FALSE;
        }
        InstallFrameworkSeams();
        InstallStartUpServices();
        CLangs::GetInstance(true);
        COptions* options = COptions::GetInstance(true);
        options->photoAddMsDefaultOn = false;
        options->aniPath = photoFolder;
        // The message boxes are told and answered, so that the script reads what they say.
        AfxSetMessageBoxTestHook([](const std::string& text, UINT) {
            std::string line = text;
            for (char& c : line)
                if (c == '\n') c = '|';
            Tell("message " + line);
            return IDOK;
        });
        if (!window.Build("tavix.AniGifDemo", "Animated GIF", 1000, 700)) return FALSE;
        m_pMainWnd = &window;
        window.ShowWindow(SW_SHOW);
        window.tab.OnTabShow();
        WatchMenus();
        WatchAddDialog();
        WatchNumberEdit("ratio", window.tab.GetControl(kRatioEdit),
                        [this] { return window.tab.GetStrip().GetSettings().ratio; });
        WhenShown(&window, [this](unsigned long xid) {
            Tell(ReadyLine(xid, {window.tab.GetControl(kAdd), window.tab.GetControl(kSave)}));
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
    if (argc == 3 && std::string(argv[1]) == "--make-photos") return MakePhotos(argv[2]) ? 0 : 1;
    if (argc == 3 && std::string(argv[1]) == "--frames") return TellFrames(argv[2]);
    if (argc != 2) {
        std::fprintf(stderr, "usage: ani_gif_demo FOLDER | --make-photos FOLDER | --frames FILE\n");
        return 2;
    }
    theApp.photoFolder = argv[1];
    char* only[] = {argv[0], nullptr};
    return AfxWinMain(1, only);
}
