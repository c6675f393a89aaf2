/*
 * Checks how a balloon is loaded from a text definition plus a picture beside it, how it is
 * turned, tinted, faded and drawn, and how a folder of definitions becomes a sorted list. The
 * fixture makes a folder under the test's temporary directory and points the list at it through an
 * environment variable. Tests write pictures and definitions there first, then either load one
 * balloon directly or build the shared list, and compare results with hand-worked coordinates,
 * pixels and trace lines. The list and the index of the shape for new balloons outlive a single
 * test, so both are reset around each one.
 */
#include "balloon_fixture.h"
#include "object_probe.h"

#include "lumidrafts/canvas/balloon.h"
#include "lumidrafts/canvas/balloon_list.h"
#include "lumidrafts/common/clean_up.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// A small enhanced metafile: a width x height frame with a solid rectangle of the COLORREF
// over its left half, without an outline.
std::string MakeMetafile(int width, int height, uint32_t colorref) {
    // Records are gathered before the header is written, because the header has to state the
    // length of the whole file.
    std::vector<uint32_t> records;
    // Appends one record: type, byte length, body. The length counts the two leading words as
    // well, so a body of four values gives 8 + 4 * 4 = 24. A player steps from record to record by
    // this length, so a wrong one would lose the rest of the file.
    auto record = [&](uint32_t type, std::vector<uint32_t> body) {
        records.push_back(type);
        records.push_back(uint32_t(8 + 4 * body.size()));
        records.insert(records.end(), body.begin(), body.end());
    };
    record(39, {1, 0, colorref, 0});                            // create a solid brush as object 1
    record(37, {1});                                            // select it
    record(37, {0x80000008});                                   // select the stock null pen
    record(43, {0, 0, uint32_t(width / 2), uint32_t(height)});  // rectangle
    // The closing record repeats its own length as its last value: three body values give 8 + 12 =
    // 20. Adding a value to the body means changing that 20 too.
    record(14, {0, 16, 20});                                    // end of file
    const uint32_t headerBytes = 88;
    // The five records take 24 + 12 + 12 + 24 + 20 = 92 bytes, so the total is 88 + 92 = 180
    // whatever the picture size.
    const uint32_t total = headerBytes + uint32_t(records.size() * 4);
    // Header: type, size; bounds in device pixels; frame in 0.01 mm; signature, version, bytes,
    // records; handles (16 bits) with the reserved half; description and palette; the device
    // in pixels and in millimetres.
    const uint32_t frameWidth = uint32_t(width * 100 * 320 / 1024), frameHeight = uint32_t(height * 100 * 240 / 768);
    // These are 22 values of 4 bytes, which must stay equal to headerBytes. The 6 counts the
    // header and the five records after it, and the 2 counts handle 0, which is reserved, and the
    // brush at 1; a new record or object has to raise them. For 100 x 50 pixels the frame comes to
    // 3125 x 1562, the second cut down from 1562.5, and the tests expect the size to come back as
    // exactly 100 x 50.
    const std::vector<uint32_t> header = {1,
                                          headerBytes,
                                          0,
                                          0,
                                          uint32_t(width),
                                          uint32_t(height),
                                          0,
                                          0,
                                          frameWidth,
                                          frameHeight,
                                          0x464D4520,
                                          0x10000,
                                          total,
                                          6,
                                          2,
                                          0,
                                          0,
                                          0,
                                          1024,
                                          768,
                                          320,
                                          240};
    // The words are copied in the machine's own byte order, which matches the format on
    // little-endian hosts.
    std::string bytes(reinterpret_cast<const char*>(header.data()), header.size() * 4);
    bytes.append(reinterpret_cast<const char*>(records.data()), records.size() * 4);
    return bytes;
}

}  // namespace

