/*
 * Checks the path from a picked colour to a neutral picture. TemperatureFromColour turns the
 * colour into a temperature in kelvin and a green factor, and WhiteBalanceEngine::Run takes both,
 * the temperature in thousands of kelvin, and changes the pixel buffer in place. Create must come
 * before Run, since it makes the settings for 8-bit or 16-bit samples, and after Destroy Run
 * refuses. The table that both ends rest on is tested first, then the conversion, then the engine.
 */
#include "lumidrafts/effects/white_balance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

TEST(TemperatureTable, KeepsTheGivenRowsAndFallsInRedToBlue) {
    struct Row {
        int kelvin;
        float r, g, b;
    } rows[] = {
        {2000, 1.0f, 0.5977f, 0.012f},  {3000, 1.0f, 0.9195f, 0.2914f}, {4000, 0.9283f, 1.0f, 0.6222f},
        {5000, 0.8093f, 1.0f, 0.9031f}, {6000, 0.6994f, 1.0f, 1.0f},    {6500, 0.6249f, 1.0f, 1.0f},
        {7000, 0.5677f, 0.9766f, 1.0f},
    };
    for (const Row& r : rows) {
        // Rows are 10 K apart from 2000 K, so 6500 K is row 450.
        const float* e = kTemperatureTable[(r.kelvin - 2000) / 10];
        EXPECT_EQ(e[0], r.r) << r.kelvin;
        EXPECT_EQ(e[1], r.g) << r.kelvin;
        EXPECT_EQ(e[2], r.b) << r.kelvin;
    }
    for (int k = 0; k < kTemperatureTableSize; ++k) {
        const float* e = kTemperatureTable[k];
        // Each row is scaled so that its largest factor is 1. Red over blue must fall strictly
        // from row to row, even where blue stays at 1, so that a ratio belongs to one row only.
        EXPECT_FLOAT_EQ(std::max({e[0], e[1], e[2]}), 1.0f) << k;
        if (k > 0) {
            const float* p = kTemperatureTable[k - 1];
            EXPECT_LT(e[0] / e[2], p[0] / p[2]) << k;
        }
    }
}

TEST(TemperatureFromColour, NeutralGreyIsNearTheEngineDefaults) {
    double kelvin = 0, green = 0;
    TemperatureFromColour(128, 128, 128, &kelvin, &green);
    // The rows between the given ones are our own black-body fit, so the value is close, not equal.
    EXPECT_NEAR(kelvin, 4740, 20);
    EXPECT_NEAR(green, 1.195, 0.01);

    double warm = 0, cool = 0;
    TemperatureFromColour(200, 128, 100, &warm, &green);
    TemperatureFromColour(100, 128, 200, &cool, &green);
    EXPECT_LT(warm, kelvin);
    EXPECT_GT(cool, kelvin);
    EXPECT_GE(warm, 2000);
    EXPECT_LE(cool, 7000);

    // Zero channels stay inside the table and give finite factors.
    TemperatureFromColour(0, 0, 255, &kelvin, &green);
    EXPECT_LE(kelvin, 7000);
    EXPECT_TRUE(std::isfinite(green));
    TemperatureFromColour(255, 0, 0, &kelvin, &green);
    EXPECT_GE(kelvin, 2000);
    EXPECT_TRUE(std::isfinite(green));
}

TEST(WhiteBalanceEngine, CreatesDefaultsBySampleSize) {
    WhiteBalanceEngine engine;
    engine.Create(false);
    ASSERT_NE(engine.GetSettings(), nullptr);
    EXPECT_EQ(engine.GetSettings()->tableSize, 256);
    EXPECT_TRUE(engine.GetSettings()->clipToRange);
    // The default is in thousands of kelvin: 4.75 is 4750 K, near the 4740 K that neutral grey
    // gives.
    EXPECT_DOUBLE_EQ(engine.GetSettings()->temperature, 4.75);
    EXPECT_DOUBLE_EQ(engine.GetSettings()->tint, 1.2);
    engine.Create(true);
    EXPECT_EQ(engine.GetSettings()->tableSize, 65536);
    engine.Destroy();
    EXPECT_EQ(engine.GetSettings(), nullptr);
    uint8_t pixel[4] = {1, 2, 3, 4};
    EXPECT_FALSE(engine.Run(pixel, 1, 1, false, 0, 0, 4.75, 1.2, 0.5, 1, 1));
}

