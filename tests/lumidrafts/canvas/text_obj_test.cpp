/*
 * Checks how a text object is built from a record, placed, resized, cloned and drawn. The number
 * of fields decides what a record does: 25 describe the text and its look, and 32 also carry its
 * place and the sizes that scaling starts from. The constructor takes the look and measures the
 * text, while SetData can also take the place, so tests that need a fixed rectangle construct
 * first and call SetData afterwards.
 */
#include "lumidrafts/canvas/pho_obj_options.h"
#include "lumidrafts/canvas/text_obj.h"
#include "lumidrafts/common/clean_up.h"
#include "lumidrafts/common/csv_line.h"
#include "lumidrafts/common/shell_folders.h"
#include "lumidrafts/common/string_util.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// 25 fields. Those the tests rely on are the text (1st), face (2nd), font height (3rd), colour
// (6th), alpha (9th), visibility (10th), the flag set by MakeNewTextRecord(true) (11th) and the
// angle (last).
const char* const kDefaultRecord = "Text,Tahoma,28,0,0,7451452,0,1,255,1,0,0,0,0,0,2,8421504,0,0,0,3,3,128,0,0.000000";
const char* const kDejaVuRecord = "Wide,DejaVu Sans,28,0,0,255,0,1,255,1,0,0,0,0,0,2,8421504,0,0,0,3,3,128,0,0.000000";

class TextObj : public ::testing::Test {
protected:
    void SetUp() override {
        CCleanUp::DeleteAll();
        setenv(kDataFolderEnv, dir.path().c_str(), 1);
    }
    void TearDown() override {
        CCleanUp::DeleteAll();
        unsetenv(kDataFolderEnv);
    }
    support::temp_dir dir;
};

// Goes through the parser because counting commas would also count the escaped ones inside the
// text.
size_t FieldCount(const std::string& record) {
    std::vector<std::string> fields;
    ParseCsvLine(record, fields);
    return fields.size();
}

}  // namespace

TEST_F(TextObj, NewTextRecordFromTheDefaults) {
    EXPECT_EQ(MakeNewTextRecord(false), kDefaultRecord);
    std::string anchored = MakeNewTextRecord(true);
    EXPECT_EQ(anchored, "Text,Tahoma,28,0,0,7451452,0,1,255,1,1,0,0,0,0,2,8421504,0,0,0,3,3,128,0,0.000000");
    // The options supply the text of the next new record. Its comma is written with a backslash in
    // front, as a bare one would end the field.
    CPhoObjOptions::GetInstance(true)->textText = "Hi, there";
    EXPECT_EQ(MakeNewTextRecord(false).substr(0, 11), "Hi\\, there,");

    CTextObj text(kDefaultRecord, nullptr);
    ASSERT_TRUE(text.IsValid());
    TextProperties p = text.GetTextProperties();
    EXPECT_EQ(p.text, "Text");
    EXPECT_EQ(p.faceName, "Tahoma");
    EXPECT_EQ(p.fontHeight, 28);
    // The record holds 7451452, which is 0x71B33C: blue 0x71, green 0xB3 and red 0x3C in the low
    // byte.
    EXPECT_EQ(p.color, RGB(0x3C, 0xB3, 0x71));
    EXPECT_EQ(p.alpha, 255);
    EXPECT_TRUE(text.IsVisible());
    EXPECT_EQ(text.GetRect().TopLeft(), CPoint(0, 0));
    EXPECT_GT(text.GetRect().Width(), 20);
    EXPECT_EQ(text.GetRect().Size(), text.GetNaturalSize());
    // The 25 properties plus seven more: four rectangle edges, natural width and height, and the
    // base font height.
    EXPECT_EQ(FieldCount(text.GetData()), 32u);
    EXPECT_EQ(text.GetData().substr(0, strlen(kDefaultRecord)), kDefaultRecord);
}

TEST_F(TextObj, ResizingScalesTheFontWithTheWidth) {
    const std::string record = std::string(kDejaVuRecord) + ",0,0,100,30,100,30,28";
    CTextObj text(record, nullptr);
    EXPECT_EQ(text.GetRect().TopLeft(), CPoint(0, 0)) << "the constructor reads the 25 properties only";
    EXPECT_NE(text.GetRect(), CRect(0, 0, 100, 30));
    text.SetData(record);
    EXPECT_EQ(text.GetRect(), CRect(0, 0, 100, 30));
    EXPECT_EQ(text.GetBaseFontHeight(), 28);
    // The result tells whether the rectangle changed. This one is still 100 by 30, so the font
    // height stays; the next is 200 wide, giving 28 * 200 / 100 = 56, and repeating it returns
    // false.
    EXPECT_TRUE(text.SetRect(CRect(10, 10, 110, 40)));
    EXPECT_EQ(text.GetFontHeight(), 28) << "a move keeps the font";
    EXPECT_TRUE(text.SetRect(CRect(10, 10, 210, 70)));
    EXPECT_EQ(text.GetFontHeight(), 56);
    EXPECT_FALSE(text.SetRect(CRect(10, 10, 210, 70)));
}

