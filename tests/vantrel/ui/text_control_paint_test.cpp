/*
 * Checks how a text control is cut into tiles, what size it asks for and what it draws. Layout and
 * size tests measure with the mock canvas; pixel tests draw with a real font into a 320 x 160
 * Cairo image and read the colours back. A pixel test sets the scheme globals, lays the control
 * out, paints, and then samples or counts pixels. The image is not cleared between paints, so a
 * second paint has to cover what the first one left.
 */
#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/clock.h"
#include "core/ui_post.h"
#include "px/headless/headless.h"
#include "px/render_context.h"
#include "text_control_paint_fixture.h"
#include "ui/layer.h"
#include "vantrel/text/buffer_source.h"
#include "vantrel/text/mock_canvas.h"
#include "vantrel/text/token_storage.h"
#include "vantrel/ui/px_canvas.h"
#include "vantrel/ui/text_control_paint.h"

namespace {

using mock_control = styled_control<MockCanvas>;

constexpr int32_t kWidth = 320, kHeight = 160;

TEST(text_control_paint, TileLayoutFollowsViewportGutterAndLineHeight) {
    struct Case {
        double viewport_width, viewport_height, gutter, line_height;
        // A tile is sixteen whole lines high: 16 x 17 = 272, and a line height of 17.6 counts as
        // 17. The rows are those that cover the viewport and one spare: 600 / 272 needs 3, so 4,
        // while a height of 0 leaves just the spare.
        ipoint tile, grid;
    } cases[] = {
        {1460.5, 600, 40, 17, {376, 272}, {4, 4}},  // 1,500.5 wide: a quarter, rounded up
        {760, 600, 40, 17, {800, 272}, {1, 4}},
        {984, 300, 40, 17.6, {1024, 272}, {1, 3}},  // 1,024 is not yet wide; lines are whole
        {985, 272, 40, 17, {257, 272}, {4, 2}},     // 1,025: 256 would leave a pixel over
        {1008, 0, 40, 10, {262, 160}, {4, 1}},      // 1,048 = 4 x 262: no extra pixel
    };
    for (const Case& c : cases) {
        const text_control_tiles t =
            text_control_tile_layout(c.viewport_width, c.viewport_height, c.gutter, c.line_height);
        EXPECT_EQ(t.tile_size, c.tile) << c.viewport_width;
        EXPECT_EQ(t.grid, c.grid) << c.viewport_width;
    }
}

TEST(text_control_paint, CreateLayerMakesTilesForTheViewport) {
    px_headless_install();
    {
        // The inner block destroys the layer and the control before the headless platform is
        // uninstalled.
        mock_control f;
        f.control->viewport_changed(rect{0, 0, 1500.5, 600}, rect{0, 0, 1500.5, 600});
        std::unique_ptr<layer> l = f.control->create_layer();
        auto* tiled = dynamic_cast<tiled_layer*>(l.get());
        ASSERT_TRUE(tiled);
        // Lines of the mock font are 10 high: tiles of 160, four rows and a spare.
        ASSERT_EQ(tiled->tiles().size(), 4u * 5u);
        // Four columns share the width of 1,500.5, and a quarter rounded up is 376. Tiles are
        // stored row by row, so tile 1 is the second of the first row and tile 4 starts the second
        // row.
        EXPECT_EQ(tiled->tiles()[1].atlas_origin, (ipoint{376, 0}));
        EXPECT_EQ(tiled->tiles()[4].atlas_origin, (ipoint{0, 160}));
    }
    px_headless_uninstall();
}

TEST(text_control_paint, SizeHints) {
    struct Case {
        const char* name;
        value::object_t settings;
        double viewport_height;
        // Of the layout height Lh, line height l, viewport height v and the gutter g.
        std::function<vec2(double g, double lw, double lh, double l, double v)> preferred;
    } cases[] = {
        {"past the end",
         {},
         300,
         [](double g, double lw, double lh, double l, double v) {
             // Scrolling past the end lets the last line reach the top, so one line of the layout
             // stays and a whole viewport is added: a layout of 40 with lines of 10 and a viewport
             // of 300 gives 40 - 10 + 300 = 330.
             return vec2{std::ceil(g + lw + 20), std::ceil(lh - l + v)};
         }},
        {"not past the end",
         {{"scroll_past_end", value(false)}},
         300,
         [](double g, double lw, double lh, double, double) {
             return vec2{std::ceil(g + lw + 20), lh};
         }},
        {"no viewport height yet",
         {{"scroll_past_end", value(false)}},
         0,
         [](double g, double lw, double, double, double) {
             // Until a viewport height is known the preferred height is 0, although the text has
             // lines.
             return vec2{std::ceil(g + lw + 20), 0};
         }},
        {"wrapped: no room for two letters",
         {{"word_wrap", value(true)}, {"scroll_past_end", value(false)}},
         300,
         [](double g, double lw, double lh, double, double) {
             // The 20 units right of the widest line are left out when lines wrap.
             return vec2{std::ceil(g + lw), lh};
         }},
    };
    for (Case& c : cases) {
        mock_control f(c.settings);
        f.set_text(U"one\ntwo lines\nthree\n");
        const double g = f.view().gutterWidth();
        // The gutter is added to the width so that 400 units remain for the text whatever the
        // gutter takes.
        f.control->viewport_changed(rect{0, 0, 400 + g, c.viewport_height}, rect{0, 0, 400 + g, c.viewport_height});
        const size_hints h = f.control->size_hints();
        const vec2 extent = f.view().layoutExtent();
        const double l = f.view().lineHeight();
        EXPECT_EQ(h.preferred, c.preferred(g, extent.x, extent.y, l, c.viewport_height)) << c.name;
        EXPECT_EQ(h.min, (vec2{0, l})) << c.name;
        EXPECT_TRUE(std::isinf(h.max.x) && std::isinf(h.max.y)) << c.name;
    }
}

// Painting into pixels through the platform canvas and a real font.
struct painted {
    explicit painted(value::object_t settings = {}) {
        px_headless_install();
        // An entry the caller already gave is kept by emplace, so a test can bring its own font or
        // size.
        settings.emplace("font_face", value("DejaVu Sans Mono"));
        settings.emplace("font_size", value(10));
        f = std::make_unique<styled_control<px_canvas>>(std::move(settings));
        surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
    }
    ~painted() {
        cairo_surface_destroy(surface);
        // The control has to go before the platform is uninstalled. Left to the member's own
        // destruction, it would go only after this body has finished.
        f = nullptr;
        px_headless_uninstall();
    }
    void set_globals(const SchemeGlobals& g) {
        // The services copy these globals into the style when it is applied, so without the
        // restyle the control would go on painting with the old ones.
        f->services.globals = g;
        f->restyle();
    }
    void layout() {
        // The control has no parent here to report a viewport, so the frame and the viewport are
        // both set by hand to the whole image.
        control::set_frame(f->control.get(), rect{0, 0, kWidth, kHeight});
        f->control->viewport_changed(rect{0, 0, kWidth, kHeight}, rect{0, 0, kWidth, kHeight});
    }
    void paint() {
        cairo_render_context r(surface, rect{0, 0, kWidth, kHeight});
        f->control->paint(&r, rect{0, 0, kWidth, kHeight});
    }
    // The pixel as a colour (opaque pixels only).
    color at(int x, int y) {
        // Cairo may still hold back drawing; it has to be flushed before the pixel memory is read
        // directly.
        cairo_surface_flush(surface);
        // The stride is in bytes, so the row's address is worked out on the byte pointer before
        // the cast to 32-bit pixels.
        const auto* row = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(surface) +
                                                            y * cairo_image_surface_get_stride(surface));
        const uint32_t p = row[x];
        // ARGB32 keeps alpha in the top byte, then red, green and blue: 0xFF8040C0 reads as red
        // 0x80, green 0x40, blue 0xC0. The colour parts are stored multiplied by alpha, which is
        // why only opaque pixels come out right.
        return color::from_rgba(uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p), uint8_t(p >> 24));
    }
    // Counts the pixels that pass the test; x1 and y1 are excluded, so (0, 0, kWidth, kHeight)
    // covers the whole image.
    int count(int x0, int y0, int x1, int y1, const std::function<bool(color)>& test) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += test(at(x, y)) ? 1 : 0;
        return n;
    }

    std::unique_ptr<styled_control<px_canvas>> f;
    cairo_surface_t* surface;
};

