// The shipped default theme: its file parses without an error, every texture it and the
// built-in rules name is there and decodes, and every image is an 8-bit RGB or RGBA PNG.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "core/io/url_registry.h"
#include "package_fixture.h"
#include "px/render_context.h"
#include "px/texture.h"
#include "support/recording_listener.h"
#include "support/test_data.h"
#include "ui/button.h"
#include "ui/grid_container.h"
#include "ui/icon_toggle_button.h"
#include "ui/label.h"
#include "ui/progress_bar.h"
#include "ui/resource_protocol.h"
#include "ui/scroll_area.h"
#include "ui/scroll_bar.h"
#include "ui/tab_control.h"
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
    // The rules' images, the tab header's and tabs' tinted highlight, the side bar's and status bar's frame,
    // the quick panel's fill and its two row kinds, the status buttons' highlight, the scroll bar's track,
    // the fill of the progress bar, its gauge and the dialog, the quick panel container's frame and the
    // filter window strip's fill in both its looks; a modified tab's dot and its cross under the pointer,
    // the side bar rows' fill, the bottom panels' fill, close cross and drop-down arrow, and the find in
    // files panel's context and use buffer icons, an empty group's fill, and the auto-complete
    // pop-up's frame, fill and chosen row and the tool tip's frame.
    EXPECT_EQ(t->textures.size(), 14u + 4u + 3u + 12u + 1u + 2u + 3u + 1u + 1u + 3u + 3u + 2u + 1u + 3u + 2u + 1u + 4u);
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

