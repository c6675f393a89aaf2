// The UI queue's driver and the message loops, over GLib's default main context.
#include <glib.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <deque>
#include <vector>

#include "core/log.h"
#include "px/backend.h"

struct px_loop_frame {
    GMainLoop* loop = nullptr;
    int exit_code = -1;
    bool ended = false;
};

namespace {

// Runs the end of the event batch and the layout pass now when they are due.
void run_pending_layout();

// Wakes the UI thread with a GLib source that any thread can make ready; delayed items arm one
// GLib timeout for the earliest of them.
class glib_work_queue_runner : public work_queue_runner {
public:
    explicit glib_work_queue_runner(work_queue* queue) : queue_(queue) {
        static GSourceFuncs funcs = {nullptr, nullptr, &glib_work_queue_runner::dispatch, nullptr, nullptr, nullptr};
        wake_source_ = g_source_new(&funcs, sizeof(GSource));
        g_source_set_callback(wake_source_, nullptr, this, nullptr);
        g_source_set_priority(wake_source_, G_PRIORITY_DEFAULT);
        // An item may run a loop of its own (a toolkit's message box): posts made meanwhile still run.
        g_source_set_can_recurse(wake_source_, TRUE);
        g_source_attach(wake_source_, nullptr);
        queue_->set_runner(this);
    }
    ~glib_work_queue_runner() override {
        queue_->set_runner(nullptr);
        disarm();
        if (quiet_source_) g_source_remove(quiet_source_);
        g_source_destroy(wake_source_);
        g_source_unref(wake_source_);
    }

    void wake() override {
        if (wake_posted_.exchange(true)) return;
        g_source_set_ready_time(wake_source_, 0);
    }

    void run() {
        take_turns();
        // Unarmed before the flag drops: a wake that sees the flag down re-arms the source after this.
        g_source_set_ready_time(wake_source_, -1);
        wake_posted_.store(false);
        // A run inside an item's own loop queues what is due behind what the outer run took.
        int64_t next_due = 0;
        std::vector<work_queue::entry> due;
        queue_->take_due(due, next_due);
        for (auto& e : due) taken_.push_back(e.second);
        // Armed before the items run, so that what falls due during a loop of theirs runs too.
        if (next_due) arm(next_due - queue_->now());
        while (!taken_.empty()) {
            work_item* item = taken_.front();
            taken_.pop_front();
            item->run();
            delete item;
            px_run_deferred();
        }
        const int64_t now = g_get_monotonic_time();
        if (!yielding_ && wake_posted_.load() && now - busy_since_ >= busy_turn_us) {
            // Laid out first, so that the turn's one repaint shows what the items did.
            run_pending_layout();
            yielding_ = true;
            turn_until_ = now + longest_turn_us;
            turn_paints_ = px_paint_count();
            g_source_set_priority(wake_source_, G_PRIORITY_DEFAULT_IDLE + 1);
        }
    }

private:
    // A queue that stays busy (results coming in faster than a view takes them) lets the loop's
    // lower priorities, the toolkit's repaint and the layout pass, have a turn this often: the
    // window would otherwise show nothing new until the queue is empty.
    static constexpr int64_t busy_turn_us = 100000;
    // For a turn the items run below those priorities, so that the toolkit's next frame comes
    // between two of them when due; the turn ends with that frame, or after this long (a toolkit
    // that has nothing to paint).
    static constexpr int64_t longest_turn_us = 50000;

    // Notes when the queue's busy time began: at the first run after the loop was last quiet, or
    // after the turn it gave the lower priorities.
    void take_turns() {
        const int64_t now = g_get_monotonic_time();
        if (yielding_) {
            if (px_paint_count() == turn_paints_ && now < turn_until_) return;
            yielding_ = false;
            g_source_set_priority(wake_source_, G_PRIORITY_DEFAULT);
            busy_since_ = now;
        } else if (!quiet_source_) {
            busy_since_ = now;
        }
        if (!quiet_source_) quiet_source_ = g_idle_add_full(G_PRIORITY_LOW, on_quiet, this, nullptr);
    }
    static gboolean on_quiet(gpointer data) {
        // Nothing else was ready: the next run starts a new busy time.
        static_cast<glib_work_queue_runner*>(data)->quiet_source_ = 0;
        return G_SOURCE_REMOVE;
    }

    static gboolean dispatch(GSource*, GSourceFunc, gpointer data) {
        static_cast<glib_work_queue_runner*>(data)->run();
        return G_SOURCE_CONTINUE;
    }
    static gboolean on_timer(gpointer data) {
        auto* self = static_cast<glib_work_queue_runner*>(data);
        self->timer_ = 0;
        self->run();
        return G_SOURCE_REMOVE;
    }
    void arm(int64_t delay) {
        disarm();
        if (delay < 0) delay = 0;
        timer_ =
            g_timeout_add_full(G_PRIORITY_DEFAULT, guint(std::min<int64_t>(delay, G_MAXUINT)), on_timer, this, nullptr);
    }
    void disarm() {
        if (timer_) g_source_remove(timer_);
        timer_ = 0;
    }

