/*
 * Exercises the pool that keeps decoded photos and hands out pointers to them, found again by an
 * id string. Photos come from files through a decoder function, from an image handed over, as
 * blanks or from the clipboard, and ReleaseUnused drops those that no registered user shows. The
 * tests plug in decoders that count their calls and users whose shown photos can be changed at
 * will. Numbered ids are compared with the first number seen, so no test depends on where the
 * numbering starts.
 */
#include "lumidrafts/effects/photo_pool.h"

#include "effects_test_util.h"
#include "gif_files.h"
#include "lumidrafts/common/image_metadata.h"
#include "lumidrafts/effects/bitmap_ex.h"
#include "lumidrafts/effects/image_io.h"
#include "lumidrafts/platform/clipboard.h"
#include "lumidrafts/platform/ui_thread.h"
#include "lumidrafts/platform/wnd.h"
#include "support/temp_dir.h"
#include "ui_thread_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

using Gdiplus::ARGB;
using Gdiplus::Bitmap;
using Photo = CPhotoPool::CPhoto;
using effects_test::WriteThreeFrameGif;
using support::temp_dir;

namespace {

// The image loader, counting how often the pool asks it to decode.
struct CountingDecoder {
    int calls = 0;
    // The returned function keeps a pointer to this object, so the decoder has to outlive the
    // pool. The tests declare it before the pool for that reason.
    CPhotoPool::FrameDecoder Get() {
        return [this](const std::string& path, std::vector<Bitmap*>& frames) {
            ++calls;
            return LoadImageFrames(path, frames);
        };
    }
};

// Writing the same name again replaces the file, which the caching test relies on. PNG is
// lossless, so the colour can be compared exactly after loading.
std::string WritePng(const temp_dir& dir, const char* name, ARGB colour) {
    BitmapEx image(6, 4);
    effects_test::Fill(image, colour);
    std::string path = dir / name;
    EXPECT_TRUE(image.Save(path, false, 90, nullptr));
    return path;
}

// A preview control's cells: it uses the photos it was told to show.
struct Cells : CPhotoPool::CUser {
    std::vector<Photo*> shown;
    // Photos are matched by address, not by id. Editing shown between two calls of ReleaseUnused
    // is how the tests put a photo in or out of use.
    bool UsesPhoto(Photo* photo) override { return std::find(shown.begin(), shown.end(), photo) != shown.end(); }
};

// The number in "clipboard:<n>..." or "blank:<n>".
long NumberOf(const Photo* photo) {
    // Parsing stops at the first character that is no digit, so "clipboard:12:page" and "blank:12"
    // both give 12.
    const std::string& id = photo->GetId();
    return std::strtol(id.c_str() + id.find(':') + 1, nullptr, 10);
}

TEST(PhotoPool, TheSameFileIsDecodedOnceAndSharedUntilReleased) {
    temp_dir dir;
    const std::string path = WritePng(dir, "one.png", 0xFF336699);
    CountingDecoder decoder;
    CPhotoPool pool(decoder.Get());
    std::vector<Photo*> cells;
    pool.Load(path, cells);
    // Load appends to the vector, so the second call adds the same pointer once more instead of
    // replacing the first.
    pool.Load(path, cells);
    ASSERT_EQ(cells.size(), 2u);
    EXPECT_EQ(cells[0], cells[1]);
    EXPECT_EQ(decoder.calls, 1);
    EXPECT_EQ(pool.GetPhotos().size(), 1u);

    Photo* photo = cells[0];
    EXPECT_EQ(photo->GetId(), path);
    EXPECT_EQ(pool.Find(path), photo);
    EXPECT_EQ(photo->GetFrameCount(), 1);
    EXPECT_FALSE(photo->IsClipboard());
    EXPECT_FALSE(photo->IsBlank());
    ASSERT_NE(photo->GetImage(), nullptr);
    EXPECT_EQ(photo->GetImage()->GetPixelArgb(3, 2), 0xFF336699u);
    EXPECT_NE(photo->GetMetadata(), nullptr);

    // Cached as decoded: a file changed on disk is not read again while the photo is pooled.
    WritePng(dir, "one.png", 0xFF000000);
    std::vector<Photo*> more;
    pool.Load(path, more);
    EXPECT_EQ(more, std::vector<Photo*>{photo});
    EXPECT_EQ(decoder.calls, 1);

    // The pool lets go of the photo here, so cells, photo and the pointer in more must not be
    // followed afterwards.
    pool.ReleaseUnused();  // no users: everything goes
    EXPECT_TRUE(pool.GetPhotos().empty());
    EXPECT_EQ(pool.Find(path), nullptr);
    more.clear();
    pool.Load(path, more);
    EXPECT_EQ(decoder.calls, 2);
    ASSERT_EQ(more.size(), 1u);
    // The black of the rewritten file shows that the pixels were read anew and not taken from the
    // earlier decode.
    EXPECT_EQ(more[0]->GetImage()->GetPixelArgb(3, 2), 0xFF000000u);
}

TEST(PhotoPool, EveryFrameOfAGifIsAPhotoOfItsOwnAndAReleasedFrameIsDecodedAgain) {
    temp_dir dir;
    const std::string path = WriteThreeFrameGif(dir);
    CountingDecoder decoder;
    CPhotoPool pool(decoder.Get());
    std::vector<Photo*> frames;
    pool.Load(path, frames);
    ASSERT_EQ(frames.size(), 3u);
    const ARGB colours[3] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(frames[i]->GetId(), path + ":" + std::to_string(i));
        EXPECT_EQ(frames[i]->GetId(), MakeFramePhotoId(path, i));
        EXPECT_EQ(frames[i]->GetFrameCount(), 3);
        ASSERT_NE(frames[i]->GetImage(), nullptr);
        EXPECT_EQ(frames[i]->GetImage()->GetPixelArgb(2, 2), colours[i]);
        EXPECT_EQ(frames[i]->GetMetadata() != nullptr, i == 0);  // metadata is the file's, on its first frame
    }
    // With several frames the bare path names no photo; each id needs its frame index.
    EXPECT_EQ(pool.Find(path), nullptr);