// Nothing beneath the side bar, the status bar and a group's sheet area paints: each must cover
// its whole area, or a sliding side bar leaves the grid's old pixels behind, the status bar shows
// what lay there and an empty group what the group before it showed.
// Their labels must stand out from that dark frame, not keep the default black.
TEST_F(default_theme_load, side_bar_and_status_bar_paint_their_whole_area) {
    SP<theme> t(new theme);
    int32_t done = 0;
    t->load(
        "Default.quillet-theme", main.get(), nullptr, [](void* d, theme*) { ++*static_cast<int32_t*>(d); }, &done);
    ASSERT_TRUE(loop.run_until([&] { return done == 1; }));
    for (const char* name : {"sidebar_container", "status_bar", "sheet_container_control"}) {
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

struct rgb {
    int r, g, b;
};

int luminance(rgb c) { return (c.r * 299 + c.g * 587 + c.b * 114) / 1000; }

// The control's own layers painted over an opaque background of the given colour, read at the
// centre: what the eye sees of it on that background.
rgb painted_over(themed_control* c, rgb under, double width = 40, double height = 24) {
    control::set_frame(c, {0, 0, width, height});
    const int32_t texture = px_texture_create(int32_t(width), int32_t(height), true);
    rgb seen{-1, -1, -1};
    if (px_render_context* context = texture_render_context_new(texture, 1.0)) {
        context->fill_rect({0, 0, width, height},
                           px_fill(color::from_rgba(uint8_t(under.r), uint8_t(under.g), uint8_t(under.b), 255)));
        c->themed_control::paint(context, {0, 0, width, height});
        delete context;
    }
    const px_pixel_record p = px_texture_pixels(texture, px_texture_1x);
    if (p.pixels) {
        const uint32_t v = p.pixels[size_t(int32_t(height) / 2) * size_t(p.stride) + size_t(width) / 2];
        seen = {int((v >> 16) & 0xFF), int((v >> 8) & 0xFF), int(v & 0xFF)};
    }
    px_release_texture(texture);
    return seen;
}

class default_theme_loaded : public default_theme_load {
protected:
    void SetUp() override {
        default_theme_load::SetUp();
        t = new theme;
        int32_t done = 0;
        t->load(
            "Default.quillet-theme", main.get(), nullptr, [](void* d, theme*) { ++*static_cast<int32_t*>(d); }, &done);
        ASSERT_TRUE(loop.run_until([&] { return done == 1; }));
    }
    SP<themed_container_control> themed(const char* name) {
        SP<themed_container_control> c(new themed_container_control);
        control::set_theme_class(c.get(), name);
        control::set_theme(c.get(), t);
        return c;
    }
    SP<theme> t;
};

// The filter window's list paints its own dark background (its window beneath paints nothing),
// its rows leave it showing, and the selected row stands out from it.
TEST_F(default_theme_loaded, quick_panel_list_and_its_selected_row_are_painted) {
    const rgb nothing{255, 0, 255};  // what shows where nothing paints
    const rgb list = painted_over(themed("quick_panel").get(), nothing);
    EXPECT_LT(luminance(list), 80);
    EXPECT_LT(std::abs(list.r - list.b), 20) << "the list is not the magenta beneath";
    for (const char* row_class : {"quick_panel_row", "mini_quick_panel_row"}) {
        SCOPED_TRACE(row_class);
        SP<themed_container_control> row = themed(row_class);
        const rgb plain = painted_over(row.get(), list);
        EXPECT_EQ(plain.r, list.r);
        EXPECT_EQ(plain.b, list.b);
        control::add_theme_attributes(row.get(), attribute_selected, false);
        const rgb selected = painted_over(row.get(), list);
        EXPECT_GE(std::abs(selected.b - list.b) + std::abs(selected.r - list.r), 60)
            << selected.r << "," << selected.g << "," << selected.b;
    }
}

// Scroll bars take the tint of what they scroll; the puck must stand well off that colour on
// light and dark content alike, the track only a little.
TEST_F(default_theme_loaded, puck_stands_out_from_light_and_dark_content) {
    struct Case {
        rgb content;
        bool dark;
    };
    for (const Case& c : {Case{{250, 250, 248}, false}, Case{{40, 42, 46}, true}, Case{{39, 40, 34}, true}}) {
        SCOPED_TRACE(c.content.r);
        const color tint = color::from_rgba(uint8_t(c.content.r), uint8_t(c.content.g), uint8_t(c.content.b), 255);
        SP<themed_container_control> bar = themed("scroll_bar_control");
        SP<themed_container_control> puck = themed("puck_control");
        for (themed_container_control* x : {bar.get(), puck.get()}) {
            if (c.dark) control::add_theme_attributes(x, attribute_dark, false);
            x->set_tint(tint);
        }
        const int under = luminance(c.content);
        const int track = luminance(painted_over(bar.get(), c.content, 12, 60));
        const int thumb = luminance(painted_over(puck.get(), c.content, 12, 60));
        EXPECT_GE(std::abs(thumb - under), 60) << thumb << " on " << under;
        EXPECT_GT(std::abs(track - under), 3) << "the track shows";
        EXPECT_LT(std::abs(track - under), std::abs(thumb - under) / 2) << "the puck stands out from its track";
    }
}

// The whole tree painted over an opaque background: what the eye sees of it.
struct painting {
    int32_t width = 0, height = 0;
    std::vector<uint32_t> pixels;
    rgb at(int32_t x, int32_t y) const {
        const uint32_t v = pixels[size_t(y) * size_t(width) + size_t(x)];
        return {int((v >> 16) & 0xFF), int((v >> 8) & 0xFF), int(v & 0xFF)};
    }
};

painting paint_whole(control* root, rgb under) {
    painting seen;
    seen.width = int32_t(root->frame.width());
    seen.height = int32_t(root->frame.height());
    const int32_t texture = px_texture_create(seen.width, seen.height, true);
    const rect all{0, 0, double(seen.width), double(seen.height)};
    if (px_render_context* context = texture_render_context_new(texture, 1.0)) {
        context->fill_rect(all, px_fill(color::from_rgba(uint8_t(under.r), uint8_t(under.g), uint8_t(under.b), 255)));
        control::paint_tree(context, root, all, {0, 0}, &all, 1);
        delete context;
    }
    const px_pixel_record p = px_texture_pixels(texture, px_texture_1x);
    if (p.pixels)
        for (int32_t y = 0; y < seen.height; ++y)
            for (int32_t x = 0; x < seen.width; ++x)
                seen.pixels.push_back(p.pixels[size_t(y) * size_t(p.stride) + size_t(x)]);
    px_release_texture(texture);
    return seen;
}

// A tall content that paints nothing of its own and scrolls only vertically.
class tall_content : public control, public scroll_target {
public:
    explicit tall_content(double height) : height_(height) {}
    ::size_hints size_hints() override {
        ::size_hints h;
        h.preferred = {100, height_};
        return h;
    }
    void set_scroller(scroller*) override {}
    void viewport_changed(const rect&, const rect&) override {}
    void set_scroll_position(vec2 p) override { position_ = p; }
    vec2 scroll_position() override { return position_; }
    vec2 line_size() override { return {8, 16}; }
    bool scrolls_horizontally() override { return false; }

private:
    double height_;
    vec2 position_;
};

// Ordinary bars (the area's "overlay" is off, as "overlay_scroll_bars": "system" leaves it) show
// at the width the theme gives them, for a short file and a very long one alike: the track a
// shade off the content, the puck well off it.
TEST_F(default_theme_loaded, scroll_bar_at_its_own_width_shows_track_and_puck) {
    const rgb white{255, 255, 255};
    for (const double content_height : {600.0, 300.0 * 16, 1e6}) {
        SCOPED_TRACE(content_height);
        SP<tall_content> content(new tall_content(content_height));
        SP<scroll_area_control> area(new scroll_area_control(content.get(), content.get()));
        control::set_theme(area.get(), t);
        ASSERT_FALSE(area->overlay());
        control::set_frame(area.get(), {0, 0, 120, 200});
        control::layout_if_needed(area.get());
        scroll_bar_control* bar = area->vertical_bar();
        ASSERT_NE(bar, nullptr);
        ASSERT_EQ(bar->parent, area.get());
        EXPECT_EQ(bar->opacity(), 1.0f);
        EXPECT_GT(bar->puck()->opacity(), 0.0f);
        const painting seen = paint_whole(area.get(), white);
        const int32_t x = int32_t(bar->frame.left + bar->frame.width() / 2);
        const rect puck = bar->puck()->frame;
        ASSERT_GT(puck.height(), 0.0);
        const int thumb = luminance(seen.at(x, int32_t(bar->frame.top + puck.top + puck.height() / 2)));
        EXPECT_GE(255 - thumb, 60) << "the puck shows at " << bar->frame.width() << " pixels wide";
        const int32_t track_y = int32_t(bar->frame.top + (puck.bottom + bar->frame.height()) / 2);
        ASSERT_LT(puck.bottom + 4, bar->frame.height());
        const int track = luminance(seen.at(x, track_y));
        EXPECT_GT(255 - track, 3) << "the track shows";
        EXPECT_LT(255 - track, (255 - thumb) / 2);
    }
}

// The built-in rules tint the bar and its gauge; the theme gives them something to tint, so
// the bar shows on a window that paints nothing beneath it and the gauge stands out from it.
TEST_F(default_theme_loaded, progress_bar_and_gauge_are_painted) {
    const rgb nothing{255, 0, 255};
    SP<progress_bar_control> bar(new progress_bar_control);
    control::set_theme(bar.get(), t);
    bar->set_fraction(0.5f);
    control::set_frame(bar.get(), {0, 0, 200, 16});
    control::layout_if_needed(bar.get());
    const painting seen = paint_whole(bar.get(), nothing);
    const rgb filled = seen.at(50, 8), empty = seen.at(150, 8);
    EXPECT_LT(std::abs(filled.r - 43) + std::abs(filled.g - 102) + std::abs(filled.b - 201), 12)
        << filled.r << "," << filled.g << "," << filled.b;
    EXPECT_LT(std::abs(empty.r - 32) + std::abs(empty.g - 32) + std::abs(empty.b - 32), 12)
        << empty.r << "," << empty.g << "," << empty.b;

    SP<themed_container_control> dialog = themed("dialog");
    const rgb behind = painted_over(dialog.get(), nothing);
    EXPECT_LT(std::abs(behind.r - 64) + std::abs(behind.g - 64) + std::abs(behind.b - 64), 12);
}

// The status bar's grid sets its cells edge to edge: the theme keeps its texts apart and inside
// the frame's rounded edge.
TEST_F(default_theme_loaded, status_bar_texts_keep_apart_and_inside_the_frame) {
    SP<themed_container_control> bar(new themed_container_control);
    control::set_theme_class(bar.get(), "status_bar");
    SP<grid_container_control> grid(new grid_container_control(1, 5));
    grid->spacing = 0;
    grid->margin_x = 0;
    grid->margin_y = 0;
    grid->row_weights = {1.0f};
    grid->column_weights = {0.0f, 1.0f, 0.0f, 0.0f, 0.0f};
    SP<themed_container_control> status(new themed_container_control);
    control::set_theme_class(status.get(), "status_container");
    SP<label_control> status_text(new label_control("Line 1, Column 1"));
    control::add_child(status.get(), status_text.get());
    grid->add_child_at(status.get(), 0, 1, grid_align_left);
    std::vector<SP<label_control>> texts;
    std::vector<SP<button_control>> buttons;
    for (const char* text : {"UTF-8", "Unix", "Tab Size: 4"}) {
        buttons.push_back(new button_control);
        control::set_theme_class(buttons.back().get(), "status_button");
        texts.push_back(new label_control(text));
        control::add_child(buttons.back().get(), texts.back().get());
        grid->add_child_at(buttons.back().get(), 0, int32_t(buttons.size()) + 1, 0);
    }
    control::add_child(bar.get(), grid.get());
    control::set_theme(bar.get(), t);
    const double width = 640, height = bar->size_hints().preferred.y;
    control::set_frame(bar.get(), {0, 0, width, height});
    control::layout_if_needed(bar.get());

    auto in_bar = [&](control* c) {
        rect r = c->frame;
        for (control* p = c->parent; p && p != bar.get(); p = p->parent)
            r = {r.left + p->frame.left, r.top + p->frame.top, r.right + p->frame.left, r.bottom + p->frame.top};
        return r;
    };
    EXPECT_GE(in_bar(status_text.get()).left, 4.0);
    for (size_t i = 1; i < texts.size(); ++i)
        EXPECT_GE(in_bar(texts[i].get()).left - in_bar(texts[i - 1].get()).right, 8.0) << texts[i]->text();
    const rect last = in_bar(texts.back().get());
    EXPECT_LE(last.right, width - 8.0);
    EXPECT_GT(last.width(), 0.0);
    EXPECT_LE(last.bottom, height);
}

// The quick panel's container frames it over the sheets; the strip that holds a filter window's
// query field is of a piece with the list below it and keeps the field off its edges, while a
// themed container elsewhere keeps the common frame.
TEST_F(default_theme_loaded, filter_window_strip_and_quick_panel_frame_are_painted) {
    const rgb nothing{255, 0, 255};
    const rgb list = painted_over(themed("quick_panel").get(), nothing);

    const rgb frame = painted_over(themed("overlay_control").get(), nothing);
    EXPECT_LT(std::abs(frame.r - frame.g), 20) << "the container is not the magenta beneath";
    EXPECT_GT(themed("overlay_control")->content_margin().left, 0) << "its frame shows around the list";

    // Without the panel look the strip has no class of its own; with it, the bottom panels' one.
    for (const char* strip_class : {"", "panel_control"}) {
        SCOPED_TRACE(strip_class);
        SP<themed_container_control> window = themed("filter_window");
        SP<themed_container_control> strip(new themed_container_control);
        if (*strip_class) control::set_theme_class(strip.get(), strip_class);
        control::add_child(window.get(), strip.get());
        control::set_theme(window.get(), t);
        const rgb strip_colour = painted_over(strip.get(), nothing);
        EXPECT_EQ(strip_colour.r, list.r);
        EXPECT_EQ(strip_colour.g, list.g);
        EXPECT_EQ(strip_colour.b, list.b);
        const rect margin = strip->content_margin();
        EXPECT_GT(margin.left, 0);
        EXPECT_GT(margin.top, 0);
        EXPECT_GT(margin.right, 0);
        EXPECT_GE(margin.bottom, 4) << "the field stands off the list";
    }

    const rgb elsewhere = painted_over(themed("themed_container_control").get(), nothing);
    EXPECT_NE(elsewhere.r, list.r) << "a container outside filter windows keeps the common frame";
}

// A modified sheet's tab carries "dirty" (and so does its label): the close cross gives way to
// a dot, which turns back into the cross under the pointer so the tab can still be closed. Read
// in the close button's 8 x 8 box: the cross lights its corners, the dot only its middle.
TEST_F(default_theme_loaded, dirty_tab_shows_a_dot_in_place_of_its_close_cross) {
    struct Case {
        bool dirty, hover, cross;
        rgb sheet;
    };
    const rgb dark{40, 42, 46}, light{250, 250, 248};
    for (const Case& c : {Case{false, false, true, dark}, Case{false, true, true, dark}, Case{true, false, false, dark},
                          Case{true, true, true, dark}, Case{true, false, false, light}}) {
        SCOPED_TRACE(testing::Message() << "dirty " << c.dirty << " hover " << c.hover << " sheet " << c.sheet.r);
        const rgb sheet = c.sheet;
        SP<label_control> label(new label_control("notes.txt"));
        SP<tab_control> tab(new tab_control(nullptr, label.get()));
        control::set_theme_class(tab.get(), "tab_control");
        tab->set_tint(color::from_rgba(uint8_t(sheet.r), uint8_t(sheet.g), uint8_t(sheet.b), 255));
        if (c.dirty) {
            control::add_theme_attributes(tab.get(), attribute_dirty, false);
            control::add_theme_attributes(label.get(), attribute_dirty, false);
        }
        control::set_theme(tab.get(), t);
        if (c.hover) control::add_theme_attributes(tab->close_button(), attribute_hover, false);
        control::set_frame(tab.get(), {0, 0, 180, 35});
        control::layout_if_needed(tab.get());
        const rect box = tab->close_button()->frame;
        ASSERT_EQ(box.width(), 8.0);
        ASSERT_EQ(box.height(), 8.0);
        const painting seen = paint_whole(tab.get(), sheet);
        const int32_t x = int32_t(box.left), y = int32_t(box.top);
        const int under = luminance(seen.at(x - 3, y + 4));  // the tab beside the button
        auto lit = [&](int32_t dx, int32_t dy) { return std::abs(luminance(seen.at(x + dx, y + dy)) - under) >= 40; };
        EXPECT_TRUE(lit(3, 3) && lit(4, 4)) << "the button shows";
        for (const auto& [dx, dy] : {std::pair{1, 1}, std::pair{6, 6}, std::pair{6, 1}, std::pair{1, 6}})
            EXPECT_EQ(lit(dx, dy), c.cross) << "corner " << dx << "," << dy;
    }
}

// The side bar's rows over its frame: a plain row leaves the frame showing, the one under the
// pointer shows faintly, the selected one (the sheet shown, the file previewed) stands well off
// it, and its label stays readable on it.
TEST_F(default_theme_loaded, side_bar_selected_and_hovered_rows_stand_out) {
    const rgb frame = painted_over(themed("sidebar_container").get(), {255, 0, 255}, 200, 60);
    SP<themed_container_control> tree = themed("sidebar_tree");
    struct Case {
        uint64_t attributes;
        int least, most;  // the row's distance from the frame, summed over the channels
    };
    const Case cases[] = {
        {0, 0, 3},
        {attribute_hover, 20, 90},
        {attribute_selected, 90, 765},
        {attribute_selected | attribute_hover, 90, 765},
    };
    int hovered = 0, selected = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        SP<themed_container_control> row(new themed_container_control);
        control::set_theme_class(row.get(), "tree_row");
        SP<label_control> label(new label_control("notes.txt"));
        control::set_theme_class(label.get(), "sidebar_label");
        control::add_child(row.get(), label.get());
        control::add_child(tree.get(), row.get());
        control::set_theme(row.get(), t);
        control::add_theme_attributes(row.get(), c.attributes, false);
        const rgb seen = painted_over(row.get(), frame, 200, 22);
        const int distance = std::abs(seen.r - frame.r) + std::abs(seen.g - frame.g) + std::abs(seen.b - frame.b);
        EXPECT_GE(distance, c.least) << seen.r << "," << seen.g << "," << seen.b;
        EXPECT_LE(distance, c.most) << seen.r << "," << seen.g << "," << seen.b;
        if (c.attributes == attribute_hover) hovered = distance;
        if (c.attributes == attribute_selected) selected = distance;
        const color text = label->text_color();
        const rgb ink{text.r(), text.g(), text.b()};
        EXPECT_GE(luminance(ink) - luminance(seen), 100) << "the label reads on its row";
        control::remove_child(tree.get(), row.get());
    }
    EXPECT_LT(hovered, selected);
}

}  // namespace
