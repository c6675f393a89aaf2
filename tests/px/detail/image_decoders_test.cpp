// The image file decoders on small real files: JPEGs and GIFs from the real encoders, PNGs of
// every colour type, bitmaps and icons built byte by byte; truncated and hostile headers fail
// (sizes over the pixel cap before anything is allocated for them).
#include "px/detail/image_decoders.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/log.h"
#include "support/image_files.h"
#include "support/png_file.h"
#include "support/recording_listener.h"

namespace {

using support::put16;
using support::put32;

// Rows start at multiples of the stride, not of width times 4, and memcpy reads the four bytes
// without assuming alignment. The expected words read as 0xAARRGGBB, so opaque red is 0xFFFF0000.
// Nothing checks x and y; the caller must stay inside the image.
uint32_t pixel(const decoded_image& image, int32_t x, int32_t y) {
    uint32_t w;
    std::memcpy(&w, image.pixels.get() + size_t(y) * size_t(image.stride) + size_t(x) * 4, 4);
    return w;
}

const uint8_t* bytes(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

// The size travels with the data, so zero bytes inside a file do not end it as they would a C
// string.
bool decode(const std::string& file, decoded_image& image) {
    return decode_image_file(bytes(file), file.size(), image);
}

// Walks by width and height, top row first, so stride padding never reaches the comparison and an
// expected list can be written as plain pixels in reading order.
std::vector<uint32_t> all_pixels(const decoded_image& image) {
    std::vector<uint32_t> words;
    for (int32_t y = 0; y < image.height; ++y)
        for (int32_t x = 0; x < image.width; ++x) words.push_back(pixel(image, x, y));
    return words;
}

// Each channel within tolerance (lossy JPEG).
bool near(uint32_t a, uint32_t b, int tolerance) {
    // The shift binds tighter than the mask, so this takes one byte of each word at a time, alpha
    // included. The casts to int let the difference go negative before abs; unsigned bytes would
    // wrap. With a tolerance of 12, 0xF4 still passes for 0xFF and 0xF2 does not.
    for (int shift = 0; shift < 32; shift += 8)
        if (std::abs(int(a >> shift & 255) - int(b >> shift & 255)) > tolerance) return false;
    return true;
}

// A failed decode must leave no half-filled image behind: no buffer, and no size that a caller
// could use to index one.
void expect_cleared(const decoded_image& image) {
    EXPECT_FALSE(image.pixels);
    EXPECT_EQ(image.width, 0);
    EXPECT_EQ(image.height, 0);
    EXPECT_EQ(image.stride, 0);
}

// One row of a failure table: the label shown in the test trace, the whole file, and a piece of
// text that the log line must contain. The match is a substring, so the rest of the message may
// change freely.
struct failure {
    const char* what;
    std::string file;
    const char* logged;
};

class image_decoders : public testing::Test {
protected:
    // The listener is registered by address, so TearDown has to remove it while the fixture that
    // owns it still exists.
    void SetUp() override { add_log_listener(&log); }
    void TearDown() override { remove_log_listener(&log); }

    // Each file fails with nothing decoded and one logged line holding its text.
    template <size_t N>
    void expect_failures(const failure (&cases)[N]) {
        for (const failure& c : cases) {
            SCOPED_TRACE(c.what);
            // The log collects across cases, so it is emptied first; otherwise the count of one
            // below would hold for the first case at most.
            log.lines.clear();
            decoded_image image;
            EXPECT_FALSE(decode(c.file, image));
            expect_cleared(image);
            // This must be an ASSERT because the next line reads lines[0]. When it fails it leaves
            // the helper, and the remaining cases of the table are not run.
            ASSERT_EQ(log.lines.size(), 1u);
            EXPECT_NE(log.lines[0].text.find(c.logged), std::string::npos) << log.lines[0].text;
        }
    }

    recording_listener log;
};

// ---- formats

TEST_F(image_decoders, formats_come_from_the_signature) {
    // Signatures with zero bytes carry an explicit length, since a plain literal would end at the
    // first zero. The near misses differ from a real signature in a single byte: GIF88a from
    // GIF87a and GIF89a, and type 2 from the icon's type 1.
    const std::pair<std::string, image_file_format> cases[] = {
        {"\x89PNG\r\n\x1a\n", image_file_format::png},
        {"\xff\xd8\xff\xe0", image_file_format::jpeg},
        {"GIF87a", image_file_format::gif},
        {"GIF89a", image_file_format::gif},
        {"GIF88a", image_file_format::none},
        {"BM", image_file_format::bmp},
        {std::string("\0\0\1\0", 4), image_file_format::ico},
        {std::string("\0\0\2\0", 4), image_file_format::none},
        {"<svg", image_file_format::none},
        {"", image_file_format::none},
    };
    for (const auto& [data, format] : cases) {
        SCOPED_TRACE(data);
        EXPECT_EQ(sniff_image_format(bytes(data), data.size()), format);
    }
    // Sniffing itself logs nothing, which the count of one line below also proves: that line comes
    // from this decode alone. The bytes are the start of a little-endian TIFF, a real image format
    // that is not among those accepted.
    decoded_image image;
    EXPECT_FALSE(decode(std::string("II*\0", 4), image));
    expect_cleared(image);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].text.find("not a BMP, GIF, ICO, JPEG or PNG image"), std::string::npos);
}

