/*
 * Checks balloon objects from their text record through size and placement to the pixels drawn.
 * Each test first writes four small shapes into a temporary balloon folder, named by an
 * environment variable, from which the shape list is read. Objects are then built from records,
 * changed through SetData or SetRect, and drawn into a bitmap where the text is found by its
 * colour. The list is shared and keeps what it has read, so a test that changes the folder must
 * call CCleanUp::DeleteAll before using the list again.
 */
#include "balloon_fixture.h"
#include "object_probe.h"

#include "lumidrafts/canvas/balloon_list.h"
#include "lumidrafts/canvas/balloon_obj.h"
#include "lumidrafts/canvas/pho_obj_options.h"
#include "lumidrafts/common/clean_up.h"
#include "lumidrafts/common/shell_folders.h"
#include "lumidrafts/common/string_format.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace {

constexpr Gdiplus::ARGB kShapeColour = 0xFF204080;

// A 15-field record: "Hi" in DejaVu Sans 24, left aligned, without smoothing.
std::string Record(int index, int orientation, COLORREF textColour = 0x0000FF, const std::string& text = "Hi",
                   bool back = false, COLORREF backColour = 0x00FF00) {
    // COLORREF holds red in its lowest byte, so the default text colour 0x0000FF is red and is
    // looked for as 0xFF0000 in the drawn ARGB pixels. The text goes in as it is: a comma in it
    // has to arrive already escaped, or the record would gain a field.
    return FormatString("%d,%d,%d,%u,255,%s,DejaVu Sans,24,0,0,%u,0,0,255,0.000000", index, orientation, back ? 1 : 0,
                        unsigned(backColour), text.c_str(), unsigned(textColour));
}

// The bounds of the pixels inside the region that the test accepts.
CRect InkBounds(const BitmapEx& image, const CRect& region, const std::function<bool(uint32_t)>& ink) {
    // The bounds start inside out, so the first accepted pixel sets all four sides, and with none
    // accepted right stays at or below left, which gives the empty rectangle. Right and bottom are
    // exclusive: one pixel at (3, 4) yields (3, 4, 4, 5).
    int left = region.right, top = region.bottom, right = region.left, bottom = region.top;
    for (int y = region.top; y < region.bottom; ++y)
        for (int x = region.left; x < region.right; ++x) {
            if (!ink(image.GetPixelArgb(x, y))) continue;
            left = std::min(left, x);
            top = std::min(top, y);
            right = std::max(right, x + 1);
            bottom = std::max(bottom, y + 1);
        }
    return right > left ? CRect(left, top, right, bottom) : CRect(0, 0, 0, 0);
}

// Opaque enough and near the colour (ARGB, alpha ignored).
std::function<bool(uint32_t)> Near(uint32_t rgb) {
    // Each channel may differ by up to 60. The shape colour 0x204080 is thus near neither red,
    // black nor white: against black its green is 64 and its blue 128 away.
    return [rgb](uint32_t argb) {
        if ((argb >> 24) < 128) return false;
        for (int shift : {0, 8, 16})
            if (std::abs(int((argb >> shift) & 0xFF) - int((rgb >> shift) & 0xFF)) > 60) return false;
        return true;
    };
}

