// Image sheets over real files in a temporary folder: the load and what the sheet reports, the
// picture painted into real pixels (centred, on the checkerboard, at scale 1 and 2), files that
// are missing or do not decode, reloads from the file watcher, session records and clones.
#include "quillet_text/image_sheet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/clock.h"
#include "core/io/default_file_system.h"
#include "core/value.h"
#include "px/event.h"
#include "px/font.h"
#include "px/headless/headless.h"
#include "px/render_context.h"
#include "px/texture.h"
#include "support/image_files.h"
#include "support/png_file.h"
#include "support/temp_dir.h"
#include "support/ui_loop.h"
#include "ui/font_descriptor.h"
#include "ui/scroll_area.h"

namespace fs = std::filesystem;

namespace {

// The test clock starts here, in microseconds; the cast makes the product, 8e14, a 64-bit
// multiplication, as it would overflow an int.
constexpr int64_t t0_us = int64_t(800000000) * 1000000;
constexpr uint32_t tab_background = 0xFF302010u;  // red 0x10 in the lowest byte
constexpr uint32_t tab_foreground = 0xFFE0F0FFu;
// The sheet takes its colours with red lowest, pixels hold red above blue: 0x10, 0x20, 0x30 read
// from the low end there and from the high end here. A paint that skipped the swap would leave
// 0xFF302010.
constexpr uint32_t background_pixel = 0xFF102030u;  // the same colour as an ARGB word
constexpr uint32_t grey = 0xFFC8C8C8u, white = 0xFFFFFFFFu, red = 0xFFFF0000u;

// Left half transparent, right half opaque red.
std::string half_transparent_png(int32_t width, int32_t height) {
    // Integer division sets the border: of 24 columns, 0 to 11 are transparent and 12 to 23 are
    // red.
    return support::png_of(width, height, [&](int32_t x, int32_t) { return x < width / 2 ? 0x00000000u : red; });
}

// The control painted at a scale into a buffer that starts as another colour than the
// background, so that unpainted pixels show.
struct painting {
    int32_t width, height;
    std::vector<uint32_t> pixels;
    // Unchecked: x and y must lie inside the buffer, in device pixels, with rows packed at exactly
    // width pixels.
    uint32_t at(int32_t x, int32_t y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

// Takes the frame's size but not its position, so pixel (0, 0) is the control's own top-left
// corner wherever the control lies in its parent. Clip and paint rectangle are in control units,
// the buffer in device pixels: 64 x 48 at scale 2 gives 128 x 96.
painting paint(control* c, double scale) {
    painting p{int32_t(c->frame.width() * scale), int32_t(c->frame.height() * scale), {}};
    // Opaque green is none of the colours the tests expect, so a pixel left alone cannot pass for
    // background, square or image.
    p.pixels.assign(size_t(p.width) * size_t(p.height), 0xFF00FF00u);
    px_pixel_record record{p.pixels.data(), p.width, p.height, p.width};
    cairo_render_context context(record, {0, 0, c->frame.width(), c->frame.height()}, scale);
    c->paint(&context, {0, 0, c->frame.width(), c->frame.height()});
    return p;
}

// Fixture that drives loading and watching on a fake clock. Sheets get raw pointers to files and
// watcher, so they must be gone before the fixture's members; those a test holds as locals end
// with its body, ahead of TearDown.
class ImageSheet : public ::testing::Test {
protected:
    void SetUp() override {
        px_headless_install();
        set_test_time_us(now_us);
    }
    // The order matters: pending work is drained while the watcher and the fake clock still exist,
    // then the watcher goes, and only then the clock and the headless platform under it.
    void TearDown() override {
        ASSERT_TRUE(settle_idle());
        watcher.reset();
        clear_test_time();
        px_headless_uninstall();
    }

    // Runs the UI queue until done() holds; the clock jumps to the next delayed item whenever
    // nothing is due, so that the watcher's delays pass at once.
    template <class F>
    bool settle(F done) {
        // Each round tests done() before and after the due items run, so the clock does not move
        // on once the condition holds. Returning false keeps the loop turning, which gives file
        // work that is still under way time to arrive.
        return loop.run_until([&] {
            if (done()) return true;
            int64_t next = 0;
            run_due_items(*loop.queue(), &next);
            if (done()) return true;
            // The next due time is in milliseconds, 0 when nothing is delayed. An item due at
            // 800000000250 ms moves the clock to 800000000250000 us; max() keeps it from ever
            // running backwards.
            if (next != 0) {
                now_us = std::max(now_us, next * 1000);
                set_test_time_us(now_us);
            }
            return false;
        });
    }
    // Idle means that the watcher is not busy, that this pass ran no item and that none is
    // delayed. The condition runs due items itself, so a pass that found work counts as not idle
    // and is followed by another. A watcher already reset counts as idle.
    bool settle_idle() {
        return settle([&] {
            int64_t next = 0;
            return (!watcher || !watcher->busy()) && run_due_items(*loop.queue(), &next) == 0 && next == 0;
        });
    }

    // Returns while the load is still under way. The two null services are the register and
    // unregister hooks, which only the session test fills in.
    SP<image_sheet> open(const std::string& path) {
        image_sheet_services services{&files, watcher.get(), nullptr, nullptr};
        return SP<image_sheet>(new image_sheet(services, tab_foreground, tab_background, path));
    }
    // The second wait lets the watcher's first report pass, so that it cannot fall into the middle
    // of a test. A failed load ends the wait too. The checks are EXPECT because ASSERT cannot be
    // used in a function that returns a value.
    SP<image_sheet> open_loaded(const std::string& path) {
        SP<image_sheet> s = open(path);
        EXPECT_TRUE(settle([&] { return !s->is_loading(); }));
        EXPECT_TRUE(settle_idle());
        return s;
    }
    // Written beside and renamed over, as editors save.
    void replace(const std::string& path, const std::string& bytes) {
        support::temp_dir::write(path + ".new", bytes);
        // A rename within one folder swaps the file in a single step, so a reader gets the old
        // bytes or all of the new ones, never a half-written picture.
        fs::rename(path + ".new", path);
    }

    support::temp_dir dir;
    test_ui_loop loop;
    default_file_system files{px_ui_work_queue(), 2};
    int64_t now_us = t0_us;
    // Declared after files, whose address it keeps, and held by pointer so that TearDown can end
    // it ahead of the other members.
    std::unique_ptr<file_watcher> watcher = std::make_unique<file_watcher>(&files);
};

TEST(ImagePath, ImageExtensionsIgnoreCaseOnlyInTheExtension) {
    // Only the last dot of the last path component counts, and it needs a name before it:
    // "/a/.png" is a bare dot name and "/a.png/b" has its dot in a folder, so neither is an image.
    const std::pair<const char*, bool> cases[] = {
        {"/a/PHOTO.PNG", true}, {"/a/photo.png.txt", false},
        {"x.JpG", true},        {"x.jpeg", true},
        {"x.gif", true},        {"x.ico", true},
        {"x.BMP", true},        {"x.tiff", false},
        {"/a/noext", false},    {"/a/.png", false},
        {"/a.png/b", false},    {"", false},
    };
    for (const auto& [path, image] : cases) EXPECT_EQ(is_image_path(path), image) << path;
}

TEST_F(ImageSheet, LoadsAPngAndReportsItsSizeBytesNameAndColours) {
    fs::create_directories(dir / "shots");
    const std::string path = dir / "shots/Photo.PNG";
    const std::string bytes = half_transparent_png(20, 10);
    support::temp_dir::write(path, bytes);

    SP<image_sheet> s = open(path);
    // Nothing has run the UI queue since open(), so the sheet must still be loading. Size and byte
    // count are empty optionals here, unlike after a failed load, where the size is present and
    // {0, 0}.
    EXPECT_TRUE(s->is_loading());
    EXPECT_FALSE(s->image_size());
    EXPECT_FALSE(s->image_byte_count());
    EXPECT_EQ(s->image()->status_text(), "Loading image...");

    std::vector<std::string> heard;
    // The addresses identify the owners, not the values, which are equal.
    const int owner_a = 0, owner_b = 0;
    s->add_loaded_callback(&owner_a, [&] { heard.push_back("a1"); });
    s->add_loaded_callback(&owner_b, [&] { heard.push_back("b"); });
    s->add_loaded_callback(&owner_a, [&] { heard.push_back("a2"); });
    // Removes both callbacks of owner_a, although owner_b's was added between them. What is left
    // runs in order, with on_loaded last.
    s->remove_loaded_callbacks(&owner_a);
    s->on_loaded = [&] { heard.push_back("on_loaded"); };

    ASSERT_TRUE(settle([&] { return !s->is_loading(); }));
    // Without this wait a needless second load, set off by the watcher's first report, would come
    // after the check of heard and go unnoticed.
    ASSERT_TRUE(settle_idle());
    EXPECT_EQ(heard, (std::vector<std::string>{"b", "on_loaded"}));
    ASSERT_TRUE(s->image_size());
    EXPECT_EQ(*s->image_size(), (ipoint{20, 10}));
    EXPECT_EQ(s->image_byte_count(), bytes.size());
    EXPECT_EQ(s->image()->status_text(), "");

    EXPECT_EQ(s->name(), "Photo.PNG");
    EXPECT_EQ(s->file_path(), path);
    EXPECT_EQ(s->display_path(), path);
    EXPECT_EQ(s->tab_background(), tab_background);
    EXPECT_EQ(s->tab_foreground(), tab_foreground);
    EXPECT_FALSE(s->is_dirty());
    EXPECT_FALSE(s->needs_save());
    // With nothing to write, saving and closing succeed even without a window to ask in.
    EXPECT_TRUE(s->save(nullptr));
    EXPECT_TRUE(s->confirm_close(nullptr));
    // The name comes from the file path, so setting another has no effect.
    s->set_name("other");
    EXPECT_EQ(s->name(), "Photo.PNG");
    ASSERT_NE(s->image()->parent, nullptr);
    // One control lies between the image and the root; the check above guards the dereference.
    EXPECT_EQ(s->image()->parent->parent, s->root_control());

    // The preferred size is the image's, so that the scroll area scrolls a larger one.
    EXPECT_EQ(s->image()->size_hints().preferred, (vec2{20, 10}));
}

TEST_F(ImageSheet, PaintsTheImageCentredOverTheCheckerboardAtEachScale) {
    const std::string path = dir / "alpha.png";
    support::temp_dir::write(path, half_transparent_png(24, 16));
    SP<image_sheet> s = open_loaded(path);
    image_control* image = s->image();
    control::set_frame(image, {0, 0, 64, 48});
    // Half of what the image leaves free: (64 - 24) / 2 = 20 and (48 - 16) / 2 = 16.
    EXPECT_EQ(image->image_origin(), (vec2{20, 16}));

    struct probe {
        int32_t x, y;  // in units of the control
        uint32_t pixel;
        const char* what;
    };
    // Squares are 8 units wide and counted from the image's corner at (20, 16), not the control's.
    // The opaque half starts at 20 + 12 = 32, and the last pixel is (20 + 23, 16 + 15).
    const probe probes[] = {
        {0, 0, background_pixel, "outside the image"},
        {19, 20, background_pixel, "just left of the image"},
        {20, 16, grey, "the top-left square"},
        {27, 23, grey, "the top-left square's last pixel"},
        {28, 16, white, "the second square of the first row"},
        {20, 24, white, "the first square of the second row"},
        {28, 24, grey, "the second square of the second row"},
        {32, 16, red, "the opaque half"},
        {43, 31, red, "the image's last pixel"},
        {44, 31, background_pixel, "right of the image"},
        {43, 32, background_pixel, "below the image"},
    };
    // Scale 2 shows whether the squares grow with the image: with squares of 8 device pixels, the
    // probe at (28, 16) would land in the third one and read grey instead of white.
    for (double scale : {1.0, 2.0}) {
        const painting p = paint(image, scale);
        for (const probe& k : probes) {
            // The middle of the unit's device pixels, away from any filtering at edges.
            const int32_t dx = int32_t(k.x * scale + scale / 2), dy = int32_t(k.y * scale + scale / 2);
            // For x = 28 this reads column 28 at scale 1 and 57 at scale 2, the second of the
            // unit's two columns.
            EXPECT_EQ(p.at(dx, dy), k.pixel) << k.what << " at scale " << scale;
        }
    }
}

TEST_F(ImageSheet, AnImageLargerThanItsTabStartsAtTheTopLeftAndScrolls) {
    const std::string path = dir / "large.png";
    support::temp_dir::write(path, support::png_of(100, 80, [](int32_t, int32_t) { return red; }));
    SP<image_sheet> s = open_loaded(path);
    auto* area = dynamic_cast<scroll_area_control*>(s->root_control());
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->content(), s->image());
    control::set_frame(area, {0, 0, 50, 40});
    area->layout();
    EXPECT_EQ(area->content_size(), (vec2{100, 80}));
    EXPECT_LT(area->viewport_size().x, 100);

    // A frame of exactly the image's size leaves no margin to centre in, so the origin is the
    // corner. Painting the image control directly bypasses the viewport, which is why pixel (99,
    // 79) can be read although the area is only 50 x 40.
    control::set_frame(s->image(), {0, 0, 100, 80});
    EXPECT_EQ(s->image()->image_origin(), (vec2{0, 0}));
    const painting p = paint(s->image(), 1);
    EXPECT_EQ(p.at(0, 0), red);
    EXPECT_EQ(p.at(99, 79), red);

    // The target lies within the scroll range, at least 100 - 50 = 50 across and 80 - 40 = 40
    // down, so no clamping changes it.
    area->scroll_to({30, 20}, false, true);
    EXPECT_EQ(area->scroll_position(true), (vec2{30, 20}));
}

TEST_F(ImageSheet, FilesThatCannotBeReadOrDecodedShowFailedToLoadImage) {
    const std::string good = half_transparent_png(16, 16);
    struct failure {
        const char* name;
        bool write;
        std::string bytes;
    };
    // In the JPEG case "broken" is a literal of its own because a hex escape takes every hex digit
    // that follows: written together, the b would become part of \xE0.
    const failure cases[] = {
        {"missing.png", false, ""},
        {"empty.png", true, ""},
        {"text.png", true, "not an image at all"},
        {"truncated.png", true, good.substr(0, 20)},  // inside the header
        {"jpeg_named.png", true, std::string("\xFF\xD8\xFF\xE0", 4) + "broken"},
        // Over the pixel cap (30000 x 30000 RLE8) and over the longest texture side.
        {"huge.bmp", true, support::bmp_file(support::bmp_info_header(30000, 30000, 8, 1), std::string(1024, '\0'))},
        {"wide.png", true, support::png_of(16385, 1, [](int32_t, int32_t) { return red; })},
        {"cut.jpg", true, support::encode_jpeg(8, 8, 1, std::vector<uint8_t>(64, 9)).substr(0, 200)},
    };
    for (const failure& k : cases) {
        SCOPED_TRACE(k.name);
        const std::string path = dir / k.name;
        if (k.write) support::temp_dir::write(path, k.bytes);
        SP<image_sheet> s = open_loaded(path);
        EXPECT_FALSE(s->is_loading());
        ASSERT_TRUE(s->image_size());
        // A failure still sets the size, to zero, which tells it from a load in progress. The byte
        // count stays that of the file as read, even if the bytes do not decode; for the missing
        // file it is 0.
        EXPECT_EQ(*s->image_size(), (ipoint{0, 0}));
        EXPECT_EQ(s->image_byte_count(), k.bytes.size());
        EXPECT_EQ(s->image()->status_text(), "Failed to load image");

        // The message is drawn in the text colour, centred in the control.
        control::set_frame(s->image(), {0, 0, 300, 60});
        const painting p = paint(s->image(), 1);
        // The box around every pixel that differs from the background starts inside out, so with
        // no text right stays -1 and the check below stops the case.
        int32_t left = p.width, right = -1, top = p.height, bottom = -1;
        for (int32_t y = 0; y < p.height; ++y)
            for (int32_t x = 0; x < p.width; ++x)
                if (p.at(x, y) != background_pixel) {
                    left = std::min(left, x), right = std::max(right, x);
                    top = std::min(top, y), bottom = std::max(bottom, y);
                }
        ASSERT_GE(right, 0) << "no text painted";
        px_font* font = small_ui_font(0);
        const double width = std::ceil(px_measure_text(font, "Failed to load image"));
        // The test releases the font it was handed, once the width is measured.
        px_font_release(font);
        // right is the last painted column, so + 1 gives the edge behind it: columns 100 to 199
        // have their centre at 150. The tolerances allow for glyphs that do not fill their advance
        // width or line height.
        EXPECT_NEAR((left + right + 1) / 2.0, 150, 3);
        EXPECT_NEAR(right + 1 - left, width, 3);
        EXPECT_NEAR((top + bottom + 1) / 2.0, 30, 6);
    }
}

TEST_F(ImageSheet, ReloadsWhenTheFileChangesAndFailsOnceItIsDeleted) {
    const std::string path = dir / "live.png";
    support::temp_dir::write(path, half_transparent_png(10, 10));
    SP<image_sheet> s = open(path);
    int loads = 0;
    s->on_loaded = [&] { ++loads; };
    ASSERT_TRUE(settle([&] { return !s->is_loading(); }));
    ASSERT_TRUE(settle_idle());
    // The watcher's first report describes the file already being read.
    EXPECT_EQ(loads, 1);

    const std::string bigger = half_transparent_png(30, 20);
    replace(path, bigger);
    watcher->check_now(path);
    // Waits for the new size, as !is_loading() already holds before the watcher has noticed the
    // change and would end the wait at once. The comparison is false for an empty optional.
    ASSERT_TRUE(settle([&] { return s->image_size() == ipoint{30, 20}; }));
    EXPECT_EQ(loads, 2);
    EXPECT_EQ(s->image_byte_count(), bigger.size());
    EXPECT_FALSE(s->is_loading());

    fs::remove(path);
    watcher->check_now(path);
    ASSERT_TRUE(settle([&] { return s->image()->status_text() == "Failed to load image"; }));
    EXPECT_EQ(s->image_size(), (ipoint{0, 0}));
    EXPECT_EQ(s->image_byte_count(), 0u);
    // A failed reload counts as a load: on_loaded runs for it as well.
    EXPECT_EQ(loads, 3);

    // The watch ends with the sheet.
    s->on_loaded = nullptr;
    s = nullptr;
    ASSERT_TRUE(settle_idle());
    // The file comes back after the sheet is gone; a watch still registered would now call into a
    // destroyed object.
    support::temp_dir::write(path, bigger);
    watcher->check_now(path);
    EXPECT_TRUE(settle_idle());
}

TEST_F(ImageSheet, WritesItsSessionRecordRestoresItAndClones) {
    fs::create_directories(dir / "sub");
    const std::string path = dir / "sub/a.png";
    support::temp_dir::write(path, half_transparent_png(4, 4));
    std::vector<std::string> plugin_calls;
    image_sheet_services services{&files, watcher.get(),
                                  [&](sheet*) {
                                      plugin_calls.push_back("register");
                                      // The id is the number of calls so far, this one included: 1
                                      // for the first sheet, 2 for its clone.
                                      return int32_t(plugin_calls.size());
                                  },
                                  [&](int32_t id) { plugin_calls.push_back("unregister " + std::to_string(id)); }};
    SP<image_sheet> s(new image_sheet(services, tab_foreground, tab_background, path));
    ASSERT_TRUE(settle([&] { return !s->is_loading(); }));

    struct record_case {
        std::string base;
        std::string file;
    };
    // The file is stored relative to the base only if the base is a whole leading folder of the
    // path; an empty base or a mere string prefix such as ".../su" for ".../sub" keeps the full
    // path.
    const record_case cases[] = {
        {dir.path(), "sub/a.png"},
        {dir / "sub", "a.png"},
        {"", path},
        {dir.path() + "/su", path},  // a prefix that is not a folder of the path
    };
    value buffers(value::array_t{});
    sheet::buffer_numbers numbers;
    for (const record_case& k : cases) {
        SCOPED_TRACE(k.base);
        for (bool contents : {false, true}) {
            value record;
            // The record is the same with and without contents, and neither buffers nor numbers
            // gain an entry, as an image sheet has no text to keep.
            ASSERT_TRUE(s->write_session(record, k.base, buffers, contents, numbers));
            const value* type = nullptr;
            const value* file = nullptr;
            ASSERT_TRUE(record.get_member("type", type));
            ASSERT_TRUE(record.get_member("file", file));
            EXPECT_EQ(type->as_string(), "image");
            EXPECT_EQ(file->as_string(), k.file);
            EXPECT_EQ(record.object_ref().size(), 2u);
            // Reading back with the same base must give the original path, for relative and full
            // entries alike.
            EXPECT_EQ(image_record_path(record, k.base), path);
        }
    }
    EXPECT_TRUE(buffers.array_ref().empty());
    EXPECT_TRUE(numbers.empty());

    value text_record(value::object_t{});
    text_record.object_ref()["type"] = value("text");
    text_record.object_ref()["file"] = value("a.png");
    // A record of another type, or one without a file, gives an empty path instead of an error.
    EXPECT_EQ(image_record_path(text_record, dir.path()), "");
    value no_file(value::object_t{});
    no_file.object_ref()["type"] = value("image");
    EXPECT_EQ(image_record_path(no_file, dir.path()), "");

    SP<sheet> copy = s->clone();
    // twin is borrowed from copy and ends with it. The clone has an image control of its own and
    // loads the file anew, hence the wait before its size is checked.
    auto* twin = dynamic_cast<image_sheet*>(copy.get());
    ASSERT_NE(twin, nullptr);
    EXPECT_NE(twin->image(), s->image());
    EXPECT_EQ(twin->file_path(), path);
    EXPECT_EQ(twin->tab_background(), tab_background);
    EXPECT_EQ(twin->tab_foreground(), tab_foreground);
    ASSERT_TRUE(settle([&] { return !twin->is_loading(); }));
    EXPECT_EQ(twin->image_size(), (ipoint{4, 4}));

    int closes = 0;
    s->add_close_callback([&] { ++closes; });
    s->run_close_callbacks();
    // The second run finds nothing to call: close callbacks are used up by the first.
    s->run_close_callbacks();
    EXPECT_EQ(closes, 1);

    copy = nullptr;
    s = nullptr;
    // Releasing the clone first gives back id 2, then 1, so each sheet unregisters the id it was
    // given, and the clone carries the services over.
    EXPECT_EQ(plugin_calls, (std::vector<std::string>{"register", "register", "unregister 2", "unregister 1"}));
}

TEST_F(ImageSheet, APlainLeftPressFocusesTheImageAndIsTaken) {
    const std::string path = dir / "f.png";
    support::temp_dir::write(path, half_transparent_png(4, 4));
    SP<image_sheet> s = open_loaded(path);
    struct click {
        int32_t button, clicks, state;
        bool taken;
    };
    // Double clicks and Shift are accepted; a click count of 0, the right button, Ctrl, Alt and
    // Super are not.
    const click cases[] = {
        {px_button_left, 1, 0, true},
        {px_button_left, 2, px_state_left | px_mod_shift, true},
        {px_button_left, 0, 0, false},
        {px_button_right, 1, 0, false},
        {px_button_left, 1, px_mod_ctrl, false},
        {px_button_left, 1, px_mod_alt, false},
        {px_button_left, 1, px_mod_super, false},
    };
    for (const click& k : cases) {
        px_event e;
        e.type = px_event_button;
        e.button = {5, 5, k.button, k.clicks, k.state};
        EXPECT_EQ(s->image()->on_key(e), k.taken) << k.button << " " << k.clicks << " " << k.state;
    }
    px_event key;
    key.type = px_event_key;
    EXPECT_FALSE(s->image()->on_key(key));
}

}  // namespace

namespace {

TEST_F(ImageSheet, GifAndBmpFilesDecodeAsWell) {
    const std::pair<const char*, std::string> cases[] = {
        {"dot.gif", support::temp_dir::read(SOURCE_ROOT "/tests/data/fuzz/image_sheet_fuzz/dot.gif")},
        {"two.bmp", support::temp_dir::read(SOURCE_ROOT "/tests/data/fuzz/image_sheet_fuzz/two.bmp")},
    };
    const ipoint sizes[] = {{1, 1}, {2, 1}};
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].first);
        // Stops at once if the data file could not be read; an empty file would otherwise show up
        // below as a decoding failure.
        ASSERT_FALSE(cases[i].second.empty());
        const std::string path = dir / cases[i].first;
        support::temp_dir::write(path, cases[i].second);
        SP<image_sheet> s = open_loaded(path);
        EXPECT_EQ(s->image_size(), sizes[i]);
        EXPECT_NE(s->image()->texture(), 0);
    }
}