// ---- PNG

TEST_F(image_decoders, png_of_every_colour_type_decodes) {
    struct png_case {
        const char* what;
        uint32_t width;
        int bit_depth, color_type;
        // Packed as the PNG stores them, high bit first. In the 1-bit palette case 0xA0 is 1010
        // 0000, so three pixels take the indices 1, 0, 1 and come out white, black, white. In
        // 1-bit grey 0x80 gives 1, 0, and the 1 is stretched to full white.
        std::vector<uint8_t> samples;
        std::vector<uint32_t> expected;
    };
    // The support encoder's palette is black, white.
    const png_case cases[] = {
        {"palette", 3, 8, PNG_COLOR_TYPE_PALETTE, {1, 0, 1}, {0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF}},
        {"1-bit palette", 3, 1, PNG_COLOR_TYPE_PALETTE, {0xA0}, {0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF}},
        {"8-bit grey", 2, 8, PNG_COLOR_TYPE_GRAY, {0x40, 0xC0}, {0xFF404040, 0xFFC0C0C0}},
        {"1-bit grey", 2, 1, PNG_COLOR_TYPE_GRAY, {0x80}, {0xFFFFFFFF, 0xFF000000}},
        {"rgba", 1, 8, PNG_COLOR_TYPE_RGB_ALPHA, {255, 255, 255, 0}, {0x00000000}},
        {"opaque rgba", 1, 8, PNG_COLOR_TYPE_RGB_ALPHA, {255, 255, 255, 255}, {0xFFFFFFFF}},
    };
    for (const png_case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<uint8_t> file = support::encode_png(c.width, 1, c.bit_depth, c.color_type, c.samples);
        decoded_image image;
        ASSERT_TRUE(decode_image_file(file.data(), file.size(), image));
        EXPECT_EQ(image.width, int32_t(c.width));
        EXPECT_EQ(all_pixels(image), c.expected);
        // The expected flag is derived from the first pixel's alpha. That works because the one
        // case with transparency has a single pixel, whose alpha is 0; a new case with
        // transparency only further along its row would need a flag of its own.
        EXPECT_EQ(image.has_alpha, c.expected[0] >> 24 != 255);
    }
    // Checked once after the loop, so it covers all the cases: a successful decode logs nothing.
    EXPECT_TRUE(log.lines.empty());
}

// ---- JPEG

