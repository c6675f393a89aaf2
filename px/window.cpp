// Platform windows: the window list, creation and destruction, geometry, placement text, titles,
// cursors and the layer-placement tree; the same on every back end.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "core/log.h"
#include "px/backend.h"
#include "px/native_window.h"

namespace {

// Built on the first call, so it does not depend on the order in which static objects are set up.
// The pointers stand in creation order; px_proc_destroyed takes a window out before deleting it.
std::vector<px_window*>& window_list() {
    static std::vector<px_window*> list;
    return list;
}

// Compares addresses without reading through w, so a stale pointer to a destroyed window can be
// asked about. Null is not live.
bool is_live(px_window* w) {
    const auto& list = window_list();
    return w && std::find(list.begin(), list.end(), w) != list.end();
}

// Null both for a window that is not live and for a missing back end, so one test in the caller
// covers both.
px_backend* backend_for(px_window* w) { return is_live(w) ? px_current_backend() : nullptr; }

}  // namespace

// This is the list itself, not a copy: creating or destroying a window while walking it
// invalidates the walk's iterators.
const std::vector<px_window*>& px_windows() { return window_list(); }

// Takes ownership of handler, even on failure: each path that returns null deletes it first. A
// null handler is replaced by a dummy, so later code can call w->handler without a test.
px_window* px_create_window(px_window_event_handler* handler, px_window* parent, double width, double height,
                            const char* title, int32_t flags) {
    px_backend* b = px_current_backend();
    if (!handler) handler = new dummy_px_window_event_handler;
    if (!b || !b->has_display()) {
        delete handler;
        return nullptr;
    }
    auto* w = new px_window;
    w->handler = handler;
    w->flags = flags;
    // A parent that is no longer live is dropped rather than making the creation fail. Without the
    // owned or popup flag the window gets no owner, but it still follows its parent's moves.
    w->parent = is_live(parent) ? parent : nullptr;
    if (flags & (px_window_owned | px_window_popup)) w->owner = w->parent;
    w->has_menu_bar = !(flags & px_window_no_menu_centred);
    w->layered = flags & px_window_layered;
    w->layers.window = w;
    // The window joins the list after this succeeds, so functions here that check is_live ignore
    // it while the native window is being made.
    if (!b->create_native(w, width, height, title ? title : "")) {
        delete w->handler;
        delete w;
        return nullptr;
    }
    window_list().push_back(w);
    // Remembers where the window sits relative to its parent: a parent at (100, 50) and a window
    // at (130, 90) give (30, 40), which px_proc_moved adds back when the parent moves.
    if (w->parent) {
        vec2 po = b->screen_origin(w->parent), o = b->screen_origin(w);
        w->offset_in_parent = {o.x - po.x, o.y - po.y};
    }
    px_menu_window_created(w);
    return w;
}

// The order matters: the handler hears of the destruction while the window is still listed and can
// be queried, then the window leaves the list, and its handler, native window and memory go after
// that. The destroying flag makes a nested call, such as px_destroy_window from the handler,
// return at once.
void px_proc_destroyed(px_window* w) {
    if (!is_live(w) || w->destroying) return;
    w->destroying = true;
    px_event e;
    e.type = px_event_destroyed;
    e.window = w;
    w->handler->handle_event(e);
    px_end_window_loop(w);
    std::erase(window_list(), w);
    // Children outlive their parent. Clearing these links keeps px_proc_moved from reading a
    // deleted window through them.
    for (px_window* other : window_list()) {
        if (other->parent == w) other->parent = nullptr;
        if (other->owner == w) other->owner = nullptr;
    }
    delete w->handler;
    w->handler = nullptr;
    if (w->pending_timeout) w->pending_timeout->cancel();
    w->pending_timeout = nullptr;
    // Placements left in the tree are the toolkit's to remove; unlink them from this window.
    for (px_layer_placement* n = w->layers.first; n;) {
        // Read before the links are cleared, or the walk would end after the first node.
        px_layer_placement* next = n->next;
        n->prev = n->next = nullptr;
        n->parent = nullptr;
        n->window = nullptr;
        n = next;
    }
    if (px_backend* b = px_current_backend()) b->destroy_native(w);
    delete w;
    // Destroying the last window ends the application's loop.
    if (window_list().empty()) px_quit();
}