// A balloon folder in a temporary folder, named to the list through the environment.
class BalloonFolderTest : public TraceLogTest {
protected:
    // The base runs first because Folder() is built from dir, and create_directory makes only the
    // last level of a path. The variable has to be set before a test asks for the list.
    void SetUp() override {
        TraceLogTest::SetUp();
        std::filesystem::create_directory(Folder());
        setenv(kBalloonFolderEnv, Folder().c_str(), 1);
        SetNewBalloonShapeIndex(0);
    }
    // Deleting the shared list here keeps the next test from seeing balloons of a folder that is
    // gone; the base comes last, mirroring SetUp.
    void TearDown() override {
        CCleanUp::DeleteAll();
        unsetenv(kBalloonFolderEnv);
        SetNewBalloonShapeIndex(0);
        TraceLogTest::TearDown();
    }
    std::string Folder() const { return dir / "balloon"; }
    std::string PathOf(const std::string& name) const { return Folder() + "/" + name; }
    // A picture: opaque colour on the left half, transparent on the right.
    void WriteImage(const std::string& name, int width, int height, Gdiplus::ARGB colour = 0xFF204080) const {
        // A failed ASSERT returns from this helper only, not from the test that called it. Such a
        // macro also requires the function to return void.
        ASSERT_TRUE(WriteBalloonPicture(PathOf(name), width, height, colour));
    }
    // A complete definition; extra lines are appended after the required ones.
    void WriteLmb(const std::string& name, const std::string& title, const std::string& extra = "",
                  const std::string& image = "b.png") const {
        // The anchor is fixed at "topleft 20 10", so tests needing another one write their file by
        // hand. The extra text must bring its own line ends.
        ASSERT_TRUE(WriteBalloonDefinition(PathOf(name), title, image, "topleft 20 10", extra));
    }
    // Returns the whole trace text, not just what this load added, so a caller that counts lines
    // has to empty the log beforehand. The result goes through ok because the return value is
    // taken by the log.
    std::string Load(const std::string& name, CBalloon& balloon, bool& ok) const {
        ok = balloon.Load(PathOf(name));
        return TraceText();
    }
};

// Colour components keep only their low byte: 300 becomes 300 - 256 = 44, which lands in the low,
// red byte of the COLORREF. The definition with a tab and a double space shows that mixed blanks
// separate numbers. Without a colour line the background is opaque white, and "transparent" sets
// the flag while the colour stays white.
TEST_F(BalloonFolderTest, DefinitionValues) {
    WriteImage("b.png", 200, 100);
    WriteLmb("plain.lmb", "plain");
    WriteLmb("red.lmb", "red", "balloon_bgcolor = 300 0 0\n");
    WriteLmb("blue.lmb", "blue", "balloon_bgcolor = 255\t0  0\n");
    WriteLmb("clear.lmb", "clear", "balloon_bgcolor = transparent\n");
    struct Case {
        const char* file;
        COLORREF colour;
        bool transparent;
    } cases[] = {
        {"plain.lmb", 0xFFFFFF, false},
        {"red.lmb", 44, false},
        {"blue.lmb", 0x0000FF, false},
        {"clear.lmb", 0xFFFFFF, true},
    };
    for (const Case& c : cases) {
        CBalloon balloon;
        bool ok = false;
        Load(c.file, balloon, ok);
        ASSERT_TRUE(ok) << c.file;
        EXPECT_TRUE(balloon.IsLoaded());
        EXPECT_EQ(balloon.GetBackColour(), c.colour) << c.file;
        EXPECT_EQ(balloon.IsTransparent(), c.transparent) << c.file;
        EXPECT_EQ(balloon.GetAnchorPosition(), CBalloon::kTop | CBalloon::kLeft);
        EXPECT_EQ(balloon.GetAnchor(), CPoint(20, 10));
        EXPECT_EQ(balloon.GetImageSize(0), CSize(200, 100));
    }
}