TEST_F(image_decoders, jpeg_in_rgb_grey_cmyk_and_progressive_decodes_opaque) {
    // 16 x 8: left half red, right half blue (whole blocks, so that the colours stay clean).
    std::vector<uint8_t> rgb, grey, cmyk;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) {
            const bool left = x < 8;
            // Grey and CMYK are filled in the same pass, so the three sample sets describe the
            // same two halves with 3, 1 and 4 bytes a pixel.
            rgb.insert(rgb.end(), {uint8_t(left ? 255 : 0), 0, uint8_t(left ? 0 : 255)});
            grey.push_back(left ? 0x30 : 0xD0);
            // Adobe CMYK is stored inverted: 255 is no ink. Left: magenta ink only; right: none.
            cmyk.insert(cmyk.end(), {255, uint8_t(left ? 0 : 255), 255, 255});
        }
    struct jpeg_case {
        const char* what;
        std::string file;
        uint32_t left, right;
    };
    const jpeg_case cases[] = {
        {"rgb", support::encode_jpeg(16, 8, 3, rgb), 0xFFFF0000, 0xFF0000FF},
        {"progressive", support::encode_jpeg(16, 8, 3, rgb, true), 0xFFFF0000, 0xFF0000FF},
        {"grey", support::encode_jpeg(16, 8, 1, grey), 0xFF303030, 0xFFD0D0D0},
        {"cmyk", support::encode_jpeg(16, 8, 4, cmyk), 0xFFFF00FF, 0xFFFFFFFF},
    };
    for (const jpeg_case& c : cases) {
        SCOPED_TRACE(c.what);
        decoded_image image;
        ASSERT_TRUE(decode(c.file, image));
        EXPECT_EQ(image.width, 16);
        EXPECT_EQ(image.height, 8);
        EXPECT_FALSE(image.has_alpha);
        // One point is taken well inside each half, since JPEG may blur the colours around the
        // edge at x = 8. EXPECT_PRED3 prints both words and the tolerance when the match fails.
        EXPECT_PRED3(near, pixel(image, 2, 3), c.left, 12);
        EXPECT_PRED3(near, pixel(image, 13, 5), c.right, 12);
    }
    EXPECT_TRUE(log.lines.empty());
}

// A JPEG's frame header with its height and width replaced.
std::string with_jpeg_size(std::string file, uint32_t width, uint32_t height) {
    // Starts after the two-byte start marker and looks for FF C0 (baseline) or FF C2 (progressive)
    // by raw bytes, without following segment lengths, so the first such pair is taken for the
    // frame header. The bound keeps i + 8, the last byte written, inside the file.
    for (size_t i = 2; i + 9 < file.size(); ++i)
        if (uint8_t(file[i]) == 0xFF && (uint8_t(file[i + 1]) == 0xC0 || uint8_t(file[i + 1]) == 0xC2)) {
            // After the marker come a two-byte length and one byte of precision, then height and
            // width, both big-endian. 65000 is 0xFDE8 and is written as FD, E8. Height comes first
            // in the file, though width comes first in the parameters.
            file[i + 5] = char(height >> 8), file[i + 6] = char(height);
            file[i + 7] = char(width >> 8), file[i + 8] = char(width);
            return file;
        }
    // The failure is recorded without stopping, and the file goes back unchanged, so the caller's
    // own expectation will normally fail as well.
    ADD_FAILURE() << "no frame header";
    return file;
}

TEST_F(image_decoders, broken_and_oversized_jpegs_fail_with_a_reason) {
    // 12288 varied bytes compress badly, so the scan outweighs the headers and a cut at half the
    // file lands in pixel data. A flat image would give a file that is mostly tables, and the same
    // cut could end in a header and fail with another message.
    std::vector<uint8_t> samples(64 * 64 * 3);
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = uint8_t(i * 37 % 251);  // mostly scan data
    // The table's edits are all made to copies of this one valid file. Cutting two bytes removes
    // just the end marker, and 65000 still fits the 16-bit size fields, so the size check is what
    // refuses it.
    const std::string good = support::encode_jpeg(64, 64, 3, samples);
    const failure cases[] = {
        {"header cut off", good.substr(0, 40), "invalid file"},
        {"data cut off", good.substr(0, good.size() / 2), "the data ends inside the image"},
        {"end marker missing", good.substr(0, good.size() - 2), "the data ends inside the image"},
        {"over the cap", with_jpeg_size(good, 65000, 65000), "over the limit"},
        {"zero width", with_jpeg_size(good, 0, 64), "invalid file"},
    };
    expect_failures(cases);
}

// ---- GIF

