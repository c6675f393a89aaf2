// A bare test window holding the editing canvas, under a line of hints, in the object mode over a 900 x 600 photo at
// 100 per cent, with one object of each drawable kind: a picture, a text, a speech balloon, a symbol, a shape, a
// free-hand stroke and a line. The balloon shape comes from a ".lmb" definition the window writes into a folder of its
// own (no balloon data ships). A double click on the text object asks for its properties ("objprop"); the window
// answers by opening a small editing box with the object's text over it.
//
// It tells a driving script, on its standard output:
//   "ready WINDOW": the X window to aim input at;
//   "state balloon=L,T,R,B,X,Y shape=L,T,R,B,X,Y text=L,T,R,B,X,Y" whenever one of them changes:
//   each object's rectangle in photo pixels, then a point in the window's coordinates (the
//   balloon's and the text's middle, the shape's bottom-right handle);
//   the state line goes on with "picture=L,T,R,B,X,Y picked=N" (the picture's middle, the number
//   of selected objects);
//   "editing text=TEXT box=L,T,R,B" once the editing box is shown, in the window's coordinates;
//   "menu open X Y ..." when the context menu comes up (its items' centres on the screen) and
//   "action NAME" for every other event the canvas sends.

#include "../balloon_fixture.h"
#include "lumidrafts/canvas/balloon_list.h"
#include "lumidrafts/canvas/balloon_obj.h"
#include "lumidrafts/canvas/box_obj.h"
#include "lumidrafts/canvas/clipart_obj.h"
#include "lumidrafts/canvas/freehand_obj.h"
#include "lumidrafts/canvas/line_obj.h"
#include "lumidrafts/canvas/photo_edit_ctrl.h"
#include "lumidrafts/canvas/symbol_obj.h"
#include "lumidrafts/canvas/text_obj.h"
#include "lumidrafts/common/framework_seams.h"
#include "lumidrafts/common/shell_folders.h"
#include "lumidrafts/controls/listeners.h"
#include "lumidrafts/platform/controls.h"
#include "lumidrafts/platform/win_app.h"

// Last: they bring the X11 headers, whose macros clash with the names above.
#include "../../dialogs/demo/demo_report.h"
#include "demo_window.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

constexpr int kWidth = 1000, kHeight = 700, kBar = 36;
constexpr UINT kCanvasId = 1, kEditId = 2;

// The canvas with its tool mode and action listener set directly: the host's own setters come
// with the main window.
class DemoCanvas : public CPhotoEditCtrl {
public:
    void UseObjectMode(CActionListener* listener) {
        m_mode = kModeObject;
        m_actionListener = listener;
        Invalidate(FALSE);
    }
};

// A sky-to-meadow gradient with a sun, so that the objects stand out.
BitmapEx MakeScenery(int width, int height) {
    BitmapEx photo;
    photo.CreateAndFill(width, height, 0xFF70A0D0);
    Gdiplus::Graphics graphics(photo.GetGdiplusBitmap(true));
    Gdiplus::LinearGradientBrush sky(Gdiplus::Point(0, 0), Gdiplus::Point(0, height * 2 / 3),
                                     Gdiplus::Color(0xFF4070B0), Gdiplus::Color(0xFFB0D0F0));
    graphics.FillRectangle(&sky, 0, 0, width, height * 2 / 3);
    Gdiplus::SolidBrush meadow{Gdiplus::Color(0xFF508040)};
    graphics.FillRectangle(&meadow, 0, height * 2 / 3, width, height - height * 2 / 3);
    Gdiplus::SolidBrush sun{Gdiplus::Color(0xFFFFE070)};
    graphics.FillEllipse(&sun, width - 180, 40, 110, 110);
    return photo;
}

