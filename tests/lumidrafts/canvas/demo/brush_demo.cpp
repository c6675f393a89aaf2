// A bare test window for the canvas's stroke and brush tools: a generated photo of 900 x 560
// pixels at 100 per cent and a row of buttons choosing the paint brush, the clone stamp, the
// free hand or the line, and one that undoes the last step. The window's own mouse handlers hand
// the presses, moves and releases to the tools' entry points as the canvas's input does.
//
// It tells a driving script, on its standard output:
//   "ready WINDOW X0 Y0 B1 B2 B3 B4 B5 BY": the X window, where photo pixel (0, 0) lies in the
//   window, and the middles of the buttons Brush, Clone, Free hand, Line and Undo (x) on row BY;
//   "state mode=M undo=U redo=R objects=N pixel=ARGB" whenever one of them changes (U and R 1 when
//   a step can be undone or redone), with the colour of photo pixel (300, 300).

#include "../canvas_fixture.h"
#include "lumidrafts/common/framework_seams.h"
#include "lumidrafts/platform/controls.h"
#include "lumidrafts/platform/win_app.h"

// Last: it brings the X11 headers, whose macros clash with the names above.
#include "demo_window.h"

#include <gtk/gtk.h>

#include <cstdio>
#include <string>

namespace {

constexpr int kWidth = 940, kHeight = 640, kBar = 36;
constexpr UINT kCanvasId = 1, kFirstButton = 2, kButtonCount = 5;
const char* const kButtonTitles[kButtonCount] = {"Brush", "Clone", "Free hand", "Line", "Undo"};
constexpr int kProbeX = 300, kProbeY = 300;

// The tools' press, move and release in the four stroke modes; the rest as the canvas has it.
class BrushCanvas : public CPhotoEditCtrl {
protected:
    void OnLButtonDown(UINT flags, CPoint point) override {
        m_mouseFlags = flags;
        SetFocus();
        if (!HasPhoto()) return;
        switch (m_mode) {
        case kModeFreehand: FreehandPress(flags, point); break;
        case kModeLine: LinePress(point); break;
        case kModeCloneStamp: CloneStampPress(flags, point, false); break;
        case kModeBrush: BrushPress(flags, point); break;
        default: CPhotoEditCtrl::OnLButtonDown(flags, point); return;
        }
        SetCapture();
    }
    void OnMouseMove(UINT flags, CPoint point) override {
        switch (m_mode) {
        case kModeFreehand: FreehandMove(flags, point); break;
        case kModeLine: LineMove(flags, point); break;
        case kModeCloneStamp:
        case kModeBrush: BrushMove(flags, point); break;
        default: CPhotoEditCtrl::OnMouseMove(flags, point); break;
        }
    }
    void OnLButtonUp(UINT flags, CPoint point) override {
        const int tracking = m_tracking;
        switch (m_mode) {
        case kModeFreehand: FreehandRelease(flags); break;
        case kModeLine: LineRelease(); break;
        case kModeCloneStamp:
        case kModeBrush:
            if (tracking == 7 || tracking == 8) BrushRelease();
            break;
        default: CPhotoEditCtrl::OnLButtonUp(flags, point); return;
        }
        ReleaseCapture();
    }
};

// Tiles of changing colour, so that the clone stamp's copies show.
BitmapEx MakePhoto(int width, int height) {
    BitmapEx photo;
    photo.CreateAndFill(width, height, 0xFF30506C);
    Gdiplus::Graphics graphics(photo.GetGdiplusBitmap(true));
    constexpr int tile = 80;
    for (int y = 0; y < height; y += tile) {
        for (int x = 0; x < width; x += tile) {
            const uint32_t r = 80 + (x * 160) / width, g = 80 + (y * 160) / height,
                           b = ((x + y) / tile % 2) ? 210 : 110;
            Gdiplus::SolidBrush brush{Gdiplus::Color(0xFF000000u | r << 16 | g << 8 | b)};
            graphics.FillRectangle(&brush, x + 3, y + 3, tile - 6, tile - 6);
        }
    }
    return photo;
}

class BrushWindow : public CWnd {
public:
    BrushCanvas canvas;
    CButton buttons[kButtonCount];
    std::string lastState;

