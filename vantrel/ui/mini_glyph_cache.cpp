/*
 * Draws tiny text by fetching a coverage bitmap for each code point and blending it into the
 * context's locked pixels. On a miss the glyph is drawn at full size into a scratch texture shared
 * by all caches, then averaged down in linear light to the wanted height. Bitmaps go into an arena
 * owned by the cache and nothing is evicted, so memory grows with the number of different code
 * points and heights. Slots can move when a table grows, bitmaps do not.
 */
#include "vantrel/ui/mini_glyph_cache.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "core/utf.h"
#include "px/font.h"
#include "px/render_context.h"
#include "px/texture.h"
#include "vantrel/ui/gamma.h"

namespace {

// Full-size glyphs are drawn here before they are downsampled; made once and kept.
int32_t scratch_texture() {
    static const int32_t id = px_texture_create(mini_glyph_cache::scratch_size, mini_glyph_cache::scratch_size, false);
    return id;
}

bool blank(uint32_t code_point) { return code_point == '\t' || code_point == '\n' || code_point == ' '; }

// The weights add up to 255 but the shift divides by 256, so the result always fits a byte and
// falls slightly short: 255 over 0 at full coverage gives 65025 >> 8 = 254.
uint32_t blend_channel(uint32_t dest, uint32_t colour, uint32_t coverage) {
    return (dest * (255 - coverage) + colour * coverage) >> 8;
}

// One destination pixel (premultiplied, blue in the low byte) towards the colour (blue in the
// low byte too) by the coverage.
uint32_t blend_pixel(uint32_t dest, uint32_t colour, uint32_t coverage) {
    const uint32_t b = blend_channel(dest & 0xFF, colour & 0xFF, coverage);
    const uint32_t g = blend_channel((dest >> 8) & 0xFF, (colour >> 8) & 0xFF, coverage);
    const uint32_t r = blend_channel((dest >> 16) & 0xFF, (colour >> 16) & 0xFF, coverage);
    return 0xFF000000u | r << 16 | g << 8 | b;
}

}  // namespace

void blend_mini_glyph(uint32_t* dest, int32_t stride, int32_t x0, int32_t limit, const mini_glyph& glyph,
                      int32_t first_row, int32_t rows, double fraction, uint32_t colour) {
    if (!glyph.pixels) return;
    // The locked buffer holds blue in the low byte: red and blue change places.
    const uint32_t swapped = (colour & 0xFF00FF00u) | (colour & 0xFF) << 16 | ((colour >> 16) & 0xFF);
    // The share of coverage, out of 255, that stays in column x; the rest goes to x + 1. A
    // fraction of 0.25 gives 255 - 63 = 192.
    const uint32_t keep = 255 - uint32_t(int(fraction * 255));
    for (int32_t row = 0; row < rows; ++row) {
        // dest already points at the first visible row, so only the glyph's side is moved by
        // first_row.
        const uint8_t* coverage = glyph.pixels + size_t(first_row + row) * size_t(glyph.width);
        uint32_t* line = dest + ptrdiff_t(row) * stride;
        for (int32_t j = 0; j < glyph.width; ++j) {
            const uint32_t g = coverage[j];
            if (!g) continue;
            const int32_t x = x0 + j;
            if (x >= limit) break;
            // Divides g * keep by 255 without a division, as 257 / 65536 is almost 1 / 255.
            // Coverage 200 with keep 192 gives 150. The added 257 lets 255 * 255 reach 255 instead
            // of 254.
            const uint32_t c1 = (257 + g * keep * 257) >> 16;
            if (x >= 0 && c1) line[x] = blend_pixel(line[x], swapped, c1);
            // Taken as the remainder, so both shares add up to g: 200 - 150 = 50. The min keeps
            // the unsigned subtraction from wrapping.
            const uint32_t rest = g - std::min(g, c1);
            // A column at x = -1 is itself off the buffer but still puts its remainder into column
            // 0.
            if (rest && x + 1 >= 0 && x + 1 < limit) line[x + 1] = blend_pixel(line[x + 1], swapped, rest);
        }
    }
}