SchemeGlobals scheme(ColorF background, ColorF gutter) {
    SchemeGlobals g;
    g.background = background;
    g.gutter = gutter;
    // With the line highlight cleared and the shadow width at 0, neither tints the pixels that
    // tests sample. A test about shadows sets its own width afterwards.
    g.line_highlight = g.line_highlight_blended = ColorF{};
    g.shadow_width = 0;
    return g;
}

TEST(text_control_paint, BackgroundSplitsBetweenGutterAndText) {
    const ColorF white{1, 1, 1, 1}, grey{0.5f, 0.5f, 0.5f, 1};
    struct Case {
        const char* name;
        bool fold_buttons;
        ColorF gutter;
        // The colour of the gutter's last pixel column.
        bool last_gutter_column_is_background;
    } cases[] = {
        {"fold buttons", true, grey, false},
        {"no fold buttons: a line of text background", false, grey, true},
        {"equal colours", true, white, true},
    };
    for (const Case& c : cases) {
        painted p({{"fold_buttons", value(c.fold_buttons)}});
        p.set_globals(scheme(white, c.gutter));
        p.layout();
        p.paint();
        const int g = int(p.f->view().gutterWidth());
        // The samples at 0, g - 2 and g - 1 are three different columns only if the gutter is at
        // least three wide.
        ASSERT_GT(g, 2) << c.name;
        const int bottom = kHeight - 2;  // below the text: nothing but background
        EXPECT_EQ(p.at(0, bottom), c.gutter.to_color()) << c.name;
        EXPECT_EQ(p.at(g - 2, bottom), c.gutter.to_color()) << c.name;
        EXPECT_EQ(p.at(g - 1, bottom), c.last_gutter_column_is_background ? white.to_color() : c.gutter.to_color())
            << c.name;
        EXPECT_EQ(p.at(g, bottom), white.to_color()) << c.name;
        EXPECT_EQ(p.at(kWidth - 1, bottom), white.to_color()) << c.name;
    }
}