TEST_F(BalloonFolderTest, RefusedDefinitionsLogOneLine) {
    WriteImage("b.png", 40, 40);
    struct Case {
        const char* text;
        const char* line;  // after "lmb(<path>) loading fails. " or "lmb (<path>) loading fails. "
        // True where the log quotes the offending key and value, false where something is absent
        // or the picture fails to load. The two kinds differ by a space before the bracket, and
        // the expected text follows that exactly.
        bool value;
    } cases[] = {
        {"version = 1.1\ntitle = t\nballoon_file = b.png\nballoon_type = resize\nballoon_anchor = top 1 1\n",
         "version=1.1", true},
        {"version = 1.0\ntitle = t\nballoon_file = b.png\nballoon_type = resize\nballoon_anchor = top 10\n",
         "balloon_anchor=top 10", true},
        {"version = 1.0\ntitle = t\nballoon_file = b.png\nballoon_type = resize\nballoon_anchor = topleft 1 2 3\n",
         "balloon_anchor=topleft 1 2 3", true},
        {"version = 1.0\ntitle = t\nballoon_file = b.png\nballoon_type = resize\nballoon_anchor = middle 10 10\n",
         "balloon_anchor=middle 10 10", true},
        {"version = 1.0\ntitle = t\nballoon_file = b.png\nballoon_type = tile\nballoon_anchor = top 1 1\n",
         "balloon_type=tile", true},
        {"version = 1.0\ntitle = t\nballoon_file = b.png\nballoon_type = resize\nballoon_anchor = top 1 1\n"
         "balloon_bgcolor = 1 2\n",
         "balloon_bgcolor=1 2", true},
        // Pictures lie beside their definition.
        {"version = 1.0\ntitle = t\nballoon_file = /etc/b.png\nballoon_type = resize\nballoon_anchor = top 1 1\n",
         "balloon_file=/etc/b.png", true},
        {"version = 1.0\ntitle = t\nballoon_file = ../b.png\nballoon_type = resize\nballoon_anchor = top 1 1\n",
         "balloon_file=../b.png", true},
        {"version = 1.0\nballoon_type = resize\nballoon_anchor = top 1 1\n", "no title", false},
        {"title = t\nballoon_file = b.png\nballoon_type = resize\nballoon_anchor = top 1 1\n", "no version", false},
        {"version = 1.0\ntitle = t\nballoon_file = b.png\nballoon_anchor = top 1 1\n", "no balloon_type", false},
        {"version = 1.0\ntitle = t\nballoon_file = b.png\nballoon_type = resize\n", "no balloon_anchor", false},
        {"version = 1.0\ntitle = t\nballoon_file = gone.png\nballoon_type = resize\nballoon_anchor = top 1 1\n",
         "image loading fails.", false},
        {"version = 1.0\ntitle = t\nballoon_file = gone.emf\nballoon_type = resize\nballoon_anchor = top 1 1\n",
         "image loading fails.", false},
    };
    // Numbering gives every case a file of its own, so the path in the log line identifies the
    // definition that was refused.
    int n = 0;
    for (const Case& c : cases) {
        const std::string name = "case" + std::to_string(n++) + ".lmb";
        support::temp_dir::write(PathOf(name), c.text);
        // Emptied for each case; otherwise lines from earlier cases would break the count of
        // exactly one line below.
        support::temp_dir::write(dir / "trace.log", "");
        CBalloon balloon;
        bool ok = true;
        const std::string log = Load(name, balloon, ok);
        EXPECT_FALSE(ok) << c.line;
        EXPECT_FALSE(balloon.IsLoaded());
        const std::string want = std::string(c.value ? "lmb (" : "lmb(") + PathOf(name) + ") loading fails. " + c.line;
        // The added line end makes the match reach the end of the line, so extra text after the
        // expected reason would fail. The case without a title also lacks balloon_file, yet only
        // the title is reported: loading stops at the first complaint.
        EXPECT_NE(log.find(want + "\n"), std::string::npos) << log;
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    }
    // A missing file; and a second load keeps nothing of a first that passed.
    CBalloon balloon;
    EXPECT_FALSE(balloon.Load(PathOf("none.lmb")));
    WriteLmb("good.lmb", "good");
    // This definition lacks both the type and the anchor, so it is refused after the same object
    // has already held a 200-style valid state.
    support::temp_dir::write(PathOf("bare.lmb"), "version = 1.0\ntitle = t\nballoon_file = b.png\n");
    ASSERT_TRUE(balloon.Load(PathOf("good.lmb")));
    EXPECT_FALSE(balloon.Load(PathOf("bare.lmb")));
    EXPECT_FALSE(balloon.IsLoaded());
    // A refused balloon answers with an empty size instead of the 40 x 40 of the picture it held
    // before.
    EXPECT_EQ(balloon.GetImageSize(0), CSize(0, 0));
}

