// Texture boxes drawn into memory contexts and probed at pixels: plain fills, nine-patches at
// 1x and 2x, the centre switch, tint and opacity, and the box's texture reference.
#include "ui/texture_box.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "core/io/url_registry.h"
#include "package_fixture.h"
#include "px/platform.h"
#include "px/render_context.h"
#include "px/texture.h"
#include "support/png_file.h"
#include "ui/resource_protocol.h"

namespace {

// A context that draws into memory the test can read. Width and height are device pixels, while
// the clip is in logical units: 40 by 40 at scale 2 gives a clip of 20 by 20.
struct canvas {
    canvas(int32_t w, int32_t h, double scale = 1.0)
        : width(w), pixels(size_t(w) * size_t(h), 0),
          context(px_pixel_record{pixels.data(), w, h, w}, rect{0, 0, w / scale, h / scale}, scale) {}
    uint32_t at(int32_t x, int32_t y) {
        // Locks through the context first, then reads the vector, which is the memory the context
        // was given. Rows are width pixels apart, matching the stride passed in the constructor.
        px_pixel_record p;
        context.lock_pixels(p);
        return pixels[size_t(y) * size_t(width) + size_t(x)];
    }
    int32_t width;
    // Must stay declared before context: members are initialised in this order, and context takes
    // the address of these pixels. Resizing the vector later would leave it with a stale address.
    std::vector<uint32_t> pixels;
    cairo_render_context context;
};

// The nine cells of the nine-patch images, row by row (opaque 0xRRGGBB).
constexpr uint32_t cells[9] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0x00FFFF,
                               0xFF00FF, 0x800000, 0x008000, 0x000080};
// The 2x image's centre differs, to tell which image was drawn.
constexpr uint32_t centre_2x = 0x808080;

// At full alpha, premultiplied and plain colours are the same, so the cell values can be compared
// with pixels directly.
uint32_t opaque(uint32_t rgb) { return 0xFF000000u | rgb; }

// Cells of cell_size pixels, three by three.
std::string patch_png(int32_t cell_size, bool twice) {
    return support::png_of(cell_size * 3, cell_size * 3, [&](int32_t x, int32_t y) {
        // With cells of 2, pixel (5, 3) is in row 3 / 2 = 1 and column 5 / 2 = 2, which is cell 5.
        // Cell 4 is the centre.
        const int32_t cell = (y / cell_size) * 3 + x / cell_size;
        return opaque(twice && cell == 4 ? centre_2x : cells[cell]);
    });
}

// A texture of one opaque colour, made in memory.
int32_t solid_texture(int32_t w, int32_t h, uint32_t argb) {
    // The caller owns the reference that comes with the new id and has to release it.
    const int32_t id = px_texture_create(w, h, true);
    px_pixel_record p = px_texture_pixels(id, px_texture_1x);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) p.pixels[y * p.stride + x] = argb;
    // The pixels were written straight to memory, so the texture has to be told that they changed.
    px_texture_pixels_changed(id);
    return id;
}

bool near(uint32_t a, uint32_t b) {
    // Compares the four channels one by one, allowing a difference of 1, so that 127.5 may round
    // to 0x7F or 0x80.
    for (int shift = 0; shift < 32; shift += 8)
        if (std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)) > 1) return false;
    return true;
}

// Loads a nine-patch through the resource protocol in two sizes, 6 by 6 and 12 by 12 pixels, and
// puts it in a box whose margins equal one cell of the smaller image.
class nine_patch : public packages {
protected:
    void SetUp() override {
        packages::SetUp();
        // The files are written before mount(), and the protocol is registered before the load
        // that depends on it.
        file(folders() + "/Theme/patch.png", patch_png(2, false));
        file(folders() + "/Theme/patch@2x.png", patch_png(4, true));
        mount();
        url_registry::register_protocol(new resource_protocol(main.get()));
        int done = 0;
        id = px_load_texture(
            "res://Packages/Theme/patch.png", [](int32_t, void* d) { ++*static_cast<int*>(d); }, &done);
        // The load finishes through a callback, so the loop has to run until that has come;
        // exactly one call is expected.
        ASSERT_TRUE(loop.run_until([&] { return done == 1; }));
        box.set_texture(id);
        box.set_opacity(1);
        box.set_inner_margin({2, 2, 2, 2});
    }
    void TearDown() override {
        // The box gives up its reference, then the fixture its own. The DPI scale is global and is
        // set back for the tests that follow.
        box.set_texture(0);
        px_release_texture(id);
        px_set_dpi_scale(1.0);
        url_registry::clear();
        packages::TearDown();
    }
    int32_t id = 0;
    texture_box box;
};

