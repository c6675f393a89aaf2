/*
 * Tests the GIF encoder and decoder from both sides. Files are written by CDibImageGIF through the
 * Encode helper, then checked byte by byte, by giflib, or by reading them back into a CDibImage
 * after SetFrame has chosen a frame. Several tests patch or splice encoded bytes to reach cases
 * the encoder does not write itself, so they depend on the exact offsets of the header, colour
 * table and extensions. The decoding tests expect a whole composed screen, not just the pixels
 * stored for the chosen frame.
 */
#include "lumidrafts/imagelib/dib_image_gif.h"

#include "lumidrafts/platform/imaging/gif_memory.h"
#include "support/temp_dir.h"
#include "test_images.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

using test_images::Rgb;
using test_images::Same;

namespace {

// Three 8-bit frames of 10 x 6 on one 256-entry palette, frame i holding index (x + y + i * 40) & 0xFF.
struct ThreeFrames {
    // Red rises and green falls with the index, so no two entries are alike and a wrong index
    // shows up as a wrong colour.
    std::vector<RGBQUAD> pal = std::vector<RGBQUAD>(256);
    CDibImage frames[3];
    // These pointers refer to the frames inside this same object, so a copied ThreeFrames would
    // still point at the original's frames.
    CDibImage* list[3] = {&frames[0], &frames[1], &frames[2]};
    ThreeFrames() {
        for (int i = 0; i < 256; ++i) pal[size_t(i)] = Rgb(i, 255 - i, (i * 3) & 0xFF);
        for (int f = 0; f < 3; ++f) {
            frames[f].Create(10, 6, 8);
            // The palette lives inside the image's own block, so it can be filled only after
            // Create has made that block with 256 entries.
            std::memcpy(frames[f].GetPalette(), pal.data(), 256 * sizeof(RGBQUAD));
            // Indices count along the rows, 10 to a row, and each frame starts 40 higher. The
            // largest is 9 + 50 + 80 = 139, so the mask never changes a value here.
            for (int y = 0; y < 6; ++y)
                for (int x = 0; x < 10; ++x) frames[f].SetPixelIndex(x, y, uint8_t((x + y * 10 + f * 40) & 0xFF));
            // The delays are 10, 15 and 20. Being different, they show which frame a control block
            // or a loaded image belongs to.
            frames[f].SetFrameDelay(uint32_t(10 + f * 5));
        }
    }
};

// Runs the encoder on a real file and returns the bytes that ended up in it, whether or not
// encoding succeeded. The verdict goes to ok when the caller passes one.
std::string Encode(CDibImageGIF& gif, CDibImage** list, int count, bool* ok = nullptr, bool localTables = false) {
    support::temp_dir dir;
    std::string path = dir / "out.gif";
    FILE* f = std::fopen(path.c_str(), "w+b");
    bool result = gif.Encode(f, list, count, localTables);
    // Closing comes before reading, since buffered output may not have reached the file until
    // then.
    std::fclose(f);
    if (ok) *ok = result;
    return support::temp_dir::read(path);
}

}  // namespace

