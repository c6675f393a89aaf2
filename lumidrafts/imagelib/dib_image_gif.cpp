// The GIF codec: the multi-frame encoder with its LZW compressor, and the one-frame decoder over
// giflib that composes the chosen frame over those before it.
#include "lumidrafts/imagelib/dib_image_gif.h"

#include "lumidrafts/platform/imaging/gif_memory.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

namespace {

// Byte output that remembers the first failed write.
struct Writer {
    FILE* file;
    bool ok = true;
    void Bytes(const void* data, size_t n) {
        // After one failure the later writes do nothing, so the encoder can write on without
        // checks and look at ok at the end.
        if (ok && n && std::fwrite(data, 1, n, file) != n) ok = false;
    }
    void Byte(uint8_t b) { Bytes(&b, 1); }
    void Word(uint32_t v) {
        // GIF numbers are stored low byte first: 300 is written as 0x2C, 0x01. Bits above the
        // sixteenth are lost.
        uint8_t b[2] = {uint8_t(v), uint8_t(v >> 8)};
        Bytes(b, 2);
    }
};

// Codes of variable width packed low bit first into sub-blocks of at most 255 bytes.
class CodePacker {
public:
    explicit CodePacker(Writer& out) : out_(out) {}
    void Put(uint32_t code, int bits) {
        // New codes go above the bits still waiting. Codes 4, 1 and 6 of 3 bits each give 4 + 8 +
        // 384 = 396 (0x18C): the byte 0x8C leaves and one bit remains. At most 7 bits wait between
        // calls, so the accumulator has ample room.
        acc_ |= uint64_t(code) << count_;
        count_ += bits;
        while (count_ >= 8) {
            Push(uint8_t(acc_));
            acc_ >>= 8;
            count_ -= 8;
        }
    }
    void Finish() {
        // The last partial byte is filled up with zero bits.
        if (count_ > 0) Push(uint8_t(acc_));
        acc_ = 0;
        count_ = 0;
        Flush();
        out_.Byte(0);  // block terminator
    }

private:
    void Push(uint8_t b) {
        block_[blockLen_++] = b;
        // The length of a sub-block is a single byte, so 255 is the most one can hold.
        if (blockLen_ == 255) Flush();
    }
    void Flush() {
        // An empty block must not be written: a length of zero is the terminator and would end the
        // data early.
        if (blockLen_ == 0) return;
        out_.Byte(uint8_t(blockLen_));
        out_.Bytes(block_, blockLen_);
        blockLen_ = 0;
    }
    Writer& out_;
    uint64_t acc_ = 0;
    int count_ = 0;
    uint8_t block_[255];
    size_t blockLen_ = 0;
};

// GIF LZW over the image's indexes, rows from the top; a clear code starts the data and follows
// every time the table fills up.
void WriteLzw(Writer& out, const CDibImage& image, int minCodeSize) {
    out.Byte(uint8_t(minCodeSize));
    // For 8-bit data the clear code is 256, the end code 257, and the first code given to a string
    // is 258.
    const uint32_t clear = 1u << minCodeSize, end = clear + 1;
    constexpr uint32_t kMaxCode = 4095;  // the last code is never assigned, as decoders expect
    // Open-addressed table of (prefix code, next index) -> code.
    constexpr int kTableBits = 13;
    // Fewer than 4096 codes are ever stored in the 8192 slots, so linear probing always reaches a
    // free slot or the key itself.
    constexpr size_t kTableSize = size_t(1) << kTableBits;
    std::vector<uint32_t> keys(kTableSize), codes(kTableSize);
    std::vector<uint8_t> used(kTableSize);
    CodePacker packer(out);
    int width = minCodeSize + 1;
    uint32_t next = end + 1;
    // Returns the encoder to the state the decoder takes on after a clear code. The keys and codes
    // may keep old values because used alone decides whether a slot counts.
    auto reset = [&] {
        std::fill(used.begin(), used.end(), 0);
        width = minCodeSize + 1;
        next = end + 1;
    };
    packer.Put(clear, width);
    const int32_t w = int32_t(image.GetWidth()), h = int32_t(image.GetHeight());
    const uint32_t mask = (1u << minCodeSize) - 1;
    bool have = false;
    uint32_t prefix = 0;
    const uint32_t bpp = image.GetBpp();
    std::vector<uint8_t> indexes(static_cast<size_t>(w));
    for (int32_t y = 0; y < h; ++y) {
        // The image stores its rows from the bottom and GIF wants them from the top.
        const uint8_t* row = image.GetBits(uint32_t(h - 1 - y));
        for (int32_t x = 0; x < w; ++x)
            indexes[size_t(x)] = bpp == 8   ? row[x]
                                 : bpp == 4 ? uint8_t((x & 1) ? row[x >> 1] & 0x0F : row[x >> 1] >> 4)
                                            : uint8_t((row[x >> 3] >> (7 - (x & 7))) & 1);
        for (int32_t x = 0; x < w; ++x) {
            // The mask keeps an index below the clear code, so pixel data can't be taken for a
            // control code.
            uint32_t k = indexes[size_t(x)] & mask;
            if (!have) {
                prefix = k;
                have = true;
                continue;
            }
            // The prefix has at most 12 bits and the index 8, so the pair fits in 20 bits without
            // overlap.
            uint32_t key = prefix << 8 | k;
            // The product's high bits: the low ones only mix the key's low bits.
            size_t slot = (key * 2654435761u) >> (32 - kTableBits);
            while (used[slot] && keys[slot] != key) slot = (slot + 1) & (kTableSize - 1);
            // The longer string is already known, so it becomes the prefix and nothing is written
            // yet.
            if (used[slot]) {
                prefix = codes[slot];
                continue;
            }
            packer.Put(prefix, width);
            if (next < kMaxCode) {
                used[slot] = 1;
                keys[slot] = key;
                codes[slot] = next++;
                // The decoder adds each string one code later than this side, so the width grows
                // only once next has passed the power of two. With width 3, assigning code 7 makes
                // next 8 and keeps 3 bits; assigning code 8 makes it 9 and moves to 4.
                if (next > (1u << width) && width < 12) ++width;
            } else {
                // The table is full. The clear code still goes out at the old width, before reset
                // shrinks it, since the decoder reads it at that width.
                packer.Put(clear, width);
                reset();
            }
            // The pixel that ended the string begins the next one, also after a clear.
            prefix = k;
        }
    }
    if (have) packer.Put(prefix, width);
    packer.Put(end, width);
    packer.Finish();
}

void WriteColourTable(Writer& out, const CDibImage& image, int bits) {
    const RGBQUAD* pal = image.GetPalette();
    uint32_t n = image.GetNumColors();
    // The decoder works out the table's length from the bit count in the file, so exactly 1 <<
    // bits entries are written, with black for those the palette lacks.
    for (uint32_t i = 0; i < (1u << bits); ++i) {
        RGBQUAD c = pal && i < n ? pal[i] : RGBQUAD{};
        uint8_t rgb[3] = {c.rgbRed, c.rgbGreen, c.rgbBlue};
        out.Bytes(rgb, 3);
    }
}

// Leaves out the reserved byte, so entries that differ only there count as the same colour.
uint32_t Key(RGBQUAD c) { return uint32_t(c.rgbRed) << 16 | uint32_t(c.rgbGreen) << 8 | c.rgbBlue; }

// Adds the picture's colours to the palette being gathered; false past 256 colours.
bool GatherColours(const CDibImage& im, std::unordered_map<uint32_t, uint8_t>& colours) {
    const int32_t w = int32_t(im.GetWidth()), h = int32_t(im.GetHeight());
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            // Indexes are given in order of first appearance. The map is passed from frame to
            // frame, so one map can gather the colours of a whole animation.
            uint32_t key = Key(im.GetPixelColor(x, y));
            if (colours.count(key)) continue;
            // Tested only for a colour not yet known, so a picture of exactly 256 colours still
            // fits, the last one taking index 255.
            if (colours.size() == 256) return false;
            colours.emplace(key, uint8_t(colours.size()));
        }
    return true;
}

