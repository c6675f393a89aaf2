// The viewer, the photo panels and the file dialogs as the program opens them, over a folder of
// real photos: no caption cut by its control, no thumbnail name cut by its strip, no two controls
// over each other, no control off its page. Pictures go to caption-shots/.
#include "lumidrafts/lumidrafts_dlg.h"

#include "lumidrafts/app/file_associate_dlg.h"
#include "lumidrafts/app/start_up.h"
#include "lumidrafts/browser/file_dialogs.h"
#include "lumidrafts/browser/photo_add_dlg.h"
#include "lumidrafts/browser/photo_list_dlg.h"
#include "lumidrafts/browser/photo_save.h"
#include "lumidrafts/browser/slide_show_dlg.h"
#include "lumidrafts/browser/thumb_list_ctrl.h"
#include "lumidrafts/browser/viewer_dlg.h"
#include "lumidrafts/common/langs.h"
#include "lumidrafts/platform/dc.h"
#include "lumidrafts/platform/dialog_font.h"
#include "lumidrafts/platform/file_dialog.h"
#include "lumidrafts/platform/published_buttons.h"
#include "lumidrafts/platform/win_app.h"

#include "tests/lumidrafts/canvas/canvas_fixture.h"
#include "tests/lumidrafts/caption_fit_fixture.h"
#include "tests/lumidrafts/common/photo_files.h"
#include "tests/lumidrafts/window_walk.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using caption_fit::Box;
using caption_fit::CaptionFitWindowTest;
using caption_fit::Describe;

// A photo of the given size whose file holds exactly bytes bytes: a plain JPEG padded after its
// end, as a camera's maker notes and previews make a file larger than its picture.
void WritePhotoOfBytes(const fs::path& path, int width, int height, uintmax_t bytes) {
    BitmapEx photo;
    photo.CreateAndFill(width, height, 0xFF6080A0);
    ASSERT_TRUE(photo.Save(path.string(), false, 50, nullptr));
    const uintmax_t written = fs::file_size(path);
    ASSERT_LE(written, bytes) << path;
    std::ofstream out(path, std::ios::binary | std::ios::app);
    const std::string padding(size_t(bytes - written), '\0');
    out.write(padding.data(), std::streamsize(padding.size()));
    ASSERT_TRUE(out.good());
}

// The names a thumbnail list draws under its cells, which no framework control holds: each in
// the list's caption font inside its strip under the thumbnail, and the strip inside the list.
// A name wider than its strip is meant to end in an ellipsis.
void CheckThumbnailNames(CWnd* top, std::vector<std::string>& out) {
    ForEachShownWindow(top, [&](CWnd* w) {
        auto* list = dynamic_cast<CThumbListCtrl*>(w);
        if (list == nullptr || !list->showCaptions || list->GetModel() == nullptr) return;
        const ThumbGrid& grid = list->GetGrid();
        CRect client;
        list->GetClientRect(&client);
        // The names draw in the face the templates name, as the controls do.
        LOGFONT font{};
        list->GetCaptionFont().GetLogFont(&font);
        if (std::string(font.lfFaceName) != kDialogFontFace)
            out.push_back("font " + Describe(list) + ": names in \"" + font.lfFaceName + "\", not \"" +
                          kDialogFontFace + "\"");
        CClientDC dc(list);
        CFont* old = dc.SelectObject(&list->GetCaptionFont());
        for (int i = 0; i < list->GetModel()->GetCount(); ++i) {
            const CRect cell = grid.ItemRect(i, list->GetScrollX(), list->GetScrollY());
            if (cell.top >= client.bottom || cell.bottom <= 0 || cell.left >= client.right || cell.right <= 0) continue;
            const int top = cell.top + list->thumbHeight + 1;
            const CRect strip(cell.left, top, cell.right, top + grid.captionHeight);
            const std::string name = list->GetModel()->GetCaption(i);
            const CSize extent = dc.GetTextExtent(name);
            if (extent.cy > strip.Height() || strip.right > client.right || strip.left < 0 ||
                (strip.bottom > client.bottom && strip.top >= 0 && cell.bottom <= client.bottom))
                out.push_back("cut " + Describe(list) + ": name \"" + name + "\" " + std::to_string(extent.cx) + "x" +
                              std::to_string(extent.cy) + " in " + Box(strip) + " of " + Box(client));
        }
        dc.SelectObject(old);
    });
}

// The desktop the association dialog would tell on OK; the tests only cancel it.
class UnusedDesktop : public AssociationDesktop {
public:
    void SetDefaultFor(const char*) override { ADD_FAILURE() << "the association was written"; }
    void NotifyChanged() override { ADD_FAILURE() << "the desktop was told"; }
};

