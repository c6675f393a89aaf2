// A test window of the Exif information panel: a generated photo with camera data is written
// into FOLDER and the panel, beside a small owner window, shows its summary.
//
//   exif_panel_demo [--english] FOLDER     --english: the labels of the English language table
//
// Once the panel is on the screen it tells "ready WINDOW ROWS": its X window and its row count.

#include "lumidrafts/browser/exif_dlg.h"
#include "lumidrafts/common/framework_seams.h"
#include "lumidrafts/common/langs.h"
#include "lumidrafts/effects/bitmap_ex.h"
#include "lumidrafts/platform/win_app.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <exiv2/exiv2.hpp>
#pragma GCC diagnostic pop

#include <cstdio>

namespace {

// The photo is saved first without camera data, because Exiv2 then opens the finished file and
// adds the tags to it. False covers both a failed save and a failed tag write.
bool WriteCameraPhoto(const std::string& path) {
    BitmapEx photo;
    if (!photo.CreateAndFill(320, 240, 0xFF3080C0u) || !photo.Save(path, false, 90, nullptr)) return false;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    try {
        auto image = Exiv2::ImageFactory::open(path);
        // Loads the metadata already in the file, so that writing it back adds to it instead of
        // replacing it.
        image->readMetadata();
        Exiv2::ExifData& exif = image->exifData();
        // Assigning a text creates the tag if it is missing and parses the text as the tag's type,
        // so rational values are written as fractions: 56/10 is an f-number of 5.6.
        exif["Exif.Image.Make"] = "Northlight";
        exif["Exif.Image.Model"] = "NL-200 Mark II";
        exif["Exif.Image.Artist"] = "Dana Field";
        exif["Exif.Image.Copyright"] = "Dana Field";
        exif["Exif.Image.Orientation"] = "6";
        exif["Exif.Image.XResolution"] = "300/1";
        exif["Exif.Image.YResolution"] = "300/1";
        exif["Exif.Image.ResolutionUnit"] = "2";
        exif["Exif.Photo.DateTimeOriginal"] = "2026:08:14 17:42:05";
        exif["Exif.Photo.ExposureTime"] = "1/250";
        exif["Exif.Photo.FNumber"] = "56/10";
        exif["Exif.Photo.ISOSpeedRatings"] = "400";
        exif["Exif.Photo.FocalLength"] = "35/1";
        exif["Exif.Photo.FocalLengthIn35mmFilm"] = "52";
        exif["Exif.Photo.Flash"] = "16";
        exif["Exif.Photo.ExposureBiasValue"] = "-1/3";
        exif["Exif.Photo.WhiteBalance"] = "0";
        exif["Exif.Photo.MeteringMode"] = "5";
        exif["Exif.Photo.ExposureProgram"] = "3";
        exif["Exif.Photo.PixelXDimension"] = "320";
        exif["Exif.Photo.PixelYDimension"] = "240";
        // Exiv2 takes the charset prefix as the comment's encoding, so it does not become part of
        // the text.
        exif["Exif.Photo.UserComment"] = "charset=Ascii Harbour at dusk";
        // Up to here the tags exist in memory only.
        image->writeMetadata();
        return true;
    } catch (...) {
        // Exiv2 reports failures by throwing; turned into false, they reach the message and exit
        // code in main.
        return false;
    }
#pragma GCC diagnostic pop
}

class ExifDemoApp : public CWinApp {
public:
    ExifDemoApp() : CWinApp("exif-panel-demo") {}
    CWnd owner;
    // Must stay below owner: members are built in this order and the panel is given the owner's
    // address, and on destruction the panel goes first.
    CExifDlg panel{&owner};
    std::string photo;
    bool english = false;

    BOOL InitInstance() override {
        if (!AfxHasDisplay()) {
            std::fprintf(stderr, "exif_panel_demo: no display\n");
            return FALSE;
        }
        InstallFrameworkSeams();
        // The English table fills the message pool as at the program's start; without it the built-in
        // defaults show.
        if (english) CLangs::GetInstance(true);
        if (!owner.Create("tavix.ExifDemo", "Photo viewer", WS_POPUP, CRect(40, 40, 400, 300), nullptr, 0))
            return FALSE;
        m_pMainWnd = &owner;
        owner.ShowWindow(SW_SHOW);
        // Set before Create, so the panel knows its file by the time its window is made.
        panel.SetFile(photo);
        if (!panel.Create(CExifDlg::IDD, &owner)) return FALSE;
        // These are a position and a size, unlike the owner's rectangle of edges: the owner ends
        // at x 400 and the panel covers 420 to 940, so the two do not overlap.
        panel.MoveWindow(420, 40, 520, 560);
        panel.ShowWindow(SW_SHOW);
        // The window becomes viewable only once the main loop runs, so a timer looks every 50 ms
        // and removes itself after printing the one ready line. The callback captures nothing and
        // gets the application through data; that object is global and outlives the timer.
        g_timeout_add(
            50,
            +[](gpointer data) -> gboolean {
                auto* self = static_cast<ExifDemoApp*>(data);
                GtkWidget* top = self->panel.GetTopLevelWidget();
                GdkWindow* w = top != nullptr ? gtk_widget_get_window(top) : nullptr;
                if (w == nullptr || !gdk_window_is_viewable(w)) return G_SOURCE_CONTINUE;
                // Waits until the X server has handled the requests so far, so a script that reads
                // the line finds the window in place.
                gdk_display_sync(gdk_window_get_display(w));
                std::printf("ready %lu %d\n", static_cast<unsigned long>(GDK_WINDOW_XID(w)),
                            self->panel.GetList().GetItemCount());
                // Output to a pipe is buffered in blocks, and without the flush a waiting script
                // would not see the line.
                std::fflush(stdout);
                return G_SOURCE_REMOVE;
            },
            this);
        return TRUE;
    }
};

// Built before main, which can therefore fill in the photo and language before AfxWinMain starts
// the application.
ExifDemoApp theApp;

}  // namespace

int main(int argc, char** argv) {
    // The option counts only as the first of exactly two arguments; two arguments that begin with
    // something else get the usage text.
    theApp.english = argc == 3 && std::string(argv[1]) == "--english";
    if (argc != 2 && !theApp.english) {
        std::fprintf(stderr, "usage: exif_panel_demo [--english] FOLDER\n");
        return 2;
    }
    // The last argument is the folder in both forms: argv[1] alone, or argv[2] after the option.
    theApp.photo = std::string(argv[argc - 1]) + "/harbour.jpg";
    // Written before the application starts, because InitInstance hands this path to the panel. A
    // failed write exits with 1, wrong arguments with 2.
    if (!WriteCameraPhoto(theApp.photo)) {
        std::fprintf(stderr, "exif_panel_demo: cannot write %s\n", theApp.photo.c_str());
        return 1;
    }
    return AfxWinMain(argc, argv);
}