std::vector<RGBQUAD> PaletteOf(const std::unordered_map<uint32_t, uint8_t>& colours) {
    // Entries without a colour stay black.
    std::vector<RGBQUAD> pal(256);
    for (auto& [key, i] : colours) {
        pal[i].rgbRed = BYTE(key >> 16), pal[i].rgbGreen = BYTE(key >> 8), pal[i].rgbBlue = BYTE(key);
    }
    return pal;
}

// A copy of `bits` bits per pixel on the given palette of 1 << bits entries: exact when every
// colour is in it, else the nearest entries with error diffusion.
bool MapOnto(const CDibImage& im, const std::vector<RGBQUAD>& pal, int bits, CDibImage& out) {
    const uint32_t n = 1u << bits;
    std::unordered_map<uint32_t, uint8_t> index;
    // pal must hold at least n entries, though it may hold more; those past n are not considered.
    for (uint32_t i = n; i-- > 0;) index[Key(pal[i])] = uint8_t(i);  // the first entry of a colour wins
    const int32_t w = int32_t(im.GetWidth()), h = int32_t(im.GetHeight());
    bool exact = true;
    for (int32_t y = 0; y < h && exact; ++y)
        for (int32_t x = 0; x < w && exact; ++x) exact = index.count(Key(im.GetPixelColor(x, y))) != 0;
    if (!exact) {
        // DecreaseBpp works in place, so it is run on a copy and the caller's picture stays
        // unchanged. An error it reports ends up in out, where keep in Encode picks it up.
        if (!out.Copy(im)) return false;
        return out.DecreaseBpp(uint32_t(bits), true, pal.data());
    }
    if (!out.Create(uint32_t(w), uint32_t(h), uint32_t(bits))) return false;
    std::copy(pal.begin(), pal.begin() + n, out.GetPalette());
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) out.SetPixelIndex(x, y, index[Key(im.GetPixelColor(x, y))]);
    return true;
}

