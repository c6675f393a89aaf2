// The test window of the resize, shape and picture dialogs: the editing canvas with a 640 x 480
// photo and one shape object, a button that opens the resize dialog over the photo's size, one
// that opens the shape dialog over the selected shape, and one that opens the picture source
// menu (clip art from $LUMIDRAFTS_ICON_DIR) and then the picture dialog over the added picture.
// OK applies what was chosen, as the editor tab does: the photo is resized, an object's final
// record becomes one undoable step. It tells on its standard output what happened and where the
// controls of a dialog lie on the screen:
//
//   ready XID RESIZE_X RESIZE_Y SHAPE_X SHAPE_Y PICTURE_X PICTURE_Y   the window and its buttons
//   dialog NAME XID ID X Y ...                     a dialog came up: centres of its controls
//   fields WIDTH HEIGHT                            the resize dialog's two sides after an edit
//   photo WIDTH HEIGHT                             the canvas's photo after the resize dialog
//   resize failed                                  the canvas kept its size although asked
//   resize unchanged | resize cancelled
//   shape filled=0|1 alpha=N                       the selected shape after each preview
//   shape applied filled=0|1 | shape unchanged | shape cancelled
//   menu open X Y ...                              a popup menu came: the centres of its items
//   source PATH                                    the picture source chosen (empty: none)
//   picture rect=L,T,R,B                           the added picture after each preview
//   picture applied rect=L,T,R,B | picture unchanged | picture cancelled
//
//   resize_dialogs_demo --make-icons FOLDER        writes a clip-art folder ("cartoon") and ends
#include "lumidrafts/app/start_up.h"
#include "lumidrafts/canvas/box_obj.h"
#include "lumidrafts/canvas/clipart_obj.h"
#include "lumidrafts/canvas/photo_edit_ctrl.h"
#include "lumidrafts/common/clean_up.h"
#include "lumidrafts/common/framework_seams.h"
#include "lumidrafts/common/langs.h"
#include "lumidrafts/dialogs/box_obj_dlg.h"
#include "lumidrafts/dialogs/clipart_obj_dlg.h"
#include "lumidrafts/dialogs/clipart_picker.h"
#include "lumidrafts/dialogs/resize_dlg.h"
#include "lumidrafts/platform/win_app.h"

#include "demo_report.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

class DemoResize : public CResizeDlg {
public:
    using CResizeDlg::CResizeDlg;
    BOOL OnInitDialog() override {
        CResizeDlg::OnInitDialog();
        ReportWhenShown(new DialogReport{"resize", this, {kWidthId, kHeightId, kKeepRatioId, IDOK, IDCANCEL}});
        return TRUE;
    }

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        const BOOL handled = CResizeDlg::OnCommand(wParam, lParam);
        const int id = LOWORD(wParam);
        if (HIWORD(wParam) == EN_CHANGE && (id == kWidthId || id == kHeightId))
            Tell("fields " + GetDlgItem(kWidthId)->GetWindowText() + " " + GetDlgItem(kHeightId)->GetWindowText());
        return handled;
    }
};

class DemoShape : public CBoxDlg {
public:
    using CBoxDlg::CBoxDlg;
    BOOL OnInitDialog() override {
        CBoxDlg::OnInitDialog();
        ReportWhenShown(new DialogReport{"shape", this, {kFilledId, kOpacityId, kThicknessId, IDOK, IDCANCEL}});
        return TRUE;
    }
};

class DemoPicture : public CPictureDlg {
public:
    using CPictureDlg::CPictureDlg;
    BOOL OnInitDialog() override {
        CPictureDlg::OnInitDialog();
        ReportWhenShown(new DialogReport{"picture", this, {kAnchorId, kXId, kYId, kResizeId, IDOK, IDCANCEL}});
        return TRUE;
    }
};

