// The first frame of a GIF through giflib, from memory.
#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "core/log.h"
#include "px/detail/image_decoders.h"

namespace {

// The read cursor giflib gets through UserData. position stays at or below size, so the
// subtraction in read_gif_source cannot wrap. The bytes are borrowed from the caller.
struct gif_source {
    const uint8_t* data;
    size_t size;
    size_t position;
};

int read_gif_source(GifFileType* gif, GifByteType* out, int length) {
    auto* source = static_cast<gif_source*>(gif->UserData);
    // Near the end this returns fewer bytes than asked for, which giflib treats as a read error;
    // that is how truncated data comes to fail.
    const size_t n = std::min(size_t(std::max(length, 0)), source->size - source->position);
    std::memcpy(out, source->data + source->position, n);
    source->position += n;
    return int(n);
}

// Closing also frees the colour tables, so frame and colours in decode_gif_image are valid only
// while the handle lives.
struct gif_closer {
    void operator()(GifFileType* gif) const {
        int error = 0;
        DGifCloseFile(gif, &error);
    }
};

// Fails with the reason logged.
bool fail(const char* reason, decoded_image& out) {
    LOG << "invalid file: GIF " << reason;
    out = decoded_image{};
    return false;
}

bool gif_fail(const GifFileType* gif, decoded_image& out) {
    // giflib returns null for a code it has no text for, hence the fallback.
    const char* text = GifErrorString(gif->Error);
    return fail(text ? text : "data giflib refuses", out);
}

}  // namespace

bool decode_gif_image(const uint8_t* data, size_t size, decoded_image& out) {
    out = decoded_image{};
    if (!data || size == 0) return false;
    // Declared before the handle, so it is destroyed after it and UserData stays valid throughout.
    gif_source source{data, size, 0};
    int error = 0;
    std::unique_ptr<GifFileType, gif_closer> gif(DGifOpen(&source, read_gif_source, &error));
    if (!gif) {
        // There is no handle to ask when opening fails; the code comes back through error instead.
        const char* text = GifErrorString(error);
        return fail(text ? text : "header refused", out);
    }
    // Lies outside 0 to 255 until a graphics control block names an index; with several blocks
    // before the frame, the last one that names it decides.
    int transparent = NO_TRANSPARENT_COLOR;
    // Walks the records up to the first image descriptor; reaching the terminator first means
    // there is nothing to show.
    for (;;) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif.get(), &type) == GIF_ERROR) return gif_fail(gif.get(), out);
        if (type == TERMINATE_RECORD_TYPE) return fail("without an image", out);
        if (type == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* block = nullptr;
            if (DGifGetExtension(gif.get(), &code, &block) == GIF_ERROR) return gif_fail(gif.get(), out);
            // The first byte of a block is its length; a graphics control block has 4 bytes of
            // payload, which start at block + 1.
            if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] == 4) {
                GraphicsControlBlock control{};
                if (DGifExtensionToGCB(4, block + 1, &control) == GIF_OK) transparent = control.TransparentColor;
            }
            // The remaining sub-blocks must be read, whatever the extension is, before the next
            // record type can be. The block pointer turns null after the last one.
            while (block)
                if (DGifGetExtensionNext(gif.get(), &block) == GIF_ERROR) return gif_fail(gif.get(), out);
            continue;
        }
        if (type != IMAGE_DESC_RECORD_TYPE) continue;
        if (DGifGetImageDesc(gif.get()) == GIF_ERROR) return gif_fail(gif.get(), out);
        break;
    }
    const GifImageDesc& frame = gif->Image;
    if (frame.Width <= 0 || frame.Height <= 0) return fail("frame without pixels", out);
    // The frame's own colour table takes precedence over the screen's.
    const ColorMapObject* colours = frame.ColorMap ? frame.ColorMap : gif->SColorMap;
    if (!colours || !colours->Colors || colours->ColorCount <= 0) return fail("without a colour table", out);
    // A screen of size 0 is taken as the frame's own extent.
    const uint32_t width = gif->SWidth > 0 ? uint32_t(gif->SWidth) : uint32_t(frame.Left) + uint32_t(frame.Width);
    const uint32_t height = gif->SHeight > 0 ? uint32_t(gif->SHeight) : uint32_t(frame.Top) + uint32_t(frame.Height);
    // The frame's lines are read even where they fall off the screen; bound them as well.
    if (uint64_t(frame.Width) * uint64_t(frame.Height) > decoded_image_max_pixels)
        return fail("frame over the pixel limit", out);
    // The pixels start out zeroed, so the parts of the screen the frame leaves uncovered are
    // transparent.
    if (!allocate_decoded_image(out, width, height, "GIF")) return false;

    std::vector<uint32_t> palette(256, 0);  // indices past the table are transparent
    for (int i = 0; i < std::min(colours->ColorCount, 256); ++i) {
        const GifColorType& c = colours->Colors[i];
        palette[size_t(i)] = 0xFF000000u | uint32_t(c.Red) << 16 | uint32_t(c.Green) << 8 | c.Blue;
    }
    // Must follow the table's colours, or the entry would be made opaque again.
    if (transparent >= 0 && transparent < 256) palette[size_t(transparent)] = 0;

    std::vector<GifPixelType> line(size_t(frame.Width));
    // Interlaced frames store rows in four passes.
    static constexpr int pass_start[] = {0, 4, 2, 1};
    // For a frame of 10 rows the passes yield 0, 8, then 4, then 2, 6, then 1, 3, 5, 7, 9: each
    // row once.
    static constexpr int pass_step[] = {8, 8, 4, 2};
    const int passes = frame.Interlace ? 4 : 1;
    for (int pass = 0; pass < passes; ++pass) {
        const int start = frame.Interlace ? pass_start[pass] : 0, step = frame.Interlace ? pass_step[pass] : 1;
        for (int row = start; row < frame.Height; row += step) {
            // Lines come from one continuous compressed stream, so each is decoded before the
            // check whether its row is visible; skipping the call would shift the later rows.
            if (DGifGetLine(gif.get(), line.data(), frame.Width) == GIF_ERROR) return gif_fail(gif.get(), out);
            const int64_t y = int64_t(frame.Top) + row;
            if (y < 0 || y >= int64_t(height)) continue;
            uint32_t* dst = decoded_row(out, uint32_t(y));
            for (int x = 0; x < frame.Width; ++x) {
                const int64_t dx = int64_t(frame.Left) + x;
                // Clips to the screen: with Left 90 and a width of 100, the frame's columns from
                // 10 on are dropped. The index is one byte, so the 256 entries cover it.
                if (dx >= 0 && dx < int64_t(width)) dst[dx] = palette[line[size_t(x)]];
            }
        }
    }
    out.has_alpha = decoded_image_has_alpha(out);
    return true;
}
