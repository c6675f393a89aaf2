#include "lumidrafts/common/image_metadata.h"

#include "lumidrafts/platform/imaging/codecs.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

using namespace Gdiplus;

namespace {

void SetShort(Image& image, PROPID id, uint16_t value) {
    PropertyItem item{id, 2, PropertyTagTypeShort, &value};
    ASSERT_EQ(image.SetPropertyItem(&item), Ok);
}

void SetText(Image& image, PROPID id, const char* text) {
    std::vector<char> v(text, text + std::strlen(text) + 1);
    PropertyItem item{id, uint32_t(v.size()), PropertyTagTypeASCII, v.data()};
    ASSERT_EQ(image.SetPropertyItem(&item), Ok);
}

std::string TextOf(Image& image, PROPID id) {
    uint32_t size = image.GetPropertyItemSize(id);
    if (size == 0) return "<none>";
    std::vector<uint64_t> buffer((size + 7) / 8);
    auto* item = reinterpret_cast<PropertyItem*>(buffer.data());
    if (image.GetPropertyItem(id, size, item) != Ok) return "<none>";
    return std::string(static_cast<const char*>(item->value));
}

TEST(PropertyItemList, OrientationOnlyInItsRange) {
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
    EXPECT_EQ(list.GetCount(), 3u);

    Bitmap target(2, 2);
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
    EXPECT_FALSE(metadata->ReadFile(dir / "missing.jpg"));
    support::temp_dir::write(dir / "junk.jpg", "not a picture");
    EXPECT_FALSE(metadata->ReadFile(dir / "junk.jpg"));
    EXPECT_TRUE(metadata->IsEmpty());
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
    ASSERT_TRUE(metadata->WriteFile(dir / "m.jpg", true));
    ASSERT_TRUE(metadata->ReadFile(path));
    EXPECT_FALSE(metadata->IsEmpty());
}

}  // namespace
