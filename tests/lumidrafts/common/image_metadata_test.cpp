/*
 * Checks two carriers of picture metadata: PropertyItemList, which works on images in memory, and
 * CImageMetadata, which works on picture files. The in-memory tests put property items on tiny
 * bitmaps, load them into a list, then look at the summary the list builds or at a second bitmap
 * the list is applied to. The file tests write small JPEGs into a temporary folder, copy metadata
 * between them and read single tags back. On both paths an ordinary write leaves the orientation
 * behind and puts the program's name in the software item. The tests share only the small helpers,
 * so they can run in any order.
 */
#include "lumidrafts/common/image_metadata.h"

#include "lumidrafts/platform/imaging/codecs.h"
#include "photo_files.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>

using namespace Gdiplus;

namespace {

// The item borrows the address of the by-value parameter, which lives until the call returns; 2 is
// the byte length of one short. ASSERT_EQ needs a void function and leaves only this helper, so a
// failure here is reported but the calling test goes on.
void SetShort(Image& image, PROPID id, uint16_t value) {
    PropertyItem item{id, 2, PropertyTagTypeShort, &value};
    ASSERT_EQ(image.SetPropertyItem(&item), Ok);
}

void SetText(Image& image, PROPID id, const char* text) {
    // The extra byte takes in the terminating NUL, which counts in the length of an ASCII item and
    // which TextOf relies on to find the end. The vector also provides the writable memory that
    // the item's value pointer asks for.
    std::vector<char> v(text, text + std::strlen(text) + 1);
    PropertyItem item{id, uint32_t(v.size()), PropertyTagTypeASCII, v.data()};
    ASSERT_EQ(image.SetPropertyItem(&item), Ok);
}

std::string TextOf(Image& image, PROPID id) {
    uint32_t size = image.GetPropertyItemSize(id);
    if (size == 0) return "<none>";
    // The size covers the item header as well as its value. Whole 64-bit units keep the header
    // aligned, and the division rounds up: 33 bytes take 5 units.
    std::vector<uint64_t> buffer((size + 7) / 8);
    auto* item = reinterpret_cast<PropertyItem*>(buffer.data());
    if (image.GetPropertyItem(id, size, item) != Ok) return "<none>";
    // The value pointer leads into the buffer, so the text is copied out before the buffer goes
    // away.
    return std::string(static_cast<const char*>(item->value));
}

TEST(PropertyItemList, OrientationOnlyInItsRange) {
    // Orientation runs from 1 to 8. The values 0 and 9 lie just outside and come back as 0, which
    // is also the answer when there is no orientation item.
    struct Case {
        int value, expected;
    } cases[] = {{1, 1}, {6, 6}, {8, 8}, {0, 0}, {9, 0}};
    for (const Case& c : cases) {
        Bitmap b(2, 2);
        SetShort(b, PropertyTagOrientation, uint16_t(c.value));
        PropertyItemList list;
        ASSERT_TRUE(list.LoadFromImage(&b, "t", 5));
        EXPECT_EQ(list.GetOrientation(), c.expected) << c.value;
    }
    // An image without items still loads successfully and gives an empty list; only the null image
    // is a failure.
    Bitmap none(2, 2);
    PropertyItemList list;
    EXPECT_TRUE(list.Load(&none, "t", 0));
    EXPECT_EQ(list.GetCount(), 0u);
    EXPECT_EQ(list.GetOrientation(), 0);
    EXPECT_FALSE(list.LoadFromImage(nullptr, "t", 0));
}

TEST(PropertyItemList, ApplyLeavesOutOrientationAndThumbnailsAndNamesTheProgram) {
    Bitmap source(2, 2);
    SetShort(source, PropertyTagOrientation, 6);
    SetShort(source, 20507, 1);  // a thumbnail item
    SetText(source, PropertyTagEquipMake, "Maker");
    PropertyItemList list;
    ASSERT_TRUE(list.LoadFromImage(&source, "photo", 1));
    // All three items are in the list after loading, so the filtering happens when the list is
    // applied, not when it is read.
    EXPECT_EQ(list.GetCount(), 3u);

    Bitmap target(2, 2);
    // An item that the source lacks: it would survive if ApplyTo merged into the target instead of
    // replacing what is there.
    SetText(target, PropertyTagArtist, "stale");
    ASSERT_TRUE(list.ApplyTo(&target));
    EXPECT_EQ(TextOf(target, PropertyTagArtist), "<none>");  // everything it held is gone
    EXPECT_EQ(target.GetPropertyItemSize(PropertyTagOrientation), 0u);
    EXPECT_EQ(target.GetPropertyItemSize(20507), 0u);
    EXPECT_EQ(TextOf(target, PropertyTagEquipMake), "Maker");
    EXPECT_EQ(TextOf(target, PropertyTagSoftwareUsed), kImageSoftwareName);  // Make is descriptive

    // A kept software item is replaced by the program's.
    Bitmap other(2, 2);
    SetText(other, PropertyTagSoftwareUsed, "Another editor");
    PropertyItemList withSoftware;
    withSoftware.LoadFromImage(&other, "x", 0);
    Bitmap out(2, 2);
    ASSERT_TRUE(withSoftware.ApplyToImage(&out));
    EXPECT_EQ(TextOf(out, PropertyTagSoftwareUsed), kImageSoftwareName);

    // Nothing descriptive: no software item is added.
    Bitmap plain(2, 2);
    SetShort(plain, PropertyTagOrientation, 3);
    PropertyItemList onlyOrientation;
    onlyOrientation.LoadFromImage(&plain, "p", 0);
    Bitmap bare(2, 2);
    ASSERT_TRUE(onlyOrientation.ApplyToImage(&bare));
    EXPECT_EQ(bare.GetPropertyCount(), 0u);
    EXPECT_FALSE(onlyOrientation.ApplyToImage(nullptr));
}

TEST(ImageMetadata, UnreadableFilesLeaveTheObjectEmpty) {
    support::temp_dir dir;
    std::unique_ptr<CImageMetadata> metadata(CreateImageMetadata());
    EXPECT_TRUE(metadata->IsEmpty());
    // Two kinds of failure are tried, a path with no file and then a file that exists but cannot
    // be decoded.
    EXPECT_FALSE(metadata->ReadFile(dir / "missing.jpg"));
    support::temp_dir::write(dir / "junk.jpg", "not a picture");
    EXPECT_FALSE(metadata->ReadFile(dir / "junk.jpg"));
    EXPECT_TRUE(metadata->IsEmpty());
    // A refused write must leave the target's bytes as they were, which the next check reads back.
    EXPECT_FALSE(metadata->WriteFile(dir / "junk.jpg", false));
    EXPECT_EQ(support::temp_dir::read(dir / "junk.jpg"), "not a picture");
    metadata->RemoveThumbnail();  // nothing to remove
}

TEST(ImageMetadata, ReadsExifOfAJpeg) {
    support::temp_dir dir;
    Bitmap b(8, 8);
    SetText(b, PropertyTagEquipModel, "Model 7");
    CLSID jpeg{};
    uint32_t n = 0, size = 0;
    GetImageEncodersSize(&n, &size);
    // The size is in bytes for the whole block, not a count of encoders. info points into buf, so
    // buf has to outlive the loop below.
    std::vector<uint8_t> buf(size);
    auto* info = reinterpret_cast<ImageCodecInfo*>(buf.data());
    GetImageEncoders(n, size, info);
    for (uint32_t i = 0; i < n; ++i)
        if (std::wstring(info[i].MimeType) == L"image/jpeg") jpeg = info[i].Clsid;
    std::string path = dir / "m.jpg";
    ASSERT_EQ(b.Save(path.c_str(), &jpeg), Ok);
    std::unique_ptr<CImageMetadata> metadata(CreateImageMetadata());
    ASSERT_TRUE(metadata->ReadFile(path));
    EXPECT_FALSE(metadata->IsEmpty());
    // The target is the very file that was read, and the same object then reads it again. This
    // covers writing in place as well as reusing an object that already holds metadata.
    ASSERT_TRUE(metadata->WriteFile(dir / "m.jpg", true));
    ASSERT_TRUE(metadata->ReadFile(path));
    EXPECT_FALSE(metadata->IsEmpty());
}

TEST(ImageMetadata, SummaryOfAJpegsExif) {
    support::temp_dir dir;
    const std::string path = dir / "summary.jpg";
    photo_files::WritePicture(path, 16, 8);
    // The values are picked so that each rule of the summary shows: fractions are divided, a long
    // model name is cut, and a small ISO figure is scaled although an exposure index is there too.
    // In the user comment, charset=Ascii names the encoding and is not part of the text.
    photo_files::WriteExif(path, {{"Exif.Image.Make", "Maker"},
                                  {"Exif.Image.Model", std::string(60, 'm')},
                                  {"Exif.Image.Orientation", "6"},
                                  {"Exif.Image.Artist", "Ann"},
                                  {"Exif.Image.DateTime", "2010:01:02 03:04:05"},
                                  {"Exif.Photo.FNumber", "28/10"},
                                  {"Exif.Photo.ExposureTime", "1/250"},
                                  {"Exif.Photo.ISOSpeedRatings", "1"},
                                  {"Exif.Photo.ExposureIndex", "100/1"},
                                  {"Exif.Photo.Flash", "16"},
                                  {"Exif.Image.XResolution", "300/1"},
                                  {"Exif.Image.YResolution", "300/1"},
                                  {"Exif.Image.ResolutionUnit", "3"},
                                  {"Exif.Photo.UserComment", "charset=Ascii hello"},
                                  {"Exif.Photo.PixelXDimension", "16"},
                                  {"Exif.Photo.PixelYDimension", "8"}});
    std::unique_ptr<CImageMetadata> metadata(ReadImageMetadata(path));
    ASSERT_TRUE(metadata);
    std::unique_ptr<PhotoExifInfo> info;
    metadata->GetExifInfo(info);
    ASSERT_TRUE(info);
    // The title is the file name without its folder and extension.
    EXPECT_EQ(info->title, "summary");
    EXPECT_STREQ(info->camera.make, "Maker");
    // Of the sixty letters written, 39 remain in the fixed-size text.
    EXPECT_EQ(std::string(info->camera.model), std::string(39, 'm'));
    EXPECT_EQ(info->camera.orientation, 6);
    EXPECT_EQ(info->artist, "Ann");
    EXPECT_STREQ(info->camera.date, "2010:01:02 03:04:05");  // no original date: the file date
    // 28/10 becomes 2.8, and 1/250 becomes 0.004 on the next line.
    EXPECT_FLOAT_EQ(info->camera.aperture, 2.8f);
    EXPECT_FLOAT_EQ(info->camera.exposureTime, 0.004f);
    EXPECT_EQ(info->camera.iso, 200);  // below 50 is a factor of 200, over the exposure index
    // The flag tells that the tag exists, not that the flash fired: in Exif the fired bit is bit
    // 0, which is clear in 16.
    EXPECT_TRUE(info->camera.flashPresent);
    EXPECT_EQ(info->camera.flash, 16);
    EXPECT_EQ(info->xResolutionText, "300 Unit(3)");
    EXPECT_EQ(info->yResolutionText, "300 Unit(3)");
    EXPECT_STREQ(info->camera.comment, "hello");
    EXPECT_EQ(info->camera.width, 16);
    // The template turns the stored numbers back into photographic notation, so 0.004 prints as
    // 1/250s and 2.8 as F2.8.
    EXPECT_EQ(info->ExpandTemplate("[MAKE] [S] [F] [ISO]"), "Maker 1/250s F2.8 ISO 200");
    EXPECT_EQ(metadata->GetResolution(), 300);
}

TEST(ImageMetadata, CopyrightCommentAndApertureRules) {
    struct Case {
        // Values with an inner NUL are built with an explicit length, since a plain literal would
        // end there: John, NUL and Studio make 4 + 1 + 6 = 11 bytes.
        std::vector<std::pair<std::string, std::string>> exif;
        // The JPEG's own comment, as opposed to the Exif user comment. The summary takes it when
        // there is no user comment, and blanks at both ends are cut in either case.
        std::string fileComment;
        std::string photographer, editor, comment;
        // Without an FNumber the aperture comes from the APEX value, as 2 to the power of half of
        // it: 4/1 gives 4 and, from the maximum aperture, 2/1 gives 2.
        float aperture;
    } cases[] = {
        {{{"Exif.Image.Copyright", std::string("John\0Studio", 11)}}, "", "John", "Studio", "", 0},
        {{{"Exif.Image.Copyright", std::string(" \0Studio", 8)}}, "", "", "Studio", "", 0},
        {{{"Exif.Image.Copyright", "John"}}, "", "John", "", "", 0},
        {{{"Exif.Photo.UserComment", "charset=Ascii   spaced  "}}, "", "", "", "spaced", 0},
        {{{"Exif.Image.Make", "M"}}, "  from the file  ", "", "", "from the file", 0},
        {{{"Exif.Photo.ApertureValue", "4/1"}}, "", "", "", "", 4.f},
        {{{"Exif.Photo.MaxApertureValue", "2/1"}}, "", "", "", "", 2.f},
    };
    support::temp_dir dir;
    int n = 0;
    for (const Case& c : cases) {
        // n moves on here, so the failure messages below show one more than the number in the file
        // name: c0.jpg is reported as 1.
        const std::string path = dir / ("c" + std::to_string(n++) + ".jpg");
        photo_files::WritePicture(path, 4, 4);
        photo_files::WriteExif(path, c.exif, c.fileComment);
        std::unique_ptr<CImageMetadata> metadata(ReadImageMetadata(path));
        ASSERT_TRUE(metadata) << n;
        std::unique_ptr<PhotoExifInfo> info;
        metadata->GetExifInfo(info);
        EXPECT_EQ(info->photographerCopyright, c.photographer) << n;
        EXPECT_EQ(info->editorCopyright, c.editor) << n;
        EXPECT_EQ(std::string(info->camera.comment), c.comment) << n;
        EXPECT_NEAR(info->camera.aperture, c.aperture, 1e-4) << n;
    }
}

TEST(ImageMetadata, RoundTripDropsOrientationAndNamesTheProgram) {
    support::temp_dir dir;
    const std::string source = dir / "source.jpg", target = dir / "target.jpg";
    photo_files::WritePicture(source, 8, 8);
    photo_files::WriteExif(source, {{"Exif.Image.Orientation", "6"}, {"Exif.Image.Model", "Cam"}}, "note");
    // The target must already be a picture, because WriteFile is used here to put metadata into an
    // existing file.
    photo_files::WritePicture(target, 8, 8);

    std::unique_ptr<CImageMetadata> metadata(CreateImageMetadata());
    ASSERT_TRUE(metadata->ReadFile(source));
    // -1 means that no resolution is known. Setting 0 does not count as a resolution and leaves it
    // at -1.
    EXPECT_EQ(metadata->GetResolution(), -1);
    metadata->SetResolution(0);
    EXPECT_EQ(metadata->GetResolution(), -1);
    metadata->SetResolution(300);
    EXPECT_EQ(metadata->GetResolution(), 300);
    ASSERT_TRUE(metadata->WriteFile(target, false));
    EXPECT_EQ(photo_files::ExifText(target, "Exif.Image.Orientation"), "<none>");
    EXPECT_EQ(photo_files::ExifText(target, "Exif.Image.Software"), "Lumidrafts");
    EXPECT_EQ(photo_files::ExifText(target, "Exif.Image.Model"), "Cam");
    // The 300 set above is stored as the fraction 300/1 with unit 2, which is inches in Exif.
    EXPECT_EQ(photo_files::ExifText(target, "Exif.Image.XResolution"), "300/1");
    EXPECT_EQ(photo_files::ExifText(target, "Exif.Image.ResolutionUnit"), "2");
    // The object keeps its own orientation; a clone is a deep copy.
    std::unique_ptr<PhotoExifInfo> info;
    metadata->GetExifInfo(info);
    EXPECT_EQ(info->camera.orientation, 6);
    // Clone hands over a new object that the caller must delete. Clearing the first object right
    // after shows that the two share nothing.
    std::unique_ptr<CImageMetadata> clone(metadata->Clone());
    metadata->Clear();
    EXPECT_TRUE(metadata->IsEmpty());
    EXPECT_FALSE(clone->IsEmpty());
    EXPECT_EQ(clone->GetResolution(), 300);
    // The written file reads back, the comment too.
    std::unique_ptr<CImageMetadata> again(ReadImageMetadata(target));
    ASSERT_TRUE(again);
    // info still holds the earlier summary with orientation 6; the call has to replace it, as the
    // 0 below confirms.
    again->GetExifInfo(info);
    EXPECT_STREQ(info->camera.comment, "note");
    EXPECT_EQ(info->camera.orientation, 0);

    // A JPEG without metadata: read, empty, a summary of only title and time.
    const std::string bare = dir / "bare.jpg";
    photo_files::WritePicture(bare, 4, 4);
    // ReadImageMetadata has two results to tell apart. An empty object means that the file was
    // read and held no metadata, while null, as for the missing file at the end, means that it
    // could not be read.
    std::unique_ptr<CImageMetadata> none(ReadImageMetadata(bare));
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->IsEmpty());
    none->GetExifInfo(info);
    EXPECT_EQ(info->title, "bare");
    std::vector<std::string> labels, values;
    info->GetListing(labels, values);
    EXPECT_TRUE(labels.empty());
    EXPECT_EQ(ReadImageMetadata(dir / "missing.jpg"), nullptr);
}