// The dialogs the window does not make itself (the clip-art picker of the source menu, the
// picture dialog's resize dialog) are found by the focus once they are up.
void WatchOtherDialogs() {
    g_timeout_add(
        100,
        +[](gpointer) -> gboolean {
            static CWnd* reported = nullptr;
            CWnd* focus = CWnd::GetFocus();
            CWnd* top = focus ? focus->GetTopLevelParent() : nullptr;
            if (top == nullptr || top == reported) return G_SOURCE_CONTINUE;
            if (auto* picker = dynamic_cast<CClipartAddDlg*>(top)) {
                reported = top;
                // The first item's cell, found by the list's own hit test.
                ReportWhenShown(new DialogReport{"clipart",
                                                 picker,
                                                 {CClipartAddDlg::kCategoryListId, CClipartAddDlg::kThumbListId, IDOK},
                                                 [picker](int id, CPoint& p) {
                                                     if (id != CClipartAddDlg::kThumbListId) return false;
                                                     CThumbListCtrl& list = picker->GetListCtrl();
                                                     for (int y = 0; y < 200; y += 4)
                                                         for (int x = 0; x < 200; x += 4)
                                                             if (list.HitTest(x, y) == 0) {
                                                                 p = CPoint(x + 20, y + 20);
                                                                 list.ClientToScreen(&p);
                                                                 return true;
                                                             }
                                                     return false;
                                                 }});
            } else if (dynamic_cast<CResizeDlg*>(top) != nullptr && dynamic_cast<DemoResize*>(top) == nullptr) {
                reported = top;
                ReportWhenShown(new DialogReport{
                    "picture-resize", static_cast<CDialog*>(top), {CResizeDlg::kWidthId, CResizeDlg::kHeightId, IDOK}});
            }
            return G_SOURCE_CONTINUE;
        },
        nullptr);
}

// A few clip-art pictures of our own: coloured shapes on a clear ground.
bool WriteIconFolder(const std::string& root) {
    const std::string folder = root + "/cartoon";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    const Gdiplus::ARGB colours[] = {0xFFE04040, 0xFF40A040, 0xFF4060E0, 0xFFE0A020, 0xFFA040C0, 0xFF20A0A0};
    for (int i = 0; i < 6; ++i) {
        BitmapEx icon;
        if (!icon.CreateAndFill(96, 64, 0x00000000)) return false;
        {
            Gdiplus::Graphics g(icon.GetGdiplusBitmap(true));
            Gdiplus::SolidBrush brush{Gdiplus::Color(colours[i])};
            if (i % 2 == 0) g.FillEllipse(&brush, 4, 4, 88, 56);
            else g.FillRectangle(&brush, 8, 8, 80, 48);
            Gdiplus::SolidBrush dot{Gdiplus::Color(0xFFFFFFFF)};
            g.FillEllipse(&dot, 40, 24, 16, 16);
        }
        if (!icon.Save(folder + "/c" + std::to_string(i + 1) + ".png", false, 90, nullptr)) return false;
    }
    return true;
}

// Tiles of changing colour, so that a resize shows.
BitmapEx MakePhoto(int width, int height) {
    BitmapEx photo;
    photo.CreateAndFill(width, height, 0xFF204060);
    Gdiplus::Graphics graphics(photo.GetGdiplusBitmap(true));
    constexpr int tile = 80;
    for (int y = 0; y < height; y += tile) {
        for (int x = 0; x < width; x += tile) {
            const uint32_t r = 60 + (x * 180) / width, g = 60 + (y * 180) / height, b = ((x + y) / tile % 2) ? 200 : 90;
            Gdiplus::SolidBrush brush{Gdiplus::Color(0xFF000000u | r << 16 | g << 8 | b)};
            graphics.FillRectangle(&brush, x + 3, y + 3, tile - 6, tile - 6);
        }
    }
    return photo;
}

class DemoWindow : public CWnd {
public:
    enum : int { kCanvasId = 10, kResizeButtonId = 11, kShapeButtonId = 12, kStatusId = 13, kPictureButtonId = 14 };
    static constexpr int kWidth = 900, kHeight = 620, kBar = 44;

