// Small parts of the panel and focus tests: a plain named panel, a control that takes the focus,
// an active window over a root control, and key events.
#pragma once

#include <string>
#include <utility>

#include "px/event.h"
#include "quillet_text/dialog_panel_control.h"
#include "ui/window.h"

namespace panel_test {

// A panel that does nothing but carry its name.
struct plain_panel : dialog_panel_control {
    explicit plain_panel(std::string n) : panel_name(std::move(n)) {}
    substring name() override { return substring(panel_name); }
    void shown(sheet*, const value&) override {}
    void hidden() override {}
    void find_panel_operation() override {}
    std::string panel_name;
};

class focusable_control : public control {
public:
    bool accepts_focus() override { return true; }
};

// An active window over a root control, so that focus reaches the controls.
class active_window : public window {
public:
    explicit active_window(control* root) : root_(root) { control::set_window(root, this); }
    ~active_window() override { control::set_window(root_.get(), nullptr); }
    void invalidate_rect(const rect&) override {}
    void add_animated_control(control*) override {}
    void remove_animated_control(control*) override {}
    void control_moved(const rect&, const rect&) override {}
    void end_pending_keys() override {}
    control* root() override { return root_.get(); }
    px_window* platform_window() override { return nullptr; }
    bool is_active() override { return true; }

private:
    SP<control> root_;
};

inline px_event key(int32_t code, bool pressed = true, int32_t modifiers = 0) {
    px_event e;
    e.type = px_event_key;
    e.key.pressed = pressed ? 1 : 0;
    e.key.key_code = code;
    e.key.modifiers = modifiers;
    return e;
}

}  // namespace panel_test
