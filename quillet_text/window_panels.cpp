/*
 * Keeps a window's panels in a map by full name and carries their saved states between sessions.
 * The constructor enters the input and console panels; output panels are made on request under a
 * prefixed key. States read for output panels that do not exist yet wait in a second map, are
 * applied when such a panel is made, and are written back if it never is. Both maps may belong to
 * the caller, so other code can share them.
 */
#include "quillet_text/window_panels.h"

#include "quillet_text/console_panel.h"
#include "quillet_text/input_panel.h"

namespace {

constexpr const char* output_prefix = "output.";

// Searching backwards from position 0 can match only at the start: "output.build" passes,
// "my.output.build" does not.
bool is_output_name(const std::string& name) { return name.rfind(output_prefix, 0) == 0; }

}  // namespace

SP<output_panel> make_output_panel(window_panel_map& panels, const stored_panel_state_map& stored,
                                   const std::string& name, bool unlisted, dialog_panel_control::handler* handler,
                                   std::function<void(vantrel_text_control*)> set_result_view,
                                   const panel_text_environment& text) {
    const std::string key = output_prefix + name;
    // An output panel already under the key is returned as it is; the unlisted, handler and
    // set_result_view arguments then have no effect.
    if (auto it = panels.find(key); it != panels.end())
        if (auto* existing = dynamic_cast<output_panel*>(it->second.get())) return SP<output_panel>(existing);
    SP<output_panel> panel(new output_panel(key, unlisted, std::move(set_result_view), text));
    // The stored entry stays in the map after use; write_panel_states skips it while a panel of
    // that name exists.
    if (auto it = stored.find(key); it != stored.end() && it->second.is_object())
        panel->read_state(it->second.as_object());
    panel->panel_handler = handler;
    panels[key] = panel;
    return panel;
}

void write_panel_states(const window_panel_map& panels, const stored_panel_state_map& stored, value_map& window_state) {
    for (const auto& [name, panel] : panels) {
        value_map state;
        if (panel->write_state(state)) window_state[name] = value(std::move(state));
    }
    // Without this pass, saving would drop the state of every output panel not yet made in this
    // run.
    for (const auto& [name, state] : stored)
        if (!panels.count(name)) window_state[name] = state;
}

void read_panel_states(const window_panel_map& panels, stored_panel_state_map& stored, const value_map& window_state) {
    // States from an earlier read must not mix with the new ones.
    stored.clear();
    for (const auto& [name, state] : window_state)
        if (is_output_name(name)) stored[name] = state;
    for (const auto& [name, panel] : panels) {
        auto it = window_state.find(name);
        if (it != window_state.end() && it->second.is_object()) panel->read_state(it->second.as_object());
    }
}

window_panels::window_panels(panel_window* window, const panel_text_environment& text, settings_loader* loader,
                             log_message_router* router, window_panel_maps into)
    : window_(window), text_(text), panels_(into.panels ? *into.panels : own_panels_),
      stored_states_(into.stored_states ? *into.stored_states : own_stored_states_) {
    input_ = new input_panel(loader, text);
    console_ = new console_panel(router, text);
    add(input_);
    add(console_);
}

window_panels::~window_panels() {
    // Only the panels entered here: the window's map also holds its addons' panels.
    for (auto& [name, panel] : panels_)
        if (panel->panel_handler == window_ || panel == input_ || panel == console_) panel->panel_handler = nullptr;
}

void window_panels::add(const SP<dialog_panel_control>& panel) {
    if (!panel) return;
    panel->panel_handler = window_;
    panels_[panel->name().str()] = panel;
}

SP<output_panel> window_panels::create_output_panel(const std::string& name, bool unlisted) {
    // The callback captures the window pointer, not this, so it depends only on the window's
    // lifetime.
    panel_window* window = window_;
    return make_output_panel(
        panels_, stored_states_, name, unlisted, window_,
        [window](vantrel_text_control* text) { window->set_result_view(text); }, text_);
}

void window_panels::destroy_output_panel(const std::string& name) {
    auto it = panels_.find(output_prefix + name);
    if (it == panels_.end()) return;
    // This reference keeps the panel alive past the erase, for the handler reset below. The window
    // is told while the panel is still in the map.
    SP<dialog_panel_control> panel = it->second;
    window_->panel_removed(panel.get());
    panels_.erase(output_prefix + name);
    panel->panel_handler = nullptr;
}

// Takes the whole key: a panel created as "build" is found as "output.build".
dialog_panel_control* window_panels::find(const std::string& full_name) const {
    auto it = panels_.find(full_name);
    return it == panels_.end() ? nullptr : it->second.get();
}

std::vector<std::string> window_panels::names() const {
    std::vector<std::string> out;
    for (const auto& [name, panel] : panels_) out.push_back(name);
    return out;
}

void window_panels::write_states(value_map& window_state) const {
    write_panel_states(panels_, stored_states_, window_state);
}

void window_panels::read_states(const value_map& window_state) {
    read_panel_states(panels_, stored_states_, window_state);
}