    BOOL Make() {
        if (!Create("tavix.BrushDemo", "Brush tools", WS_POPUP, CRect(0, 0, kWidth, kHeight), nullptr, 0)) return FALSE;
        for (UINT i = 0; i < kButtonCount; ++i)
            buttons[i].Create(kButtonTitles[i], WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON,
                              CRect(ButtonX(i) - 50, 4, ButtonX(i) + 50, kBar - 4), this, kFirstButton + i);
        if (!canvas.Create(CPhotoEditCtrl::kClassName, "", WS_CHILD | WS_VISIBLE, CRect(0, kBar, kWidth, kHeight), this,
                           kCanvasId))
            return FALSE;
        BitmapEx photo = MakePhoto(900, 560);
        if (!canvas.LoadImage(photo)) return FALSE;
        canvas.SetZoom(1.0f);
        canvas.Refresh(false);
        canvas.SetBrushColour(0xFFE02020);
        canvas.SetDrawingColour(RGB(250, 240, 40));
        canvas.SetLineWidth(6);
        return TRUE;
    }

    static int ButtonX(UINT i) { return 58 + int(i) * 108; }

    void TellState() {
        Gdiplus::ARGB pixel = 0;
        if (canvas.HasPhoto()) pixel = canvas.GetPhoto().GetPixelArgb(kProbeX, kProbeY);
        char text[160];
        std::snprintf(text, sizeof text, "state mode=%d undo=%d redo=%d objects=%d pixel=%08X", canvas.GetMode(),
                      canvas.CanUndo() ? 1 : 0, canvas.CanRedo() ? 1 : 0, int(canvas.GetObjects().size()),
                      unsigned(pixel));
        if (lastState == text) return;
        lastState = text;
        std::printf("%s\n", text);
        std::fflush(stdout);
    }

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        if (HIWORD(wParam) != BN_CLICKED) return CWnd::OnCommand(wParam, lParam);
        switch (LOWORD(wParam) - kFirstButton) {
        case 0: canvas.SetPaintBrushMode(3); break;
        case 1: canvas.SetCloneStampMode(3); break;
        case 2: canvas.SetFreehandMode(); break;
        case 3: canvas.SetLineMode(); break;
        case 4: canvas.Undo(); break;
        default: return CWnd::OnCommand(wParam, lParam);
        }
        return TRUE;
    }
};

class BrushDemoApp : public CWinApp {
public:
    BrushDemoApp() : CWinApp("brush-demo") {}
    BrushWindow window;

    BOOL InitInstance() override {
        if (!AfxHasDisplay()) {
            std::fprintf(stderr, "brush_demo: no display\n");
            return FALSE;
        }
        InstallFrameworkSeams();
        if (!window.Make()) {
            std::fprintf(stderr, "brush_demo: the window could not be made\n");
            return FALSE;
        }
        m_pMainWnd = &window;
        window.ShowWindow(SW_SHOW);
        TellWhenShown(
            &window,
            [this](unsigned long xid) {
                const CPoint origin = window.canvas.PhotoToView(0, 0);
                std::printf("ready %lu %d %d", xid, int(origin.x), int(origin.y) + kBar);
                for (UINT i = 0; i < kButtonCount; ++i) std::printf(" %d", BrushWindow::ButtonX(i));
                std::printf(" %d\n", kBar / 2);
                std::fflush(stdout);
                window.TellState();
            },
            [this] { window.TellState(); });
        return TRUE;
    }

    // Ctrl+Z undoes on the canvas, as the editor's accelerator does.
    BOOL PreTranslateMessage(MSG* msg) override {
        GdkModifierType state{};
        const bool control = gtk_get_current_event_state(&state) && (state & GDK_CONTROL_MASK) != 0;
        if (msg->message == WM_KEYDOWN && msg->wParam == 'Z' && control && window.canvas.CanUndo()) {
            window.canvas.Undo();
            return TRUE;
        }
        return CWinApp::PreTranslateMessage(msg);
    }
};

BrushDemoApp theApp;

}  // namespace

int main(int argc, char** argv) { return AfxWinMain(argc, argv); }
