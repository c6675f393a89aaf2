/*
 * Runs pictures through the PNG, BMP, TIFF, GIF and JPEG codecs and checks pixels, formats,
 * metadata, frames and failure statuses. A test typically draws a picture, looks up an encoder by
 * MIME type, saves to a file or a MemoryStream, and loads the result into a second Bitmap to
 * compare. Streams are rewound between saving and loading. Two generators build a JPEG with
 * libjpeg and an animated GIF with giflib, so that some input does not come from the encoders
 * under test. Other tests cover file modes, the umask and damaged data.
 */
#include "imaging_test_util.h"
#include "support/temp_dir.h"

#include <gif_lib.h>
#include <gtest/gtest.h>
#include <jpeglib.h>

#include <sys/stat.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

using namespace Gdiplus;
using imaging_test::EncoderFor;
using imaging_test::Pixel;
using imaging_test::ReadBytes;
using imaging_test::WriteBytes;

namespace {

// A smooth picture with an alpha ramp in the middle rows; opaque when asked.
std::unique_ptr<Bitmap> TestPicture(int w, int h, bool opaque, PixelFormat format = PixelFormat32bppARGB) {
    auto b = std::make_unique<Bitmap>(w, h, format);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Row 0 stays opaque; below it alpha rises from 0 at the left edge to 255 at the
            // right. For w = 13, x = 6 gives 255 * 6 / 12 = 127.
            uint8_t a = opaque || y == 0 ? 255 : uint8_t(255 * x / (w - 1));
            b->SetPixel(x, y, Color(a, uint8_t(x * 255 / (w - 1)), uint8_t(y * 255 / (h - 1)), uint8_t(128 + x - y)));
        }
    return b;
}

// Largest difference in a single channel, alpha included, over all pixels of a. The loop takes its
// limits from a, so b must be at least as large.
int MaxDifference(Bitmap& a, Bitmap& b) {
    int worst = 0;
    for (uint32_t y = 0; y < a.GetHeight(); ++y)
        for (uint32_t x = 0; x < a.GetWidth(); ++x) {
            ARGB p = Pixel(a, int(x), int(y)), q = Pixel(b, int(x), int(y));
            for (int s = 0; s < 32; s += 8)
                worst = std::max(worst, std::abs(int((p >> s) & 0xFF) - int((q >> s) & 0xFF)));
        }
    return worst;
}

// What a test needs to know of a codec: the name to look it up by, the file extension and the
// format id a loaded image should report.
struct Format {
    const wchar_t* mime;
    const char* ext;
    const GUID* raw;
};

// The round-trip cases pick entries by position, so a new format belongs at the end.
const Format kFormats[] = {
    {L"image/png", "png", &ImageFormatPNG},   {L"image/bmp", "bmp", &ImageFormatBMP},
    {L"image/tiff", "tif", &ImageFormatTIFF}, {L"image/gif", "gif", &ImageFormatGIF},
    {L"image/jpeg", "jpg", &ImageFormatJPEG},
};

}  // namespace

TEST(Codecs, EveryFormatHasAnEncoderByMimeType) {
    for (const Format& f : kFormats) {
        CLSID id;
        EXPECT_TRUE(EncoderFor(f.mime, &id)) << f.ext;
    }
    CLSID id;
    // The lookup wants the registered name; the common misspelling finds nothing.
    EXPECT_FALSE(EncoderFor(L"image/jpg", &id));
}