void px_destroy_window(px_window* w) {
    if (!is_live(w)) return;
    px_proc_destroyed(w);
}

void px_set_window_enabled(px_window* w, bool enabled) {
    px_backend* b = backend_for(w);
    if (!b || w->enabled == enabled) return;
    w->enabled = enabled;
    b->set_enabled(w, enabled);
}
bool px_window_enabled(px_window* w) { return is_live(w) && w->enabled; }

void px_show_window(px_window* w) {
    // Pop-ups and windows flagged as taking no focus are shown the same way as by
    // px_show_window_inactive.
    if (px_backend* b = backend_for(w)) b->show(w, !(w->flags & (px_window_popup | px_window_no_focus)));
}
void px_show_window_inactive(px_window* w) {
    if (px_backend* b = backend_for(w)) b->show(w, false);
}
void px_hide_window(px_window* w) {
    if (px_backend* b = backend_for(w)) b->hide(w);
}
bool px_window_visible(px_window* w) {
    px_backend* b = backend_for(w);
    return b && b->visible(w);
}
void px_activate_window(px_window* w) {
    if (px_backend* b = backend_for(w)) b->activate(w);
}
void px_focus_window(px_window* w) {
    if (px_backend* b = backend_for(w)) b->focus(w);
}
bool px_window_has_focus(px_window* w) {
    px_backend* b = backend_for(w);
    return b && b->has_focus(w);
}
void px_capture_mouse(px_window* w) {
    if (px_backend* b = backend_for(w)) b->capture(w, true);
}
void px_release_mouse(px_window* w) {
    if (px_backend* b = backend_for(w)) b->capture(w, false);
}

// Answers false, with out untouched, when there are no monitors. A point outside them all gets the
// first one. Right and bottom edges are exclusive, so x = 1920 belongs to a monitor starting
// there, not to one ending there.
bool px_monitor_at(vec2 p, px_monitor* out) {
    std::vector<px_monitor> ms = px_monitors();
    if (ms.empty()) return false;
    *out = ms.front();
    for (const px_monitor& m : ms)
        if (p.x >= m.area.left && p.x < m.area.right && p.y >= m.area.top && p.y < m.area.bottom) {
            *out = m;
            break;
        }
    return true;
}

// A rectangle that overlaps a monitor, however slightly, comes back unchanged, as does an empty
// one. Otherwise it is moved into the nearest monitor's work area and shrunk if it does not fit.
rect px_placement_on_a_monitor(const rect& r) {
    if (r.empty()) return r;
    std::vector<px_monitor> ms = px_monitors();
    const px_monitor* nearest = nullptr;
    double best = 0;
    for (const px_monitor& m : ms) {
        const rect& a = m.area;
        if (r.left < a.right && r.right > a.left && r.top < a.bottom && r.bottom > a.top) return r;
        // The distance between the rectangles, 0 along an axis where they overlap.
        double dx = std::max({a.left - r.right, r.left - a.right, 0.0});
        double dy = std::max({a.top - r.bottom, r.top - a.bottom, 0.0});
        // The squared distance is enough for comparing. On a tie the earlier monitor stays chosen.
        double d = dx * dx + dy * dy;
        if (!nearest || d < best) nearest = &m, best = d;
    }
    if (!nearest) return r;
    const rect& a = nearest->work_area.empty() ? nearest->area : nearest->work_area;
    // Limiting the size first keeps the upper bound of each clamp from falling below its lower
    // one. With a work area of 0 to 1920 across, a rectangle from 2000 to 2400 keeps its width of
    // 400 and lands at 1520.
    double width = std::min(r.width(), a.width()), height = std::min(r.height(), a.height());
    double left = std::clamp(r.left, a.left, a.right - width), top = std::clamp(r.top, a.top, a.bottom - height);
    return {left, top, left + width, top + height};
}

void px_move_window(px_window* w, vec2 origin, bool keep_on_screen) {
    px_backend* b = backend_for(w);
    if (!b) return;
    px_monitor m;
    // An origin inside a monitor is already at or below its top, so this changes y when no monitor
    // holds the point and the first is used: y = -30 against a top of 0 becomes 0. The other edges
    // are not limited.
    if (keep_on_screen && px_monitor_at(origin, &m)) origin.y = std::max(origin.y, m.area.top);
    b->move(w, origin);
    px_proc_moved(w);
}

