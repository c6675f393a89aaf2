// The text control's side of its scroll area: it takes the viewport rectangles the area hands
// it, reports and accepts scroll positions, and anchors the position to the line at the top of
// the viewport (the region set "scroll_position"), so that edits above the viewport leave the
// same line at the top.
#include <cmath>

#include "vantrel/text/text_buffer.h"
#include "vantrel/text/text_buffer_selection.h"
#include "vantrel/text/text_buffer_view.h"
#include "vantrel/text/unicode_font.h"
#include "vantrel/ui/auto_complete.h"
#include "vantrel/ui/minimap.h"
#include "vantrel/ui/vantrel_text_control.h"

namespace {

constexpr int32_t scroll_position_flags = 256;

}  // namespace

// With a scroll area the move is left to it; without one there is only a repaint to ask for.
void vantrel_text_control::viewport_notification(vec2 position, bool animate) {
    tell_parent_size_changed();
    if (scroller_) scroller_->scroll_to(position, animate, true);
    else control::invalidate(this);
}

void vantrel_text_control::viewport_changed(const rect& visible, const rect& target_visible) {
    double w = visible.right - visible.left;
    const double h = visible.bottom - visible.top;
    const vec2 old_size = view_->viewport_size;
    // Tested before the gutter is taken off, so a viewport narrower than its gutter still counts
    // as the first real size.
    const bool first = (w != 0.0 || h != 0.0) && old_size == vec2{0.0, 0.0};
    // With a gutter of 50, a width of 800 leaves 750 for text, and a width of 30 leaves 0.
    w = std::max(0.0, w - view_->gutterWidth());

    const vec2 origin{target_visible.left, target_visible.top};
    const vec2 displayed{visible.left, visible.top};
    // The wrap width is compared as a float because it is set as one below; a double such as 750.1
    // would not match its float form.
    if (old_size == vec2{w, h} && view_->autoWrapWidth() == float(w) && view_->viewportPosition() == origin &&
        view_->displayedPosition() == displayed)
        return;

    view_->viewport_size = vec2{w, h};
    view_->setAutoWrapWidth(float(w));
    view_->setViewportPositions(displayed, origin);

    const ViewStyle& style = view_->style();
    const bool wraps_at_viewport = style.layout.word_wrap && style.layout.wrap_width == 0.0f;
    // Width affects the content's height only when lines wrap at the viewport. Height matters
    // because size_hints() adds it when scrolling past the end.
    if (first || h != old_size.y || (wraps_at_viewport && w != old_size.x)) tell_parent_size_changed();
    refresh_carets();
    if (isAutoCompleteVisible() && !auto_complete()->reshow()) hide_auto_complete();
    // Comes after the auto-complete step, since place_popup() checks whether that list is still
    // visible.
    place_popup();
    // Layer tiles are sized from the viewport. A change from 750.2 to 750.8 keeps the layers; one
    // from 750.8 to 751 drops them.
    if (std::floor(w) != std::floor(old_size.x) || std::floor(h) != std::floor(old_size.y)) release_layers();
    control::invalidate(this);
    if (auto* m = dynamic_cast<vantrel_minimap_control*>(minimap)) m->sync();
}

vec2 vantrel_text_control::scroll_position() {
    const NamedRegions* anchor = view_->selection()->findNamedRegions("scroll_position");
    if (!anchor || anchor->regions.empty()) return view_->viewportPosition();
    const vec2 p = view_->textToLayout(anchor->regions[0].a);
    return vec2{p.x + scroll_anchor_offset_.x, p.y + scroll_anchor_offset_.y};
}

// Stores the start of the nearest line and the distance from it. For position y 410 and a line at
// 400 the offset is 10; if edits push that line to 460, scroll_position() returns 470.
void vantrel_text_control::set_scroll_position(vec2 position) {
    TextBuffer* b = buffer();
    const int64_t nearest = view_->layoutToText(position);
    int32_t row = 0, column = 0;
    b->rowcol(nearest, row, column);
    const int64_t a = nearest - column;
    const vec2 p = view_->textToLayout(a);
    scroll_anchor_offset_ = vec2{position.x - p.x, position.y - p.y};
    NamedRegions& anchor = view_->selection()->mutableNamedRegions()[b->regionName("scroll_position")];
    anchor.regions.clear();
    anchor.regions.add(Region(a, a));
    anchor.flags = scroll_position_flags;
}

vec2 vantrel_text_control::line_size() {
    UnicodeFont* font = view_->style().layout.font;
    return vec2{font ? double(font->charWidth(U'm')) : 0.0, double(view_->lineHeight())};
}

// False only when wrapping is on with a wrap width of 0, which means wrapping at the viewport.
bool vantrel_text_control::scrolls_horizontally() {
    const LayoutParams& layout = view_->style().layout;
    return !(layout.word_wrap && layout.wrap_width == 0.0f);
}

bool vantrel_text_control::light_content() {
    const ColorF& b = view_->style().globals.background;
    // One channel at 0.5 or more is enough: (0.1, 0.1, 0.6) counts as light.
    return !(b.r < 0.5f && b.g < 0.5f && b.b < 0.5f);
}

bool vantrel_text_control::bar_tint(color& out) {
    out = view_->style().globals.background.to_color();
    return true;
}

void vantrel_text_control::check_background() {
    color c;
    bar_tint(c);
    if (c.rgba == remembered_background_) return;
    // Stored even without a scroll area, so the same colour is not reported again later.
    remembered_background_ = c.rgba;
    if (scroller_) scroller_->target_appearance_changed();
}
