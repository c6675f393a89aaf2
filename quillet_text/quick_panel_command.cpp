#include "quillet_text/quick_panel_command.h"

#include <string>
#include <utility>
#include <vector>

#include "core/arena.h"
#include "core/settings.h"
#include "core/ui_post.h"
#include "quillet_text/edit_window.h"
#include "quillet_text/quick_panel.h"
#include "quillet_text/quick_panel_source.h"
#include "ui/fuzzy.h"
#include "ui/settings_loader.h"
#include "vantrel/text/text_buffer.h"
#include "vantrel/ui/text_environment.h"

namespace {

struct choice {
    std::string caption;
    std::string command;
    value args;
};

std::vector<choice> read_items(const value& args) {
    std::vector<choice> out;
    const value* items = nullptr;
    if (!args.get_member("items", items) || !items->is_array()) return out;
    for (const value& item : items->as_array()) {
        const value *caption = nullptr, *name = nullptr, *item_args = nullptr;
        if (!item.get_member("caption", caption) || !caption->is_string()) continue;
        if (!item.get_member("command", name) || !name->is_string() || name->as_string().empty()) continue;
        choice c{caption->as_string(), name->as_string(), value()};
        if (item.get_member("args", item_args)) c.args = *item_args;
        out.push_back(std::move(c));
    }
    return out;
}

class quick_panel_command : public command {
public:
    explicit quick_panel_command(SP<edit_window::reference> window) : window_(std::move(window)) {}
    const char* name() const override { return "quick_panel"; }

    void run(const value& args) override {
        edit_window* w = window_->window;
        if (!w || w->closing()) return;
        std::vector<choice> choices = read_items(args);
        auto* panel = dynamic_cast<quick_panel_overlay*>(w->find_overlay("quick_panel"));
        if (choices.empty() || !panel) return;

        auto storage = std::make_unique<arena>(4096);
        std::vector<fuzzy_candidate> candidates;
        candidates.reserve(choices.size());
        for (const choice& c : choices) candidates.push_back(fuzzy_prepare_candidate(c.caption, *storage, true));
        SP<filter_source> source(
            new quick_panel_source(std::move(candidates), {}, false, "quick_panel", std::move(storage)));
        SP<edit_window::reference> window = window_;
        panel->show(nullptr, source, nullptr, query_field(*w), 0, false, 0,
                    [window, choices = std::move(choices)](int32_t item) {
                        if (item < 0 || size_t(item) >= choices.size()) return;
                        // After the panel has gone, so that the command finds the window as
                        // it is without it.
                        const choice chosen = choices[size_t(item)];
                        px_post_function(
                            [window, chosen] {
                                if (edit_window* w = window->window; w && !w->closing())
                                    w->try_run_command(chosen.command, chosen.args);
                            },
                            0);
                    });
        w->show_overlay("quick_panel", value());
    }

private:
    SP<edit_window::reference> window_;
};

}  // namespace

filter_input_settings query_field(const edit_window& w) {
    filter_input_settings input;
    if (TextEnvironment* text = w.services().environment) {
        input.buffer = text->createBuffer();
        input.environment = text->services();
        input.view_settings = new settings();
        if (settings_loader* loader = text->settingsLoader())
            for (const char* name : {"Base File.quillet-settings", "Preferences.quillet-settings",
                                     "Widget.quillet-settings", "Widget - Theme.quillet-settings"})
                input.view_settings->add_parent(loader->load_settings(name));
    } else {
        input.buffer = new TextBuffer(nullptr, nullptr, nullptr, nullptr);
    }
    input.canvas = w.services().canvas;
    input.services = w.services().view_services;
    return input;
}

std::unique_ptr<command> make_quick_panel_command(edit_window& w) {
    return std::make_unique<quick_panel_command>(w.self_reference());
}