TEST(text_control_paint, PlaceholderShowsInTheFaintColourUntilTextIsTyped) {
    painted p;
    SchemeGlobals g = scheme(ColorF{1, 1, 1, 1}, ColorF{1, 1, 1, 1});
    g.faint_foreground = ColorF{1, 0, 0, 1};
    p.set_globals(g);
    p.f->control->placeholder_text = U"Find what";
    p.layout();
    // The bounds are loose because glyph edges are blended with the white background; only pixels
    // close to full red count.
    auto red = [](color c) { return c.r() > 200 && c.g() < 90 && c.b() < 90; };
    const int line = int(std::ceil(p.f->view().lineHeight()));
    const int left = int(p.f->view().gutterWidth());
    p.paint();
    EXPECT_GT(p.count(left, 0, kWidth, line, red), 20);

    p.f->buffer->insertCharacters(0, U"x");
    p.paint();
    // The second paint goes over the same image, so no red left also means that the old
    // placeholder was painted over.
    EXPECT_EQ(p.count(0, 0, kWidth, kHeight, red), 0);
    // The text is drawn instead, in another colour.
    EXPECT_GT(p.count(left, 0, kWidth, line, [](color c) { return c.r() < 128; }), 5);
}

TEST(text_control_paint, GutterShowsLineNumbersAndTextIsDrawnRightOfIt) {
    painted p({{"line_numbers", value(true)}});
    SchemeGlobals g = scheme(ColorF{1, 1, 1, 1}, ColorF{0.8f, 0.8f, 0.8f, 1});
    g.gutter_foreground = ColorF{0, 0, 1, 1};
    p.set_globals(g);
    p.f->set_text(U"int x;\nint y;\n");
    p.layout();
    p.paint();
    const int gutter = int(p.f->view().gutterWidth());
    const int lines = int(std::ceil(p.f->view().lineHeight())) * 2;
    // The limit on red keeps out the light grey gutter and the white background, whose blue is
    // high as well.
    auto blue = [](color c) { return c.b() > 150 && c.r() < 100; };
    auto dark = [](color c) { return c.r() < 100 && c.g() < 100; };
    EXPECT_GT(p.count(0, 0, gutter, lines, blue), 10);        // the numbers
    EXPECT_GT(p.count(gutter, 0, kWidth, lines, dark), 10);   // the text
    EXPECT_EQ(p.count(gutter, 0, kWidth, kHeight, blue), 0);  // no number right of the gutter
}

