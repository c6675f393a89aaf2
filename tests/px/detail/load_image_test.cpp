/*
 * Checks the PNG decoder that turns a file in memory into rows of premultiplied 32-bit pixels.
 * Files are encoded on the spot, decoded with decode_image, and compared pixel by pixel along with
 * size, stride and alpha flag. The refusal tests hand in cut, unsupported or oversized files and
 * expect a cleared output with a single logged reason. A listener held by the fixture records the
 * log for the length of one test, so cases that share a test empty it between decodes.
 */
#include "px/detail/load_image.h"

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/log.h"
#include "support/png_file.h"
#include "support/recording_listener.h"

namespace {

// Encodes samples (rows packed, big-endian for 16 bits) as a PNG in memory.
using support::encode_png;

// Copies the four bytes out instead of casting the pointer, which avoids alignment and aliasing
// trouble. The row offset uses the stride, since rows are padded.
uint32_t pixel(const decoded_image& image, int32_t x, int32_t y) {
    uint32_t w;
    std::memcpy(&w, image.pixels.get() + size_t(y) * size_t(image.stride) + size_t(x) * 4, 4);
    return w;
}

class load_image : public testing::Test {
protected:
    // The log is given this object's address, so the listener has to be removed again before the
    // fixture is destroyed.
    void SetUp() override { add_log_listener(&log); }
    void TearDown() override { remove_log_listener(&log); }
    recording_listener log;
};

struct decode_case {
    const char* what;
    uint32_t width, height;
    int bit_depth, color_type;
    std::vector<uint8_t> samples;
    bool interlaced;
    bool has_alpha;
    // Rows are padded to a multiple of 16 bytes: 2 pixels take 8 bytes and get 16, 5 pixels take
    // 20 and get 32.
    int32_t stride;
    std::vector<uint32_t> expected;  // row by row
};

TEST_F(load_image, decodes_the_accepted_kinds_premultiplied) {
    // Colours are multiplied by alpha / 255: grey 200 with alpha 51 gives 200 * 51 / 255 = 40, or
    // 0x28, hence 0x33282828. Of 16-bit samples the high byte is kept, so 0x1234, 0x5678, 0x9ABC
    // become 12, 56, 9A.
    const std::vector<decode_case> cases = {
        {"rgb", 2, 1, 8, PNG_COLOR_TYPE_RGB, {1, 2, 3, 250, 128, 0}, false, false, 16, {0xFF010203, 0xFFFA8000}},
        {"rgba: transparent, opaque, half",
         3,
         1,
         8,
         PNG_COLOR_TYPE_RGB_ALPHA,
         {200, 100, 50, 0, 200, 100, 50, 255, 255, 255, 255, 51},
         false,
         true,
         16,
         {0x00000000, 0xFFC86432, 0x33333333}},
        {"grey with alpha",
         2,
         1,
         8,
         PNG_COLOR_TYPE_GRAY_ALPHA,
         {200, 255, 200, 51},
         false,
         true,
         16,
         {0xFFC8C8C8, 0x33282828}},
        {"16-bit rgba",
         1,
         1,
         16,
         PNG_COLOR_TYPE_RGB_ALPHA,
         {0xFF, 0x00, 0x80, 0x00, 0x00, 0x00, 0xFF, 0xFF},
         false,
         true,
         16,
         {0xFFFF8000}},
        {"16-bit rgb",
         1,
         1,
         16,
         PNG_COLOR_TYPE_RGB,
         {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC},
         false,
         false,
         16,
         {0xFF12569A}},
        {"5 wide: stride 32", 5, 2, 8, PNG_COLOR_TYPE_RGB, std::vector<uint8_t>(30, 7), false, false, 32,
         std::vector<uint32_t>(10, 0xFF070707)},
        {"interlaced",
         3,
         3,
         8,
         PNG_COLOR_TYPE_RGB,
         {1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 5, 6, 6, 6, 7, 7, 7, 8, 8, 8, 9, 9, 9},
         true,
         false,
         16,
         {0xFF010101, 0xFF020202, 0xFF030303, 0xFF040404, 0xFF050505, 0xFF060606, 0xFF070707, 0xFF080808, 0xFF090909}},
    };
    for (const decode_case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<uint8_t> file =
            encode_png(c.width, c.height, c.bit_depth, c.color_type, c.samples, c.interlaced);
        decoded_image image;
        ASSERT_TRUE(decode_image(file.data(), file.size(), image));
        EXPECT_EQ(image.width, int32_t(c.width));
        EXPECT_EQ(image.height, int32_t(c.height));
        EXPECT_EQ(image.stride, c.stride);
        EXPECT_EQ(image.has_alpha, c.has_alpha);
        for (uint32_t y = 0; y < c.height; ++y)
            for (uint32_t x = 0; x < c.width; ++x)
                EXPECT_EQ(pixel(image, int32_t(x), int32_t(y)), c.expected[y * c.width + x])
                    << std::hex << x << "," << y;
        // The padding after the first row's pixels must be zero, not leftover memory. For the
        // image 5 wide these are bytes 20 to 31.
        for (int32_t x = int32_t(c.width) * 4; x < c.stride; ++x) EXPECT_EQ(image.pixels[size_t(x)], 0);
    }
    EXPECT_TRUE(log.lines.empty());
}

// The output must come back cleared, whatever it held before.
void expect_cleared(const decoded_image& image) {
    EXPECT_EQ(image.width, 0);
    EXPECT_EQ(image.height, 0);
    EXPECT_EQ(image.stride, 0);
    EXPECT_FALSE(image.has_alpha);
    EXPECT_EQ(image.pixels, nullptr);
}

// Every field is set to something other than its cleared value, so a decoder that returns early
// without resetting its output is caught. The four-byte buffer does not match the 9 x 9 size; the
// image serves as stale output and must not be read as pixels.
decoded_image filled_image() {
    decoded_image image;
    image.width = image.height = image.stride = 9;
    image.has_alpha = true;
    image.pixels = std::make_unique<uint8_t[]>(4);
    return image;
}

TEST_F(load_image, refusals_clear_the_output_and_log_why) {
    const std::vector<uint8_t> rgb = encode_png(4, 4, 8, PNG_COLOR_TYPE_RGB, std::vector<uint8_t>(48, 9));
    const std::vector<uint8_t> truncated(rgb.begin(), rgb.begin() + std::ptrdiff_t(rgb.size() / 2));
    // 20 bytes hold the signature, the first chunk's length and type, and the width, so the file
    // ends just before the height.
    const std::vector<uint8_t> header_only(rgb.begin(), rgb.begin() + 20);
    const std::vector<uint8_t> jpeg = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J',  'F',  'I',  'F',  0x00,
                                       0x01, 0x01, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0xFF, 0xD9};
    struct refusal {
        const char* what;
        std::vector<uint8_t> file;
        std::string message;
    };
    // Grey and palette files are valid PNGs that decode_image turns down, although
    // decode_image_file accepts them. Both cut files must report the read error, which shows that
    // the reader stops at the end of the data.
    const std::vector<refusal> cases = {
        {"grey", encode_png(2, 2, 8, PNG_COLOR_TYPE_GRAY, {1, 2, 3, 4}), "unsupported color type"},
        {"1-bit grey", encode_png(8, 1, 1, PNG_COLOR_TYPE_GRAY, {0xA5}), "unsupported color type"},
        {"palette", encode_png(2, 1, 8, PNG_COLOR_TYPE_PALETTE, {0, 1}), "unsupported color type"},
        {"cut in the middle", truncated, "invalid file: read error in read_memory_stream"},
        {"cut in the header", header_only, "invalid file: read error in read_memory_stream"},
        {"jpeg", jpeg, "invalid file"},
    };
    for (const refusal& c : cases) {
        SCOPED_TRACE(c.what);
        log.lines.clear();
        decoded_image image = filled_image();
        EXPECT_FALSE(decode_image(c.file.data(), c.file.size(), image));
        expect_cleared(image);
        ASSERT_EQ(log.lines.size(), 1u);
        // rfind with position 0 can match only at the start, so this asks whether the line begins
        // with the message.
        EXPECT_EQ(log.lines[0].text.rfind(c.message, 0), 0u) << log.lines[0].text;
        EXPECT_EQ(log.lines[0].function, "decode_image");
    }
}

