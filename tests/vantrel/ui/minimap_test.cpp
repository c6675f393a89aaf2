/*
 * Runs a minimap beside a scrolling text control in a headless window and checks its size, scroll,
 * mouse handling and painting against figures worked out by hand. Scrolling is tested both ways:
 * the main view moves and the minimap's box is read, or pointer events go to the window and the
 * main view's position is read. A fixture builds the controls and tears them down under a clock
 * that the tests move. Painting is checked apart from the window, by drawing into an image surface
 * and reading single pixels.
 */
#include "vantrel/ui/minimap.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "core/clock.h"
#include "core/settings.h"
#include "core/ui_queue.h"
#include "core/work_queue.h"
#include "px/headless/headless.h"
#include "px/keys.h"
#include "px/render_context.h"
#include "text_control_fixture.h"
#include "ui/scroll_area.h"
#include "ui/window_factory.h"
#include "ui/window_impl.h"
#include "vantrel/text/buffer_source.h"
#include "vantrel/text/token_storage.h"

namespace {

// The style from the settings, measured with the mock font (lines 10 high, characters 10
// wide), over a white scheme with a blue minimap border.
class minimap_services : public mock_view_services {
public:
    void applyStyle(ViewStyle& style, settings& s, Canvas* canvas, SyntaxLoader*, StylerManager*) override {
        style.apply(s, nullptr, nullptr);
        mock_view_services::applyStyle(style, s, canvas, nullptr, nullptr);
        style.globals.background = ColorF{1, 1, 1, 1};
        style.globals.minimap_border = ColorF{0, 0, 1, 1};
    }
};

std::u32string numbered_lines(int count) {
    std::u32string text;
    // The newline after the last number opens one more, empty line, so 100 numbers make 101 lines.
    for (int i = 0; i < count; ++i) text += U"line " + utf8_to_utf32(std::to_string(i)) + U"\n";
    return text;
}

// A text control 200 x 100 in a scroll area with the minimap right of it (40 x 100), in a
// headless window, under a test clock. The text is 101 lines, 1,010 high: the main view scrolls
// 910 without passing the end, the minimap (zoom 5) is 202 high and overflows by 102.
struct Minimap : testing::Test {
    static constexpr double kStart = 700000000.0;

    void SetUp() override { open({}); }
    void TearDown() override { close(); }

    void open(value::object_t view_settings) {
        set_time(kStart);
        px_headless_install();
        buffer->storage().setSyntax(make_demo_syntax());
        buffer->insertCharacters(0, numbered_lines(100), true);
        buffer->clearUndo();
        text =
            SP<vantrel_text_control>(new vantrel_text_control(buffer, text_control_environment{}, &canvas, &services));
        view_settings.emplace("word_wrap", value(false));
        view_settings.emplace("gutter", value(false));
        text->view()->setSettings(SP<settings>(new settings(value(std::move(view_settings)))));
        area = SP<scroll_area_control>(new scroll_area_control(text.get(), text.get()));
        map = SP<vantrel_minimap_control>(new vantrel_minimap_control(text->view(), &canvas, &services));
        root = SP<::control>(new ::control);
        ::control::add_child(root.get(), area.get());
        ::control::add_child(root.get(), map.get());
        ::control::set_frame(area.get(), rect{0, 0, 200, 100});
        ::control::set_frame(map.get(), rect{200, 0, 240, 100});
        // The window gets the bare pointer of root, which the fixture keeps alive; close()
        // therefore resets the window first.
        window.reset(factory.create_window(nullptr, 240, 100, "minimap", 0, root.get()));
        ASSERT_TRUE(window);
        ::control::layout_if_needed(area.get());
        ::control::layout_if_needed(map.get());
        map->sync();
    }
    // Undoes one open(). A test may call the pair itself to start over, and TearDown then closes
    // the second setup. The buffer isn't released here, so another open() would insert its 100
    // lines into the old text.
    void close() {
        window.reset();
        root = nullptr;
        area = nullptr;
        map = nullptr;
        text = nullptr;
        px_headless_uninstall();
        px_ui_work_queue()->clear();
        clear_test_time();
    }