// Lossless formats give back every pixel exactly, alpha included; JPEG within a tolerance.
TEST(Codecs, RoundTripThroughFiles) {
    support::temp_dir tmp;
    struct Case {
        Format format;
        bool opaque;
        PixelFormat source;
        PixelFormat loaded;
        int tolerance;
    };
    // The loaded format need not match the source: TIFF comes back as 32-bit ARGB even from RGB,
    // and JPEG as 24-bit RGB. The GIF picture has 13 * 9 = 117 pixels, few enough for one palette,
    // so it too must be exact.
    const Case cases[] = {
        {kFormats[0], false, PixelFormat32bppARGB, PixelFormat32bppARGB, 0},
        {kFormats[0], true, PixelFormat24bppRGB, PixelFormat24bppRGB, 0},
        {kFormats[1], false, PixelFormat32bppARGB, PixelFormat32bppARGB, 0},
        {kFormats[1], true, PixelFormat24bppRGB, PixelFormat24bppRGB, 0},
        {kFormats[2], false, PixelFormat32bppARGB, PixelFormat32bppARGB, 0},
        {kFormats[2], true, PixelFormat24bppRGB, PixelFormat32bppARGB, 0},
        {kFormats[3], true, PixelFormat32bppARGB, PixelFormat32bppARGB, 0},
        {kFormats[4], true, PixelFormat32bppARGB, PixelFormat24bppRGB, 32},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format.ext);
        auto source = TestPicture(13, 9, c.opaque, c.source);
        CLSID id;
        ASSERT_TRUE(EncoderFor(c.format.mime, &id));
        std::string path = tmp / ("p" + std::to_string(n++) + "." + c.format.ext);
        ASSERT_EQ(source->Save(path.c_str(), &id), Ok);
        Bitmap back(path.c_str());
        ASSERT_EQ(back.GetLastStatus(), Ok);
        GUID raw;
        back.GetRawFormat(&raw);
        // The reader must report which codec the data came from, not the format of the pixels in
        // memory.
        EXPECT_TRUE(raw == *c.format.raw);
        EXPECT_EQ(back.GetPixelFormat(), c.loaded);
        ASSERT_EQ(back.GetWidth(), 13u);
        ASSERT_EQ(back.GetHeight(), 9u);
        EXPECT_LE(MaxDifference(*source, back), c.tolerance);
    }
}

// A PNG stores an alpha channel only when some pixel needs it: an opaque photo in 32 bits is
// written as RGB (a fifth smaller), and every pixel comes back as it was.
TEST(Codecs, PngKeepsAlphaOnlyWhenAPixelIsNotOpaque) {
    CLSID png;
    ASSERT_TRUE(EncoderFor(L"image/png", &png));
    constexpr uint8_t kRgb = 2, kRgba = 6;
    struct Case {
        const char* what;
        PixelFormat format;
        // An index counts along the rows: 13 * 9 - 1 = 116 is (116 % 13, 116 / 13) = (12, 8), the
        // last pixel.
        int alphaAt;  // the one pixel (index) made not opaque, -1 for none
        uint8_t alpha;
        uint8_t colourType;
        PixelFormat loaded;
    } cases[] = {
        {"opaque ARGB", PixelFormat32bppARGB, -1, 255, kRgb, PixelFormat24bppRGB},
        {"opaque PARGB", PixelFormat32bppPARGB, -1, 255, kRgb, PixelFormat24bppRGB},
        {"opaque RGB", PixelFormat24bppRGB, -1, 255, kRgb, PixelFormat24bppRGB},
        {"last pixel 254", PixelFormat32bppARGB, 13 * 9 - 1, 254, kRgba, PixelFormat32bppARGB},
        {"first pixel clear", PixelFormat32bppARGB, 0, 0, kRgba, PixelFormat32bppARGB},
    };
    support::temp_dir tmp;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto source = TestPicture(13, 9, true, c.format);
        // One such pixel is enough to require the alpha channel. Placing it first or last catches
        // a scan that stops early or skips an end.
        if (c.alphaAt >= 0) source->SetPixel(c.alphaAt % 13, c.alphaAt / 13, Color(c.alpha, 10, 200, 30));
        const std::string path = tmp / "p.png";
        ASSERT_EQ(source->Save(path.c_str(), &png), Ok);
        const std::vector<uint8_t> bytes = ReadBytes(path);
        // A PNG opens with an 8-byte signature and the IHDR chunk: 4 bytes of length, 4 of name,
        // 13 of data, 4 of checksum, 33 in total. Width and height take bytes 16 to 23, so the bit
        // depth is byte 24 and the colour type byte 25.
        ASSERT_GT(bytes.size(), 33u);
        EXPECT_EQ(std::memcmp(bytes.data() + 12, "IHDR", 4), 0);
        EXPECT_EQ(bytes[24], 8);  // bits per sample
        EXPECT_EQ(bytes[25], c.colourType);
        Bitmap back(path.c_str());
        ASSERT_EQ(back.GetLastStatus(), Ok);
        EXPECT_EQ(back.GetPixelFormat(), c.loaded);
        ASSERT_EQ(back.GetWidth(), 13u);
        ASSERT_EQ(back.GetHeight(), 9u);
        // The source may be premultiplied or 24-bit, so both sides are compared as straight 32-bit
        // ARGB.
        std::unique_ptr<Bitmap> straight(source->Clone(0, 0, 13, 9, PixelFormat32bppARGB));
        EXPECT_EQ(MaxDifference(*straight, back), 0);
    }
}