TEST_F(image_decoders, gif_first_frame_on_its_screen) {
    // Two rows of three: red, green, blue, then blue, green, red. The second row is reversed so
    // that swapped rows or a wrong row length would show. The transparent variant makes index 1
    // clear, which turns the green pixel in both rows into 0.
    support::gif_frame plain;
    plain.screen_width = plain.width = 3;
    plain.screen_height = plain.height = 2;
    plain.palette = {0xFF0000, 0x00FF00, 0x0000FF};
    plain.indices = {0, 1, 2, 2, 1, 0};

    support::gif_frame transparent = plain;
    transparent.transparent = 1;

    // A 2 x 2 frame at (1, 1) of a 4 x 3 screen: the rest of the screen is transparent.
    support::gif_frame placed;
    placed.screen_width = 4, placed.screen_height = 3;
    placed.left = 1, placed.top = 1, placed.width = 2, placed.height = 2;
    // Entry 0 is white and no pixel uses it, so a decoder that filled the uncovered screen from
    // the palette would show white where 0 is expected. Rows 1 and 2 should read clear, black,
    // black, clear.
    placed.palette = {0xFFFFFF, 0x000000};
    placed.indices = {1, 1, 1, 1};

    // Nine rows written in the four passes land in their own rows.
    support::gif_frame interlaced;
    // A GIF's passes visit rows 0 and 8, then 4, then 2 and 6, then 1, 3, 5 and 7. Nine is the
    // smallest height at which the first pass has two rows. Row i has the grey i * 0x10, so row 1
    // must be 0x101010; rows left in file order would put row 8's 0x808080 there.
    interlaced.screen_width = interlaced.width = 1;
    interlaced.screen_height = interlaced.height = 9;
    interlaced.interlaced = true;
    for (uint32_t i = 0; i < 9; ++i)
        interlaced.palette.push_back(i * 0x101010u), interlaced.indices.push_back(uint8_t(i));

    struct gif_case {
        const char* what;
        support::gif_frame frame;
        bool has_alpha;
        std::vector<uint32_t> expected;
    };
    std::vector<uint32_t> rows;
    for (uint32_t i = 0; i < 9; ++i) rows.push_back(0xFF000000u | i * 0x101010u);
    const gif_case cases[] = {
        {"plain", plain, false, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF0000FF, 0xFF00FF00, 0xFFFF0000}},
        {"transparent index", transparent, true, {0xFFFF0000, 0, 0xFF0000FF, 0xFF0000FF, 0, 0xFFFF0000}},
        {"placed", placed, true, {0, 0, 0, 0, 0, 0xFF000000, 0xFF000000, 0, 0, 0xFF000000, 0xFF000000, 0}},
        {"interlaced", interlaced, false, rows},
    };
    for (const gif_case& c : cases) {
        SCOPED_TRACE(c.what);
        decoded_image image;
        ASSERT_TRUE(decode(support::encode_gif(c.frame), image));
        // The image takes the size of the screen, not of the frame: the placed case is 4 x 3
        // although its frame is 2 x 2.
        EXPECT_EQ(image.width, int32_t(c.frame.screen_width));
        EXPECT_EQ(image.height, int32_t(c.frame.screen_height));
        EXPECT_EQ(image.has_alpha, c.has_alpha);
        EXPECT_EQ(all_pixels(image), c.expected);
    }
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(image_decoders, broken_and_oversized_gifs_fail_with_a_reason) {
    support::gif_frame f;
    f.screen_width = f.width = 8;
    f.screen_height = f.height = 8;
    f.palette = {0, 0xFFFFFF};
    // Gives index 1 to every third pixel and 0 to the others, so the compressed data has some
    // length and cutting six bytes off the end reaches into it.
    for (int i = 0; i < 64; ++i) f.indices.push_back(uint8_t(i * 7 % 3 == 0));
    const std::string good = support::encode_gif(f);
    std::string huge_screen = good;  // 65535 x 65535
    // The screen's width and height follow the six-byte signature as two little-endian 16-bit
    // numbers, at bytes 6 to 9.
    huge_screen[6] = huge_screen[7] = huge_screen[8] = huge_screen[9] = char(0xFF);
    // A frame of 65535 x 2000 on a 8 x 8 screen: its lines alone would be over the cap.
    std::string huge_frame = good;
    // The comma is the byte that introduces an image. The first one found is the right one as long
    // as nothing before it holds 0x2C; the black and white palette does not, but another palette
    // might.
    const size_t descriptor = good.find(',');
    ASSERT_NE(descriptor, std::string::npos);
    // After the comma come left and top, two bytes each, then width at +5 and height at +7, low
    // byte first: FF FF is 65535 and D0 07 is 0x07D0, or 2000.
    huge_frame[descriptor + 5] = huge_frame[descriptor + 6] = char(0xFF);
    huge_frame[descriptor + 7] = char(0xD0), huge_frame[descriptor + 8] = char(0x07);
    // Nine bytes end inside the screen header, which takes 13 with the signature. The "no image"
    // file keeps those 13 and the 6 palette bytes, then closes at once with the trailer, so it is
    // well formed but has nothing to show.
    const failure cases[] = {
        {"screen cut off", good.substr(0, 9), "invalid file: GIF"},
        {"pixels cut off", good.substr(0, good.size() - 6), "invalid file: GIF"},
        {"no image", good.substr(0, 13 + 6) + ";", "without an image"},
        {"screen over the cap", huge_screen, "over the limit"},
        {"frame over the cap", huge_frame, "frame over the pixel limit"},
    };
    expect_failures(cases);
}