mini_glyph_cache::mini_glyph_cache(px_font* font) : font_(font), pixels_(4096) {}

mini_glyph_cache::~mini_glyph_cache() = default;

// The reference points into a slot, so it holds only until the next miss at this height, which may
// replace the slots.
const mini_glyph& mini_glyph_cache::glyph(uint32_t code_point, int32_t height) {
    table& t = tables_[std::clamp(height, 0, 4)];
    // Finds the key's slot or the empty one where it belongs; 0xFFFFFFFF marks empty. The steps
    // grow by one each time, which reaches every slot when the size is a power of two. With 8
    // slots, key 10 tries 2, 3, 5, 0. The search ends because the table always has an empty slot.
    auto probe = [](const std::vector<slot>& slots, uint32_t key) {
        const uint32_t mask = uint32_t(slots.size()) - 1;
        uint32_t i = key & mask;
        for (uint32_t step = 1; slots[i].key != key && slots[i].key != 0xFFFFFFFFu; ++step) i = (i + step) & mask;
        return i;
    };
    if (!t.slots.empty()) {
        const uint32_t i = probe(t.slots, code_point);
        if (t.slots[i].key == code_point) return t.slots[i].glyph;
    }
    // Keeps the table at most half full after the insertion, with sizes 2, 4, 8 and so on, as the
    // mask in probe requires. With 2 slots and one in use, 2 < 4 and it grows to 4.
    if (t.slots.size() < 2 * size_t(t.count) + 2) {
        std::vector<slot> grown(std::max<size_t>(2 * t.slots.size(), 2));
        for (const slot& s : t.slots)
            if (s.key != 0xFFFFFFFFu) grown[probe(grown, s.key)] = s;
        t.slots.swap(grown);
    }
    // Probed again because growing moves the entries. rasterise leaves the tables alone, so s
    // stays valid across it.
    slot& s = t.slots[probe(t.slots, code_point)];
    s.key = code_point;
    s.glyph = rasterise(code_point, height);
    ++t.count;
    return s.glyph;
}

mini_glyph mini_glyph_cache::rasterise(uint32_t code_point, int32_t height) {
    mini_glyph out;
    const char32_t cp = char32_t(code_point);
    const std::string text = utf32_to_utf8(usubstring(&cp, &cp + 1));
    const double measured = px_measure_text(font_, text);
    // A width that is not finite or not positive counts as 0, and the cap keeps the conversion in
    // range.
    const int32_t w = std::isfinite(measured) && measured > 0 ? int32_t(std::min(std::ceil(measured), 65536.0)) : 0;
    const int32_t line_height = int32_t(px_font_height(font_));
    // A zero line height has no scale; a height above the font's would make f above 1.
    if (line_height <= 0 || height <= 0) return out;
    // Line height 16 at height 2 gives 0.125: a glyph 9 wide gets 2 columns and an advance of
    // 1.125. The advance stays fractional so that rounding does not pile up along a line.
    const double f = std::min(1.0, double(height) / line_height);
    out.width = int32_t(std::ceil(f * w));
    out.advance = float(w * f);
    if (blank(code_point) || out.width == 0) return out;

    const int32_t scratch = scratch_texture();
    {
        // The inner block destroys the context before the pixels are read.
        std::unique_ptr<px_render_context> context(texture_render_context_new(scratch, 1.0));
        if (!context) return out;
        // Clears what the last glyph left. On black, the low byte of each pixel can be read as
        // coverage.
        context->fill_rect(rect{0, 0, double(scratch_size), double(scratch_size)}, px_fill(color::from_rgba(0, 0, 0)));
        context->draw_text(font_, vec2{0, 0}, 0x00FFFFFFu, text);
    }
    const px_pixel_record source = px_texture_pixels(scratch, px_texture_1x);
    if (!source.pixels) return out;
    const int32_t columns = std::min({w, scratch_size, source.width});
    const int32_t rows = std::min({line_height, scratch_size, source.height});
    const int32_t cells_width = std::min(out.width, scratch_size);
    std::vector<uint32_t> sums(size_t(height) * size_t(cells_width)), counts(sums.size());
    const uint8_t* gamma = gamma18_table();
    for (int32_t i = 0; i < rows; ++i) {
        for (int32_t j = 0; j < columns; ++j) {
            const uint32_t v = gamma[source.pixels[ptrdiff_t(i) * source.stride + j] & 0xFF];
            // Splits each source pixel into 8 by 8 samples, so one that straddles a boundary is
            // shared. At line height 15 and height 2 the boundary lies at 7.5: source row 7 gives
            // four sample rows to each side.
            for (int k = 0; k < 8; ++k) {
                const int32_t row = int32_t(((k + 0.5) / 8 + i) * f);
                if (row >= height) continue;
                for (int l = 0; l < 8; ++l) {
                    const int32_t column = int32_t(((l + 0.5) / 8 + j) * f);
                    if (column >= cells_width) continue;
                    sums[size_t(row) * size_t(cells_width) + size_t(column)] += v;
                    ++counts[size_t(row) * size_t(cells_width) + size_t(column)];
                }
            }
        }
    }
    // blend_mini_glyph steps through the bitmap by this width, so it has to equal the row length
    // used here.
    out.width = cells_width;
    uint8_t* bitmap = static_cast<uint8_t*>(pixels_.alloc(sums.size()));
    const uint8_t* inverse = inverse18_table();
    // Each cell is divided by its own number of samples, so a partly covered last column is not
    // darkened; a cell without samples is 0.
    for (size_t n = 0; n < sums.size(); ++n) bitmap[n] = counts[n] ? inverse[sums[n] / counts[n]] : 0;
    out.pixels = bitmap;
    return out;
}