// A white speech balloon with a black edge and a tail at its lower left.
bool WriteSpeechBalloon(const std::string& folder) {
    BitmapEx image;
    if (!image.CreateArgb(240, 150)) return false;
    {
        Gdiplus::Graphics g(image.GetGdiplusBitmap(true));
        g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
        Gdiplus::SolidBrush white{Gdiplus::Color(0xFFFFFFFF)};
        Gdiplus::Pen edge(Gdiplus::Color(0xFF000000), 3.0f);
        const Gdiplus::Point tail[] = {{50, 80}, {20, 146}, {100, 100}};
        g.FillPolygon(&white, tail, 3);
        g.DrawPolygon(&edge, tail, 3);
        g.FillEllipse(&white, 3, 3, 233, 110);
        g.DrawEllipse(&edge, 3, 3, 233, 110);
        g.FillPolygon(&white, tail, 3);
    }
    if (!image.Save(folder + "/speech.png", false, 90, nullptr)) return false;
    return WriteBalloonDefinition(folder + "/speech.lmb", "speech", "speech.png", "center 120 58",
                                  "balloon_bgcolor = 255 255 255\n");
}

// A small picture for the picture object: a warm gradient with a frame.
BitmapEx MakePicture() {
    BitmapEx picture;
    picture.CreateAndFill(160, 110, 0xFFE08040);
    Gdiplus::Graphics g(picture.GetGdiplusBitmap(true));
    Gdiplus::LinearGradientBrush warm(Gdiplus::Point(0, 0), Gdiplus::Point(160, 110), Gdiplus::Color(0xFFF0C040),
                                      Gdiplus::Color(0xFFC03060));
    g.FillRectangle(&warm, 0, 0, 160, 110);
    Gdiplus::Pen frame(Gdiplus::Color(0xFF402010), 4.0f);
    g.DrawRectangle(&frame, 2, 2, 156, 106);
    return picture;
}

CRect Placed(CPhoObj* object, int left, int top) {
    const CRect r = object->GetRect();
    return CRect(left, top, left + r.Width(), top + r.Height());
}

class ObjectsWindow : public CWnd, public CActionListener {
public:
    DemoCanvas canvas;
    CStatic hint;
    CEdit editor;
    CBalloonObj* balloon = nullptr;
    CBoxObj* shape = nullptr;
    CTextObj* text = nullptr;
    CClipartObj* picture = nullptr;
    std::string lastState;

    BOOL Make() {
        if (!Create("tavix.ObjectsDemo", "Drawable objects", WS_POPUP, CRect(0, 0, kWidth, kHeight), nullptr, 0))
            return FALSE;
        if (!canvas.Create(CPhotoEditCtrl::kClassName, "", WS_CHILD | WS_VISIBLE, CRect(0, kBar, kWidth, kHeight), this,
                           kCanvasId))
            return FALSE;
        hint.Create(
            "Drag the balloon, drag the shape's corner handle, double-click the text, draw a band, right-click.",
            WS_CHILD | WS_VISIBLE, CRect(8, 8, kWidth - 8, kBar - 4), this);
        BitmapEx photo = MakeScenery(900, 600);
        if (!canvas.LoadImage(photo)) return FALSE;
        canvas.SetZoom(1.0f);

        BitmapEx image = MakePicture();
        picture = new CClipartObj(false, image);
        picture->SetRect(Placed(picture, 40, 40));
        canvas.AddObject(picture);

        text = new CTextObj("Edit me,DejaVu Sans,40,0,1,16777215,0,1,255,1,0,0,0,0,1,3,0,0,0,0,3,3,128,0,0.000000",
                            nullptr);
        text->SetRect(Placed(text, 260, 430));
        canvas.AddObject(text);

        balloon = new CBalloonObj("0,0,0,65280,255,Hello!,DejaVu Sans,28,1,1,0,0,1,255,0.000000");
        balloon->SetRect(Placed(balloon, 300, 60));
        canvas.AddObject(balloon);

        auto* symbol = new CSymbolObj(MakeNewSymbolRecord());
        symbol->SetRect(CRect(620, 200, 720, 300));
        canvas.AddObject(symbol);

        shape = new CBoxObj(CRect(40, 260, 240, 360), 0.0f, CBoxObj::kRoundRect, RGB(40, 90, 200), 4, 0, 220, false, 0,
                            true, 24, 5);
        canvas.AddObject(shape);

        canvas.AddObject(new CFreehandObj(
            "255,6,0,0,0,0,255", {{560, 420}, {600, 380}, {640, 440}, {680, 380}, {720, 440}, {760, 400}}, {0}));
        canvas.AddObject(new CLineObj("0,5,0,3,0,0,0,255", {{100, 540}, {420, 560}}));

        canvas.SelectObject(nullptr, false);
        canvas.Refresh(false);
        canvas.UseObjectMode(this);
        return TRUE;
    }