    void set_time(double seconds) {
        now = seconds;
        // Adding 0.5 rounds to the nearest microsecond. Near 700,000,000 s a double is only good
        // to about a tenth of a microsecond, so a sum can land just below the wanted value, and
        // truncation would lose a whole one.
        set_test_time_us(int64_t(seconds * 1e6 + 0.5));
    }
    TextBufferView& main() { return *text->view(); }
    // Scrolls the main view at once, as a scroll command does.
    void scroll_main(double y) {
        main().setViewportPosition(vec2{main().viewportPosition().x, y}, false);
        ::control::layout_if_needed(area.get());
    }
    double mini_scroll() { return map->mini_view()->displayedPosition().y; }

    // Events through the window, at window points.
    void button(vec2 p, bool press) {
        px_event e;
        e.type = px_event_button;
        e.window = window->platform_window();
        e.button = {p.x, p.y, px_button_left, press ? 1 : 0, press ? px_state_left : 0};
        window->handle_event(e);
    }
    void motion(vec2 p, vec2 velocity = {}) {
        px_event e;
        e.type = px_event_move;
        e.window = window->platform_window();
        e.move = {};
        e.move.x = p.x;
        e.move.y = p.y;
        e.move.velocity_x = velocity.x;
        e.move.velocity_y = velocity.y;
        // The left button counts as held in each motion, even after a release. The last motion of
        // the box drag test therefore shows that the release itself ended the drag.
        e.move.state = px_state_left;
        window->handle_event(e);
    }
    void escape() {
        px_event e;
        e.type = px_event_key;
        e.window = window->platform_window();
        e.key = {1, px_key_escape, 0};
        window->handle_event(e);
    }
    // Changes a setting of the main view (and so of the minimap view) as a settings file does.
    void set_setting(const char* key, value v) {
        main().viewSettings()->set(key, v);
        main().viewSettings()->notify_observers();
    }