TEST_F(BalloonFolderTest, OrientationsTurnSizeAnchorAndTextBox) {
    WriteImage("b.png", 200, 100);
    WriteLmb("a.lmb", "a");
    CBalloon balloon;
    ASSERT_TRUE(balloon.Load(PathOf("a.lmb")));
    // Anchor "topleft" at (20, 10) in 200 x 100.
    struct Case {
        // 0 to 3 keep the size: as is, mirrored left to right, half turn, mirrored top to bottom.
        // 4 to 7 swap width and height: quarter turn anticlockwise, swap of x and y, quarter turn
        // clockwise, and a swap of x and y followed by a half turn. For 6 the point (20, 10) goes
        // to (100 - 10, 20) = (90, 20).
        int orientation;
        CSize size;
        CPoint point;  // in a target of the turned size at (0, 0)
        // The flags turn with the picture. In orientation 4 the left edge becomes the bottom and
        // the top becomes the left, so top-left turns into bottom-left.
        int flags;
    } cases[] = {
        {0, {200, 100}, {20, 10}, CBalloon::kLeft | CBalloon::kTop},
        {1, {200, 100}, {180, 10}, CBalloon::kRight | CBalloon::kTop},
        {2, {200, 100}, {180, 90}, CBalloon::kRight | CBalloon::kBottom},
        {3, {200, 100}, {20, 90}, CBalloon::kLeft | CBalloon::kBottom},
        {4, {100, 200}, {10, 180}, CBalloon::kBottom | CBalloon::kLeft},
        {5, {100, 200}, {10, 20}, CBalloon::kTop | CBalloon::kLeft},
        {6, {100, 200}, {90, 20}, CBalloon::kTop | CBalloon::kRight},
        {7, {100, 200}, {90, 180}, CBalloon::kBottom | CBalloon::kRight},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.orientation);
        EXPECT_EQ(balloon.GetImageSize(c.orientation), c.size);
        EXPECT_EQ(balloon.MapAnchorPoint(c.orientation, CRect(0, 0, c.size.cx, c.size.cy)), c.point);
        EXPECT_EQ(balloon.GetAnchorFlags(c.orientation), c.flags);
    }
    // Scaled into a target twice the size, moved.
    EXPECT_EQ(balloon.MapAnchorPoint(0, CRect(5, 5, 405, 205)), CPoint(45, 25));
    // Orientation 6 into 100 x 200: the box hangs left and down from (90, 20).
    EXPECT_EQ(balloon.GetTextRect(6, CRect(0, 0, 100, 200), 40, 30), CRect(50, 20, 90, 50));
}

TEST_F(BalloonFolderTest, CentredTextBox) {
    WriteImage("b.png", 100, 100);
    support::temp_dir::write(PathOf("c.lmb"), "version = 1.0\ntitle = c\nballoon_file = b.png\nballoon_type = "
                                              "resize\nballoon_anchor = center 50 50\n");
    CBalloon balloon;
    ASSERT_TRUE(balloon.Load(PathOf("c.lmb")));
    // With a centre anchor the box is spread evenly around the point: 50 - 40 / 2 = 30 and 50 - 30
    // / 2 = 35 for the left and top, then 70 and 65.
    EXPECT_EQ(balloon.GetTextRect(0, CRect(0, 0, 100, 100), 40, 30), CRect(30, 35, 70, 65));
}