TEST(ImageMetadata, CopyBetweenFilesByFlags) {
    support::temp_dir dir;
    const std::string raw = dir / "raw.jpg";
    photo_files::WritePicture(raw, 8, 8);
    photo_files::WriteExif(raw, {{"Exif.Image.Orientation", "8"}, {"Exif.Image.Make", "Maker"}}, "from raw");
    struct Case {
        // The rows show bits 4, 8 and 1 at work. With 4 the source's Exif block replaces the
        // target's, and with 8 but not 4 the target keeps its own artist. With 1 the block is
        // taken over as it is, orientation 8 included; 124 is 4 + 8 + 16 + 32 + 64, so 1 is off,
        // the orientation is dropped and the software name is written.
        unsigned flags;
        const char* orientation;
        const char* software;
        const char* make;
        const char* ownArtist;
    } cases[] = {
        {124, "<none>", "Lumidrafts", "Maker", "<none>"},
        {4 + 1, "8", "<none>", "Maker", "<none>"},  // the whole Exif block is replaced
        {8 + 1, "<none>", "<none>", "<none>", "Own"},
    };
    int n = 0;
    for (const Case& c : cases) {
        // A new target for each row, so that what one set of flags wrote cannot show up in the
        // next.
        const std::string target = dir / ("t" + std::to_string(n++) + ".jpg");
        photo_files::WritePicture(target, 8, 8);
        photo_files::WriteExif(target, {{"Exif.Image.Artist", "Own"}});
        ASSERT_TRUE(CopyImageMetadata(target, raw, c.flags)) << c.flags;
        EXPECT_EQ(photo_files::ExifText(target, "Exif.Image.Orientation"), c.orientation) << c.flags;
        EXPECT_EQ(photo_files::ExifText(target, "Exif.Image.Software"), c.software) << c.flags;
        EXPECT_EQ(photo_files::ExifText(target, "Exif.Image.Make"), c.make) << c.flags;
        EXPECT_EQ(photo_files::ExifText(target, "Exif.Image.Artist"), c.ownArtist) << c.flags;
    }
    // The target comes first and the source second. The first call fails on its source, as t0.jpg
    // remains from the loop, and the second fails on its target.
    EXPECT_FALSE(CopyImageMetadata(dir / "t0.jpg", dir / "missing.jpg", 124));
    EXPECT_FALSE(CopyImageMetadata(dir / "missing.jpg", raw, 124));
}