    minimap_services services;
    MockCanvas canvas;
    SP<TextBuffer> buffer{new TextBuffer(nullptr, nullptr, nullptr, nullptr)};
    SP<vantrel_text_control> text;
    SP<scroll_area_control> area;
    SP<vantrel_minimap_control> map;
    SP<::control> root;
    default_window_factory factory;
    std::unique_ptr<window_impl> window;
    double now = 0;
};

TEST_F(Minimap, ZoomIsHalfTheLineHeightAndTheWidthFollowsTheParent) {
    EXPECT_EQ(map->zoom(), 5.0f);
    EXPECT_EQ(map->mini_view()->selection(), main().selection()) << "folds show in the minimap too";

    // Paddings make the lines 16 high: zoom 8, and the minimap takes about a / 9 of the room a
    // right of the gutter, at most 150.
    set_setting("line_padding_top", value(3));
    set_setting("line_padding_bottom", value(3));
    map->sync();
    EXPECT_EQ(map->zoom(), 8.0f);
    const double g = main().gutterWidth();
    // The gutter width is added to the root's width, so room is what remains beside it: 940 / 9 =
    // 104.4 gives 104, 5000 / 9 would be 555 and stops at 150, and a parent narrower than its
    // gutter gives 0 instead of a negative width.
    struct Case {
        double room;
        double width;
    } cases[] = {{940, 104}, {45, 5}, {5000, 150}, {0, 0}, {-30, 0}};
    for (const Case& c : cases) {
        ::control::set_frame(root.get(), rect{0, 0, c.room + g, 100});
        const size_hints h = map->size_hints();
        EXPECT_EQ(h.preferred, (vec2{c.width, 0})) << c.room;
        EXPECT_EQ(h.min, (vec2{0, 0}));
        EXPECT_TRUE(std::isinf(h.max.x) && std::isinf(h.max.y));
    }
    SP<vantrel_minimap_control> loose(new vantrel_minimap_control(text->view(), &canvas, &services));
    EXPECT_EQ(loose->size_hints().preferred, (vec2{0, 0})) << "no parent";
}

TEST_F(Minimap, ZoomWaitsForAFontInsteadOfBecomingZero) {
    SP<TextBuffer> other(new TextBuffer(nullptr, nullptr, nullptr, nullptr));
    SP<TextBufferView> fontless = other->createView(&canvas, nullptr);
    // Half of a line height of 0 would be zoom 0. Lengths of the main view are divided by the zoom
    // to place them in the minimap, so it must stay positive before a font is known.
    ASSERT_EQ(fontless->lineHeight(), 0.0f);
    SP<vantrel_minimap_control> m(new vantrel_minimap_control(fontless, &canvas, nullptr));
    m->sync();
    EXPECT_GT(m->zoom(), 0.0f);
    EXPECT_EQ(m->mini_view()->displayedPosition(), (vec2{0, 0}));
}

TEST_F(Minimap, ViewportBoxAndMinimapScrollFollowTheMainView) {
    // The minimap scrolls by the main view's share of its range, and the box sits at main_y / 5
    // less that scroll. For 455: 455 / 910 x 102 = 51, and 91 - 51 = 40. For 100 the scroll of
    // 11.2 becomes the whole pixel 11, and 20 - 11 = 9. For 1000 it would be 112 but is held at
    // 102, so the box moves on to 200 - 102 = 98.
    struct Step {
        double main_y;
        double mini_scroll;
        double box_top;
    } steps[] = {
        {0, 0, 0},       {455, 51, 40},  // half way: the minimap is half way through its overflow too
        {910, 102, 80},                  // at the bottom: the minimap's bottom
        {1000, 102, 98},                 // past the end: the minimap stays at its bottom
        {100, 11, 9},
    };
    for (const Step& s : steps) {
        scroll_main(s.main_y);
        ASSERT_EQ(main().displayedPosition().y, s.main_y);
        EXPECT_EQ(mini_scroll(), s.mini_scroll) << s.main_y;
        const rect box = map->main_viewport_rect(vec2{0, 0});
        EXPECT_DOUBLE_EQ(box.top, s.box_top) << s.main_y;
        EXPECT_DOUBLE_EQ(box.bottom - box.top, 20.0) << "the main viewport at a fifth";
        EXPECT_DOUBLE_EQ(box.right - box.left, (200 - main().gutterWidth()) / 5);
    }
}

TEST_F(Minimap, ShortTextKeepsTheMinimapAtTheTop) {
    close();
    // A new buffer, as open() adds its 100 lines to whatever the buffer already holds.
    buffer = SP<TextBuffer>(new TextBuffer(nullptr, nullptr, nullptr, nullptr));
    open({{"scroll_past_end", value(false)}});
    buffer->eraseCharacters(Region(buffer->textPoint(9, 0), buffer->size()));
    ::control::layout_if_needed(area.get());
    scroll_main(0);
    map->sync();
    EXPECT_EQ(mini_scroll(), 0.0);
    EXPECT_EQ(map->main_viewport_rect(vec2{0, 0}).top, 0.0);
}

TEST_F(Minimap, ClickOutsideTheBoxCentresTheClickedLine) {
    // With the main view at the top the box covers 0 to 20, so this press misses it and counts as
    // a click on the text.
    button(vec2{210, 60.5}, true);  // minimap y 60: layout y 300, line 30
    button(vec2{210, 60.5}, false);
    EXPECT_FALSE(window->is_dragging());
    // Line 30 (layout 300) in the middle of the 90 pixels where a caret counts as visible.
    EXPECT_EQ(main().viewportPosition().y, 255.0);
}

TEST_F(Minimap, DraggingTheBoxScrollsTheMainViewAndResetsItsHorizontalScroll) {
    buffer->insertCharacters(0, std::u32string(60, U'x'), true);  // a line wider than the view
    main().setViewportPosition(vec2{30, 0}, false);
    ::control::layout_if_needed(area.get());
    ASSERT_EQ(main().displayedPosition().x, 30.0);

    button(vec2{210, 5.5}, true);  // inside the box (0..20): grabbed 5.5 below its top
    ASSERT_TRUE(window->is_dragging());
    EXPECT_EQ(main().viewportPosition(), (vec2{30, 0})) << "a press alone moves nothing";
    // The box top is the pointer's y less the 5.5 it was grabbed at, kept within 0 to 80 (100 less
    // the box's 20), and the main view takes the same share of 910: 45.5 - 5.5 = 40, and 40 / 80 x
    // 910 = 455. The moves also set the horizontal scroll to 0.
    struct Step {
        double pointer_y;
        double main_y;
    } steps[] = {
        {45.5, 455},            // box top 40 of a range 80: half way
        {5.5, 0},    {-50, 0},  // above the minimap: the top
        {85.5, 910},            // the box at the bottom: the largest scroll
        {300, 910},             // below: no further
    };
    for (const Step& s : steps) {
        motion(vec2{215, s.pointer_y});
        EXPECT_EQ(main().viewportPosition(), (vec2{0, s.main_y})) << s.pointer_y;
    }
    button(vec2{215, 85.5}, false);
    EXPECT_FALSE(window->is_dragging());
    motion(vec2{215, 20});
    EXPECT_EQ(main().viewportPosition().y, 910.0) << "the drag is over";
}

TEST_F(Minimap, WithoutScrollToClickedTextAClickJumpsTheBoxCentredOnItAndEscapeRestores) {
    set_setting("minimap_scroll_to_clicked_text", value(false));
    // Starting at 100 and not at 0 tells a restored position apart from a reset to the top. The
    // box then covers 9 to 29, so the press at 60 is outside it.
    scroll_main(100);
    button(vec2{210, 60}, true);
    ASSERT_TRUE(window->is_dragging());
    // Grabbed at the box's middle (10): top 50 of a range 80.
    EXPECT_EQ(main().viewportPosition().y, std::floor(50.0 / 80.0 * 910.0));
    motion(vec2{210, 70});
    EXPECT_EQ(main().viewportPosition().y, std::floor(60.0 / 80.0 * 910.0));
    escape();
    EXPECT_FALSE(window->is_dragging());
    EXPECT_EQ(main().viewportPosition().y, 100.0) << "back where it was before the drag";
}

TEST_F(Minimap, HoverComesAtOnceWhenThePointerStaysInsideElseAfterAWait) {
    auto hovered = [&] { return (map->attributes & attribute_hover) != 0; };
    auto step = [&](double seconds) {
        set_time(now + seconds);
        ::control::step_animations(map.get(), now);
    };
    // Moving slowly inside: at once.
    motion(vec2{220, 50}, vec2{20, 0});
    EXPECT_TRUE(hovered());
    map->mouse_leave();
    EXPECT_FALSE(hovered());

    // Sweeping out within a tenth of a second: only after 0.05 s.
    motion(vec2{235, 50}, vec2{200, 0});
    // 235 + 200 x 0.1 = 255 lies beyond the right edge at 240, so hover has to wait. The slow
    // motion before would only have reached 222.
    EXPECT_FALSE(hovered());
    ASSERT_TRUE(::control::find_animation(map.get(), "hover_animation"));
    step(0.04);
    EXPECT_FALSE(hovered());
    step(0.02);
    EXPECT_TRUE(hovered());
    EXPECT_FALSE(::control::find_animation(map.get(), "hover_animation"));

    // Leaving cancels a wait.
    map->mouse_leave();
    // This motion has no velocity at all, and that too starts the wait instead of hovering at
    // once.
    motion(vec2{220, 50});
    ASSERT_TRUE(::control::find_animation(map.get(), "hover_animation"));
    map->mouse_leave();
    EXPECT_FALSE(::control::find_animation(map.get(), "hover_animation"));
    // Longer than the wait, so one that still ran would have set hover by now.
    step(0.1);
    EXPECT_FALSE(hovered());
}

// The minimap painted alone into a 40 x 100 surface.
struct painted_minimap {
    // Paints once, in the constructor, so a test that changes a setting makes a new object to see
    // the effect. The flush makes sure cairo's pending drawing is in memory before at() reads the
    // pixels.
    explicit painted_minimap(vantrel_minimap_control* m) : map(m) {
        surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 40, 100);
        cairo_render_context r(surface, rect{0, 0, 40, 100});
        map->paint(&r, rect{0, 0, 40, 100});
        cairo_surface_flush(surface);
    }
    ~painted_minimap() { cairo_surface_destroy(surface); }
    color at(int x, int y) const {
        // The stride is in bytes, so the row is found before the cast to 32 bit pixels. ARGB32
        // holds a pixel as one native integer with alpha on top, which the shifts take apart
        // whatever the byte order. Its colours are premultiplied by alpha, which changes nothing
        // for opaque pixels.
        const auto* row = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(surface) +
                                                            y * cairo_image_surface_get_stride(surface));
        const uint32_t p = row[x];
        return color::from_rgba(uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p), uint8_t(p >> 24));
    }
    bool white(int x, int y) const { return at(x, y) == color::from_rgba(255, 255, 255); }
    bool blue(int x, int y) const {
        const color c = at(x, y);
        return c.b() > 200 && c.r() < 100;
    }
    bool grey(int x, int y) const {
        const color c = at(x, y);
        // White has equal channels too; the bound on red keeps it out.
        return c.r() < 255 && c.r() == c.g() && c.g() == c.b();
    }
    vantrel_minimap_control* map;
    cairo_surface_t* surface;
};

