/*
 * Drives the canvas through loading, saving and flattening with real image files in a temporary
 * folder. FakeMetadata stands in for the camera data: it is handed to the canvas before a load,
 * takes its make from the file name and logs its resolution when written, so a test can tell which
 * object the canvas used. Failed loads and saves are checked to leave the photo, path and modified
 * state as they were. The render tests work without files and compare single pixels.
 */
#include "canvas_fixture.h"

#include "lumidrafts/common/clean_up.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

namespace {

// Metadata that "reads" a camera make from the file name, so a test sees whose data it holds.
class FakeMetadata : public CImageMetadata {
public:
    // Copies the m_writes pointer as well, so a clone made by the canvas logs into the same vector
    // as its source.
    CImageMetadata* Clone() const override { return new FakeMetadata(*this); }
    // Succeeds without opening the file, even for a path that does not exist. "alpha.png" gives
    // the make "alpha".
    bool ReadFile(const std::string& path) override {
        m_make = std::filesystem::path(path).stem().string();
        return true;
    }
    void RemoveThumbnail() override { m_thumbnailRemoved = true; }
    // Touches no file; it logs the resolution at the moment of writing. Without a vector in
    // m_writes the call is simply accepted.
    bool WriteFile(const std::string&, bool) override {
        if (m_writes) m_writes->push_back(m_dpi);
        return true;
    }
    bool IsEmpty() const override { return m_make.empty(); }
    void Clear() override {
        m_make.clear();
        m_dpi = -1;
    }
    void SetResolution(int dpi) override { m_dpi = dpi; }
    int GetResolution() const override { return m_dpi; }
    void GetExifInfo(std::unique_ptr<PhotoExifInfo>& out) const override {
        out = std::make_unique<PhotoExifInfo>();
        // The copy stops one byte short of the array, which leaves the last byte as make_unique
        // initialised it.
        std::strncpy(out->camera.make, m_make.c_str(), sizeof out->camera.make - 1);
    }
    std::string m_make;
    int m_dpi = -1;
    bool m_thumbnailRemoved = false;
    std::vector<int>* m_writes = nullptr;  // the resolution of each object written, shared by clones
};

class CanvasFiles : public testing::Test {
protected:
    std::string WritePhoto(const std::string& name, int width, int height, Gdiplus::ARGB colour) {
        BitmapEx image;
        image.CreateAndFill(width, height, colour);
        const std::string path = dir / name;
        // EXPECT rather than ASSERT, because a fatal assertion needs a function returning void.
        // The path is returned even when the save failed.
        EXPECT_TRUE(image.Save(path, false, 95, nullptr));
        return path;
    }
    bool Load(const std::string& path) {
        PhotoLoadRequest request;
        request.path = path;
        return canvas.LoadPhoto(request);
    }
    // Runs before the fixture's members are destroyed, so the canvas and the folder still exist
    // during the clean-up.
    void TearDown() override { CCleanUp::DeleteAll(); }

    // Declared before the canvas and thus destroyed after it, so the folder outlives the canvas.
    support::temp_dir dir;
    TestCanvas canvas;
};

}  // namespace

TEST_F(CanvasFiles, LoadsAFileWithItsMetadata) {
    auto* metadata = new FakeMetadata;
    canvas.SetMetadataObject(metadata);
    const std::string path = WritePhoto("alpha.png", 30, 20, 0xFF102030);
    ASSERT_TRUE(Load(path));
    EXPECT_EQ(canvas.GetPhotoSize(), CSize(30, 20));
    EXPECT_EQ(canvas.GetFilePath(), path);
    EXPECT_EQ(canvas.GetFileSize(), int(std::filesystem::file_size(path)));
    EXPECT_EQ(canvas.GetJpegQuality(), 95);
    EXPECT_STREQ(canvas.GetExifInfo().camera.make, "alpha");
    ASSERT_NE(canvas.GetMetadata(), nullptr);
    EXPECT_EQ(static_cast<FakeMetadata*>(canvas.GetMetadata())->m_make, "alpha");
    EXPECT_TRUE(static_cast<FakeMetadata*>(canvas.GetMetadata())->m_thumbnailRemoved);
    // Loading is not an edit: it adds no history entry and leaves nothing to save.
    EXPECT_FALSE(canvas.IsModified());
    EXPECT_EQ(canvas.GetHistory().GetCount(), 0);
}