    std::vector<Photo*> again;
    pool.Load(path, again);
    EXPECT_EQ(again, frames);
    EXPECT_EQ(decoder.calls, 1);

    Cells cells;
    // Leaving out the middle frame makes a gap, so the next load finds the file only partly
    // pooled.
    cells.shown = {frames[0], frames[2]};
    pool.AddUser(&cells);
    pool.ReleaseUnused();
    EXPECT_EQ(pool.GetPhotos(), (std::vector<Photo*>{frames[0], frames[2]}));

    again.clear();
    pool.Load(path, again);
    // One missing frame costs a decode of the whole file, yet frames 0 and 2 keep their addresses,
    // so cells that already show them stay valid.
    EXPECT_EQ(decoder.calls, 2);
    ASSERT_EQ(again.size(), 3u);
    EXPECT_EQ(again[0], frames[0]);
    EXPECT_EQ(again[2], frames[2]);
    EXPECT_EQ(again[1]->GetId(), MakeFramePhotoId(path, 1));
    EXPECT_EQ(again[1]->GetImage()->GetPixelArgb(2, 2), 0xFF00FF00u);
    EXPECT_EQ(again[1]->GetMetadata(), nullptr);
    // Three and not five: the newly decoded copies of frames 0 and 2 were not added beside the
    // pooled ones.
    EXPECT_EQ(pool.GetPhotos().size(), 3u);
}

// Covers a file that is no picture, a file that does not exist and an empty path. The caller
// learns of the failure from the unchanged vector.
TEST(PhotoPool, AFileThatCannotBeDecodedAppendsNothing) {
    temp_dir dir;
    temp_dir::write(dir / "text.png", "not a picture");
    CPhotoPool pool;
    std::vector<Photo*> cells;
    pool.Load(dir / "text.png", cells);
    pool.Load(dir / "missing.jpg", cells);
    pool.Load("", cells);
    EXPECT_TRUE(cells.empty());
    EXPECT_TRUE(pool.GetPhotos().empty());
}

// A decoder that hands out frames without pixels where told to.
struct HollowFrames {
    int calls = 0;
    // One entry for each frame to hand out, true for a frame without pixels.
    std::vector<bool> hollow;
    CPhotoPool::FrameDecoder Get() {
        // The bitmaps are made with new and left to the caller to free. The result is true even
        // when every frame is hollow, so the pool has to look at each frame itself.
        return [this](const std::string&, std::vector<Bitmap*>& frames) {
            ++calls;
            for (bool h : hollow) {
                if (h) {
                    frames.push_back(new Bitmap(""));
                } else {
                    auto* b = new Bitmap(3, 3, Gdiplus::PixelFormat32bppARGB);
                    effects_test::FillPattern(b);
                    frames.push_back(b);
                }
            }
            return true;
        };
    }
};