TEST(GifEncode, ThreeFramesDecodeWithGiflibToTheSameFrames) {
    ThreeFrames t;
    CDibImageGIF gif;
    gif.SetComment("Lumidrafts");
    gif.SetLoops(0);
    gif.SetDisposalMethod(5);
    bool ok = false;
    std::string bytes = Encode(gif, t.list, 3, &ok);
    ASSERT_TRUE(ok) << gif.GetLastError();
    GifMemoryReader reader{reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()};
    int err = 0;
    GifFilePtr file = OpenGifMemory(reader, &err);
    ASSERT_NE(file, nullptr);
    GifFileType* g = file.get();
    // DGifSlurp stores each frame's indices as they are in the file, without composing frames, so
    // they can be compared with the source directly.
    ASSERT_EQ(DGifSlurp(g), GIF_OK) << GifErrorString(g->Error);
    EXPECT_EQ(g->SWidth, 10);
    EXPECT_EQ(g->SHeight, 6);
    ASSERT_NE(g->SColorMap, nullptr);
    ASSERT_EQ(g->SColorMap->ColorCount, 256);
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(g->SColorMap->Colors[i].Red, t.pal[size_t(i)].rgbRed);
        EXPECT_EQ(g->SColorMap->Colors[i].Blue, t.pal[size_t(i)].rgbBlue);
    }
    ASSERT_EQ(g->ImageCount, 3);
    bool loopSeen = false, commentSeen = false;
    for (int f = 0; f < 3; ++f) {
        SCOPED_TRACE(f);
        const SavedImage& im = g->SavedImages[f];
        EXPECT_EQ(im.ImageDesc.Width, 10);
        EXPECT_EQ(im.ImageDesc.Height, 6);
        // A frame without a colour map of its own uses the global table, which is what sharing one
        // palette should lead to.
        EXPECT_EQ(im.ImageDesc.ColorMap, nullptr);
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 10; ++x) ASSERT_EQ(im.RasterBits[y * 10 + x], (x + y * 10 + f * 40) & 0xFF);
        GraphicsControlBlock gcb;
        ASSERT_EQ(DGifSavedExtensionToGCB(g, f, &gcb), GIF_OK);
        EXPECT_EQ(gcb.DisposalMode, 5);
        EXPECT_EQ(gcb.DelayTime, 10 + f * 5);
        EXPECT_EQ(gcb.TransparentColor, NO_TRANSPARENT_COLOR);
        // giflib attaches extension blocks to the image that follows them, so a comment written
        // once, ahead of the first picture, appears under frame 0.
        for (int e = 0; e < im.ExtensionBlockCount; ++e) {
            const ExtensionBlock& b = im.ExtensionBlocks[e];
            if (b.Function == COMMENT_EXT_FUNC_CODE) {
                EXPECT_EQ(f, 0);
                EXPECT_EQ(std::string(reinterpret_cast<char*>(b.Bytes), size_t(b.ByteCount)), "Lumidrafts");
                commentSeen = true;
            }
            if (b.Function == APPLICATION_EXT_FUNC_CODE) {
                EXPECT_EQ(std::string(reinterpret_cast<char*>(b.Bytes), size_t(b.ByteCount)), "NETSCAPE2.0");
                ASSERT_LT(e + 1, im.ExtensionBlockCount);
                // giflib keeps further sub-blocks as separate entries, so the loop data sits in
                // the entry after the application name: the byte 1, then the count with its low
                // byte first.
                const ExtensionBlock& sub = im.ExtensionBlocks[e + 1];
                ASSERT_EQ(sub.ByteCount, 3);
                EXPECT_EQ(sub.Bytes[0], 1);
                EXPECT_EQ(sub.Bytes[1] | sub.Bytes[2] << 8, 0) << "endless";
                loopSeen = true;
            }
        }
    }
    EXPECT_TRUE(loopSeen);
    EXPECT_TRUE(commentSeen);
}