TEST_F(CanvasFiles, AFailedLoadKeepsThePhotoWithItsExif) {
    canvas.SetMetadataObject(new FakeMetadata);
    const std::string path = WritePhoto("alpha.png", 30, 20, 0xFF102030);
    ASSERT_TRUE(Load(path));
    // Gives the canvas an undo step and a modified state that the failed loads below could lose.
    canvas.ApplySimpleOperation(5);
    const uint64_t shown = ImageHash(canvas.GetPhoto());

    support::temp_dir::write(dir / "broken.png", "not an image at all");
    // Two ways to fail: a file that exists but cannot be decoded, and one that is not there.
    for (const std::string& bad : {dir / "broken.png", dir / "missing.jpg"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(Load(bad));
        EXPECT_EQ(ImageHash(canvas.GetPhoto()), shown);
        EXPECT_EQ(canvas.GetFilePath(), path);
        EXPECT_STREQ(canvas.GetExifInfo().camera.make, "alpha");
        // The fake reads both bad paths successfully. Had the canvas read into the metadata of the
        // shown photo before decoding, the make would now be "broken" or "missing".
        EXPECT_EQ(static_cast<FakeMetadata*>(canvas.GetMetadata())->m_make, "alpha");
        EXPECT_TRUE(canvas.CanUndo());
        EXPECT_TRUE(canvas.IsModified());
    }
}

TEST_F(CanvasFiles, LoadsImagesBlanksAndCloses) {
    BitmapEx given;
    given.CreateAndFill(12, 8, 0xFF00FF00);
    PhotoLoadRequest fromImage;
    fromImage.image = &given;
    ASSERT_TRUE(canvas.LoadPhoto(fromImage));
    EXPECT_FALSE(given.IsValid());  // taken over
    EXPECT_EQ(canvas.GetPhotoSize(), CSize(12, 8));
    // A photo that came from memory has no file, which is reported as size -1 and an empty path.
    EXPECT_EQ(canvas.GetFileSize(), -1);
    EXPECT_TRUE(canvas.GetFilePath().empty());

    PhotoLoadRequest blank;
    blank.width = 5;
    blank.height = 4;
    // A COLORREF holds red in its lowest byte, while ARGB holds blue there. The canvas has to swap
    // them and add full alpha, giving 0xFFFF0000.
    blank.colour = 0x0000FF;  // red as a COLORREF
    ASSERT_TRUE(canvas.LoadPhoto(blank));
    Gdiplus::ARGB pixel = 0;
    // (4, 3) is the last pixel of the 5 x 4 photo; x = 5 and x = -1 below lie just outside and are
    // refused.
    ASSERT_TRUE(canvas.GetPhotoPixel(4, 3, pixel));
    EXPECT_EQ(pixel, 0xFFFF0000u);
    EXPECT_FALSE(canvas.GetPhotoPixel(5, 0, pixel));
    EXPECT_FALSE(canvas.GetPhotoPixel(-1, 0, pixel));

    // An image that is given but invalid is an error and keeps the photo. A request with nothing
    // set, further down, closes the photo and counts as success.
    BitmapEx empty;
    PhotoLoadRequest emptyImage;
    emptyImage.image = &empty;
    EXPECT_FALSE(canvas.LoadPhoto(emptyImage));
    EXPECT_TRUE(canvas.HasPhoto());

    PhotoLoadRequest close;
    EXPECT_TRUE(canvas.LoadPhoto(close));
    EXPECT_FALSE(canvas.HasPhoto());
    EXPECT_EQ(canvas.GetPhotoSize(), CSize(0, 0));
    EXPECT_TRUE(canvas.GetZoomSteps().empty());
}

TEST_F(CanvasFiles, SaveMarksTheStateSaved) {
    const std::string path = WritePhoto("photo.png", 16, 10, 0xFF336699);
    ASSERT_TRUE(Load(path));
    canvas.ApplySimpleOperation(3);
    EXPECT_TRUE(canvas.IsModified());
    ASSERT_TRUE(canvas.SaveToFile(false, 0xFFFFFFFF, false, true, 0));
    EXPECT_FALSE(canvas.IsModified());
    EXPECT_EQ(canvas.GetSaveCount(), 1);
    EXPECT_EQ(canvas.GetFileSize(), int(std::filesystem::file_size(path)));
    BitmapEx written;
    ASSERT_TRUE(written.LoadFile(path));
    // Operation 3 swaps the sides, so the 16 x 10 photo reaches the file as 10 x 16.
    EXPECT_EQ(written.GetWidth(), 10);
    EXPECT_EQ(written.GetHeight(), 16);

    const std::string copy = dir / "copy.png";
    ASSERT_TRUE(canvas.SaveAs(copy, false, 0xFFFFFFFF, false, true, 0));
    // After SaveAs the canvas belongs to the new file, and the save count goes on from 1 to 2.
    EXPECT_EQ(canvas.GetFilePath(), copy);
    EXPECT_EQ(canvas.GetSaveCount(), 2);
}

TEST_F(CanvasFiles, SaveWritesTheMetadataAsAsked) {
    std::vector<int> writes;
    auto* metadata = new FakeMetadata;
    // Set before the object is handed over, so that clones made later carry the pointer too.
    metadata->m_writes = &writes;
    canvas.SetMetadataObject(metadata);
    ASSERT_TRUE(Load(WritePhoto("photo.png", 8, 8, 0xFF336699)));
    auto* loaded = static_cast<FakeMetadata*>(canvas.GetMetadata());
    loaded->m_dpi = 72;
    struct Case {
        bool keep;
        int dpi;
        std::vector<int> written;
    } cases[] = {
        {true, 0, {72}},     // the loaded object itself
        {true, 300, {300}},  // a copy at the new resolution
        {false, 0, {}},      // none
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.keep << " " << c.dpi);
        writes.clear();
        ASSERT_TRUE(canvas.SaveToFile(false, 0xFFFFFFFF, false, c.keep, c.dpi));
        EXPECT_EQ(writes, c.written);
        // Saving at another resolution must not change the loaded object; 300 goes into the copy
        // alone.
        EXPECT_EQ(loaded->m_dpi, 72);
    }
    writes.clear();
    ASSERT_TRUE(canvas.SaveToFile(false, 0xFFFFFFFF, false, false, 300));  // a new, empty object
    // The new object has no m_writes, so nothing is logged. A clone of the loaded one would still
    // carry the pointer, even after Clear(), and log 300.
    EXPECT_TRUE(writes.empty());
}