// A JPEG has no alpha, so the encoder writes pixels over white: a transparent block comes back
// white, a half-transparent blue one halfway to white.
TEST(Codecs, JpegWritesTranslucentPixelsOverWhite) {
    // Two 16 x 16 halves: the border falls on a JPEG block edge, so neither half bleeds into the
    // other, and the samples are taken at their centres.
    auto b = std::make_unique<Bitmap>(32, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x) b->SetPixel(x, y, x < 16 ? Color(0, 0, 0, 0) : Color(128, 0, 0, 255));
    CLSID jpeg;
    ASSERT_TRUE(EncoderFor(L"image/jpeg", &jpeg));
    MemoryStream s;
    ASSERT_EQ(b->Save(&s, &jpeg), Ok);
    s.Seek(0, STREAM_SEEK_SET);
    Bitmap back(&s);
    ASSERT_EQ(back.GetLastStatus(), Ok);
    const ARGB clear = Pixel(back, 8, 8), half = Pixel(back, 24, 8);
    for (int shift = 0; shift < 24; shift += 8) EXPECT_GE(int((clear >> shift) & 0xFF), 252) << shift;
    // Over white, alpha 128 leaves 255 - 128 = 127 in red and green, while blue is 255 in both
    // layers. The slack is for JPEG rounding.
    EXPECT_NEAR(int((half >> 16) & 0xFF), 127, 4);
    EXPECT_NEAR(int((half >> 8) & 0xFF), 127, 4);
    EXPECT_GE(int(half & 0xFF), 251);
}

TEST(Codecs, GifKeepsTransparencyAndFallsBackToACubeForManyColours) {
    auto b = std::make_unique<Bitmap>(20, 20);
    // Five columns are clear, and the other 15 * 20 = 300 pixels have distinct opaque colours.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) b->SetPixel(x, y, Color(x < 5 ? 0 : 255, uint8_t(x * 12), uint8_t(y * 12), 7));
    CLSID gif;
    ASSERT_TRUE(EncoderFor(L"image/gif", &gif));
    MemoryStream s;
    ASSERT_EQ(b->Save(&s, &gif), Ok);
    s.Seek(0, STREAM_SEEK_SET);
    Bitmap back(&s);
    ASSERT_EQ(back.GetLastStatus(), Ok);
    EXPECT_EQ(Pixel(back, 2, 3) >> 24, 0u);
    // 300 colours do not fit one palette: each lands on the nearest cube entry.
    ARGB p = Pixel(back, 19, 19);
    EXPECT_EQ(p >> 24, 255u);
    EXPECT_NEAR(int((p >> 16) & 0xFF), 19 * 12, 26);
    EXPECT_NEAR(int((p >> 8) & 0xFF), 19 * 12, 22);
}

