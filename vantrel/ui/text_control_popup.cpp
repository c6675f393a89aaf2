/*
 * Places a popup window next to a text position and ties its life to the state of the control that
 * shows it. The control's half owns the popup, keeps a copy of the selection under the region name
 * "popup", and decides on each placement whether the popup stands at its anchor, beside the
 * auto-complete list, or is hidden. The window's half turns the text position into a screen
 * rectangle and passes it to show_at with two sides in order of preference. While placement is
 * switched off, that last step is stored and runs later.
 */
#include "vantrel/ui/text_control_popup.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "px/platform.h"
#include "ui/theme.h"
#include "ui/window_impl.h"
#include "vantrel/text/text_buffer_selection.h"
#include "vantrel/text/text_buffer_view.h"
#include "vantrel/ui/vantrel_text_control.h"

namespace {

SP<theme> theme_of(const SP<TextBufferView>& view) {
    return view && view->owner_control ? view->owner_control->theme_ : SP<theme>();
}

// Closed on every side, and the anchor's sides taken in either order: an anchor pulled left of
// the text area's edge by the offsets still counts while its line is visible.
bool anchor_meets(const rect& anchor, const rect& visible) {
    const double left = std::min(anchor.left, anchor.right), right = std::max(anchor.left, anchor.right);
    // Touching edges count horizontally but not vertically: an anchor top of 600 fails against a
    // visible bottom of 600. place() adds 1 to the bottom first, so there it passes.
    return left <= visible.right && right >= visible.left && anchor.top < visible.bottom && anchor.bottom > visible.top;
}

rect offset_by(rect r, vec2 d) { return {r.left + d.x, r.top + d.y, r.right + d.x, r.bottom + d.y}; }

}  // namespace

// The base class is initialised before the members, so theme_of reads the view before it is moved
// into view_.
text_control_popup_window::text_control_popup_window(window_factory* factory, SP<TextBufferView> view,
                                                     int64_t text_position)
    : popup_window(theme_of(view), factory), view_(std::move(view)), text_position_(text_position) {}

text_control_popup_window::~text_control_popup_window() {
    // The member is emptied before the call, so the callback runs at most once.
    if (hide_callback) std::exchange(hide_callback, nullptr)();
}

rect text_control_popup_window::anchor_rect(vantrel_text_control* c) {
    const vec2 origin = px_window_screen_origin(control::px_window(c));
    const rect area = view_->text_area_rect(offset_by(control::rect_in_window(c), origin));
    rect r;
    r.left = area.left;
    r.top = area.top + anchor_.y;
    // May fall left of r.left: with the area at 100, anchor x 0, offset 10 and margin 4 it is 86.
    // anchor_meets accepts such a reversed rectangle.
    r.right = area.left + (anchor_.x - horizontal_offset) - content_margin().left;
    r.bottom = r.top + std::round(view_->lineHeight());
    return r;
}

// A negative position is replaced once, so later selection changes do not move the popup. Once the
// popup is shown, the anchor is frozen too.
void text_control_popup_window::take_anchor() {
    if (is_shown()) return;
    if (text_position_ < 0) {
        const RegionSet& sel = view_->sel();
        text_position_ = sel.empty() ? 0 : sel[0].b;
    }
    anchor_ = view_->textToLayout(text_position_);
}

bool text_control_popup_window::place(vantrel_text_control* c) {
    if (!c || !control::px_window(c)) return false;
    take_anchor();
    const rect anchor = anchor_rect(c);
    const vec2 origin = px_window_screen_origin(control::px_window(c));
    rect visible = offset_by(control::visible_rect_in_window(c), origin);
    visible.bottom += 1;
    if (!anchor_meets(anchor, visible)) return false;
    if (last_kind_ == above_right) return place_at(c, anchor, {above_right, below_right});
    return place_at(c, anchor, {below_right, above_right});
}

bool text_control_popup_window::place_avoiding(vantrel_text_control* c, const rect& avoid) {
    if (!c || !control::px_window(c)) return false;
    take_anchor();
    if (last_kind_ == right) return place_at(c, avoid, {right, left});
    return place_at(c, avoid, {left, right});
}

// True means the placement was accepted, not that the window is showing. A newer waiting placement
// replaces an older one, and last_kind_ changes only when a placement runs.
bool text_control_popup_window::place_at(vantrel_text_control* c, const rect& anchor, std::vector<int32_t> kinds) {
    // The control outlives its popups (it hides them before it goes), so a waiting placement may
    // keep it by its plain pointer.
    auto placement = [this, c, anchor, kinds = std::move(kinds)] {
        last_kind_ = show_at(dynamic_cast<window_impl*>(c->window_), anchor, kinds);
    };
    if (placement_enabled_) placement();
    else deferred_placement_ = std::move(placement);
    return true;
}

void text_control_popup_window::set_placement_enabled(bool enabled) {
    placement_enabled_ = enabled;
    if (enabled && deferred_placement_) std::exchange(deferred_placement_, nullptr)();
}

// ---- the control's popup

bool vantrel_text_control::isPopupVisible() const { return popup_ && popup_->is_shown(); }

text_control_popup_window* vantrel_text_control::popup() const { return popup_.get(); }

void vantrel_text_control::show_popup(SP<text_control_popup_window> p, int32_t flags) {
    // Must precede the snapshot below, because hiding an old popup erases the "popup" regions.
    hide_popup();
    if ((flags & popup_excludes_auto_complete) && isAutoCompleteVisible()) hide_auto_complete();
    NamedRegions& kept = view_->selection()->mutableNamedRegions()[buffer()->regionName("popup")];
    kept = NamedRegions{};
    kept.regions = view_->sel();
    popup_ = std::move(p);
    popup_flags_ = flags;
    // May hide the new popup again at once, so popup_ can be null when this returns.
    place_popup();
}

void vantrel_text_control::hide_popup() {
    if (!popup_) return;
    // The popup may run its hide callback, which may ask about this control: drop it first.
    SP<text_control_popup_window> p = std::move(popup_);
    p->close();
    p = nullptr;
    view_->selection()->mutableNamedRegions().erase(buffer()->regionName("popup"));
}

// A popup that cannot be placed is closed, not kept for later. Beside auto-complete it keeps 4
// units clear on both sides: a list from 200 to 300 is avoided as 196 to 304.
void vantrel_text_control::place_popup() {
    if (!popup_) return;
    const bool auto_complete = isAutoCompleteVisible();
    if ((popup_flags_ & popup_excludes_auto_complete) && auto_complete) {
        hide_popup();
        return;
    }
    bool placed;
    if (auto_complete) {
        rect avoid = auto_complete_popup_rect();
        avoid.left -= 4;
        avoid.right += 4;
        placed = popup_->place_avoiding(this, avoid);
    } else {
        placed = popup_->place(this);
    }
    if (!placed) hide_popup();
}

void vantrel_text_control::check_popup_selection() {
    if (!popup_ || !(popup_flags_ & popup_hide_on_selection_change)) return;
    const NamedRegions* kept = view_->selection()->findNamedRegions("popup");
    const RegionSet& sel = view_->sel();
    // A missing snapshot or a different number of regions counts as a change, and then the loop
    // below never indexes either set.
    bool same = kept && kept->regions.size() == sel.size();
    for (size_t i = 0; same && i < sel.size(); ++i) same = kept->regions[i].sameEnds(sel[i]);
    if (!same) hide_popup();
}