TEST_F(CanvasFiles, AFailedSaveAsKeepsTheState) {
    const std::string path = WritePhoto("photo.png", 16, 10, 0xFF336699);
    ASSERT_TRUE(Load(path));
    canvas.ApplySimpleOperation(5);
    const int size = canvas.GetFileSize();
    // The first target treats a regular file as a folder, the second has an extension without an
    // image format.
    for (const std::string& target : {path + "/out.png", dir / "out.unknown"}) {
        SCOPED_TRACE(target);
        EXPECT_FALSE(canvas.SaveAs(target, false, 0xFFFFFFFF, false, true, 0));
        EXPECT_EQ(canvas.GetFilePath(), path);
        EXPECT_EQ(canvas.GetFileSize(), size);
        EXPECT_TRUE(canvas.IsModified());
        EXPECT_EQ(canvas.GetSaveCount(), 0);
    }
    // A refused format must not leave an empty file behind.
    EXPECT_FALSE(std::filesystem::exists(dir / "out.unknown"));

    TestCanvas empty;
    EXPECT_FALSE(empty.SaveAs(dir / "empty.png", false, 0, false, true, 0));
    EXPECT_FALSE(empty.SaveToFile(false, 0, false, true, 0));
}

TEST(CanvasRender, FlattenGrowsForObjectsBeyondThePhoto) {
    TestCanvas canvas;
    BitmapEx photo;
    photo.CreateAndFill(40, 30, 0xFF0000FF);
    canvas.LoadImage(photo);
    canvas.AddTestObject(new TestBoxObj(CRect(-10, 5, 10, 15)));
    canvas.AddTestObject(new TestBoxObj(CRect(35, 25, 45, 32), 0, 0xFF00FF00));
    // Not a rect but four margins: left 10, top 0, right 45 - 40 = 5, bottom 32 - 30 = 2.
    EXPECT_EQ(canvas.GetObjectOverhang(), CRect(10, 0, 5, 2));

    BitmapEx flat;
    ASSERT_TRUE(canvas.RenderToImage(flat, false, 0xFFFFFFFF));
    EXPECT_EQ(flat.GetWidth(), 40);
    EXPECT_EQ(flat.GetPixelArgb(0, 10), 0xFFFF0000u);

    BitmapEx grown;
    ASSERT_TRUE(canvas.RenderToImage(grown, true, 0xFFFFFFFF));
    // 10 + 40 + 5 wide and 0 + 30 + 2 high. The photo now starts at x = 10, so pixel (2, 10) is
    // photo position (-8, 10) and (52, 30) is (42, 30).
    ASSERT_EQ(grown.GetWidth(), 55);
    ASSERT_EQ(grown.GetHeight(), 32);
    EXPECT_EQ(grown.GetPixelArgb(0, 0), 0xFFFFFFFFu);    // margin
    EXPECT_EQ(grown.GetPixelArgb(2, 10), 0xFFFF0000u);   // the object's far left
    EXPECT_EQ(grown.GetPixelArgb(30, 3), 0xFF0000FFu);   // photo
    EXPECT_EQ(grown.GetPixelArgb(52, 30), 0xFF00FF00u);  // the other object past the corner
}