TEST(PhotoPool, AFrameWithoutAnImageIsNeitherCachedNorHandedOut) {
    struct Case {
        std::vector<bool> hollow;
        // A kept frame keeps its index in the file: when frame 1 is hollow, the others are still 0
        // and 2, not 0 and 1.
        std::vector<std::string> ids;  // of the photos handed out
    };
    const Case cases[] = {
        {{false, true, false}, {"x.gif:0", "x.gif:2"}},
        {{true, false}, {"x.gif:1"}},
        {{true}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hollow.size());
        HollowFrames decoder;
        decoder.hollow = c.hollow;
        CPhotoPool pool(decoder.Get());
        // The second round must give the same ids without pooling the good frames twice.
        for (int round = 1; round <= 2; ++round) {
            std::vector<Photo*> cells;
            pool.Load("x.gif", cells);
            std::vector<std::string> ids;
            for (Photo* p : cells) {
                ASSERT_NE(p->GetImage(), nullptr);
                EXPECT_TRUE(p->GetImage()->IsValid());
                ids.push_back(p->GetId());
            }
            EXPECT_EQ(ids, c.ids);
            EXPECT_EQ(pool.GetPhotos().size(), c.ids.size());
            // The missing frame makes every load decode again.
            EXPECT_EQ(decoder.calls, round);
        }
    }
}

TEST(PhotoPool, HandedOverAndBlankPhotosCountOnEvenWhenAnAddFails) {
    CPhotoPool pool;
    BitmapEx page(4, 3);
    effects_test::Fill(page, 0xFF102030);
    Photo* first = pool.AddImage("page", page);
    ASSERT_NE(first, nullptr);
    // The first number is read back rather than assumed; the later ids are checked as offsets from
    // it.
    const long n = NumberOf(first);
    EXPECT_EQ(first->GetId(), "clipboard:" + std::to_string(n) + ":page");
    EXPECT_TRUE(first->IsClipboard());
    EXPECT_FALSE(first->IsBlank());
    EXPECT_EQ(first->GetFrameCount(), 0);
    EXPECT_EQ(first->GetMetadata(), nullptr);
    EXPECT_EQ(first->GetImage()->GetPixelArgb(1, 1), 0xFF102030u);
    EXPECT_FALSE(page.IsValid());  // taken over

    BitmapEx empty;
    // The refused image still uses up number n + 1, which is why the next one gets n + 2.
    EXPECT_EQ(pool.AddImage("none", empty), nullptr);
    // The first AddImage emptied page, so it is given new pixels before it is handed over again.
    Photo* third = pool.AddImage("cover", page = BitmapEx(2, 2));
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->GetId(), "clipboard:" + std::to_string(n + 2) + ":cover");

    Photo* blank = pool.AddBlank(300, 300, 0xFFFFFFFF);
    ASSERT_NE(blank, nullptr);
    // Read afresh for the blanks, so the test holds whether or not they share a counter with the
    // clipboard photos.
    const long b = NumberOf(blank);
    EXPECT_EQ(blank->GetId(), "blank:" + std::to_string(b));
    EXPECT_TRUE(blank->IsBlank());
    EXPECT_FALSE(blank->IsClipboard());
    EXPECT_EQ(blank->GetImage()->GetWidth(), 300);
    EXPECT_EQ(blank->GetImage()->GetPixelArgb(299, 150), 0xFFFFFFFFu);
    EXPECT_EQ(pool.AddBlank(0, 10, 0xFFFFFFFF), nullptr);
    EXPECT_EQ(pool.AddBlank(-1, -1, 0xFFFFFFFF), nullptr);
    Photo* small = pool.AddBlank(1, 1, 0xFFFFFFFF);
    ASSERT_NE(small, nullptr);
    // The two refused sizes took b + 1 and b + 2.
    EXPECT_EQ(small->GetId(), "blank:" + std::to_string(b + 3));

    EXPECT_EQ(pool.GetPhotos(), (std::vector<Photo*>{first, third, blank, small}));
    EXPECT_EQ(pool.Find(third->GetId()), third);
}