// A load that never ends by itself.
class pending_source : public BufferSource {
public:
    const std::string& path() const override { return path_; }
    const std::string& name() const override { return path_; }
    int32_t encoding() const override { return 0; }
    void setEncoding(int32_t) override {}
    // Keeps the storage without filling it or reporting an end, so the buffer stays in the loading
    // state until the test calls loadFinished.
    void load(TextBuffer*, std::unique_ptr<TokenStorage> storage) override { storage_ = std::move(storage); }
    void cancelLoad() override { storage_ = nullptr; }
    float progress() const override { return 0.5f; }
    std::unique_ptr<OutStream> openOutStream(int32_t, int32_t) override { return nullptr; }
    void prioritize() override {}

    std::unique_ptr<TokenStorage> storage_;

private:
    std::string path_;
};

// Keeps what is posted; the test runs it.
class recording_poster : public ui_poster {
public:
    recording_poster() { set_ui_poster(this); }
    ~recording_poster() override { set_ui_poster(nullptr); }
    void post(std::function<void()> fn, int32_t delay_ms) override { posts.emplace_back(std::move(fn), delay_ms); }
    std::vector<std::pair<std::function<void()>, int32_t>> posts;
};

TEST(text_control_paint, LoadingShowsTheProgressLineAfterHalfASecondAndRepaintsEvery16Ms) {
    const int64_t start_us = int64_t(800000000) * 1000000;
    set_test_time_us(start_us);
    {
        painted p;  // the headless back end installs its poster first
        // Made after the control's fixture so that it replaces the platform's poster, and so
        // destroyed before it. Posts are then kept here instead of going to the platform.
        recording_poster poster;
        SchemeGlobals g = scheme(ColorF{1, 1, 1, 1}, ColorF{1, 1, 1, 1});
        g.selection.background = ColorF{0, 0, 1, 1};
        p.set_globals(g);
        p.layout();
        auto source = std::make_unique<pending_source>();
        pending_source* raw = source.get();
        p.f->buffer->load(std::move(source));
        ASSERT_TRUE(p.f->buffer->isLoading());

        const int y = kHeight / 2;
        // The line is three quarters of the width, centred: 240 wide, from 40 to 280. At the
        // source's fixed progress of 0.5 the finished part ends at 160, so the samples below fall
        // at 100 and 220.
        const int x0 = (kWidth - kWidth * 3 / 4) / 2, x1 = x0 + kWidth * 3 / 4, xp = x0 + kWidth * 3 / 8;
        auto white = [](color c) { return c.r() == 255 && c.g() == 255 && c.b() == 255; };
        p.paint();
        EXPECT_EQ(p.count(0, 0, kWidth, kHeight, white), kWidth * kHeight);  // shorter than 0.5 s
        // A repaint is posted even though nothing shows yet; without it no later paint would bring
        // the line up once the half second is over.
        ASSERT_EQ(poster.posts.size(), 1u);
        EXPECT_EQ(poster.posts[0].second, 16);

        // 0.6 s after the start, just past the limit.
        set_test_time_us(start_us + 600000);
        p.paint();
        EXPECT_EQ(poster.posts.size(), 2u);
        // Done: the selection colour; to do: a fifth of it over the background.
        EXPECT_LT(p.at((x0 + xp) / 2, y).r(), 128);
        // A fifth of blue over white leaves red at about 204, between the two bounds; in the
        // finished part red is 0.
        EXPECT_GT(p.at((xp + x1) / 2, y).r(), 128);
        EXPECT_LT(p.at((xp + x1) / 2, y).r(), 255);
        EXPECT_TRUE(white(p.at(x0 - 2, y)));
        EXPECT_TRUE(white(p.at(x1 + 2, y)));
        // The rows above y - 2 stay white, so the line is thin and lies around the middle.
        EXPECT_EQ(p.count(0, 0, kWidth, y - 2, white), kWidth * (y - 2));

        // The posted repaints hold the control until they have run.
        for (auto& post : poster.posts) post.first();
        // Emptied so that the last check sees only what the paint after the load posts. It also
        // drops the functions, which hold the control.
        poster.posts.clear();

        // Gives the buffer back the storage it handed to the source; raw is usable because the
        // buffer still holds the source while loading.
        p.f->buffer->loadFinished(std::move(raw->storage_));
        ASSERT_FALSE(p.f->buffer->isLoading());
        p.paint();
        EXPECT_TRUE(poster.posts.empty());
        EXPECT_TRUE(white(p.at((x0 + xp) / 2, y)));
    }
    // Comes after the block so that the control is destroyed while the test time still applies.
    clear_test_time();
}

