/*
 * Turns text into small cached coverage images and blends them into locked pixels. Drawing walks
 * the text one grapheme at a time, looks up each entry, picks the image for the pen's fractional
 * position and mixes it with the destination through the gamma tables. An entry may first be made
 * by measuring, with just an advance, and gains its images when it is first drawn. Caches point to
 * one of two shared table pairs built on first use; choosing the calibrated one itself runs trial
 * caches, so the order of steps there matters.
 */
#include "ui/glyph_cache.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "core/unicode_tables.h"
#include "core/utf.h"
#include "px/fill.h"
#include "px/font.h"
#include "px/texture.h"

namespace {

// Indexed by code point in rasterise. HT and LF are there to keep the positions aligned, since tab
// and newline take another path.
const char* const control_names[32] = {"NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL", "BS",  "HT",  "LF",
                                       "VT",  "FF",  "CR",  "SO",  "SI",  "DLE", "DC1", "DC2", "DC3", "DC4", "NAK",
                                       "SYN", "ETB", "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US"};

// Each cache keeps a pointer to one of these pairs, so a pair is refilled in place and must
// outlive the caches.
gamma_tables contrast_pair;
bool contrast_built = false;
gamma_tables calibrated_pair;
bool calibrated_built = false;

// Drops the top byte, so that two pixels differing only in alpha compare equal.
uint32_t rgb_of(uint32_t px) { return px & 0xFFFFFF; }

}  // namespace

// Both tables round to nearest. With gamma 1.4, table[128] is 97 and inverse[97] is 128 again, but
// the darkest levels collapse: table[1] and table[2] are both 0, so a round trip does not preserve
// every value.
void build_gamma_tables(double gamma, gamma_tables& out) {
    out.gamma = gamma;
    for (int i = 0; i < 256; ++i) {
        out.table[i] = uint8_t(std::min(255, int(255 * std::pow(i / 255.0, gamma) + 0.5)));
        out.inverse[i] = uint8_t(std::min(255, int(255 * std::pow(i / 255.0, 1 / gamma) + 0.5)));
    }
}

double gamma_from_contrast(std::optional<int32_t> contrast) {
    if (contrast && *contrast >= 1000 && *contrast <= 2200) return *contrast / 1000.0;
    return 1.4;
}

const gamma_tables& gamma_tables_for(int32_t font_flags) {
    if (font_flags & px_font_direct) {
        if (!calibrated_built) {
            // Marked first: the caches made while calibrating use the tables under test.
            calibrated_built = true;
            // The constructor of each trial cache comes back to this function and gets this pair,
            // so it holds usable values before calibration starts.
            build_gamma_tables(1.4, calibrated_pair);
            // calibrate_gamma leaves the pair filled for the last gamma it tried, so the pair is
            // built once more for the winner.
            build_gamma_tables(calibrate_gamma(), calibrated_pair);
        }
        return calibrated_pair;
    }
    if (!contrast_built) {
        contrast_built = true;
        // This platform has no font-smoothing contrast setting.
        build_gamma_tables(gamma_from_contrast(std::nullopt), contrast_pair);
    }
    return contrast_pair;
}

