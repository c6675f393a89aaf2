// The width cache of UnicodeFont (growth, probing, one advance per code point) and the font
// option words.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "vantrel/text/font_options.h"
#include "vantrel/text/unicode_font.h"

namespace {

// Counts the calls of advance and answers a width chosen per code point.
struct RecordingFont : UnicodeFont {
    RecordingFont() : UnicodeFont(12) {}
    float measure(usubstring) override { return 0; }
    void draw(vec2, double, usubstring, uint32_t, bool) override {}
    float advance(uint32_t code_point) override {
        asked.push_back(code_point);
        return code_point == U' ' ? 0.0f : float(code_point % 7 + 1);
    }
    std::vector<uint32_t> asked;
};

TEST(UnicodeFontCache, AdvanceAskedOncePerCodePoint) {
    RecordingFont font;
    EXPECT_EQ(font.charWidth(U'A'), float(U'A' % 7 + 1));
    EXPECT_EQ(font.charWidth(U'A'), float(U'A' % 7 + 1));
    // A zero width is a measured width: only -1 means not measured.
    EXPECT_EQ(font.charWidth(U' '), 0.0f);
    EXPECT_EQ(font.charWidth(U' '), 0.0f);
    EXPECT_EQ(font.charWidth(0x4E2D), float(0x4E2D % 7 + 1));
    EXPECT_EQ(font.charWidth(0x4E2D), float(0x4E2D % 7 + 1));
    EXPECT_EQ(font.asked, (std::vector<uint32_t>{U'A', U' ', 0x4E2D}));
    // Printable ASCII never enters the table.
    EXPECT_EQ(font.widthTableCount(), 1u);
}

TEST(UnicodeFontCache, TableGrowsBeforeItIsHalfFull) {
    RecordingFont font;
    EXPECT_EQ(font.widthTableCapacity(), 0u);
    const uint32_t keys[] = {0x10, 0x11, 0x13};
    const uint32_t capacities[] = {2, 4, 8};
    for (int i = 0; i < 3; ++i) {
        font.charWidth(keys[i]);
        EXPECT_EQ(font.widthTableCapacity(), capacities[i]) << i;
    }
    EXPECT_EQ(font.widthTableSlotOf(0x10), 0);
    EXPECT_EQ(font.widthTableSlotOf(0x11), 1);
    EXPECT_EQ(font.widthTableSlotOf(0x13), 3);
    // 0x18 starts at slot 0 and steps by 1, 2, 3: slots 1, 3, then the free slot 6.
    font.charWidth(0x18);
    EXPECT_EQ(font.widthTableCapacity(), 8u);
    EXPECT_EQ(font.widthTableSlotOf(0x18), 6);
    // A fifth key would make the table more than (capacity - 2) / 2 full: it grows first.
    font.charWidth(0x20000);
    EXPECT_EQ(font.widthTableCapacity(), 16u);
    EXPECT_EQ(font.widthTableCount(), 5u);
    for (uint32_t key : {0x10u, 0x11u, 0x13u, 0x18u, 0x20000u}) {
        EXPECT_NE(font.widthTableSlotOf(key), -1) << key;
        EXPECT_EQ(font.charWidth(key), float(key % 7 + 1)) << key;
    }
    EXPECT_EQ(font.asked.size(), 5u);
    EXPECT_EQ(font.widthTableSlotOf(0x12), -1);
}

TEST(UnicodeFontCache, WidthSlotInsertsZeroOnce) {
    RecordingFont font;
    float& slot = font.widthSlot(0x1F600);
    EXPECT_EQ(slot, 0.0f);
    slot = 3.5f;
    EXPECT_EQ(font.widthSlot(0x1F600), 3.5f);
    EXPECT_EQ(font.charWidth(0x1F600), 3.5f);
    EXPECT_TRUE(font.asked.empty());
    EXPECT_EQ(font.widthTableCount(), 1u);
}

TEST(FontOptions, WordsGiveTheirBits) {
    const struct {
        const char* word;
        int32_t bits;
    } cases[] = {
        {"bold", 0x01},
        {"no_antialias", 0x02},
        {"gray_antialias", 0x04},
        {"subpixel_antialias", 0x08},
        {"italic", 0x10},
        {"directwrite", 0x20},
        {"gdi", 0x40},
        {"no_round", 0x80},
        {"Bold", 0},
        {"no_bold", 0},
        {"no_italic", 0},
        {"bold ", 0},
        {"", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(parse_font_option(c.word), c.bits) << '"' << c.word << '"';
}

}  // namespace
