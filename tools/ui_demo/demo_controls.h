// The controls of the toolkit's demo window: a line of text, a button, a scroll bar with its
// puck, and the panel that lays them out in rows. Their look comes from the theme through the
// theme classes they name.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/geometry.h"
#include "ui/control.h"
#include "ui/font_descriptor.h"
#include "ui/themed_control.h"

// One line of text in a font descriptor's font, vertically centred in the frame.
class text_line_control : public control {
public:
    text_line_control(std::string text, float size, bool bold, color colour);

    void paint(px_render_context* context, const rect& dirty) override;
    ::size_hints size_hints() override;

private:
    std::string text_;
    font_descriptor font_;
    color colour_;
};

// A themed container of the theme class "button_control" around its caption.
SP<themed_container_control> make_button(const char* caption);

// A themed control of the given theme class, sized by its content margin.
SP<themed_control> make_icon(const char* theme_class);

// The scroll bar ("scroll_bar_control") and its puck ("puck_control"), which covers the given
// part of the bar's length inside its content margin.
class demo_scroll_bar : public themed_control {
public:
    demo_scroll_bar(double start, double end);
    void layout() override;
    control* puck() const { return puck_.get(); }

private:
    SP<themed_control> puck_;
    double start_, end_;
};

// A layer-0 texture of plain white that the theme tints; the theme does not replace it.
class solid_themed_control : public themed_control {
public:
    explicit solid_themed_control(const char* theme_class);
    ~solid_themed_control() override;
    bool is_property_themed(substring name) override;

private:
    int32_t texture_;
};

// Lays its children out in rows from the top: each row at its controls' minimum heights, the
// controls side by side at their minimum widths, or one control stretched across the width.
// Counts its paints, so that the program knows when a frame has reached the window.
class demo_panel : public control {
public:
    struct row {
        std::vector<control*> controls;
        bool stretch = false;
        double height = 0;  // logical; 0: the tallest minimum height
    };

    // In logical units.
    explicit demo_panel(double padding, double row_gap, double column_gap)
        : padding_(padding), row_gap_(row_gap), column_gap_(column_gap) {}

    // Adds the controls as children, in a row of their own.
    void add_row(std::vector<control*> controls, bool stretch = false, double height = 0);

    void paint(px_render_context* context, const rect& dirty) override;
    void layout() override;
    // The size the rows need, in pixels.
    vec2 content_size();

    int32_t paints = 0;

private:
    std::vector<row> rows_;
    double padding_, row_gap_, column_gap_;
};
