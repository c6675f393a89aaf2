// GIF files through giflib: every frame is composed onto the logical screen as 32-bit ARGB; a
// single frame is written with an exact palette when it has at most 256 colours.
#include "lumidrafts/platform/imaging/codec_detail.h"
#include "lumidrafts/platform/imaging/gif_memory.h"

#include <gif_lib.h>

#include <algorithm>
#include <unordered_map>

namespace Gdiplus::detail {

namespace {

// Decodes a GIF into a list of whole-screen frames and encodes one frame as a single-image GIF.
// Decoding passes over the bytes twice: a cheap walk counts frames so that memory can be refused
// early, then the records are drawn in file order onto one canvas that carries over from frame to
// frame. Settings from a graphics control extension wait for the next image and are reset after
// it. Encoding reduces the pixels to palette indexes, then lets giflib write them through a
// callback that appends to the output vector.
int WriteMem(GifFileType* gif, const GifByteType* buf, int len) {
    auto* out = static_cast<Bytes*>(gif->UserData);
    out->insert(out->end(), buf, buf + len);
    return len;
}

// Walks the records without decoding pixels: how many whole frames the file holds and whether any
// asks for the screen to be restored afterwards (which keeps a second copy of it).
void CountFrames(const uint8_t* d, size_t n, uint64_t& frames, bool& restores) {
    // Both results are set before the first return, so a file that does not open reports no
    // frames.
    frames = 0;
    restores = false;
    GifMemoryReader reader{d, n};
    int err = 0;
    GifFilePtr gif = OpenGifMemory(reader, &err);
    if (!gif) return;
    for (;;) {
        GifRecordType type;
        // An error ends the walk quietly and keeps the count so far; DecodeGif decides what the
        // error means.
        if (DGifGetRecordType(gif.get(), &type) != GIF_OK || type == TERMINATE_RECORD_TYPE) return;
        int code = 0;
        GifByteType* block = nullptr;
        if (type == EXTENSION_RECORD_TYPE) {
            if (DGifGetExtension(gif.get(), &code, &block) != GIF_OK) return;
            // block[0] is the length and the data starts at block[1], whose bits 2 to 4 hold the
            // disposal: 0x0C >> 2 gives 3, restore previous.
            if (block && code == GRAPHICS_EXT_FUNC_CODE && block[0] >= 4 && ((block[1] >> 2) & 7) == DISPOSE_PREVIOUS)
                restores = true;
            // The remaining sub-blocks must be read to the end, or the next record type would be
            // taken from the middle of this one.
            while (block)
                if (DGifGetExtensionNext(gif.get(), &block) != GIF_OK) return;
        } else if (type == IMAGE_DESC_RECORD_TYPE) {
            // DGifGetCode hands out the compressed blocks as stored, which spares this pass the
            // decompression.
            if (DGifGetImageDesc(gif.get()) != GIF_OK || DGifGetCode(gif.get(), &code, &block) != GIF_OK) return;
            while (block)
                if (DGifGetCodeNext(gif.get(), &block) != GIF_OK) return;
            // Counted after the last block, so an image cut short does not count.
            ++frames;
        }
    }
}

}  // namespace

// On an error return out.frames may already hold the frames finished before it, so callers must go
// by the status.
Status DecodeGif(const uint8_t* d, size_t n, Decoded& out) {
    GifMemoryReader reader{d, n};
    int err = 0;
    GifFilePtr gif = OpenGifMemory(reader, &err);
    if (!gif) return UnknownImageFormat;
    int W = gif->SWidth, H = gif->SHeight;
    if (W <= 0 || H <= 0 || uint64_t(W) * uint64_t(H) > kMaxPixels) return UnknownImageFormat;
    // Every frame is a whole screen, beside the screen being composed (and its saved copy): all of
    // them together stay within the pixel cap, checked before anything of screen size exists, so
    // that a small file of many tiny frames on a huge screen cannot claim gigabytes.
    uint64_t frameCount = 0;
    bool restores = false;
    CountFrames(d, n, frameCount, restores);
    // The extra 1 is the canvas, the other its saved copy: 100 frames on a 1000 x 1000 screen with
    // a restore claim 102 million pixels.
    if ((frameCount + 1 + (restores ? 1 : 0)) * uint64_t(W) * uint64_t(H) > kMaxPixels) return OutOfMemory;
    // The canvas starts fully transparent; the background colour named in the file is not used.
    // saved stays empty until a frame needs it.
    std::vector<uint32_t> canvas(size_t(W) * size_t(H), 0), saved;
    std::vector<GifPixelType> line;
    std::vector<uint32_t> delays;
    GraphicsControlBlock gcb{};
    gcb.TransparentColor = NO_TRANSPARENT_COLOR;
    bool haveGcb = false;
    // -1 means no loop count was found, because 0 is a valid stored value.
    int loops = -1;
    for (;;) {
        GifRecordType type;
        // A read failure between records is forgiven once a frame exists. Failures inside an
        // extension or an image still reject the file.
        if (DGifGetRecordType(gif.get(), &type) != GIF_OK) {
            // A missing trailer after whole frames is common and harmless.
            if (out.frames.empty()) return UnknownImageFormat;
            break;
        }
        if (type == TERMINATE_RECORD_TYPE) break;
        if (type == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* ext = nullptr;
            if (DGifGetExtension(gif.get(), &code, &ext) != GIF_OK) return UnknownImageFormat;
            bool netscape = false;
            if (ext && code == GRAPHICS_EXT_FUNC_CODE && ext[0] >= 4) {
                DGifExtensionToGCB(ext[0], ext + 1, &gcb);
                haveGcb = true;
            } else if (ext && code == APPLICATION_EXT_FUNC_CODE && ext[0] == 11 &&
                       std::memcmp(ext + 1, "NETSCAPE2.0", 11) == 0) {
                netscape = true;
            }
            while (ext) {
                if (DGifGetExtensionNext(gif.get(), &ext) != GIF_OK) return UnknownImageFormat;
                // The loop count sits in a sub-block marked 1, low byte first: the bytes 3, 1, 5,
                // 0 mean 5. The length test keeps ext[3] inside the block.
                if (ext && netscape && ext[0] >= 3 && ext[1] == 1) {
                    loops = int(ext[2]) | int(ext[3]) << 8;
                    netscape = false;
                }
            }
            continue;
        }
        if (type != IMAGE_DESC_RECORD_TYPE) continue;
        if (DGifGetImageDesc(gif.get()) != GIF_OK) return UnknownImageFormat;
        GifImageDesc desc = gif->Image;
        // An image's own colour map takes precedence over the screen's; with neither, the image is
        // rejected.
        ColorMapObject* map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
        if (desc.Width <= 0 || desc.Height <= 0 || desc.Width > 65535 || desc.Height > 65535 || !map)
            return UnknownImageFormat;
        line.resize(size_t(desc.Width));
        int disposal = haveGcb ? gcb.DisposalMode : DISPOSAL_UNSPECIFIED;
        int transparent = haveGcb ? gcb.TransparentColor : NO_TRANSPARENT_COLOR;
        // The copy is taken before drawing, since the disposal must bring back what lay under this
        // image.
        if (disposal == DISPOSE_PREVIOUS) saved = canvas;
        // Images may reach beyond the screen, so rows and columns are clipped here. Transparent
        // pixels leave what earlier frames drew.
        auto drawRow = [&](int row) {
            int y = desc.Top + row;
            if (y < 0 || y >= H) return;
            for (int x = 0; x < desc.Width; ++x) {
                int cx = desc.Left + x;
                if (cx < 0 || cx >= W) continue;
                int idx = line[size_t(x)];
                if (idx == transparent) continue;
                // An index beyond the map gives black instead of reading past its end.
                GifColorType c = idx < map->ColorCount ? map->Colors[idx] : GifColorType{0, 0, 0};
                canvas[size_t(y) * W + cx] = 0xFF000000 | uint32_t(c.Red) << 16 | uint32_t(c.Green) << 8 | c.Blue;
            }
        };
        if (desc.Interlace) {
            // Interlaced rows arrive in four passes. For a height of 10 the order is 0, 8, then 4,
            // then 2, 6, then 1, 3, 5, 7, 9.
            static const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
            for (int pass = 0; pass < 4; ++pass)
                for (int row = start[pass]; row < desc.Height; row += step[pass]) {
                    // Rows outside the screen are read too, because the lines come from one
                    // continuous compressed stream.
                    if (DGifGetLine(gif.get(), line.data(), desc.Width) != GIF_OK) return UnknownImageFormat;
                    drawRow(row);
                }
        } else {
            for (int row = 0; row < desc.Height; ++row) {
                if (DGifGetLine(gif.get(), line.data(), desc.Width) != GIF_OK) return UnknownImageFormat;
                drawRow(row);
            }
        }
        // Checked before allocating, so the pixel cap computed from the first pass still holds.
        if (out.frames.size() >= frameCount) return OutOfMemory;  // more than the first pass saw
        Frame f;
        if (!f.Allocate(W, H, PixelFormat32bppARGB)) return OutOfMemory;
        // The snapshot comes before the disposal, which affects the canvas for the next frame and
        // not this picture.
        for (int y = 0; y < H; ++y) std::memcpy(f.Row(y), canvas.data() + size_t(y) * W, size_t(W) * 4);
        out.frames.push_back(std::move(f));
        // One entry per frame keeps the delay list in step with out.frames, with 0 where no
        // control block came.
        delays.push_back(haveGcb ? uint32_t(std::max(gcb.DelayTime, 0)) : 0);
        // Clears the image's own rectangle, clipped to the screen, to transparent; the rest of the
        // canvas stays.
        if (disposal == DISPOSE_BACKGROUND) {
            for (int y = std::max(desc.Top, 0); y < std::min(desc.Top + desc.Height, H); ++y)
                for (int x = std::max(desc.Left, 0); x < std::min(desc.Left + desc.Width, W); ++x)
                    canvas[size_t(y) * W + x] = 0;
        } else if (disposal == DISPOSE_PREVIOUS && saved.size() == canvas.size()) {
            canvas = saved;
        }
        // A control block applies to one image. Without this reset, the next image would inherit
        // its delay, disposal and transparency.
        haveGcb = false;
        gcb = GraphicsControlBlock{};
        gcb.TransparentColor = NO_TRANSPARENT_COLOR;
    }
    if (out.frames.empty()) return UnknownImageFormat;
    StoredProperty delay;
    delay.id = PropertyTagFrameDelay;
    delay.type = PropertyTagTypeLong;
    delay.value.resize(delays.size() * 4);
    std::memcpy(delay.value.data(), delays.data(), delay.value.size());
    out.properties.push_back(std::move(delay));
    if (loops >= 0) {
        StoredProperty loop;
        loop.id = PropertyTagLoopCount;
        loop.type = PropertyTagTypeShort;
        loop.value = {uint8_t(loops), uint8_t(loops >> 8)};
        out.properties.push_back(std::move(loop));
    }
    out.format = ImageFormatGIF;
    out.dimension = FrameDimensionTime;
    return Ok;
}

Status EncodeGif(const EncodeRequest& req, Bytes& out) {
    const Frame& src = *req.frame;
    int W = src.width, H = src.height;
    // GIF stores the screen's width and height in 16 bits.
    if (W > 65535 || H > 65535) return ValueOverflow;
    std::vector<GifColorType> colours;
    int transparent = -1;
    std::vector<uint8_t> indexes(size_t(W) * size_t(H));
    if (src.format == PixelFormat8bppIndexed || src.format == PixelFormat4bppIndexed ||
        src.format == PixelFormat1bppIndexed) {
        for (size_t i = 0; i < src.palette.size(); ++i) {
            ARGB c = src.palette[i];
            colours.push_back({uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)});
            // GIF allows one transparent index, so the first entry with alpha below 128 takes it;
            // later ones are written as opaque colours.
            if (transparent < 0 && (c >> 24) < 128) transparent = int(i);
        }
        uint32_t bpp = GetPixelFormatSize(src.format);
        for (int y = 0; y < H; ++y) {
            const uint8_t* r = src.Row(y);
            // Narrow pixels are unpacked from the high end of the byte: at 4 bits x = 1 is the low
            // half, at 1 bit x = 10 is byte 1, shifted right by 5.
            for (int x = 0; x < W; ++x)
                indexes[size_t(y) * W + x] = bpp == 8   ? r[x]
                                             : bpp == 4 ? uint8_t((x & 1) ? r[x >> 1] & 0x0F : r[x >> 1] >> 4)
                                                        : uint8_t((r[x >> 3] >> (7 - (x & 7))) & 1);
        }
    } else {
        std::vector<uint32_t> row(static_cast<size_t>(W));
        std::unordered_map<uint32_t, uint8_t> exact;
        bool fits = true, anyTransparent = false;
        // Alpha is scanned on its own: running out of palette must not hide a later translucent pixel.
        for (int y = 0; y < H && (fits || !anyTransparent); ++y) {
            RowToArgb(src, y, 0, W, row.data());
            for (int x = 0; x < W; ++x) {
                uint32_t c = row[size_t(x)];
                // Transparency is on or off in GIF, so alpha 128 and above counts as opaque.
                if ((c >> 24) < 128) {
                    anyTransparent = true;
                    continue;
                }
                // After the palette has overflowed, the scan goes on just to find a transparent
                // pixel.
                if (!fits) continue;
                c &= 0xFFFFFF;
                if (exact.count(c)) continue;
                // The limit of 255 opaque colours leaves a slot for the transparent one, so a
                // 256th sends the picture to the colour cube even if nothing is transparent.
                if (exact.size() >= 255) {
                    fits = false;
                    continue;
                }
                exact.emplace(c, uint8_t(exact.size()));
            }
        }
        if (fits) {
            colours.resize(exact.size());
            // Turns the colour-to-index map round, so that each colour lands at the index its
            // pixels will use.
            for (auto& [c, i] : exact) colours[i] = {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)};
        } else {
            // Too many colours: a uniform 6 x 7 x 6 cube.
            for (int r = 0; r < 6; ++r)
                for (int g = 0; g < 7; ++g)
                    for (int b = 0; b < 6; ++b)
                        colours.push_back({uint8_t(r * 51), uint8_t(g * 255 / 6), uint8_t(b * 51)});
        }
        // The transparent entry goes last: after at most 255 exact colours, or at 252 behind the 6
        // * 7 * 6 cube, so it fits a byte.
        if (anyTransparent) {
            transparent = int(colours.size());
            colours.push_back({255, 255, 255});
        }
        for (int y = 0; y < H; ++y) {
            RowToArgb(src, y, 0, W, row.data());
            for (int x = 0; x < W; ++x) {
                uint32_t c = row[size_t(x)];
                uint8_t idx;
                if ((c >> 24) < 128) {
                    idx = uint8_t(transparent);
                } else if (fits) {
                    // With fits still set, the scan covered all rows, so the colour is present and
                    // the lookup adds nothing.
                    idx = exact[c & 0xFFFFFF];
                } else {
                    int r = int((c >> 16) & 0xFF), g = int((c >> 8) & 0xFF), b = int(c & 0xFF);
                    // Rounds each channel to its nearest level, in the order the cube was built.
                    // Red 255, green 128, blue 0 gives 5 * 42 + 3 * 6 + 0 = 228, which holds 255,
                    // 127, 0.
                    idx = uint8_t(((r * 5 + 127) / 255) * 42 + ((g * 6 + 127) / 255) * 6 + (b * 5 + 127) / 255);
                }
                indexes[size_t(y) * W + x] = idx;
            }
        }
    }
    // giflib accepts colour maps whose size is a power of two: 5 colours become 8, the spare ones
    // black.
    int mapSize = 2;
    while (mapSize < int(colours.size())) mapSize *= 2;
    colours.resize(size_t(mapSize), GifColorType{0, 0, 0});
    ColorMapObject* map = GifMakeMapObject(mapSize, colours.data());
    if (!map) return OutOfMemory;
    out.clear();
    int err = 0;
    // The address of out becomes UserData, which WriteMem casts back, so out must stay in place
    // until the file is closed.
    GifFileType* gif = EGifOpen(&out, WriteMem, &err);
    if (!gif) {
        GifFreeMapObject(map);
        return GenericError;
    }
    // Selects GIF89a, which the transparency extension needs, before the screen descriptor writes
    // the version.
    EGifSetGifVersion(gif, true);
    bool ok = EGifPutScreenDesc(gif, W, H, 8, 0, map) == GIF_OK;
    if (ok && transparent >= 0) {
        // The first byte flags a transparent index, the next two are a zero delay, the last is the
        // index. It must precede the image it applies to.
        uint8_t ext[4] = {1, 0, 0, uint8_t(transparent)};
        ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, ext) == GIF_OK;
    }
    ok = ok && EGifPutImageDesc(gif, 0, 0, W, H, false, nullptr) == GIF_OK;
    for (int y = 0; ok && y < H; ++y) ok = EGifPutLine(gif, indexes.data() + size_t(y) * W, W) == GIF_OK;
    // Closing runs even after a failure, because it releases gif. It also writes the trailer, so
    // an error here spoils the result too.
    if (EGifCloseFile(gif, &err) != GIF_OK) ok = false;
    GifFreeMapObject(map);
    return ok ? Ok : GenericError;
}

}  // namespace Gdiplus::detail
