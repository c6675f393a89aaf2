/*
 * Checks the vignetting overlays and how they are laid over a photo. A strength in per cent
 * becomes a list of pass alphas, an overlay is chosen by number, and the result is judged by the
 * red channel of a plain grey picture.
 */
#include "lumidrafts/canvas/vignetting.h"

#include <gtest/gtest.h>

TEST(Vignetting, PassesDrawAHundredPerCentEach) {
    struct Case {
        int strength;
        // Each full hundred is a pass at 255 and the rest a weaker one, rounded down: 250 leaves
        // 50, and 255 * 50 / 100 = 127. At most four passes are made, so 900 acts like 400; zero
        // or less gives none.
        std::vector<int> alphas;
    } cases[] = {
        {250, {255, 255, 127}}, {900, {255, 255, 255, 255}}, {100, {255}}, {1, {2}}, {0, {}}, {-5, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.strength);
        EXPECT_EQ(VignettingPassAlphas(c.strength), c.alphas);
    }
}

TEST(Vignetting, OverlaysZeroToNineExist) {
    EXPECT_EQ(GetLastVignettingNumber(), 9);
    for (int n = 0; n <= 9; ++n) {
        BitmapEx overlay;
        EXPECT_TRUE(LoadVignettingOverlay(n, overlay)) << n;
    }
    BitmapEx overlay;
    EXPECT_FALSE(LoadVignettingOverlay(10, overlay));
    EXPECT_FALSE(LoadVignettingOverlay(-1, overlay));
}

namespace {
BitmapEx Grey() {
    BitmapEx photo;
    photo.CreateAndFill(64, 48, 0xFF808080);
    return photo;
}
int Red(BitmapEx& image, int x, int y) { return int((image.GetPixelArgb(x, y) >> 16) & 0xFF); }
}  // namespace

TEST(Vignetting, DarkensTheEdgesOrInvertedLightensThem) {
    BitmapEx dark = Grey(), light = Grey(), none = Grey();
    ASSERT_TRUE(ApplyVignetting(dark, 0, 100, false));
    ASSERT_TRUE(ApplyVignetting(light, 0, 100, true));
    ASSERT_TRUE(ApplyVignetting(none, 0, 0, false));
    EXPECT_LT(Red(dark, 0, 0), 0x40);
    EXPECT_GT(Red(light, 0, 0), 0xC0);
    EXPECT_NEAR(Red(dark, 32, 24), 0x80, 2);
    EXPECT_NEAR(Red(light, 32, 24), 0x80, 2);
    EXPECT_EQ(Red(none, 0, 0), 0x80);
}

TEST(Vignetting, StrongerIsDarkerAndNumbersAreHeldToTheRange) {
    BitmapEx once = Grey(), twice = Grey();
    ApplyVignetting(once, 1, 60, false);
    // 160 takes two passes, at 255 and 153, against a single one at 153 for 60.
    ApplyVignetting(twice, 1, 160, false);
    EXPECT_LT(Red(twice, 10, 24), Red(once, 10, 24));

    BitmapEx high = Grey(), nine = Grey(), low = Grey(), zero = Grey();
    // Applying holds the number to 0 to 9, so 12 acts as 9 and -3 as 0, whereas loading an overlay
    // directly refuses such numbers.
    ApplyVignetting(high, 12, 100, false);
    ApplyVignetting(nine, 9, 100, false);
    ApplyVignetting(low, -3, 100, false);
    ApplyVignetting(zero, 0, 100, false);
    for (int x : {0, 5, 40, 63}) {
        EXPECT_EQ(high.GetPixelArgb(x, 10), nine.GetPixelArgb(x, 10));
        EXPECT_EQ(low.GetPixelArgb(x, 10), zero.GetPixelArgb(x, 10));
    }
    // The overlay is mirrored: overlay 9's spot lies right of centre in its file, left once loaded.
    EXPECT_LT(Red(nine, 63, 24), Red(nine, 0, 24));
}
