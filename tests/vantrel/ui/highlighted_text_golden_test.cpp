// A few lines of C drawn by the whole stack: the C grammar of the test data lexes them, the
// Default package's colour scheme colours them, the renderer lays them out and draws them in
// DejaVu Sans Mono through the platform canvas into a headless window, and the pixels are
// compared, with a tolerance for glyph rasterising, against the image in the test data.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/utf.h"
#include "px/fill.h"
#include "px/headless/headless.h"
#include "px/platform.h"
#include "px/render_context.h"
#include "support/px_recording_handler.h"
#include "support/test_data.h"
#include "support/test_packages.h"
#include "ui/name_order.h"
#include "vantrel/text/lexer/lexer.h"
#include "vantrel/text/lexer/quillet_lexer.h"
#include "vantrel/text/styler_manager.h"
#include "vantrel/text/syntax_loader.h"
#include "vantrel/text/token_renderer.h"
#include "vantrel/text/token_storage.h"
#include "vantrel/text/view_style.h"
#include "vantrel/ui/px_canvas.h"

namespace {

// The size of the window, and the size the stored image must have for its pixels to be compared.
constexpr int32_t kWidth = 560, kHeight = 150;

// Chosen to cover a preprocessor line, both comment forms, a string with a placeholder and an
// escape, decimal and hexadecimal numbers, and one and two levels of tabs.
const char32_t* const kSource = U"#include <stdio.h>\n"
                                U"\n"
                                U"/* Greets the world a number of times. */\n"
                                U"static int greet(const char *name, int times) {\n"
                                U"\tfor (int i = 0; i < times; ++i)\n"
                                U"\t\tprintf(\"Hello, %s!\\n\", name); // one line each\n"
                                U"\treturn times * 2 + 0x1F;\n"
                                U"}\n";

// Opened as binary so the bytes arrive unchanged. A file that cannot be opened gives an empty
// string, not an error.
std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Copies the grammar into the test packages, because the loader resolves definitions by package
// path. The contexts are compiled while the definition and the link arena are still alive; both
// end with this function.
SP<Syntax> load_c_syntax(test_packages& packages) {
    const std::string path = "Packages/C/C.quillet-syntax";
    packages.write(path, read_file(support::test_data_dir() + "/render/C.quillet-syntax"));
    ResolvedDefinition definition;
    load_syntax_definition(packages, path, syntax_scope_map(), definition, nullptr, false);
    LinkArena links;
    SP<Syntax> syntax(new Syntax(path, "C", nullptr));
    syntax->lexer = compile_lexer(load_quillet_lexer_contexts(definition, links), "", nullptr);
    return syntax;
}

// Channels of a premultiplied ARGB word.
int channel(uint32_t pixel, int i) { return int((pixel >> (8 * i)) & 0xFF); }

// Two measures, because one misses what the other sees: a few badly wrong pixels barely move the
// mean, while a slight tint over the whole image leaves no single pixel far off.
struct Difference {
    int64_t pixels_off = 0;  // pixels with a channel off by more than the glyph tolerance
    double mean = 0.0;       // mean channel difference
};

// Both surfaces must have the same size and 32-bit pixels, since the loops take width and height
// from the first alone.
Difference compare(cairo_surface_t* a, cairo_surface_t* b) {
    Difference d;
    const int32_t w = cairo_image_surface_get_width(a), h = cairo_image_surface_get_height(a);
    // Cairo requires a flush before the pixel data is read directly, so that pending drawing is
    // included.
    cairo_surface_flush(a);
    cairo_surface_flush(b);
    int64_t total = 0;
    for (int32_t y = 0; y < h; ++y) {
        // Rows are found by the stride, which counts bytes and may be larger than 4 * w, so the
        // offset is added before the cast to pixels.
        auto* ra =
            reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(a) + y * cairo_image_surface_get_stride(a));
        auto* rb =
            reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(b) + y * cairo_image_surface_get_stride(b));
        for (int32_t x = 0; x < w; ++x) {
            int worst = 0;
            for (int i = 0; i < 4; ++i) {
                const int c = std::abs(channel(ra[x], i) - channel(rb[x], i));
                worst = std::max(worst, c);
                total += c;
            }
            // A pixel is judged by its worst channel: a difference of 64 still passes and 65
            // counts.
            if (worst > 64) ++d.pixels_off;
        }
    }
    d.mean = double(total) / (double(w) * h * 4);
    return d;
}