void mini_glyph_cache::draw(px_render_context& context, vec2 position, usubstring text, uint32_t colour) {
    const double d = context.scale();
    const int32_t h = d == 2.0 ? 4 : 2;
    const vec2 t = context.translation();
    // Bounded, so that a wild position cannot overflow the conversions below.
    double x = std::clamp((t.x + position.x) * d, -1e9, 1e9);
    const int32_t y = int32_t(std::clamp((t.y + position.y) * d, -1e9, 1e9));
    const rect clip = context.clip_rect();
    const int32_t clip_left = int32_t(std::floor(clip.left * d)), clip_top = int32_t(std::floor(clip.top * d));
    const int32_t clip_right = int32_t(std::ceil(clip.right * d)), clip_bottom = int32_t(std::ceil(clip.bottom * d));
    px_pixel_record pixels;
    if (!context.lock_pixels(pixels) || !pixels.pixels) return;
    // With y = -1 and h = 4, top is 0: glyph row 0 is skipped and three rows are drawn.
    const int32_t top = std::max({y, clip_top, 0}), bottom = std::min({y + h, clip_bottom, pixels.height});
    if (top >= bottom) return;
    const int32_t limit = std::min(clip_right, pixels.width);
    for (char32_t c : text) {
        const mini_glyph& g = glyph(uint32_t(c), h);
        if (g.pixels) {
            const int32_t x0 = int32_t(std::floor(x));
            // At x = 10.25 a glyph 3 wide touches columns 10 to 13, and end is 14. At a whole x
            // nothing spills over, and end is 13.
            const int32_t end = std::min(int32_t(std::ceil(x)) + g.width, limit);
            if (x0 < end && x0 + g.width + 1 > clip_left) {
                // Columns left of the clip are skipped by shifting the glyph's start inside it.
                uint32_t* dest = pixels.pixels + ptrdiff_t(top) * pixels.stride;
                if (x0 >= clip_left) {
                    blend_mini_glyph(dest, pixels.stride, x0, end, g, top - y, bottom - top, x - x0, colour);
                }
            }
        }
        // Blanks and glyphs outside the clip advance too, or the text after them would shift.
        x += g.advance;
    }
}