// Draws one black letter on white with the platform's text and again through a glyph_cache at each
// gamma, and sums the squared channel differences. If the font, a context or a lock is not to be
// had, the result is 1.4.
double calibrate_gamma() {
    px_font* font = px_create_font("Segoe UI", 11, px_font_direct | px_font_skia);
    const int32_t reference = px_texture_create(32, 32, true);
    const int32_t trial = px_texture_create(32, 32, true);
    double best_gamma = 1.4;
    {
        std::unique_ptr<px_render_context> ref(texture_render_context_new(reference, 1.0));
        std::unique_ptr<px_render_context> out(texture_render_context_new(trial, 1.0));
        px_pixel_record rp, op;
        if (font && ref && out && ref->lock_pixels(rp) && out->lock_pixels(op)) {
            ref->fill_rect({0, 0, 32, 32}, px_fill(color(0xFFFFFFFF)));
            ref->draw_text(font, {0, 0}, 0xFF000000, "J");
            ref->lock_pixels(rp);
            double best_error = -1;
            for (int step = 0; step < 15; ++step) {
                const double gamma = 1.0 + step / 10.0;
                build_gamma_tables(gamma, calibrated_pair);
                // A new cache for each step: the table is baked into the images when they are
                // rasterised, so a kept cache would go on showing the first gamma.
                glyph_cache cache(font);
                out->fill_rect({0, 0, 32, 32}, px_fill(color(0xFFFFFFFF)));
                const char32_t j = U'J';
                cache.draw(out.get(), 0, 0, 32, 0xFF000000, usubstring(&j, &j + 1), false);
                out->lock_pixels(op);
                double error = 0;
                for (int y = 0; y < 32 && y < rp.height && y < op.height; ++y)
                    for (int x = 0; x < 32 && x < rp.width && x < op.width; ++x) {
                        const uint32_t a = rp.pixels[y * rp.stride + x], b = op.pixels[y * op.stride + x];
                        for (int s = 0; s < 24; s += 8) {
                            const double d = double(a >> s & 0xFF) - double(b >> s & 0xFF);
                            error += d * d;
                        }
                    }
                // A negative best_error means nothing has been compared yet. On a tie the lower
                // gamma stays.
                if (best_error < 0 || error < best_error) best_error = error, best_gamma = gamma;
            }
        }
    }
    // The inner block has already destroyed the contexts that draw into these textures.
    px_release_texture(reference);
    px_release_texture(trial);
    if (font) px_font_release(font);
    return best_gamma;
}

// 10.4 gives int(2.4) = 2, and -0.25 gives a fraction of 0.75 and so phase 4. The clamp matters
// for a tiny negative x, whose fraction rounds to 1.0 and would index a seventh phase.
int glyph_phase(double x) { return std::clamp(int((x - std::floor(x)) * 6), 0, 5); }

// w is the share of a. The result is truncated: white over black at 0.35 gives 89 per channel.
uint32_t blend_colors(double w, uint32_t a, uint32_t b) {
    uint32_t out = 0;
    for (int s = 0; s < 32; s += 8) {
        const double v = double(b >> s & 0xFF) * (1 - w) + double(a >> s & 0xFF) * w;
        out |= uint32_t(int(v)) << s;
    }
    return out;
}

glyph_cache::glyph_cache(px_font* font)
    : font_(font), pixel_arena_(4096), line_height_(int32_t(std::ceil(px_font_height(font)))),
      gamma_(&gamma_tables_for(px_font_flags(font))) {
    // The cell is the smallest power of two from 16 up that holds the line height plus 5: a height
    // of 20 needs 25 and gets 32, so the scratch textures are 64 x 32 and 128 x 64.
    cell_ = 16;
    while (cell_ < line_height_ + 5) cell_ *= 2;
    target_1x_ = new cached_render_context(px_texture_create(2 * cell_, cell_, true), 1.0);
    target_2x_ = new cached_render_context(px_texture_create(4 * cell_, 2 * cell_, true), 2.0);
}

glyph_cache::~glyph_cache() = default;

// Creates an empty entry when there is none. References into an unordered_map survive later
// insertions, so callers may keep the result while other glyphs are added.
glyph_entry& glyph_cache::entry(usubstring text, bool twice) {
    if (text.size() == 1) return (twice ? glyphs_2x_ : glyphs_1x_)[text[0]];
    return (twice ? clusters_2x_ : clusters_1x_)[std::u32string(text.begin(), text.end())];
}

// An entry found here already has its advance, whether it was measured or drawn. A new one stays
// without images, and glyph fills them in later.
float glyph_cache::charWidth(char32_t code_point) {
    auto it = glyphs_1x_.find(code_point);
    if (it != glyphs_1x_.end()) return it->second.advance;
    glyph_entry& e = glyphs_1x_[code_point];
    rasterise(usubstring(&code_point, &code_point + 1), false, true, e);
    return e.advance;
}

float glyph_cache::clusterWidth(usubstring cluster) {
    if (cluster.size() == 1) return charWidth(cluster[0]);
    const std::u32string key(cluster.begin(), cluster.end());
    auto it = clusters_1x_.find(key);
    if (it != clusters_1x_.end()) return it->second.advance;
    glyph_entry& e = clusters_1x_[key];
    rasterise(cluster, false, true, e);
    return e.advance;
}