TEST_F(load_image, empty_data_fails_without_a_log_line) {
    decoded_image image = filled_image();
    // The pointer is valid and only the size is zero, so this case is about empty data and not
    // about a null pointer. The output is still cleared, but no reason is logged.
    const uint8_t byte = 0;
    EXPECT_FALSE(decode_image(&byte, 0, image));
    expect_cleared(image);
    EXPECT_TRUE(log.lines.empty());
}

// Rewrites the IHDR's width and height and its checksum, leaving almost no pixel data behind.
std::vector<uint8_t> with_dimensions(std::vector<uint8_t> file, uint32_t width, uint32_t height) {
    // PNG numbers are big-endian, so the first byte written is v >> 24. The lambda edits the
    // function's own copy of the file, and the caller's stays as it was.
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) file[at + size_t(i)] = uint8_t(v >> (24 - 8 * i));
    };
    put32(16, width);
    put32(20, height);
    // The checksum covers 17 bytes from offset 12: the four of the chunk type and the 13 of the
    // header data. It must be computed after both sizes are written; a stale one would let the
    // file be refused for its checksum and never reach the size checks.
    put32(29, uint32_t(crc32(0, file.data() + 12, 17)));
    return file;
}

TEST_F(load_image, dimensions_over_the_cap_fail_before_allocating) {
    const std::vector<uint8_t> small = encode_png(1, 1, 8, PNG_COLOR_TYPE_RGB_ALPHA, {1, 2, 3, 4});
    struct huge {
        uint32_t width, height;
        const char* reason;  // libpng's own side limits refuse the header; the total is checked after it
    };
    // 65536 x 65536 is 2^32, which wraps to 0 in a 32-bit product and would slip past a cap
    // computed that way. 8193 x 8193 is 67,125,249 pixels with modest sides. The last two have a
    // side of 2^31 - 1, the largest a PNG may name.
    for (const huge& h : {huge{65536, 65536, "limit"}, huge{8193, 8193, "limit"}, huge{0x7FFFFFFF, 1, "IHDR"},
                          huge{1, 0x7FFFFFFF, "IHDR"}}) {
        SCOPED_TRACE(std::to_string(h.width) + "x" + std::to_string(h.height));
        log.lines.clear();
        const std::vector<uint8_t> file = with_dimensions(small, h.width, h.height);
        decoded_image image;
        EXPECT_FALSE(decode_image(file.data(), file.size(), image));
        expect_cleared(image);
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_EQ(log.lines[0].text.rfind("invalid file: ", 0), 0u) << log.lines[0].text;
        EXPECT_NE(log.lines[0].text.find(h.reason), std::string::npos) << log.lines[0].text;
    }
}

}  // namespace