void px_set_window_size(px_window* w, double width, double height) {
    // Fractions round up so the content is not cut: 300.2 becomes 301.
    if (px_backend* b = backend_for(w)) b->set_size(w, {std::ceil(width), std::ceil(height)});
}

void px_set_window_frame(px_window* w, const rect& client) {
    if (px_backend* b = backend_for(w)) {
        b->set_frame(w, client);
        px_proc_moved(w);
    }
}

vec2 px_window_screen_origin(px_window* w) {
    px_backend* b = backend_for(w);
    return b ? b->screen_origin(w) : vec2{};
}

vec2 px_window_client_size(px_window* w) {
    px_backend* b = backend_for(w);
    return b ? b->client_size(w) : vec2{};
}

rect px_window_screen_rect(px_window* w) {
    px_backend* b = backend_for(w);
    if (!b) {
        // An inside-out rectangle, with left and top beyond right and bottom, so that no point
        // lies in it and taking the minimum and maximum with another rectangle yields that other
        // one.
        constexpr double hi = std::numeric_limits<double>::max(), lo = std::numeric_limits<double>::lowest();
        return {hi, hi, lo, lo};
    }
    vec2 o = b->screen_origin(w), s = b->client_size(w);
    return {o.x, o.y, o.x + s.x, o.y + s.y};
}

vec2 px_window_restored_client_size(px_window* w) {
    px_backend* b = backend_for(w);
    if (!b) return {};
    rect r = b->normal_frame(w);
    return {r.width(), r.height()};
}

px_window* px_window_from_handle(void* handle) {
    px_backend* b = px_current_backend();
    if (!b || !handle) return nullptr;
    // A null handle was refused above, so it cannot match a window whose own handle is null.
    for (px_window* w : window_list())
        if (b->handle(w) == handle) return w;
    return nullptr;
}

void* px_window_handle(px_window* w) {
    px_backend* b = backend_for(w);
    return b ? b->handle(w) : nullptr;
}

uint64_t px_window_native_id(px_window* w) {
    px_backend* b = backend_for(w);
    return b ? b->native_id(w) : 0;
}

px_window_event_handler* px_window_handler(px_window* w) { return is_live(w) ? w->handler : nullptr; }

void px_invalidate_window(px_window* w, double left, double top, double right, double bottom) {
    px_backend* b = backend_for(w);
    if (!b) return;
    // Whole pixels, rounded outwards.
    irect r{int32_t(std::floor(left)), int32_t(std::floor(top)), int32_t(std::ceil(right)), int32_t(std::ceil(bottom))};
    // Regions without area are not passed on.
    if (!r.empty()) b->invalidate(w, r);
}

// First refreshes this window's own offset from its parent, then moves its children by their
// stored offsets and recurses for theirs. A parent moved to (200, 50) puts a child with offset
// (30, 40) at (230, 90).
void px_proc_moved(px_window* w) {
    px_backend* b = backend_for(w);
    if (!b) return;
    vec2 o = b->screen_origin(w);
    if (w->parent) {
        vec2 po = b->screen_origin(w->parent);
        w->offset_in_parent = {o.x - po.x, o.y - po.y};
    }
    // Owned pop-ups follow their owner.
    for (px_window* child : window_list())
        if (child->parent == w) {
            // Nothing called from here may create or destroy a window, as the loop holds iterators
            // into the window list.
            b->move(child, {o.x + child->offset_in_parent.x, o.y + child->offset_in_parent.y});
            px_proc_moved(child);
        }
}

// Layer placements.

namespace {

// A node without a parent is already out of the tree and is left as it is. That covers top-level
// nodes px_proc_destroyed has detached, whose former parent lived inside the deleted window. Nodes
// below n stay attached to it.
void unlink_node(px_layer_placement* n) {
    px_layer_placement* parent = n->parent;
    if (!parent) return;
    if (n->prev) n->prev->next = n->next;
    else parent->first = n->next;
    if (n->next) n->next->prev = n->prev;
    else parent->last = n->prev;
    n->prev = n->next = nullptr;
    n->parent = nullptr;
}

// The origin is used as window coordinates, not relative to the parent node. Adding in double
// avoids integer overflow at the far edges.
void invalidate_node(px_layer_placement* n) {
    if (n->window)
        px_invalidate_window(n->window, n->origin.x, n->origin.y, double(n->origin.x) + n->size.x,
                             double(n->origin.y) + n->size.y);
}

}  // namespace