class CaptionFitBrowserWindowTest : public CaptionFitWindowTest {
protected:
    void SetUp() override {
        CaptionFitWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        photos = folder / "photos";
        fs::create_directories(photos);
        // A camera's photo, a panorama, the widest byte counts of each unit, a long name and one
        // with Exif data.
        WritePhotoOfBytes(photos / "camera.jpg", 4000, 3000, 1468006);
        WritePhotoOfBytes(photos / "panorama.jpg", 24000, 1000, 104333312);
        WritePhotoOfBytes(photos / "icon.jpg", 16, 16, 1023);
        WritePhotoOfBytes(photos / "a very long name of a photo from the camera.jpg", 640, 480, 1048575);
        WritePhotoOfBytes(photos / "Ångström À.jpg", 300, 200, 5000);
        exif = (photos / "exif.jpg").string();
        photo_files::WritePicture(exif, 640, 480);
        photo_files::WriteExif(exif, {{"Exif.Image.Make", "Maker"},
                                      {"Exif.Image.Model", "Camera 3000 Mark II"},
                                      {"Exif.Photo.FNumber", "28/10"},
                                      {"Exif.Photo.ExposureTime", "1/250"},
                                      {"Exif.Photo.ISOSpeedRatings", "400"},
                                      {"Exif.Photo.DateTimeOriginal", "2026:05:01 10:20:30"}});
        options->viewerPath = photos.string();
        options->singlePath = photos.string();
        // The program's button pictures, as its start-up gives them.
        AfxSetBitmapResourceLoader(LoadProgramBitmap);
    }
    void TearDown() override {
        AfxSetBitmapResourceLoader(nullptr);
        if (main && main->GetSafeHwnd() != nullptr) main->DestroyWindow();
        main.reset();
        CaptionFitWindowTest::TearDown();
    }
    // The main window as the program makes it, at its default size.
    void OpenMainWindow() {
        main = MakeMainWindow(app);
        ASSERT_TRUE(main);
    }
    void ShowTab(const std::string& tab) {
        main->GetTabStrip().SelectTabByName(tab);
        main->OnAction(&main->GetTabStrip(), tab, "");
    }
    // The fixture's check and the names the lists draw.
    void CheckWithNames(const std::string& name, CWnd* window) {
        Check(name, window);
        std::vector<std::string> found;
        CheckThumbnailNames(window, found);
        for (const std::string& line : found) {
            std::printf("%s: %s\n", name.c_str(), line.c_str());
            ++counts[line.substr(0, line.find(' '))];
        }
        faults.insert(faults.end(), found.begin(), found.end());
    }
    // Whatever modal dialog opens while run runs, checked and cancelled.
    void CheckModalOpenedBy(const std::string& name, const std::function<void()>& run) {
        int opened = 0;
        AfxSetDialogTestHook([&](CDialog& d) {
            ++opened;
            CheckWithNames(name, &d);
            CheckTabs(name, &d);
            return IDCANCEL;
        });
        run();
        AfxSetDialogTestHook(nullptr);
        EXPECT_EQ(opened, 1) << name;
    }

    fs::path photos;
    std::string exif;
    CWinApp app{"caption-fit-browser-test"};
    std::unique_ptr<CLumidraftsDlg> main;
};

// Every photo of the folder in turn shows its sizes under the preview; the windows the viewer
// opens over a photo.
TEST_F(CaptionFitBrowserWindowTest, TheViewerShowsEveryPhotosSizesWhole) {
    OpenMainWindow();
    ShowTab("viewer");
    CViewerDlg& viewer = main->GetViewerPage();
    viewer.GetModel().Stop(false);
    AfxPumpPending();
    ASSERT_EQ(viewer.GetModel().GetCount(), 6) << viewer.GetDisplayPath();
    for (int i = 0; i < viewer.GetModel().GetCount(); ++i) {
        viewer.GetList().SelectOnly(i);
        viewer.OnAction(&viewer.GetList(), "selchange", "");
        const std::string photo = fs::path(viewer.GetModel().GetFilePath(i)).stem().string();
        std::printf("viewer %s: \"%s\" \"%s\"\n", photo.c_str(), viewer.GetPixelSizeText().c_str(),
                    viewer.GetFileSizeText().c_str());
        CheckWithNames("viewer-" + std::to_string(i), main.get());
    }

    const int withExif = viewer.GetModel().IndexOf(exif);
    ASSERT_GE(withExif, 0);
    viewer.GetList().SelectOnly(withExif);
    viewer.OnAction(&viewer.GetList(), "selchange", "");
    viewer.SendMessage(WM_COMMAND, MAKEWPARAM(CViewerDlg::kExifId, BN_CLICKED), 0);
    ASSERT_TRUE(viewer.GetExifPanel().IsOpen());
    ASSERT_GT(viewer.GetExifPanel().GetList().GetItemCount(), 3);
    CheckWithNames("viewer-exif", &viewer.GetExifPanel());
    viewer.SendMessage(WM_COMMAND, MAKEWPARAM(CViewerDlg::kExifId, BN_CLICKED), 0);

    CheckModalOpenedBy("viewer-slide-show",
                       [&] { viewer.SendMessage(WM_COMMAND, MAKEWPARAM(CViewerDlg::kSlideShowId, BN_CLICKED), 0); });
    CheckModalOpenedBy("viewer-full-screen",
                       [&] { viewer.SendMessage(WM_COMMAND, MAKEWPARAM(CViewerDlg::kFullScreenId, BN_CLICKED), 0); });
    CheckModalOpenedBy("viewer-file-properties", [&] { viewer.OnAction(&viewer.GetList(), "prop", ""); });

    viewer.SendMessage(WM_COMMAND, MAKEWPARAM(CViewerDlg::kShrinkId, BN_CLICKED), 0);
    ASSERT_FALSE(viewer.IsExpanded());
    CheckWithNames("viewer-collapsed", main.get());
    viewer.SendMessage(WM_COMMAND, MAKEWPARAM(CViewerDlg::kExpandId, BN_CLICKED), 0);
    Report();
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults";
}