void SetItem(Image& image, PROPID id, uint16_t type, const void* data, uint32_t length) {
    std::vector<char> v(static_cast<const char*>(data), static_cast<const char*>(data) + length);
    PropertyItem item{id, length, type, v.data()};
    ASSERT_EQ(image.SetPropertyItem(&item), Ok);
}

TEST(PropertyItemList, SummaryFromItems) {
    Bitmap b(2, 2);
    // Nine bytes: a blank for the missing photographer, a NUL, the six letters of the editor and
    // the closing NUL.
    SetItem(b, PropertyTagCopyright, PropertyTagTypeASCII, " \0Studio\0", 9);
    SetText(b, PropertyTagEquipModel, "Cam");
    SetShort(b, PropertyTagOrientation, 9);
    SetShort(b, 34855, 2);    // ISO below 50
    SetShort(b, 41493, 100);  // exposure index: ignored once ISO is set
    SetShort(b, 37385, 24);   // flash
    SetText(b, 36867, "2011:07:04 12:30:00");
    SetText(b, 306, "1999:01:01 00:00:00");
    // A rational is two 32-bit numbers, numerator then denominator, hence the length 8.
    int32_t exposure[2] = {1, 125};
    SetItem(b, 33434, PropertyTagTypeRational, exposure, 8);
    int32_t shutter[2] = {10, 1};  // would give 1/1024 if the exposure time were missing
    SetItem(b, 37377, PropertyTagTypeSRational, shutter, 8);
    // A user comment begins with an eight-byte character code. The text after it is five letters
    // and three blanks, which makes 16 bytes in all.
    SetItem(b, 37510, PropertyTagTypeUndefined, "ASCII\0\0\0hello   ", 16);
    PropertyItemList list;
    ASSERT_TRUE(list.Load(&b, "photo", 42));
    std::unique_ptr<PhotoExifInfo> info;
    list.GetExifInfo(info);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->title, "photo");
    EXPECT_EQ(info->fileTime, 42);
    EXPECT_EQ(info->photographerCopyright, "");
    EXPECT_EQ(info->editorCopyright, "Studio");
    EXPECT_STREQ(info->camera.model, "Cam");
    EXPECT_EQ(info->camera.orientation, 0);
    EXPECT_EQ(list.GetOrientation(), 0);
    // The stored 2 is taken as a factor of 200, so the result is 400, and the exposure index of
    // 100 does not override it.
    EXPECT_EQ(info->camera.iso, 400);
    EXPECT_TRUE(info->camera.flashPresent);
    EXPECT_EQ(info->camera.flash, 24);
    EXPECT_STREQ(info->camera.date, "2011:07:04 12:30:00");
    EXPECT_FLOAT_EQ(info->camera.exposureTime, 1.f / 125);
    EXPECT_STREQ(info->camera.comment, "hello");
    // The comment's trailing blanks were cut in the list: the saved item ends after "hello".
    const PropertyItem* comment = list.Find(37510);
    ASSERT_NE(comment, nullptr);
    // Adding 8 steps over the character code; the three blanks have become NULs in place.
    EXPECT_EQ(std::string(static_cast<const char*>(comment->value) + 8, 8), std::string("hello\0\0\0", 8));

    Bitmap other(2, 2);
    SetShort(other, 41493, 100);
    SetText(other, PropertyTagCopyright, "John");
    PropertyItemList second;
    second.Load(&other, "o", 0);
    // The summary from the first list is passed in again. Its ISO of 400 and its editor, Studio,
    // must not remain in the new one.
    second.GetExifInfo(info);
    EXPECT_EQ(info->camera.iso, 100);
    EXPECT_EQ(info->photographerCopyright, "John");
    EXPECT_EQ(info->editorCopyright, "");
}