    work_queue* queue_;
    GSource* wake_source_;
    std::atomic<bool> wake_posted_{false};
    guint timer_ = 0;
    std::deque<work_item*> taken_;
    int64_t busy_since_ = 0;
    int64_t turn_until_ = 0;
    uint64_t turn_paints_ = 0;
    bool yielding_ = false;
    guint quiet_source_ = 0;
};

struct layer_state {
    px_backend* backend = nullptr;
    std::string application_name;
    glib_work_queue_runner* runner = nullptr;
    work_queue_ui_poster* poster = nullptr;
    px_application_event_handler* app_handler = nullptr;
    double dpi_scale = 1.0;
    std::deque<std::function<void()>> deferred;
    std::vector<px_loop_frame*> frames;
    bool quit_requested = false;
    guint idle_source = 0;
    guint batch_source = 0;
    std::vector<guint> private_callbacks;
};

layer_state& state() {
    static layer_state s;
    return s;
}

gboolean on_idle(gpointer) {
    layer_state& s = state();
    s.idle_source = 0;
    // Copied: a layout call may create or destroy windows.
    std::vector<px_window*> windows = px_windows();
    for (px_window* w : windows) {
        const auto& live = px_windows();
        if (std::find(live.begin(), live.end(), w) != live.end()) w->handler->layout();
    }
    px_run_deferred();
    return G_SOURCE_REMOVE;
}

gboolean on_batch_end(gpointer) {
    layer_state& s = state();
    s.batch_source = 0;
    px_flush_all_motion();
    px_run_deferred();
    if (!s.idle_source) s.idle_source = g_idle_add_full(G_PRIORITY_DEFAULT_IDLE, on_idle, nullptr, nullptr);
    return G_SOURCE_REMOVE;
}

void run_pending_layout() {
    layer_state& s = state();
    if (s.batch_source) {
        g_source_remove(s.batch_source);
        on_batch_end(nullptr);
    }
    if (s.idle_source) {
        g_source_remove(s.idle_source);
        on_idle(nullptr);
    }
}

void quit_frames() {
    for (px_loop_frame* f : state().frames) {
        f->ended = true;
        g_main_loop_quit(f->loop);
    }
}

}  // namespace

void px_install_backend(px_backend* backend, const char* application_name) {
    layer_state& s = state();
    s.backend = backend;
    s.application_name = application_name ? application_name : "";
    if (!s.runner) {
        s.runner = new glib_work_queue_runner(px_ui_work_queue());
        s.poster = new work_queue_ui_poster(px_ui_work_queue());
        set_ui_poster(s.poster);
    }
}

void px_uninstall_backend() {
    layer_state& s = state();
    std::vector<px_window*> windows = px_windows();
    for (px_window* w : windows) px_destroy_window(w);
    set_ui_poster(nullptr);
    delete s.poster;
    delete s.runner;
    s.poster = nullptr;
    s.runner = nullptr;
    px_ui_work_queue()->clear();
    for (guint id : s.private_callbacks) g_source_remove(id);
    s.private_callbacks.clear();
    if (s.idle_source) g_source_remove(s.idle_source);
    if (s.batch_source) g_source_remove(s.batch_source);
    s.idle_source = s.batch_source = 0;
    s.deferred.clear();
    s.quit_requested = false;
    s.app_handler = nullptr;
    s.dpi_scale = 1.0;
    s.backend = nullptr;
    // Whatever GLib still has ready for us runs now, while nothing of ours is left to reach.
    while (g_main_context_iteration(nullptr, FALSE)) {}
}

px_backend* px_current_backend() { return state().backend; }

bool px_init(px_backend* backend, const char* application_name, const char* application_id, int32_t options) {
    (void)application_id;
    if (!backend) return false;
    backend->start(options);
    // A program that wants windows and has no display must not start half way: it would hold the
    // single-instance socket and swallow every later start's files.
    if (!backend->has_display() && !(options & px_init_no_windows)) return false;
    px_install_backend(backend, application_name);
    if (!backend->has_display()) {
        px_set_dpi_scale(1.0);
        return true;
    }
    double scale = backend->display_dpi_scale();
    px_set_dpi_scale(scale);
    LOG << "DPI scale: " << scale;
    return true;
}

const std::string& px_application_name() { return state().application_name; }

void px_cancel_timeout(const SP<px_timeout_work_proxy>& timeout) {
    if (timeout) timeout->cancel();
}

void px_defer(std::function<void()> fn) {
    layer_state& s = state();
    s.deferred.push_back(std::move(fn));
    px_schedule_batch_end();
}

void px_run_deferred() {
    layer_state& s = state();
    while (!s.deferred.empty()) {
        std::function<void()> fn = std::move(s.deferred.front());
        s.deferred.pop_front();
        fn();
    }
}

