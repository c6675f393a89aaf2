// A bare test window holding the editing canvas: a generated photo of 2400 x 1600 pixels shown at
// 100 per cent, so larger than the window, with one test object selected. Two buttons above the
// canvas choose the hand (mode 0: a drag pans) or the object mode (a drag on a handle resizes
// the object); the wheel over the canvas zooms.
//
// It tells a driving script, on its standard output:
//   "ready WINDOW CX CY HX HY OX OY": the X window to aim input at, the canvas's middle, the middle
//   of the hand button and of the object button, in the window's coordinates;
//   "state zoom=Z origin=X,Y navigator=N object=L,T,R,B corner=X,Y" whenever one of them changes,
//   with the object's rectangle in photo pixels and its bottom-right handle in the window.

#include "../canvas_fixture.h"
#include "lumidrafts/common/framework_seams.h"
#include "lumidrafts/platform/controls.h"
#include "lumidrafts/platform/win_app.h"

// Last: it brings the X11 headers, whose macros clash with the names above.
#include "demo_window.h"

#include <cstdio>
#include <string>

namespace {

constexpr int kWidth = 1000, kHeight = 700, kBar = 36;
constexpr UINT kCanvasId = 1, kHandId = 2, kObjectId = 3;

// The canvas with its tool mode set directly: the mode setters are the tools' own.
class DemoCanvas : public CPhotoEditCtrl {
public:
    void UseMode(int mode) {
        m_mode = mode;
        Invalidate(FALSE);
    }
};

// Tiles of changing colour with a darker grid, so that every pan and zoom shows.
BitmapEx MakePhoto(int width, int height) {
    BitmapEx photo;
    photo.CreateAndFill(width, height, 0xFF204060);
    Gdiplus::Graphics graphics(photo.GetGdiplusBitmap(true));
    constexpr int tile = 200;
    for (int y = 0; y < height; y += tile) {
        for (int x = 0; x < width; x += tile) {
            const uint32_t r = 60 + (x * 180) / width, g = 60 + (y * 180) / height, b = ((x + y) / tile % 2) ? 200 : 90;
            Gdiplus::SolidBrush brush{Gdiplus::Color(0xFF000000u | r << 16 | g << 8 | b)};
            graphics.FillRectangle(&brush, x + 4, y + 4, tile - 8, tile - 8);
        }
    }
    Gdiplus::SolidBrush sun{Gdiplus::Color(0xFFFFD040)};
    graphics.FillEllipse(&sun, width / 2 - 150, height / 2 - 150, 300, 300);
    return photo;
}

class CanvasWindow : public CWnd {
public:
    DemoCanvas canvas;
    CButton hand, objects;
    TestBoxObj* box = nullptr;
    std::string lastState;

    BOOL Make() {
        if (!Create("tavix.CanvasDemo", "Photo canvas", WS_POPUP, CRect(0, 0, kWidth, kHeight), nullptr, 0))
            return FALSE;
        hand.Create("Hand", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(4, 4, 104, kBar - 4), this, kHandId);
        objects.Create("Objects", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(110, 4, 210, kBar - 4), this, kObjectId);
        if (!canvas.Create(CPhotoEditCtrl::kClassName, "", WS_CHILD | WS_VISIBLE, CRect(0, kBar, kWidth, kHeight), this,
                           kCanvasId))
            return FALSE;
        BitmapEx photo = MakePhoto(2400, 1600);
        if (!canvas.LoadImage(photo)) return FALSE;
        canvas.SetZoom(1.0f);
        box = new TestBoxObj(CRect(0, 0, 300, 200), 0, 0xE0D03030);
        canvas.CentreObjectInView(box);
        canvas.AddObject(box);
        canvas.Refresh(false);
        canvas.UseMode(kModeNone);
        return TRUE;
    }

    CPoint CanvasToWindow(CPoint p) const { return CPoint(p.x, p.y + kBar); }

    void TellState() {
        const CRect r = box->GetRect();
        const CPoint corner = CanvasToWindow(canvas.PhotoToView(r.right, r.bottom));
        char text[256];
        std::snprintf(text, sizeof text, "state zoom=%g origin=%d,%d navigator=%d object=%d,%d,%d,%d corner=%d,%d",
                      double(canvas.GetZoom()), int(canvas.GetOrigin().x), int(canvas.GetOrigin().y),
                      canvas.NavigatorShown() ? 1 : 0, int(r.left), int(r.top), int(r.right), int(r.bottom),
                      int(corner.x), int(corner.y));
        if (lastState == text) return;
        lastState = text;
        std::printf("%s\n", text);
        std::fflush(stdout);
    }

protected:
    BOOL OnMouseWheel(UINT, short delta, CPoint) override {
        canvas.ZoomByWheel(delta);
        return TRUE;
    }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == kHandId) {
            canvas.UseMode(kModeNone);
            return TRUE;
        }
        if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == kObjectId) {
            canvas.UseMode(kModeObject);
            std::printf("mode objects\n");
            std::fflush(stdout);
            return TRUE;
        }
        return CWnd::OnCommand(wParam, lParam);
    }
};

class CanvasDemoApp : public CWinApp {
public:
    CanvasDemoApp() : CWinApp("canvas-demo") {}
    CanvasWindow window;

    BOOL InitInstance() override {
        if (!AfxHasDisplay()) {
            std::fprintf(stderr, "canvas_demo: no display\n");
            return FALSE;
        }
        InstallFrameworkSeams();
        if (!window.Make()) {
            std::fprintf(stderr, "canvas_demo: the window could not be made\n");
            return FALSE;
        }
        m_pMainWnd = &window;
        window.ShowWindow(SW_SHOW);
        TellWhenShown(
            &window,
            [this](unsigned long xid) {
                std::printf("ready %lu %d %d %d %d %d %d\n", xid, kWidth / 2, kBar + (kHeight - kBar) / 2, 54, kBar / 2,
                            160, kBar / 2);
                std::fflush(stdout);
                window.TellState();
            },
            [this] { window.TellState(); });
        return TRUE;
    }
};

CanvasDemoApp theApp;

}  // namespace

int main(int argc, char** argv) { return AfxWinMain(argc, argv); }
