// The test window of the object dialogs: the editing canvas with a photo and one selected text
// object, and a button that opens the text dialog on it as the properties command does; two more
// open the symbol and balloon dialogs for a new object. On OK a
// changed record is applied to the object with a history step. It tells on its standard output
// what happened and where the controls of the dialog lie on the screen, so that a script can
// drive it with real X input:
//
//   ready XID TX TY SX SY BX BY             the window and its "Text...", "Symbol..." and
//                                           "Balloon..." buttons
//   dialog text XID ID X Y ...              the dialog came up: centres of its controls
//   dialog symbol|balloon XID 1 X Y 2 X Y   a new symbol's or balloon's dialog came up
//   symbol RECORD | balloon RECORD          its OK
//
//   object_dialogs_demo --make-balloons FOLDER   writes two balloon shapes and ends
//   colours X Y XID                         the colour popup is shown: where its red is
//   object text=TEXT colour=#RRGGBB         the canvas's object changed
//   applied text=TEXT colour=#RRGGBB undo=0|1 | unchanged | cancelled    the dialog closed (the
//                                           object's values after OK)
#include "lumidrafts/app/start_up.h"
#include "lumidrafts/canvas/photo_edit_ctrl.h"
#include "lumidrafts/canvas/text_obj.h"
#include "lumidrafts/common/csv_line.h"
#include "lumidrafts/common/framework_seams.h"
#include "lumidrafts/common/window_util.h"
#include "lumidrafts/dialogs/balloon_obj_dlg.h"
#include "lumidrafts/dialogs/symbol_obj_dlg.h"
#include "lumidrafts/dialogs/text_obj_dlg.h"
#include "lumidrafts/platform/win_app.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kWidth = 820, kHeight = 600, kBar = 40;
constexpr UINT kCanvasId = 1, kTextButtonId = 2, kSymbolButtonId = 3, kBalloonButtonId = 4;
const char* const kRecord = "Hello,DejaVu Sans,64,0,1,16777215,0,1,255,1,0,0,0,0,0,2,8421504,0,1,0,3,3,128,0,0.000000";

void Tell(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

std::string Hex(COLORREF colour) {
    char text[16];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", unsigned(GetRValue(colour)), unsigned(GetGValue(colour)),
                  unsigned(GetBValue(colour)));
    return text;
}

unsigned long XidOf(CWnd* window) {
    GtkWidget* top = window->GetTopLevelWidget();
    GdkWindow* w = top != nullptr ? gtk_widget_get_window(top) : nullptr;
    if (w == nullptr || !gdk_window_is_viewable(w)) return 0;
    gdk_display_sync(gdk_window_get_display(w));
    return static_cast<unsigned long>(GDK_WINDOW_XID(w));
}