TEST_F(Minimap, PaintDrawsTheBoxWithCutCornersAndTheBorderOnlyWhenOpaque) {
    scroll_main(455);  // box rows 40..60
    {
        painted_minimap p(map.get());
        // Rows 39 and 60 lie just outside the box and 40 and 59 are its first and last, so an edge
        // off by one pixel fails.
        EXPECT_TRUE(p.white(20, 39));
        EXPECT_TRUE(p.grey(20, 40));
        EXPECT_TRUE(p.grey(20, 59));
        EXPECT_TRUE(p.white(20, 60));
        EXPECT_TRUE(p.white(0, 40)) << "cut corner";
        EXPECT_TRUE(p.grey(0, 41));
        EXPECT_TRUE(p.white(39, 59)) << "cut corner";
    }
    set_setting("draw_minimap_border", value(true));
    {
        painted_minimap p(map.get());
        EXPECT_TRUE(p.blue(20, 40));
        EXPECT_TRUE(p.blue(20, 59));
        EXPECT_TRUE(p.blue(0, 50));
        EXPECT_TRUE(p.blue(39, 50)) << "not scrolled sideways: the control's last column";
        EXPECT_TRUE(p.grey(20, 50));
    }
    // Themes set the box through the class's properties.
    const property* opacity = map->property_class().find("viewport_opacity");
    ASSERT_TRUE(opacity);
    EXPECT_TRUE(opacity->is_default(map.get()));
    EXPECT_TRUE(map->property_class().find("viewport_color")->is_default(map.get()));
    // The border setting is still on, so white at the box's edges shows that opacity 0 drops the
    // border along with the fill.
    opacity->set(map.get(), value(0.0));
    EXPECT_EQ(map->viewport_opacity(), 0.0f);
    {
        painted_minimap p(map.get());
        for (int y : {39, 40, 50, 59, 60})
            for (int x : {0, 20, 39}) EXPECT_TRUE(p.white(x, y)) << x << "," << y;
    }
}

