// The HTML control on the headless back end: documents painted into memory and probed at
// pixels, links under the pointer and clicks, and images read from data: and file:// URLs,
// restricted to five formats and a pixel cap.
#include "ui/minihtml_control.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <optional>
#include <string>
#include <vector>

#include "control_fixture.h"
#include "core/base64.h"
#include "core/io/default_file_system.h"
#include "core/io/url_registry.h"
#include "core/log.h"
#include "core/ui_queue.h"
#include "core/work_queue.h"
#include "px/event.h"
#include "px/headless/headless.h"
#include "px/platform.h"
#include "px/render_context.h"
#include "px/texture.h"
#include "support/png_file.h"
#include "support/recording_listener.h"
#include "support/temp_dir.h"
#include "support/ui_loop.h"

namespace {

// Counts how often a child reports new size hints. The tests compare counts to tell one
// notification from none or several.
class parent_control : public control {
public:
    void child_size_hints_changed(control*) override { ++told; }
    int told = 0;
};

std::string base64(const std::string& bytes) {
    // Base64 turns each started group of three bytes into four characters, and one more is
    // reserved: 4 bytes give 2 groups, so 8 + 1 = 9. The string is then cut to the length the
    // encoder returns.
    std::string out((bytes.size() + 2) / 3 * 4 + 1, '\0');
    out.resize(base64_encode(bytes.data(), bytes.size(), out.data(), true));
    return out;
}

std::string data_url(const std::string& bytes) { return "data:image/png;base64," + base64(bytes); }

// Memory pixels a control paints into, premultiplied ARGB.
struct surface {
    // The grey start value differs from the colours the tests look for, so a pixel that was never
    // painted cannot pass for a white page or a coloured box.
    surface(int32_t w, int32_t h) : width(w), height(h), pixels(size_t(w) * size_t(h), 0xFF808080u) {}
    void paint(html_control& c) {
        cairo_render_context context(px_pixel_record{pixels.data(), width, height, width},
                                     rect{0, 0, 1.0 * width, 1.0 * height});
        c.paint(&context, {0, 0, 1.0 * width, 1.0 * height});
    }
    // Coordinates count from the control's own top left corner, not the window's, and are not
    // checked against the size.
    uint32_t at(int32_t x, int32_t y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
    int32_t width, height;
    std::vector<uint32_t> pixels;
};

// Finds the first fragment with exactly this text. The pointer leads into the control's current
// layout, so it has to be fetched again after a new layout.
const minihtml::layout_fragment* fragment(const html_control& c, const std::string& text) {
    for (const auto& line : c.layout_result().lines)
        for (const auto& f : line.fragments)
            if (f.text.str() == text) return &f;
    return nullptr;
}

// An image is a fragment with empty text, and the first such one is returned.
const minihtml::layout_fragment* image_fragment(const html_control& c) {
    for (const auto& line : c.layout_result().lines)
        for (const auto& f : line.fragments)
            if (f.text.empty()) return &f;
    return nullptr;
}

vec2 centre(const minihtml::layout_fragment& f) { return {(f.left + f.right) / 2, (f.top + f.bottom) / 2}; }

// Searches everything recorded since the log was last cleared, so a test that needs the message of
// one particular step clears the lines before it.
bool logged(const recording_listener& log, const std::string& part) {
    for (const std::string& t : log.texts())
        if (t.find(part) != std::string::npos) return true;
    return false;
}

class html_control_test : public ::testing::Test {
protected:
    void SetUp() override {
        px_headless_install();
        add_log_listener(&log);
        window.attach(parent.get());
        control::set_frame(parent.get(), {0, 0, 400, 300});
        control::add_child(parent.get(), html.get());
        // This makes the control 300 x 200 with its corner at (5, 7) in the window. The surfaces
        // use the same size, and the pointer tests add the same offset.
        control::set_frame(html.get(), {5, 7, 305, 207});
        html->update_handler = [this] { ++updates; };
        // The protocol keeps to the fixture's own file system, which is why TearDown clears the
        // registry before the members are destroyed.
        url_registry::register_protocol(new file_protocol(&files));
    }
    void TearDown() override {
        control::remove_child(parent.get(), html.get());
        // Dropping the fixture's reference here lets the control go while the protocols and the
        // headless back end are still in place, instead of later with the other members.
        html = nullptr;
        url_registry::clear();
        remove_log_listener(&log);
        px_headless_uninstall();
    }