TEST_F(BalloonFolderTest, DrawingTurnsTintsAndFades) {
    WriteImage("b.png", 40, 20, 0xFF204080);  // left half coloured
    WriteLmb("a.lmb", "a", "", "b.png");
    CBalloon balloon;
    ASSERT_TRUE(balloon.Load(PathOf("a.lmb")));
    // Each call draws on a new bitmap, so results can't mix. The target fills only the upper 20
    // rows of the 40, and the samples at x = 5 and x = 35 stay well away from the colour edge at x
    // = 20, where smoothing could blend pixels.
    auto draw = [&](int orientation, int alpha, bool tint, COLORREF colour) {
        BitmapEx image;
        image.CreateArgb(40, 40);
        Gdiplus::Graphics g(image.GetGdiplusBitmap(true));
        balloon.Draw(orientation, &g, CRect(0, 0, 40, 20), alpha, tint, colour);
        return image;
    };
    BitmapEx plain = draw(0, 255, false, 0);
    EXPECT_EQ(plain.GetPixelArgb(5, 10), 0xFF204080u);
    EXPECT_EQ(AlphaAt(plain, 35, 10), 0);
    // Mirrored: the colour moves to the right half.
    BitmapEx mirrored = draw(1, 255, false, 0);
    EXPECT_EQ(AlphaAt(mirrored, 5, 10), 0);
    EXPECT_EQ(mirrored.GetPixelArgb(35, 10), 0xFF204080u);
    // The tint replaces the colour (COLORREF red in the low byte) and keeps the coverage.
    BitmapEx tinted = draw(0, 255, true, 0x0000FF);
    EXPECT_EQ(tinted.GetPixelArgb(5, 10), 0xFFFF0000u);
    EXPECT_EQ(AlphaAt(tinted, 35, 10), 0);
    // An opaque pixel drawn at 128 of 255 ends near alpha 128; the tolerance of 2 leaves room for
    // rounding.
    BitmapEx faint = draw(0, 128, false, 0);
    EXPECT_NEAR(AlphaAt(faint, 5, 10), 128, 2);
    // Outside 0-7 nothing is drawn.
    BitmapEx none = draw(8, 255, false, 0);
    EXPECT_EQ(PaintedRect(none), CRect(0, 0, 0, 0));
}

TEST_F(BalloonFolderTest, MetafilePicturesPlayAtTheDrawnSize) {
    // The brush is a COLORREF with red in its low byte, while pixels are read back as ARGB, hence
    // 0xFFFF0000 in the checks below.
    support::temp_dir::write(PathOf("m.emf"), MakeMetafile(100, 50, 0x0000FF));
    WriteLmb("m.lmb", "m", "", "m.emf");
    CBalloon balloon;
    ASSERT_TRUE(balloon.Load(PathOf("m.lmb"))) << TraceText();
    EXPECT_TRUE(balloon.IsMetafile());
    EXPECT_EQ(balloon.GetImageSize(0), CSize(100, 50));
    EXPECT_EQ(balloon.GetImageSize(4), CSize(50, 100));
    auto draw = [&](int orientation, const CRect& target) {
        BitmapEx image;
        image.CreateArgb(200, 200);
        Gdiplus::Graphics g(image.GetGdiplusBitmap(true));
        balloon.Draw(orientation, &g, target, 255, false, 0);
        return image;
    };
    // Twice the size: the left half red, sharp up to its edge.
    BitmapEx big = draw(0, CRect(0, 0, 200, 100));
    EXPECT_EQ(big.GetPixelArgb(10, 50), 0xFFFF0000u);
    // The rectangle ends at 50 of 100, so at double size its edge falls on x = 100; the samples at
    // 98 and 102 sit two pixels to either side of it.
    EXPECT_EQ(big.GetPixelArgb(98, 50), 0xFFFF0000u);
    EXPECT_EQ(AlphaAt(big, 102, 50), 0);
    BitmapEx mirrored = draw(1, CRect(0, 0, 200, 100));
    EXPECT_EQ(AlphaAt(mirrored, 10, 50), 0);
    EXPECT_EQ(mirrored.GetPixelArgb(190, 50), 0xFFFF0000u);
    // A quarter turn clockwise into 100 x 200: the left half becomes the top half.
    BitmapEx turned = draw(6, CRect(0, 0, 100, 200));
    EXPECT_EQ(turned.GetPixelArgb(50, 10), 0xFFFF0000u);
    EXPECT_EQ(AlphaAt(turned, 50, 190), 0);
    // A balloon loaded directly gets its thumbnail on request. The list test reads thumbnails
    // without this call, so there the list has already prepared them.
    ASSERT_TRUE(balloon.MakeThumbnail());
    EXPECT_EQ(balloon.GetThumbnail().GetPixelArgb(5, 25), 0xFFFF0000u);
    // Not a metafile at all.
    support::temp_dir::write(PathOf("bad.emf"), "not a metafile");
    // The definition itself is complete, so the refusal can come only from the picture's contents.
    WriteLmb("bad.lmb", "bad", "", "bad.emf");
    CBalloon bad;
    EXPECT_FALSE(bad.Load(PathOf("bad.lmb")));
    EXPECT_NE(TraceText().find("bad.lmb) loading fails. image loading fails."), std::string::npos);
}