TEST_F(TextObj, RecordLengthsDecideThePlace) {
    CTextObj text(kDejaVuRecord, nullptr);
    const CSize measured = text.GetRect().Size();
    text.SetData(std::string(kDejaVuRecord) + ",50,60,150,90,100,30,28");
    EXPECT_EQ(text.GetRect(), CRect(50, 60, 150, 90)) << "32 fields are taken as they are";
    EXPECT_EQ(text.GetNaturalSize(), CSize(100, 30));
    EXPECT_EQ(text.GetData(), std::string(kDejaVuRecord) + ",50,60,150,90,100,30,28");

    std::string edited = ReplaceAll(kDejaVuRecord, "Wide,", "Wider text,");
    // With 25 fields the text is measured anew but keeps its corner at 50,60, unlike the 28-field
    // record further down, which sends it back to 0,0.
    text.SetData(edited);
    EXPECT_EQ(text.GetRect().TopLeft(), CPoint(50, 60)) << "a dialog edit keeps the position";
    EXPECT_GT(text.GetRect().Width(), measured.cx);
    EXPECT_EQ(text.GetTextProperties().text, "Wider text");

    text.SetData(std::string(kDejaVuRecord) + ",1,2,3");
    EXPECT_EQ(text.GetRect().TopLeft(), CPoint(0, 0)) << "26 to 31 fields: the first 25 only";
    EXPECT_EQ(text.GetRect().Size(), measured);
}

TEST_F(TextObj, ShortOrMalformedRecordsAreRefused) {
    std::string record24 = std::string(kDejaVuRecord).substr(0, std::string(kDejaVuRecord).rfind(','));
    ASSERT_EQ(FieldCount(record24), 24u);
    // The last case replaces the four letters of "Wide" and keeps all 25 fields, so the bad escape
    // alone must cause the refusal.
    const std::string cases[] = {"", "a,b,c", record24, "Bad\\q" + std::string(kDejaVuRecord).substr(4)};
    CTextObj text(kDejaVuRecord, nullptr);
    text.SetData(std::string(kDejaVuRecord) + ",5,6,105,36,100,30,28");
    const std::string before = text.GetData();
    for (const std::string& record : cases) {
        EXPECT_EQ(CTextObj::FromRecord(record, nullptr), nullptr) << record;
        CTextObj refused(record, nullptr);
        EXPECT_FALSE(refused.IsValid()) << record;
        EXPECT_GT(refused.GetRect().Width(), 0) << "a refused object still has a usable state";
        text.SetData(record);
        EXPECT_EQ(text.GetData(), before) << record;
    }
    // The unaltered record is accepted, which ties the refusals above to what was changed in each
    // case.
    EXPECT_NE(CTextObj::FromRecord(kDejaVuRecord, nullptr), nullptr);
}

TEST_F(TextObj, HiddenTextIsHitButNotDrawnAndClonesMove) {
    // The pattern matches at the alpha field and not at the colour, also 255, because the colour
    // is followed by 0. Only the visibility flag changes.
    std::string hidden = ReplaceAll(kDejaVuRecord, "255,1,0,0,0,0", "255,0,0,0,0,0");
    CTextObj text(hidden, nullptr);
    text.SetData(hidden + ",10,10,110,40,100,30,28");
    EXPECT_FALSE(text.IsVisible());
    EXPECT_FALSE(text.IsDrawable());
    EXPECT_FALSE(text.CanRotate());
    EXPECT_TRUE(text.HitTest(50, 20));
    EXPECT_FALSE(text.HitTest(150, 20));
    EXPECT_TRUE(text.IsAspectLocked());
    std::unique_ptr<CPhoObj> clone(text.Clone());
    EXPECT_EQ(clone->GetRect(), CRect(26, 26, 126, 56));
    EXPECT_EQ(clone->GetType(), CPhoObj::kText);
    EXPECT_FALSE(clone->IsVisible());
}

// An empty rectangle draws nothing, as the other objects' empty rectangles do.
TEST_F(TextObj, AnEmptyRectangleDrawsNothing) {
    // No width, no height, neither, and a right edge left of the left one (10 - 110 = -100), so a
    // test for zero alone would not cover the last case.
    for (const char* rect : {"10,10,10,40", "10,10,110,10", "10,10,10,10", "110,10,10,40"}) {
        CTextObj text(kDejaVuRecord, nullptr);
        text.SetData(std::string(kDejaVuRecord) + "," + rect + ",100,30,28");
        Gdiplus::Bitmap image(300, 200, Gdiplus::PixelFormat32bppARGB);
        Gdiplus::Graphics g(&image);
        g.Clear(Gdiplus::Color(0));
        const CRect r = text.GetRect();
        text.Draw(&g, r.left, r.top, r.Width(), r.Height(), 1.0f);
        int painted = 0;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 300; ++x) {
                Gdiplus::Color c;
                image.GetPixel(x, y, &c);
                if (c.GetA()) ++painted;
            }
        EXPECT_EQ(painted, 0) << rect;
    }
}

TEST_F(TextObj, DrawsAtTheDrawnSize) {
    CTextObj text(kDejaVuRecord, nullptr);
    const CSize natural = text.GetNaturalSize();
    Gdiplus::Bitmap image(400, 200, Gdiplus::PixelFormat32bppARGB);
    Gdiplus::Graphics g(&image);
    g.Clear(Gdiplus::Color(0));
    text.Draw(&g, 10, 10, natural.cx * 2, natural.cy * 2, 1.0f);
    int right = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 400; ++x) {
            Gdiplus::Color c;
            image.GetPixel(x, y, &c);
            if (c.GetA()) right = std::max(right, x);
        }
    // At its natural size the text would end near 10 + cx and at double size near 10 + 2 * cx; the
    // limit halfway between tells the two apart.
    EXPECT_GT(right, 10 + natural.cx * 3 / 2) << "the font followed the doubled width";
    EXPECT_LE(right, 10 + natural.cx * 2 + 2);
    CRect bounds = text.GetVisibleBounds();
    EXPECT_GT(bounds.Width(), 0);
    EXPECT_LE(bounds.right, text.GetRect().right + 1);
}