    bool Build() {
        if (!Create("tavix.ResizeDialogsDemo", "Resize dialogs", WS_POPUP, CRect(20, 20, 20 + kWidth, 20 + kHeight),
                    nullptr, 0))
            return false;
        SetWindowText("Resize dialogs");
        resizeButton.Create("Resize...", DWORD(BS_PUSHBUTTON) | WS_VISIBLE, CRect(8, 6, 128, kBar - 6), this,
                            kResizeButtonId);
        shapeButton.Create("Shape...", DWORD(BS_PUSHBUTTON) | WS_VISIBLE, CRect(136, 6, 256, kBar - 6), this,
                           kShapeButtonId);
        pictureButton.Create("Picture...", DWORD(BS_PUSHBUTTON) | WS_VISIBLE, CRect(264, 6, 384, kBar - 6), this,
                             kPictureButtonId);
        status.Create("", WS_VISIBLE, CRect(400, 12, kWidth - 8, kBar - 6), this, kStatusId);
        if (!canvas.Create(CPhotoEditCtrl::kClassName, "", WS_CHILD | WS_VISIBLE, CRect(0, kBar, kWidth, kHeight), this,
                           kCanvasId))
            return false;
        BitmapEx photo = MakePhoto(640, 480);
        if (!canvas.LoadImage(photo)) return false;
        canvas.SetZoom(1.0f);
        shape = new CBoxObj(CRect(60, 60, 260, 180), 0.0f, CBoxObj::kRoundRect, RGB(230, 40, 40), 6, 0, 200, false,
                            RGB(0, 0, 0), false, 16, 5);
        canvas.AddObject(shape);
        canvas.Refresh(false);
        ShowStatus();
        return true;
    }

    void ShowStatus() {
        const CSize size = canvas.GetPhotoSize();
        status.SetWindowText(("Photo " + std::to_string(size.cx) + " x " + std::to_string(size.cy)).c_str());
    }

    void Resize() {
        const CSize size = canvas.GetPhotoSize();
        CRect r;
        resizeButton.GetWindowRect(&r);
        DemoResize dialog(size.cx, size.cy, size.cx, size.cy, r.left, r.bottom, this);
        if (dialog.DoModal() != IDOK) {
            Tell("resize cancelled");
            return;
        }
        if (!dialog.IsChanged()) {
            Tell("resize unchanged");
            return;
        }
        const auto [width, height] = dialog.GetSize();
        canvas.ResizeTo(width, height, false);
        const CSize after = canvas.GetPhotoSize();
        // The canvas gives no answer of its own: a photo that kept its size was not resized.
        if (after.cx != width || after.cy != height) {
            Tell("resize failed");
            AfxMessageBox("The photo could not be resized to " + std::to_string(width) + " x " +
                              std::to_string(height) + " pixels.",
                          MB_OK | MB_ICONWARNING);
        }
        Tell("photo " + std::to_string(after.cx) + " " + std::to_string(after.cy));
        ShowStatus();
    }

    void EditShape() {
        CRect r;
        shapeButton.GetWindowRect(&r);
        canvas.SelectObject(shape, false);
        DemoShape dialog(canvas.GetSelectedObjectData(CBoxDlg::kObjectKind), &canvas, r.left, r.bottom);
        watchedShape = true;
        const INT_PTR answer = dialog.DoModal();
        watchedShape = false;
        if (answer != IDOK) {
            Tell("shape cancelled");
        } else if (!dialog.IsChanged()) {
            Tell("shape unchanged");
        } else {
            CWaitCursor wait;
            canvas.ApplySelectedObjectData(dialog.GetObjectData());
            Tell(std::string("shape applied filled=") + (shape->IsFilled() ? "1" : "0"));
        }
    }