TEST(GifEncode, BytesFollowTheLayout) {
    ThreeFrames t;
    CDibImageGIF gif;
    gif.SetComment("hi");
    gif.SetLoops(3);
    gif.SetDisposalMethod(5);
    std::string b = Encode(gif, t.list, 3);
    // The header and screen description take 13 bytes and the global table 256 x 3 = 768. This
    // check must come first, because the fixed offsets below rely on that much data.
    ASSERT_GT(b.size(), 13u + 768u);
    // char may be signed, in which case 0xF7 would compare as a negative number, so bytes are read
    // as unsigned.
    auto at = [&](size_t i) { return uint8_t(b[i]); };
    EXPECT_EQ(b.substr(0, 6), "GIF89a");
    EXPECT_EQ(at(6) | at(7) << 8, 10);
    EXPECT_EQ(at(8) | at(9) << 8, 6);
    // 0xF7 is 1 111 0 111 in bits: table present, colour resolution 7 + 1, not sorted, and 2 to
    // the power 7 + 1 = 256 entries.
    EXPECT_EQ(at(10), 0xF7) << "global table of 256, colour resolution 8";
    EXPECT_EQ(at(11), 0);
    EXPECT_EQ(at(12), 0);
    EXPECT_EQ(at(13), 0);    // palette entry 0: red 0
    EXPECT_EQ(at(14), 255);  // green 255
    // From here p steps over one block at a time, so each check also proves that the block before
    // it had the expected length.
    size_t p = 13 + 768;
    // The length is given because the zero bytes would otherwise end the string early: 3 bytes of
    // introducer, 11 of name and 5 of loop data make 19.
    const std::string loop("\x21\xFF\x0B"
                           "NETSCAPE2.0\x03\x01\x02\x00\x00",
                           19);
    EXPECT_EQ(b.substr(p, 19), loop) << "loop count 3 - 1";
    p += 19;
    // The disposal method sits above the two lowest bits, so 5 x 4 = 20 = 0x14. The delay 10
    // follows as 0x0A 0x00.
    const std::string gce("\x21\xF9\x04\x14\x0A\x00\x00\x00", 8);
    EXPECT_EQ(b.substr(p, 8), gce) << "disposal 5, delay 10";
    p += 8;
    // The comment text is preceded by its length, 2, and closed by a zero byte.
    EXPECT_EQ(b.substr(p, 6), std::string("\x21\xFE\x02hi\x00", 6));
    p += 6;
    // The descriptor places a 10 x 6 frame at (0, 0). Its last byte is zero, so there is no local
    // colour table and the picture data follows at once.
    EXPECT_EQ(b.substr(p, 10), std::string("\x2C\x00\x00\x00\x00\x0A\x00\x06\x00\x00", 10));
    p += 10;
    EXPECT_EQ(at(p), 8) << "LZW minimum code size";
    EXPECT_EQ(at(b.size() - 1), 0x3B);
    // The second frame's control extension follows the first frame's data, with no comment after it.
    size_t second = b.find(std::string("\x21\xF9\x04\x14\x0F\x00", 6));
    ASSERT_NE(second, std::string::npos);
    EXPECT_EQ(b.substr(second + 8, 1), "\x2C");
}

TEST(GifEncode, OptionsChangeTheirBytesOnly) {
    ThreeFrames t;
    // A loop count of 1 writes no loop extension, while 0 asks for endless play and does write
    // one.
    struct Case {
        int loops;
        const char* comment;
        bool loopExtension;
        bool commentExtension;
    } cases[] = {{1, "", false, false}, {0, "", true, false}, {1, "x", false, true}};
    for (const Case& c : cases) {
        CDibImageGIF gif;
        gif.SetLoops(c.loops);
        gif.SetComment(c.comment);
        std::string b = Encode(gif, t.list, 1);
        EXPECT_EQ(b.find("NETSCAPE2.0") != std::string::npos, c.loopExtension);
        EXPECT_EQ(b.find("\x21\xFE") != std::string::npos, c.commentExtension);
        // Skips the header and table, the loop extension if present, and three bytes of the
        // control extension to reach its flags. A comment needs no allowance because it comes
        // after that block: the offset is 784 without the loop extension and 803 with it.
        EXPECT_EQ(uint8_t(b[13 + 768 + (c.loopExtension ? 19 : 0) + 3]), 0) << "disposal 0 by default";
    }
    CDibImageGIF gif;
    // A GIF sub-block gives its length in one byte, so 255 characters is the most a single one can
    // hold.
    gif.SetComment(std::string(300, 'c').c_str());
    EXPECT_EQ(std::strlen(gif.GetComment()), 255u);
    gif.SetDisposalMethod(9);  // (9 x 4) & 0x1F = 4: disposal 1
    std::string b = Encode(gif, t.list, 1);
    size_t gce = b.find("\x21\xF9\x04");
    ASSERT_NE(gce, std::string::npos);
    EXPECT_EQ(uint8_t(b[gce + 3]), 0x04);
}

TEST(GifEncode, RefusesMissingImagesWithItsTexts) {
    ThreeFrames t;
    CDibImageGIF gif;
    // Starts as true, so the first check proves that the call reported the failure.
    bool ok = true;
    EXPECT_EQ(Encode(gif, nullptr, 3, &ok), "");
    EXPECT_FALSE(ok);
    EXPECT_STREQ(gif.GetLastError(), "multipage GIF, no images!");
    Encode(gif, t.list, 0, &ok);
    EXPECT_FALSE(ok);
    EXPECT_STREQ(gif.GetLastError(), "multipage GIF, no images!");
    CDibImage empty;
    // The first entry is a usable frame, so the refusal has to come from the null entry behind it.
    CDibImage* withHole[3] = {&t.frames[0], nullptr, &t.frames[2]};
    EXPECT_EQ(Encode(gif, withHole, 3, &ok), "");
    EXPECT_FALSE(ok);
    EXPECT_STREQ(gif.GetLastError(), "Bad image pointer");
    // This pointer is not null, but its image was never created. It must be refused with the same
    // text as a null one.
    CDibImage* withEmpty[1] = {&empty};
    Encode(gif, withEmpty, 1, &ok);
    EXPECT_FALSE(ok);
    EXPECT_STREQ(gif.GetLastError(), "Bad image pointer");
}