TEST(Codecs, JpegKeepsPropertyItemsAcrossASave) {
    support::temp_dir tmp;
    auto b = TestPicture(16, 8, true);
    char model[] = "Model X";
    uint16_t orientation = 6;
    // A rational is a pair of 32-bit numbers, numerator first: 1/250.
    uint32_t exposure[2] = {1, 250};
    char latRef[] = "N";
    char software[] = "Lumidrafts";
    PropertyItem items[] = {
        {0x0110, sizeof(model), PropertyTagTypeASCII, model},
        {0x0112, 2, PropertyTagTypeShort, &orientation},
        {0x829A, 8, PropertyTagTypeRational, exposure},  // lives in the Exif directory
        {0x0001, 2, PropertyTagTypeASCII, latRef},       // lives in the GPS directory
        {0x0131, sizeof(software), PropertyTagTypeASCII, software},
    };
    for (auto& it : items) ASSERT_EQ(b->SetPropertyItem(&it), Ok);
    CLSID jpeg;
    ASSERT_TRUE(EncoderFor(L"image/jpeg", &jpeg));
    std::string path = tmp / "exif.jpg";
    ASSERT_EQ(b->Save(path.c_str(), &jpeg), Ok);
    Bitmap back(path.c_str());
    ASSERT_EQ(back.GetLastStatus(), Ok);
    // Orientation 6 is carried as an item; the pixels are as stored.
    EXPECT_EQ(back.GetWidth(), 16u);
    // Just the items that were set: an entry the writer adds to link its directories must not
    // surface as a property.
    ASSERT_EQ(back.GetPropertyCount(), 5u);
    for (const auto& it : items) {
        SCOPED_TRACE(it.id);
        // An id that was lost gives size 0, which stops the test before the buffer is used.
        uint32_t size = back.GetPropertyItemSize(it.id);
        ASSERT_GT(size, 0u);
        std::vector<uint8_t> buf(size);
        auto* got = reinterpret_cast<PropertyItem*>(buf.data());
        ASSERT_EQ(back.GetPropertyItem(it.id, size, got), Ok);
        EXPECT_EQ(got->type, it.type);
        // The length has to match before the bytes are compared, or memcmp could run past the
        // shorter value.
        ASSERT_EQ(got->length, it.length);
        EXPECT_EQ(std::memcmp(got->value, it.value, it.length), 0);
    }
}

TEST(Codecs, JpegQualityChangesTheSize) {
    auto b = TestPicture(64, 64, true);
    CLSID jpeg;
    ASSERT_TRUE(EncoderFor(L"image/jpeg", &jpeg));
    // Returns the encoded size at a given quality, or 0 when the save is refused. Value points at
    // the parameter itself, which lives until the save is done.
    auto sizeAt = [&](uint32_t quality) {
        EncoderParameters p;
        p.Count = 1;
        p.Parameter[0].Guid = EncoderQuality;
        p.Parameter[0].Type = EncoderParameterValueTypeLong;
        p.Parameter[0].NumberOfValues = 1;
        p.Parameter[0].Value = &quality;
        MemoryStream s;
        return b->Save(&s, &jpeg, &p) == Ok ? s.GetSize() : 0;
    };
    EXPECT_LT(sizeAt(10), sizeAt(100));
    // Without this a refused save at 10 would count as size 0 and pass the comparison above.
    EXPECT_GT(sizeAt(10), 0u);
    EXPECT_EQ(sizeAt(101), 0u);  // out of range: refused
}

TEST(Codecs, LosslessJpegTurns) {
    CLSID jpeg;
    ASSERT_TRUE(EncoderFor(L"image/jpeg", &jpeg));
    struct Case {
        int w, h;
        uint32_t code;
        RotateFlipType same;
    };
    // The 32 x 16 pictures consist of whole 16-pixel blocks, which can be rearranged without
    // decoding. Flipping vertically equals a half turn followed by a flip in x, hence
    // Rotate180FlipX.
    const Case cases[] = {
        {32, 16, EncoderValueTransformRotate90, Rotate90FlipNone},
        {32, 16, EncoderValueTransformRotate270, Rotate270FlipNone},
        {32, 16, EncoderValueTransformFlipHorizontal, RotateNoneFlipX},
        {32, 16, EncoderValueTransformFlipVertical, Rotate180FlipX},
        {30, 20, EncoderValueTransformRotate90, Rotate90FlipNone},  // blocks do not fit: turned and re-encoded
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " code " << c.code);
        auto pic = TestPicture(c.w, c.h, true);
        MemoryStream first;
        ASSERT_EQ(pic->Save(&first, &jpeg), Ok);
        first.Seek(0, STREAM_SEEK_SET);
        // The turn is asked of a bitmap that was loaded from a JPEG, since a lossless turn needs
        // the coded blocks of a source file.
        Bitmap decoded(&first);
        ASSERT_EQ(decoded.GetLastStatus(), Ok);
        uint32_t code = c.code;
        EncoderParameters p;
        p.Count = 1;
        p.Parameter[0] = {EncoderTransformation, 1, EncoderParameterValueTypeLong, &code};
        MemoryStream turned;
        ASSERT_EQ(decoded.Save(&turned, &jpeg, &p), Ok);
        turned.Seek(0, STREAM_SEEK_SET);
        Bitmap result(&turned);
        ASSERT_EQ(result.GetLastStatus(), Ok);
        // The reference is the decoded JPEG turned in memory, not the drawn picture, so the loss
        // of the first encoding does not count.
        std::unique_ptr<Bitmap> expected(decoded.Clone(0, 0, c.w, c.h, PixelFormat24bppRGB));
        expected->RotateFlip(c.same);
        ASSERT_EQ(result.GetWidth(), expected->GetWidth());
        // A turn of whole blocks may differ by rounding in the decoder, at most 2. Width 30 is not
        // a multiple of 16, so that case goes through a second lossy encoding and is allowed 12.
        EXPECT_LE(MaxDifference(result, *expected), c.w % 16 ? 12 : 2);
    }
}