// True when the indexed picture means the same colours under the table as under its own palette.
bool DrawsWith(const CDibImage& im, const std::vector<RGBQUAD>& table, int tableBits) {
    // A picture deeper than the table could hold indexes beyond its end. A shallower one passes if
    // its entries equal the start of the table: 16 colours are compared with the first 16 of 256.
    if (im.GetBpp() > 8 || int(im.GetBpp()) > tableBits) return false;
    const RGBQUAD* own = im.GetPalette();
    for (uint32_t i = 0; i < im.GetNumColors(); ++i)
        if (Key(own[i]) != Key(table[i])) return false;
    return true;
}

}  // namespace

// Encode writes the comment as one sub-block with a one-byte length, hence the limit of 255
// characters. Null clears it.
void CDibImageGIF::SetComment(const char* text) { comment_ = text ? std::string(text).substr(0, 255) : std::string(); }

// Checks the images and puts each on a suitable palette before the first byte is written, then
// writes the header, the frames and the trailer. The caller's images are only read; any reduced
// versions live in local copies.
bool CDibImageGIF::Encode(FILE* file, CDibImage** images, int count, bool localColourTables) {
    if (!images || count <= 0) {
        SetLastError("multipage GIF, no images!");
        return false;
    }
    for (int i = 0; i < count; ++i)
        if (!images[i] || !images[i]->IsValid()) {
            SetLastError("Bad image pointer");
            return false;
        }
    if (!file) {
        SetLastError("error opening file");
        return false;
    }
    // GIF stores sizes in 16 bits, so larger values would lose their upper part in Word.
    for (int i = 0; i < count; ++i)
        if (images[i]->GetWidth() > 65535 || images[i]->GetHeight() > 65535) {
            SetLastError("image too large for GIF");
            return false;
        }
    // Sized once and not grown again, because list holds pointers into it. list starts with the
    // caller's images, and keep replaces those that needed a copy.
    std::vector<CDibImage> reduced(static_cast<size_t>(count));
    std::vector<const CDibImage*> list(images, images + count);
    auto keep = [&](int i, bool done) {
        if (!done) {
            SetLastError(reduced[size_t(i)].GetLastError());
            return false;
        }
        // The copy may have been built by Create, which knows nothing of the source's delay, so it
        // is carried over here for the frame's control block.
        reduced[size_t(i)].SetFrameDelay(images[i]->GetFrameDelay());
        list[size_t(i)] = &reduced[size_t(i)];
        return true;
    };
    if (localColourTables) {
        // Each deeper image gets an 8-bit copy on its own colours, or on the standard palette.
        for (int i = 0; i < count; ++i) {
            if (images[i]->GetBpp() <= 8) continue;
            std::unordered_map<uint32_t, uint8_t> colours;
            bool done = GatherColours(*images[i], colours)
                            ? MapOnto(*images[i], PaletteOf(colours), 8, reduced[size_t(i)])
                            : reduced[size_t(i)].Copy(*images[i]) && reduced[size_t(i)].DecreaseBpp(8, true);
            if (!keep(i, done)) return false;
        }
    } else {
        // Every frame is drawn with the global table, so every frame is put on it: the first
        // image's palette, or for a deeper first image the colours of all frames when they fit
        // in 256, else the standard palette.
        std::vector<RGBQUAD> table(256);
        int tableBits = 8;
        if (images[0]->GetBpp() <= 8) {
            tableBits = int(images[0]->GetBpp());
            std::copy(images[0]->GetPalette(), images[0]->GetPalette() + images[0]->GetNumColors(), table.begin());
        } else {
            std::unordered_map<uint32_t, uint8_t> colours;
            bool fits = true;
            // Indexed frames are gathered too, since they also have to share the table. The loop
            // stops at the first frame that goes past 256 colours.
            for (int i = 0; i < count && fits; ++i) fits = GatherColours(*images[i], colours);
            if (fits) {
                table = PaletteOf(colours);
            } else {
                // A one-pixel picture taken to 8 bits carries the standard palette.
                CDibImage standard;
                if (!standard.Create(1, 1, 24) || !standard.DecreaseBpp(8, false)) {
                    SetLastError(standard.GetLastError());
                    return false;
                }
                std::copy(standard.GetPalette(), standard.GetPalette() + 256, table.begin());
            }
        }
        // Pictures that already draw correctly with the table are written as they are, so an
        // indexed first image is not copied. The rest are remapped, and a failure there ends the
        // encoding.
        for (int i = 0; i < count; ++i)
            if (!DrawsWith(*images[i], table, tableBits) &&
                !keep(i, MapOnto(*images[i], table, tableBits, reduced[size_t(i)])))
                return false;
    }
    auto depthOf = [](const CDibImage& im) { return int(im.GetBpp()); };
    Writer out{file};
    // Read after the reductions, so its palette is the shared table when no local tables are used.
    const CDibImage& first = *list[0];
    int globalBits = depthOf(first);
    out.Bytes("GIF89a", 6);
    // The first image sets the screen size; the other frames are placed at its top-left corner
    // whatever their size.
    out.Word(first.GetWidth());
    out.Word(first.GetHeight());
    // The top bit announces a global table, bits 4 to 6 give the colour resolution and the low
    // three the table size, both as depth less one. An 8-bit image gives 0xF7 and a 4-bit one
    // 0xB3.
    out.Byte(uint8_t(0x80 | (globalBits - 1) << 4 | (globalBits - 1)));
    out.Byte(0);  // background colour index
    out.Byte(0);  // pixel aspect ratio
    WriteColourTable(out, first, globalBits);
    // The file stores repeats after the first showing: loops_ of 3 writes 2, and 0 writes 0, which
    // players take as endless. With 1 the block is left out and the frames play once.
    if (loops_ != 1) {
        int n = std::max(0, loops_ - 1);
        out.Bytes("\x21\xFF\x0B"
                  "NETSCAPE2.0\x03\x01",
                  16);
        out.Word(uint32_t(n) & 0xFFFF);
        out.Byte(0);
    }
    for (int i = 0; i < count && out.ok; ++i) {
        const CDibImage& im = *list[size_t(i)];
        int bits = depthOf(im);
        // Graphic control extension: disposal, delay, no transparent colour.
        uint8_t packed = uint8_t(((disposal_ * 4) & 0x1F) | 0);
        // Disposal goes into bits 2 to 4 of the packed byte. The transparency flag, its lowest
        // bit, stays clear, so the transparent index written after the delay is ignored.
        out.Bytes("\x21\xF9\x04", 3);
        out.Byte(packed);
        out.Word(im.GetFrameDelay() & 0xFFFF);
        out.Byte(0);
        out.Byte(0);
        // The comment stands between the first frame's control block and its image. Decode copes
        // with this because it holds the control block until an image has used it.
        if (i == 0 && !comment_.empty()) {
            out.Bytes("\x21\xFE", 2);
            out.Byte(uint8_t(comment_.size()));
            out.Bytes(comment_.data(), comment_.size());
            out.Byte(0);
        }
        out.Byte(0x2C);
        out.Word(0);
        out.Word(0);
        out.Word(im.GetWidth());
        out.Word(im.GetHeight());
        if (localColourTables) {
            // The flag in the top bit announces a local table, with its size again stored as depth
            // less one.
            out.Byte(uint8_t(0x80 | (bits - 1)));
            WriteColourTable(out, im, bits);
        } else {
            out.Byte(0);
        }
        // GIF allows no code size below 2, so 1-bit pictures are compressed as if they had two
        // bits.
        WriteLzw(out, im, std::max(2, bits));
    }
    out.Byte(0x3B);
    // The one place where write failures surface, since Writer keeps the first of them.
    if (!out.ok) {
        SetLastError("error writing file");
        return false;
    }
    return true;
}

