/*
 * Plays the part of a window system in memory: each px_window gets a headless_window through its
 * native pointer, and the one headless_backend, held in current, answers the px layer's calls from
 * that state. Injected input is stored as closures in a queue, and px_headless_dispatch runs them
 * in order, called directly or from a GLib source. Changes gather an invalid area, which
 * px_headless_paint later renders into the window's cairo surface. Install comes before input or
 * queries, which otherwise do nothing or return empty values.
 */
#include "px/headless/headless.h"

#include <glib.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <functional>

#include "px/layer.h"

namespace {

struct headless_window {
    rect frame;  // client area in screen pixels
    // The frame to return to. It follows frame while the window is neither maximised nor full
    // screen.
    rect saved_frame;
    bool visible = false, maximised = false, minimised = false, full_screen = false;
    std::string title;
    int32_t cursor = 0;
    cairo_surface_t* surface = nullptr;
    irect invalid;
    bool has_invalid = false;
    rect candidates;  // where the last composition put the candidate window
};

headless_window* hw(px_window* w) { return static_cast<headless_window*>(w->native); }

class headless_backend : public px_backend {
public:
    explicit headless_backend(const px_headless_options& o) : options_(o) {}

    bool has_display() override { return true; }

    bool create_native(px_window* w, double width, double height, const char*) override {
        auto* h = new headless_window;
        double x = 100, y = 100;
        if (w->parent && (w->flags & px_window_no_menu_centred)) {
            rect p = hw(w->parent)->frame;
            // Centres on the parent: one from 100 to 900 and a width of 400 give (100 + 900 - 400)
            // / 2 = 300. floor keeps the origin on whole pixels.
            x = std::floor((p.left + p.right - width) / 2);
            y = std::floor((p.top + p.bottom - height) / 2);
        }
        h->frame = {x, y, x + width, y + height};
        h->saved_frame = h->frame;
        w->native = h;
        return true;
    }

    void destroy_native(px_window* w) override {
        headless_window* h = hw(w);
        // Cleared directly rather than through focus(), so the window being destroyed gets no
        // focus-out event.
        if (focused_ == w) focused_ = nullptr;
        if (h->surface) cairo_surface_destroy(h->surface);
        delete h;
        w->native = nullptr;
    }

    void show(px_window* w, bool activate_it) override {
        headless_window* h = hw(w);
        // Tested before visible is set: showing a window that is already visible repaints nothing.
        if (!h->visible) invalidate_all(w);
        h->visible = true;
        h->minimised = false;
        if (activate_it) focus(w);
    }
    void hide(px_window* w) override {
        hw(w)->visible = false;
        if (focused_ == w) focus(nullptr);
    }
    bool visible(px_window* w) override { return hw(w)->visible; }
    void activate(px_window* w) override { show(w, true); }
    void focus(px_window* w) override {
        if (focused_ == w) return;
        px_window* old = focused_;
        // Changed before either event goes out, so a handler that asks has_focus gets the new
        // answer; the old window hears first.
        focused_ = w;
        if (old) px_proc_simple(old, px_event_focus_out);
        if (w) px_proc_simple(w, px_event_focus_in);
    }
    bool has_focus(px_window* w) override { return focused_ == w; }
    void capture(px_window*, bool) override {}

    vec2 screen_origin(px_window* w) override { return {hw(w)->frame.left, hw(w)->frame.top}; }
    vec2 client_size(px_window* w) override { return {hw(w)->frame.width(), hw(w)->frame.height()}; }
    rect normal_frame(px_window* w) override {
        headless_window* h = hw(w);
        return h->maximised || h->full_screen ? h->saved_frame : h->frame;
    }
    void set_frame(px_window* w, const rect& r) override {
        headless_window* h = hw(w);
        bool resized = r.width() != h->frame.width() || r.height() != h->frame.height();
        // Stored before the size event, so its handler reads the new client_size. A move that
        // keeps the size neither repaints nor sends the event.
        h->frame = r;
        if (!h->maximised && !h->full_screen) h->saved_frame = r;
        if (resized) {
            invalidate_all(w);
            px_proc_simple(w, px_event_size);
        }
    }
    void move(px_window* w, vec2 o) override {
        rect f = hw(w)->frame;
        set_frame(w, {o.x, o.y, o.x + f.width(), o.y + f.height()});
    }
    void set_size(px_window* w, vec2 s) override {
        rect f = hw(w)->frame;
        set_frame(w, {f.left, f.top, f.left + s.x, f.top + s.y});
    }
    bool maximised(px_window* w) override { return hw(w)->maximised; }
    bool minimised(px_window* w) override { return hw(w)->minimised; }
    void set_maximised(px_window* w, bool on) override {
        headless_window* h = hw(w);
        if (h->maximised == on) return;
        if (on) {
            // set_frame still sees an unmaximised window and overwrites saved_frame with the
            // monitor's rectangle, so the normal frame is kept aside here and put back afterwards.
            rect normal = h->frame;
            set_frame(w, monitor_rect());
            h->saved_frame = normal;
            h->maximised = true;
        } else {
            h->maximised = false;
            set_frame(w, h->saved_frame);
        }
    }
    void set_minimised(px_window* w) override { hw(w)->minimised = true; }
    void set_full_screen(px_window* w, bool on) override {
        headless_window* h = hw(w);
        if (on) {
            rect normal = h->maximised ? h->saved_frame : h->frame;
            h->full_screen = true;
            set_frame(w, monitor_rect());
            h->saved_frame = normal;
        } else {
            h->full_screen = false;
            // A window maximised before full screen goes back to maximised, with saved_frame left
            // alone for a later restore.
            set_frame(w, h->maximised ? monitor_rect() : h->saved_frame);
        }
    }

