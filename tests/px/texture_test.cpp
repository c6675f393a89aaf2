/*
 * Runs the texture functions end to end: PNGs written to a temporary folder are requested by URL,
 * read by the file system's pool, and delivered when the UI loop runs. A test usually starts a
 * load, waits for the callback to bump its record, then checks ids, sizes, pixels, tinted copies
 * or drawn output. Ids are reference counted in a table shared by the whole process, so each test
 * has to release what it loaded or created. The fixture enforces that by comparing the live count
 * before and after.
 */
#include "px/texture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/io/default_file_system.h"
#include "core/io/url_registry.h"
#include "core/log.h"
#include "px/render_context.h"
#include "support/png_file.h"
#include "support/recording_listener.h"
#include "support/temp_dir.h"
#include "support/ui_loop.h"

namespace {

using support::encode_rgba_png;

// Counting the calls, rather than keeping a flag, lets a test tell one callback from two. The
// loader holds a raw pointer to the record, so it must live until the callback has run.
struct load_record {
    int calls = 0;
    int32_t id = 0;
};

void on_loaded(int32_t id, void* user) {
    auto* r = static_cast<load_record*>(user);
    ++r->calls;
    r->id = id;
}

// The stride counts pixels, not bytes, and may exceed the width: with stride 4, pixel (1, 2) is
// element 2 * 4 + 1 = 9.
uint32_t at(const px_pixel_record& p, int32_t x, int32_t y) {
    return p.pixels[size_t(y) * size_t(p.stride) + size_t(x)];
}

// Files in a temporary folder read through file:// URLs on a real io pool, the UI queue run here.
class texture_loader_test : public testing::Test {
protected:
    void SetUp() override {
        // The protocol is given the address of files, which is why TearDown clears the registry
        // while that member still exists.
        url_registry::register_protocol(new file_protocol(&files));
        add_log_listener(&log);
        live_before = px_texture_count();
    }
    void TearDown() override {
        remove_log_listener(&log);
        url_registry::clear();
        // A reference that a test forgot to release, or released too early, shows up here as a
        // changed count.
        EXPECT_EQ(px_texture_count(), live_before);
    }
    std::string url(const std::string& name) { return "file://" + dir / name; }
    void write(const std::string& name, const std::string& bytes) { support::temp_dir::write(dir / name, bytes); }
    // Returns the id that the load call gave at once, but only after running the UI loop until the
    // callback arrives. The record must come in with calls at 0, or the wait would end before the
    // load has finished.
    int32_t load(const std::string& name, load_record& r) {
        const int32_t id = px_load_texture(url(name), on_loaded, &r);
        EXPECT_TRUE(loop.run_until([&] { return r.calls > 0; }));
        return id;
    }
    // Compares whole texts, so a message with anything added before or after does not match.
    bool logged(const std::string& text) const {
        for (const std::string& t : log.texts())
            if (t == text) return true;
        return false;
    }