TEST(text_control_paint, ShadowsOnlyWhereTextIsScrolledOutOfView) {
    struct Case {
        const char* name;
        value::object_t settings;
        double scroll_x;
        bool left, right;
    } cases[] = {
        {"fully left", {}, 0, false, true},
        {"scrolled", {}, 40, true, true},
        {"wrapped", {{"word_wrap", value(true)}}, 0, false, false},
    };
    for (Case& c : cases) {
        painted p(c.settings);
        SchemeGlobals g = scheme(ColorF{1, 1, 1, 1}, ColorF{1, 1, 1, 1});
        g.shadow = ColorF{0, 0, 0, 1};
        g.shadow_width = 8;
        p.set_globals(g);
        // 200 letters are far wider than the image, so unwrapped text runs past the right edge
        // even when scrolled by 40.
        p.f->set_text(std::u32string(200, U'w') + U"\n");
        control::set_frame(p.f->control.get(), rect{-c.scroll_x, 0, kWidth - c.scroll_x, kHeight});
        const rect visible{c.scroll_x, 0, c.scroll_x + kWidth, kHeight};
        p.f->control->viewport_changed(visible, visible);
        cairo_render_context r(p.surface, rect{0, 0, kWidth, kHeight});
        // The control paints in its own coordinates, and the shift brings the visible part onto
        // the image: scrolled by 40, x from 40 to 360 lands on 0 to 320.
        r.translate(-c.scroll_x, 0);
        p.f->control->paint(&r, visible);
        const int gutter = int(p.f->view().gutterWidth());
        const int y = kHeight - 4;  // below the text
        // The shadow is black on white, so red below 255 means shadow. The column after the gutter
        // and the last column lie within its width of 8; the middle of the image lies outside both
        // shadows and must stay white.
        EXPECT_EQ(p.at(gutter + 1, y).r() < 255, c.left) << c.name;
        EXPECT_EQ(p.at(kWidth - 1, y).r() < 255, c.right) << c.name;
        EXPECT_EQ(p.at(kWidth / 2, y).r(), 255) << c.name;
    }
}

}  // namespace
