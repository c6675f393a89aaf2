/*
 * Checks loading, saving and turning of image files against real files in a temporary folder.
 * Small pictures with known pixels are written first, go through the calls under test, and are
 * then judged by decoding them again, by comparing raw bytes, or by reading Exif through Exiv2 and
 * modes through stat. Besides pixels, the tests pin what a save does to its surroundings: the
 * Originals backup, links, file modes and leftover files. Each test makes its own folder or needs
 * none, so their order does not matter.
 */
#include "lumidrafts/effects/image_io.h"

#include "effects_test_util.h"
#include "gif_files.h"
#include "lumidrafts/common/image_metadata.h"
#include "lumidrafts/effects/bitmap_ex.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <iterator>
#include <memory>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <exiv2/exiv2.hpp>
#pragma GCC diagnostic pop

using namespace Gdiplus;
using effects_test::Solid;
using support::temp_dir;

namespace {

// The item's length counts bytes, hence 2 for a single 16-bit value.
void SetShort(Image& image, PROPID id, uint16_t value) {
    PropertyItem item{id, 2, PropertyTagTypeShort, &value};
    image.SetPropertyItem(&item);
}

// Exif text carries its terminating zero and the length counts it, so "TestMaker" is stored as 10
// bytes.
void SetText(Image& image, PROPID id, const char* text) {
    std::vector<char> v(text, text + std::strlen(text) + 1);
    PropertyItem item{id, uint32_t(v.size()), PropertyTagTypeASCII, v.data()};
    image.SetPropertyItem(&item);
}

// A failed lookup is a non-fatal failure: the test goes on with the zeroed CLSID rather than an
// uninitialised one.
CLSID Encoder(const wchar_t* mime) {
    CLSID c{};
    EXPECT_TRUE(GetEncoderClsid(mime, &c));
    return c;
}

// An 8 x 4 JPEG whose left half is red and right half blue, with Exif orientation 6 and a maker.
std::string WriteTurnedJpeg(const temp_dir& dir) {
    Bitmap b(8, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) b.SetPixel(x, y, Color(x < 4 ? 0xFFFF0000 : 0xFF0000FF));
    // Orientation 6 asks a reader to turn the picture a quarter clockwise. The pixels stay 8 x 4
    // here, so a loader that ignores the tag is noticed by the size alone.
    SetShort(b, PropertyTagOrientation, 6);
    SetText(b, PropertyTagEquipMake, "TestMaker");
    std::string path = dir / "turned.jpg";
    CLSID jpeg = Encoder(L"image/jpeg");
    EXPECT_EQ(b.Save(path.c_str(), &jpeg), Ok);
    return path;
}

// Reads the file with Exiv2 directly, so the check does not lean on the loader being tested. An
// absent key and an empty value both return an empty string; present tells them apart and must
// point to a bool.
std::string ExifValue(const std::string& path, const char* key, bool* present) {
    auto image = Exiv2::ImageFactory::open(path);
    image->readMetadata();
    auto& exif = image->exifData();
    auto it = exif.findKey(Exiv2::ExifKey(key));
    *present = it != exif.end();
    return *present ? it->toString() : std::string();
}

// The mask drops the file type bits and keeps permissions, setuid, setgid and sticky. If stat
// fails, the zeroed struct gives 0, which matches none of the modes expected here.
mode_t ModeOf(const std::string& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_mode & 07777;
}

// Directory iteration has no defined order, so the names are sorted to compare with a literal
// list. Subfolders are listed by name but not entered.
std::vector<std::string> FolderNames(const std::string& folder) {
    std::vector<std::string> names;
    for (auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(ImageIo, EncoderByExtension) {
    struct Case {
        const char* ext;
        bool ok, jpeg, gif;
    } cases[] = {{"jpg", true, true, false},   {"JPEG", true, true, false},  {"png", true, false, false},
                 {"gif", true, false, true},   {"bmp", true, false, false},  {"tif", true, false, false},
                 {"Tiff", true, false, false}, {"jpe", false, false, false}, {"", false, false, false}};
    for (const Case& c : cases) {
        CLSID clsid;
        // Both flags start as the opposite of what is expected, so a call that forgets to set one
        // fails the test. They are compared for accepted extensions alone; after a refusal their
        // values are left open.
        bool jpeg = !c.jpeg, gif = !c.gif;
        EXPECT_EQ(GetEncoderForExt(c.ext, &clsid, &jpeg, &gif), c.ok) << c.ext;
        if (c.ok) {
            EXPECT_EQ(jpeg, c.jpeg) << c.ext;
            EXPECT_EQ(gif, c.gif) << c.ext;
        }
    }
}

TEST(ImageIo, TurnedJpegLoadsUprightAndKeepsItsOrientationItem) {
    temp_dir dir;
    std::string path = WriteTurnedJpeg(dir);
    PropertyItemList items;
    std::unique_ptr<Bitmap> b(LoadImageFile(path, &items, true));
    ASSERT_TRUE(b);
    // The stored 8 x 4 picture comes out 4 x 8 once orientation 6 has been applied.
    EXPECT_EQ(b->GetWidth(), 4u);
    EXPECT_EQ(b->GetHeight(), 8u);
    EXPECT_EQ(b->GetPixelFormat(), PixelFormat32bppARGB);
    // The item still says 6 although the pixels are already upright, so code that saves this
    // bitmap with these items has to leave the tag out.
    EXPECT_EQ(items.GetOrientation(), 6);
    // The fixture sets no title; the expected text is the file name without its extension.
    EXPECT_EQ(items.GetTitle(), "turned");
    EXPECT_GT(items.GetFileTime(), 0);
    // Turned clockwise: the red left half is now on top.
    Color top, bottom;
    // Stored columns 0 to 3 become rows 0 to 3, so row 1 lies in the red half and row 6 in the
    // blue one. JPEG is lossy, hence thresholds instead of exact colours.
    b->GetPixel(2, 1, &top);
    b->GetPixel(2, 6, &bottom);
    EXPECT_GT(top.GetR(), 200);
    EXPECT_GT(bottom.GetB(), 200);
    EXPECT_EQ(LoadImageFile("", nullptr, true), nullptr);
    EXPECT_EQ(LoadImageFile(dir / "missing.png", nullptr, true), nullptr);
}

TEST(ImageIo, SavedPhotoHasNoOrientationButSoftwareAndItsOtherExif) {
    temp_dir dir;
    std::string path = WriteTurnedJpeg(dir);
    // The stale orientation can reach the saver by two routes, the property items and the metadata
    // read from the source file, so both combinations are tried.
    for (bool withMetadata : {false, true}) {
        PropertyItemList items;
        BitmapEx photo;
        ASSERT_TRUE(photo.LoadFile(path, &items, true));
        std::string out = dir / (withMetadata ? "with-metadata.jpg" : "items-only.jpg");
        std::unique_ptr<CImageMetadata> metadata(CreateImageMetadata());
        ASSERT_TRUE(metadata->ReadFile(path));
        ASSERT_TRUE(SaveImageFile(photo.GetGdiplusBitmap(false), out, false, 90, &items,
                                  withMetadata ? metadata.get() : nullptr));
        bool present = true;
        // Just the presence flag matters here; the returned text is ignored.
        ExifValue(out, "Exif.Image.Orientation", &present);
        EXPECT_FALSE(present) << out;
        EXPECT_EQ(ExifValue(out, "Exif.Image.Software", &present), "Lumidrafts") << out;
        EXPECT_EQ(ExifValue(out, "Exif.Image.Make", &present), "TestMaker") << out;
        // Loading it again does not turn it a second time.
        BitmapEx again;
        // The upright photo is 4 wide. Had a leftover tag been applied again, the width would be
        // 8.
        ASSERT_TRUE(again.LoadFile(out));
        EXPECT_EQ(again.GetWidth(), 4);
    }
}

TEST(ImageIo, ThreeFramesOfAGifInOrderAndOneOfAPng) {
    temp_dir dir;
    const std::string path = effects_test::WriteThreeFrameGif(dir);
    // The helper reports problems with non-fatal expectations, so this stops the test before it
    // decodes a file that was not written properly.
    ASSERT_FALSE(::testing::Test::HasFailure());
    std::vector<Bitmap*> frames;
    ASSERT_TRUE(LoadImageFrames(path, frames));
    ASSERT_EQ(frames.size(), 3u);
    // RGBQUAD lists blue first, so the helper's {0, 0, 255, 0} is red and the expected order is
    // red, green, blue.
    const ARGB expected[3] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF};
    for (int i = 0; i < 3; ++i) {
        Color c;
        frames[i]->GetPixel(2, 2, &c);
        EXPECT_EQ(c.GetValue(), expected[i]) << i;
        EXPECT_EQ(frames[i]->GetPixelFormat(), PixelFormat32bppARGB);
        // The caller owns the returned bitmaps and has to delete them.
        delete frames[i];
    }
    // The pointers are dangling after the loop, so the vector is emptied before it is filled
    // again.
    frames.clear();
    BitmapEx png = Solid(3, 3, 0xFF808080);
    ASSERT_TRUE(png.Save(dir / "one.png", false, 90, nullptr));
    ASSERT_TRUE(LoadImageFrames(dir / "one.png", frames));
    EXPECT_EQ(frames.size(), 1u);
    for (auto* f : frames) delete f;
    frames.clear();
    EXPECT_FALSE(LoadImageFrames(dir / "none.gif", frames));
}

TEST(ImageIo, OriginalsKeepTheFileAsBeforeItsFirstOverwrite) {
    temp_dir dir;
    std::string path = dir / "photo.png";
    BitmapEx first = Solid(4, 4, 0xFF0000FF);
    ASSERT_TRUE(first.Save(path, true, 90, nullptr));
    EXPECT_FALSE(std::filesystem::exists(dir / "Originals"));  // a new file is not backed up
    // Raw bytes are kept, so the later comparison proves the backup is a copy of the file and not
    // a new encoding of the same picture.
    std::string before = temp_dir::read(path);
    BitmapEx second = Solid(4, 4, 0xFF00FF00), third = Solid(4, 4, 0xFFFF0000);
    ASSERT_TRUE(second.Save(path, true, 90, nullptr));
    // The second overwrite must leave the backup alone: Originals still holds the blue picture,
    // not the green one that was on disk just before.
    ASSERT_TRUE(third.Save(path, true, 90, nullptr));
    EXPECT_EQ(FolderNames(dir / "Originals"), std::vector<std::string>{"photo.png"});
    EXPECT_EQ(temp_dir::read(dir / "Originals/photo.png"), before);
    BitmapEx now;
    ASSERT_TRUE(now.LoadFile(path));
    EXPECT_EQ(now.GetPixelArgb(1, 1), 0xFFFF0000u);
}

TEST(ImageIo, BadExtensionWritesNothing) {
    temp_dir dir;
    BitmapEx image = Solid(2, 2, 0xFFFFFFFF);
    for (const char* name : {"sub/photo.jpe", "sub/photo.lmcombine"}) {
        EXPECT_FALSE(image.Save(dir / name, true, 90, nullptr)) << name;
    }
    // The listing would also show "sub", so an extension must be refused before the target folder
    // is created.
    EXPECT_TRUE(FolderNames(dir.path()).empty());
    BitmapEx empty;
    EXPECT_FALSE(SaveImageFile(empty.GetGdiplusBitmap(true), dir / "empty.png", false, 90, nullptr, nullptr));
    // A size of 0 signals that encoding failed, here because there is no bitmap.
    EXPECT_EQ(GetEncodedImageSize(empty.GetGdiplusBitmap(true), "test.jpg", 90, nullptr), 0u);
    EXPECT_GT(GetEncodedImageSize(image.GetGdiplusBitmap(false), "test.jpg", 90, nullptr), 0u);
}

TEST(ImageIo, SaveIntoNewFolderGivesTheUsualMode) {
    temp_dir dir;
    BitmapEx image = Solid(2, 2, 0xFF000000);
    std::string path = dir / "a/b/new.bmp";
    ASSERT_TRUE(image.Save(path, false, 90, nullptr));
    // umask can be read only by setting it, so the old value is put back at once. With a mask of
    // 022 the expected mode is 0666 & ~022 = 0644; a file left with a private mode such as 0600
    // would fail.
    mode_t mask = ::umask(022);
    ::umask(mask);
    EXPECT_EQ(ModeOf(path), 0666 & ~mask);
}

// Acts like a disk that fills up: half of the data really reaches the descriptor before failure is
// reported, so the saver has a partial file to deal with.
struct FailingSink : CImageFileSink {
    bool Write(int fd, const uint8_t* data, size_t size) override {
        CImageFileSink::Write(fd, data, size / 2);
        return false;
    }
};

TEST(ImageIo, FailedEncodeLeavesTheOldPhotoWholeWithItsMode) {
    temp_dir dir;
    std::string path = dir / "photo.jpg";
    BitmapEx old = Solid(6, 6, 0xFF00FF00);
    ASSERT_TRUE(old.Save(path, false, 90, nullptr));
    // A mode unlike the usual 0644 shows whether it is carried over from the old file or simply
    // set afresh.
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    std::string before = temp_dir::read(path);
    BitmapEx replacement = Solid(6, 6, 0xFFFF0000);
    FailingSink sink;
    // The same save as below, but with the failing sink in place of the default one.
    EXPECT_FALSE(SaveImageFile(replacement.GetGdiplusBitmap(false), path, false, 90, nullptr, nullptr, sink));
    EXPECT_EQ(temp_dir::read(path), before);
    EXPECT_EQ(ModeOf(path), 0640u);
    EXPECT_EQ(FolderNames(dir.path()), std::vector<std::string>{"photo.jpg"});  // no temporary file left
    // A save that works keeps the mode too.
    ASSERT_TRUE(replacement.Save(path, false, 90, nullptr));
    EXPECT_EQ(ModeOf(path), 0640u);
    EXPECT_NE(temp_dir::read(path), before);
}

TEST(ImageIo, SaveThroughALinkKeepsTheLink) {
    temp_dir dir;
    std::filesystem::create_directory(dir / "real");
    std::string real = dir / "real/photo.png";
    BitmapEx old = Solid(3, 3, 0xFF0000FF);
    ASSERT_TRUE(old.Save(real, false, 90, nullptr));
    std::string link = dir / "link.png";
    ASSERT_EQ(::symlink(real.c_str(), link.c_str()), 0);
    BitmapEx updated = Solid(3, 3, 0xFFFFFF00);
    // Replacing the file at the link's own path would turn the link into a plain file and leave
    // the target old. The checks below want the link intact, the new pixels in the target, and
    // nothing extra beside it.
    ASSERT_TRUE(updated.Save(link, false, 90, nullptr));
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    BitmapEx check;
    ASSERT_TRUE(check.LoadFile(real));
    EXPECT_EQ(check.GetPixelArgb(1, 1), 0xFFFFFF00u);
    EXPECT_EQ(FolderNames(dir / "real"), std::vector<std::string>{"photo.png"});
}

TEST(ImageIo, TranslucentAreasOfAGifBecomeWhite) {
    temp_dir dir;
    BitmapEx image(4, 4);
    // Fully transparent red: if alpha were merely dropped, the area would come back red instead of
    // white.
    effects_test::Fill(image, 0x00FF0000);
    image.GetGdiplusBitmap(false)->SetPixel(0, 0, Color(0xFF000080));
    std::string path = dir / "clear.gif";
    ASSERT_TRUE(image.Save(path, false, 90, nullptr));
    BitmapEx back;
    ASSERT_TRUE(back.LoadFile(path));
    EXPECT_EQ(back.GetPixelArgb(3, 3), 0xFFFFFFFFu);
    // The opaque pixel fits in the palette and GIF compression is lossless, so an exact match is
    // expected.
    EXPECT_EQ(back.GetPixelArgb(0, 0), 0xFF000080u);
}

// A JPEG has no alpha: each pixel is saved over white, as a GIF is. One 16 x 16 block per case
// keeps the chroma of neighbouring blocks apart.
TEST(ImageIo, TranslucentPixelsOfAJpegComposeOverWhite) {
    // Alpha runs from 0 to 255. For 0x80204060, a is 128/255, so red should be 127 + 32 * 0.502,
    // about 143, green about 159 and blue about 175.
    const uint32_t cases[] = {0x00FF0000, 0x00000000, 0x40000080, 0x80204060, 0xC0FF0000, 0xFE00FF00, 0xFF102030};
    const int n = int(std::size(cases));
    BitmapEx image(16 * n, 16);
    for (int i = 0; i < n; ++i)
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) effects_test::Set(image, 16 * i + x, y, cases[i]);
    temp_dir dir;
    const std::string path = dir / "over-white.jpg";
    ASSERT_TRUE(image.Save(path, false, 100, nullptr));
    BitmapEx back;
    ASSERT_TRUE(back.LoadFile(path));
    for (int i = 0; i < n; ++i) {
        // Samples near the middle of the block, away from its neighbours' colours. The tolerance
        // of 3 below allows for JPEG rounding at quality 100.
        const uint32_t c = cases[i], p = back.GetPixelArgb(16 * i + 8, 8);
        const double a = effects_test::A(c) / 255.0;
        auto over = [a](int channel) { return 255 * (1 - a) + channel * a; };
        EXPECT_EQ(effects_test::A(p), 255) << i;
        EXPECT_NEAR(effects_test::R(p), over(effects_test::R(c)), 3) << i;
        EXPECT_NEAR(effects_test::G(p), over(effects_test::G(c)), 3) << i;
        EXPECT_NEAR(effects_test::B(p), over(effects_test::B(c)), 3) << i;
    }
}

TEST(ImageIo, TransformTurnsJpegAndOtherFiles) {
    temp_dir dir;
    std::string jpeg = dir / "p.jpg", png = dir / "p.png";
    BitmapEx image(16, 8);
    effects_test::Fill(image, 0xFF202020);
    ASSERT_TRUE(image.Save(jpeg, false, 90, nullptr));
    // Set after the JPEG was saved, so just the PNG carries the red marker, where it can be
    // compared exactly.
    image.GetGdiplusBitmap(false)->SetPixel(0, 0, Color(0xFFFF0000));
    ASSERT_TRUE(image.Save(png, false, 90, nullptr));
    ::chmod(png.c_str(), 0604);

    std::string before = temp_dir::read(jpeg);
    // 12 and 18 lie on either side of the GDI+ transform values 13 to 17. They must be refused
    // with the file's bytes unchanged.
    EXPECT_FALSE(TransformImageFile(jpeg, 12, false));
    EXPECT_FALSE(TransformImageFile(jpeg, 18, false));
    EXPECT_EQ(temp_dir::read(jpeg), before);

    // 13 is a quarter turn clockwise, so 16 x 8 becomes 8 x 16. The true asks for a backup, which
    // must hold the bytes from before the turn.
    ASSERT_TRUE(TransformImageFile(jpeg, 13, true));
    BitmapEx turned;
    ASSERT_TRUE(turned.LoadFile(jpeg));
    EXPECT_EQ(turned.GetWidth(), 8);
    EXPECT_EQ(turned.GetHeight(), 16);
    EXPECT_EQ(temp_dir::read(dir / "Originals/p.jpg"), before);

    // 16 mirrors left to right: the marker moves from x = 0 to 16 - 1 - 0 = 15 and stays in row 0.
    ASSERT_TRUE(RotateImageFileLossless(png, 16, false));
    BitmapEx mirrored;
    ASSERT_TRUE(mirrored.LoadFile(png));
    EXPECT_EQ(mirrored.GetPixelArgb(15, 0), 0xFFFF0000u);
    EXPECT_EQ(ModeOf(png), 0604u);
    EXPECT_EQ(FolderNames(dir.path()), (std::vector<std::string>{"Originals", "p.jpg", "p.png"}));
}

TEST(ImageIo, ReadOnlyPhotoIsNotTransformedNorSavedOver) {
    temp_dir dir;
    std::string path = dir / "locked.jpg";
    BitmapEx image = Solid(8, 4, 0xFF336699);
    ASSERT_TRUE(image.Save(path, false, 90, nullptr));
    // The folder stays writable, so replacing the file by a rename would still be possible; the
    // refusal has to come from the photo's own mode.
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    std::string before = temp_dir::read(path);
    EXPECT_FALSE(TransformImageFile(path, 13, true));
    EXPECT_EQ(temp_dir::read(path), before);
    EXPECT_EQ(ModeOf(path), 0444u);
    // The refusal must come before the backup step, or a failed turn would leave an Originals
    // folder behind.
    EXPECT_FALSE(std::filesystem::exists(dir / "Originals"));
    // Nor saved over.
    BitmapEx other = Solid(8, 4, 0xFF000000);
    EXPECT_FALSE(other.Save(path, true, 90, nullptr));
    EXPECT_EQ(temp_dir::read(path), before);
    EXPECT_FALSE(std::filesystem::exists(dir / "Originals"));
}

// Orientations 5 to 8 swap the sides of the 3 x 2 bitmap. For 6, the pixel at (0, 0) goes to (2 -
// 1 - 0, 0) = (1, 0). 1 and 5 both leave the corner in place and differ by width. 9 is out of
// range and counts as success with nothing changed, whereas a null bitmap fails.
TEST(ImageIo, RotateFlipByOrientationTable) {
    struct Case {
        int orientation;
        int w, h;
        int redX, redY;  // where the top-left pixel goes
    } cases[] = {{1, 3, 2, 0, 0}, {2, 3, 2, 2, 0}, {3, 3, 2, 2, 1}, {4, 3, 2, 0, 1}, {5, 2, 3, 0, 0},
                 {6, 2, 3, 1, 0}, {7, 2, 3, 1, 2}, {8, 2, 3, 0, 2}, {9, 3, 2, 0, 0}};
    for (const Case& c : cases) {
        Bitmap b(3, 2);
        b.SetPixel(0, 0, Color(0xFFFF0000));
        ASSERT_TRUE(RotateFlipByOrientation(&b, c.orientation));
        EXPECT_EQ(int(b.GetWidth()), c.w) << c.orientation;
        Color p;
        b.GetPixel(c.redX, c.redY, &p);
        EXPECT_EQ(p.GetValue(), 0xFFFF0000u) << c.orientation;
    }
    EXPECT_FALSE(RotateFlipByOrientation(nullptr, 6));
}

}  // namespace