TEST_F(ImageSheet, JpegAndIconFilesDecodeAsWell) {
    // An icon of two sizes shows the larger: 2 x 1, its first pixel cut by the mask.
    std::string small = support::bmp_info_header(1, 2, 24) + std::string(8, '\0');
    // An icon's bitmap header gives twice the height, 2 for one row, as colours and mask are
    // stacked. Two BGR red pixels take 6 bytes, padded to 8; the mask row is padded to 4, and its
    // top bit, 0x80, cuts the first pixel. The explicit lengths keep the zero bytes, which would
    // end a C string.
    std::string large = support::bmp_info_header(2, 2, 24) + std::string("\x00\x00\xFF\x00\x00\xFF\x00\x00", 8) +
                        std::string("\x80\x00\x00\x00", 4);
    const std::pair<const char*, std::string> cases[] = {
        {"grey.jpg", support::encode_jpeg(5, 3, 1, std::vector<uint8_t>(15, 0x80))},
        {"two.ico", support::ico_file({{1, 1, 24, small}, {2, 1, 24, large}})},
    };
    const ipoint sizes[] = {{5, 3}, {2, 1}};
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].first);
        const std::string path = dir / cases[i].first;
        support::temp_dir::write(path, cases[i].second);
        SP<image_sheet> s = open_loaded(path);
        EXPECT_EQ(s->image_size(), sizes[i]);
        ASSERT_NE(s->image()->texture(), 0);
        // The texture must have the size the sheet reports, so for the icon both come from the 2 x
        // 1 picture.
        EXPECT_EQ(px_texture_size(s->image()->texture()), sizes[i]);
    }
    // The icon's masked pixel shows the checkerboard (the top-left square is grey), the other red.
    SP<image_sheet> s = open_loaded(dir / "two.ico");
    // A frame of exactly 2 x 1 puts the image at the origin, so each painted pixel is one icon
    // pixel.
    control::set_frame(s->image(), {0, 0, 2, 1});
    const painting p = paint(s->image(), 1);
    EXPECT_EQ(p.at(0, 0), grey);
    EXPECT_EQ(p.at(1, 0), red);
}

}  // namespace
