/*
 * Moves the focus between a panel's fields on Tab and saves and restores its height. The fields
 * are gathered from the child tree anew at each press, so controls added or removed meanwhile need
 * no bookkeeping.
 */
#include "quillet_text/dialog_panel_control.h"

#include "px/event.h"
#include "px/keys.h"

namespace {

void collect_from(control* c, std::vector<control*>& out) {
    for (control* child = c->first_child; child; child = child->next_sibling) {
        if (child->accepts_focus()) out.push_back(child);
        else collect_from(child, out);
    }
}

}  // namespace

const property_class& dialog_panel_control::class_properties() {
    static ::property_class d = [] {
        ::property_class c;
        ::property_class::init(c, "dialog_panel_control", nullptr, &control::class_properties());
        return c;
    }();
    return d;
}

const property_class& dialog_panel_control::property_class() const { return class_properties(); }

bool dialog_panel_control::write_state(value_map& state) {
    value_map_set_double(state, "height", height);
    return true;
}

void dialog_panel_control::read_state(const value_map& state) { value_map_get_double(state, "height", height); }

void dialog_panel_control::collect_focusable(std::vector<control*>& out) { collect_from(this, out); }

bool dialog_panel_control::handle_tab(const px_event& event) {
    if (event.type != px_event_key || event.key.key_code != px_key_tab) return false;
    if (!event.key.pressed) return true;
    std::vector<control*> fields;
    collect_focusable(fields);
    if (fields.size() < 2) return false;
    // Stays 0 when no field has the focus: Tab then goes to the second field and Shift+Tab to the
    // last.
    size_t current = 0;
    for (size_t i = 0; i < fields.size(); ++i) {
        if (control::is_focused(fields[i])) {
            current = i;
            break;
        }
    }
    const size_t n = fields.size();
    // Adding n first keeps the unsigned value from wrapping below zero. With three fields,
    // Shift+Tab from 0 gives (0 + 3 - 1) % 3 = 2, and Tab from 2 gives 0.
    const size_t next = (event.key.modifiers & px_mod_shift) ? (current + n - 1) % n : (current + 1) % n;
    control::focus(fields[next]);
    return true;
}