// The photo panel of the editing tabs over the same folder.
TEST_F(CaptionFitBrowserWindowTest, TheEditorsPhotoListShowsItsNamesWhole) {
    OpenMainWindow();
    ShowTab("single");
    CPhotoListDlg& panel = main->GetEditorPage().GetPhotoList();
    panel.GetModel().Stop(false);
    AfxPumpPending();
    ASSERT_EQ(panel.GetModel().GetCount(), 6) << panel.GetCurrentDisplayPath();
    CheckWithNames("editor-photo-list", main.get());
    CheckTabs("editor-photo-list", main.get());
    Report();
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults";
}

TEST_F(CaptionFitBrowserWindowTest, EveryFileDialogShowsItsControlsWhole) {
    const std::string camera = (photos / "camera.jpg").string();
    BitmapEx photo = PatternPhoto(400, 300);
    Gdiplus::Image* image = photo.GetGdiplusBitmap(true);
    UnusedDesktop desktop;
    const struct {
        const char* name;
        std::function<void()> open;
    } dialogs[] = {
        {"photo-add",
         [&] {
             CPhotoAddDlg dialog(photos.string(), false);
             dialog.DoModal();
         }},
        {"photo-add-single",
         [&] {
             CPhotoAddDlg dialog(photos.string(), false);
             dialog.SetSingleSelection();
             dialog.DoModal();
         }},
        {"file-name",
         [&] {
             CFnameDlg dialog(folder.string(), "My settings", "ini");
             dialog.SetTitle(LangText("batch.enterconfigname"));
             dialog.DoModal();
         }},
        {"file-properties",
         [&] {
             CFilePropDlg dialog(camera);
             dialog.DoModal();
         }},
        {"overwrite",
         [&] {
             COverwriteDlg dialog("a very long name of a photo from the camera.jpg");
             dialog.DoModal();
         }},
        {"expand-query",
         [&] {
             CExpandQueryDlg dialog(RGB(255, 255, 255));
             dialog.DoModal();
         }},
        {"save-mode",
         [&] {
             CSaveModeDlg dialog(camera, true, true, 96, image, nullptr);
             dialog.DoModal();
         }},
        {"save-mode-new-photo",
         [&] {
             CSaveModeDlg dialog("", false, false, 96, image, nullptr);
             dialog.DoModal();
         }},
        {"jpeg-option",
         [&] {
             CJpegOptionDlg dialog(95, image, nullptr);
             dialog.DoModal();
         }},
        {"file-associate",
         [&] {
             CFileAssociateDlg dialog(nullptr, desktop);
             dialog.DoModal();
         }},
    };
    for (const auto& d : dialogs) CheckModalOpenedBy(d.name, d.open);

    // In file mode the picker is the desktop's own file chooser, none of the program's windows.
    int chooser = 0;
    AfxSetDialogTestHook([&](CDialog& d) {
        chooser += dynamic_cast<CFileDialog*>(&d) != nullptr ? 1 : 100;
        return IDCANCEL;
    });
    CPhotoAddDlg files(photos.string(), true);
    EXPECT_EQ(files.DoModal(), IDCANCEL);
    AfxSetDialogTestHook(nullptr);
    EXPECT_EQ(chooser, 1);
    Report();
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults";
}

}  // namespace
