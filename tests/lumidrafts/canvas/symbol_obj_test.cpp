/*
 * Checks how a symbol object turns a comma-separated record into a character, a rectangle and a
 * picture. Each test builds objects from records, then compares their rectangles, sizes and the
 * record read back, or draws into an off-screen bitmap and looks at its pixels. The fixture points
 * the data folder at a temporary directory and runs the clean-up before and after each test.
 */
#include "lumidrafts/canvas/symbol_obj.h"
#include "lumidrafts/common/clean_up.h"
#include "lumidrafts/common/csv_line.h"
#include "lumidrafts/common/shell_folders.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace Gdiplus;

namespace {

// Nine fields: character code, face, colour, alpha, outline switch, outline width, outline colour,
// fill type and angle. Colours are decimal with red in the low byte, so 255 is red and 16711680
// (0xFF0000) is blue.
const char* const kDefaultRecord = "125,D050000L,7451452,255,0,6,8421504,0,0.000000";

class SymbolObj : public ::testing::Test {
protected:
    void SetUp() override {
        CCleanUp::DeleteAll();
        setenv(kDataFolderEnv, dir.path().c_str(), 1);
    }
    void TearDown() override {
        // Runs while the variable still names the temporary folder; dir itself lives until the
        // fixture is destroyed, after TearDown.
        CCleanUp::DeleteAll();
        unsetenv(kDataFolderEnv);
    }
    support::temp_dir dir;
};

struct Canvas {
    Bitmap image{200, 200, PixelFormat32bppARGB};
    Graphics g{&image};
    Canvas() { g.Clear(Color(0)); }
    ARGB At(int x, int y) {
        Color c;
        image.GetPixel(x, y, &c);
        return c.GetValue();
    }
    // Counts pixels more than half opaque, so soft glyph edges do not widen the box. Right and
    // bottom are inclusive, hence the + 1; without ink r stays -1 and the result is an empty
    // rectangle.
    Rect Ink() {
        int l = 1 << 20, t = 1 << 20, r = -1, b = -1;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 200; ++x)
                if ((At(x, y) >> 24) > 127)
                    l = std::min(l, x), t = std::min(t, y), r = std::max(r, x), b = std::max(b, y);
        return r < 0 ? Rect() : Rect(l, t, r - l + 1, b - t + 1);
    }
};

}  // namespace

TEST_F(SymbolObj, NewSymbolRecordAndMissingFaces) {
    EXPECT_EQ(MakeNewSymbolRecord(), kDefaultRecord);
    CSymbolObj symbol(kDefaultRecord);
    ASSERT_TRUE(symbol.IsValid());
    EXPECT_GT(symbol.GetNaturalSize().cx, 20);
    EXPECT_GT(symbol.GetNaturalSize().cy, 20);
    EXPECT_EQ(symbol.GetRect(), CRect(CPoint(0, 0), symbol.GetNaturalSize()));
    EXPECT_EQ(symbol.GetType(), CPhoObj::kSymbol);

    const char* const missing[] = {"125,Wingdings,255,255,0,6,0,0,0.000000",
                                   "65,Qzx Missing Face,255,255,0,6,0,0,0.000000"};
    for (const char* record : missing) {
        CSymbolObj fallback(record);
        EXPECT_EQ(fallback.GetProperties().faceName, kFallbackSymbolFace) << record;
        EXPECT_EQ(fallback.GetProperties().code, kFallbackSymbolCode) << record;
        EXPECT_EQ(fallback.GetData().substr(0, 13), "125,D050000L,") << record;
        EXPECT_EQ(fallback.GetNaturalSize(), symbol.GetNaturalSize()) << record;
    }
}