CPoint CentreOnScreen(CWnd* control) {
    CRect r;
    control->GetWindowRect(&r);
    return CPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

// A sky over a meadow, so that the text's colour shows against both.
BitmapEx MakePhoto() {
    BitmapEx photo;
    photo.CreateAndFill(760, 500, 0xFF3C78C8);
    Gdiplus::Graphics graphics(photo.GetGdiplusBitmap(true));
    Gdiplus::SolidBrush meadow{Gdiplus::Color(0xFF3C9646)};
    graphics.FillRectangle(&meadow, 0, 330, 760, 170);
    Gdiplus::SolidBrush sun{Gdiplus::Color(0xFFFFD040)};
    graphics.FillEllipse(&sun, 580, 40, 120, 120);
    return photo;
}

// A dialog beside the window that tells where the given controls lie once the window manager has
// placed it (the same places twice running): "dialog NAME XID ID X Y ...".
template <class Dialog>
class Reported : public Dialog {
public:
    template <class... Args>
    Reported(const char* name, std::vector<int> ids, CWnd* window, Args&&... args)
        : Dialog(std::forward<Args>(args)...), m_name(name), m_ids(std::move(ids)) {
        CRect r;
        window->GetWindowRect(&r);
        m_at = CPoint(r.right + 8, r.top);
    }
    BOOL OnInitDialog() override {
        const BOOL result = Dialog::OnInitDialog();
        MoveWindowInsideMonitor(this, m_at.x, m_at.y);
        g_timeout_add(100, &Reported::Report, this);
        return result;
    }
    void Closing() { m_closed = true; }

protected:
    virtual void Told() {}
    bool m_closed = false;

private:
    static gboolean Report(gpointer data) {
        auto* self = static_cast<Reported*>(data);
        if (self->m_closed) return G_SOURCE_REMOVE;
        const unsigned long xid = XidOf(self);
        if (xid == 0) return G_SOURCE_CONTINUE;
        std::string line = "dialog " + self->m_name + " " + std::to_string(xid);
        for (int id : self->m_ids) {
            const CPoint p = CentreOnScreen(self->GetDlgItem(id));
            line += " " + std::to_string(id) + " " + std::to_string(p.x) + " " + std::to_string(p.y);
        }
        if (line != self->m_placed) {
            self->m_placed = line;
            return G_SOURCE_CONTINUE;
        }
        Tell(line);
        self->Told();
        return G_SOURCE_REMOVE;
    }
    std::string m_name, m_placed;
    std::vector<int> m_ids;
    CPoint m_at;
};

// The text dialog also tells where the colour popup's red lies.
class DemoTextDlg : public Reported<CTextDlg> {
public:
    DemoTextDlg(CWnd* window, const std::string& record, CPhotoEditCtrl* canvas)
        : Reported("text", {kTextId, kColourId, IDOK, IDCANCEL}, window, record, canvas, 0, 0, window) {}

protected:
    void Told() override { g_timeout_add(100, &DemoTextDlg::WatchColours, this); }

private:
    // Tells where the popup's red lies once the colour popup is on the screen.
    static gboolean WatchColours(gpointer data) {
        auto* self = static_cast<DemoTextDlg*>(data);
        if (self->m_closed) return G_SOURCE_REMOVE;
        auto* button = static_cast<CColourButton*>(self->GetDlgItem(kColourId));
        CColourPopup* popup = button ? button->GetPopup() : nullptr;
        if (popup == nullptr || XidOf(popup) == 0) return G_SOURCE_CONTINUE;
        int red = 0;
        while (red < kColourPopupCount && AfxColourPopupColours()[red].colour != RGB(255, 0, 0)) ++red;
        CRect client;
        popup->GetClientRect(&client);
        for (int y = 0; y < client.bottom; ++y)
            for (int x = 0; x < client.right; ++x)
                if (popup->HitTest(CPoint(x, y)) == red) {
                    CPoint p(x + 4, y + 4);
                    popup->ClientToScreen(&p);
                    const std::string line = "colours " + std::to_string(p.x) + " " + std::to_string(p.y);
                    // Told once the popup stays where it is.
                    if (line != self->m_coloursAt) {
                        self->m_coloursAt = line;
                        return G_SOURCE_CONTINUE;
                    }
                    Tell(line + " " + std::to_string(XidOf(popup)));
                    return G_SOURCE_REMOVE;
                }
        return G_SOURCE_CONTINUE;
    }
    std::string m_coloursAt;
};

class DemoWindow : public CWnd {
public:
    CPhotoEditCtrl canvas;
    CButton textButton, symbolButton, balloonButton;
    std::string lastObject;

    bool Build() {
        if (!Create("tavix.ObjectDialogsDemo", "Object dialogs", WS_POPUP, CRect(20, 20, 20 + kWidth, 20 + kHeight),
                    nullptr, 0))
            return false;
        SetWindowText("Object dialogs");
        textButton.Create("Text...", DWORD(BS_PUSHBUTTON) | WS_VISIBLE, CRect(6, 6, 126, kBar - 6), this,
                          kTextButtonId);
        symbolButton.Create("Symbol...", DWORD(BS_PUSHBUTTON) | WS_VISIBLE, CRect(132, 6, 252, kBar - 6), this,
                            kSymbolButtonId);
        balloonButton.Create("Balloon...", DWORD(BS_PUSHBUTTON) | WS_VISIBLE, CRect(258, 6, 378, kBar - 6), this,
                             kBalloonButtonId);
        if (!canvas.Create(CPhotoEditCtrl::kClassName, "", WS_CHILD | WS_VISIBLE, CRect(0, kBar, kWidth, kHeight), this,
                           kCanvasId))
            return false;
        BitmapEx photo = MakePhoto();
        if (!canvas.LoadImage(photo)) return false;
        canvas.SetZoom(1.0f);
        auto* text = new CTextObj(kRecord, nullptr);
        text->SetRect(CRect(CPoint(60, 120), text->GetRect().Size()));
        canvas.AddObject(text);
        canvas.Refresh(false);
        return true;
    }

    // The selected object's text and colour, told when they change.
    void TellObject() {
        TextProperties p;
        if (!ParseRecord(canvas.GetSelectedObjectData(CPhoObj::kText), p)) return;
        const std::string line = "object text=" + p.text + " colour=" + Hex(p.color);
        if (line == lastObject) return;
        lastObject = line;
        Tell(line);
    }

    static bool ParseRecord(const std::string& record, TextProperties& p);

    void EditText() {
        // Beside the window, so that the object stays in sight.
        DemoTextDlg dialog(this, canvas.GetSelectedObjectData(CPhoObj::kText), &canvas);
        const INT_PTR answer = dialog.DoModal();
        dialog.Closing();
        if (answer != IDOK) {
            Tell("cancelled");
        } else if (!dialog.IsChanged()) {
            Tell("unchanged");
        } else {
            canvas.ApplySelectedObjectData(dialog.GetObjectData());
            // What the object holds now.
            TextProperties p;
            ParseRecord(canvas.GetSelectedObjectData(CPhoObj::kText), p);
            Tell("applied text=" + p.text + " colour=" + Hex(p.color) +
                 " undo=" + std::to_string(canvas.CanUndo() ? 1 : 0));
        }
    }

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        if (LOWORD(wParam) == kTextButtonId && HIWORD(wParam) == BN_CLICKED) {
            EditText();
            return TRUE;
        }
        // A new symbol or balloon, shown without a canvas object.
        if (LOWORD(wParam) == kSymbolButtonId && HIWORD(wParam) == BN_CLICKED) {
            Reported<CSymbolDlg> dialog("symbol", {IDOK, IDCANCEL}, this, "", nullptr, 0, 0, this);
            Tell(dialog.DoModal() == IDOK ? "symbol " + dialog.GetObjectData() : std::string("cancelled"));
            dialog.Closing();
            return TRUE;
        }
        if (LOWORD(wParam) == kBalloonButtonId && HIWORD(wParam) == BN_CLICKED) {
            Reported<CBalloonDlg> dialog("balloon", {IDOK, IDCANCEL}, this, "", nullptr, 0, 0, this);
            Tell(dialog.DoModal() == IDOK ? "balloon " + dialog.GetObjectData() : std::string("cancelled"));
            dialog.Closing();
            return TRUE;
        }
        return CWnd::OnCommand(wParam, lParam);
    }
};

