// Windows of controls on the headless back end: a control that journals the messages it gets,
// recording aspects and drag handlers, and a fixture that drives the UI queue under a set clock.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/clock.h"
#include "core/ui_queue.h"
#include "core/work_queue.h"
#include "px/headless/headless.h"
#include "px/platform.h"
#include "ui/control.h"
#include "ui/drag.h"
#include "ui/window_event_handler.h"
#include "ui/window_factory.h"
#include "ui/window_impl.h"

using journal = std::vector<std::string>;

// Gives the word the journal uses for a message code. Input events arrive as msg_key and become
// "event"; event_suffix then tells them apart. Codes without a case share "other", so a journal
// can't distinguish two of them.
inline const char* message_name(int32_t code) {
    switch (code) {
    case msg_key: return "event";
    case msg_platform_drop_data: return "drop_data";
    case msg_platform_drag_enter: return "drag_enter";
    case msg_platform_drag_over: return "drag_over";
    case msg_platform_drag_leave: return "drag_leave";
    case msg_platform_drop: return "drop";
    case msg_mouse_enter: return "enter";
    case msg_mouse_leave: return "leave";
    case msg_run_command: return "run_command";
    case msg_cursor_at: return "cursor";
    case msg_input_client: return "input_client";
    default: return "other";
    }
}

// Reads the payload only for msg_key, where it must point to a px_event; for other codes it stays
// untouched and the suffix is empty. An event type without a case is written by number, so a
// focus-in event of type 11 gives "(11)".
inline std::string event_suffix(int32_t code, void* payload) {
    if (code != msg_key) return "";
    const auto* e = static_cast<const px_event*>(payload);
    switch (e->type) {
    case px_event_key: return e->key.pressed ? "(key down)" : "(key up)";
    case px_event_character: return "(character)";
    case px_event_button: return "(button)";
    case px_event_move: return "(move)";
    case px_event_scroll: return "(scroll)";
    case px_event_file_dropped: return "(file)";
    default: return "(" + std::to_string(e->type) + ")";
    }
}

// Journals "label:preview event(move)" and "label:event(move)"; takes the codes it is told to.
class journal_control : public control {
public:
    // The journal may be null, which silences the control. The frame is set in the body because it
    // belongs to the base class; for a root control the factory replaces it with the window's
    // size.
    journal_control(const char* name, journal* j, rect f = {}) : label(name), log(j) { frame = f; }

    bool preview_message(int32_t code, void* payload) override {
        if (log && journalled(code))
            log->push_back(label + ":preview " + message_name(code) + event_suffix(code, payload));
        // Previews are taken by a set of their own, so a control can let a preview through and
        // still take the message itself, or the reverse.
        return preview_takes.count(code) != 0;
    }
    bool handle_message(int32_t code, void* payload) override {
        if (log && journalled(code)) log->push_back(label + ":" + message_name(code) + event_suffix(code, payload));
        // Payloads are read or written only for codes this control takes; one it declines goes on
        // unchanged. The name is copied element by element, so last_command remains valid after
        // the message is gone.
        if (code == msg_run_command && takes.count(code))
            last_command = std::string(static_cast<command_message*>(payload)->name.begin(),
                                       static_cast<command_message*>(payload)->name.end());
        if (code == msg_platform_drag_over && takes.count(code))
            static_cast<platform_drag_message*>(payload)->effect = effect;
        if (code == msg_cursor_at && takes.count(code)) *static_cast<cursor_message*>(payload)->cursor = cursor;
        return takes.count(code) != 0;
    }
    void focus_gained() override {
        if (log) log->push_back(label + ":focus_gained");
    }
    void focus_lost() override {
        if (log) log->push_back(label + ":focus_lost");
    }
    void collect_drag_areas(std::vector<drag_area>& areas) override {
        // Iterates by value: the owner is set on the copy, the configured areas stay as the test
        // wrote them, and entries already in the list are kept.
        for (drag_area a : drag_areas) {
            a.owner = this;
            areas.push_back(a);
        }
    }
    SP<drag_handler> begin_drag(int32_t id, const px_event&) override {
        if (log) log->push_back(label + ":begin_drag " + std::to_string(id));
        // The call is journalled even when make_handler is empty and the answer is null, so a test
        // can see that a drag was asked for but not started.
        return make_handler ? make_handler(id) : nullptr;
    }

    // Cursor queries come whenever the platform updates the cursor, and tool-tip queries with
    // every move; they are not journalled.
    static bool journalled(int32_t code) { return code != msg_cursor_at && code != msg_has_tooltip; }

    std::string label;
    journal* log;
    std::set<int32_t> takes, preview_takes;
    std::string last_command;
    int32_t effect = 0, cursor = 0;
    std::vector<drag_area> drag_areas;
    std::function<SP<drag_handler>(int32_t)> make_handler;
};

