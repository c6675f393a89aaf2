// The popup of a text control: a popup window anchored to a text position of a view, placed below
// or above the anchor's line (keeping the side it last took) or beside another popup it must
// keep clear of, now or, while placement is switched off, once it is switched on again.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "core/geometry.h"
#include "core/ref_counted.h"
#include "ui/popup.h"

class TextBufferView;
class vantrel_text_control;
class window_factory;
class window_impl;

class text_control_popup_window : public popup_window {
public:
    // A negative text position stands for the b end of the first selection region, taken when the
    // popup is first placed. The theme is the one of the view's control.
    text_control_popup_window(window_factory* factory, SP<TextBufferView> view, int64_t text_position);
    // Runs the hide callback first.
    ~text_control_popup_window() override;

    // Below the anchor's right corner, or above it (whichever was taken last is tried first);
    // false when the anchor lies outside the control's visible part.
    bool place(vantrel_text_control* c);
    // Left of the rectangle (screen coordinates) with the tops aligned, or right of it (whichever
    // was taken last is tried first).
    bool place_avoiding(vantrel_text_control* c, const rect& avoid);

    // Switched off, placements wait; switching on runs the last one that waited.
    void set_placement_enabled(bool enabled);
    bool placement_enabled() const { return placement_enabled_; }
    bool has_deferred_placement() const { return bool(deferred_placement_); }

    // Shown once the first placement made its window.
    bool is_shown() const { return popup_window_impl() != nullptr; }

    const SP<TextBufferView>& view() const { return view_; }
    int64_t text_position() const { return text_position_; }
    vec2 anchor() const { return anchor_; }
    int32_t last_kind() const { return last_kind_; }
    // The anchor rectangle in screen coordinates: from the text area's left edge to the anchor's x
    // (less the horizontal offset and the popup's left content margin), one line high.
    rect anchor_rect(vantrel_text_control* c);

    // Run when the popup is destroyed.
    std::function<void()> hide_callback;
    // Subtracted from the anchor's x, so that a popup's own content can line up with the text.
    double horizontal_offset = 0;

private:
    // Until the popup shows, the anchor follows the text position.
    void take_anchor();
    bool place_at(vantrel_text_control* c, const rect& anchor, std::vector<int32_t> kinds);

    SP<TextBufferView> view_;
    int64_t text_position_;
    vec2 anchor_;
    int32_t last_kind_ = 0;
    bool placement_enabled_ = true;
    std::function<void()> deferred_placement_;
};