struct probe {
    int32_t x, y;
    uint32_t expected;
};

void expect_pixels(canvas& c, const std::vector<probe>& probes) {
    for (const probe& p : probes) {
        SCOPED_TRACE(testing::Message() << "at " << p.x << "," << p.y);
        EXPECT_EQ(c.at(p.x, p.y), p.expected);
    }
}

TEST_F(nine_patch, at_1x_the_corners_keep_their_size_and_the_middle_stretches) {
    // With margins of 2 the middle runs from 2 up to 18 both ways: pixel 1 is the last of a
    // corner, pixel 18 the first of the opposite one.
    canvas c(20, 20);
    box.draw(&c.context, {0, 0, 20, 20});
    expect_pixels(c, {{0, 0, opaque(cells[0])},
                      {1, 1, opaque(cells[0])},
                      {10, 0, opaque(cells[1])},
                      {19, 1, opaque(cells[2])},
                      {0, 10, opaque(cells[3])},
                      {10, 10, opaque(cells[4])},
                      {6, 6, opaque(cells[4])},
                      {19, 10, opaque(cells[5])},
                      {0, 19, opaque(cells[6])},
                      {10, 18, opaque(cells[7])},
                      {18, 18, opaque(cells[8])}});
}

TEST_F(nine_patch, at_2x_the_2x_image_fills_cells_twice_as_large) {
    // The same logical rect covers 40 device pixels, so a corner takes 4 of them: pixel 3 is still
    // corner and 38 is in the last one. The grey centre exists in the 2x image alone.
    canvas c(40, 40, 2.0);
    box.draw(&c.context, {0, 0, 20, 20});
    expect_pixels(c, {{0, 0, opaque(cells[0])},
                      {3, 3, opaque(cells[0])},
                      {20, 1, opaque(cells[1])},
                      {38, 38, opaque(cells[8])},
                      {10, 10, opaque(centre_2x)},
                      {20, 20, opaque(centre_2x)}});
}

TEST_F(nine_patch, at_dpi_scale_2_the_destination_margins_double) {
    // Margins become 4 while the context stays at scale 1. Pixel (2, 2), in the middle at DPI
    // scale 1, is now part of the corner, and 17 lies past the far edge at 16.
    px_set_dpi_scale(2.0);
    canvas c(20, 20);
    box.draw(&c.context, {0, 0, 20, 20});
    // The corner covers four device pixels now, drawn from the 1x image.
    expect_pixels(
        c,
        {{0, 0, opaque(cells[0])}, {2, 2, opaque(cells[0])}, {10, 10, opaque(cells[4])}, {17, 17, opaque(cells[8])}});
}

TEST_F(nine_patch, without_the_centre_the_middle_stays_untouched) {
    box.set_draw_center(false);
    canvas c(20, 20);
    box.draw(&c.context, {0, 0, 20, 20});
    // (3, 3) and (16, 16) are just inside the middle and keep the canvas's initial 0, while the
    // edge at (10, 0) is still drawn.
    expect_pixels(c, {{10, 10, 0u}, {3, 3, 0u}, {16, 16, 0u}, {10, 0, opaque(cells[1])}, {0, 0, opaque(cells[0])}});
}

TEST_F(nine_patch, margins_that_fill_the_rect_draw_only_the_corners_and_larger_ones_nothing) {
    // 4 + 4 fills a rect of 8 exactly and leaves nothing for edges or middle. The corner regions
    // overlap in the 6 by 6 image, so the probes sit at the outermost pixels, where the colours
    // are unmixed.
    box.set_inner_margin({4, 4, 4, 4});
    {
        canvas c(8, 8);
        box.draw(&c.context, {0, 0, 8, 8});
        // Each corner is a 4 x 4 cell drawn from the image's 4 x 4 corner region.
        expect_pixels(
            c,
            {{0, 0, opaque(cells[0])}, {7, 0, opaque(cells[2])}, {0, 7, opaque(cells[6])}, {7, 7, opaque(cells[8])}});
    }
    {
        canvas c(8, 8);
        // 7 is less than the 8 the two margins need, so the box draws nothing at all.
        box.draw(&c.context, {0, 0, 7, 7});
        for (uint32_t p : c.pixels) ASSERT_EQ(p, 0u);
    }
}

