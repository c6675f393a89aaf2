/*
 * Checks CRtfObj through the records it reads and writes, the rectangle it takes and the pixels it
 * paints. Expected heights mostly come from HostHeight, which measures the same RTF on the shared
 * text host, so they follow the font in use. A record of three fields carries content alone, and
 * the object keeps its place and finds its height; a record of nine also sets the rectangle and
 * natural size. The fixture gives each test its own data folder and calls CCleanUp::DeleteAll
 * before and after it.
 */
#include "canvas_fixture.h"

#include "lumidrafts/canvas/pho_obj_options.h"
#include "lumidrafts/canvas/rtf_host.h"
#include "lumidrafts/canvas/rtf_obj.h"
#include "lumidrafts/common/clean_up.h"
#include "lumidrafts/common/csv_line.h"
#include "lumidrafts/common/shell_folders.h"
#include "support/temp_dir.h"
#include "tests/lumidrafts/common/comma_locale.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

using namespace Gdiplus;

namespace {

const std::string kWrapping =
    "{\\rtf1{\\fonttbl{\\f0 DejaVu Sans;}}\\f0\\fs24 Several words that wrap onto more lines when narrow\\par}";

class RtfObj : public ::testing::Test {
protected:
    void SetUp() override {
        CCleanUp::DeleteAll();
        setenv(kDataFolderEnv, dir.path().c_str(), 1);
    }
    void TearDown() override {
        CCleanUp::DeleteAll();
        unsetenv(kDataFolderEnv);
    }
    // Makes a content record of text, alpha and angle. JoinCsvLine escapes the RTF, so callers
    // pass it plain.
    static std::string Record(const std::string& rtf, float angle = 0) {
        char text[32];
        std::snprintf(text, sizeof text, "%f", double(angle));
        return JoinCsvLine({rtf, "255", text});
    }
    support::temp_dir dir;
};

// The host's status is not looked at; a measurement that fails without writing height comes back
// as 0. The RTF stays set on the shared host afterwards.
int HostHeight(const std::string& rtf, int width) {
    CFormattedTextDraw* host = GetSharedFormattedTextDraw(true);
    host->SetRtfText(rtf);
    int height = 0;
    host->GetNaturalHeight(width, &height);
    return height;
}

// An object drawn into a transparent image at (x, y) and the scale.
struct Drawn {
    Bitmap image;
    Drawn(CRtfObj& object, int width, int height, int x, int y, float scale)
        : image(width, height, PixelFormat32bppARGB) {
        Graphics g(&image);
        g.Clear(Color(0));
        const CRect r = object.GetRect();
        object.Draw(&g, x, y, int(r.Width() * scale), int(r.Height() * scale), scale);
    }
    bool Inked(int x, int y) {
        Color c;
        image.GetPixel(x, y, &c);
        return c.GetA() > 100;
    }
    CRect Ink() {
        // The box starts inside out, so the first inked pixel replaces all four sides. Without
        // ink, right stays -1, which the test of the empty object looks for.
        CRect box(1 << 20, 1 << 20, -1, -1);
        for (int y = 0; y < int(image.GetHeight()); ++y)
            for (int x = 0; x < int(image.GetWidth()); ++x)
                if (Inked(x, y)) {
                    box.left = std::min<int32_t>(box.left, x), box.top = std::min<int32_t>(box.top, y);
                    box.right = std::max<int32_t>(box.right, x + 1), box.bottom = std::max<int32_t>(box.bottom, y + 1);
                }
        return box;
    }
    // The rows where inked bands of lines start.
    std::vector<int> LineTops() {
        std::vector<int> tops;
        bool inside = false;
        for (int y = 0; y < int(image.GetHeight()); ++y) {
            bool any = false;
            for (int x = 0; x < int(image.GetWidth()) && !any; ++x) any = Inked(x, y);
            // A band begins where an inked row follows a blank one: ink in rows 5 to 9 and 14 to
            // 18 gives 5 and 14.
            if (any && !inside) tops.push_back(y);
            inside = any;
        }
        return tops;
    }
};

}  // namespace

