// The test window of the rich text dialog: an editing canvas with a photo and a button that opens
// the dialog for a new rich text; OK places the rich text object on the canvas. It tells on its
// standard output what happened and where the dialog's controls lie on the screen, so that a
// script can drive it with real X input:
//
//   ready XID BUTTON_X BUTTON_Y                    the window and its button
//   dialog richedit XID ID X Y ...                 the dialog came up: centres of its controls
//   placed objects=N rect=L,T,R,B bold=B text=T ink=I
//                                                  OK placed an object: its rectangle in photo
//                                                  pixels, whether its first run is bold, its
//                                                  paragraphs joined by "|", and the dark pixels
//                                                  it puts on the photo
//   cancelled objects=N                            the dialog was cancelled
#include "lumidrafts/app/start_up.h"
#include "lumidrafts/canvas/photo_edit_ctrl.h"
#include "lumidrafts/canvas/rtf_obj.h"
#include "lumidrafts/common/clean_up.h"
#include "lumidrafts/common/csv_line.h"
#include "lumidrafts/common/framework_seams.h"
#include "lumidrafts/common/langs.h"
#include "lumidrafts/dialogs/rtf_obj_dlg.h"
#include "lumidrafts/effects/bitmap_ex.h"
#include "lumidrafts/platform/rtf_reader.h"
#include "lumidrafts/platform/win_app.h"

#include "demo_report.h"

#include <gtk/gtk.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 900, kHeight = 640, kBar = 40;
constexpr UINT kCanvasId = 1, kButtonId = 2;

class DemoDialog : public CRichEditDlg {
public:
    using CRichEditDlg::CRichEditDlg;
    BOOL OnInitDialog() override {
        CRichEditDlg::OnInitDialog();
        g_timeout_add(
            50,
            +[](gpointer data) -> gboolean {
                auto* self = static_cast<DemoDialog*>(data);
                const unsigned long xid = XidOf(self);
                if (xid == 0 || !PlacedAsRecorded(self)) return G_SOURCE_CONTINUE;
                // The window manager may still be placing it: told once it has kept its place.
                CRect now;
                self->GetWindowRect(&now);
                if (now != self->m_placed) {
                    self->m_placed = now;
                    self->m_steadyTicks = 0;
                    return G_SOURCE_CONTINUE;
                }
                if (++self->m_steadyTicks < 3) return G_SOURCE_CONTINUE;
                std::string line = "dialog richedit " + std::to_string(xid);
                for (int id : {int(kEditId), int(kBoldId), int(kItalicId), int(kCenterId), int(kBackgroundId),
                               int(IDOK), int(IDCANCEL)}) {
                    const CPoint p = CentreOnScreen(self->GetDlgItem(id));
                    line += " " + std::to_string(id) + " " + std::to_string(p.x) + " " + std::to_string(p.y);
                }
                Tell(line);
                return G_SOURCE_REMOVE;
            },
            this);
        return TRUE;
    }
    CRect m_placed;
    int m_steadyTicks = 0;
};

// A soft gradient photo, light enough for dark text to show.
BitmapEx MakePhoto(int width, int height) {
    BitmapEx photo;
    photo.CreateAndFill(width, height, 0xFFE8E0C8);
    Gdiplus::Graphics graphics(photo.GetGdiplusBitmap(true));
    for (int y = 0; y < height; y += 40) {
        Gdiplus::SolidBrush band{Gdiplus::Color(0xFF000000u | (200 + y * 40 / height) << 16 | 210 << 8 | 230)};
        graphics.FillRectangle(&band, 0, y, width, 20);
    }
    return photo;
}

class DemoWindow : public CWnd {
public:
    CPhotoEditCtrl canvas;
    CButton button;