void px_post_when_idle(std::function<void()> fn) {
    auto* held = new std::function<void()>(std::move(fn));
    g_idle_add_full(
        G_PRIORITY_DEFAULT_IDLE,
        [](gpointer data) -> gboolean {
            (*static_cast<std::function<void()>*>(data))();
            return G_SOURCE_REMOVE;
        },
        held, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

void px_schedule_batch_end() {
    layer_state& s = state();
    // After every event GLib has ready at the default priority: the end of the batch.
    if (!s.batch_source) s.batch_source = g_idle_add_full(G_PRIORITY_DEFAULT + 10, on_batch_end, nullptr, nullptr);
}

int px_message_loop() {
    layer_state& s = state();
    if (s.runner) s.runner->run();
    if (s.quit_requested) return -1;
    px_loop_frame frame;
    frame.loop = g_main_loop_new(nullptr, FALSE);
    s.frames.push_back(&frame);
    if (!frame.ended) g_main_loop_run(frame.loop);
    s.frames.pop_back();
    g_main_loop_unref(frame.loop);
    return frame.exit_code;
}

void px_run() {
    px_message_loop();
    std::vector<px_window*> windows = px_windows();
    for (px_window* w : windows) px_destroy_window(w);
    state().quit_requested = false;
}

void px_quit() {
    state().quit_requested = true;
    quit_frames();
}

namespace {

struct end_modal_message {
    px_window* window;
    int code;
};

gboolean on_end_modal(gpointer data) {
    auto* m = static_cast<end_modal_message*>(data);
    layer_state& s = state();
    // The message's own source id is forgotten; it is removed on return.
    std::erase(s.private_callbacks, g_source_get_id(g_main_current_source()));
    const auto& live = px_windows();
    if (std::find(live.begin(), live.end(), m->window) != live.end()) {
        if (m->window->modal_frame) m->window->modal_frame->exit_code = m->code;
        else if (!s.frames.empty()) s.frames.back()->exit_code = m->code;
        // Posted to the window itself, so it closes even while disabled by a modal window of its own.
        px_request_close(m->window);
    } else if (!s.frames.empty()) {
        s.frames.back()->exit_code = m->code;
    }
    return G_SOURCE_REMOVE;
}

}  // namespace

int px_run_modal(px_window* window) {
    if (!window) return 0;
    px_show_window(window);
    px_loop_frame* previous = window->modal_frame;
    layer_state& s = state();
    // The owner takes no input while the loop runs; it may go meanwhile, then nothing is enabled.
    px_window* owner = window->owner;
    bool disabled_owner = owner && px_window_enabled(owner);
    if (disabled_owner) px_set_window_enabled(owner, false);
    auto enable_owner = [&] {
        const auto& live = px_windows();
        if (disabled_owner && std::find(live.begin(), live.end(), owner) != live.end())
            px_set_window_enabled(owner, true);
    };
    if (s.runner) s.runner->run();
    // The first run of the queue may already have ended the loop or destroyed its window.
    const auto& windows = px_windows();
    if (s.quit_requested || std::find(windows.begin(), windows.end(), window) == windows.end()) {
        enable_owner();
        return -1;
    }
    px_loop_frame frame;
    frame.loop = g_main_loop_new(nullptr, FALSE);
    window->modal_frame = &frame;
    s.frames.push_back(&frame);
    g_main_loop_run(frame.loop);
    s.frames.erase(std::find(s.frames.begin(), s.frames.end(), &frame));
    g_main_loop_unref(frame.loop);
    const auto& live = px_windows();
    if (std::find(live.begin(), live.end(), window) != live.end()) window->modal_frame = previous;
    enable_owner();
    return frame.exit_code;
}

void px_end_modal(px_window* window, int code) {
    auto* m = new end_modal_message{window, code};
    guint id = g_idle_add_full(G_PRIORITY_DEFAULT, on_end_modal, m,
                               [](gpointer p) { delete static_cast<end_modal_message*>(p); });
    state().private_callbacks.push_back(id);
}

// A window running a loop modally ends that loop when it goes.
void px_end_window_loop(px_window* window) {
    px_loop_frame* f = window->modal_frame;
    if (!f) return;
    window->modal_frame = nullptr;
    f->ended = true;
    g_main_loop_quit(f->loop);
}

void px_set_application_event_handler(px_application_event_handler* handler) { state().app_handler = handler; }
px_application_event_handler* px_get_application_event_handler() { return state().app_handler; }

void px_set_dpi_scale(double scale) { state().dpi_scale = scale; }
double px_dpi_scale() { return state().dpi_scale; }

double px_scale_round(double length) {
    // Adding just under a half and rounding down would round 4.5 up, since the sum rounds to 5.0 in
    // doubles; stepping down by a half and rounding up is exact.
    double v = length * state().dpi_scale;
    return v >= 0 ? std::ceil(v - 0.5) : std::floor(v + 0.5);
}
