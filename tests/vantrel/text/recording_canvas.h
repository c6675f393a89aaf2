/*
 * Stands in for a real drawing surface: each drawing call is appended to a list for its kind, in
 * call order, and nothing is painted. Text goes through the one RecordingFont that the canvas owns
 * and hands out for every font request. A test runs a painter, reads the lists, and may call clear
 * before the next pass.
 */
#pragma once

// A canvas that records what is drawn on it (rectangles, lines, polylines, texture loads and
// fills), and a font of table widths that records the text it draws, for checks of the
// renderer's painters.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "table_font.h"
#include "vantrel/text/canvas.h"

class RecordingFont : public TableFont {
public:
    using TableFont::TableFont;
    struct Draw {
        vec2 origin;
        double width;
        std::u32string text;
        uint32_t colour;
        bool visible_white_space;
    };
    void draw(vec2 origin, double width, usubstring text, uint32_t colour, bool visible) override {
        // Copies the characters, since the substring may refer to text that changes or goes away
        // before the test looks at it.
        draws.push_back(Draw{origin, width, std::u32string(text.begin(), text.end()), colour, visible});
    }
    void begin_drawing(int32_t) override { ++begun; }
    void end_drawing() override { ++ended; }
    // The first run drawn with exactly this text, or null.
    const Draw* find(const std::u32string& text) const {
        // The result points into draws, so a later draw or a clear can leave it dangling.
        for (const Draw& d : draws)
            if (d.text == text) return &d;
        return nullptr;
    }

    std::vector<Draw> draws;
    int begun = 0;
    int ended = 0;
};

class RecordingCanvas : public Canvas {
public:
    explicit RecordingCanvas(float line_height = 16.0f) : font(line_height) {}
    struct Fill {
        rect box;
        ColorF colour;
        // Tells the two fill calls apart; both go into one list so that their order relative to
        // each other is kept.
        bool exact;
    };
    struct Line {
        vec2 from, to;
        ColorF colour;
        bool dotted;
    };
    struct Polyline {
        std::vector<vec2> points;
        ColorF colour;
    };
    struct TextureFill {
        rect box;
        int32_t texture;
    };
    // What load_texture hands out, apart from the ids tests give their gutter icons.
    static constexpr int32_t kLoadedTexture = 3;

    void fill_rect(double l, double t, double r, double b, ColorF c, uint32_t) override {
        fills.push_back(Fill{rect{l, t, r, b}, c, false});
    }
    void fill_rect_exact(double l, double t, double r, double b, ColorF c, uint32_t) override {
        fills.push_back(Fill{rect{l, t, r, b}, c, true});
    }
    void draw_line(vec2 from, vec2 to, ColorF c) override { lines.push_back(Line{from, to, c, false}); }
    void draw_dotted_line(vec2 from, vec2 to, ColorF c) override { lines.push_back(Line{from, to, c, true}); }
    void draw_polyline(const vec2* points, int32_t count, ColorF c) override {
        // Copies the points, as the caller's array need only last for the call.
        polylines.push_back(Polyline{std::vector<vec2>(points, points + count), c});
    }
    // Name, size and flags are ignored, so all text lands in the same draws list. The canvas keeps
    // ownership: callers must not delete the font or use it after the canvas is gone.
    UnicodeFont* make_font(substring, float, int32_t) override { return &font; }
    double scale() override { return scale_factor; }
    int32_t load_texture(std::string_view path) override {
        // Every load gets the same id, so textures loaded from different files can be told apart
        // only by the paths kept here.
        texture_paths.emplace_back(path);
        return kLoadedTexture;
    }
    void fill_rect_texture(double l, double t, double r, double b, int32_t texture, ColorF) override {
        textures.push_back(TextureFill{rect{l, t, r, b}, texture});
    }
    // Leaves texture_paths, the font's begun and ended counts and scale_factor as they are, so
    // loads and begin/end pairs add up over several passes.
    void clear() {
        fills.clear();
        lines.clear();
        polylines.clear();
        textures.clear();
        font.draws.clear();
    }

    RecordingFont font;
    double scale_factor = 1.0;
    std::vector<Fill> fills;
    std::vector<Line> lines;
    std::vector<Polyline> polylines;
    std::vector<std::string> texture_paths;
    std::vector<TextureFill> textures;
};