// Five of the entries qualify. The refused definition, the directory with a matching name, the
// .txt file and the picture are left out without stopping the scan.
TEST_F(BalloonFolderTest, ListSortsByTitleThenFileName) {
    WriteImage("b.png", 60, 60);
    WriteLmb("3.lmb", "b");
    WriteLmb("1.lmb", "B");
    WriteLmb("2.lmb", "a");
    WriteLmb("z.lmb", "a");
    WriteLmb("y.lmb", "a");
    support::temp_dir::write(PathOf("bad.lmb"), "version = 1.1\n");
    std::filesystem::create_directory(PathOf("folder.lmb"));
    WriteLmb("other.txt", "A");
    CBalloonList* list = CBalloonList::GetInstance(true);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetCount(), 5);
    // Titles compare by character code, so the capital "B" precedes "a". Equal titles fall back to
    // the file name, which puts 2.lmb, y.lmb and z.lmb in that order although z.lmb was written
    // before y.lmb.
    const char* titles[] = {"B", "a", "a", "a", "b"};
    const char* files[] = {"1.lmb", "2.lmb", "y.lmb", "z.lmb", "3.lmb"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(list->GetAt(i)->GetTitle(), titles[i]) << i;
        EXPECT_EQ(list->GetAt(i)->GetFileName(), files[i]) << i;
        EXPECT_EQ(list->GetAt(i)->GetThumbnail().GetWidth(), CBalloon::kThumbnailSize);
    }
    // An index outside the list, on either side, yields the first balloon rather than null, as
    // long as the list has one.
    EXPECT_EQ(list->GetAt(5), list->GetAt(0));
    EXPECT_EQ(list->GetAt(-1), list->GetAt(0));
    // With three balloons titled "a", the search gives the first position; an unknown title gives
    // -1.
    EXPECT_EQ(list->IndexOf("a"), 1);
    EXPECT_EQ(list->IndexOf("hand_01"), -1);
    // No balloon is titled "hand_01" here, so the index for new balloons stays at 0.
    EXPECT_EQ(GetNewBalloonShapeIndex(), 0);
    EXPECT_EQ(CBalloonList::GetInstance(false), list);
    EXPECT_NE(TraceText().find("version=1.1"), std::string::npos);
}

TEST_F(BalloonFolderTest, DefaultShapeIsHandOne) {
    WriteImage("b.png", 60, 60);
    // "arrow" sorts before "hand_01" and pushes it to position 1. Alone it would sit at 0, which
    // is also the fallback, and the check could not tell the two apart.
    WriteLmb("a.lmb", "arrow");
    WriteLmb("h.lmb", "hand_01");
    CBalloonList* list = CBalloonList::GetInstance(true);
    ASSERT_EQ(list->GetCount(), 2);
    EXPECT_EQ(list->IndexOf("hand_01"), 1);
    EXPECT_EQ(GetNewBalloonShapeIndex(), 1);
}

TEST_F(BalloonFolderTest, EmptyOrMissingFolderGivesAnEmptyList) {
    // Asking with false never builds a list, so this is null until the first call with true.
    EXPECT_EQ(CBalloonList::GetInstance(false), nullptr);
    // The empty folder has to come first, since the second round removes it for good.
    for (bool missing : {false, true}) {
        if (missing) std::filesystem::remove_all(Folder());
        CBalloonList* list = CBalloonList::GetInstance(true);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->GetCount(), 0);
        // With nothing to fall back on, GetAt gives null even for index 0, so callers have to
        // check for it.
        EXPECT_EQ(list->GetAt(0), nullptr);
        EXPECT_EQ(GetNewBalloonShapeIndex(), 0);
        // Dropping the list makes the second round build its own instead of meeting the one from
        // the empty folder.
        CCleanUp::DeleteAll();
        EXPECT_EQ(CBalloonList::GetInstance(false), nullptr);
    }
}