TEST(GifDecode, ChosenFrameDelayAndCount) {
    ThreeFrames t;
    CDibImageGIF gif;
    gif.SetDisposalMethod(1);
    support::temp_dir dir;
    std::string path = dir / "three.gif";
    support::temp_dir::write(path, Encode(gif, t.list, 3));
    for (int f = 0; f < 3; ++f) {
        SCOPED_TRACE(f);
        CDibImage im;
        // The frame is chosen before loading, because Load decodes the one frame asked for into
        // the image.
        im.SetFrame(f);
        ASSERT_TRUE(im.Load(path.c_str(), DIBIMAGE_FORMAT_GIF)) << im.GetLastError();
        EXPECT_EQ(im.GetNumFrames(), 3);
        EXPECT_EQ(im.GetFrameDelay(), uint32_t(10 + f * 5));
        EXPECT_EQ(im.GetType(), uint32_t(DIBIMAGE_FORMAT_GIF));
        EXPECT_EQ(test_images::MaxDifference(im, t.frames[f]), 0);
    }
    CDibImage beyond;
    // Frames count from 0, so 3 is the first number past the end. The load fails, yet the frame
    // count is still reported.
    beyond.SetFrame(3);
    EXPECT_FALSE(beyond.Load(path.c_str()));
    EXPECT_STREQ(beyond.GetLastError(), "frame not found");
    EXPECT_EQ(beyond.GetNumFrames(), 3);
}

TEST(GifDecode, FramesThatTogetherPassThePixelCapFail) {
    // A 16 x 16 screen with three frames of 7000 x 7000 in one colour: each fits under the cap,
    // the first two and the screen do, all three do not.
    CDibImage big;
    ASSERT_TRUE(big.Create(7000, 7000, 1));
    CDibImage* one[1] = {&big};
    CDibImageGIF gif;
    // With a loop count of 1 no loop extension is written, so the bytes after the table belong to
    // the frame alone and can be repeated.
    gif.SetLoops(1);
    std::string single = Encode(gif, one, 1);
    ASSERT_FALSE(single.empty());
    // Header, screen and table (13 + 6), then the frame (control extension onward), then the trailer.
    const size_t head = 13 + 6;
    // The extra 1 drops the trailer byte, which must appear once, after the last frame.
    std::string frame = single.substr(head, single.size() - head - 1);
    std::string file = single.substr(0, head);
    // Both bytes of each dimension are replaced, since 7000 = 0x1B58 uses the high byte too. The
    // result is a 16 x 16 screen with frames far larger than itself.
    file[6] = 16, file[7] = 0, file[8] = 16, file[9] = 0;
    file += frame + frame + frame + "\x3B";
    // One-colour frames compress so well that a small file can ask for 147 million pixels, so file
    // size is no guide to the memory a decode needs.
    EXPECT_LT(file.size(), 300000u);
    CDibImage first;
    first.SetFrame(0);
    ASSERT_TRUE(first.Decode(reinterpret_cast<const uint8_t*>(file.data()), file.size())) << first.GetLastError();
    EXPECT_EQ(first.GetWidth(), 16u);
    EXPECT_EQ(first.GetNumFrames(), 3);
    CDibImage last;
    last.SetFrame(2);
    // The same bytes passed with frame 0 chosen. Frame 2 needs all three frames, 3 x 49000000
    // pixels, and that total is refused before any image is set.
    EXPECT_FALSE(last.Decode(reinterpret_cast<const uint8_t*>(file.data()), file.size()));
    EXPECT_STREQ(last.GetLastError(), "image too large");
    EXPECT_FALSE(last.IsValid());
}