// ---- BMP

std::string palette(const std::vector<uint32_t>& rgb) {
    // Each entry takes four bytes with the low byte first: 0x112233 is stored as 33 22 11 00.
    std::string p;
    for (uint32_t c : rgb) put32(p, c);  // blue, green, red, 0
    return p;
}

// A 56-byte header (info header plus red, green, blue and alpha masks).
std::string masked_header(int32_t width, int32_t height, uint32_t bpp, const uint32_t (&masks)[4]) {
    std::string h = support::bmp_info_header(width, height, bpp, 3);
    // The header's size is its first field, little-endian. Both 40 and 56 fit in one byte, so
    // changing that byte is enough. The new value counts the four masks added below: 40 + 4 * 4 =
    // 56.
    h[0] = 56;
    for (uint32_t m : masks) put32(h, m);
    return h;
}

TEST_F(image_decoders, bitmaps_of_every_depth_and_compression_decode) {
    // A 12-byte core header: 8 bits with a 3-byte palette.
    std::string core;
    // The core header has 16-bit sizes and no count of colours. These fields say 2 wide, 1 high, 1
    // plane, 8 bits. Only two palette entries follow, and the pixels use just the indices 0 and 1.
    put32(core, 12), put16(core, 2), put16(core, 1), put16(core, 1), put16(core, 8);
    core += std::string("\x00\x00\xFF"
                        "\xFF\x00\x00",
                        6);  // red, blue

    // The expected size is written out in each row rather than read from the header, because a
    // negative height there means top-down rows: the 32-bit case stores -1 and must come out 1
    // high.
    struct bmp_case {
        const char* what;
        std::string file;
        int32_t width, height;
        bool has_alpha;
        std::vector<uint32_t> expected;  // rows top-down
    };
    // In the 24-bit case a row is 3 bytes padded to 4, and the red row stored first is the bottom
    // one, so blue is expected first. In 5-5-5, 0x7C00 has all five red bits set and widens to
    // 0xFF. The 4-bit byte 0x10 holds indices 1 and 0, high half first. White with alpha 0x33 is
    // multiplied down to 0x33333333.
    const bmp_case cases[] = {
        {"24-bit bottom-up, rows padded",
         support::bmp_file(support::bmp_info_header(1, 2, 24), std::string("\x00\x00\xFF\x00"
                                                                           "\xFF\x00\x00\x00",
                                                                           8)),
         1,
         2,
         false,
         {0xFF0000FF, 0xFFFF0000}},
        {"32-bit top-down, padding byte ignored",
         support::bmp_file(support::bmp_info_header(2, -1, 32), std::string("\x01\x02\x03\x00"
                                                                            "\x04\x05\x06\x00",
                                                                            8)),
         2,
         1,
         false,
         {0xFF030201, 0xFF060504}},
        {"1-bit palette",
         support::bmp_file(support::bmp_info_header(3, 1, 1) + palette({0x000000, 0xFFFFFF}),
                           std::string("\xA0\x00\x00\x00", 4)),
         3,
         1,
         false,
         {0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF}},
        {"4-bit palette with fewer colours than the depth allows",
         support::bmp_file(support::bmp_info_header(2, 1, 4, 0, 2) + palette({0x112233, 0x445566}),
                           std::string("\x10\x00\x00\x00", 4)),
         2,
         1,
         false,
         {0xFF445566, 0xFF112233}},
        {"8-bit core header",
         support::bmp_file(core, std::string("\x00\x01\x00\x00", 4)),
         2,
         1,
         false,
         {0xFFFF0000, 0xFF0000FF}},
        {"16-bit 5-5-5",
         support::bmp_file(support::bmp_info_header(2, 1, 16), std::string("\x00\x7C\x1F\x00", 4)),
         2,
         1,
         false,
         {0xFFFF0000, 0xFF0000FF}},
        {"16-bit 5-6-5 bit fields",
         support::bmp_file(masked_header(1, 1, 16, {0xF800, 0x07E0, 0x001F, 0}), std::string("\xE0\x07\x00\x00", 4)),
         1,
         1,
         false,
         {0xFF00FF00}},
        {"32-bit with an alpha mask, premultiplied",
         support::bmp_file(masked_header(2, 1, 32, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}),
                           std::string("\xFF\xFF\xFF\x33"
                                       "\x00\x00\xFF\xFF",
                                       8)),
         2,
         1,
         true,
         {0x33333333, 0xFFFF0000}},
        {"32-bit alpha mask all zero: opaque",
         support::bmp_file(masked_header(1, 1, 32, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}),
                           std::string("\x10\x20\x30\x00", 4)),
         1,
         1,
         false,
         {0xFF302010}},
        // 3 x 2 RLE8: bottom row "1 1 0", end of line, a delta to the top row's last pixel, end.
        {"RLE8 with a delta; skipped pixels transparent",
         support::bmp_file(support::bmp_info_header(3, 2, 8, 1, 2) + palette({0x0000FF, 0xFF0000}),
                           std::string("\x02\x01\x01\x00"
                                       "\x00\x00"
                                       "\x00\x02\x02\x00"
                                       "\x01\x01\x00\x01",
                                       14)),
         3,
         2,
         true,
         {0, 0, 0xFFFF0000, 0xFFFF0000, 0xFFFF0000, 0xFF0000FF}},
        // 4 x 1 RLE4: an absolute run of 3 (padded), a run of 1, end of bitmap.
        {"RLE4 absolute and encoded runs",
         support::bmp_file(support::bmp_info_header(4, 1, 4, 2, 2) + palette({0x0000FF, 0xFF0000}),
                           std::string("\x00\x03\x10\x10\x01\x00\x00\x01", 8)),
         4,
         1,
         false,
         {0xFFFF0000, 0xFF0000FF, 0xFFFF0000, 0xFF0000FF}},
    };
    // The RLE8 case runs so: 02 01 paints two reds, 01 00 one blue, 00 00 moves up a row, 00 02 02
    // 00 skips two pixels, 01 01 paints a red, 00 01 ends. In RLE4, 00 03 10 10 is three literal
    // indices, 1, 0, 1, padded to two bytes.
    for (const bmp_case& c : cases) {
        SCOPED_TRACE(c.what);
        decoded_image image;
        ASSERT_TRUE(decode(c.file, image));
        EXPECT_EQ(image.width, c.width);
        EXPECT_EQ(image.height, c.height);
        // The flag follows the result, not the header. A bitmap that names an alpha mask but has
        // zero alpha throughout is opaque, while a palette bitmap whose delta skips pixels has
        // alpha.
        EXPECT_EQ(image.has_alpha, c.has_alpha);
        EXPECT_EQ(all_pixels(image), c.expected);
    }
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(image_decoders, broken_and_hostile_bitmaps_fail_before_allocating) {
    // Two pixels of 3 bytes make 6, padded to 8, so two rows take exactly these 16 bytes. Dropping
    // a single byte is therefore enough for "pixels cut off".
    const std::string good = support::bmp_file(support::bmp_info_header(2, 2, 24), std::string(16, '\x7F'));
    std::string bad_offset = good;
    // Byte 10 is the low byte of the pixel offset in the file header. 0xF0 is 240, far past the
    // end of a file of 14 + 40 + 16 = 70 bytes.
    bad_offset[10] = char(0xF0);
    // The unknown header is 32 bytes long and complete, so its size is the reason and not a cut.
    // 100000 x 100000 at 24 bits would need 30 GB of rows, which the file's length disproves.
    // Run-length data has no such fixed length, so 30000 x 30000, or 900 million pixels, is left
    // to the cap.
    const failure cases[] = {
        {"file header cut off", good.substr(0, 20), "header cut off"},
        {"pixels cut off", good.substr(0, good.size() - 1), "pixels cut off"},
        {"offset past the end", bad_offset, "pixel offset outside the file"},
        {"unknown header", support::bmp_file(std::string("\x20\0\0\0", 4) + std::string(28, '\0'), ""),
         "header of an unknown size"},
        {"depth 7", support::bmp_file(support::bmp_info_header(1, 1, 7), std::string(4, '\0')), "depth not supported"},
        {"embedded JPEG", support::bmp_file(support::bmp_info_header(1, 1, 24, 4), std::string(4, '\0')),
         "compression not supported"},
        {"zero width", support::bmp_file(support::bmp_info_header(0, 1, 24), ""), "without pixels"},
        // Huge sizes with a few bytes: uncompressed rows must be there, compressed ones meet the cap.
        {"huge uncompressed", support::bmp_file(support::bmp_info_header(100000, 100000, 24), std::string(64, '\0')),
         "pixels cut off"},
        {"huge RLE8",
         support::bmp_file(support::bmp_info_header(30000, -30000 * -1, 8, 1), std::string(1024, '\0') + "\x00\x01"),
         "over the pixel limit"},
        {"negative width", support::bmp_file(support::bmp_info_header(-5, 1, 24), std::string(16, '\0')),
         "without pixels"},
        {"RLE without its end", support::bmp_file(support::bmp_info_header(4, 4, 8, 1, 1) + palette({0}), "\x02\x00"),
         "compressed data cut off"},
    };
    expect_failures(cases);
}