TEST(PhotoPool, APhotoShownByTwoUsersStaysUntilNeitherShowsIt) {
    CPhotoPool pool;
    Photo* a = pool.AddBlank(2, 2, 0xFF000000);
    Photo* b = pool.AddBlank(2, 2, 0xFF000000);
    // Blanks of equal size and colour are not merged: each call adds a photo of its own.
    Photo* c = pool.AddBlank(2, 2, 0xFF000000);
    ASSERT_TRUE(a && b && c);
    Cells combine, print;
    pool.AddUser(&combine);
    pool.AddUser(&print);
    // The user lists c before a, while the pool must go on listing them in the order they were
    // added.
    combine.shown = {c, a};
    print.shown = {a};
    EXPECT_TRUE(pool.IsInUse(a));
    EXPECT_FALSE(pool.IsInUse(b));
    pool.ReleaseUnused();
    EXPECT_EQ(pool.GetPhotos(), (std::vector<Photo*>{a, c}));  // kept in their order

    combine.shown = {c};
    // The first user has dropped a, but the second still shows it, so it has to stay.
    pool.ReleaseUnused();
    EXPECT_EQ(pool.GetPhotos(), (std::vector<Photo*>{a, c}));
    print.shown.clear();
    pool.ReleaseUnused();
    EXPECT_EQ(pool.GetPhotos(), std::vector<Photo*>{c});
}

TEST(PhotoPool, SetKeepsOnlyAValidImageAndRaisesTheFrameCount) {
    Photo photo;
    // A frame count of 0 is raised to 1 when the image is valid. The photo takes over the image
    // passed to it.
    EXPECT_TRUE(photo.Set("a.png", new BitmapEx(2, 2), nullptr, 0));
    EXPECT_EQ(photo.GetFrameCount(), 1);
    EXPECT_NE(photo.GetImage(), nullptr);
    // An image without pixels goes, and the metadata with it (the leak check sees both).
    EXPECT_FALSE(photo.Set("b.png", new BitmapEx(), CreateImageMetadata(), 4));
    EXPECT_EQ(photo.GetImage(), nullptr);
    EXPECT_EQ(photo.GetMetadata(), nullptr);
    // The id and the frame count are taken even though Set returned false, so a failed call does
    // not leave the old photo in place.
    EXPECT_EQ(photo.GetId(), "b.png");
    EXPECT_EQ(photo.GetFrameCount(), 4);
}

class PhotoPoolClipboardTest : public effects_test::UiThreadTest {
protected:
    // The clipboard outlives a test, so it is emptied here to keep a picture from reaching the
    // next one. EmptyClipboard needs the clipboard to be open, hence the order of the calls.
    void TearDown() override {
        if (OpenClipboard(nullptr)) {
            EmptyClipboard();
            CloseClipboard();
        }
    }
};

TEST_F(PhotoPoolClipboardTest, APastedPhotoTakesTheNextNumberAndAFailedPasteUsesOneUp) {
    BitmapEx picture(5, 4);
    effects_test::Fill(picture, 0xFF405060);
    ASSERT_TRUE(picture.CopyToClipboard(nullptr));
    CPhotoPool pool;
    Photo* pasted = pool.AddFromClipboard();
    ASSERT_NE(pasted, nullptr);
    const long n = NumberOf(pasted);
    EXPECT_EQ(pasted->GetId(), "clipboard:" + std::to_string(n));
    EXPECT_TRUE(pasted->IsClipboard());
    EXPECT_EQ(pasted->GetImage()->GetWidth(), 5);
    // Only the colour is compared, without the alpha byte.
    EXPECT_EQ(pasted->GetImage()->GetPixelRgb(2, 2), 0x00405060u);

    ASSERT_TRUE(OpenClipboard(nullptr));
    ASSERT_TRUE(EmptyClipboard());
    ASSERT_TRUE(CloseClipboard());
    // Nothing is there to paste, but number n + 1 is spent, so the next paste gets n + 2.
    EXPECT_EQ(pool.AddFromClipboard(), nullptr);
    ASSERT_TRUE(picture.CopyToClipboard(nullptr));
    Photo* next = pool.AddFromClipboard();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->GetId(), "clipboard:" + std::to_string(n + 2));
    EXPECT_EQ(pool.GetPhotos(), (std::vector<Photo*>{pasted, next}));
}

}  // namespace
