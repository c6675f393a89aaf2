#include "quillet_text/window_panels.h"

#include "quillet_text/console_panel.h"
#include "quillet_text/input_panel.h"

namespace {

constexpr const char* output_prefix = "output.";

bool is_output_name(const std::string& name) { return name.rfind(output_prefix, 0) == 0; }

}  // namespace

window_panels::window_panels(panel_window* window, const panel_text_environment& text, settings_loader* loader,
                             log_message_router* router)
    : window_(window), text_(text) {
    input_ = new input_panel(loader, text);
    console_ = new console_panel(router, text);
    add(input_);
    add(console_);
}

window_panels::~window_panels() {
    for (auto& [name, panel] : panels_) panel->panel_handler = nullptr;
}

void window_panels::add(const SP<dialog_panel_control>& panel) {
    if (!panel) return;
    panel->panel_handler = window_;
    panels_[panel->name().str()] = panel;
}

SP<output_panel> window_panels::create_output_panel(const std::string& name, bool unlisted) {
    const std::string key = output_prefix + name;
    auto it = panels_.find(key);
    if (it != panels_.end())
        if (auto* existing = dynamic_cast<output_panel*>(it->second.get())) return SP<output_panel>(existing);
    panel_window* window = window_;
    SP<output_panel> panel(new output_panel(
        key, unlisted, [window](vantrel_text_control* text) { window->set_result_view(text); }, text_));
    auto stored = stored_states_.find(key);
    if (stored != stored_states_.end() && stored->second.is_object()) panel->read_state(stored->second.as_object());
    add(panel);
    return panel;
}

void window_panels::destroy_output_panel(const std::string& name) {
    auto it = panels_.find(output_prefix + name);
    if (it == panels_.end()) return;
    SP<dialog_panel_control> panel = it->second;
    window_->panel_removed(panel.get());
    panels_.erase(output_prefix + name);
    panel->panel_handler = nullptr;
}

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
    for (const auto& [name, panel] : panels_) {
        value_map state;
        if (panel->write_state(state)) window_state[name] = value(std::move(state));
    }
    for (const auto& [name, state] : stored_states_)
        if (!panels_.count(name)) window_state[name] = state;
}

void window_panels::read_states(const value_map& window_state) {
    stored_states_.clear();
    for (const auto& [name, state] : window_state)
        if (is_output_name(name)) stored_states_[name] = state;
    for (const auto& [name, panel] : panels_) {
        auto it = window_state.find(name);
        if (it != window_state.end() && it->second.is_object()) panel->read_state(it->second.as_object());
    }
}