namespace {

// A JPEG as cameras and photo tools write it: Huffman tables made for its own data, and a comment.
std::vector<uint8_t> OptimisedJpeg(int w, int h, const char* comment) {
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    // The error manager has to be in place before jpeg_create_compress, which may already report
    // errors through it.
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* mem = nullptr;
    unsigned long size = 0;
    // libjpeg allocates the output and may move it as it grows. mem and size hold the final values
    // after jpeg_finish_compress, and the block is then the caller's to free.
    jpeg_mem_dest(&c, &mem, &size);
    c.image_width = JDIMENSION(w);
    c.image_height = JDIMENSION(h);
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so that is set first; quality and optimize_coding
    // come afterwards, or the defaults would overwrite them.
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 90, TRUE);
    c.optimize_coding = TRUE;
    jpeg_start_compress(&c, TRUE);
    // Extra markers go between jpeg_start_compress and the first scanline, the one place where
    // libjpeg accepts them.
    jpeg_write_marker(&c, JPEG_COM, reinterpret_cast<const JOCTET*>(comment), unsigned(std::strlen(comment)));
    std::vector<uint8_t> row(size_t(w) * 3);
    uint32_t noise = 7;
    while (c.next_scanline < c.image_height) {
        const int y = int(c.next_scanline);
        for (int x = 0; x < w; ++x) {
            // A fixed seed makes the noise the same on each run. The top three bits give 0 to 7,
            // so red stays within 28 to 235 and does not wrap.
            noise = noise * 1664525u + 1013904223u;
            const int n = int(noise >> 29);
            row[size_t(x) * 3] = uint8_t(128 + 100 * std::sin(x * 0.05 + y * 0.02) + n);
            row[size_t(x) * 3 + 1] = uint8_t(128 + 90 * std::cos(x * 0.03 - y * 0.04) + n);
            row[size_t(x) * 3 + 2] = uint8_t((x * y / 64 + n) & 0xFF);
        }
        JSAMPROW rows[1] = {row.data()};
        // Writing a line advances next_scanline, which ends the loop.
        jpeg_write_scanlines(&c, rows, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    // The bytes are copied before the free; jpeg_destroy_compress does not release this buffer.
    std::vector<uint8_t> out(mem, mem + size);
    free(mem);
    return out;
}

}  // namespace

// A lossless turn keeps the file about as small as it was (its tables are made anew for the
// turned data) and keeps the file's other segments.
TEST(Codecs, LosslessJpegTurnsKeepTheSize) {
    CLSID jpeg;
    ASSERT_TRUE(EncoderFor(L"image/jpeg", &jpeg));
    const char* comment = "taken on the hill";
    // 320 and 240 are both multiples of 16, so the turns work on whole blocks in either direction.
    const std::vector<uint8_t> source = OptimisedJpeg(320, 240, comment);
    for (uint32_t code : {EncoderValueTransformRotate90, EncoderValueTransformRotate270,
                          EncoderValueTransformFlipHorizontal, EncoderValueTransformFlipVertical}) {
        SCOPED_TRACE(code);
        MemoryStream in;
        in.Write(source.data(), source.size());
        in.Seek(0, STREAM_SEEK_SET);
        Bitmap decoded(&in);
        ASSERT_EQ(decoded.GetLastStatus(), Ok);
        EncoderParameters p;
        p.Count = 1;
        p.Parameter[0] = {EncoderTransformation, 1, EncoderParameterValueTypeLong, &code};
        MemoryStream turned;
        ASSERT_EQ(decoded.Save(&turned, &jpeg, &p), Ok);
        const std::vector<uint8_t>& bytes = turned.Data();
        // Reusing tables that do not suit the turned data would make the file grow; 2 percent is
        // the room left for differences in coding.
        EXPECT_LT(double(bytes.size()), double(source.size()) * 1.02) << source.size();
        const std::string text(bytes.begin(), bytes.end());
        // A JPEG comment is stored as plain bytes, so a text search of the file finds it.
        EXPECT_NE(text.find(comment), std::string::npos);
        turned.Seek(0, STREAM_SEEK_SET);
        Bitmap result(&turned);
        ASSERT_EQ(result.GetLastStatus(), Ok);
        // A quarter turn swaps the sides; flips keep the width at 320.
        const bool quarter = code == EncoderValueTransformRotate90 || code == EncoderValueTransformRotate270;
        EXPECT_EQ(result.GetWidth(), quarter ? 240u : 320u);
    }
}

namespace {

// giflib's write callback: appends to the vector in UserData. A return value other than n would
// count as a write error.
int WriteToVector(GifFileType* gif, const GifByteType* b, int n) {
    auto* v = static_cast<std::vector<uint8_t>*>(gif->UserData);
    v->insert(v->end(), b, b + n);
    return n;
}

// Three 4 x 4 frames: red, then a green square over the red with transparency around it, then blue.
std::vector<uint8_t> ThreeFrameGif() {
    std::vector<uint8_t> out;
    int err = 0;
    GifFileType* gif = EGifOpen(&out, WriteToVector, &err);
    // giflib wants a power of two for the size of a colour map. Entry 3 serves as the transparent
    // index and its colour is not meant to be seen.
    GifColorType colours[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {0, 0, 0}};
    ColorMapObject* map = GifMakeMapObject(4, colours);
    // The version goes into the header that EGifPutScreenDesc writes, so it must be set before
    // that call.
    EGifSetGifVersion(gif, true);
    EGifPutScreenDesc(gif, 4, 4, 2, 0, map);
    for (int frame = 0; frame < 3; ++frame) {
        // Graphics control block: a flag byte whose lowest bit turns transparency on, the delay in
        // hundredths of a second with the low byte first, then the transparent index. It applies
        // to the image that follows, so it is written ahead of each one. The delays are 10, 20 and
        // 30.
        uint8_t gce[4] = {uint8_t(frame == 1 ? 1 : 0), uint8_t(10 * (frame + 1)), 0, 3};
        EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, gce);
        EGifPutImageDesc(gif, 0, 0, 4, 4, false, nullptr);
        for (int y = 0; y < 4; ++y) {
            GifPixelType line[4];
            for (int x = 0; x < 4; ++x)
                line[x] =
                    frame == 1 ? ((x >= 1 && x <= 2 && y >= 1 && y <= 2) ? 1 : 3) : GifPixelType(frame == 0 ? 0 : 2);
            EGifPutLine(gif, line, 4);
        }
    }
    // Closing writes the trailer through the callback, so out is complete from here on.
    EGifCloseFile(gif, &err);
    // The GIF file keeps its own copy of the map, so this one is released separately.
    GifFreeMapObject(map);
    return out;
}

}  // namespace

