// Platform fonts: shared, counted px_font records cached by face, size and flag bits, their
// metrics and text widths, all over Pango and fontconfig.
#pragma once

#include <pango/pango.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

enum : int32_t {
    px_font_bold = 0x1,
    px_font_italic = 0x2,
    px_font_no_antialias = 0x4,
    px_font_grey_antialias = 0x8,
    px_font_subpixel_antialias = 0x10,
    // The next three only tell cache entries apart; every font is shaped and drawn by Pango.
    px_font_direct = 0x20,
    px_font_gdi_only = 0x40,
    px_font_skia = 0x100,
};

struct px_font;

// The face names the program asks for and the installed families they are drawn with. Faces are
// mapped before fontconfig is asked, so that no machine's own substitution decides.
inline constexpr std::string_view px_font_family_sans = "DejaVu Sans";
inline constexpr std::string_view px_font_family_serif = "DejaVu Serif";
inline constexpr std::string_view px_font_family_mono = "DejaVu Sans Mono";

// The family a requested face is drawn with: the table's family for a face it names (without
// regard to ASCII case), the face itself when fontconfig lists it, else the sans family.
std::string px_font_family_for(std::string_view face);

// A new reference to the cached or newly made font. size is the em height in logical pixels.
// When px_font_gdi_only is clear and the DPI scale is not 1, px_font_direct is added to the
// flags (and so to the cache key).
px_font* px_create_font(std::string_view face, float size, int32_t flags);
// Drops one reference; the last one removes the font from the cache and frees it.
void px_font_release(px_font* font);

struct px_font_metrics_value {
    float ascent = 0;
    float descent = 0;
};

// In device pixels.
float px_font_height(const px_font* font);
px_font_metrics_value px_font_metrics(const px_font* font);
int32_t px_font_flags(const px_font* font);
// The face as requested.
const std::string& px_font_face(const px_font* font);
float px_font_size(const px_font* font);

// The width of one line of text in device pixels, trailing white space included.
float px_measure_text(const px_font* font, std::string_view text);

// Sets the font and its antialiasing on a layout, for measuring and drawing alike.
void px_font_layout_setup(PangoLayout* layout, const px_font* font);

// Whether fontconfig lists a family of exactly that name (no substitute counts).
bool px_font_installed(std::string_view face);

// Fonts currently cached, for diagnostics.
size_t px_font_cache_count();