TEST(GifEncode, FramesOfDifferentColoursReadBackAsWritten) {
    // Three 8 x 4 frames, each with a main colour and a stripe in the next frame's colour, as
    // 24-bit pictures and as 8-bit ones whose palettes hold the colours in orders of their own.
    const RGBQUAD colours[4] = {Rgb(200, 10, 10), Rgb(10, 180, 20), Rgb(30, 40, 220), Rgb(250, 250, 0)};
    struct Case {
        uint32_t bpp;
        bool localTables;
    } cases[] = {{24, false}, {24, true}, {8, false}, {8, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bpp << " bits, local tables " << c.localTables);
        CDibImage frames[3];
        CDibImage* list[3] = {&frames[0], &frames[1], &frames[2]};
        for (int f = 0; f < 3; ++f) {
            ASSERT_TRUE(frames[f].Create(8, 4, c.bpp));
            // The same colour gets a different index in each frame: colours[0] is entry 1 in frame
            // 0, entry 4 in frame 1 and entry 3 in frame 2. Copying indices into a shared table
            // unchanged would therefore give wrong colours. The palette is filled before the
            // pixels, which are set by colour rather than by index.
            if (c.bpp == 8)
                for (int j = 0; j < 4; ++j) frames[f].GetPalette()[j + 1] = colours[(j + f) % 4];
            // Column f carries the stripe: frame 1 is colours[1] with colours[2] at x = 1.
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 8; ++x) frames[f].SetPixelColor(x, y, colours[x == f ? f + 1 : f]);
        }
        CDibImageGIF gif;
        bool ok = false;
        std::string bytes = Encode(gif, list, 3, &ok, c.localTables);
        ASSERT_TRUE(ok) << gif.GetLastError();
        for (int f = 0; f < 3; ++f) {
            SCOPED_TRACE(f);
            CDibImage im;
            im.SetFrame(f);
            ASSERT_TRUE(im.Decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size())) << im.GetLastError();
            EXPECT_EQ(test_images::MaxDifference(im, frames[f]), 0);
        }
        // This is the descriptor of an 8 x 4 frame at (0, 0) with its flag byte zero. A local
        // table sets a bit in that byte, so the pattern no longer matches.
        const std::string plainDescriptor("\x2C\x00\x00\x00\x00\x08\x00\x04\x00\x00", 10);
        EXPECT_EQ(bytes.find(plainDescriptor) != std::string::npos, !c.localTables)
            << "image descriptors without a local table exactly when none is asked";
    }
}

TEST(GifEncode, FramesOfMoreThan256ColoursTogetherShareTheStandardPalette) {
    // Two 16 x 16 frames of 256 colours each, none in common: together they do not fit in one
    // table, so both go on the standard palette, as the depth change puts them there.
    CDibImage frames[2];
    CDibImage* list[2] = {&frames[0], &frames[1]};
    for (int f = 0; f < 2; ++f) {
        ASSERT_TRUE(frames[f].Create(16, 16, 24));
        // Red and green give 16 x 16 = 256 different colours in a frame, and blue is 128 in the
        // first and 192 in the second, so the two share none and need 512 entries.
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) frames[f].SetPixelColor(x, y, Rgb(x * 16 + f * 8, y * 16, 128 + f * 64));
    }
    CDibImageGIF gif;
    bool ok = false;
    std::string bytes = Encode(gif, list, 2, &ok);
    ASSERT_TRUE(ok) << gif.GetLastError();
    for (int f = 0; f < 2; ++f) {
        SCOPED_TRACE(f);
        CDibImage im;
        im.SetFrame(f);
        ASSERT_TRUE(im.Decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size())) << im.GetLastError();
        CDibImage expected;
        ASSERT_TRUE(expected.Copy(frames[f]));
        // The expected picture comes from the same kind of depth change, with diffusion on and no
        // palette given. If the encoder reduced its frames with other settings, the exact
        // comparison below would fail.
        ASSERT_TRUE(expected.DecreaseBpp(8, true));
        EXPECT_EQ(test_images::MaxDifference(im, expected), 0);
    }
}