// Journals what reaches it; takes events of the types it is told to.
class recording_aspect : public window_aspect {
public:
    // Unlike journal_control, this needs a journal: both methods write to it without a null check.
    recording_aspect(const char* name, journal* j) : label(name), log(j) {}
    bool handle_event(const px_event& e) override {
        log->push_back(label + ":handle " + std::to_string(e.type));
        return takes.count(e.type) != 0;
    }
    // Uses another word than handle_event, so a journal shows which aspects were offered an event
    // and which were only told that it was taken.
    void event_taken(const px_event& e) override { log->push_back(label + ":taken " + std::to_string(e.type)); }

    std::string label;
    journal* log;
    std::set<int32_t> takes;
};

// Answers the states it is given, one per event (the last one again when they run out).
class scripted_drag_handler : public drag_handler {
public:
    scripted_drag_handler(std::vector<int32_t> answers, int32_t cursor_kind = 0, journal* j = nullptr,
                          const char* name = "drag")
        : answers_(std::move(answers)), cursor_(cursor_kind), log_(j), label_(name) {}
    int32_t handle_event(const px_event& e) override {
        if (log_) log_->push_back(label_ + ":drag event " + std::to_string(e.type));
        // An empty script answers goes_on. Otherwise the front is read before it is dropped, and
        // the last entry is never dropped: with answers {A, B}, three events get A, B, B.
        int32_t a = answers_.empty() ? goes_on : answers_.front();
        if (answers_.size() > 1) answers_.erase(answers_.begin());
        return a;
    }
    int32_t cursor() override { return cursor_; }
    void tick(double now) override { ticks.push_back(now); }

    // The times passed to tick, in seconds, in call order.
    std::vector<double> ticks;

private:
    std::vector<int32_t> answers_;
    int32_t cursor_;
    journal* log_;
    std::string label_;
};

class window_owner : public window_handler {
public:
    // Reads allow_close at each request, so a test can change the answer between two requests.
    bool close_requested(window_impl*) override { return allow_close; }
    void window_destroyed(window_impl* w) override { destroyed.push_back(w); }
    bool allow_close = true;
    // Only the pointers are kept, for comparing; an entry may outlive its window.
    std::vector<window_impl*> destroyed;
};

// The clock of these tests starts here (microseconds since 2000).
constexpr int64_t window_test_t0_us = 800'000'000'000'000;

class headless_window_test : public ::testing::Test {
protected:
    void SetUp() override {
        // The clock is fixed before the back end and the factory are set up, so whatever reads the
        // test time from then on starts at the same value.
        set_test_time_us(window_test_t0_us);
        px_headless_install();
        factory_ = std::make_unique<default_window_factory>();
    }
    void TearDown() override {
        // The windows go first, while the factory and the back end still exist. The queue is
        // emptied after that, because deleting a window leaves its posted items there and they
        // would otherwise run in a later test.
        windows_.clear();
        factory_.reset();
        px_headless_uninstall();
        px_ui_work_queue()->clear();
        clear_test_time();
    }

    // A window made by the factory, deleted by the fixture.
    window_impl* make_window(control* root, window_impl* parent = nullptr, double w = 200, double h = 100) {
        window_impl* win = factory_->create_window(parent, w, h, "test", 0, root);
        // Takes ownership of the raw pointer the factory returns. A null result is not stored but
        // is still handed back, so the test can assert on it.
        if (win) windows_.emplace_back(win);
        return win;
    }

    // Moves the clock on and runs what falls due; answers how many items ran.
    size_t advance_ms(int64_t ms) {
        // Milliseconds become microseconds: advance_ms(8) adds 8000. The clock jumps in one step
        // before the queue runs, so items see the time after the jump, not the time they fell due.
        now_us_ += ms * 1000;
        set_test_time_us(now_us_);
        return run_due_items(*px_ui_work_queue());
    }
    int64_t next_due() {
        int64_t next = 0;
        // This also runs whatever is due at the present time. The tests read a result of 0 as
        // nothing left waiting.
        run_due_items(*px_ui_work_queue(), &next);
        return next;
    }

    static px_event move_event(px_window* pw, double x, double y) {
        px_event e;
        e.type = px_event_move;
        e.window = pw;
        // Value-initialises the move part first, so its fields other than x and y don't hold
        // leftovers.
        e.move = {};
        e.move.x = x;
        e.move.y = y;
        return e;
    }
    static px_event button_event(px_window* pw, double x, double y, int32_t button, int32_t clicks) {
        px_event e;
        e.type = px_event_button;
        e.window = pw;
        e.button = {};
        e.button.x = x;
        e.button.y = y;
        e.button.button = button;
        e.button.clicks = clicks;
        return e;
    }
    // Fills in only the type and the window. Use it where the receiver doesn't read the part of
    // the event that belongs to the type.
    static px_event simple_event(px_window* pw, int32_t type) {
        px_event e;
        e.type = type;
        e.window = pw;
        return e;
    }

    std::unique_ptr<default_window_factory> factory_;
    // Owning, so a test can delete a window early with pop_back or clear.
    std::vector<std::unique_ptr<window_impl>> windows_;
    // Mirrors the test clock. Time has to be moved through advance_ms, or the next call sets the
    // clock back to this count.
    int64_t now_us_ = window_test_t0_us;
};