TEST_F(SymbolObj, DialogEditsKeepOrRemeasureTheRectangle) {
    CSymbolObj symbol(kDefaultRecord);
    symbol.SetRect(CRect(30, 40, 130, 140));
    symbol.SetData("125,D050000L,255,128,0,6,8421504,0,0.000000");
    EXPECT_EQ(symbol.GetRect(), CRect(30, 40, 130, 140)) << "a new colour keeps the rectangle";
    EXPECT_EQ(symbol.GetProperties().alpha, 128);
    symbol.SetData("73,DejaVu Sans,255,128,0,6,8421504,0,0.000000");
    EXPECT_EQ(symbol.GetRect().TopLeft(), CPoint(30, 40)) << "another character at the old corner";
    EXPECT_NE(symbol.GetRect().Size(), CSize(100, 100));
    EXPECT_LT(symbol.GetNaturalSize().cx, symbol.GetNaturalSize().cy) << "an I is tall";
    // Six more fields hold left, top, right and bottom, then the natural size: 51 - 1 = 50 and 82
    // - 2 = 80.
    const std::string full = "73,DejaVu Sans,255,128,0,6,8421504,0,15.500000,1,2,51,82,50,80";
    symbol.SetData(full);
    EXPECT_EQ(symbol.GetRect(), CRect(1, 2, 51, 82));
    EXPECT_EQ(symbol.GetNaturalSize(), CSize(50, 80));
    EXPECT_EQ(symbol.GetData(), full);
    std::unique_ptr<CPhoObj> clone(symbol.Clone());
    // A clone lies 16 pixels right of and below its source: 1 + 16 = 17, 82 + 16 = 98.
    EXPECT_EQ(clone->GetRect(), CRect(17, 18, 67, 98));
    EXPECT_FLOAT_EQ(clone->GetAngle(), 15.5f);
}

TEST_F(SymbolObj, ShortOrMalformedRecordsAreRefused) {
    // No fields, eight instead of nine, and nine with a malformed escape in the first.
    const std::string cases[] = {"", "125,D050000L,1,2,3,4,5,6", "125\\q,D050000L,7451452,255,0,6,8421504,0,0.000000"};
    CSymbolObj symbol(kDefaultRecord);
    symbol.SetRect(CRect(5, 5, 50, 50));
    const std::string before = symbol.GetData();
    for (const std::string& record : cases) {
        EXPECT_EQ(CSymbolObj::FromRecord(record), nullptr) << record;
        CSymbolObj refused(record);
        EXPECT_FALSE(refused.IsValid());
        EXPECT_GT(refused.GetNaturalSize().cx, 1) << "a refused object still draws the fallback";
        symbol.SetData(record);
        EXPECT_EQ(symbol.GetData(), before) << record;
    }
}

TEST_F(SymbolObj, GlyphFillsTheRectangleAtEverySize) {
    for (int h : {4, 40, 150}) {
        CSymbolObj symbol(kDefaultRecord);
        Canvas c;
        // Gives widths 4, 31 and 113; the largest case ends at x 133 and y 160, inside the 200
        // pixel canvas.
        int w = h * 3 / 4 + 1;
        symbol.Draw(&c.g, 20, 10, w, h, 1.0f);
        Rect ink = c.Ink();
        EXPECT_NEAR(ink.X, 20, 1) << h;
        EXPECT_NEAR(ink.Y, 10, 1) << h;
        EXPECT_NEAR(ink.Width, w, 2) << h;
        EXPECT_NEAR(ink.Height, h, 2) << h;
    }
}

TEST_F(SymbolObj, OutlineFillTypes) {
    const ARGB fill = 0xFF0000FF, outline = 0xFFFF0000;
    struct Case {
        int fillType;
        ARGB centre;
        bool strokeInside;
    } cases[] = {{0, 0, true}, {1, fill, false}, {2, 0, false}};
    for (const Case& k : cases) {
        std::string record = "73,DejaVu Sans,16711680,255,1,10,255," + std::to_string(k.fillType) + ",0.000000";
        CSymbolObj symbol(record);
        Canvas c;
        symbol.Draw(&c.g, 50, 20, 60, 120, 1.0f);
        EXPECT_EQ(c.At(80, 80), k.centre) << k.fillType;
        // Just inside the left edge: the inner half of the stroke, only with fill type 0.
        EXPECT_EQ(c.At(52, 80) == outline, k.strokeInside) << k.fillType;
        EXPECT_EQ(c.At(47, 80), outline) << k.fillType << ": the outer band";
    }
}