// A load that ends only when the test ends it.
class pending_source : public BufferSource {
public:
    const std::string& path() const override { return path_; }
    const std::string& name() const override { return path_; }
    int32_t encoding() const override { return 0; }
    void setEncoding(int32_t) override {}
    // Keeps the storage and never reports back to the buffer, which therefore stays in its loading
    // state.
    void load(TextBuffer*, std::unique_ptr<TokenStorage> storage) override { storage_ = std::move(storage); }
    void cancelLoad() override { storage_ = nullptr; }
    float progress() const override { return 0.5f; }
    std::unique_ptr<OutStream> openOutStream(int32_t, int32_t) override { return nullptr; }
    void prioritize() override {}
    std::unique_ptr<TokenStorage> storage_;

private:
    std::string path_;
};

TEST_F(Minimap, WhileLoadingOnlyTheBackgroundShows) {
    buffer->load(std::make_unique<pending_source>());
    ASSERT_TRUE(buffer->isLoading());
    painted_minimap p(map.get());
    // Steps of 3 touch both edge columns, 0 and 39, and the rows 0 to 18 where the box would be
    // with the main view at the top.
    for (int y = 0; y < 100; y += 3)
        for (int x = 0; x < 40; x += 3) ASSERT_TRUE(p.white(x, y)) << x << "," << y;
}

}  // namespace