TEST_F(RtfObj, ANewObjectIs200WideAndAsHighAsItsContent) {
    CRtfObj object(MakeNewRtfRecord());
    const int height = HostHeight(CPhoObjOptions::GetDefaultRtf(), 200);
    ASSERT_GT(height, 5);
    EXPECT_EQ(object.GetRect(), CRect(0, 0, 200, height));
    EXPECT_EQ(object.GetNaturalSize(), CSize(200, height));
    EXPECT_EQ(object.GetRtf(), CPhoObjOptions::GetDefaultRtf());
    EXPECT_EQ(object.GetAlpha(), 255);
    EXPECT_EQ(object.GetType(), CPhoObj::kRichText);
    EXPECT_TRUE(object.IsFreeResize());
    EXPECT_TRUE(object.CanRotate());
    EXPECT_TRUE(object.IsDrawable());
    EXPECT_EQ(MakeNewRtfRecord(), JoinCsvLine({CPhoObjOptions::GetDefaultRtf(), "255", "0.000000"}));
}

TEST_F(RtfObj, RecordsEscapeTheRtfAndReadBack) {
    const std::string rtf = "{\\rtf1 a, \"b\"\\par}";
    CRtfObj object(Record(rtf, 12.5f));
    const int h = HostHeight(rtf, 200);
    // Behind the C++ escapes the fields are text, alpha, angle, left, top, right, bottom, natural
    // width and natural height. Within the text, the record puts a backslash before each comma,
    // quote and backslash.
    const std::string expected =
        "{\\\\rtf1 a\\, \\\"b\\\"\\\\par},255,12.500000,0,0,200," + std::to_string(h) + ",200," + std::to_string(h);
    EXPECT_EQ(object.GetData(), expected);
    EXPECT_FLOAT_EQ(object.GetAngle(), 12.5f);

    // A full record puts the rectangle and natural size back as written.
    const std::string placed = "{\\\\rtf1 a\\, \\\"b\\\"\\\\par},90,0.000000,10,20,130,45,200,30";
    CRtfObj other(MakeNewRtfRecord());
    other.SetData(placed);
    EXPECT_EQ(other.GetRtf(), rtf);
    EXPECT_EQ(other.GetAlpha(), 90);
    EXPECT_EQ(other.GetRect(), CRect(10, 20, 130, 45));
    EXPECT_EQ(other.GetNaturalSize(), CSize(200, 30));
    EXPECT_EQ(other.GetData(), placed);

    // Clone hands over a new object that the caller deletes. It lies 16 pixels right and down: 10,
    // 20 becomes 26, 36.
    std::unique_ptr<CPhoObj> copy(other.Clone());
    EXPECT_EQ(copy->GetRect(), CRect(26, 36, 146, 61));
    EXPECT_EQ(static_cast<CRtfObj&>(*copy).GetRtf(), rtf);
}

// The angle is written and read with a point whatever the user's locale.
TEST_F(RtfObj, RecordsKeepAPointUnderADecimalComma) {
    const std::string rtf = "{\\rtf1 a\\par}";
    CommaLocale comma;
    // Without a comma locale in force the checks below would pass and prove nothing.
    ASSERT_TRUE(comma.Active());
    // The angle is given as text because Record formats with snprintf, which follows the locale
    // and would write 12,500000 here.
    CRtfObj object(JoinCsvLine({rtf, "255", "12.500000"}));
    EXPECT_FLOAT_EQ(object.GetAngle(), 12.5f);
    const std::string data = object.GetData();
    EXPECT_NE(data.find(",12.500000,"), std::string::npos) << data;
    CRtfObj other(MakeNewRtfRecord());
    other.SetData(data);
    EXPECT_FLOAT_EQ(other.GetAngle(), 12.5f);
    EXPECT_EQ(MakeNewRtfRecord(), JoinCsvLine({CPhoObjOptions::GetDefaultRtf(), "255", "0.000000"}));
}

TEST_F(RtfObj, TheWidthIsFreeAndTheHeightFollowsTheContent) {
    CRtfObj object(Record(kWrapping));
    const int tall = HostHeight(kWrapping, 80);
    // The text must be taller at 80 than at the first width of 200; otherwise an object that kept
    // its old height would pass.
    ASSERT_GT(tall, object.GetRect().Height());
    EXPECT_TRUE(object.SetRect(CRect(5, 6, 85, 7)));
    EXPECT_EQ(object.GetRect(), CRect(5, 6, 85, 6 + tall));

    // Dragging the bottom edge alone changes nothing.
    EXPECT_FALSE(object.SetRect(CRect(5, 6, 85, 400)));
    EXPECT_EQ(object.GetRect(), CRect(5, 6, 85, 6 + tall));
}

