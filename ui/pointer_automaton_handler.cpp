/*
 * Connects a window's events to its pointer_automaton and dispatches the resulting command at the
 * pointer's position. The binding map is fetched from the window for each event, so a changed map
 * takes effect at once.
 */
#include "ui/pointer_automaton_handler.h"

#include "core/command.h"
#include "core/log.h"
#include "px/event.h"
#include "ui/control.h"
#include "ui/window_impl.h"

bool window_pointer_automata_aspect::handle_event(const px_event& event) {
    if (!window_->platform_window() || !window_->root()) return false;
    if (event.type != px_event_button && event.type != px_event_scroll) return false;
    automaton_.set_binding_map(window_->mouse_bindings());
    pointer_command produced = automaton_.handle_event(event);
    if (!produced.has_command) return false;
    // The automaton's buffer changes with the next event; a command may send one.
    std::string text = produced.text.str();
    // Points into text, which therefore has to live until the loop ends.
    substring name;
    value args;
    if (!parse_command_to_run(text, name, args)) return false;
    vec2 point =
        event.type == px_event_button ? vec2{event.button.x, event.button.y} : vec2{event.scroll.x, event.scroll.y};
    for (int32_t i = 0; i < produced.repeat; ++i) {
        // Fetched again for each repeat, because a command just run may have removed or replaced
        // the root.
        control* root = window_->root();
        if (!root) break;
        if (command_logging) LOG << "command: " << text;
        command_message m{name, &args};
        dispatch_at_point(msg_run_command, &m, root, point);
    }
    return true;
}

void window_pointer_automata_aspect::event_taken(const px_event& event) {
    if (event.type == px_event_button) automaton_.forget_press();
}
