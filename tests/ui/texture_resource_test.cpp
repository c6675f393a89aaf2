// Textures named by res:// URLs: the loader reads both images through the resource protocol,
// which keeps every path inside the mounted packages.
#include <gtest/gtest.h>

#include <string>

#include "core/io/url_registry.h"
#include "package_fixture.h"
#include "px/texture.h"
#include "support/png_file.h"
#include "ui/resource_protocol.h"

namespace {

// A PNG of one opaque colour (0xRRGGBB).
std::string solid_png(int32_t width, int32_t height, uint32_t rgb) {
    return support::png_of(width, height, [rgb](int32_t, int32_t) { return 0xFF000000u | rgb; });
}

class texture_resources : public packages {
protected:
    void SetUp() override {
        packages::SetUp();
        file(folders() + "/Default/icons/fold.png", solid_png(2, 2, 0x336699));
        file(folders() + "/Default/icons/fold@2x.png", solid_png(4, 4, 0x00FF00));
        file(folders() + "/Default/icons/plain.png", solid_png(3, 1, 0xFF0000));
        file(dir / "data/outside.png", solid_png(1, 1, 0x0000FF));
        mount();
        url_registry::register_protocol(new resource_protocol(main.get()));
    }
    void TearDown() override {
        url_registry::clear();
        packages::TearDown();
    }

    int32_t load(const std::string& url) {
        int done = 0;
        const int32_t id = px_load_texture(
            url, [](int32_t, void* d) { ++*static_cast<int*>(d); }, &done);
        EXPECT_TRUE(loop.run_until([&] { return done == 1; }));
        return id;
    }
};

TEST_F(texture_resources, both_images_read_through_the_protocol) {
    const int32_t fold = load("res://Packages/Default/icons/fold.png");
    EXPECT_EQ(px_texture_size(fold), (ipoint{2, 2}));
    const px_pixel_record two = px_texture_pixels(fold, px_texture_2x);
    ASSERT_EQ(two.width, 4);
    EXPECT_EQ(two.pixels[0], 0xFF00FF00u);  // from the @2x file
    EXPECT_EQ(px_texture_pixels(fold, px_texture_1x).pixels[0], 0xFF336699u);

    const int32_t plain = load("res://Packages/Default/icons/plain.png");
    const px_pixel_record synthesised = px_texture_pixels(plain, px_texture_2x);
    ASSERT_EQ(synthesised.width, 6);
    EXPECT_EQ(synthesised.pixels[5], 0xFFFF0000u);
    px_release_texture(fold);
    px_release_texture(plain);
}

// A path that would leave the mounts reads nothing: the placeholder, not the file.
TEST_F(texture_resources, paths_out_of_the_packages_give_the_placeholder) {
    for (const char* url : {"res://Packages/Default/../../outside.png", "res:///outside.png"}) {
        SCOPED_TRACE(url);
        const int32_t id = load(url);
        EXPECT_EQ(px_texture_size(id), (ipoint{16, 16}));
        EXPECT_EQ(px_texture_pixels(id, px_texture_1x).pixels[0], 0xFFFF0000u);
        px_release_texture(id);
    }
}

}  // namespace