// Splits the text as draw_callback does and adds the same advances, which do not depend on the
// scale, so measured and drawn widths agree.
float glyph_cache::measure(usubstring text) {
    float sum = 0;
    for (const char32_t* p = text.begin(); p < text.end();) {
        const char32_t* q = next_grapheme(p, text.end());
        sum += q - p == 1 ? charWidth(*p) : clusterWidth(usubstring(p, q));
        p = q;
    }
    return sum;
}

const glyph_entry& glyph_cache::glyph(char32_t code_point, bool twice) {
    glyph_entry& e = entry(usubstring(&code_point, &code_point + 1), twice);
    if (!e.rendered) rasterise(usubstring(&code_point, &code_point + 1), twice, false, e);
    return e;
}

const glyph_entry& glyph_cache::clusterGlyph(usubstring cluster, bool twice) {
    glyph_entry& e = entry(cluster, twice);
    if (!e.rendered) rasterise(cluster, twice, false, e);
    return e;
}

// Measures the text, then unless measure_only is set draws it six times into the scratch texture,
// shifted by a sixth of a device pixel each time, and keeps the cropped, gamma-mapped result of
// each pass. Control characters become their boxed names, and surrogates or code points that
// cannot be encoded become "?".
void glyph_cache::rasterise(usubstring text, bool twice, bool measure_only, glyph_entry& out) {
    std::string drawn;
    bool boxed = false;
    const bool newline = text.size() == 1 && text[0] == '\n';
    if (text.size() == 1 && text[0] < 32 && text[0] != '\t' && text[0] != '\n') {
        drawn = control_names[text[0]];
        boxed = true;
    } else if (!text.empty() && text[0] >= 0xD800 && text[0] <= 0xDFFF) {
        drawn = "?";
    } else {
        for (char32_t c : text) {
            char buf[5];
            if (utf8_encode_cstr(c, buf)) drawn += buf;
            else drawn += "?";
        }
    }
    double width = px_measure_text(font_, drawn);
    if (width == 0 && newline) width = px_measure_text(font_, " ");
    out.advance = float(width + (boxed ? 3 : 0));
    if (measure_only) return;
    // Set before any image exists: a newline has none, and its entry must not be rasterised again
    // at each use. Drawing skips phases whose pixels are null.
    out.rendered = true;
    for (glyph_image& g : out.phases) g = glyph_image{};
    if (newline) return;

    const int s = twice ? 2 : 1;
    cached_render_context* target = (twice ? target_2x_ : target_1x_).get();
    px_render_context* context = target->target();
    px_pixel_record px;
    if (!context || !context->lock_pixels(px)) return;
    // Large glyphs are cut to the scratch texture and to the 8-bit sizes of an image.
    const int w = std::min<int>(int(std::ceil(width)) * s + 4, px.width);
    const int h = std::min<int>(line_height_ * s + 4, px.height);
    // Pixels are read as coverage, so normal text is white on black. A boxed name is the reverse:
    // the box takes the text colour and the letters let the background show through.
    const uint32_t ink = boxed ? 0xFF000000 : 0xFFFFFFFF;
    const uint32_t paper = boxed ? 0xFFFFFFFF : 0xFF000000;
    const bool space = text.size() == 1 && text[0] == ' ';
    for (int k = 0; k < 6; ++k) {
        context->lock_pixels(px);
        for (int y = 0; y < h; ++y) std::fill_n(px.pixels + y * px.stride, w, paper);
        if (space) {
            // A blank is a faint dot of 2 x 2 pixels near the middle, the same in all phases. A
            // width of 5 and a height of 16 put it at column 1, row 7.
            const int W = w - 4, H = h - 4;
            const int col = W / 2 < 2 ? 0 : W / 2 - 1, row = H / 2 < 2 ? 0 : H / 2 - 1;
            const uint32_t dot = blend_colors(0.35, ink, paper) | 0xFF000000;
            for (int y = row; y < row + 2 && y < h; ++y)
                for (int x = col; x < col + 2 && x < w; ++x) px.pixels[y * px.stride + x] = dot;
        } else {
            context->lock_pixels(px);  // marks the direct writes for cairo
            // Dividing by s turns the shift into context units: phase 3 at scale 2 moves by 0.25
            // units, which is half a device pixel.
            context->draw_text(font_, {k / 6.0 / s + (boxed ? 1 : 0), boxed ? 1.0 : 0.0},
                               boxed ? 0xFF000000 : 0xFFFFFFFF, drawn);
        }
        context->lock_pixels(px);
        // The bounds are taken from the raw pixels, before the table is applied, since the table
        // can map faint ink to 0. right stays -1 when nothing was drawn.
        int left = w, top = h, right = -1, bottom = -1;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                uint32_t& p = px.pixels[y * px.stride + x];
                if (rgb_of(p) != rgb_of(paper)) {
                    left = std::min(left, x), right = std::max(right, x);
                    top = std::min(top, y), bottom = std::max(bottom, y);
                }
                const uint32_t r = gamma_->table[p >> 16 & 0xFF], g = gamma_->table[p >> 8 & 0xFF],
                               b = gamma_->table[p & 0xFF];
                p = 0xFF000000 | r << 16 | g << 8 | b;
            }
        if (right < 0) continue;
        if (boxed) {
            left = std::max(left - 1, 0), top = std::max(top - 1, 0);
            right = std::min(right + 1, w - 1), bottom = std::min(bottom + 1, h - 1);
            const uint32_t mapped_ink = 0xFF000000;
            // Clearing the four corner pixels to zero coverage rounds the box. Black needs no
            // mapping, as table[0] is 0.
            for (int y : {top, bottom})
                for (int x : {left, right}) px.pixels[y * px.stride + x] = mapped_ink;
        }
        right = std::min(right, left + 254);
        bottom = std::min(bottom, top + 254);
        left = std::min(left, 255);
        top = std::min(top, 255);
        glyph_image& g = out.phases[k];
        g.width = uint8_t(right - left + 1);
        g.height = uint8_t(bottom - top + 1);
        g.x_offset = uint8_t(left);
        g.y_offset = uint8_t(top);
        // The arena owns the pixels, so images are valid only as long as their cache. Rows are
        // packed without the texture's stride.
        g.pixels = static_cast<uint32_t*>(pixel_arena_.alloc_aligned(4, size_t(g.width) * g.height * 4));
        for (int y = 0; y < g.height; ++y)
            for (int x = 0; x < g.width; ++x)
                g.pixels[y * g.width + x] = px.pixels[(top + y) * px.stride + left + x] | 0xFF000000;
    }
}