bool CDibImageGIF::Decode(const uint8_t* data, size_t size) {
    // Stays zero if decoding stops early on damaged data; the count is stored only after the whole
    // record loop.
    numFrames_ = 0;
    const char* corrupt = "corrupted GIF file";
    // giflib reads through this object during the whole decode, so it and the data must outlive
    // gif.
    GifMemoryReader reader{data, size};
    int err = 0;
    GifFilePtr gif = OpenGifMemory(reader, &err);
    if (!gif) {
        SetLastError("not a GIF file");
        return false;
    }
    const int W = gif->SWidth, H = gif->SHeight;
    if (W <= 0 || H <= 0) {
        SetLastError(corrupt);
        return false;
    }
    // The screen and every frame decoded are counted against the cap.
    uint64_t pixels = uint64_t(W) * uint64_t(H);
    if (pixels > kMaxPixels) {
        SetLastError("image too large");
        return false;
    }
    const int wanted = frame_;
    if (wanted < 0) {
        SetLastError("frame not found");
        return false;
    }
    // The screen, composed frame by frame straight into the result's bits.
    CDibImage out;
    std::vector<uint8_t> saved;
    // Turns a row counted from the top into the bottom-up storage of out. Valid only after out has
    // been created.
    auto row = [&](int y) { return out.GetBits(uint32_t(H - 1 - y)); };
    // What no frame covers, transparent pixels and areas disposed to the background are all
    // transparent, and like every decoded picture they are composed over white; the screen's
    // background colour is not used.
    const uint8_t white[3] = {255, 255, 255};
    auto fill = [&](int x0, int y0, int x1, int y1) {
        // A frame's rectangle may reach outside the screen, so it is cut to the screen before
        // anything is written.
        x0 = std::max(x0, 0), y0 = std::max(y0, 0), x1 = std::min(x1, W), y1 = std::min(y1, H);
        if (x0 >= x1 || y0 >= y1) return;
        // One row of the span, then copies of it.
        uint8_t* first = row(y0) + size_t(x0) * 3;
        for (int x = x0; x < x1; ++x) std::memcpy(row(y0) + size_t(x) * 3, white, 3);
        for (int y = y0 + 1; y < y1; ++y) std::memcpy(row(y) + size_t(x0) * 3, first, size_t(x1 - x0) * 3);
    };
    std::vector<GifPixelType> line;
    GraphicsControlBlock gcb{};
    gcb.TransparentColor = NO_TRANSPARENT_COLOR;
    bool haveGcb = false;
    int index = 0;
    bool done = false;  // the wanted frame is composed; the rest is only counted
    uint32_t delay = 0;
    for (;;) {
        GifRecordType type;
        if (DGifGetRecordType(gif.get(), &type) != GIF_OK) {
            // A missing trailer after whole frames is common and harmless.
            if (done) break;
            SetLastError(corrupt);
            return false;
        }
        if (type == TERMINATE_RECORD_TYPE) break;
        if (type == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* ext = nullptr;
            if (DGifGetExtension(gif.get(), &code, &ext) != GIF_OK) {
                if (done) break;
                SetLastError(corrupt);
                return false;
            }
            // The first byte of an extension block is its length, and a graphics control block
            // needs four bytes of content.
            if (ext && code == GRAPHICS_EXT_FUNC_CODE && ext[0] >= 4) {
                DGifExtensionToGCB(ext[0], ext + 1, &gcb);
                haveGcb = true;
            }
            while (ext) {
                if (DGifGetExtensionNext(gif.get(), &ext) != GIF_OK) {
                    if (done) break;
                    SetLastError(corrupt);
                    return false;
                }
            }
            continue;
        }
        if (type != IMAGE_DESC_RECORD_TYPE) continue;
        if (DGifGetImageDesc(gif.get()) != GIF_OK) {
            if (done) break;
            SetLastError(corrupt);
            return false;
        }
        GifImageDesc desc = gif->Image;
        if (done) {
            // Counted, not decoded.
            int codeSize = 0;
            GifByteType* block = nullptr;
            if (DGifGetCode(gif.get(), &codeSize, &block) != GIF_OK) break;
            while (block)
                if (DGifGetCodeNext(gif.get(), &block) != GIF_OK) break;
            // A block that is still set means that reading the data broke off, so this incomplete
            // frame isn't counted.
            if (block) break;
            ++index;
            continue;
        }
        // A frame's own colour table takes precedence over the global one; with neither its
        // indexes have no meaning.
        ColorMapObject* map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
        if (desc.Width <= 0 || desc.Height <= 0 || !map) {
            SetLastError(corrupt);
            return false;
        }
        // Adding up every decoded frame bounds the work for a file with very many frames, even if
        // each one is small.
        pixels += uint64_t(desc.Width) * uint64_t(desc.Height);
        if (pixels > kMaxPixels) {
            SetLastError("image too large");
            return false;
        }
        // The screen is allocated at the first image, after that image has passed its checks.
        if (!out.IsValid()) {
            if (!out.Create(uint32_t(W), uint32_t(H), 24)) {
                SetLastError(out.GetLastError());
                return false;
            }
            fill(0, 0, W, H);
        }
        // The bottom row comes first in memory, so this is the start of the pixel buffer and
        // bitsSize covers the whole of it.
        uint8_t* const bits = row(H - 1);
        const size_t bitsSize = size_t(out.GetEffWidth()) * size_t(H);
        line.resize(size_t(desc.Width));
        int disposal = haveGcb ? gcb.DisposalMode : DISPOSAL_UNSPECIFIED;
        int transparent = haveGcb ? gcb.TransparentColor : NO_TRANSPARENT_COLOR;
        // The screen must be saved before the frame is drawn over it. The wanted frame needs no
        // copy, because it is not disposed of.
        if (index < wanted && disposal == DISPOSE_PREVIOUS) saved.assign(bits, bits + bitsSize);
        auto drawRow = [&](int frameRow) {
            int y = desc.Top + frameRow;
            // The line has already been read from the stream, as it must be to reach the next one;
            // only the drawing is skipped.
            if (y < 0 || y >= H) return;
            uint8_t* target = row(y);
            for (int x = 0; x < desc.Width; ++x) {
                int cx = desc.Left + x;
                if (cx < 0 || cx >= W) continue;
                int idx = line[size_t(x)];
                // Leaving the pixel alone lets the earlier frames show through.
                if (idx == transparent) continue;
                // An index past the end of the colour table is drawn black instead of being read
                // from beyond it.
                GifColorType c = idx < map->ColorCount ? map->Colors[idx] : GifColorType{0, 0, 0};
                uint8_t* p = target + size_t(cx) * 3;
                p[0] = c.Blue, p[1] = c.Green, p[2] = c.Red;
            }
        };
        // Interlaced rows arrive in four passes. For a height of 10 they are 0, 8, then 4, then 2,
        // 6, then 1, 3, 5, 7, 9.
        static const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
        for (int pass = 0; pass < (desc.Interlace ? 4 : 1); ++pass)
            for (int r = desc.Interlace ? start[pass] : 0; r < desc.Height; r += desc.Interlace ? step[pass] : 1) {
                if (DGifGetLine(gif.get(), line.data(), desc.Width) != GIF_OK) {
                    SetLastError(corrupt);
                    return false;
                }
                drawRow(r);
            }
        if (index == wanted) {
            // The wanted frame's disposal is not applied, as it would remove the picture just
            // composed.
            done = true;
            delay = haveGcb ? uint32_t(std::max(gcb.DelayTime, 0)) : 0;
        } else if (disposal == DISPOSE_BACKGROUND) {
            fill(desc.Left, desc.Top, desc.Left + desc.Width, desc.Top + desc.Height);
        } else if (disposal == DISPOSE_PREVIOUS && saved.size() == bitsSize) {
            std::memcpy(bits, saved.data(), bitsSize);
        }
        ++index;
        // A control block applies to the next image only. The transparent index is set explicitly
        // because a zeroed block would make colour 0 transparent.
        haveGcb = false;
        gcb = GraphicsControlBlock{};
        gcb.TransparentColor = NO_TRANSPARENT_COLOR;
    }
    // Stored before the test below, so a caller who asked for too high a frame can learn the
    // count.
    numFrames_ = index;
    if (!done) {
        SetLastError(index == 0 ? corrupt : "frame not found");
        return false;
    }
    // Pixels, delay and type change only here, so a failed decode leaves the earlier picture in
    // place.
    TakePixels(out);
    frameDelay_ = delay;
    type_ = DIBIMAGE_FORMAT_GIF;
    return true;
}
