/*
 * Pins down how BitmapEx handles its bitmap, its selected area and its progress listener, along
 * with turns, pixel reads, table passes and loading. Pointers from GetGdiplusBitmap(false) tell a
 * deep copy from a move. Operations differ in what they keep: a copy carries area and listener,
 * TakeFrom moves both and empties the source, turns drop the area, and loading from memory drops
 * the listener while Attach keeps it. The table tests compare threaded with single-threaded
 * results and trace the sequence of progress calls.
 */
#include "lumidrafts/effects/bitmap_ex.h"

#include "effects_test_util.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

using namespace Gdiplus;
using effects_test::Fill;
using effects_test::ProgressRecorder;

namespace {

TEST(BitmapExCore, CopiesAreDeepAndCarryAreaAndListener) {
    ProgressRecorder listener;
    BitmapEx a(4, 3);
    Fill(a, 0xFF102030);
    a.SetArea(RECT{1, 1, 3, 2});
    a.SetProgressListener(&listener);

    BitmapEx b(a);
    ASSERT_TRUE(b.IsValid());
    EXPECT_NE(b.GetGdiplusBitmap(false), a.GetGdiplusBitmap(false));
    EXPECT_EQ(b.GetPixelArgb(2, 2), 0xFF102030u);
    EXPECT_TRUE(b.IsAreaSet());
    EXPECT_EQ(b.GetArea().X, 1);
    EXPECT_EQ(b.GetProgressListener(), &listener);
    // Writing to the copy must not show in the original, which separate pointers alone would not
    // prove.
    b.GetGdiplusBitmap(false)->SetPixel(0, 0, Color(0xFFFFFFFF));
    EXPECT_EQ(a.GetPixelArgb(0, 0), 0xFF102030u);

    BitmapEx c;
    c = a;
    EXPECT_EQ(c.GetWidth(), 4);
    EXPECT_EQ(c.GetProgressListener(), &listener);
    Bitmap* before = c.GetGdiplusBitmap(false);
    BitmapEx& self = c;
    // Self-assignment must leave the very same bitmap in place; releasing the old pixels before
    // copying would destroy the source.
    c = self;
    EXPECT_EQ(c.GetGdiplusBitmap(false), before);
}

TEST(BitmapExCore, CopyOfEmptyImageKeepsAreaFlagAndListener) {
    ProgressRecorder listener;
    BitmapEx empty;
    // With no bitmap there is nothing to clip to, so the rectangle is stored as given.
    empty.SetArea(RECT{5, 6, 7, 8});
    empty.SetProgressListener(&listener);
    BitmapEx copy(empty);
    EXPECT_FALSE(copy.IsValid());
    EXPECT_EQ(copy.GetGdiplusBitmap(false), nullptr);
    EXPECT_TRUE(copy.IsAreaSet());
    EXPECT_EQ(copy.GetAreaRect(), (RECT{5, 6, 7, 8}));
    EXPECT_EQ(copy.GetProgressListener(), &listener);
}

TEST(BitmapExCore, TakeFromMovesWithoutCopyAndClearEmpties) {
    ProgressRecorder listener;
    BitmapEx source(5, 5);
    source.SetArea(RECT{0, 0, 2, 2});
    source.SetProgressListener(&listener);
    Bitmap* pixels = source.GetGdiplusBitmap(false);
    BitmapEx target(2, 2);
    target.TakeFrom(source);
    // The same pointer turns up in the target, so the pixels changed owner without being copied,
    // and the target's own 2 x 2 bitmap is gone.
    EXPECT_EQ(target.GetGdiplusBitmap(false), pixels);
    EXPECT_TRUE(target.IsAreaSet());
    EXPECT_EQ(target.GetProgressListener(), &listener);
    EXPECT_EQ(source.GetGdiplusBitmap(false), nullptr);
    EXPECT_FALSE(source.IsAreaSet());
    EXPECT_EQ(source.GetProgressListener(), nullptr);

    target.Clear();
    EXPECT_FALSE(target.IsValid());
    EXPECT_FALSE(target.IsAreaSet());
    EXPECT_EQ(target.GetProgressListener(), nullptr);
    // At 0 x 0 both shape tests answer true, so a caller that needs an actual picture has to ask
    // IsValid first.
    EXPECT_TRUE(target.IsPortrait());
    EXPECT_TRUE(target.IsSquare());
}

TEST(BitmapExCore, PlaceholderBitmapIsNeverNullAndNeverValid) {
    BitmapEx image;
    EXPECT_EQ(image.GetGdiplusBitmap(false), nullptr);
    // Passing true asks for a placeholder instead of null. Handing it out must not make the image
    // count as loaded, so the width stays 0.
    EXPECT_NE(image.GetGdiplusBitmap(true), nullptr);
    EXPECT_FALSE(image.IsValid());
    EXPECT_EQ(image.GetWidth(), 0);
}

TEST(BitmapExCore, SetAreaNormalisesAndClips) {
    struct Case {
        RECT in;
        RECT stored;
    } cases[] = {
        {{8, 6, 2, 1}, {2, 1, 8, 6}},
        {{-5, -5, 20, 20}, {0, 0, 10, 8}},
        {{30, 30, 40, 40}, {0, 0, 0, 0}},
    };
    // Swapped corners are put in order, and an oversized rectangle is cut to 10 x 8. One that lies
    // wholly outside shrinks to nothing, yet the area still counts as set.
    for (const Case& c : cases) {
        BitmapEx image(10, 8);
        image.SetArea(c.in);
        EXPECT_TRUE(image.IsAreaSet());
        EXPECT_EQ(image.GetAreaRect(), c.stored);
    }
    BitmapEx image(10, 8);
    EXPECT_TRUE(image.GetArea().Equals(Rect(0, 0, 10, 8)));
    image.SetArea(RECT{2, 3, 5, 7});
    // RECT holds right and bottom edges but Rect holds a size, so 2, 3, 5, 7 becomes width 3 and
    // height 4. Without an area, GetArea returns the whole image.
    EXPECT_TRUE(image.GetArea().Equals(Rect(2, 3, 3, 4)));
    image.ClearArea();
    EXPECT_TRUE(image.GetArea().Equals(Rect(0, 0, 10, 8)));
}

TEST(BitmapExCore, TurnsSwapSizeAndSwitchTheAreaOff) {
    BitmapEx empty;
    EXPECT_FALSE(empty.RotateLeft());
    BitmapEx image(3, 2);
    Fill(image, 0xFF000000);
    // One red pixel on black is followed through the chain, each step starting from the previous
    // result: (0, 0) goes to (0, 2) in the 2 x 3 image, back to (0, 0), then to (2, 0) when
    // mirrored and (2, 1) when flipped.
    image.GetGdiplusBitmap(false)->SetPixel(0, 0, Color(0xFFFF0000));
    image.SetArea(RECT{0, 0, 1, 1});
    ASSERT_TRUE(image.RotateLeft());
    EXPECT_EQ(image.GetWidth(), 2);
    EXPECT_EQ(image.GetHeight(), 3);
    EXPECT_FALSE(image.IsAreaSet());
    // Turned left, the top-left corner goes to the bottom-left.
    EXPECT_EQ(image.GetPixelArgb(0, 2), 0xFFFF0000u);
    ASSERT_TRUE(image.RotateRight());
    EXPECT_EQ(image.GetPixelArgb(0, 0), 0xFFFF0000u);
    ASSERT_TRUE(image.Mirror());
    EXPECT_EQ(image.GetPixelArgb(2, 0), 0xFFFF0000u);
    ASSERT_TRUE(image.Flip());
    EXPECT_EQ(image.GetPixelArgb(2, 1), 0xFFFF0000u);
}

TEST(BitmapExCore, RotateByAngleTurnsThroughTheImageLibrary) {
    BitmapEx image(20, 10);
    Fill(image, 0xFF3366CC);
    image.SetArea(RECT{0, 0, 5, 5});
    ASSERT_TRUE(image.RotateByAngle(90, 2, 2, nullptr, true, false));
    EXPECT_EQ(image.GetWidth(), 10);
    EXPECT_EQ(image.GetHeight(), 20);
    EXPECT_FALSE(image.IsAreaSet());
    ASSERT_TRUE(image.EnsureArgb32());
    // The centre is sampled because it lies well away from the edges, where interpolation could
    // mix in the background.
    EXPECT_EQ(image.GetPixelArgb(5, 10), 0xFF3366CCu);
    BitmapEx empty;
    EXPECT_FALSE(empty.RotateByAngle(30, 2, 2, nullptr, true, false));
}

TEST(BitmapExCore, OpaqueBounds) {
    BitmapEx clear(12, 10);
    EXPECT_TRUE(clear.GetOpaqueBounds().Equals(Rect()));

    BitmapEx one(12, 10);
    // Alpha 1 is enough to count as visible, and the colour, black here, plays no part.
    one.GetGdiplusBitmap(false)->SetPixel(5, 7, Color(0x01000000));
    EXPECT_TRUE(one.GetOpaqueBounds().Equals(Rect(5, 7, 1, 1)));

    BitmapEx spread(12, 10);
    spread.GetGdiplusBitmap(false)->SetPixel(2, 8, Color(0xFF000000));
    spread.GetGdiplusBitmap(false)->SetPixel(9, 1, Color(0x80FFFFFF));
    // Columns 2 to 9 and rows 1 to 8 are both inclusive, hence 8 x 8. No single pixel touches all
    // four sides, so each bound must be tracked on its own.
    EXPECT_TRUE(spread.GetOpaqueBounds().Equals(Rect(2, 1, 8, 8)));

    BitmapEx rgb;
    rgb.Create(6, 4, PixelFormat24bppRGB);
    // A format without alpha counts as opaque everywhere.
    EXPECT_TRUE(rgb.GetOpaqueBounds().Equals(Rect(0, 0, 6, 4)));
    BitmapEx empty;
    EXPECT_TRUE(empty.GetOpaqueBounds().Equals(Rect()));
}

TEST(BitmapExCore, PixelReadsOutsideGiveTheirNeutralColours) {
    BitmapEx image(2, 2);
    Fill(image, 0x80112233);
    EXPECT_EQ(image.GetPixelRgb(1, 1), 0x00112233u);
    EXPECT_EQ(image.GetPixelArgb(1, 1), 0x80112233u);
    // Outside the image the two readers disagree: GetPixelRgb gives white with a zero top byte,
    // GetPixelArgb opaque black. Neither value can be told from a real pixel of that colour.
    EXPECT_EQ(image.GetPixelRgb(5, 5), 0x00FFFFFFu);
    EXPECT_EQ(image.GetPixelArgb(-1, 0), 0xFF000000u);
    BitmapEx empty;
    EXPECT_EQ(empty.GetPixelRgb(0, 0), 0x00FFFFFFu);
    EXPECT_EQ(empty.GetPixelArgb(0, 0), 0xFF000000u);
}

TEST(BitmapExTables, SliceCountFollowsRowsAndProcessors) {
    struct Case {
        int height, processors, slices;
    } cases[] = {{399, 32, 1}, {400, 32, 2}, {4000, 32, 16}, {4000, 4, 4}, {1000, 0, 1}, {100000, 64, 16}};
    // The cases fit one slice per 200 full rows, limited by the processor count and by 16: 399
    // rows give 1, 400 give 2, and 4000 would give 20 but stop at 16. A processor count of 0 still
    // yields one slice.
    for (const Case& c : cases) EXPECT_EQ(RowSliceCount(c.height, c.processors), c.slices) << c.height;
}

TEST(BitmapExTables, TablesChangeColoursButNeverAlpha) {
    uint8_t invert[256], zero[256];
    for (int i = 0; i < 256; ++i) invert[i] = uint8_t(255 - i), zero[i] = 0;
    BitmapEx image(3, 3);
    Fill(image, 0x80102030);
    // A null table leaves its channel alone. Red 0x10 inverts to 0xEF, green stays 0x20 and blue
    // becomes 0; inverting all three afterwards gives 0x10, 0xDF and 0xFF.
    ASSERT_TRUE(image.ApplyChannelTables(invert, nullptr, zero));
    EXPECT_EQ(image.GetPixelArgb(1, 1), 0x80EF2000u);
    ASSERT_TRUE(image.ApplyTable(invert));
    EXPECT_EQ(image.GetPixelArgb(2, 2), 0x8010DFFFu);
    BitmapEx empty;
    EXPECT_FALSE(empty.ApplyTable(invert));
}

TEST(BitmapExTables, ComposedTableEqualsBothInTurn) {
    uint8_t inner[256], outer[256], composed[256];
    for (int i = 0; i < 256; ++i) inner[i] = uint8_t(i / 2), outer[i] = uint8_t(255 - i);
    // Each composed entry is outer[inner[i]]; level 100 goes to 50 and then to 205. The order
    // matters, as the outer table first would give 155 and then 77.
    ComposeTables(inner, outer, composed);
    BitmapEx once(5, 5), twice(5, 5);
    effects_test::FillPattern(once.GetGdiplusBitmap(false));
    effects_test::FillPattern(twice.GetGdiplusBitmap(false));
    once.ApplyTable(composed);
    twice.ApplyTable(inner);
    twice.ApplyTable(outer);
    EXPECT_EQ(effects_test::Pixels(once.GetGdiplusBitmap(false)), effects_test::Pixels(twice.GetGdiplusBitmap(false)));
    // The result may overwrite the inner table, so entry i has to be read before it is written.
    ComposeTables(inner, outer, inner);  // in place
    EXPECT_EQ(0, std::memcmp(inner, composed, 256));
}

// Run under ThreadSanitizer by scripts/test --tsan (the threads label).
TEST(BitmapExTables, ThreadedResultEqualsSingleThread) {
    uint8_t r[256], g[256], b[256];
    for (int i = 0; i < 256; ++i) r[i] = uint8_t(i * 3), g[i] = uint8_t(255 - i), b[i] = uint8_t(i ^ 0x55);
    // 1700 rows do not divide evenly by 8, so rows lost or handled twice at a slice boundary would
    // show. The three tables differ, which also exposes mixed-up channels.
    BitmapEx single(300, 1700), threaded(300, 1700);
    effects_test::FillPattern(single.GetGdiplusBitmap(false));
    effects_test::FillPattern(threaded.GetGdiplusBitmap(false));
    ASSERT_TRUE(single.ApplyChannelTables(r, g, b, 1));
    ASSERT_TRUE(threaded.ApplyChannelTables(r, g, b, 8));
    EXPECT_EQ(effects_test::Pixels(single.GetGdiplusBitmap(false)),
              effects_test::Pixels(threaded.GetGdiplusBitmap(false)));
}

TEST(BitmapExTables, ProgressOnlyAboveSixFortyByFourEighty) {
    uint8_t table[256];
    for (int i = 0; i < 256; ++i) table[i] = uint8_t(i);
    ProgressRecorder quiet;
    BitmapEx at(640, 480);
    at.SetProgressListener(&quiet);
    at.ApplyTable(table, 1);
    EXPECT_TRUE(quiet.calls.empty());

    ProgressRecorder loud;
    BitmapEx above(641, 480);
    above.SetProgressListener(&loud);
    above.ApplyTable(table, 1);
    // This stops the test before the indexed reads below if there are too few calls.
    ASSERT_GE(loud.calls.size(), 3u);
    EXPECT_EQ(loud.calls.front(), std::make_tuple(static_cast<void*>(&above), -1, 0));
    EXPECT_EQ(loud.calls.back(), std::make_tuple(static_cast<void*>(&above), -1, 1));
    // One thread, interval 480 / 5: rows 0, 96, 192, 288, 384.
    EXPECT_EQ(loud.calls.size(), 7u);
    // Call 0 marks the start and call 1 reports row 0, so call 2 is the report for row 96. With
    // the closing call that makes 1 + 5 + 1 = 7.
    EXPECT_EQ(loud.calls[2], std::make_tuple(static_cast<void*>(&above), 480, 96));

    // Two slices of 240 rows: the caller reports every 48 of its own rows, counted for both.
    ProgressRecorder two;
    BitmapEx sliced(641, 480);
    sliced.SetProgressListener(&two);
    sliced.ApplyTable(table, 2);
    ASSERT_EQ(two.calls.size(), 7u);
    // The caller's rows 0, 48, 96, 144 and 192 are doubled to 0, 96, 192, 288 and 384, so a
    // listener sees the same sequence as with one thread.
    EXPECT_EQ(two.calls[2], std::make_tuple(static_cast<void*>(&sliced), 480, 96));
}

TEST(BitmapExCreate, LoadingFailuresLeaveTheImageEmpty) {
    BitmapEx image(4, 4);
    image.SetArea(RECT{0, 0, 1, 1});
    const uint8_t junk[] = {0x89, 'P', 'N', 'G', 13, 10, 26, 10, 0, 0};
    // A failed load also discards the picture and the area held before, so the old 4 x 4 image
    // must be gone.
    EXPECT_FALSE(image.LoadFromMemory(junk, sizeof junk));
    EXPECT_EQ(image.GetGdiplusBitmap(false), nullptr);
    EXPECT_FALSE(image.IsAreaSet());
    EXPECT_FALSE(image.LoadFile("/nonexistent/photo.jpg"));
    EXPECT_FALSE(image.LoadResource("NO_SUCH", "PNG"));
}

TEST(BitmapExCreate, MemoryRoundTripAndResources) {
    BitmapEx source(6, 5);
    Fill(source, 0xFF00FF00);
    MemoryStream* encoded = nullptr;
    {
        CLSID png;
        uint32_t n = 0, size = 0;
        GetImageEncodersSize(&n, &size);
        // The size covers the text that the codec entries point to as well as the entries, so the
        // buffer has to outlive every read through info.
        std::vector<uint8_t> buf(size);
        auto* info = reinterpret_cast<ImageCodecInfo*>(buf.data());
        GetImageEncoders(n, size, info);
        for (uint32_t i = 0; i < n; ++i)
            if (std::wstring(info[i].MimeType) == L"image/png") png = info[i].Clsid;
        encoded = new MemoryStream();
        ASSERT_EQ(source.GetGdiplusBitmap(false)->Save(encoded, &png), Ok);
    }
    ProgressRecorder listener;
    BitmapEx loaded;
    loaded.SetProgressListener(&listener);
    ASSERT_TRUE(loaded.LoadFromMemory(encoded->Data().data(), encoded->Data().size()));
    // The encoded bytes belong to the stream, so it may only be released after loading; the pixel
    // read below shows that the image no longer depends on them.
    encoded->Release();
    EXPECT_EQ(loaded.GetProgressListener(), nullptr);
    EXPECT_EQ(loaded.GetWidth(), 6);
    EXPECT_EQ(loaded.GetPixelArgb(3, 3), 0xFF00FF00u);

    BitmapEx clock;
    EXPECT_TRUE(clock.LoadBitmapResource(232));
}

TEST(BitmapExCreate, EnsureArgb32KeepsPixelsWithFullAlpha) {
    BitmapEx source(3, 2);
    Fill(source, 0xFF405060);
    HBITMAP handle = source.CreateHBITMAP();
    ASSERT_NE(handle, nullptr);
    BitmapEx image;
    ASSERT_TRUE(image.CreateFromHBITMAP(handle, nullptr));
    DeleteObject(handle);
    image.SetArea(RECT{0, 0, 1, 1});
    ASSERT_TRUE(image.EnsureArgb32());
    EXPECT_EQ(image.GetGdiplusBitmap(false)->GetPixelFormat(), PixelFormat32bppARGB);
    EXPECT_EQ(image.GetPixelArgb(2, 1), 0xFF405060u);
    // Changing the format moves no pixels, so the area still fits and is kept, unlike after a
    // turn.
    EXPECT_TRUE(image.IsAreaSet());
}

TEST(BitmapExCreate, FillColorWritesTranslucentColoursUnblended) {
    BitmapEx image(4, 3);
    Fill(image, 0xFF0000FF);
    // Blending half-transparent red over opaque blue would leave some blue and a higher alpha, so
    // an exact match proves that the old pixels were replaced.
    ASSERT_TRUE(image.FillColor(0x80FF0000));
    for (uint32_t p : effects_test::Pixels(image.GetGdiplusBitmap(false))) EXPECT_EQ(p, 0x80FF0000u);
    ASSERT_TRUE(image.FillColor(0xFFFF0000));
    for (uint32_t p : effects_test::Pixels(image.GetGdiplusBitmap(false))) EXPECT_EQ(p, 0xFFFF0000u);
    BitmapEx empty;
    EXPECT_FALSE(empty.FillColor(0xFFFFFFFF));
}

TEST(BitmapExCreate, SwapAndAttach) {
    ProgressRecorder listener;
    BitmapEx a(2, 2), b(5, 1);
    a.SetProgressListener(&listener);
    b.SetArea(RECT{0, 0, 1, 1});
    a.Swap(b);
    EXPECT_EQ(a.GetWidth(), 5);
    EXPECT_TRUE(a.IsAreaSet());
    // Everything changes sides: a now has the 5 x 1 bitmap and the area, b the 2 x 2 bitmap and
    // the listener.
    EXPECT_EQ(b.GetProgressListener(), &listener);
    a.Swap(a);
    EXPECT_EQ(a.GetWidth(), 5);
    // The image takes ownership of the new bitmap, which is why nothing here deletes it.
    EXPECT_TRUE(b.Attach(new Bitmap(7, 7)));
    EXPECT_EQ(b.GetWidth(), 7);
    EXPECT_EQ(b.GetProgressListener(), &listener);
}

}  // namespace