TEST(CanvasRender, ObjectsIntoAnImageForTheBatchEditor) {
    TestCanvas canvas;
    canvas.SetBatchMode();
    BitmapEx image;
    image.CreateAndFill(20, 20, 0xFF0000FF);
    const uint64_t before = ImageHash(image);

    TestBoxObj hidden(CRect(0, 0, 5, 5));
    hidden.SetVisible(false);
    BitmapEx out;
    ASSERT_TRUE(canvas.RenderObjectsIntoImage(image, {&hidden}, out));
    EXPECT_EQ(ImageHash(out), before);
    // The source image is only read here, unlike the image of a load request, which is taken over.
    EXPECT_TRUE(image.IsValid());

    TestBoxObj shown(CRect(0, 0, 5, 5));
    shown.SetAnchored(true);
    shown.SetAnchor(8);  // the offset (0, 0) puts it in the bottom-right corner
    ASSERT_TRUE(canvas.RenderObjectsIntoImage(image, {&shown}, out));
    EXPECT_EQ(out.GetPixelArgb(19, 19), 0xFFFF0000u);
    EXPECT_EQ(out.GetPixelArgb(0, 0), 0xFF0000FFu);
    EXPECT_FALSE(canvas.HasPhoto());
    // Rendering applies the anchor to the object itself: its rect has moved to 20 - 5 = 15 on both
    // axes and stays there.
    EXPECT_EQ(shown.GetRect(), CRect(15, 15, 20, 20));
}

// The last extension decides, in upper or lower case: "d.jpg.png" is no JPEG. The answer changes
// with SaveAs, since that changes the current path.
TEST_F(CanvasFiles, FileKindFollowsTheCurrentPath) {
    ASSERT_TRUE(Load(WritePhoto("photo.png", 8, 8, 0xFF336699)));
    EXPECT_FALSE(canvas.IsCurrentFileJpeg());
    struct Case {
        const char* name;
        bool jpeg;
    } cases[] = {{"a.JPG", true}, {"b.jpeg", true}, {"c.Jpeg", true}, {"d.jpg.png", false}, {"e.tif", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(canvas.SaveAs(dir / c.name, false, 0xFFFFFFFF, false, true, 0));
        EXPECT_EQ(canvas.IsCurrentFileJpeg(), c.jpeg);
    }
}

TEST_F(CanvasFiles, ResolutionLivesInTheMetadata) {
    // Without a metadata object there is nowhere to keep a resolution, so reading gives -1 and
    // setting is refused.
    EXPECT_EQ(canvas.GetResolution(), -1);
    EXPECT_FALSE(canvas.SetResolution(300));
    auto* metadata = new FakeMetadata;
    canvas.SetMetadataObject(metadata);
    ASSERT_TRUE(Load(WritePhoto("camera.png", 8, 8, 0xFF336699)));
    EXPECT_TRUE(canvas.SetResolution(240));
    EXPECT_EQ(canvas.GetResolution(), 240);
    EXPECT_STREQ(canvas.GetExifInfo().camera.make, "camera");
}