    void invalidate(px_window* w, const irect& a) override {
        headless_window* h = hw(w);
        // Grows one bounding box instead of keeping a list: {0, 0, 10, 10} with {50, 50, 60, 60}
        // becomes {0, 0, 60, 60}. Without has_invalid, the empty box would pull the first union to
        // the origin.
        h->invalid = h->has_invalid ? irect{std::min(h->invalid.left, a.left), std::min(h->invalid.top, a.top),
                                            std::max(h->invalid.right, a.right), std::max(h->invalid.bottom, a.bottom)}
                                    : a;
        h->has_invalid = true;
    }
    void set_title(px_window* w, const std::string& t) override { hw(w)->title = t; }
    void show_cursor(px_window* w, int32_t kind) override { hw(w)->cursor = kind; }

    vec2 pointer_position(px_window* w) override {
        return {pointer_.x - hw(w)->frame.left, pointer_.y - hw(w)->frame.top};
    }
    vec2 cursor_position() override { return pointer_; }
    std::vector<px_monitor> monitors() override { return {{monitor_rect(), monitor_rect(), options_.scale}}; }
    double caret_blink_period() override { return options_.caret_blink_period; }
    int32_t double_click_time() override { return options_.double_click_time; }

    // The pointer is kept in screen pixels, so moving a window changes what pointer_position
    // returns for it.
    void set_pointer(px_window* w, vec2 p) { pointer_ = {hw(w)->frame.left + p.x, hw(w)->frame.top + p.y}; }

    void invalidate_all(px_window* w) {
        headless_window* h = hw(w);
        invalidate(w, {0, 0, int32_t(std::ceil(h->frame.width())), int32_t(std::ceil(h->frame.height()))});
    }

    std::deque<std::function<void()>> input;
    guint input_source = 0;

    void do_drag(px_window* source_window, px_shared_data* data, px_drag_source* source,
                 int32_t allowed_effects) override {
        // Copied, and the plan used up, before any handler runs, so that a handler can plan the
        // next drag without disturbing this one.
        const px_headless_drop_plan plan = drop_plan;
        const bool planned = has_drop_plan;
        has_drop_plan = false;
        ++drag_record.drags;
        drag_record.text = data && data->has_text() ? data->get_text() : std::string();
        drag_record.allowed_effects = allowed_effects;
        int32_t effect = px_drop_none;
        if (planned && source_window && plan.target && live(plan.target)) {
            if (px_window_event_handler* h = px_window_handler(plan.target)) {
                // Masking drops effects the source did not allow; a target answering with nothing
                // else counts as refusing and gets a leave. A drop that returns false leaves the
                // effect at none.
                const int32_t answer = h->platform_drag_enter(plan.point, data, allowed_effects) & allowed_effects;
                if (answer != px_drop_none && h->platform_drop(plan.point, data, allowed_effects)) effect = answer;
                else if (answer == px_drop_none) h->platform_drag_leave(data);
            }
        } else if (planned && source_window) {
            effect = plan.outside_effect & allowed_effects;
        }
        drag_record.effect = effect;
        if (source) source->finish(effect);
    }

    px_headless_drop_plan drop_plan;
    bool has_drop_plan = false;
    px_headless_drag_record drag_record;

private:
    static bool live(px_window* w);
    rect monitor_rect() const { return {0, 0, options_.monitor_width, options_.monitor_height}; }

    px_headless_options options_;
    px_window* focused_ = nullptr;
    vec2 pointer_;
};

headless_backend* current = nullptr;

// Compares addresses without reading through w, so a pointer to a destroyed window may be passed.
bool live(px_window* w) {
    const auto& list = px_windows();
    return std::find(list.begin(), list.end(), w) != list.end();
}

bool headless_backend::live(px_window* w) { return ::live(w); }

gboolean on_input(gpointer) {
    // Cleared first because this source is ending: input queued by a handler can then get a new
    // source, and an uninstall from a handler does not try to remove this one.
    if (current) current->input_source = 0;
    px_headless_dispatch();
    return G_SOURCE_REMOVE;
}

void queue_input(std::function<void()> fn) {
    if (!current) return;
    current->input.push_back(std::move(fn));
    // One source serves the whole batch; later input just joins the queue until on_input resets
    // the id.
    if (!current->input_source) current->input_source = g_idle_add_full(G_PRIORITY_DEFAULT, on_input, nullptr, nullptr);
}

}  // namespace

void px_headless_install(const px_headless_options& options) {
    if (current) px_headless_uninstall();
    current = new headless_backend(options);
    px_install_backend(current, "Quillet Text");
    px_set_dpi_scale(options.scale);
}