// Applies lists with different contents and compares the ids that arrive. Model 272 is
// descriptive, so software 305 joins it, while 274 and the thumbnail ids 20498 and 20539 stay
// behind. Item 41986 is written but does not count as descriptive, so no 305 is added.
TEST(PropertyItemList, WriteBackFilter) {
    struct Case {
        const char* name;
        std::vector<PROPID> kept;  // set as short items, orientation and thumbnail ids among them
        std::vector<PROPID> written;
    } cases[] = {
        {"software only", {305}, {305}},
        {"model and orientation", {272, 274, 20498, 20539}, {272, 305}},
        {"not descriptive", {41986, 274}, {41986}},
        {"nothing", {}, {}},
    };
    for (const Case& c : cases) {
        Bitmap source(2, 2);
        for (PROPID id : c.kept) {
            if (id == 272 || id == 305) SetText(source, id, "text");
            else SetShort(source, id, 3);
        }
        PropertyItemList list;
        ASSERT_TRUE(list.Load(&source, "s", 0));
        Bitmap target(2, 2);
        SetText(target, PropertyTagArtist, "stale");
        ASSERT_TRUE(list.ApplyTo(&target));
        std::vector<PROPID> ids(target.GetPropertyCount());
        if (!ids.empty()) target.GetPropertyIdList(uint32_t(ids.size()), ids.data());
        // Sorting makes the comparison independent of the order in which the image lists its
        // items, so the expected ids have to be in ascending order.
        std::sort(ids.begin(), ids.end());
        EXPECT_EQ(ids, c.written) << c.name;
        // The source text was "text", so this tells a replaced software item from one that was
        // merely copied.
        if (std::find(ids.begin(), ids.end(), PROPID(305)) != ids.end()) {
            EXPECT_EQ(TextOf(target, 305), kImageSoftwareName) << c.name;
        }
    }
}

}  // namespace
