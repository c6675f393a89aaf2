// A bare test window holding the editing canvas in the object mode over a 900 x 600 photo at
// 100 per cent, with three overlapping shapes (red at the bottom, green, blue on top; the red one
// reaches 40 pixels past the photo's left edge). A row of buttons above the canvas runs the
// object operations as the editor's object buttons do: add a picture, duplicate, bring forward,
// send backward, delete, merge (growing the photo for the objects' reach), undo and redo.
//
// It tells a driving script, on its standard output:
//   "ready WINDOW NAME=X,Y ...": the X window to aim input at and the middle of each button, in
//   the window's coordinates (names: picture, duplicate, front, back, delete, merge, undo, redo);
//   "state photo=W,H selected=N objects=KIND@X,Y;..." whenever it changes: the photo's size, the
//   number of selected objects and the objects bottom to top, each with its kind (red, green,
//   blue, picture or another colour as 6 hex digits) and its middle in the window's coordinates.

#include "lumidrafts/canvas/box_obj.h"
#include "lumidrafts/canvas/pho_obj.h"
#include "lumidrafts/canvas/photo_edit_ctrl.h"
#include "lumidrafts/common/framework_seams.h"
#include "lumidrafts/platform/controls.h"
#include "lumidrafts/platform/win_app.h"

// Last: it brings the X11 headers, whose macros clash with the names above.
#include "demo_window.h"

#include <cstdio>
#include <string>

namespace {

constexpr int kWidth = 1000, kHeight = 700, kBar = 36, kButtonWidth = 104;
constexpr UINT kCanvasId = 1, kFirstButtonId = 10;
const char* const kButtons[] = {"picture", "duplicate", "front", "back", "delete", "merge", "undo", "redo"};
const char* const kCaptions[] = {"Add picture", "Duplicate", "Forward", "Backward", "Delete", "Merge", "Undo", "Redo"};
constexpr int kButtonCount = int(sizeof kButtons / sizeof kButtons[0]);

class DemoCanvas : public CPhotoEditCtrl {
public:
    void UseObjectMode() {
        m_mode = kModeObject;
        Invalidate(FALSE);
    }
};

// A quiet gradient, so that the shapes and the merged margin stand out.
BitmapEx MakePhoto(int width, int height) {
    BitmapEx photo;
    photo.CreateAndFill(width, height, 0xFF808080);
    Gdiplus::Graphics graphics(photo.GetGdiplusBitmap(true));
    Gdiplus::LinearGradientBrush brush(Gdiplus::Point(0, 0), Gdiplus::Point(width, height), Gdiplus::Color(0xFFD8D0B0),
                                       Gdiplus::Color(0xFF7090A0));
    graphics.FillRectangle(&brush, 0, 0, width, height);
    return photo;
}

// A picture with a checker, to tell it from the shapes.
BitmapEx MakePicture() {
    BitmapEx picture;
    picture.CreateAndFill(240, 160, 0xFFFFFFFF);
    Gdiplus::Graphics g(picture.GetGdiplusBitmap(true));
    Gdiplus::SolidBrush dark{Gdiplus::Color(0xFF303030)};
    for (int y = 0; y < 160; y += 40)
        for (int x = (y / 40 % 2) * 40; x < 240; x += 80) g.FillRectangle(&dark, x, y, 40, 40);
    return picture;
}

CBoxObj* Shape(const CRect& rect, COLORREF colour) {
    return new CBoxObj(rect, 0.0f, CBoxObj::kRectangle, colour, 3, 0, 255, false, 0, true, 0, 5);
}

std::string KindOf(const CPhoObj* object) {
    if (object->GetType() == CPhoObj::kPicture) return "picture";
    const auto* box = dynamic_cast<const CBoxObj*>(object);
    if (box == nullptr) return "other";
    switch (box->GetColour()) {
    case RGB(220, 40, 40): return "red";
    case RGB(40, 170, 60): return "green";
    case RGB(40, 80, 220): return "blue";
    default: {
        char text[16];
        std::snprintf(text, sizeof text, "%06lx", static_cast<unsigned long>(box->GetColour()));
        return text;
    }
    }
}

class ObjectOpsWindow : public CWnd {
public:
    DemoCanvas canvas;
    CButton buttons[kButtonCount];
    std::string lastState;