// Passed through draw_custom as raw bytes, so it holds only plain values and pointers. The text it
// points to must stay valid until the callback has run.
struct glyph_drawing {
    glyph_cache* cache;
    double x, y;
    uint32_t colour;
    usubstring text;
    bool draw_spaces;
    float advance;
};

namespace {

// gx and gy are device pixels; clip is left, top, right, bottom, with the last two exclusive. c
// holds the text colour already mapped through the table, in the order red, green, blue.
void blend_glyph(const glyph_image& g, const px_pixel_record& px, int gx, int gy, const int clip[4], const uint8_t c[3],
                 const gamma_tables& gt) {
    for (int y = 0; y < g.height; ++y) {
        const int dy = gy + y;
        if (dy < clip[1] || dy >= clip[3]) continue;
        for (int x = 0; x < g.width; ++x) {
            const int dx = gx + x;
            if (dx < clip[0] || dx >= clip[2]) continue;
            const uint32_t m = g.pixels[y * g.width + x];
            // Uncovered pixels are left alone, because a trip through both tables could change
            // dark values.
            if ((m & 0xFFFFFF) == 0) continue;
            uint32_t& d = px.pixels[dy * px.stride + dx];
            uint32_t out = 0xFF000000;
            for (int ch = 0; ch < 3; ++ch) {  // red, green, blue
                const int shift = 16 - 8 * ch;
                const int t = gt.table[d >> shift & 0xFF];
                const int cov = int(m >> shift & 0xFF);
                // Interpolates in linear light without a division. The added 257 makes full
                // coverage exact: from 0 to 255 at coverage 255 the sum is 16711682, which shifts
                // down to 255, where 16711425 would give 254.
                const int v = t + (((int(c[ch]) - t) * cov * 257 + 257) >> 16);
                out |= uint32_t(gt.inverse[std::clamp(v, 0, 255)]) << shift;
            }
            d = out;
        }
    }
}

// The most a glyph's image reaches to the left of its pen, in pixels at scale 1.
constexpr double kOverhang = 64;

// Works in device pixels: the pen starts at the translated position times the scale. Only a scale
// of exactly 2 uses the double-size images. The vertical position is cut to a whole pixel, while
// the horizontal one keeps its fraction to select the phase.
void draw_callback(px_render_context* context, const uint8_t* first, uint32_t, const uint8_t*, uint32_t) {
    auto* job = reinterpret_cast<glyph_drawing*>(const_cast<uint8_t*>(first));
    px_pixel_record px;
    if (!context->lock_pixels(px)) return;
    const double e = context->scale();
    const bool twice = e == 2.0;
    const vec2 t = context->translation();
    double x = (t.x + job->x) * e;
    const int pen_y = int((t.y + job->y) * e);
    const rect cr = context->clip_rect();
    const int clip[4] = {std::max(0, int(std::floor(cr.left * e))), std::max(0, int(std::floor(cr.top * e))),
                         std::min(px.width, int(std::ceil(cr.right * e))),
                         std::min(px.height, int(std::ceil(cr.bottom * e)))};
    glyph_cache& cache = *job->cache;
    const gamma_tables& gt = cache.gamma();
    // The colour has red in its low byte while the pixels have it in bits 16 to 23, so the
    // channels are picked apart here.
    const uint8_t c[3] = {gt.table[job->colour & 0xFF], gt.table[job->colour >> 8 & 0xFF],
                          gt.table[job->colour >> 16 & 0xFF]};
    const double start = x;
    // Pens this far past the clip's right edge draw nothing more: a run of a long line can
    // reach far beyond the window.
    const double last_pen = clip[2] + kOverhang * e;
    for (const char32_t* p = job->text.begin(); p < job->text.end() && x < last_pen;) {
        const char32_t* q = next_grapheme(p, job->text.end());
        const glyph_entry& g = q - p == 1 ? cache.glyph(*p, twice) : cache.clusterGlyph(usubstring(p, q), twice);
        if (job->draw_spaces || !(q - p == 1 && *p == ' ')) {
            const int phase = glyph_phase(x);
            const glyph_image& img = g.phases[phase];
            if (img.pixels) blend_glyph(img, px, int(std::floor(x)) + img.x_offset, pen_y + img.y_offset, clip, c, gt);
        }
        // Skipped blanks still move the pen. It is never rounded, so fractions add up along the
        // run instead of drifting.
        x += g.advance * e;
        p = q;
    }
    job->advance = float((x - start) / e);
}

}  // namespace

void glyph_cache::draw(px_render_context* context, double x, double y, double width, uint32_t colour, usubstring text,
                       bool draw_spaces) {
    if (!context || (text.size() == 1 && text[0] == '\n')) return;
    glyph_drawing job{this, x, y, colour, text, draw_spaces, 0};
    const rect bounds{x, y, x + width, y + line_height_};
    context->draw_custom(bounds, reinterpret_cast<const uint8_t*>(&job), sizeof job, nullptr, 0, draw_callback);
}

// Runs the callback at once, without bounds from the caller, and shows a blank as its dot. Without
// a context it only measures.
float glyph_cache::drawGlyph(px_render_context* context, double x, double y, uint32_t colour, char32_t code_point) {
    if (!context) return charWidth(code_point);
    glyph_drawing job{this, x, y, colour, usubstring(&code_point, &code_point + 1), true, 0};
    draw_callback(context, reinterpret_cast<const uint8_t*>(&job), sizeof job, nullptr, 0);
    return glyph(code_point, context->scale() == 2.0).advance;
}