    static std::string Rect(const CRect& r) {
        return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
               std::to_string(r.bottom);
    }
    std::string Place(const CPhoObj* object, bool corner) const {
        const CRect r = object->GetRect();
        const CPoint p = corner ? canvas.PhotoToView(r.right, r.bottom)
                                : canvas.PhotoToView((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        return Rect(r) + "," + std::to_string(p.x) + "," + std::to_string(p.y + kBar);
    }

    void TellState() {
        const std::string state = "state balloon=" + Place(balloon, false) + " shape=" + Place(shape, true) +
                                  " text=" + Place(text, false) + " picture=" + Place(picture, false) +
                                  " picked=" + std::to_string(canvas.GetSelection().size());
        if (state == lastState) return;
        lastState = state;
        std::printf("%s\n", state.c_str());
        std::fflush(stdout);
    }

    // The text dialog answers this in the editor; here a box with the text shows that editing
    // of the selected text object starts.
    void OnAction(CWnd*, const std::string& event, const std::string&) override {
        if (event != "objprop") Tell("action " + event);
        if (event != "objprop" || canvas.GetSelectedObjectType() != CPhoObj::kText) return;
        CRect r;
        canvas.GetSelectedObjectRect(&r);
        const CPoint at = canvas.PhotoToView(r.left, r.bottom);
        const CRect box(at.x, at.y + kBar + 8, at.x + 260, at.y + kBar + 40);
        if (editor.GetSafeHwnd() == nullptr) editor.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, box, this, kEditId);
        else editor.MoveWindow(box);
        editor.SetWindowText(text->GetTextProperties().text);
        editor.ShowWindow(SW_SHOW);
        editor.SetFocus();
        std::printf("editing text=%s box=%s\n", text->GetTextProperties().text.c_str(), Rect(box).c_str());
        std::fflush(stdout);
    }
};

class ObjectsDemoApp : public CWinApp {
public:
    ObjectsDemoApp() : CWinApp("objects-demo") {}
    ~ObjectsDemoApp() override {
        if (!folder.empty()) std::filesystem::remove_all(folder);
    }
    ObjectsWindow window;
    std::string folder;

    BOOL InitInstance() override {
        if (!AfxHasDisplay()) {
            std::fprintf(stderr, "objects_demo: no display\n");
            return FALSE;
        }
        // The balloon shapes and the new-object settings of this run only.
        std::string pattern = (std::filesystem::temp_directory_path() / "objects-demo-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) return FALSE;
        folder = pattern;
        const std::string balloons = folder + "/balloon";
        std::filesystem::create_directory(balloons);
        if (!WriteSpeechBalloon(balloons)) {
            std::fprintf(stderr, "objects_demo: the balloon definition could not be written\n");
            return FALSE;
        }
        setenv(kBalloonFolderEnv, balloons.c_str(), 1);
        setenv(kDataFolderEnv, folder.c_str(), 1);
        InstallFrameworkSeams();
        WatchMenus();
        if (!window.Make()) {
            std::fprintf(stderr, "objects_demo: the window could not be made\n");
            return FALSE;
        }
        m_pMainWnd = &window;
        window.ShowWindow(SW_SHOW);
        TellWhenShown(
            &window,
            [this](unsigned long xid) {
                std::printf("ready %lu\n", xid);
                std::fflush(stdout);
                window.TellState();
            },
            [this] { window.TellState(); });
        return TRUE;
    }
};

ObjectsDemoApp theApp;

}  // namespace

int main(int argc, char** argv) { return AfxWinMain(argc, argv); }