TEST(highlighted_text_golden, c_source_in_the_default_scheme_matches_the_image) {
    // The block that follows ends the lifetime of the canvas, fonts and packages before the
    // platform is uninstalled.
    px_headless_install();
    {
        test_packages packages{compare_package_names};
        SP<Syntax> syntax = load_c_syntax(packages);
        packages.add_shipped_package("Default");
        StylerManager stylers(&packages);
        SP<SchemeStyler> styler = stylers.stylerForScheme("Packages/Default/Default.tmTheme");
        TokenStorage storage(syntax, styler);
        // The range ends before the terminating zero, which must not become part of the text.
        storage.insert(0, usubstring(kSource, kSource + std::char_traits<char32_t>::length(kSource)));

        px_canvas canvas;
        ViewStyle style(&canvas);
        const float size = 10.0f;
        style.layout.font = canvas.make_font("DejaVu Sans Mono", size, 0);
        // The four slots hold the combinations of the font flags 0x01 and 0x10: none, the first,
        // the second and both.
        style.layout.fonts[0] = style.layout.font;
        style.layout.fonts[1] = canvas.make_font("DejaVu Sans Mono", size, 0x01);
        style.layout.fonts[2] = canvas.make_font("DejaVu Sans Mono", size, 0x10);
        style.layout.fonts[3] = canvas.make_font("DejaVu Sans Mono", size, 0x11);
        // Tabs are four spaces wide in the measured font, so the printf line, with two tabs,
        // starts eight character widths in.
        style.layout.tab_width = 4 * style.layout.font->charWidth(U' ');
        style.layout.line_padding_top = 1;
        style.layout.line_padding_bottom = 1;
        style.globals = styler->globals();
        style.indent_guides = indent_guide_normal;
        // Built after the fonts, tab width and padding are set, since the layout is handed over
        // here.
        SP<TokenRenderer> renderer(new TokenRenderer(&storage, 0.0f, style.layout, SP<FoldData>(new FoldData)));

        std::vector<px_event> events;
        auto* handler = new recording_handler(&events);
        // The background is filled before the translation, so it covers the window from its
        // corner; the text then starts 6 to the right and 4 down. The canvas has a context only
        // during the paint and is detached before returning, as the context belongs to this call.
        handler->on_paint = [&](px_render_context* c, const rect&) {
            c->fill_rect(rect{0, 0, double(kWidth), double(kHeight)}, px_fill(style.globals.background.to_color()));
            c->translate(6, 4);
            canvas.set_render_context(c);
            const RegionSet selection(Region(0, 0));
            renderer->draw(&canvas, draw_focused, LayoutRect{0, 0, double(kWidth), double(kHeight)},
                           vec2{double(kWidth), double(kHeight)}, selection, {}, Region(), Region(), Region(), style,
                           {});
            canvas.set_render_context(nullptr);
        };
        px_window* window = px_create_window(handler, nullptr, kWidth, kHeight, "golden", 0);
        ASSERT_TRUE(window);
        px_show_window(window);
        ASSERT_TRUE(px_headless_paint(window));
        // The surface belongs to the window, so it is compared and written out before the window
        // is destroyed and is not released here, unlike the loaded one.
        cairo_surface_t* drawn = px_headless_surface(window);
        ASSERT_TRUE(drawn);

        // QUILLET_GOLDEN_OUT names a folder to write the drawn image into, for renewing the image.
        if (const char* out = std::getenv("QUILLET_GOLDEN_OUT"))
            cairo_surface_write_to_png(drawn, (std::string(out) + "/highlighted_c.png").c_str());

        const std::string golden_path = support::test_data_dir() + "/render/highlighted_c.png";
        cairo_surface_t* golden = cairo_image_surface_create_from_png(golden_path.c_str());
        // Cairo returns a surface in an error state, not null, when the image cannot be read, so
        // the status is what has to be checked.
        ASSERT_EQ(cairo_surface_status(golden), CAIRO_STATUS_SUCCESS) << golden_path;
        EXPECT_EQ(cairo_image_surface_get_width(golden), cairo_image_surface_get_width(drawn));
        EXPECT_EQ(cairo_image_surface_get_height(golden), cairo_image_surface_get_height(drawn));
        // The size checks above do not stop the test, so this condition keeps compare() from
        // reading past the smaller image.
        if (cairo_image_surface_get_width(golden) == cairo_image_surface_get_width(drawn) &&
            cairo_image_surface_get_height(golden) == cairo_image_surface_get_height(drawn)) {
            // At 560 by 150 there are 84000 pixels, so up to 420 may be off by more than the glyph
            // tolerance.
            const Difference d = compare(drawn, golden);
            // Glyph edges may rasterise a little differently; colours, positions and shapes may not.
            EXPECT_LE(d.pixels_off, int64_t(kWidth) * kHeight / 200);
            EXPECT_LT(d.mean, 1.5);
        }
        cairo_surface_destroy(golden);
        // The window goes first, because its paint callback refers to the renderer, the canvas and
        // the style.
        px_destroy_window(window);
        renderer = nullptr;
    }
    px_headless_uninstall();
}

}  // namespace