    support::temp_dir dir;
    test_ui_loop loop;
    // Declared after the folder and the loop, so it is destroyed before them.
    default_file_system files{px_ui_work_queue(), 2};
    recording_listener log;
    size_t live_before = 0;
};

TEST_F(texture_loader_test, an_empty_path_is_refused_without_touching_the_loader) {
    EXPECT_EQ(px_load_texture(""), -1);
    EXPECT_EQ(px_texture_count(), live_before);
}

TEST_F(texture_loader_test, one_path_one_id_counted_per_load) {
    write("a.png", encode_rgba_png(1, 1, {0xFF102030}));
    load_record first, second;
    const int32_t id = load("a.png", first);
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(first.id, id);
    // The path is already loaded, so this takes a second reference to the same id and calls back
    // before returning. That is why the loop is not run before the count is checked.
    EXPECT_EQ(px_load_texture(url("a.png"), on_loaded, &second), id);
    EXPECT_EQ(second.calls, 1);  // at once
    px_release_texture(id);
    EXPECT_EQ(px_texture_size(id), (ipoint{1, 1}));  // one reference left
    px_release_texture(id);
    // The count went 1, 2, 1, 0 over the two loads and two releases, and a free id reports an
    // empty size.
    EXPECT_EQ(px_texture_size(id), (ipoint{0, 0}));
    px_release_texture(id);  // a free id: nothing
}

// The 2x image comes from the "@2x" file when there is one, else each 1x pixel doubled; 1x
// images one and three pixels wide have rows padded to 16 bytes.
TEST_F(texture_loader_test, two_x_images_read_or_synthesised) {
    struct image_case {
        const char* name;
        uint32_t width, height;
        bool with_2x;
    } cases[] = {{"w1.png", 1, 2, false}, {"w3.png", 3, 2, false}, {"both.png", 2, 1, true}};
    for (const image_case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint32_t> pixels;
        // Gives each pixel its own opaque value (0xFF000040, 0xFF101050 and so on), so that a
        // pixel copied from the wrong place is noticed.
        for (uint32_t i = 0; i < c.width * c.height; ++i) pixels.push_back(0xFF000000u | (i * 0x101010u + 0x40));
        write(c.name, encode_rgba_png(c.width, c.height, pixels));
        // Solid green matches none of the 1x pixels, so a doubled 1x image cannot pass for the one
        // read from the "@2x" file.
        std::vector<uint32_t> big(c.width * c.height * 4, 0xFF00FF00u);
        if (c.with_2x)
            write(std::string(c.name).replace(std::string(c.name).find(".png"), 4, "@2x.png"),
                  encode_rgba_png(c.width * 2, c.height * 2, big));
        load_record r;
        const int32_t id = load(c.name, r);
        const px_pixel_record one = px_texture_pixels(id, px_texture_1x), two = px_texture_pixels(id, px_texture_2x);
        ASSERT_TRUE(one.pixels && two.pixels);
        EXPECT_EQ(one.stride % 4, 0);
        // Rounds the row's bytes up to 16 and converts back to pixels. Width 3 gives (12 + 15) /
        // 16 = 1 block, hence 4 pixels; widths 1 and 2 come to 4 as well.
        EXPECT_EQ(one.stride, int32_t((c.width * 4 + 15) / 16 * 4));
        EXPECT_EQ(two.width, int32_t(c.width * 2));
        EXPECT_EQ(two.height, int32_t(c.height * 2));
        // Halving the coordinates finds the source pixel: in the 3 by 2 image, (5, 3) at 2x comes
        // from (2, 1), element 1 * 3 + 2 = 5.
        for (int32_t y = 0; y < two.height; ++y)
            for (int32_t x = 0; x < two.width; ++x)
                EXPECT_EQ(at(two, x, y), c.with_2x ? 0xFF00FF00u : pixels[size_t(y / 2) * c.width + size_t(x / 2)])
                    << x << "," << y;
        px_release_texture(id);
    }
    // Two of the cases have no "@2x" file, so this also shows that its absence is not logged.
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(texture_loader_test, a_missing_1x_file_gives_the_logged_placeholder) {
    // Not used until the second half of the test, where bad.png is loaded beside it.
    write("bad@2x.png", "not a png");
    load_record r;
    const int32_t id = load("missing.png", r);
    const px_pixel_record p = px_texture_pixels(id, px_texture_1x);
    // A failed load still calls back and still gives a usable id, which needs releasing like any
    // other.
    ASSERT_EQ(px_texture_size(id), (ipoint{16, 16}));
    EXPECT_FALSE(px_texture_has_alpha(id));
    EXPECT_EQ(at(p, 0, 0), 0xFFFF0000u);
    EXPECT_EQ(at(p, 1, 0), 0xFFAAAA00u);
    EXPECT_EQ(at(p, 1, 15), 0xFFAAAA00u);
    EXPECT_TRUE(logged("Unable to decode " + url("missing.png"))) << testing::PrintToString(log.texts());
    // The placeholder has a 2x image too, 32 pixels wide.
    EXPECT_EQ(px_texture_size(id).x * 2, px_texture_pixels(id, px_texture_2x).width);
    px_release_texture(id);

    // A 2x file that is there but cannot be decoded is silent.
    log.lines.clear();
    write("bad.png", encode_rgba_png(1, 1, {0xFFFFFFFF}));
    load_record s;
    const int32_t bad = load("bad.png", s);
    // The single 1x pixel was doubled, just as if the "@2x" file were absent.
    EXPECT_EQ(px_texture_pixels(bad, px_texture_2x).width, 2);
    for (const std::string& t : log.texts()) EXPECT_EQ(t.find("Unable to decode"), std::string::npos) << t;
    px_release_texture(bad);
}

TEST_F(texture_loader_test, released_before_its_reads_arrive_frees_on_the_last_read) {
    write("early.png", encode_rgba_png(2, 2, {0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000}));
    load_record r;
    const int32_t id = px_load_texture(url("early.png"), on_loaded, &r);
    // The loop has not run since the load began, so the reads are still to be delivered. The
    // callback comes all the same, which is why the record must outlive the release.
    px_release_texture(id);
    ASSERT_TRUE(loop.run_until([&] { return r.calls > 0; }));
    EXPECT_EQ(px_texture_size(id), (ipoint{0, 0}));
    // Getting the same number back proves that the slot was really freed, not merely reported as
    // empty.
    const int32_t again = px_texture_create(1, 1, false);
    EXPECT_EQ(again, id);  // handed out again
    px_release_texture(again);
}

TEST_F(texture_loader_test, created_textures_are_zeroed_and_opaque_without_alpha) {
    const int32_t id = px_texture_create(4, 4, false);
    const px_pixel_record p = px_texture_pixels(id, px_texture_1x);
    ASSERT_TRUE(p.pixels);
    EXPECT_EQ(p.stride, 4);
    // Four pixels fill 16 bytes exactly, so the rows have no padding and 16 elements cover the
    // whole image.
    for (int32_t i = 0; i < 16; ++i) EXPECT_EQ(p.pixels[i], 0u);
    EXPECT_FALSE(px_texture_has_alpha(id));
    EXPECT_EQ(px_texture_pixels(id, px_texture_2x).pixels, nullptr);
    // Cairo ignores the top byte in this format, so the zeroed pixels count as opaque black, not
    // as transparent.
    EXPECT_EQ(cairo_image_surface_get_format(px_texture_surface(id, px_texture_1x)), CAIRO_FORMAT_RGB24);
    px_release_texture(id);
}

// Tinted copies belong to the image they were made from: a released id that is handed out
// again, and a reloaded texture, are tinted afresh.
TEST_F(texture_loader_test, tinted_copies_go_with_release_and_reload) {
    const uint32_t half_red = color::from_rgba(0x80, 0xFF, 0xFF).rgba;
    const int32_t id = px_texture_create(1, 1, true);
    px_texture_pixels(id, px_texture_1x).pixels[0] = 0xFFFFFFFF;
    cairo_surface_t* tinted = px_texture_tinted_surface(id, px_texture_1x, half_red);
    EXPECT_EQ(px_texture_tinted_surface(id, px_texture_1x, half_red), tinted);  // kept
    cairo_surface_flush(tinted);
    // Tinting multiplies each channel: white's red becomes 0xFF * 0x80 / 0xFF = 0x80, while green
    // and blue stay full.
    EXPECT_EQ(*reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(tinted)), 0xFF80FFFFu);
    px_release_texture(id);
    const int32_t reused = px_texture_create(1, 1, true);
    ASSERT_EQ(reused, id);
    // Black stays black under any tint, whereas a copy left over from the white pixel would read
    // 0xFF80FFFF.
    px_texture_pixels(reused, px_texture_1x).pixels[0] = 0xFF000000;
    cairo_surface_t* fresh = px_texture_tinted_surface(reused, px_texture_1x, half_red);
    EXPECT_EQ(*reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(fresh)), 0xFF000000u);
    px_release_texture(reused);

