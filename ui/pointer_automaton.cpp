/*
 * Matches pointer events against the binding map and answers with the command text to run. A press
 * is remembered with its click count, because the release that follows reports zero clicks and is
 * looked up with the remembered count. Wheel movement gathers in two accumulators until a whole
 * notch is there, and the fraction stays for later events. Button commands are rewritten into
 * text_ with the event's button and position added; wheel commands are passed on as the map stores
 * them.
 */
#include "ui/pointer_automaton.h"

#include <cmath>

#include "core/command.h"
#include "px/event.h"
#include "ui/mouse_binding.h"
#include "ui/window_event_handler.h"

namespace {

// Double and triple clicks keep their count; a fourth click in a row counts as 1.
int32_t effective_count(int32_t clicks) { return clicks == 2 || clicks == 3 ? clicks : 1; }

// Takes the whole units off the accumulator toward zero and answers how many there were, at
// most the cap. A non-finite amount counts as the cap and leaves nothing behind.
int32_t take_whole_units(float& amount) {
    if (!std::isfinite(amount)) {
        amount = 0.0f;
        return pointer_automaton::max_wheel_repeat;
    }
    // 2.7 answers 2 and leaves 0.7; -3.25 answers 3 and leaves -0.25. Units above the cap are
    // lost, not saved: 250.5 answers 100 and leaves 0.5.
    float whole = std::trunc(amount);
    amount -= whole;
    float units = std::fabs(whole);
    return units >= float(pointer_automaton::max_wheel_repeat) ? pointer_automaton::max_wheel_repeat : int32_t(units);
}

// A NaN movement has no direction and would poison the accumulator: it counts as none.
float finite_or_zero(float delta) { return std::isnan(delta) ? 0.0f : delta; }

}  // namespace

const pointer_binding* pointer_automaton::find_binding(int32_t button, int32_t count, uint32_t modifiers) const {
    if (!map_) return nullptr;
    // Only buttons 1 to 5 have a held bit of their own (px_state_left to px_state_side2).
    uint32_t mask = button >= 1 && button <= 5 ? ~(1u << (button - 1)) : ~0u;
    const auto& bindings = map_->bindings();
    for (auto it = bindings.rbegin(); it != bindings.rend(); ++it) {
        if (it->button != button) continue;
        if (it->count > 0 && it->count != count) continue;
        // Equality, not a subset test: holding ctrl and shift doesn't match a binding for ctrl
        // alone.
        if ((it->modifiers & mask) != (modifiers & mask)) continue;
        return &*it;
    }
    return nullptr;
}

pointer_command pointer_automaton::with_event_argument(const char* command, const px_event& event) {
    value::object_t arg;
    arg["button"] = value(event.button.button);
    arg["x"] = value(event.button.x);
    arg["y"] = value(event.button.y);
    pointer_command out;
    if (!make_command_with_arg(command, "event", value(std::move(arg)), text_)) return out;
    out.has_command = true;
    out.text = text_.view();
    out.repeat = 1;
    return out;
}

pointer_command pointer_automaton::handle_event(const px_event& event) {
    if (event.type == px_event_button) {
        // Any button event drops a partly gathered notch.
        wheel_x_ = wheel_y_ = 0.0f;
        uint32_t modifiers = uint32_t(event.button.state);
        if (event.button.clicks != 0) {
            pressed_button_ = event.button.button;
            press_count_ = event.button.clicks;
            press_x_ = event.button.x;
            press_y_ = event.button.y;
            const pointer_binding* b = find_binding(pressed_button_, effective_count(press_count_), modifiers);
            if (b && b->press_command) return with_event_argument(b->press_command, event);
            return {};
        }
        // Releasing a button other than the last one pressed completes nothing.
        if (event.button.button != pressed_button_) return {};
        const pointer_binding* b = find_binding(pressed_button_, effective_count(press_count_), modifiers);
        if (b && b->command) return with_event_argument(b->command, event);
        return {};
    }
    if (event.type == px_event_scroll) return wheel(event);
    return {};
}

pointer_command pointer_automaton::wheel(const px_event& event) {
    wheel_x_ += finite_or_zero(event.scroll.notches_x);
    wheel_y_ += finite_or_zero(event.scroll.notches_y);
    int32_t code = 0, repeat = 0;
    // At most one axis fires per event, vertical first; whole horizontal notches wait for a later
    // event. Three movements of 0.4 reach 1.2, so the third fires once and leaves about 0.2.
    if (!(std::fabs(wheel_y_) < 1.0f)) {
        // The sign has to be read before take_whole_units, which may leave zero behind.
        code = wheel_y_ < 0 ? pointer_scroll_up : pointer_scroll_down;
        repeat = take_whole_units(wheel_y_);
    } else if (!(std::fabs(wheel_x_) < 1.0f)) {
        code = wheel_x_ < 0 ? pointer_scroll_left : pointer_scroll_right;
        repeat = take_whole_units(wheel_x_);
    } else {
        return {};
    }
    // Overwriting the pressed button means that turning the wheel while a button is held keeps its
    // release from running a command.
    pressed_button_ = code;
    press_x_ = press_y_ = -1.0;
    const pointer_binding* b = find_binding(code, 1, uint32_t(event.scroll.state));
    if (!b || !b->command) return {};
    pointer_command out;
    out.has_command = true;
    out.text = substring(b->command);
    out.repeat = repeat;
    return out;
}

bool make_command_with_arg(substring command, const char* name, const value& arg, inline_buffer& out) {
    substring command_name;
    value args;
    if (!parse_command_to_run(command, command_name, args)) return false;
    if (args.is_null()) args = value(value::object_t{});
    // A member already stored under this name is replaced.
    if (args.is_object()) args.object_ref()[name] = arg;
    // The name points into the command text, which may be out itself.
    std::string name_copy = command_name.str();
    format_command(name_copy, args, out);
    return true;
}
