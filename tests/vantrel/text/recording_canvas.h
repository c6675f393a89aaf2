#pragma once

// A canvas and a font of table widths that record what is drawn on them, for checks of the
// renderer's painting: rectangles, lines, polylines, texture fills and text runs.

#include <string>
#include <string_view>
#include <vector>

#include "table_font.h"
#include "vantrel/text/canvas.h"

struct DrawnText {
    vec2 origin;
    double width;
    std::u32string text;
    uint32_t colour;
    bool visible_white_space;
};

class RecordingFont : public TableFont {
public:
    using TableFont::TableFont;
    void draw(vec2 origin, double width, usubstring text, uint32_t colour, bool visible) override {
        drawn.push_back(DrawnText{origin, width, std::u32string(text.begin(), text.end()), colour, visible});
    }
    // The first run drawn with exactly this text, or null.
    const DrawnText* find(const std::u32string& text) const {
        for (const DrawnText& d : drawn)
            if (d.text == text) return &d;
        return nullptr;
    }
    std::vector<DrawnText> drawn;
};

class RecordingCanvas : public Canvas {
public:
    struct Rect {
        double left, top, right, bottom;
        ColorF colour;
    };
    struct Line {
        vec2 from, to;
        ColorF colour;
        bool dotted;
    };
    struct TextureFill {
        double left, top, right, bottom;
        int32_t texture;
    };

    void fill_rect(double l, double t, double r, double b, ColorF c, uint32_t) override {
        rects.push_back(Rect{l, t, r, b, c});
    }
    void fill_rect_exact(double l, double t, double r, double b, ColorF c, uint32_t) override {
        rects.push_back(Rect{l, t, r, b, c});
    }
    void draw_line(vec2 from, vec2 to, ColorF c) override { lines.push_back(Line{from, to, c, false}); }
    void draw_dotted_line(vec2 from, vec2 to, ColorF c) override { lines.push_back(Line{from, to, c, true}); }
    void draw_polyline(const vec2* points, int32_t count, ColorF) override {
        polylines.emplace_back(points, points + count);
    }
    UnicodeFont* make_font(substring, float, int32_t) override { return &font; }
    double scale() override { return 1.0; }
    int32_t load_texture(std::string_view path) override {
        texture_paths.emplace_back(path);
        return 7;
    }
    void fill_rect_texture(double l, double t, double r, double b, int32_t texture, ColorF) override {
        texture_fills.push_back(TextureFill{l, t, r, b, texture});
    }

    RecordingFont font;
    std::vector<Rect> rects;
    std::vector<Line> lines;
    std::vector<std::vector<vec2>> polylines;
    std::vector<std::string> texture_paths;
    std::vector<TextureFill> texture_fills;
};
