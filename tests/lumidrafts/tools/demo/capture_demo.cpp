// The screen capture tool and the colour picker in a test window, as the home page shows them:
// a target of known colours (red left, blue right) beside the two tool windows. What the tools
// do is told on the standard output (capture_input.sh drives them with real X input):
//   "ready XID ... TOOL"     the aim points of the tools' buttons and the target, and the capture
//                            tool's X window, once both tools stand where they were placed
//   "picking"/"released"     the capture tool holds the screen, or let go of it
//   "captured NAME WxH L T R B FIRST LAST"   a capture the editor tab received: its name, size,
//                            rectangle and its first and last pixels
//   "output N"               the capture tool's output chosen (0 clipboard, 1 editor tab)
//   "started X Y"/"corner X Y"   a region's first corner taken, its moving corner where it is now
//   "dragging"/"dropped"     the eyedropper holds the screen, or let go of it
//   "looking HEX"            the colour under the eyedropper while it is dragged
//   "colour HEX" / "picked HEX CLIPBOARD"    the picker's current colour, a pick
#include "lumidrafts/app/photo_registries.h"
#include "lumidrafts/app/start_up.h"
#include "lumidrafts/common/clean_up.h"
#include "lumidrafts/common/framework_seams.h"
#include "lumidrafts/common/langs.h"
#include "lumidrafts/common/options.h"
#include "lumidrafts/common/string_format.h"
#include "lumidrafts/effects/bitmap_ex.h"
#include "lumidrafts/platform/clipboard.h"
#include "lumidrafts/platform/global_memory.h"
#include "lumidrafts/platform/win_app.h"
#include "lumidrafts/tools/color_pick.h"
#include "lumidrafts/tools/color_pick_dlg.h"
#include "lumidrafts/tools/screen_capture_dlg.h"

#include "tests/lumidrafts/dialogs/demo/demo_report.h"

#include <cairo.h>
#include <gtk/gtk.h>

#include <cstdio>
#include <string>

namespace {

const RECT kTarget{700, 420, 1000, 520};

std::string Hex(uint32_t argb) { return FormatString("%08x", argb); }

std::string ClipboardText() {
    std::string text;
    if (!OpenClipboard(nullptr)) return "-";
    if (auto data = static_cast<HGLOBAL>(GetClipboardData(CF_TEXT))) {
        text = static_cast<const char*>(GlobalLock(data));
        GlobalUnlock(data);
    }
    CloseClipboard();
    return text.empty() ? "-" : text;
}

// The editor tab as the capture tool reaches it: it tells what it was given.
struct ToldEditor : BitmapExEditorInterface {
    bool OpenImage(BitmapEx& image, const std::string& name) override {
        const RECT r = ShowScreenCaptureTool()->GetCaptureRect();
        const int w = image.GetWidth(), h = image.GetHeight();
        Tell(FormatString("captured %s %dx%d %d %d %d %d ", name.c_str(), w, h, int(r.left), int(r.top), int(r.right),
                          int(r.bottom)) +
             Hex(image.GetPixelArgb(0, 0)) + " " + Hex(image.GetPixelArgb(w - 1, h - 1)));
        return true;
    }
    bool OpenFile(const std::string&) override { return false; }
    bool HasPhoto() override { return false; }
    bool CopyPhoto(BitmapEx&) override { return false; }
};

gboolean PaintTarget(GtkWidget* widget, cairo_t* cr, gpointer) {
    const int w = gtk_widget_get_allocated_width(widget), h = gtk_widget_get_allocated_height(widget);
    cairo_set_source_rgb(cr, 1, 0, 0);
    cairo_rectangle(cr, 0, 0, w / 2, h);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0, 0, 1);
    cairo_rectangle(cr, w / 2, 0, w - w / 2, h);
    cairo_fill(cr);
    return TRUE;
}

GtkWidget* ShowTarget() {
    GtkWidget* window = gtk_window_new(GTK_WINDOW_POPUP);
    gtk_window_set_default_size(GTK_WINDOW(window), kTarget.right - kTarget.left, kTarget.bottom - kTarget.top);
    gtk_window_move(GTK_WINDOW(window), kTarget.left, kTarget.top);
    gtk_widget_set_app_paintable(window, TRUE);
    g_signal_connect(window, "draw", G_CALLBACK(PaintTarget), nullptr);
    gtk_widget_show(window);
    return window;
}