TEST(Codecs, ThreeFrameGifGivesFramesOnTheTimeDimension) {
    MemoryStream s(ThreeFrameGif());
    Bitmap b(&s);
    ASSERT_EQ(b.GetLastStatus(), Ok);
    ASSERT_EQ(b.GetFrameDimensionsCount(), 1u);
    GUID dim;
    ASSERT_EQ(b.GetFrameDimensionsList(&dim, 1), Ok);
    EXPECT_TRUE(dim == FrameDimensionTime);
    ASSERT_EQ(b.GetFrameCount(&FrameDimensionTime), 3u);
    // An animation has no pages, so asking along the other dimension gives 0 frames.
    EXPECT_EQ(b.GetFrameCount(&FrameDimensionPage), 0u);
    EXPECT_EQ(Pixel(b, 0, 0), 0xFFFF0000u);
    ASSERT_EQ(b.SelectActiveFrame(&FrameDimensionTime, 1), Ok);
    EXPECT_EQ(Pixel(b, 0, 0), 0xFFFF0000u);  // transparent: the frame before shows through
    EXPECT_EQ(Pixel(b, 1, 1), 0xFF00FF00u);
    ASSERT_EQ(b.SelectActiveFrame(&FrameDimensionTime, 2), Ok);
    EXPECT_EQ(Pixel(b, 3, 3), 0xFF0000FFu);
    // Frames count from 0, so 3 is one past the end.
    EXPECT_EQ(b.SelectActiveFrame(&FrameDimensionTime, 3), InvalidParameter);
    uint32_t size = b.GetPropertyItemSize(PropertyTagFrameDelay);
    std::vector<uint8_t> buf(size);
    auto* delays = reinterpret_cast<PropertyItem*>(buf.data());
    ASSERT_EQ(b.GetPropertyItem(PropertyTagFrameDelay, size, delays), Ok);
    // One 32-bit delay per frame, 3 * 4 bytes, whichever frame is selected.
    ASSERT_EQ(delays->length, 12u);
    EXPECT_EQ(static_cast<uint32_t*>(delays->value)[2], 30u);
}