TEST(GifDecode, TransparencyShowsWhiteWhateverTheBackgroundColour) {
    // A 6 x 4 frame of index 7 with index 3 in its top row, on an 8 x 5 screen whose background
    // index names a dark colour; the bytes are patched to make index 3 transparent.
    std::vector<RGBQUAD> pal(256);
    for (int i = 0; i < 256; ++i) pal[size_t(i)] = Rgb(i, 20, 40);
    CDibImage frame;
    ASSERT_TRUE(frame.Create(6, 4, 8));
    std::memcpy(frame.GetPalette(), pal.data(), 256 * sizeof(RGBQUAD));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) frame.SetPixelIndex(x, y, y == 0 ? 3 : 7);
    CDibImage* list[1] = {&frame};
    CDibImageGIF gif;
    // Without a loop extension the control extension starts right after the table, at 13 + 768 =
    // 781, which the check below confirms before any byte is patched.
    gif.SetLoops(1);
    std::string bytes = Encode(gif, list, 1);
    const size_t gce = 13 + 768;
    ASSERT_EQ(bytes.substr(gce, 3), "\x21\xF9\x04");
    // The low bytes are enough, because the high bytes of 6 and 4 are already zero. The screen is
    // now larger than the frame, leaving column 6 onward and row 4 uncovered.
    bytes[6] = 8, bytes[8] = 5;  // the screen
    bytes[11] = 1;               // background index: a dark colour
    bytes[gce + 3] |= 1;         // transparency flag
    // Offset 6 comes after the introducer, label, length, flags and two delay bytes.
    bytes[gce + 6] = 3;          // transparent index
    CDibImage im;
    ASSERT_TRUE(im.Decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size())) << im.GetLastError();
    ASSERT_EQ(im.GetWidth(), 8u);
    ASSERT_EQ(im.GetHeight(), 5u);
    const RGBQUAD white = Rgb(255, 255, 255);
    // One point for each way a pixel can come about. A decoder that painted the background index
    // would show pal[1], red 1, green 20, blue 40, in place of white.
    struct Case {
        int x, y;
        RGBQUAD colour;
        const char* what;
    } cases[] = {{2, 0, white, "transparent pixel"},
                 {2, 2, pal[7], "opaque pixel"},
                 {7, 1, white, "screen beside the frame"},
                 {3, 4, white, "screen below the frame"}};
    for (const Case& c : cases) EXPECT_TRUE(Same(im.GetPixelColor(c.x, c.y), c.colour)) << c.what;
}

TEST(GifDecode, SmallerFramesAreComposedByTheDisposalOfTheOnesBefore) {
    // A 6 x 4 frame of index 7, then a 2 x 2 frame of index 9 at the top left.
    std::vector<RGBQUAD> pal(256);
    for (int i = 0; i < 256; ++i) pal[size_t(i)] = Rgb(i, i / 2, 255 - i);
    CDibImage big, small;
    big.Create(6, 4, 8);
    small.Create(2, 2, 8);
    for (CDibImage* im : {&big, &small}) std::memcpy(im->GetPalette(), pal.data(), 256 * sizeof(RGBQUAD));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) big.SetPixelIndex(x, y, 7);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) small.SetPixelIndex(x, y, 9);
    CDibImage* list[2] = {&big, &small};
    struct Case {
        // The method applies to the first frame before the second is drawn: 1 leaves its pixels in
        // place, 2 clears the area it covered, here the whole screen.
        int disposal;
        RGBQUAD outside;                                 // what the second frame shows beside its own pixels
    } cases[] = {{1, pal[7]}, {2, Rgb(255, 255, 255)}};  // disposal 2 clears to transparent, shown white
    for (const Case& c : cases) {
        SCOPED_TRACE(c.disposal);
        CDibImageGIF gif;
        gif.SetDisposalMethod(c.disposal);
        std::string bytes = Encode(gif, list, 2);
        CDibImage im;
        // Frame 1 stores 2 x 2 pixels, but loading it must give the full 6 x 4 screen with the
        // earlier frame's remains around it.
        im.SetFrame(1);
        ASSERT_TRUE(im.Decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size())) << im.GetLastError();
        ASSERT_EQ(im.GetWidth(), 6u);
        EXPECT_TRUE(Same(im.GetPixelColor(1, 1), pal[9]));
        // (2, 1) is the first pixel to the right of the small frame and (5, 3) is the far corner,
        // so both show what disposal left behind.
        EXPECT_TRUE(Same(im.GetPixelColor(2, 1), c.outside));
        EXPECT_TRUE(Same(im.GetPixelColor(5, 3), c.outside));
    }
}