// Shapes sorted by title: 0 "a" 200 x 100 with its text box hanging right and down from
// (110, 10) into the picture's transparent half; 1 "b" 60 x 40 centred; 2 "c" as "a" with a
// black fill; 3 "d" as "c" but marked transparent.
class BalloonObj : public TraceLogTest {
protected:
    void SetUp() override {
        TraceLogTest::SetUp();
        // The list may still hold shapes from an earlier test, so it is dropped before the folder
        // variable points to the new place.
        CCleanUp::DeleteAll();
        std::filesystem::create_directory(Folder());
        setenv(kBalloonFolderEnv, Folder().c_str(), 1);
        setenv(kDataFolderEnv, dir.path().c_str(), 1);
    }
    void TearDown() override {
        CCleanUp::DeleteAll();
        unsetenv(kBalloonFolderEnv);
        unsetenv(kDataFolderEnv);
        TraceLogTest::TearDown();
    }
    std::string Folder() const { return dir / "balloon"; }
    std::string PathOf(const std::string& name) const { return Folder() + "/" + name; }
    void WriteShapes() const {
        ASSERT_TRUE(WriteBalloonPicture(PathOf("a.png"), 200, 100, kShapeColour));
        ASSERT_TRUE(WriteBalloonPicture(PathOf("b.png"), 60, 40, kShapeColour));
        ASSERT_TRUE(WriteBalloonDefinition(PathOf("1.lmb"), "a", "a.png", "topleft 110 10"));
        ASSERT_TRUE(WriteBalloonDefinition(PathOf("2.lmb"), "b", "b.png", "center 30 20"));
        ASSERT_TRUE(
            WriteBalloonDefinition(PathOf("3.lmb"), "c", "a.png", "topleft 110 10", "balloon_bgcolor = 0 0 0\n"));
        ASSERT_TRUE(
            WriteBalloonDefinition(PathOf("4.lmb"), "d", "a.png", "topleft 110 10", "balloon_bgcolor = transparent\n"));
        ASSERT_EQ(CBalloonList::GetInstance(true)->GetCount(), 4);
    }
};

}  // namespace

TEST_F(BalloonObj, NewBalloonRecordFromTheDefaults) {
    WriteShapes();
    EXPECT_EQ(MakeNewBalloonRecord(), "0,0,0,65280,255,Balloon,Tahoma,24,1,0,0,0,1,255,0.000000");
    SetNewBalloonShapeIndex(1);
    // The comma is stored with a backslash so that the record keeps its 15 fields; reading the
    // record gives the plain comma back.
    CPhoObjOptions::GetInstance(true)->balloonText = "Hi, you";
    EXPECT_EQ(MakeNewBalloonRecord(), "1,0,0,65280,255,Hi\\, you,Tahoma,24,1,0,0,0,1,255,0.000000");

    CBalloonObj balloon(MakeNewBalloonRecord());
    ASSERT_TRUE(balloon.IsValid());
    EXPECT_EQ(balloon.GetProperties().text, "Hi, you");
    EXPECT_EQ(balloon.GetRect(), CRect(0, 0, 60, 40)) << "the shape's own size at (0, 0)";
    EXPECT_EQ(balloon.GetNaturalSize(), CSize(60, 40));
    EXPECT_EQ(balloon.GetData(), MakeNewBalloonRecord() + ",0,0,60,40,60,40");
    EXPECT_EQ(balloon.GetType(), CPhoObj::kBalloon);
    EXPECT_TRUE(balloon.CanRotate());
    EXPECT_TRUE(balloon.IsVisible());
}

