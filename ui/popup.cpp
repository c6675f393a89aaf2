#include "ui/popup.h"

#include <cmath>
#include <limits>

#include "px/platform.h"
#include "ui/theme.h"
#include "ui/window_factory.h"
#include "ui/window_impl.h"

namespace {

// Borderless, owned by the parent window, never activated or focused.
constexpr int32_t popup_window_flags = px_window_no_menu_centred | px_window_popup | px_window_no_focus;

// Strict on every side, so touching edges do not overlap; unlike rect::intersects, a caret-thin
// anchor of no width still counts as covered.
bool overlaps(const rect& a, const rect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

}  // namespace

popup_window::popup_window(const SP<theme>& t, window_factory* factory) : factory_(factory) {
    control::set_theme(this, t);
}

popup_window::~popup_window() = default;

vec2 popup_window::place(vec2 size, const rect& a, int32_t kind, bool keep_on_monitor) {
    const double w = size.x, h = size.y;
    vec2 p;
    switch (kind) {
    case below: p = {a.left, a.bottom}; break;
    case below_right: p = {a.right, a.bottom}; break;
    case right: p = {a.right, a.top}; break;
    case above_right: p = {a.right, a.top - h}; break;
    case above: p = {a.left, a.top - h}; break;
    case above_left: p = {a.left - w, a.top - h}; break;
    case below_left: p = {a.left - w, a.bottom}; break;
    default: p = {a.left - w, a.top}; break;
    }
    if (!keep_on_monitor) return p;
    px_monitor monitor;
    if (!px_monitor_at(p, &monitor)) return p;
    const rect& m = monitor.area;
    if (p.x < m.left) p.x = m.left;
    if (p.x + w > m.right) p.x = m.right - w;
    if (p.y < m.top) p.y = m.top;
    if (p.y + h > m.bottom) p.y = m.bottom - h;
    return p;
}

int32_t popup_window::show_at(window_impl* owner, const rect& anchor, const std::vector<int32_t>& kinds) {
    vec2 preferred = size_hints().preferred;
    control::set_frame(this, {0, 0, preferred.x, preferred.y});
    control::layout_if_needed(this);
    const vec2 size = size_hints().preferred;

    int32_t chosen = kinds.empty() ? below : kinds.front();
    double best = std::numeric_limits<double>::infinity();
    for (int32_t kind : kinds) {
        const vec2 p = place(size, anchor, kind, false);
        const vec2 c = place(size, anchor, kind, true);
        if (overlaps({c.x, c.y, c.x + size.x, c.y + size.y}, anchor)) continue;
        const double distance = std::hypot(c.x - p.x, c.y - p.y);
        if (distance < best) {
            best = distance;
            chosen = kind;
        }
    }
    const vec2 at = place(size, anchor, chosen, true);

    if (::px_window* pw = own_window_.platform_window()) {
        px_set_window_frame(pw, {at.x, at.y, at.x + size.x, at.y + size.y});
        return chosen;
    }
    if (!factory_) return chosen;
    window_impl* w = factory_->create_window(owner, size.x, size.y, "", popup_window_flags, this);
    if (!w) return chosen;
    own_window_.reset(w);
    ::px_window* pw = w->platform_window();
    px_move_window(pw, at, false);
    px_show_window_inactive(pw);
    return chosen;
}

void popup_window::close() {
    // The window holds a reference on the popup; closing it may let the last one go.
    SP<control> keep(this);
    while (first_child) control::remove_child(this, first_child);
    own_window_.reset();
}