    write("r.png", encode_rgba_png(1, 1, {0xFFFFFFFF}));
    load_record r;
    const int32_t loaded = load("r.png", r);
    cairo_surface_t* before = px_texture_tinted_surface(loaded, px_texture_2x, half_red);
    EXPECT_EQ(*reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(before)), 0xFF80FFFFu);
    write("r.png", encode_rgba_png(1, 1, {0xFF0000FF}));
    load_record again;
    px_reload_texture(url("r.png"), on_loaded, &again);
    ASSERT_TRUE(loop.run_until([&] { return again.calls > 0; }));
    // A reload replaces the image under the existing id, so holders of the id see the new pixels.
    EXPECT_EQ(again.id, loaded);
    cairo_surface_t* after = px_texture_tinted_surface(loaded, px_texture_2x, half_red);
    EXPECT_EQ(*reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(after)), 0xFF0000FFu);
    // One release is enough, because the reload added no reference of its own.
    px_release_texture(loaded);
}

TEST_F(texture_loader_test, scale_two_contexts_draw_the_2x_image) {
    write("s.png", encode_rgba_png(1, 1, {0xFFFF0000}));
    // The 1x image is red and this one green and blue, so the colours drawn tell which image was
    // used.
    write("s@2x.png", encode_rgba_png(2, 2, {0xFF00FF00, 0xFF0000FF, 0xFF0000FF, 0xFF00FF00}));
    load_record r;
    const int32_t id = load("s.png", r);
    std::vector<uint32_t> pixels(4);
    {
        // At scale 2 the one-unit square covers all four pixels, and the 2x image lands on them
        // one to one. The inner scope ends the context before the buffer is read.
        cairo_render_context c(px_pixel_record{pixels.data(), 2, 2, 2}, {0, 0, 1, 1}, 2.0);
        c.fill_rect({0, 0, 1, 1}, px_fill(id, 0, {1, 1}));
    }
    EXPECT_EQ(pixels, (std::vector<uint32_t>{0xFF00FF00, 0xFF0000FF, 0xFF0000FF, 0xFF00FF00}));
    {
        cairo_render_context c(px_pixel_record{pixels.data(), 2, 2, 2}, {0, 0, 2, 2}, 1.0);
        c.fill_rect({0, 0, 1, 1}, px_fill(id, 0, {1, 1}));
    }
    EXPECT_EQ(pixels[0], 0xFFFF0000u);  // the 1x image at scale 1
    px_release_texture(id);
}

}  // namespace