TEST_F(BalloonObj, RecordsRoundTripAndShortOnesAreRefused) {
    WriteShapes();
    const std::string full =
        "1,6,1,255,128,Hi\\, there,DejaVu Sans,30,2,3,16777215,1,0,200,12.500000,5,6,105,206,100,200";
    // Orientation 6 turns the 60 x 40 shape to 40 x 60. The rectangle in the last six fields takes
    // effect with SetData.
    CBalloonObj balloon(full);
    ASSERT_TRUE(balloon.IsValid());
    EXPECT_EQ(balloon.GetRect(), CRect(0, 0, 40, 60)) << "the constructor reads the 15 properties only";
    balloon.SetData(full);
    EXPECT_EQ(balloon.GetData(), full);
    const BalloonProperties p = balloon.GetProperties();
    EXPECT_EQ(p.index, 1);
    EXPECT_EQ(p.orientation, 6);
    EXPECT_TRUE(p.backColorOn);
    EXPECT_EQ(p.backColor, COLORREF(255));
    EXPECT_EQ(p.backAlpha, 128);
    EXPECT_EQ(p.text, "Hi, there");
    EXPECT_EQ(p.fontHeight, 30);
    EXPECT_EQ(p.alignment, 2);
    EXPECT_EQ(p.style, 3);
    EXPECT_EQ(p.color, COLORREF(0xFFFFFF));
    EXPECT_TRUE(p.vertical);
    EXPECT_FALSE(p.antiAlias);
    EXPECT_EQ(p.alpha, 200);
    EXPECT_FLOAT_EQ(balloon.GetAngle(), 12.5f);
    EXPECT_EQ(balloon.GetRect(), CRect(5, 6, 105, 206));
    EXPECT_EQ(balloon.GetNaturalSize(), CSize(100, 200));

    // A clone is the same balloon 16 pixels down and right.
    std::unique_ptr<CPhoObj> clone(balloon.Clone());
    EXPECT_EQ(clone->GetData(),
              "1,6,1,255,128,Hi\\, there,DejaVu Sans,30,2,3,16777215,1,0,200,12.500000,21,22,121,222,100,200");

    // 14 fields, or a line that does not read, are refused with a log line and change nothing.
    const std::string fourteen = "0,0,0,65280,255,Balloon,Tahoma,24,1,0,0,0,1,255";
    for (const std::string& bad : {fourteen, std::string("0,0,0,65280,255,Bad\\q,Tahoma,24,1,0,0,0,1,255,0.0")}) {
        SCOPED_TRACE(bad);
        support::temp_dir::write(dir / "trace.log", "");
        balloon.SetData(bad);
        EXPECT_EQ(balloon.GetData(), full);
        EXPECT_NE(TraceText().find("balloon record refused"), std::string::npos) << TraceText();
        EXPECT_EQ(CBalloonObj::FromRecord(bad), nullptr);
        EXPECT_NE(TraceText().find("balloon object refused"), std::string::npos) << TraceText();
    }
    // The same record with its fifteenth field is accepted, so the missing angle was the sole
    // reason for the refusal.
    EXPECT_NE(CBalloonObj::FromRecord(fourteen + ",0.000000"), nullptr);
}

