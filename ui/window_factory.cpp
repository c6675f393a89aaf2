#include "ui/window_factory.h"

#include "core/log.h"
#include "core/ui_queue.h"
#include "px/platform.h"
#include "ui/control.h"
#include "ui/drag_enabler.h"
#include "ui/input_automaton.h"
#include "ui/pointer_automaton_handler.h"
#include "ui/tooltip.h"
#include "ui/window_basic_handler.h"
#include "ui/window_impl.h"

default_window_factory::default_window_factory() : timers_(px_ui_work_queue()) {}

default_window_factory::~default_window_factory() = default;

window_impl* default_window_factory::create_window(window_impl* parent, double width, double height, const char* title,
                                                   int32_t flags, control* root) {
    // Made with the layer's placeholder handler; the window_impl replaces it.
    px_window* pw =
        px_create_window(nullptr, parent ? parent->platform_window() : nullptr, width, height, title, flags);
    if (!pw) {
        LOG << "px_create_window failed";
        return nullptr;
    }
    auto* w = new window_impl(pw, root);
    if (root) {
        control::set_window(root, w);
        vec2 size = px_window_client_size(pw);
        control::set_frame(root, {0, 0, size.x, size.y});
        control::layout_if_needed(root);
    }
    add_aspects(w);
    if (parent) {
        w->set_binding_source(parent->binding_source());
        w->set_tooltip_source(parent->tooltip_source());
        w->set_mouse_bindings(parent->mouse_bindings());
    }
    return w;
}

void default_window_factory::add_aspects(window_impl* w) {
    // The pointer automaton aspect is made first, for the drag enabler.
    auto* pointer_aspect = new window_pointer_automata_aspect(w);
    w->add_aspect(new window_drag_enabler(w, pointer_aspect));
    w->add_aspect(new window_tooltip_aspect(w, timers(), this));
    w->add_aspect(new window_basic_aspect(w, timers()));
    w->add_aspect(new window_input_automata_aspect(w));
    w->add_aspect(pointer_aspect);
}