// Truncated and scrambled files of every format fail with a status and leave no image.
TEST(Codecs, DamagedFilesFailCleanly) {
    for (const Format& f : kFormats) {
        SCOPED_TRACE(f.ext);
        auto pic = TestPicture(40, 30, false);
        CLSID id;
        ASSERT_TRUE(EncoderFor(f.mime, &id));
        MemoryStream s;
        ASSERT_EQ(pic->Save(&s, &id), Ok);
        const std::vector<uint8_t>& good = s.Data();
        // Half a file still has its header but loses pixel data; 12 bytes cut into the headers
        // themselves.
        std::vector<std::vector<uint8_t>> damaged = {
            std::vector<uint8_t>(good.begin(), good.begin() + ptrdiff_t(good.size() / 2)),
            std::vector<uint8_t>(good.begin(), good.begin() + 12),
        };
        for (const auto& bytes : damaged) {
            MemoryStream in(bytes);
            Bitmap b(&in);
            EXPECT_NE(b.GetLastStatus(), Ok) << bytes.size();
            EXPECT_EQ(b.GetWidth(), 0u);
        }
        // Scrambling must never crash; whether a decoder notices depends on the format.
        std::vector<uint8_t> scrambled = good;
        // The first 8 bytes stay intact, so the data is still recognised and the damage reaches
        // the decoder behind that check.
        for (size_t i = 8; i < scrambled.size(); i += 7) scrambled[i] ^= 0x5A;
        MemoryStream in(scrambled);
        Bitmap b(&in);
        (void)b.GetWidth();
    }
    MemoryStream garbage(std::vector<uint8_t>{'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'});
    Bitmap b(&garbage);
    // Data that no codec recognises and a file that does not exist have to give different
    // statuses.
    EXPECT_EQ(b.GetLastStatus(), UnknownImageFormat);
    Bitmap missing("/nonexistent/folder/x.png");
    EXPECT_EQ(missing.GetLastStatus(), FileNotFound);
}

TEST(Codecs, FailedSavesLeaveTheFileAsItWas) {
    support::temp_dir tmp;
    std::string path = tmp / "kept.png";
    WriteBytes(path, {1, 2, 3});
    auto pic = TestPicture(4, 4, true);
    CLSID unknown{};
    EXPECT_NE(pic->Save(path.c_str(), &unknown), Ok);
    // The old content must survive, so the target may not be opened for truncation before the save
    // can succeed.
    EXPECT_EQ(ReadBytes(path), (std::vector<uint8_t>{1, 2, 3}));
    if (::geteuid() != 0) {  // root may write anything
        ::chmod(path.c_str(), 0444);
        CLSID png;
        ASSERT_TRUE(EncoderFor(L"image/png", &png));
        // Renaming a new file over the old one needs rights on the directory alone, so the refusal
        // has to come from the mode of the file itself.
        EXPECT_EQ(pic->Save(path.c_str(), &png), AccessDenied);
        EXPECT_EQ(ReadBytes(path), (std::vector<uint8_t>{1, 2, 3}));
    }
    Bitmap empty(L"");
    CLSID png;
    ASSERT_TRUE(EncoderFor(L"image/png", &png));
    EXPECT_NE(empty.Save((tmp / "none.png").c_str(), &png), Ok);
    // A failed save to a new path must not leave an empty file behind.
    EXPECT_FALSE(std::filesystem::exists(tmp / "none.png"));
}