// Creates a node when given null, otherwise moves the given one. If the window is not live,
// nothing changes and node comes back, which may be null.
px_layer_placement* px_place_layer(px_layer_placement* node, px_layer_placement* parent, px_window* window,
                                   ipoint origin, ipoint surface_offset, ipoint size, int32_t z) {
    if (!is_live(window)) return node;
    if (node) {
        // Must come before the fields are overwritten: the area to repaint is the one the node is
        // leaving.
        unlink_node(node);
        invalidate_node(node);
    } else {
        node = new px_layer_placement;
    }
    if (!parent) parent = &window->layers;
    node->window = window;
    node->origin = origin;
    node->offset = surface_offset;
    node->size = size;
    node->z = z;
    node->parent = parent;
    // Siblings stay in ascending z, and a new node goes after those with an equal z: placing z 1
    // among 0, 1, 1, 5 puts it just before the 5. Placing a node again with the same z therefore
    // moves it behind its equals.
    px_layer_placement* after = nullptr;
    for (px_layer_placement* s = parent->first; s && s->z <= z; s = s->next) after = s;
    node->prev = after;
    node->next = after ? after->next : parent->first;
    if (node->next) node->next->prev = node;
    else parent->last = node;
    if (after) after->next = node;
    else parent->first = node;
    invalidate_node(node);
    return node;
}

ipoint px_layer_placement_origin(const px_layer_placement* node) { return node ? node->origin : ipoint{}; }

// Nodes placed below this one are neither unlinked nor freed, so they have to be removed first.
void px_remove_layer(px_layer_placement* node) {
    if (!node) return;
    unlink_node(node);
    invalidate_node(node);
    delete node;
}

// Placement text: full-screen flag, 0, show command, four zeros, then the normal rectangle's bottom,
// left, top and right.

std::string px_window_placement_string(px_window* w) {
    px_backend* b = backend_for(w);
    if (!b) return {};
    rect r = b->normal_frame(w);
    // Minimised is tested first, so it wins if a window is both. A maximised window with the
    // normal rectangle (100, 50) to (900, 650) gives "0,0,3,0,0,0,0,650,100,50,900".
    int show = b->minimised(w) ? 2 : b->maximised(w) ? 3 : 1;
    int64_t v[11] = {
        w->full_screen ? 1 : 0, 0, show, 0, 0, 0, 0, std::llround(r.bottom), std::llround(r.left), std::llround(r.top),
        std::llround(r.right)};
    std::string out;
    for (int i = 0; i < 11; ++i) {
        if (i) out += ',';
        char buf[24];
        auto res = std::to_chars(buf, buf + sizeof buf, v[i]);
        // to_chars writes no terminating zero, so the end pointer sets the length.
        out.append(buf, res.ptr);
    }
    return out;
}

// The whole text is parsed and checked before the window is touched, so malformed text leaves it
// as it was.
void px_restore_window_placement(px_window* w, const char* text, bool allow_full_screen) {
    px_backend* b = backend_for(w);
    if (!b || !text || !*text) return;
    std::vector<int64_t> v;
    const char* p = text;
    const char* end = text + strlen(text);
    for (;;) {
        int64_t n = 0;
        auto res = std::from_chars(p, end, n);
        // Spaces, empty fields and numbers too large for 64 bits all fail here.
        if (res.ec != std::errc()) return;
        v.push_back(n);
        p = res.ptr;
        if (p == end) break;
        if (*p != ',' || v.size() > 11) return;
        ++p;
    }
    if (v.size() != 11) return;
    // Numbers no screen has are refused whole rather than cast into a window size.
    constexpr int64_t coordinate_limit = 1 << 20, size_limit = 1 << 15;
    // Checking each coordinate first also means the subtractions below cannot overflow.
    for (int i : {7, 8, 9, 10})
        if (v[i] < -coordinate_limit || v[i] > coordinate_limit) return;
    if (v[10] - v[8] > size_limit || v[7] - v[9] > size_limit) return;
    // Reorders the text's bottom, left, top, right into left, top, right, bottom, and brings back
    // a window whose monitor has gone.
    rect r = px_placement_on_a_monitor({double(v[8]), double(v[9]), double(v[10]), double(v[7])});
    if (w->full_screen) px_set_full_screen(w, false);
    // An empty rectangle leaves the frame alone, but the show state below still applies.
    if (!r.empty()) {
        b->set_maximised(w, false);
        b->set_frame(w, r);
    }
    // Applied after the normal frame is set, with full screen last. Show values other than 2 and 3
    // add no state.
    if (v[2] == 3) b->set_maximised(w, true);
    else if (v[2] == 2) b->set_minimised(w);
    if (v[0] == 1 && allow_full_screen) px_set_full_screen(w, true);
}

