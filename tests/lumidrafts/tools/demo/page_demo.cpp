// A bare test window holding the page preview control on a page of its own: a 600 x 400 template
// with a photo cell on the left, a leaning three-point cell on the right, a colour fill and a text
// box. A click on an empty cell puts the next generated photo into it (standing in for the
// add-photo dialog), a drag over a photo pans it. The page folder and photos are made in a
// temporary folder that the window removes when it ends.
//
// It tells a driving script, on its standard output:
//   "ready WINDOW X1 Y1 X2 Y2": the X window and the middles of the two cells, in its coordinates
//   (the control lies below a bar of the window's own);
//   "state photos=A,B pan=X,Y" whenever one of them changes (A, B: 1 when the cell holds a
//   photo; the first cell's pan in template units).

#include "lumidrafts/common/framework_seams.h"
#include "lumidrafts/platform/win_app.h"
#include "lumidrafts/tools/photo_page_ctrl.h"
#include "tests/support/png_file.h"
#include "tests/support/temp_dir.h"

// Last: it brings the X11 headers, whose macros clash with the names above.
#include "tests/lumidrafts/canvas/demo/demo_window.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

constexpr int kWidth = 700, kHeight = 530, kBar = 30;

// Stripes of changing colour, so that every pan shows.
std::string MakePhoto(int width, int height, uint32_t tint) {
    return support::png_of(width, height, [&](int x, int y) {
        const uint32_t r = 40 + (x * 200) / width, g = 40 + (y * 200) / height;
        const uint32_t b = ((x / 40) % 2) ? (tint & 0xFF) : 60;
        return 0xFF000000u | r << 16 | g << 8 | b;
    });
}

class PageWindow : public CWnd {
public:
    CPhotoPageCtrl page;
    std::unique_ptr<support::temp_dir> folder;
    int nextPhoto = 0;
    std::string lastState;

    BOOL Make() {
        folder = std::make_unique<support::temp_dir>();
        ::setenv(kPageFolderEnv, folder->path().c_str(), 1);
        support::temp_dir::write(*folder / "demo.pgt",
                                 "version = 1.0\ntitle = Demo\npage_type = blank\npage_size = 600 400\n"
                                 "page_bkg_color = 250 245 230\n"
                                 "page_entity = photo rect 20 20 260 360\n"
                                 "page_entity = photo rect 360 30 570 70 thirdPt 320 260\n"
                                 "page_entity = text rect 320 310 260 20\n"
                                 "page_entity = fill rect 320 340 260 40 color 60 90 160\n");
        support::temp_dir::write(*folder / "one.png", MakePhoto(900, 600, 0xD0));
        support::temp_dir::write(*folder / "two.png", MakePhoto(500, 700, 0x30));
        if (!Create("tavix.PageDemo", "Page", WS_POPUP, CRect(0, 0, kWidth, kHeight), nullptr, 0)) return FALSE;
        if (!page.Create(CPhotoPageCtrl::kClassName, "", WS_CHILD | WS_VISIBLE, CRect(0, kBar, kWidth, kHeight), this,
                         1))
            return FALSE;
        page.m_choosePhoto = [this](CPagePhotoData*) {
            return *folder / (nextPhoto++ % 2 == 0 ? "one.png" : "two.png");
        };
        page.SelectTemplate(0, false);
        return page.HasPage();
    }
    CPoint CellMiddle(int i) {
        const CPageEntity* cell = page.GetPage()->GetPhotoCell(i)->GetEntity();
        const Gdiplus::Rect r =
            cell->GetPixelRect(-page.GetViewX(), -page.GetViewY(), page.GetYRatio(), page.GetScale());
        return CPoint(r.X + r.Width / 2, kBar + r.Y + r.Height / 2);
    }
    void TellState() {
        CPageTemplateData* p = page.GetPage();
        const std::string state = "state photos=" + std::to_string(p->GetPhotoCell(0)->HasPhoto()) + "," +
                                  std::to_string(p->GetPhotoCell(1)->HasPhoto()) +
                                  " pan=" + std::to_string(p->GetPhotoCell(0)->GetPanX()) + "," +
                                  std::to_string(p->GetPhotoCell(0)->GetPanY());
        if (state == lastState) return;
        lastState = state;
        std::printf("%s\n", state.c_str());
        std::fflush(stdout);
    }
};

class PageDemoApp : public CWinApp {
public:
    PageDemoApp() : CWinApp("page-demo") {}
    PageWindow window;

    BOOL InitInstance() override {
        if (!AfxHasDisplay()) {
            std::fprintf(stderr, "page_demo: no display\n");
            return FALSE;
        }
        InstallFrameworkSeams();
        if (!window.Make()) {
            std::fprintf(stderr, "page_demo: the window could not be made\n");
            return FALSE;
        }
        m_pMainWnd = &window;
        window.ShowWindow(SW_SHOW);
        TellWhenShown(
            &window,
            [this](unsigned long xid) {
                const CPoint a = window.CellMiddle(0), b = window.CellMiddle(1);
                std::printf("ready %lu %d %d %d %d\n", xid, int(a.x), int(a.y), int(b.x), int(b.y));
                std::fflush(stdout);
                window.TellState();
            },
            [this] { window.TellState(); });
        return TRUE;
    }
};

PageDemoApp theApp;

}  // namespace

int main(int argc, char** argv) { return AfxWinMain(argc, argv); }