    // As the editor tab's picture command: the source, then the picture dialog over the added
    // picture.
    void AddPicture() {
        std::string source;
        ChoosePictureSource(source, false, true, &pictureButton, this);
        Tell("source " + source);
        BitmapEx image;
        if (source.empty() || !image.LoadFile(source)) return;
        picture = new CClipartObj(false, image);
        canvas.AddObject(picture);
        canvas.Refresh(false);
        CRect r;
        pictureButton.GetWindowRect(&r);
        DemoPicture dialog(canvas.GetSelectedObjectData(CPictureDlg::kObjectKind), &canvas, r.left, r.bottom);
        const INT_PTR answer = dialog.DoModal();
        if (answer != IDOK) {
            Tell("picture cancelled");
        } else if (!dialog.IsChanged()) {
            Tell("picture unchanged");
        } else {
            CWaitCursor wait;
            canvas.ApplySelectedObjectData(dialog.GetObjectData());
            Tell("picture applied " + RectText(picture->GetRect()));
        }
    }

    static std::string RectText(const CRect& r) {
        return "rect=" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
               std::to_string(r.bottom);
    }

    // Tells the shape's state whenever a preview changed it.
    void WatchShape() {
        WatchPicture();
        if (!watchedShape) return;
        const std::string state = std::string("shape filled=") + (shape->IsFilled() ? "1" : "0") +
                                  " alpha=" + std::to_string(shape->GetAlpha());
        if (state != lastShape) Tell(state);
        lastShape = state;
    }

    void WatchPicture() {
        if (picture == nullptr) return;
        const std::string state = "picture " + RectText(picture->GetRect());
        if (state != lastPicture) Tell(state);
        lastPicture = state;
    }

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == kResizeButtonId) {
            Resize();
            return TRUE;
        }
        if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == kShapeButtonId) {
            EditShape();
            return TRUE;
        }
        if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == kPictureButtonId) {
            AddPicture();
            return TRUE;
        }
        return CWnd::OnCommand(wParam, lParam);
    }

    CPhotoEditCtrl canvas;
    CButton resizeButton, shapeButton, pictureButton;
    CStatic status;
    CBoxObj* shape = nullptr;
    bool watchedShape = false;
    std::string lastShape, lastPicture;
    CClipartObj* picture = nullptr;
};

class DemoApp : public CWinApp {
public:
    DemoApp() : CWinApp("resize-dialogs-demo") {}
    DemoWindow window;

    BOOL InitInstance() override {
        if (!AfxHasDisplay()) {
            std::fprintf(stderr, "resize_dialogs_demo: no display\n");
            return FALSE;
        }
        InstallFrameworkSeams();
        InstallStartUpServices();
        CLangs::GetInstance(true);
        if (const char* icons = std::getenv("LUMIDRAFTS_ICON_DIR")) CClipartAddDlg::SetIconRoot(icons);
        if (!window.Build()) {
            std::fprintf(stderr, "resize_dialogs_demo: the window could not be made\n");
            return FALSE;
        }
        m_pMainWnd = &window;
        window.ShowWindow(SW_SHOW);
        WatchMenus();
        WatchOtherDialogs();
        g_timeout_add(
            50,
            +[](gpointer data) -> gboolean {
                static_cast<DemoWindow*>(data)->WatchShape();
                return G_SOURCE_CONTINUE;
            },
            &window);
        g_timeout_add(
            50,
            +[](gpointer data) -> gboolean {
                auto* self = static_cast<DemoWindow*>(data);
                const unsigned long xid = XidOf(self);
                if (xid == 0 || !PlacedAsRecorded(self)) return G_SOURCE_CONTINUE;
                const CPoint r = CentreOnScreen(&self->resizeButton), s = CentreOnScreen(&self->shapeButton),
                             p = CentreOnScreen(&self->pictureButton);
                Tell("ready " + std::to_string(xid) + " " + std::to_string(r.x) + " " + std::to_string(r.y) + " " +
                     std::to_string(s.x) + " " + std::to_string(s.y) + " " + std::to_string(p.x) + " " +
                     std::to_string(p.y));
                return G_SOURCE_REMOVE;
            },
            &window);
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
    if (argc == 3 && std::string(argv[1]) == "--make-icons") return WriteIconFolder(argv[2]) ? 0 : 1;
    return AfxWinMain(argc, argv);
}
