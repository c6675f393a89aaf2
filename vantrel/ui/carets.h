// The text control's carets: the blink opacity of each caret style, the caret child control that
// draws one caret, and the record the control keeps per shown caret. UI thread only.
#pragma once

#include <cstdint>

#include "core/geometry.h"
#include "core/ref_counted.h"
#include "ui/control.h"

// The caret's opacity byte at time now (seconds) for a blink that started at start, with a whole
// cycle of period seconds and a caret style (caret_solid ... caret_blink). Time advances in steps
// of 1/30 s and the answer in steps of 16, except for the full 255.
uint8_t caret_opacity(double now, double start, double period, int32_t style);
// Seconds from now until caret_opacity answers another value; -1 when it never does (no blinking).
// A change further off than an hour answers an hour, so that the wait stays bounded.
double caret_opacity_change_delay(double now, double start, double period, int32_t style);

enum : int32_t {
    caret_kind_line = 0,
    caret_kind_overwrite_bar = 1,
    caret_kind_block_empty = 2,
    caret_kind_block = 3,
};

// One caret, placed over the text as a child of the text control.
class caret_control : public control {
public:
    static const ::property_class& class_properties();
    const ::property_class& property_class() const override;

    // Draws thickness one-pixel strokes, clipped to the right of the gutter edge.
    void paint(px_render_context* context, const rect& dirty) override;

    // The scheme's caret colour; the high byte is the blink opacity.
    color colour{0xFF000000u};
    // The gutter's right edge in the parent's coordinates.
    double gutter_edge = 0.0;
    int32_t kind = caret_kind_line;
    int32_t thickness = 1;
    // Asked for while it is the one blinking caret, so that blinking repaints only the caret.
    bool own_layer = false;
};

// A shown caret: the selection region it belongs to (0 for the drop caret), the width of the
// character under it, whether the region is empty, its control and its rounded layout position
// relative to the text area.
struct caret_record {
    int32_t index = 0;
    int32_t char_width = 0;
    bool empty = true;
    SP<caret_control> control;
    vec2 position;
};