TEST(texture_box, tint_and_opacity_set_the_fill_colour) {
    const int32_t white = solid_texture(4, 4, 0xFFFFFFFF);
    texture_box box;
    box.set_texture(white);
    px_release_texture(white);  // the box holds its own reference

    // Opacity multiplies the tint's alpha, and the colour is then premultiplied by the result:
    // green at 0.5 has an alpha of about 127, so its green channel is 0x7F as well.
    struct tint_case {
        const char* what;
        color tint;
        float opacity;
        uint32_t expected;  // premultiplied ARGB
    } cases[] = {
        {"opaque white", color(0xFFFFFFFFu), 1.0f, 0xFFFFFFFFu},
        {"green at half opacity", color(0xFF00FF00u), 0.5f, 0x7F007F00u},
        {"the tint's alpha counts too", color(0x80FFFFFFu), 1.0f, 0x80808080u},
        {"opacity 0 draws nothing", color(0xFFFFFFFFu), 0.0f, 0u},
    };
    for (const tint_case& t : cases) {
        SCOPED_TRACE(t.what);
        box.set_tint(t.tint);
        box.set_opacity(t.opacity);
        // A new canvas starts at 0, which the case with opacity 0 depends on.
        canvas c(8, 8);
        box.draw(&c.context, {0, 0, 8, 8});
        EXPECT_TRUE(near(c.at(3, 3), t.expected)) << std::hex << c.at(3, 3);
        EXPECT_TRUE(near(c.at(7, 7), t.expected)) << std::hex << c.at(7, 7);
    }
}

TEST(texture_box, repeat_tiles_instead_of_stretching) {
    const int32_t id = px_texture_create(2, 1, true);
    px_pixel_record p = px_texture_pixels(id, px_texture_1x);
    p.pixels[0] = 0xFFFF0000u;
    p.pixels[1] = 0xFF0000FFu;
    px_texture_pixels_changed(id);
    texture_box box;
    box.set_texture(id);
    box.set_opacity(1);
    box.set_repeat(true);
    canvas c(8, 2);
    box.draw(&c.context, {0, 0, 8, 2});
    // Tiles are two pixels wide, so x = 4 falls on the red pixel and x = 5 on the blue one, and
    // row 1 repeats row 0. Stretched to 8, blue would cover the whole right half.
    EXPECT_EQ(c.at(4, 0), 0xFFFF0000u);
    EXPECT_EQ(c.at(5, 1), 0xFF0000FFu);
    box.set_texture(0);
    px_release_texture(id);
}

TEST(texture_box, holds_one_reference_whatever_the_number_of_equal_sets) {
    // Taken before the texture is made, so textures that live elsewhere do not disturb the
    // comparison.
    const size_t before = px_texture_count();
    const int32_t id = solid_texture(2, 2, 0xFF000000u);
    {
        texture_box box;
        box.set_texture(id);
        box.set_texture(id);  // no second reference
        // Gives up the test's own reference; the texture now lives through the box alone, which
        // keeps the count one higher.
        px_release_texture(id);
        EXPECT_EQ(px_texture_count(), before + 1);
    }
    // The box's one reference was the last.
    EXPECT_EQ(px_texture_count(), before);
}

TEST(texture_box, properties_reach_the_box_and_reset_to_the_defaults) {
    texture_box box;
    const property_class& pc = texture_box::class_properties();
    EXPECT_EQ(pc.parent, nullptr);
    pc.find("opacity")->set(&box, value(0.25));
    // Two numbers stand for left and top and are repeated for right and bottom: 1, 2 becomes 1, 2,
    // 1, 2. For the tint, three numbers give an opaque colour.
    pc.find("inner_margin")->set(&box, value(value::array_t{value(1), value(2)}));
    pc.find("tint")->set(&box, value(value::array_t{value(1), value(2), value(3)}));
    pc.find("draw_center")->set(&box, value(false));
    // 0.25 is exact in binary, so the conversion from double to float allows a plain equality.
    EXPECT_EQ(box.opacity(), 0.25f);
    EXPECT_EQ(box.inner_margin(), (rect{1, 2, 1, 2}));
    EXPECT_EQ(box.tint(), color::from_rgba(1, 2, 3));
    EXPECT_FALSE(box.draw_center());
    for (const char* name : {"texture", "tint", "opacity", "draw_center", "inner_margin", "repeat"}) {
        SCOPED_TRACE(name);
        property* p = pc.find(name);
        ASSERT_NE(p, nullptr);
        p->reset(&box);
        EXPECT_TRUE(p->is_default(&box));
    }
    EXPECT_EQ(box.tint(), color(0xFFFFFFFFu));
}

}  // namespace