// ---- ICO

// An icon's bitmap: info header of twice the height, palette, then XOR rows and AND mask rows.
std::string icon_dib(int32_t width, int32_t height, uint32_t bpp, const std::string& colours, const std::string& pixels,
                     const std::string& mask) {
    // The doubled height counts the colour rows and the mask rows together, so a caller passes the
    // height that the icon shows.
    return support::bmp_info_header(width, height * 2, bpp) + colours + pixels + mask;
}

TEST_F(image_decoders, icons_show_their_largest_then_deepest_image) {
    // 1 x 1 24-bit blue, 2 x 2 32-bit with alpha, 3 x 1 PNG: the PNG is the largest.
    const std::string blue = icon_dib(1, 1, 24, "", std::string("\xFF\x00\x00\x00", 4), std::string(4, '\0'));
    // Two pixels with 0x80 in all four channels. Premultiplied, a colour is 0x80 * 0x80 / 255, or
    // 0x40, which gives the expected 0x80404040.
    const std::string alpha = icon_dib(2, 1, 32, "", std::string(8, '\x80'), std::string(4, '\0'));
    const std::vector<uint8_t> png =
        support::encode_png(3, 1, 8, PNG_COLOR_TYPE_RGB, {255, 0, 0, 0, 255, 0, 0, 0, 255});
    const std::string png_bytes(png.begin(), png.end());
    // Two 2 x 1 images of one size: the 24-bit one beats the 4-bit one wherever it stands.
    const std::string four =
        icon_dib(2, 1, 4, palette({0x00FF00, 0}), std::string("\x00\x00\x00\x00", 4), std::string(4, '\0'));
    // 24-bit red, green with its mask: the first pixel's bit set, so it is transparent.
    const std::string masked =
        icon_dib(2, 1, 24, "", std::string("\x00\x00\xFF\x00\xFF\x00\x00\x00", 8), std::string("\x80\x00\x00\x00", 4));
    // 32-bit alpha all zero: opaque, then the mask decides.
    const std::string no_alpha =
        icon_dib(2, 1, 32, "", std::string("\x00\x00\xFF\x00\xFF\x00\x00\x00", 8), std::string("\x40\x00\x00\x00", 4));
    // A mask left out: opaque.
    const std::string no_mask = icon_dib(1, 1, 24, "", std::string("\x00\xFF\x00\x00", 4), "");
    // 24-bit red, blue under a header that names an alpha mask, which 24 bits do not have: the
    // transparency mask still decides.
    std::string masked_header_24 = support::bmp_info_header(2, 2, 24);
    // Only the low byte of the size field changes, and the masks appended next fill the longer
    // header. The height of 2 stands for one visible row.
    masked_header_24[0] = 56;
    // The fourth mask names bits 24 to 31, which a 24-bit pixel lacks. Taking it for real alpha
    // would make the decoder ignore the 0x80 mask byte, and the first pixel would stay red instead
    // of clear.
    for (uint32_t m : {0xFF0000u, 0xFF00u, 0xFFu, 0xFF000000u}) put32(masked_header_24, m);
    const std::string alpha_mask_24 =
        masked_header_24 + std::string("\x00\x00\xFF\xFF\x00\x00\x00\x00", 8) + std::string("\x80\x00\x00\x00", 4);
    struct ico_case {
        const char* what;
        std::string file;
        std::vector<uint32_t> expected;
        // Only the width is compared, to show which entry was picked; the images here are all one
        // row high, and the pixel list fixes the rest.
        int32_t width;
    };
    // The 4-bit image would decode to two opaque greens and the 24-bit one to a clear pixel and a
    // green, so the result tells which was chosen. Mask bits run from the top: 0x80 clears the
    // first pixel and 0x40 the second, hence red then 0 for "alpha unused".
    const ico_case cases[] = {
        {"PNG is largest",
         support::ico_file({{1, 1, 24, blue}, {2, 1, 32, alpha}, {3, 1, 32, png_bytes}}),
         {0xFFFF0000, 0xFF00FF00, 0xFF0000FF},
         3},
        {"32-bit alpha is largest", support::ico_file({{1, 1, 24, blue}, {2, 1, 32, alpha}}),
         std::vector<uint32_t>(2, 0x80404040), 2},
        {"deeper wins, after", support::ico_file({{2, 1, 4, four}, {2, 1, 24, masked}}), {0, 0xFF00FF00}, 2},
        {"deeper wins, before", support::ico_file({{2, 1, 24, masked}, {2, 1, 4, four}}), {0, 0xFF00FF00}, 2},
        {"alpha unused", support::ico_file({{2, 1, 32, no_alpha}}), {0xFFFF0000, 0}, 2},
        {"no mask", support::ico_file({{1, 1, 24, no_mask}}), {0xFF00FF00}, 1},
        {"alpha mask named for 24 bits", support::ico_file({{2, 1, 24, alpha_mask_24}}), {0, 0xFF0000FF}, 2},
    };
    for (const ico_case& c : cases) {
        SCOPED_TRACE(c.what);
        decoded_image image;
        ASSERT_TRUE(decode(c.file, image));
        EXPECT_EQ(image.width, c.width);
        EXPECT_EQ(all_pixels(image), c.expected);
    }
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(image_decoders, broken_and_hostile_icons_fail) {
    // 40 bytes of header, one padded 4-byte pixel row and one 4-byte mask row: 48 bytes. With the
    // 6-byte directory header and one 16-byte entry, the icon file has 70.
    const std::string dib = icon_dib(1, 1, 24, "", std::string(4, '\0'), std::string(4, '\0'));
    const std::string good = support::ico_file({{1, 1, 24, dib}});
    std::string past_end = good;
    // An entry keeps its image's offset at byte 12, and the first entry starts at byte 6. 0x70 is
    // 112, beyond the 70 bytes there are.
    past_end[6 + 12] = char(0x70);  // the image's offset
    std::string many = good;
    many[4] = char(0xFF), many[5] = char(0xFF);  // 65535 entries in a file of one
    std::string huge = good;                     // the bitmap's own header: 40000 x 40000
    // The bitmap starts at 22, after the directory. Its width at +4 becomes 40 9C, or 0x9C40 =
    // 40000; its height at +8 becomes 80 38 01, or 0x013880 = 80000, twice the icon's height. The
    // directory entry keeps its small size, so the bitmap's own header has to be checked.
    huge[22 + 4] = char(0x40), huge[22 + 5] = char(0x9C), huge[22 + 8] = char(0x80), huge[22 + 9] = char(0x38),
              huge[22 + 10] = char(0x01);
    // Cutting the bitmap at 42 leaves its header and two of the four pixel bytes. An 8-bit bitmap
    // that names no colour count needs 256 entries of 4 bytes, and only 8 bytes follow. The broken
    // PNG passes the signature test and then fails in the PNG reader, so just "PNG" is looked for.
    const failure cases[] = {
        {"directory cut off", good.substr(0, 12), "directory cut off"},
        {"entries past the end", many, "directory cut off"},
        {"no images", std::string("\0\0\1\0\0\0", 6), "without images"},
        {"image outside the file", past_end, "image outside the file"},
        {"bitmap cut off", support::ico_file({{1, 1, 24, dib.substr(0, 42)}}), "bitmap pixels cut off"},
        {"huge bitmap", huge, "bitmap pixels cut off"},
        {"colour table cut off",
         support::ico_file({{1, 1, 8, support::bmp_info_header(1, 2, 8) + std::string(8, '\0')}}),
         "colour table cut off"},
        {"broken PNG", support::ico_file({{1, 1, 32, std::string("\x89PNG\r\n\x1a\n", 8) + "junk"}}), "PNG"},
    };
    expect_failures(cases);
}

}  // namespace