// Runs the engine as the white-balance effect does, with the colour itself picked.
std::vector<uint8_t> BalanceOn(int r, int g, int b) {
    std::vector<uint8_t> pixels;
    // Samples lie in the order blue, green, red, alpha. The alphas 60 to 63 differ, so a pixel
    // that is moved or overwritten shows up.
    for (int i = 0; i < 4; ++i) pixels.insert(pixels.end(), {uint8_t(b), uint8_t(g), uint8_t(r), uint8_t(60 + i)});
    double kelvin, green;
    TemperatureFromColour(r, g, b, &kelvin, &green);
    WhiteBalanceEngine engine;
    engine.Create(false);
    // EXPECT, not ASSERT: a fatal assertion returns without a value, which a function returning a
    // vector can't do.
    EXPECT_TRUE(engine.Run(pixels.data(), 2, 2, false, 0, 0, kelvin / 1000, green, 0.5, 1, 1));
    return pixels;
}

TEST(WhiteBalanceEngine, MakesThePickedColourNeutralAndKeepsAlpha) {
    struct Case {
        int r, g, b;
    } cases[] = {{128, 128, 128}, {150, 128, 100}, {110, 128, 160}, {200, 180, 150}};
    for (const Case& c : cases) {
        std::vector<uint8_t> p = BalanceOn(c.r, c.g, c.b);
        for (int i = 0; i < 4; ++i) {
            const uint8_t* px = &p[size_t(i) * 4];
            // Blue and green are each held against red, with 3 levels allowed for rounding through
            // the tables.
            EXPECT_NEAR(px[0], px[2], 3) << c.r << "," << c.g << "," << c.b;
            EXPECT_NEAR(px[1], px[2], 3) << c.r << "," << c.g << "," << c.b;
            EXPECT_EQ(px[3], 60 + i);
        }
    }
    std::vector<uint8_t> grey = BalanceOn(128, 128, 128);
    EXPECT_NEAR(grey[2], 127, 1);  // the tone curve keeps the level
}

TEST(WhiteBalanceEngine, SixteenBitWordsStayNeutral) {
    std::vector<uint16_t> pixels = {30000, 30000, 30000, 1234, 65535, 65535, 65535, 4321};
    WhiteBalanceEngine engine;
    engine.Create(true);
    double kelvin, green;
    // The picked colour is given in 8-bit levels even for 16-bit pixels. Only the balance between
    // its channels matters here, so 128 stands for any grey.
    TemperatureFromColour(128, 128, 128, &kelvin, &green);
    ASSERT_TRUE(engine.Run(pixels.data(), 2, 1, true, 0, 0, kelvin / 1000, green, 0.5, 1, 1));
    EXPECT_NEAR(pixels[0], pixels[2], 200);
    EXPECT_NEAR(pixels[1], pixels[2], 200);
    EXPECT_NEAR(pixels[2], 30000, 300);
    EXPECT_EQ(pixels[3], 1234);
    EXPECT_EQ(pixels[7], 4321);
    EXPECT_LE(pixels[6], 65535);
}

TEST(WhiteBalanceEngine, UnclippedChannelsAndLowTemperaturesStayInTheTables) {
    // Without the clip, scaled channels exceed the table; below 2000 K the table has no row.
    std::vector<uint8_t> pixels = {255, 255, 255, 255, 10, 200, 250, 255};
    WhiteBalanceEngine engine;
    engine.Create(false);
    engine.GetSettings()->clipToRange = false;
    engine.GetSettings()->recoverHighlights = true;
    // 1.0 asks for 1000 K, which would be row -100. With the large tint 3.0, both lookups are
    // pushed past their ends.
    ASSERT_TRUE(engine.Run(pixels.data(), 2, 1, false, 0, 0, 1.0, 3.0, 0.5, 1, 0));
    EXPECT_EQ(pixels[3], 255);
    EXPECT_EQ(pixels[7], 255);
}

}  // namespace