    BOOL Make() {
        if (!Create("tavix.ObjectOpsDemo", "Object operations", WS_POPUP, CRect(0, 0, kWidth, kHeight), nullptr, 0))
            return FALSE;
        for (int i = 0; i < kButtonCount; ++i)
            buttons[i].Create(kCaptions[i], WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, ButtonRect(i), this,
                              kFirstButtonId + i);
        if (!canvas.Create(CPhotoEditCtrl::kClassName, "", WS_CHILD | WS_VISIBLE, CRect(0, kBar, kWidth, kHeight), this,
                           kCanvasId))
            return FALSE;
        BitmapEx photo = MakePhoto(900, 600);
        if (!canvas.LoadImage(photo)) return FALSE;
        canvas.SetZoom(1.0f);
        canvas.AddObject(Shape(CRect(-40, 120, 260, 360), RGB(220, 40, 40)));
        canvas.AddObject(Shape(CRect(180, 220, 460, 460), RGB(40, 170, 60)));
        canvas.AddObject(Shape(CRect(380, 80, 640, 300), RGB(40, 80, 220)));
        canvas.ClearSelection();
        canvas.Refresh(false);
        canvas.UseObjectMode();
        return TRUE;
    }

    static CRect ButtonRect(int i) {
        const int left = 4 + i * (kButtonWidth + 4);
        return CRect(left, 4, left + kButtonWidth, kBar - 4);
    }

    std::string ButtonPlaces() const {
        std::string text;
        for (int i = 0; i < kButtonCount; ++i) {
            const CPoint middle = ButtonRect(i).CenterPoint();
            text += std::string(" ") + kButtons[i] + "=" + std::to_string(middle.x) + "," + std::to_string(middle.y);
        }
        return text;
    }

    void TellState() {
        const CSize photo = canvas.GetPhotoSize();
        std::string state = "state photo=" + std::to_string(photo.cx) + "," + std::to_string(photo.cy) +
                            " selected=" + std::to_string(canvas.GetSelection().size()) + " objects=";
        for (const CPhoObj* object : canvas.GetObjects()) {
            const CRect r = object->GetRect();
            const CPoint middle = canvas.PhotoToView((r.left + r.right) / 2, (r.top + r.bottom) / 2);
            state += KindOf(object) + "@" + std::to_string(middle.x) + "," + std::to_string(middle.y + kBar) + ";";
        }
        if (state == lastState) return;
        lastState = state;
        std::printf("%s\n", state.c_str());
        std::fflush(stdout);
    }

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        const int index = int(LOWORD(wParam)) - int(kFirstButtonId);
        if (HIWORD(wParam) != BN_CLICKED || index < 0 || index >= kButtonCount) return CWnd::OnCommand(wParam, lParam);
        const std::string name = kButtons[index];
        if (name == "picture") {
            canvas.AddPictureObject(MakePicture(), nullptr);
        } else if (name == "duplicate") {
            canvas.DuplicateSelectedObject();
        } else if (name == "front") {
            canvas.BringSelectedForward();
        } else if (name == "back") {
            canvas.SendSelectedBackward();
        } else if (name == "delete") {
            canvas.DeleteSelectedObjects();
        } else if (name == "merge") {
            canvas.MergeObjects(true, 0xFFFFFFFF);
        } else if (name == "undo") {
            canvas.Undo();
        } else if (name == "redo") {
            canvas.Redo();
        }
        return TRUE;
    }
};

class ObjectOpsDemoApp : public CWinApp {
public:
    ObjectOpsDemoApp() : CWinApp("object-ops-demo") {}
    ObjectOpsWindow window;

    BOOL InitInstance() override {
        if (!AfxHasDisplay()) {
            std::fprintf(stderr, "object_ops_demo: no display\n");
            return FALSE;
        }
        InstallFrameworkSeams();
        if (!window.Make()) {
            std::fprintf(stderr, "object_ops_demo: the window could not be made\n");
            return FALSE;
        }
        m_pMainWnd = &window;
        window.ShowWindow(SW_SHOW);
        TellWhenShown(
            &window,
            [this](unsigned long xid) {
                std::printf("ready %lu%s\n", xid, window.ButtonPlaces().c_str());
                std::fflush(stdout);
                window.TellState();
            },
            [this] { window.TellState(); });
        return TRUE;
    }
};

ObjectOpsDemoApp theApp;

}  // namespace

int main(int argc, char** argv) { return AfxWinMain(argc, argv); }