    bool Build() {
        if (!Create("tavix.RichTextDemo", "Rich text", WS_POPUP, CRect(40, 40, 40 + kWidth, 40 + kHeight), nullptr, 0))
            return false;
        SetWindowText("Rich text");
        button.Create("Rich text...", DWORD(BS_PUSHBUTTON) | WS_VISIBLE, CRect(8, 6, 160, kBar - 6), this, kButtonId);
        if (!canvas.Create(CPhotoEditCtrl::kClassName, "", WS_CHILD | WS_VISIBLE, CRect(0, kBar, kWidth, kHeight), this,
                           kCanvasId))
            return false;
        BitmapEx photo = MakePhoto(600, 400);
        if (!canvas.LoadImage(photo)) return false;
        canvas.SetZoom(1.0f);
        canvas.Refresh(false);
        return true;
    }

    void OpenDialog() {
        CRect r;
        button.GetWindowRect(&r);
        DemoDialog dialog("", &canvas, r.left, r.bottom + 4, this);
        if (dialog.DoModal() != IDOK) {
            Tell("cancelled objects=" + std::to_string(canvas.GetObjects().size()));
            return;
        }
        canvas.AddRichTextObject(dialog.GetObjectData());
        canvas.Invalidate(FALSE);
        TellPlaced();
    }

    void TellPlaced() {
        const std::vector<CPhoObj*>& objects = canvas.GetObjects();
        auto* object = objects.empty() ? nullptr : dynamic_cast<CRtfObj*>(objects.back());
        if (object == nullptr) {
            Tell("placed objects=" + std::to_string(objects.size()) + " none");
            return;
        }
        const RtfDocument doc = ReadRtf(object->GetRtf());
        std::string text;
        bool bold = false;
        for (size_t i = 0; i < doc.paragraphs.size(); ++i) {
            if (i > 0) text += '|';
            for (const RtfRun& run : doc.paragraphs[i].runs) {
                if (text.empty()) bold = run.format.bold;
                text += run.text;
            }
        }
        // The dark pixels the objects add to the flattened photo, inside the object's rectangle.
        BitmapEx flat;
        int ink = 0;
        const CRect rect = object->GetRect();
        if (canvas.RenderToImage(flat, false, 0xFFFFFFFF))
            for (int y = std::max<int>(0, rect.top); y < std::min<int>(flat.GetHeight(), rect.bottom); ++y)
                for (int x = std::max<int>(0, rect.left); x < std::min<int>(flat.GetWidth(), rect.right); ++x) {
                    const uint32_t p = flat.GetPixelArgb(x, y);
                    if (((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 200) ++ink;
                }
        char line[512];
        std::snprintf(line, sizeof line, "placed objects=%zu rect=%d,%d,%d,%d bold=%d text=%s ink=%d", objects.size(),
                      int(rect.left), int(rect.top), int(rect.right), int(rect.bottom), bold ? 1 : 0, text.c_str(),
                      ink);
        Tell(line);
    }

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == kButtonId) {
            OpenDialog();
            return TRUE;
        }
        return CWnd::OnCommand(wParam, lParam);
    }
};

class DemoApp : public CWinApp {
public:
    DemoApp() : CWinApp("rich-text-demo") {}
    DemoWindow window;

    BOOL InitInstance() override {
        if (!AfxHasDisplay()) {
            std::fprintf(stderr, "rich_text_demo: no display\n");
            return FALSE;
        }
        InstallFrameworkSeams();
        InstallStartUpServices();
        CLangs::GetInstance(true);
        if (!window.Build()) {
            std::fprintf(stderr, "rich_text_demo: the window could not be made\n");
            return FALSE;
        }
        m_pMainWnd = &window;
        window.ShowWindow(SW_SHOW);
        g_timeout_add(
            50,
            +[](gpointer data) -> gboolean {
                auto* self = static_cast<DemoApp*>(data);
                const unsigned long xid = XidOf(&self->window);
                if (xid == 0 || !PlacedAsRecorded(&self->window)) return G_SOURCE_CONTINUE;
                const CPoint b = CentreOnScreen(&self->window.button);
                Tell("ready " + std::to_string(xid) + " " + std::to_string(b.x) + " " + std::to_string(b.y));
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

int main(int argc, char** argv) { return AfxWinMain(argc, argv); }