TEST_F(RtfObj, AContentRecordKeepsThePositionAndWidth) {
    CRtfObj object(Record(kWrapping));
    // The asked height of 1 gives way to the measured one; the width of 150 is what the next
    // content has to wrap to.
    object.SetRect(CRect(30, 40, 180, 41));
    const std::string other = "{\\rtf1\\fs48 Bigger\\par}";
    object.SetData(Record(other, 30));
    EXPECT_EQ(object.GetRect(), CRect(30, 40, 180, 40 + HostHeight(other, 150)));
    EXPECT_EQ(object.GetNaturalSize(), CSize(150, HostHeight(other, 150)));
    EXPECT_FLOAT_EQ(object.GetAngle(), 30);

    // Records of two fields or fewer, and unreadable ones, change nothing.
    const std::string before = object.GetData();
    // The first is escaped properly and fails by its field count, the second ends in a backslash
    // with nothing after it to escape, and the third is empty.
    for (const std::string& bad : {std::string("{\\\\rtf1 x},255"), std::string("bad\\"), std::string()}) {
        object.SetData(bad);
        EXPECT_EQ(object.GetData(), before) << bad;
    }
}

TEST_F(RtfObj, ARecordOfTooFewFieldsMakesAnEmptyObject) {
    CRtfObj object("{\\\\rtf1 x},255");
    EXPECT_TRUE(object.GetRtf().empty());
    EXPECT_TRUE(object.GetRect().IsRectEmpty());
    Drawn drawn(object, 50, 50, 0, 0, 1);
    EXPECT_EQ(drawn.Ink().right, -1);
}

TEST_F(RtfObj, ZoomDrawsTheSameLayoutLarger) {
    CRtfObj object(Record(kWrapping));
    object.SetRect(CRect(0, 0, 120, 1));
    Drawn one(object, 160, 200, 4, 4, 1);
    // Image, offset and scale are all doubled, so ink in row y of the first drawing belongs near
    // row 2y of the second. A layout done afresh at the larger size could wrap differently and
    // change the number of bands.
    Drawn two(object, 320, 400, 8, 8, 2);
    const std::vector<int> tops = one.LineTops(), doubled = two.LineTops();
    ASSERT_GE(tops.size(), 3u);
    ASSERT_EQ(doubled.size(), tops.size());
    for (size_t i = 0; i < tops.size(); ++i) EXPECT_NEAR(doubled[i], 2 * tops[i], 3) << i;
    const CRect a = one.Ink(), b = two.Ink();
    EXPECT_NEAR(b.right, 2 * a.right, 4);
    EXPECT_NEAR(b.bottom, 2 * a.bottom, 4);
}

TEST_F(RtfObj, ARotatedObjectTurnsAboutTheCentreOfItsRectangle) {
    const std::string block = "{\\rtf1{\\fonttbl{\\f0 DejaVu Sans;}}\\f0\\fs48 MMMMMM\\par MMMMMM\\par MMMMMM\\par}";
    CRtfObj flat(Record(block));
    CRtfObj turned(Record(block, 90));
    const CRect r = flat.GetRect();
    Drawn a(flat, 400, 400, 100, 100, 1);
    Drawn b(turned, 400, 400, 100, 100, 1);
    const CRect ia = a.Ink(), ib = b.Ink();
    ASSERT_GT(ia.Width(), ia.Height());
    EXPECT_NEAR(ib.Width(), ia.Height(), 4);
    EXPECT_NEAR(ib.Height(), ia.Width(), 4);
    // A quarter turn clockwise about the rectangle's centre takes the ink's offset (dx, dy) from
    // it to (-dy, dx).
    const double cx = 100 + r.Width() / 2, cy = 100 + r.Height() / 2;
    // Ink centred at (-30, -10) from the middle has to end up at (10, -30). The whole-number
    // halves above lose up to half a pixel, which the tolerance of 3 covers.
    EXPECT_NEAR((ib.left + ib.right) / 2.0 - cx, -((ia.top + ia.bottom) / 2.0 - cy), 3);
    EXPECT_NEAR((ib.top + ib.bottom) / 2.0 - cy, (ia.left + ia.right) / 2.0 - cx, 3);
}

