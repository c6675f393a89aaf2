/*
 * Checks the rules for saving a photo that need no window: which DPI values are offered, how a
 * typed file name gets its extension, which file type an existing extension preselects, and what
 * text explains a failed save. Most tests walk a table of inputs and expected results, and the
 * last one also uses a temporary folder with changed permissions.
 */
#include "lumidrafts/browser/photo_save.h"
#include "lumidrafts/browser/photo_save_flow.h"

#include "lumidrafts/common/langs.h"

#include "browser_test_util.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

std::vector<int> Standard() { return {std::begin(kStandardDpiValues), std::end(kStandardDpiValues)}; }

// Builds the expected list for a value that is not a standard one. The position is an index into
// the standard list, and its size is allowed too, which appends the value.
std::vector<int> With(int value, size_t at) {
    std::vector<int> list = Standard();
    list.insert(list.begin() + static_cast<long>(at), value);
    return list;
}

TEST(PhotoSaveTest, DpiListPlacesTheCurrentValueOnce) {
    struct Case {
        int current;
        std::vector<int> list;
        int index;
    };
    // Standard values keep the list as it is and give their own index, 0 for 72 up to 15 for 1200.
    // Other values from 50 to 10240 are inserted in rising order, so 110 lands at 3 and 2400 at
    // the end, 16. With 10241 the upper limit is passed, and like 0 and -1 it gives the plain list
    // and index 0.
    const Case cases[] = {
        {72, Standard(), 0},    {300, Standard(), 10},      {1200, Standard(), 15},       {110, With(110, 3), 3},
        {50, With(50, 0), 0},   {2400, With(2400, 16), 16}, {10240, With(10240, 16), 16}, {10241, Standard(), 0},
        {20000, Standard(), 0}, {-1, Standard(), 0},        {0, Standard(), 0},
    };
    for (const Case& c : cases) {
        std::vector<int> list = {1, 2, 3};  // refilled, not appended to
        EXPECT_EQ(BuildDpiList(list, c.current), c.index) << c.current;
        EXPECT_EQ(list, c.list) << c.current;
    }
}

TEST(PhotoSaveTest, ExtensionOfTheTypedNameIsCompletedByTheChosenType) {
    struct Case {
        std::string path, typedExt, defaultExt;
        int filterIndex;
        std::string incoming, result, ext;
    };
    // A recognised typed extension wins over the chosen type, so photo.PNG stays as it is under
    // type 1. An unknown one is treated as part of the name, so photo.xyz becomes photo.xyz.bmp.
    // With none typed, the incoming file's spelling is reused if it belongs to the chosen type:
    // type 5 gives tiff for shot.tiff but tif for shot.png. Type 0 acts like JPEG.
    const Case cases[] = {
        // The five image types, without a default extension.
        {"/p/photo", "", "", 1, "/p/x.png", "/p/photo.jpg", "jpg"},
        {"/p/photo", "", "", 1, "/p/x.jpeg", "/p/photo.jpeg", "jpeg"},
        {"/p/photo", "", "", 1, "/p/x.JPG", "/p/photo.JPG", "JPG"},
        {"/p/photo.PNG", "PNG", "", 1, "/p/x.jpg", "/p/photo.PNG", "PNG"},
        {"/p/photo.xyz", "xyz", "", 4, "/p/x.jpg", "/p/photo.xyz.bmp", "bmp"},
        {"/p/photo", "", "", 2, "/p/x.jpg", "/p/photo.png", "png"},
        {"/p/photo", "", "", 3, "", "/p/photo.gif", "gif"},
        {"/p/shot", "", "", 5, "/p/shot.tiff", "/p/shot.tiff", "tiff"},
        {"/p/shot", "", "", 5, "/p/shot.png", "/p/shot.tif", "tif"},
        {"/p/shot", "", "", 0, "/p/shot.png", "/p/shot.jpg", "jpg"},
        // A fixed extension is appended unless the name ends with it in any case.
        {"/p/album", "", "lmpage", 1, "", "/p/album.lmpage", "lmpage"},
        {"/p/album.txt", "txt", "lmpage", 1, "", "/p/album.txt.lmpage", "lmpage"},
        {"/p/album.LMPAGE", "LMPAGE", "lmpage", 1, "", "/p/album.LMPAGE", "LMPAGE"},
        {"/p/anim", "", "gif", 1, "", "/p/anim.gif", "gif"},
    };
    for (const Case& c : cases) {
        // Filled by the call with the extension the result ends with, without the dot and in its
        // actual case.
        std::string ext;
        EXPECT_EQ(CompleteSaveExtension(c.path, c.typedExt, c.defaultExt, c.filterIndex, c.incoming, ext), c.result)
            << c.path << " " << c.filterIndex;
        EXPECT_EQ(ext, c.ext) << c.path;
    }
}

TEST(PhotoSaveTest, IncomingExtensionPreselectsItsType) {
    // Indexes count from 1, and 0 means no type matches. The whole extension is compared without
    // regard to case, so "jpgx" is not taken for "jpg".
    const std::pair<const char*, int> cases[] = {{"jpg", 1}, {"JPEG", 1}, {"png", 2}, {"gif", 3}, {"Bmp", 4},
                                                 {"tif", 5}, {"tiff", 5}, {"raw", 0}, {"", 0},    {"jpgx", 0}};
    for (auto [ext, index] : cases) {
        EXPECT_EQ(ImageFilterIndexForExt(ext), index) << ext;
        EXPECT_EQ(IsRecognisedImageExt(ext), index != 0) << ext;
    }
}

TEST(PhotoSaveTest, FailedSaveNamesItsReason) {
    TempFolder dir;
    WriteText(dir / "locked.jpg", "x");
    ASSERT_EQ(::chmod((dir / "locked.jpg").c_str(), 0444), 0);
    CLangs* langs = CLangs::GetInstance(true);
    ASSERT_NE(langs, nullptr);
    struct Case {
        std::string path;
        int error;
        std::string contains;
    };
    // The unsupported extension is named even without a system error. Error 0 for a supported type
    // gives the general text, and other codes give the system's own reason.
    const Case cases[] = {
        {dir / "p.webp", 0, "webp"},
        {dir / "locked.jpg", EACCES, langs->GetText("save.failtosavereadonly")},
        {dir / "p.jpg", ENOSPC, std::strerror(ENOSPC)},
        {dir / "missing/p.png", ENOENT, std::strerror(ENOENT)},
        {dir / "p.png", 0, langs->GetText("batch.failtosave")},
    };
    for (const Case& c : cases) {
        const std::string message = DescribeSaveFailure(c.path, c.error);
        EXPECT_NE(message.find(c.contains), std::string::npos) << c.path << ": " << message;
        // Only the file without write permission may be reported as read-only; the others must not
        // send the user after the wrong cause.
        if (c.path != dir / "locked.jpg") {
            EXPECT_EQ(message.find(langs->GetText("save.failtosavereadonly")), std::string::npos) << message;
        }
    }
    // A folder this process cannot write to (the superuser can write anywhere).
    if (::geteuid() != 0) {
        // Mode 0555 lets the folder be entered and listed but not written to. The message has to
        // name the folder, since the photo itself does not exist yet. Write permission is restored
        // at the end so that the folder can be changed again.
        const std::string shut = dir / "shut";
        ASSERT_EQ(::mkdir(shut.c_str(), 0555), 0);
        EXPECT_NE(DescribeSaveFailure(shut + "/p.jpg", EACCES).find(shut), std::string::npos);
        ::chmod(shut.c_str(), 0755);
    }
}

}  // namespace