bool DemoWindow::ParseRecord(const std::string& record, TextProperties& p) {
    std::vector<std::string> fields;
    return ParseCsvLine(record, fields) && p.FromFields(fields);
}

class ObjectDialogsDemoApp : public CWinApp {
public:
    ObjectDialogsDemoApp() : CWinApp("object-dialogs-demo") {}
    DemoWindow window;
    BOOL InitInstance() override {
        if (!AfxHasDisplay()) {
            std::fprintf(stderr, "object_dialogs_demo: no display\n");
            return FALSE;
        }
        InstallFrameworkSeams();
        InstallStartUpServices();
        if (!window.Build()) {
            std::fprintf(stderr, "object_dialogs_demo: the window could not be made\n");
            return FALSE;
        }
        m_pMainWnd = &window;
        window.ShowWindow(SW_SHOW);
        g_timeout_add(
            50,
            +[](gpointer data) -> gboolean {
                auto* self = static_cast<DemoWindow*>(data);
                const unsigned long xid = XidOf(self);
                if (xid == 0) return G_SOURCE_CONTINUE;
                std::string line = "ready " + std::to_string(xid);
                for (CWnd* button : {&self->textButton, &self->symbolButton, &self->balloonButton}) {
                    const CPoint p = CentreOnScreen(button);
                    line += " " + std::to_string(p.x) + " " + std::to_string(p.y);
                }
                Tell(line);
                g_timeout_add(
                    50,
                    +[](gpointer data) -> gboolean {
                        static_cast<DemoWindow*>(data)->TellObject();
                        return G_SOURCE_CONTINUE;
                    },
                    self);
                return G_SOURCE_REMOVE;
            },
            &window);
        return TRUE;
    }
};

ObjectDialogsDemoApp theApp;

// Two balloon shapes for the balloon dialog: a round one and a wide one.
int MakeBalloons(const std::string& folder) {
    for (const auto& [name, width] : {std::pair<const char*, int>{"round", 120}, {"wide", 200}}) {
        BitmapEx image;
        if (!image.CreateArgb(width, 100)) return 1;
        {
            Gdiplus::Graphics g(image.GetGdiplusBitmap(true));
            Gdiplus::SolidBrush white{Gdiplus::Color(0xFFFFFFFF)};
            Gdiplus::Pen black(Gdiplus::Color(0xFF000000), 4.0f);
            g.FillEllipse(&white, 4, 4, width - 8, 80);
            g.DrawEllipse(&black, 4, 4, width - 8, 80);
        }
        const std::string base = folder + "/" + name;
        if (!image.Save(base + ".png", false, 90, nullptr)) return 1;
        FILE* file = std::fopen((base + ".lmb").c_str(), "w");
        if (file == nullptr) return 1;
        std::fprintf(file,
                     "version = 1.0\ntitle = %s\nballoon_file = %s.png\nballoon_type = resize\n"
                     "balloon_anchor = bottomleft 20 90\n",
                     name, name);
        std::fclose(file);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--make-balloons") return MakeBalloons(argv[2]);
    return AfxWinMain(argc, argv);
}