TEST_F(BalloonObj, OrientationAndShapeChangesResize) {
    WriteShapes();
    // The top left corner stays put when the size changes. Of the orientations used, 4, 5 and 6
    // exchange the sides and 0 and 2 do not, so 200 x 100 at (10, 10) turned to 6 ends at (110,
    // 210).
    struct Case {
        const char* what;
        std::string record;
        CRect rect;
        CSize natural;
    } cases[] = {
        {"a quarter turn exchanges the sides", Record(0, 6), CRect(10, 10, 110, 210), CSize(100, 200)},
        {"turning within the same four keeps them", Record(0, 2), CRect(10, 10, 210, 110), CSize(200, 100)},
        {"other text keeps place and size", Record(0, 0, 0x0000FF, "Other"), CRect(10, 10, 210, 110), CSize(200, 100)},
        {"another shape takes its own size at the corner", Record(1, 0), CRect(10, 10, 70, 50), CSize(60, 40)},
        {"another shape turned", Record(1, 4), CRect(10, 10, 50, 70), CSize(40, 60)},
        {"21 fields place it", Record(0, 6) + ",1,2,31,42,30,40", CRect(1, 2, 31, 42), CSize(30, 40)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CBalloonObj balloon(Record(0, 0));
        EXPECT_EQ(balloon.GetRect(), CRect(0, 0, 200, 100));
        balloon.SetRect(CRect(10, 10, 210, 110));
        balloon.SetData(c.record);
        EXPECT_EQ(balloon.GetRect(), c.rect);
        EXPECT_EQ(balloon.GetNaturalSize(), c.natural);
    }
    // A resized balloon keeps its size through a text change, and turns it on a quarter turn.
    CBalloonObj balloon(Record(0, 0));
    balloon.SetRect(CRect(10, 10, 310, 160));
    // The set size of 300 x 150 becomes the natural size, which is why the quarter turn below
    // gives 150 x 300 and not the shape's own 100 x 200.
    balloon.UpdateNaturalSize();
    balloon.SetData(Record(0, 0, 0x0000FF, "Changed"));
    EXPECT_EQ(balloon.GetRect(), CRect(10, 10, 310, 160));
    balloon.SetData(Record(0, 5));
    EXPECT_EQ(balloon.GetRect(), CRect(10, 10, 160, 310));
    EXPECT_EQ(balloon.GetNaturalSize(), CSize(150, 300));
}

TEST_F(BalloonObj, TextHangsFromTheTurnedAnchor) {
    WriteShapes();
    const CSize text = [] {
        CBalloonObj probe(Record(0, 0));
        return probe.MeasureText();
    }();
    EXPECT_GT(text.cx, 15);
    EXPECT_GT(text.cy, 15);
    // The anchor (110, 10) of 200 x 100 turned: the text box hangs from it by the turned flags.
    struct Case {
        // Orientation 1 mirrors the picture, so the anchor moves to 200 - 110 = 90 and the text
        // ends there. Orientation 6 turns it clockwise into 100 x 200: x becomes 100 - 10 = 90 and
        // y becomes 110. The text box itself is not turned; its width and height stay as measured.
        int orientation;
        CRect box;
    } cases[] = {
        {0, CRect(110, 10, 110 + text.cx, 10 + text.cy)},
        {1, CRect(90 - text.cx, 10, 90, 10 + text.cy)},
        {2, CRect(90 - text.cx, 90 - text.cy, 90, 90)},
        {6, CRect(90 - text.cx, 110, 90, 110 + text.cy)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.orientation);
        CBalloonObj balloon(Record(0, c.orientation));
        BitmapEx image = DrawObject(balloon, 200, 200);
        const CRect ink = InkBounds(image, CRect(0, 0, 200, 200), Near(0xFF0000));
        ASSERT_FALSE(ink.IsRectEmpty());
        CRect box = c.box;
        // Two pixels of slack allow for glyph edges. PtInRect leaves out the right and bottom
        // edges, and the ink bounds are exclusive there too, so the last ink pixel is tested at
        // right - 1 and bottom - 1.
        box.InflateRect(2, 2);
        EXPECT_TRUE(box.PtInRect(ink.TopLeft())) << ink.left << "," << ink.top;
        EXPECT_TRUE(box.PtInRect(CPoint(ink.right - 1, ink.bottom - 1))) << ink.right << "," << ink.bottom;
    }
    // Text hanging past the shape's edge widens the visible bounds by the overhang.
    ASSERT_TRUE(WriteBalloonDefinition(PathOf("5.lmb"), "e", "a.png", "topleft 190 10"));
    // The list keeps its four shapes until it is dropped; the fifth, titled e, then sorts to index
    // 4.
    CCleanUp::DeleteAll();
    ASSERT_EQ(CBalloonList::GetInstance(true)->GetCount(), 5);
    CBalloonObj edge(Record(4, 0));
    const CRect visible = edge.GetVisibleBounds();
    EXPECT_EQ(visible.left, 0);
    // The text starts at 190 and was measured wider than 15, so it must reach past 205.
    EXPECT_GT(visible.right, 205);
}

TEST_F(BalloonObj, DrawingShapeTextColourAndZoom) {
    WriteShapes();
    // The shape at its rectangle, and the text in its colour.
    CBalloonObj red(Record(0, 0));
    BitmapEx plain = DrawObject(red, 200, 100);
    EXPECT_EQ(plain.GetPixelArgb(5, 50), kShapeColour);
    EXPECT_EQ(AlphaAt(plain, 195, 95), 0);
    // Just the right half is searched: the picture is transparent there, so what is found is text.
    const CRect redInk = InkBounds(plain, CRect(100, 0, 200, 100), Near(0xFF0000));
    EXPECT_FALSE(redInk.IsRectEmpty());

    // The background flag tints the shape.
    CBalloonObj tinted(Record(0, 0, 0x0000FF, "Hi", true, 0x00FF00));
    EXPECT_EQ(DrawObject(tinted, 200, 100).GetPixelArgb(5, 50), 0xFF00FF00u);

    // Black on a black fill turns white; on a transparent definition it stays black; a tint
    // that differs from the text keeps it.
    struct Case {
        const char* what;
        std::string record;
        uint32_t ink;
    } cases[] = {
        {"black on the black fill", Record(2, 0, 0x000000), 0xFFFFFF},
        {"black on a transparent definition", Record(3, 0, 0x000000), 0x000000},
        {"black on a white tint", Record(2, 0, 0x000000, "Hi", true, 0xFFFFFF), 0x000000},
        {"white on a white tint", Record(2, 0, 0xFFFFFF, "Hi", true, 0xFFFFFF), 0x000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CBalloonObj balloon(c.record);
        BitmapEx image = DrawObject(balloon, 200, 100);
        EXPECT_FALSE(InkBounds(image, CRect(100, 0, 200, 100), Near(c.ink)).IsRectEmpty());
        // XOR with 0xFFFFFF turns black into white and back, so each case also proves that no text
        // in the opposite colour was drawn. With the white tint it shows too that the transparent
        // half is not filled by the tint.
        EXPECT_TRUE(InkBounds(image, CRect(100, 0, 200, 100), Near(c.ink ^ 0xFFFFFF)).IsRectEmpty());
    }

    // At zoom 2 the text is twice as tall; a resize alone leaves it as it was.
    const CRect zoomTarget(0, 0, 400, 200);
    // Zoom 2 with a doubled target scales shape and text together. SetRect below gives the same
    // 400 x 200 without zoom, and there the font height holds.
    BitmapEx zoomed = DrawObject(red, 400, 200, 2.0f, &zoomTarget);
    const CRect zoomInk = InkBounds(zoomed, CRect(200, 0, 400, 200), Near(0xFF0000));
    EXPECT_NEAR(zoomInk.Height(), 2 * redInk.Height(), 3);
    red.SetRect(CRect(0, 0, 400, 200));
    BitmapEx resized = DrawObject(red, 400, 200);
    EXPECT_EQ(resized.GetPixelArgb(5, 50), kShapeColour);
    EXPECT_NEAR(InkBounds(resized, CRect(200, 0, 400, 200), Near(0xFF0000)).Height(), redInk.Height(), 1);
}

TEST_F(BalloonObj, ShapeIndexPastTheEndAndEmptyList) {
    WriteShapes();
    // Index 9 of four shapes falls back to shape 0, for its size and for drawing.
    CBalloonObj past(Record(9, 0));
    EXPECT_EQ(past.GetRect(), CRect(0, 0, 200, 100)) << "the first shape's size";
    EXPECT_EQ(DrawObject(past, 200, 100).GetPixelArgb(5, 50), kShapeColour);

    std::filesystem::remove_all(Folder());
    CCleanUp::DeleteAll();
    CBalloonObj none(Record(0, 0));
    EXPECT_EQ(none.GetRect(), CRect(0, 0, 0, 0));
    // The object itself is 0 x 0, so it is given a target of 50 x 50; that nothing is painted then
    // comes from the missing shape, not from an empty target.
    const CRect target(0, 0, 50, 50);
    BitmapEx image = DrawObject(none, 50, 50, 1.0f, &target);
    EXPECT_EQ(PaintedRect(image), CRect(0, 0, 0, 0));
    EXPECT_EQ(none.GetVisibleBounds(), CRect(0, 0, 0, 0));
}
