// The animated GIF frame strip in a test window: five frames of their own colour, named after it.
// ani_gif_strip_input.sh drives it with real X input.
//
// It tells the driving script, on its standard output:
//   "ready XID X0 Y0 ... X4 Y4": the X window and the middles of the five thumbnails on the screen;
//   "state order=NAMES sel=INDICES" after every selection change the strip reports.
#include "lumidrafts/common/framework_seams.h"
#include "lumidrafts/platform/win_app.h"
#include "lumidrafts/tools/ani_gif_strip.h"

#include "tests/lumidrafts/dialogs/demo/demo_report.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

class StripWindow : public CWnd, public CAniGifListener {
public:
    CAniGifCtrl strip;

    BOOL Make() {
        if (!Create("tavix.AniGifStripDemo", "Frames", WS_POPUP, CRect(0, 0, 640, 170), nullptr, 0)) return FALSE;
        if (!strip.Create(CRect(10, 10, 630, 160), this, 1522)) return FALSE;
        strip.SetCellSize(82, 82);
        strip.SetSelectionListener(this);
        const struct {
            const char* name;
            uint8_t r, g, b;
            int w, h;
        } frames[] = {{"red", 210, 50, 50, 120, 90},
                      {"green", 40, 170, 70, 90, 120},
                      {"blue", 50, 80, 210, 120, 90},
                      {"gold", 220, 180, 40, 120, 90},
                      {"grey", 120, 120, 120, 120, 90}};
        std::vector<CDibImage> images;
        std::vector<std::string> names;
        for (const auto& f : frames) {
            CDibImage image;
            image.Create(uint32_t(f.w), uint32_t(f.h), 24);
            for (int y = 0; y < f.h; ++y)
                for (int x = 0; x < f.w; ++x) {
                    // A light bar at the top, so that the way up of each frame shows.
                    const bool bar = y < f.h / 6;
                    image.SetPixelColor(x, y, bar ? RGBQUAD{240, 240, 240, 0} : RGBQUAD{f.b, f.g, f.r, 0});
                }
            images.push_back(std::move(image));
            names.push_back(f.name);
        }
        if (!strip.AddImages(images, names, true)) return FALSE;
        strip.SetCanvasType(AniGifSettings::kFirst);
        strip.GetFrame(1)->delay = 125;
        strip.SetSelection({});
        return TRUE;
    }
    void OnAniGifSelChange(CAniGifCtrl*) override { TellState(); }
    void TellState() {
        std::string order, selection;
        for (int i = 0; i < strip.GetFrameCount(); ++i) order += (i ? "," : "") + strip.GetFramePath(i);
        for (int i : strip.GetSelection()) selection += (selection.empty() ? "" : ",") + std::to_string(i);
        Tell("state order=" + order + " sel=" + selection);
    }
    std::string ReadyText(unsigned long xid) {
        std::string line = "ready " + std::to_string(xid);
        for (int i = 0; i < strip.GetFrameCount(); ++i) {
            CPoint p(i * strip.GetPitch() + CAniGifCtrl::kGap + strip.GetCellWidth() / 2 - strip.GetScrollX(),
                     CAniGifCtrl::kGap + strip.GetCellHeight() / 2);
            strip.ClientToScreen(&p);
            line += " " + std::to_string(p.x) + " " + std::to_string(p.y);
        }
        return line;
    }
};

class StripDemoApp : public CWinApp {
public:
    StripDemoApp() : CWinApp("ani-gif-strip-demo") {}
    StripWindow window;

    BOOL InitInstance() override {
        if (!AfxHasDisplay()) {
            std::fprintf(stderr, "ani_gif_strip_demo: no display\n");
            return FALSE;
        }
        InstallFrameworkSeams();
        if (!window.Make()) {
            std::fprintf(stderr, "ani_gif_strip_demo: the window could not be made\n");
            return FALSE;
        }
        m_pMainWnd = &window;
        window.ShowWindow(SW_SHOW);
        WhenShown(&window, [this](unsigned long xid) {
            Tell(window.ReadyText(xid));
            window.TellState();
        });
        return TRUE;
    }
};

StripDemoApp theApp;

}  // namespace
int main(int argc, char** argv) { return AfxWinMain(argc, argv); }