    // Takes a point in window coordinates. A click count of 0 stands for a release, and 1 for a
    // press.
    px_event button(vec2 window_point, int32_t which, int32_t clicks) {
        px_event e;
        e.type = px_event_button;
        e.button = {window_point.x, window_point.y, which, clicks, 0};
        return e;
    }

    support::temp_dir dir;
    test_ui_loop loop;
    // Declared after loop, so the loop exists when the queue is asked for and outlives the file
    // system, since members are destroyed in reverse order.
    default_file_system files{px_ui_work_queue(), 2};
    recording_listener log;
    recording_window window;
    SP<parent_control> parent{new parent_control};
    SP<html_control> html{new html_control};
    int updates = 0;
};

TEST_F(html_control_test, a_document_paints_its_backgrounds_images_and_underlined_links) {
    // Red on the left, blue on the right, stretched over 20 x 10.
    const std::string png = support::png_of(2, 1, [](int32_t x, int32_t) { return x ? 0xFF0000FFu : 0xFFFF0000u; });
    html->set_html("<html><body style=\"margin:0\"><div style=\"background-color:#00ff00; padding:10px\">"
                   "<img src=\"" +
                       data_url(png) + "\" width=20 height=10></div><a href=\"x\">link</a></body></html>",
                   "");
    surface s(300, 200);
    s.paint(*html);
    EXPECT_EQ(s.at(250, 190), 0xFFFFFFFFu);  // the first background fills the whole frame
    EXPECT_EQ(s.at(5, 5), 0xFF00FF00u);
    EXPECT_EQ(s.at(290, 25), 0xFF00FF00u);
    // The image starts 10 in from the left because of the padding and is 20 wide, so its colours
    // meet at x = 20. Both probes lie close to the outer ends, away from that edge.
    EXPECT_EQ(s.at(11, 15), 0xFFFF0000u);
    EXPECT_EQ(s.at(28, 15), 0xFF0000FFu);

    const minihtml::layout_fragment* link = fragment(*html, "link");
    ASSERT_TRUE(link);
    // The box above takes up 10 padding + 10 image + 10 padding = 30 at least, and its line may be
    // taller than the image.
    EXPECT_GE(link->top, 30);
    // The underline is expected 2 below the baseline, which is the fragment's top plus the font's
    // ascent.
    const double underline = link->top + link->style->font->ascent() + 2;
    const int32_t x = int32_t(centre(*link).x);
    bool blue = false;
    // The computed position can be fractional, so the row above it is probed as well and one blue
    // hit is enough.
    for (int32_t y : {int32_t(underline) - 1, int32_t(underline)}) {
        const uint32_t p = s.at(x, y);
        // The low byte is blue and bits 16 to 23 are red. Asking for much blue and little red
        // allows for blended edges yet rejects the white page, whose red is 0xFF.
        blue = blue || ((p & 0xFF) > 0x80 && ((p >> 16) & 0xFF) < 0x80);
    }
    EXPECT_TRUE(blue);
    // Glyphs in the link's colour, none in the gaps before it.
    int32_t inked = 0;
    // Stops short of both rows probed for the underline, so the line itself cannot count as glyph
    // ink.
    for (int32_t y = int32_t(link->top); y < int32_t(underline) - 1; ++y)
        for (int32_t px = int32_t(link->left); px < int32_t(link->right); ++px)
            if (s.at(px, y) != 0xFFFFFFFFu) ++inked;
    EXPECT_GT(inked, 10);
}

TEST_F(html_control_test, the_same_texts_build_the_document_once) {
    html->set_html("<p>a</p>", "");
    const minihtml::document* first = html->document();
    EXPECT_EQ(parent->told, 1);
    html->set_html("<p>a</p>", "");
    EXPECT_EQ(html->document(), first);
    EXPECT_EQ(parent->told, 1);
    // The markup is unchanged, so the new style sheet alone must cause the rebuild.
    html->set_html("<p>a</p>", "p {color: red}");
    // The address is not compared with the first one, because a new document may be allocated
    // where the old one was. The second notification is what shows the rebuild.
    EXPECT_NE(html->document(), nullptr);
    EXPECT_EQ(parent->told, 2);
}

TEST_F(html_control_test, links_answer_the_href_of_the_nearest_a_and_take_left_releases) {
    html->set_html("<body style=\"margin:0\"><a href=\"one\">first</a> <a href=\"two\"><b>bold</b></a> plain</body>",
                   "");
    // Asking for the size hints lays the document out, so the fragments exist without any
    // painting.
    html->size_hints();
    const minihtml::layout_fragment* first = fragment(*html, "first");
    const minihtml::layout_fragment* bold = fragment(*html, "bold");
    const minihtml::layout_fragment* plain = fragment(*html, "plain");
    ASSERT_TRUE(first && bold && plain);
    EXPECT_EQ(html->link_at(centre(*first)), std::optional<std::string>("one"));
    // The text sits in a b element inside the link, so the href has to be found on an ancestor.
    EXPECT_EQ(html->link_at(centre(*bold)), std::optional<std::string>("two"));
    EXPECT_EQ(html->link_at(centre(*plain)), std::nullopt);
    EXPECT_EQ(html->link_at({250, 150}), std::nullopt);

    std::vector<std::string> clicked;
    html->link_handler = [&](const std::string& target) { clicked.push_back(target); };
    // Links are looked up in control coordinates, but events and cursor queries arrive in window
    // coordinates, so the points need this shift.
    const vec2 offset{5, 7};  // the control's place in the window
    auto in_window = [&](vec2 p) { return vec2{p.x + offset.x, p.y + offset.y}; };
    struct click_case {
        const char* name;
        vec2 at;
        int32_t button, clicks;
        bool taken;
        std::vector<std::string> targets;
    };
    // A left release is taken even beside a link, in which case the handler is not called. Presses
    // and the right button are left to others.
    const click_case cases[] = {
        {"left press", centre(*bold), px_button_left, 1, false, {}},
        {"right release", centre(*bold), px_button_right, 0, false, {}},
        {"left release beside the links", centre(*plain), px_button_left, 0, true, {}},
        {"left release on the bold link", centre(*bold), px_button_left, 0, true, {"two"}},
    };
    for (const click_case& k : cases) {
        SCOPED_TRACE(k.name);
        clicked.clear();
        EXPECT_EQ(html->on_key(button(in_window(k.at), k.button, k.clicks)), k.taken);
        EXPECT_EQ(clicked, k.targets);
    }

    // Plain text keeps the text cursor and a link turns it into the hand, and the control answers
    // true for both.
    int32_t cursor = px_cursor_ibeam;
    EXPECT_TRUE(html->cursor_at(in_window(centre(*plain)), &cursor));
    EXPECT_EQ(cursor, px_cursor_ibeam);
    EXPECT_TRUE(html->cursor_at(in_window(centre(*first)), &cursor));
    EXPECT_EQ(cursor, px_cursor_hand);
}

TEST_F(html_control_test, after_layout_the_next_paint_lays_out_at_the_new_width) {
    html->set_html("<body style=\"margin:0\">one two three four five six seven</body>", "");
    surface s(300, 200);
    s.paint(*html);
    ASSERT_EQ(html->layout_result().lines.size(), 1u);
    // The new width is 45 - 5 = 40, too narrow for the text that filled a single line at 300.
    control::set_frame(html.get(), {5, 7, 45, 207});
    html->layout();
    // Calling layout() only throws the cached size away. The measuring happens in the next paint,
    // which fills it again.
    EXPECT_EQ(html->cached_size(), (vec2{}));
    s.paint(*html);
    EXPECT_GT(html->layout_result().lines.size(), 2u);
    EXPECT_NE(html->cached_size(), (vec2{}));
}

TEST_F(html_control_test, an_image_being_read_lays_out_as_20_by_20_until_it_arrives) {
    const std::string path = dir / "solid.png";
    support::temp_dir::write(path, support::png_of(30, 12, [](int32_t, int32_t) { return 0xFF336699u; }));
    html->set_html("<body style=\"margin:0\"><img src=\"file://" + path + "\"></body>", "");
    // Laying out also starts the read, so the image is pending from here on and the placeholder
    // width can be checked before the loop runs.
    html->size_hints();
    ASSERT_TRUE(image_fragment(*html));
    EXPECT_EQ(image_fragment(*html)->right - image_fragment(*html)->left, 20);
    EXPECT_TRUE(html->images_pending());
    // The count so far and the cleared list separate what the arriving image causes from what
    // setting the document caused.
    const int told = parent->told;
    window.invalidated.clear();

    ASSERT_TRUE(loop.run_until([&] { return !html->images_pending(); }));
    EXPECT_EQ(parent->told, told + 1);
    EXPECT_FALSE(window.invalidated.empty());
    EXPECT_EQ(updates, 1);
    // The arrival discards the layout made with the placeholder, so the next paint measures the
    // image at its real 30 x 12.
    EXPECT_EQ(html->cached_size(), (vec2{}));
    surface s(300, 200);
    s.paint(*html);
    const minihtml::layout_fragment* image = image_fragment(*html);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->right - image->left, 30);
    EXPECT_EQ(image->bottom - image->top, 12);
    EXPECT_EQ(s.at(int32_t(image->left) + 15, int32_t(image->top) + 6), 0xFF336699u);