void px_headless_uninstall() {
    if (!current) return;
    // The source goes first so that on_input cannot fire for a back end that is gone. The object
    // must outlive px_uninstall_backend, which still has windows to destroy.
    if (current->input_source) g_source_remove(current->input_source);
    current->input.clear();
    px_uninstall_backend();
    delete current;
    current = nullptr;
}

void px_headless_dispatch() {
    if (!current) return;
    // current is tested again each round because a handler may uninstall the back end. Taking the
    // closure off the queue before the call lets it queue more input, which this same loop
    // delivers.
    while (current && !current->input.empty()) {
        std::function<void()> fn = std::move(current->input.front());
        current->input.pop_front();
        fn();
        px_run_deferred();
    }
    px_flush_all_motion();
    px_run_deferred();
}

void px_headless_motion(px_window* w, vec2 p, uint32_t time, int32_t state) {
    queue_input([=] {
        // Checked at delivery, not when queued, since earlier input in the batch may destroy the
        // window.
        if (!live(w)) return;
        current->set_pointer(w, p);
        px_proc_motion(w, p, time, state);
    });
}

void px_headless_button(px_window* w, vec2 p, int32_t button, bool press, uint32_t time, int32_t state) {
    queue_input([=] {
        if (!live(w)) return;
        current->set_pointer(w, p);
        px_proc_button(w, p, button, press, time, state);
    });
}

void px_headless_key(px_window* w, bool pressed, int32_t key_code, int32_t modifiers, const std::u16string& text) {
    queue_input([=] {
        if (!live(w)) return;
        bool taken = px_proc_key(w, pressed, key_code, modifiers);
        if (taken || !pressed) return;
        // Units go one at a time, so a character outside the BMP arrives as two calls, its high
        // surrogate first.
        for (char16_t u : text) px_proc_utf16_unit(w, uint16_t(u));
    });
}

void px_headless_utf16(px_window* w, const std::u16string& units) {
    queue_input([=] {
        for (char16_t u : units) px_proc_utf16_unit(w, uint16_t(u));
    });
}

void px_headless_preedit(px_window* w, const std::string& text, int64_t cursor_begin, int64_t cursor_end) {
    queue_input([=] {
        rect caret;
        // The window is looked up after the call, as a composition handler may have closed it.
        if (px_proc_preedit(w, text, cursor_begin, cursor_end, &caret) && live(w)) hw(w)->candidates = caret;
    });
}

void px_headless_commit(px_window* w, const std::string& text) {
    queue_input([=] { px_proc_commit(w, text); });
}

rect px_headless_candidate_location(px_window* w) { return current && live(w) ? hw(w)->candidates : rect{}; }

void px_headless_scroll(px_window* w, vec2 p, const px_scroll_payload& scroll) {
    queue_input([=] {
        if (!live(w)) return;
        current->set_pointer(w, p);
        px_proc_scroll(w, p, scroll);
    });
}

void px_headless_scroll_bar(px_window* w, bool horizontal, int32_t request) {
    queue_input([=] { px_proc_scroll_bar(w, horizontal, request); });
}

void px_headless_close(px_window* w) {
    queue_input([=] { px_proc_close(w); });
}

bool px_headless_paint(px_window* w) {
    if (!current || !live(w)) return false;
    headless_window* h = hw(w);
    if (!h->has_invalid) return false;
    int32_t width = int32_t(std::ceil(h->frame.width())), height = int32_t(std::ceil(h->frame.height()));
    if (!h->surface || cairo_image_surface_get_width(h->surface) != width ||
        cairo_image_surface_get_height(h->surface) != height) {
        if (h->surface) cairo_surface_destroy(h->surface);
        h->surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    }
    irect a = irect_intersection(h->invalid, {0, 0, width, height});
    // Reset before painting, so that what a paint handler invalidates is left for the next call.
    h->has_invalid = false;
    h->invalid = {};
    rect bounds{double(a.left), double(a.top), double(a.right), double(a.bottom)};
    px_proc_paint(w, h->surface, bounds, {bounds});
    // The paint handler may destroy the window, and h with it.
    if (live(w)) px_composite_layers(w, h->surface, a);
    return true;
}

// The window keeps ownership, and a paint after a resize destroys this surface, so callers should
// not hold it across paints.
cairo_surface_t* px_headless_surface(px_window* w) { return current && live(w) ? hw(w)->surface : nullptr; }

irect px_headless_invalid_area(px_window* w) {
    if (!current || !live(w) || !hw(w)->has_invalid) return {};
    return hw(w)->invalid;
}

std::string px_headless_title(px_window* w) { return current && live(w) ? hw(w)->title : std::string(); }

int32_t px_headless_cursor(px_window* w) { return current && live(w) ? hw(w)->cursor : 0; }

void px_headless_plan_drop(const px_headless_drop_plan& plan) {
    if (!current) return;
    current->drop_plan = plan;
    current->has_drop_plan = true;
}

px_headless_drag_record px_headless_last_drag() { return current ? current->drag_record : px_headless_drag_record{}; }