// A new file takes its mode from the umask, which the save reads without changing it; a
// replaced file keeps its own mode.
TEST(Codecs, SavesLeaveTheUmaskAsTheyFoundIt) {
    support::temp_dir tmp;
    CLSID png;
    ASSERT_TRUE(EncoderFor(L"image/png", &png));
    auto pic = TestPicture(4, 4, true);
    // umask cannot be read without setting it; the old value is kept to be put back at the end.
    const mode_t before = ::umask(027);
    // A new file gets 0666 with the mask bits removed: 0666 without 027 is 0640, without 077 it is
    // 0600, without 002 it is 0664.
    const struct {
        mode_t mask;
        mode_t mode;
    } cases[] = {{027, 0640}, {077, 0600}, {002, 0664}};
    for (const auto& c : cases) {
        ::umask(c.mask);
        // The number is printed in decimal, so the names are new23, new63 and new2; they differ,
        // which makes each save create a file.
        std::string path = tmp / ("new" + std::to_string(c.mask) + ".png");
        ASSERT_EQ(pic->Save(path.c_str(), &png), Ok);
        // Setting the same mask again returns the one in force, so this reads it without altering
        // it.
        EXPECT_EQ(::umask(c.mask), c.mask) << "the umask was changed";
        struct stat st {};
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, c.mode) << std::oct << c.mask;
    }
    std::string kept = tmp / "kept.png";
    // Mode 0604 is not what the current mask 002 would give a new file (0664), so finding it after
    // the save shows that it was carried over.
    WriteBytes(kept, {1});
    ::chmod(kept.c_str(), 0604);
    ASSERT_EQ(pic->Save(kept.c_str(), &png), Ok);
    struct stat st {};
    ASSERT_EQ(::stat(kept.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0604u);
    ::umask(before);
    // Three new files and the kept one: a temporary file left by a save would raise the count.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(tmp.path()), {}), 4);
}

TEST(Codecs, BmpReadsIndexedAndRunLengthFiles) {
    // 4 x 2, 8 bits, run-length coded: bottom row two runs, top row an absolute run.
    std::vector<uint8_t> f = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 40, 0, 0, 0, 4, 0, 0, 0, 2, 0, 0, 0, 1,
                              0,   8,   0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0};
    // The pixel data starts behind the palette, two entries of 4 bytes, which is appended next.
    // The offset field sits at byte 10 of the file header.
    uint32_t off = uint32_t(f.size() + 8);
    std::memcpy(&f[10], &off, 4);
    // Palette: 0 blue, 1 red.
    f.insert(f.end(), {255, 0, 0, 0, 0, 0, 255, 0});
    f.insert(f.end(), {2, 0, 2, 1, 0, 0, 0, 4, 1, 0, 1, 0, 0, 1});
    MemoryStream s(f);
    Bitmap b(&s);
    ASSERT_EQ(b.GetLastStatus(), Ok);
    EXPECT_EQ(b.GetPixelFormat(), PixelFormat8bppIndexed);
    // BMP stores the bottom row first, so the two runs land at y = 1 as blue, blue, red, red, and
    // the absolute run at y = 0 alternates red and blue.
    EXPECT_EQ(Pixel(b, 0, 1), 0xFF0000FFu);
    EXPECT_EQ(Pixel(b, 3, 1), 0xFFFF0000u);
    EXPECT_EQ(Pixel(b, 0, 0), 0xFFFF0000u);
    EXPECT_EQ(Pixel(b, 1, 0), 0xFF0000FFu);
    // The same file without its end marker is damaged.
    f.pop_back();
    f.pop_back();
    MemoryStream cut(f);
    Bitmap c(&cut);
    EXPECT_NE(c.GetLastStatus(), Ok);
}
