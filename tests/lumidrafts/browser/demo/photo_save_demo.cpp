// A test window of the editor's save flow over a photo in FOLDER/p.jpg, with the output folder
// FOLDER/out. It runs the save button again and again, each time for real: the save dialog, the
// question before a file in the output folder is replaced, and the write. It tells:
//   "dialog mode XID ID X Y ..." when the save dialog shows (the screen points of its mode buttons,
//     the DPI check box and the slider); "dialog dpi XID 2030 X Y" once the DPI box shows;
//   "saved COUNT PATH" after each run (the number of writes so far and the photo's path);
// and ends when a save dialog is closed without a mode.
//
//   photo_save_demo FOLDER
//   photo_save_demo --quality FOLDER   the JPEG quality question over the photo instead: it tells
//     "dialog jpeg XID 1137 X Y 1 X Y" (the slider's thumb and OK) and, when it closes,
//     "quality Q" (the stored quality) or "cancelled Q", then the program ends.
#include "lumidrafts/browser/photo_save.h"
#include "lumidrafts/browser/photo_save_flow.h"
#include "lumidrafts/common/framework_seams.h"
#include "lumidrafts/common/options.h"
#include "lumidrafts/effects/bitmap_ex.h"
#include "lumidrafts/effects/image_io.h"
#include "lumidrafts/platform/ui_thread.h"
#include "lumidrafts/platform/win_app.h"

#include "tests/lumidrafts/dialogs/demo/demo_report.h"

#include <gtk/gtk.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

// A picture with some structure, so that the size estimate means something.
void MakePicture(BitmapEx& photo) {
    photo.CreateAndFill(640, 480, 0xFF204060);
    Gdiplus::Bitmap* bitmap = photo.GetGdiplusBitmap(true);
    for (int y = 0; y < 480; y += 2)
        for (int x = 0; x < 640; x += 2)
            bitmap->SetPixel(x, y, Gdiplus::Color(255, x * 255 / 640, y * 255 / 480, (x ^ y) & 0xFF));
}

class DemoPhoto : public PhotoSaveTarget {
public:
    BitmapEx photo;
    std::string path;
    int writes = 0;

    bool HasPhoto() const override { return photo.IsValid(); }
    std::string GetPath() const override { return path; }
    bool IsModified() const override { return true; }
    int GetResolution() const override { return 96; }
    PropertyItemList* GetPropertyItems() override { return nullptr; }
    bool Render(BitmapEx& out, bool, Gdiplus::ARGB) override {
        out = photo;
        return out.IsValid();
    }
    void SetJpegQuality(int quality) override { m_quality = quality; }
    bool WriteTo(const std::string& to, bool, Gdiplus::ARGB, bool backup, bool, int) override {
        BitmapEx copy(photo);
        if (!SaveImageFile(copy.GetGdiplusBitmap(true), to, backup, m_quality, nullptr, nullptr)) return false;
        path = to;
        ++writes;
        return true;
    }
    void SetPath(const std::string& to) override { path = to; }
    int GetSaveCount() const override { return writes; }
    bool QueryExpand(bool& expand, COLORREF&) override {
        expand = false;
        return true;
    }
    void StoreResolution(int) override {}
    std::string GetProposedFolder() const override { return std::filesystem::path(path).parent_path().string(); }

private:
    int m_quality = 95;
};

DemoPhoto g_photo;
CDialog* g_reported = nullptr;
bool g_dpiReported = false;

// Watches for each new save dialog and for its DPI box.
gboolean Watch(gpointer) {
    CDialog* dialog = FindShownDialog();
    if (dialog == nullptr || XidOf(dialog) == 0) return G_SOURCE_CONTINUE;
    if (dynamic_cast<CJpegOptionDlg*>(dialog) != nullptr) {
        if (dialog != g_reported) ReportWhenShown(new DialogReport{"jpeg", dialog, {CJpegOptionDlg::kSliderId, IDOK}});
        g_reported = dialog;
    } else if (dialog != g_reported) {
        g_reported = dialog;
        g_dpiReported = false;
        ReportWhenShown(new DialogReport{"mode",
                                         dialog,
                                         {CSaveModeDlg::kSaveId, CSaveModeDlg::kSaveInFolderId, CSaveModeDlg::kSaveAsId,
                                          CSaveModeDlg::kDpiCheckId, CSaveModeDlg::kSliderId}});
    } else if (!g_dpiReported && dialog->GetDlgItem(CSaveModeDlg::kDpiBoxId)->IsWindowVisible()) {
        g_dpiReported = true;
        ReportWhenShown(new DialogReport{"dpi", dialog, {CSaveModeDlg::kDpiBoxId}});
    }
    return G_SOURCE_CONTINUE;
}

class PhotoSaveDemoApp : public CWinApp {
public:
    PhotoSaveDemoApp() : CWinApp("photo-save-demo") {}
    std::string folder;
    bool quality = false;

    BOOL InitInstance() override {
        if (!AfxHasDisplay()) {
            std::fprintf(stderr, "photo_save_demo: no display\n");
            return FALSE;
        }
        InstallFrameworkSeams();
        MakePicture(g_photo.photo);
        g_photo.path = folder + "/p.jpg";
        BitmapEx copy(g_photo.photo);
        if (!SaveImageFile(copy.GetGdiplusBitmap(true), g_photo.path, false, 90, nullptr, nullptr)) return FALSE;
        if (COptions* options = COptions::GetInstance(true)) options->batchFolderLoc = folder + "/out";
        g_timeout_add(50, Watch, nullptr);
        if (quality) {
            g_idle_add(
                +[](gpointer) -> gboolean {
                    BitmapEx copy(g_photo.photo);
                    const bool chosen = AskJpegQuality(copy.GetGdiplusBitmap(true), nullptr);
                    COptions* options = COptions::GetInstance(true);
                    Tell(std::string(chosen ? "quality " : "cancelled ") +
                         std::to_string(options ? options->jpegQuality : -1));
                    PostQuitMessage(0);
                    return G_SOURCE_REMOVE;
                },
                nullptr);
            return TRUE;
        }
        g_idle_add(
            +[](gpointer) -> gboolean {
                CPhotoSaveFlow flow(g_photo);
                for (;;) {
                    const int before = g_photo.writes;
                    flow.OnSaveButton();
                    g_reported = nullptr;  // the next run's dialog may take the same address
                    Tell("saved " + std::to_string(g_photo.writes) + " " + g_photo.path);
                    if (g_photo.writes == before) break;
                }
                PostQuitMessage(0);
                return G_SOURCE_REMOVE;
            },
            nullptr);
        return TRUE;
    }
};

PhotoSaveDemoApp theApp;

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--quality") {
        theApp.quality = true;
        theApp.folder = argv[2];
    } else if (argc == 2) {
        theApp.folder = argv[1];
    } else {
        std::fprintf(stderr, "usage: photo_save_demo [--quality] FOLDER\n");
        return 2;
    }
    return AfxWinMain(argc, argv);
}