TEST_F(RtfObj, ALongDefaultRichTextStartsNewObjectsAfterTheSettingsRoundTrip) {
    std::string rtf = "{\\rtf1{\\fonttbl{\\f0 DejaVu Sans;}}\\f0 ";
    while (rtf.size() < 1500) rtf += "word, \\b bold\\b0  ";
    rtf += "\\par}";
    CPhoObjOptions::GetInstance(true)->rtfData = rtf;
    ASSERT_TRUE(CPhoObjOptions::GetInstance(true)->Save());
    // Drops the options held in memory, so that the new object's text has to come from the saved
    // settings.
    CCleanUp::DeleteAll();
    CRtfObj object(MakeNewRtfRecord());
    EXPECT_EQ(object.GetRtf(), rtf);
    EXPECT_EQ(object.GetRect().Height(), HostHeight(rtf, 200));
}

TEST_F(RtfObj, APngFlattenedWithRichTextKeepsItsAlpha) {
    BitmapEx photo;
    photo.CreateAndFill(300, 200, 0x00000000);  // fully transparent
    PhotoLoadRequest request;
    request.image = &photo;
    TestCanvas canvas;
    ASSERT_TRUE(canvas.LoadPhoto(request));
    canvas.AddRichTextObject(Record("{\\rtf1\\fs40 Alpha\\par}"));
    ASSERT_EQ(canvas.GetObjects().size(), 1u);
    EXPECT_TRUE(canvas.CanUndo());
    const CRect placed = canvas.GetObjects()[0]->GetRect();

    const std::string path = dir / "flat.png";
    ASSERT_TRUE(canvas.SaveAs(path, false, 0xFFFFFFFF, false, false, 0));
    Bitmap back(path.c_str());
    ASSERT_EQ(back.GetWidth(), 300u);
    Color c;
    back.GetPixel(2, 2, &c);
    // This pixel was transparent in the photo and has to come back from the PNG that way.
    EXPECT_EQ(c.GetA(), 0);
    int opaque = 0;
    for (int y = placed.top; y < placed.bottom; ++y)
        for (int x = placed.left; x < placed.right; ++x) {
            back.GetPixel(x, y, &c);
            opaque += c.GetA() > 200;
        }
    EXPECT_GT(opaque, 20);
}

TEST_F(RtfObj, HostileRichTextMakesAnObjectThatDraws) {
    // Each brace opens a nested group, so a reader that calls itself per group would go 50000
    // levels deep.
    const std::string deep = "{\\rtf1 a" + std::string(50000, '{') + "b" + std::string(50000, '}') + "c}";
    // The numbers go past 32 bits: 4294967297 is 2^32 + 1, which would wrap to colour 1, and
    // -2147483649 is one below the smallest 32-bit int. The first \bin promises 2147483647 bytes
    // where 64 and a brace follow. The second covers exactly the three opening braces, which are
    // data and open no group. The text that is not RTF has a zero byte in it, so its length of 10
    // is passed along.
    const struct {
        const char* name;
        std::string rtf;
    } cases[] = {
        {"deep groups", deep},
        {"huge numbers", "{\\rtf1\\fs99999999999 a\\u99999999999?\\cf4294967297 b\\f-2147483649 c}"},
        {"binary", "{\\rtf1 a\\bin2147483647 " + std::string(64, '\0') + "}"},
        {"embedded object and picture", "{\\rtf1 a{\\object{\\*\\objdata 00ff}}{\\pict\\bin3 {{{}b}"},
        {"not rtf at all", std::string("\xff\xfe\x00\x01 plain", 10)},
        {"nothing", ""},
    };
    for (const auto& c : cases) {
        CRtfObj object(Record(c.rtf));
        EXPECT_EQ(object.GetRect().Width(), 200) << c.name;
        EXPECT_GT(object.GetRect().Height(), 0) << c.name;
        Drawn drawn(object, 240, 240, 0, 0, 1);
        // Compared after drawing, byte for byte: neither the record nor the layout may drop or
        // change what was given, zero bytes included.
        EXPECT_EQ(object.GetRtf(), c.rtf) << c.name;
    }
}