    // A new document releases the images of the old one.
    const size_t textures = px_texture_count();
    html->set_html("<p>none</p>", "");
    EXPECT_EQ(html->image_loader()->cached_count(), 0u);
    EXPECT_EQ(px_texture_count(), textures - 1);
}

TEST_F(html_control_test, a_fifo_as_img_src_is_refused_without_blocking) {
    const std::string fifo = dir / "pipe";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    html->set_html("<img src=\"file://" + fifo + "\">", "");
    // Starts the reads without a layout or a paint.
    html->preload_images();
    // The refusal is not immediate: the image counts as pending until the loop delivers the
    // failure.
    EXPECT_TRUE(html->images_pending());
    // No writer ever comes: a read that opened the FIFO would hang here and in the pool's end.
    ASSERT_TRUE(loop.run_until([&] { return !html->images_pending(); }));
    EXPECT_TRUE(logged(log, "not a regular file"));
    html->size_hints();
    ASSERT_TRUE(image_fragment(*html));
    // A failed image takes no width, unlike one still being read, which takes 20.
    EXPECT_EQ(image_fragment(*html)->right - image_fragment(*html)->left, 0);
}

TEST_F(html_control_test, only_resource_file_and_data_urls_are_read) {
    html->set_html("<img src=\"http://127.0.0.1:9/x.png\"><img src=\"/etc/x.png\">", "");
    html->preload_images();
    // Both URLs are turned down on the spot, so nothing waits for the loop. They still get cache
    // entries, which is where the count of 2 comes from.
    EXPECT_FALSE(html->images_pending());
    EXPECT_EQ(html->image_loader()->cached_count(), 2u);
    EXPECT_TRUE(logged(log, "only res://, file:// and data: URLs"));
}

TEST_F(html_control_test, data_urls_decode_with_line_breaks_and_log_bad_base64) {
    const std::string png = support::png_of(3, 2, [](int32_t, int32_t) { return 0xFF102030u; });
    std::string broken = base64(png);
    for (size_t at = broken.size() - 1; at > 4; at -= 7) broken.insert(at, at % 2 ? "\r\n" : "\n ");
    // The second form also carries surplus padding and a final newline after the line breaks, and
    // must decode to the same picture.
    for (const std::string& url : {data_url(png), "data:image/png;base64," + broken + "==\n"}) {
        html_image image = decode_data_url(url);
        EXPECT_EQ(image.size, (ipoint{3, 2}));
        // An assertion that ends the test, since the next step reads pixels through this texture.
        ASSERT_NE(image.texture, 0);
        EXPECT_EQ(px_texture_pixels(image.texture, px_texture_1x).pixels[0], 0xFF102030u);
        // The decoder hands the texture over to its caller, who has to release it.
        px_release_texture(image.texture);
    }
    // Has to come before the bad input below, whose message contains the same word.
    EXPECT_FALSE(logged(log, "base64"));
    EXPECT_EQ(decode_data_url("data:image/png;base64,iVBO@@@@").texture, 0);
    EXPECT_TRUE(logged(log, "base64 decode failed"));
}

// A 1 x 1 grey TIFF, uncompressed.
std::string tiny_tiff() {
    // The length is given because the literal contains zero bytes, at which the plain constructor
    // would stop.
    std::string t("II*\0\x08\0\0\0", 8);
    // Both helpers write the low part first: 0x0102 becomes the bytes 02 01, and the wider one
    // writes its low half before its high half.
    auto u16 = [&](uint16_t v) { t += char(v & 0xFF), t += char(v >> 8); };
    auto u32 = [&](uint32_t v) { u16(uint16_t(v & 0xFFFF)), u16(uint16_t(v >> 16)); };
    const uint16_t tags[][2] = {{256, 1}, {257, 1}, {258, 8}, {259, 1}, {262, 1},
                                {273, 0}, {277, 1}, {278, 1}, {279, 1}};
    // The pixel follows everything written before it: 8 bytes of header, a 2 byte count, nine
    // entries of 12 bytes and a closing 4 byte zero, so it lies at offset 122. Adding or removing
    // an entry changes this sum and the count written below.
    const uint32_t pixel_at = 8 + 2 + 9 * 12 + 4;
    u16(9);
    for (const auto& tag : tags) {
        u16(tag[0]);
        u16(3);  // SHORT
        u32(1);
        // The entry for 273 has only a 0 in the table, as its value is the computed offset.
        u32(tag[0] == 273 ? pixel_at : tag[1]);
    }
    u32(0);
    t += '\x80';
    return t;
}

// What the machine's own decoders make of the bytes when asked to guess the format.
bool machine_decodes(const std::string& bytes) {
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
    bool ok = gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(bytes.data()), bytes.size(), nullptr);
    // The close comes first in the condition so that it runs even after a failed write, since a
    // loader must be closed before its last reference goes. The pixbuf belongs to the loader and
    // needs no release of its own.
    ok = gdk_pixbuf_loader_close(loader, nullptr) && ok && gdk_pixbuf_loader_get_pixbuf(loader);
    g_object_unref(loader);
    return ok;
}