class DemoApp : public CWinApp {
public:
    DemoApp() : CWinApp("capture-demo") {}
    CWnd main;
    ToldEditor editor;

    BOOL InitInstance() override {
        if (!AfxHasDisplay()) {
            std::fprintf(stderr, "capture_demo: no display\n");
            return FALSE;
        }
        InstallFrameworkSeams();
        InstallStartUpServices();
        CLangs::GetInstance(true);
        COptions* options = COptions::GetInstance(true);
        options->captureSoundOn = false;
        options->colorPickerSoundOn = false;
        options->captureTo = 1;
        if (!main.Create("tavix.CaptureDemo", "Capture", WS_POPUP, CRect(700, 20, 1000, 120), nullptr, 0)) return FALSE;
        main.SetWindowText("Capture demo");
        m_pMainWnd = &main;
        main.ShowWindow(SW_SHOW);
        SetBitmapExEditor(&editor);
        ShowTarget();
        CScreenCaptureDlg* capture = ShowScreenCaptureTool();
        capture->MoveWindow(20, 20, 470, 200);
        CColorPickDlg* picker = ShowColorPickTool();
        picker->MoveWindow(20, 300, 400, 340);
        // The aim points are told once the manager has moved both tools where they were asked to
        // go: it maps them where it likes first.
        Every(50, [capture, picker, told = false]() mutable {
            if (told) return;
            const unsigned long xid = XidOf(picker), toolXid = XidOf(capture);
            if (xid == 0 || toolXid == 0 || capture->GetPlacementCorner() != CPoint(20, 20) ||
                picker->GetPlacementCorner() != CPoint(20, 300) || !PlacedAsRecorded(capture) ||
                !PlacedAsRecorded(picker))
                return;
            told = true;
            CPoint magnifier(90, 108), dropper(198, 66);
            picker->ClientToScreen(&magnifier);
            picker->ClientToScreen(&dropper);
            Tell(ReadyLine(xid, {capture->GetControl(CScreenCaptureDlg::kRegionId),
                                 capture->GetControl(CScreenCaptureDlg::kClipboardId),
                                 capture->GetControl(CScreenCaptureDlg::kEditorId)}) +
                 FormatString(" %d %d %d %d %lu", int(dropper.x), int(dropper.y), int(magnifier.x), int(magnifier.y),
                              toolXid));
            // What changed in the tools since the last look.
            Every(50, [capture, picker, picking = false, started = false, corner = POINT{-1, -1},
                       output = capture->GetOutput(), colour = picker->GetCurrentColour(), dragging = false,
                       looked = picker->GetCurrentColour(), first = picker->GetHistory(0)]() mutable {
                if (capture->IsPicking() != picking) {
                    picking = capture->IsPicking();
                    Tell(picking ? "picking" : "released");
                }
                if (capture->IsRegionStarted() != started) {
                    started = capture->IsRegionStarted();
                    corner = capture->GetCurrentPoint();
                    if (started) Tell(FormatString("started %d %d", int(corner.x), int(corner.y)));
                }
                if (started && (capture->GetCurrentPoint().x != corner.x || capture->GetCurrentPoint().y != corner.y)) {
                    corner = capture->GetCurrentPoint();
                    Tell(FormatString("corner %d %d", int(corner.x), int(corner.y)));
                }
                if (picker->IsDragging() != dragging) {
                    dragging = picker->IsDragging();
                    Tell(dragging ? "dragging" : "dropped");
                }
                if (dragging && picker->GetCurrentColour() != looked) {
                    looked = picker->GetCurrentColour();
                    Tell("looking " + ColorHexText(looked));
                }
                if (capture->GetOutput() != output) {
                    output = capture->GetOutput();
                    Tell(FormatString("output %d", output));
                }
                if (picker->GetCurrentColour() != colour && !picker->IsDragging()) {
                    colour = picker->GetCurrentColour();
                    Tell("colour " + ColorHexText(colour));
                }
                if (picker->GetHistory(0) != first) {
                    first = picker->GetHistory(0);
                    Tell("picked " + ColorHexText(first) + " " + ClipboardText());
                }
            });
        });
        return TRUE;
    }
    int ExitInstance() override {
        SetBitmapExEditor(nullptr);
        CCleanUp::DeleteAll();
        return CWinApp::ExitInstance();
    }
};

DemoApp theApp;

}  // namespace

int main(int argc, char** argv) {
    (void)argc;
    char* only[] = {argv[0], nullptr};
    return AfxWinMain(1, only);
}
