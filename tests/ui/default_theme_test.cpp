// The shipped default theme: its file parses without an error, every texture it and the
// built-in rules name is there and decodes, and every image is an 8-bit RGB or RGBA PNG.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "core/io/url_registry.h"
#include "package_fixture.h"
#include "px/texture.h"
#include "support/recording_listener.h"
#include "support/test_data.h"
#include "ui/icon_toggle_button.h"
#include "ui/label.h"
#include "ui/resource_protocol.h"
#include "ui/theme_loader.h"

namespace fs = std::filesystem;

namespace {

fs::path shipped_theme() { return fs::path(support::test_data_dir()) / ".." / ".." / "packages" / "Theme - Default"; }

TEST(default_theme, every_image_is_an_8_bit_rgb_or_rgba_png) {
    int32_t images = 0;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(shipped_theme())) {
        if (e.path().extension() != ".png") continue;
        SCOPED_TRACE(e.path().string());
        ++images;
        std::ifstream in(e.path(), std::ios::binary);
        unsigned char header[26] = {};
        in.read(reinterpret_cast<char*>(header), sizeof header);
        ASSERT_EQ(in.gcount(), 26);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(header + 12), 4), "IHDR");
        EXPECT_EQ(header[24], 8);                         // bit depth
        EXPECT_TRUE(header[25] == 2 || header[25] == 6);  // RGB or RGBA, never grey or palette
    }
    EXPECT_GE(images, 16);
}

class default_theme_load : public packages {
protected:
    void SetUp() override {
        packages::SetUp();
        fs::copy(shipped_theme(), folders() + "/Theme - Default", fs::copy_options::recursive);
        mount();
        url_registry::register_protocol(new resource_protocol(main.get()));
        add_log_listener(&log);
    }
    void TearDown() override {
        remove_log_listener(&log);
        url_registry::clear();
        packages::TearDown();
    }
    recording_listener log;
};

TEST_F(default_theme_load, parses_cleanly_and_every_texture_decodes) {
    SP<theme> t(new theme);
    int32_t done = 0;
    t->load(
        "Default.quillet-theme", main.get(), nullptr, [](void* d, theme*) { ++*static_cast<int32_t*>(d); }, &done);
    ASSERT_TRUE(loop.run_until([&] { return done == 1; }));
    EXPECT_EQ(log.texts(), std::vector<std::string>{});  // no parse error, no undecodable image
    EXPECT_GT(t->rules.size(), 12u);
    // A missing or refused image would have logged and become the placeholder.
    // The rules' images, the tab header's and tabs' tinted highlight, the side bar's and status bar's frame.
    EXPECT_EQ(t->textures.size(), 14u + 4u + 3u + 12u + 1u + 2u);
    for (int32_t id : t->textures) EXPECT_GT(px_texture_size(id).x, 0) << id;

    // Icon buttons take their icon from the container's class and the row's piece from its place.
    bool_source regex, wrap, highlight;
    SP<icon_button_panel> panel(new icon_button_panel);
    control::set_theme(panel.get(), t);
    icon_toggle_button_control* first = panel->add_button(&regex, "", value(), "icon_regex");
    const int32_t single = first->layer(0).texture();
    EXPECT_NE(single, 0);
    icon_toggle_button_control* middle = panel->add_button(&wrap, "", value(), "icon_wrap");
    icon_toggle_button_control* last = panel->add_button(&highlight, "", value(), "icon_highlight");
    const int32_t pieces[] = {first->layer(0).texture(), middle->layer(0).texture(), last->layer(0).texture(), single};
    for (int32_t i = 0; i < 4; ++i)
        for (int32_t j = i + 1; j < 4; ++j) EXPECT_NE(pieces[i], pieces[j]) << i << " " << j;
    EXPECT_NE(first->layer(2).texture(), 0);
    EXPECT_NE(first->layer(2).texture(), middle->layer(2).texture());
    // The icon is drawn at its own size, 22 x 20.
    EXPECT_EQ(first->size_hints().preferred, (vec2{22, 20}));
    EXPECT_EQ(px_texture_size(first->layer(2).texture()).x, 22);
    EXPECT_EQ(px_texture_size(first->layer(2).texture()).y, 20);
    regex.set(true);
    EXPECT_TRUE(first->attributes & attribute_selected);
}

// Nothing beneath the side bar and the status bar paints: each must cover its whole area, or a
// sliding side bar leaves the grid's old pixels behind and the status bar shows what lay there.
// Their labels must stand out from that dark frame, not keep the default black.
TEST_F(default_theme_load, side_bar_and_status_bar_paint_their_whole_area) {
    SP<theme> t(new theme);
    int32_t done = 0;
    t->load(
        "Default.quillet-theme", main.get(), nullptr, [](void* d, theme*) { ++*static_cast<int32_t*>(d); }, &done);
    ASSERT_TRUE(loop.run_until([&] { return done == 1; }));
    for (const char* name : {"sidebar_container", "status_bar"}) {
        SCOPED_TRACE(name);
        SP<themed_container_control> c(new themed_container_control);
        control::set_theme_class(c.get(), name);
        control::set_theme(c.get(), t);
        EXPECT_NE(c->layer(0).texture(), 0);
        EXPECT_EQ(c->layer(0).opacity(), 1.0f);
        EXPECT_EQ(c->opacity(), 1.0f);
    }
    SP<themed_container_control> status(new themed_container_control);
    control::set_theme_class(status.get(), "status_bar");
    SP<label_control> status_text(new label_control("Line 1, Column 1"));
    control::add_child(status.get(), status_text.get());
    control::set_theme(status.get(), t);
    SP<label_control> heading(new label_control("FOLDERS")), row(new label_control("src"));
    control::set_theme_class(heading.get(), "sidebar_heading");
    control::set_theme_class(row.get(), "sidebar_label");
    control::set_theme(heading.get(), t);
    control::set_theme(row.get(), t);
    for (label_control* l : {status_text.get(), heading.get(), row.get()}) {
        const color c = l->text_color();
        EXPECT_GE(std::max({c.r(), c.g(), c.b()}), 128) << l->text();
    }
}

// The fold marker and the bookmark icon the text view draws 16 pixels square; the bookmark is
// white where it is opaque, so that tinting gives the region's colour.
TEST_F(default_theme_load, text_view_images_decode_sixteen_pixels_square) {
    struct Case {
        const char* url;
        int32_t x, y;
        uint32_t pixel;
    };
    const Case cases[] = {
        {"res://Packages/Theme - Default/fold.png", 8, 4, 0xFF808080u},
        {"res://Packages/Theme - Default/bookmark.png", 8, 6, 0xFFFFFFFFu},
        {"res://Packages/Theme - Default/bookmark.png", 8, 14, 0u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        int32_t done = 0;
        const int32_t id = px_load_texture(
            c.url, [](int32_t, void* d) { ++*static_cast<int32_t*>(d); }, &done);
        ASSERT_TRUE(loop.run_until([&] { return done == 1; }));
        EXPECT_EQ(px_texture_size(id), (ipoint{16, 16}));
        const px_pixel_record pixels = px_texture_pixels(id, px_texture_1x);
        ASSERT_EQ(pixels.width, 16);
        EXPECT_EQ(pixels.pixels[size_t(c.y * 16 + c.x)], c.pixel);
        px_release_texture(id);
    }
    EXPECT_EQ(log.texts(), std::vector<std::string>{});  // neither is the placeholder
}

}  // namespace