bool machine_has_format(const char* name) {
    // The caller owns the list but not the formats in it, whereas each name is a fresh string to
    // be freed. The loop therefore runs to the end instead of returning at the first match.
    GSList* formats = gdk_pixbuf_get_formats();
    bool found = false;
    for (GSList* f = formats; f; f = f->next) {
        gchar* n = gdk_pixbuf_format_get_name(static_cast<GdkPixbufFormat*>(f->data));
        found = found || std::string(n) == name;
        g_free(n);
    }
    g_slist_free(formats);
    return found;
}

TEST_F(html_control_test, only_the_five_formats_are_decoded) {
    const std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"4\">"
                            "<rect width=\"4\" height=\"4\" fill=\"red\"/></svg>";
    // The explicit lengths here and for the BMP keep the zero bytes inside the literals from
    // cutting the data short.
    const std::string gif("GIF89a\x01\0\x01\0\x80\0\0\xff\0\0\0\0\0,\0\0\0\0\x01\0\x01\0\0\x02\x02\x44\x01\0;", 35);
    // 1 x 1, 24 bits, bottom-up: one blue pixel and row padding.
    std::string bmp("BM\x3a\0\0\0\0\0\0\0\x36\0\0\0\x28\0\0\0\x01\0\0\0\x01\0\0\0\x01\0\x18\0\0\0\0\0\x04\0\0\0"
                    "\x13\x0b\0\0\x13\x0b\0\0\0\0\0\0\0\0\0\0\xff\0\0\0",
                    58);
    struct format_case {
        const char* name;
        std::string bytes;
        bool decoded;
        uint32_t pixel;
    };
    const format_case cases[] = {
        {"png", support::png_of(1, 1, [](int32_t, int32_t) { return 0xFF00FF00u; }), true, 0xFF00FF00u},
        {"gif", gif, true, 0xFFFF0000u},
        {"bmp", bmp, true, 0xFF0000FFu},
        {"svg", svg, false, 0},
        {"tiff", tiny_tiff(), false, 0},
        {"xpm", "/* XPM */\nstatic char *x[] = {\"1 1 1 1\", \"a c #ff0000\", \"a\"};\n", false, 0},
    };
    for (const format_case& k : cases) {
        SCOPED_TRACE(k.name);
        // Cleared for each case, so a refusal logged for one format cannot satisfy the check for
        // the next.
        log.lines.clear();
        // Only the bytes are passed, with no file name or media type, so the format has to be
        // recognised from the content.
        html_image image = decode_html_image(reinterpret_cast<const uint8_t*>(k.bytes.data()), k.bytes.size());
        EXPECT_EQ(image.texture != 0, k.decoded);
        if (image.texture) {
            EXPECT_EQ(px_texture_pixels(image.texture, px_texture_1x).pixels[0], k.pixel);
            px_release_texture(image.texture);
        } else {
            EXPECT_TRUE(logged(log, "not a BMP, GIF, ICO, JPEG or PNG image"));
        }
    }
    // The refusal is ours: where the machine has decoders for them, they take these bytes.
    if (machine_has_format("svg")) {
        EXPECT_TRUE(machine_decodes(svg));
    }
    if (machine_has_format("tiff")) {
        EXPECT_TRUE(machine_decodes(tiny_tiff()));
    }
}

TEST_F(html_control_test, images_over_the_cap_are_refused_before_decoding) {
    struct cap_case {
        uint32_t width, height;
    };
    // 9000 x 9000 is over the pixel count, 16385 x 1 over a texture's side.
    for (const cap_case& k : {cap_case{9000, 9000}, cap_case{16385, 1}}) {
        SCOPED_TRACE(k.width);
        log.lines.clear();
        // Eight pixels share a byte and a started byte counts in full: 9000 pixels need 1125
        // bytes, 16385 need 2049. This keeps the encoder's input small, about 10 MB for 81 million
        // pixels.
        const size_t row = (k.width + 7) / 8;
        const std::vector<uint8_t> png =
            support::encode_png(k.width, k.height, 1, 0, std::vector<uint8_t>(row * k.height));
        html_image image = decode_html_image(png.data(), png.size());
        EXPECT_EQ(image.texture, 0);
        // An empty texture alone could also mean a decoding error, so the message is checked to
        // show that the size was the reason.
        EXPECT_TRUE(logged(log, "over the pixel cap"));
    }
}

}  // namespace