void px_set_full_screen(px_window* w, bool on) {
    px_backend* b = backend_for(w);
    if (!b || w->full_screen == on) return;
    w->full_screen = on;
    b->set_full_screen(w, on);
}

bool px_is_full_screen(px_window* w) { return is_live(w) && w->full_screen; }

std::string px_window_title_text(const char* name, const char* path, int32_t flags, const char* extra) {
    std::string t = (flags & px_title_show_path) && path && *path ? path : (name ? name : "");
    if (flags & px_title_modified) t += " \u2022";
    if (extra && *extra) {
        if (!t.empty()) t += ' ';
        t += '(';
        t += extra;
        t += ')';
    }
    if (!t.empty()) t += " - ";
    t += px_application_name();
    return t;
}

void px_set_window_title(px_window* w, const char* name, const char* path, int32_t flags, const char* extra) {
    if (px_backend* b = backend_for(w)) b->set_title(w, px_window_title_text(name, path, flags, extra));
}

// Cursors.

int32_t px_cursor_kind_at(px_window* w, vec2 p) {
    if (!is_live(w)) return px_cursor_arrow;
    // A cursor fixed by px_set_cursor wins over rectangles and handler alike.
    if (!w->automatic_cursor) return w->fixed_cursor;
    int32_t kind = 0;
    bool matched = false;
    for (const px_cursor_rect& r : w->cursor_rects) {
        if (p.x < r.area.left || p.x >= r.area.right || p.y < r.area.top || p.y >= r.area.bottom) continue;
        matched = true;
        // Where rectangles overlap, the larger kind wins if either is below 8, and otherwise their
        // bits are joined: 2 and 5 give 5, 3 and 8 give 8, 8 and 16 give 24.
        kind = kind < 8 || r.kind < 8 ? std::max(kind, r.kind) : kind | r.kind;
    }
    // The flag is needed because a matching rectangle may itself have kind 0, which must not fall
    // through to the handler.
    return matched ? kind : w->handler->cursor_at(p);
}

namespace {
void update_cursor(px_window* w) {
    px_backend* b = backend_for(w);
    if (!b) return;
    vec2 p = b->pointer_position(w);
    // Tests the middle of the pixel: a pointer at 10 is looked up at 10.5.
    b->show_cursor(w, px_cursor_kind_at(w, {p.x + 0.5, p.y + 0.5}));
}
}  // namespace

// Stays in force until px_reset_cursor; the stored rectangles are kept meanwhile.
void px_set_cursor(px_window* w, int32_t kind) {
    if (!is_live(w)) return;
    w->automatic_cursor = false;
    w->fixed_cursor = kind;
    update_cursor(w);
}

void px_reset_cursor(px_window* w) {
    if (!is_live(w)) return;
    w->automatic_cursor = true;
    update_cursor(w);
}

void px_set_cursor_rects(px_window* w, const px_cursor_rect* rects, int32_t count) {
    if (!is_live(w)) return;
    // Replaces the former rectangles with copies. A count of zero or less clears them.
    w->cursor_rects.assign(rects, rects + std::max(count, 0));
    if (w->automatic_cursor) update_cursor(w);
}

// Queries.

vec2 px_cursor_position() {
    px_backend* b = px_current_backend();
    return b ? b->cursor_position() : vec2{};
}

double px_caret_blink_period() {
    px_backend* b = px_current_backend();
    return b ? b->caret_blink_period() : 0;
}

// Without a back end the list is empty, which makes px_monitor_at fail and
// px_placement_on_a_monitor return its input.
std::vector<px_monitor> px_monitors() {
    px_backend* b = px_current_backend();
    return b ? b->monitors() : std::vector<px_monitor>{};
}
