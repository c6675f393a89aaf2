// How commands reach a text control: its command list (the handler's first, then the built-in
// ones) and running a command by name through the handler's rewrites.
#include <string>
#include <utility>
#include <vector>

#include "core/log.h"
#include "core/settings.h"
#include "ui/window_event_handler.h"
#include "vantrel/text/text_buffer.h"
#include "vantrel/text/text_buffer_view.h"
#include "vantrel/ui/text_command.h"
#include "vantrel/ui/vantrel_text_control.h"

void vantrel_text_control::add_commands(std::vector<command*>& commands) {
    if (handler_) handler_->add_commands(this, commands);
    bool widget = false;
    if (const SP<settings>& s = view_->viewSettings()) {
        const value* v = s->get("is_widget");
        widget = v && v->is_bool() && v->as_bool();
    }
    add_text_commands(this, widget, commands);
}

bool vantrel_text_control::try_run_command(substring name, const value& args) {
    std::string current_name = name.str();
    value current_args = args;
    // Every (name, arguments) pair this request has been rewritten to: meeting one again means
    // the rewrites go round in a circle.
    std::vector<std::pair<std::string, value>> tried;
    command* c = nullptr;
    for (int32_t rewrites = 0;; ++rewrites) {
        for (const auto& [n, a] : tried)
            if (n == current_name && a == current_args) return true;
        if (rewrites >= max_command_rewrites) {
            LOG << "command " << name << " rewritten more than " << max_command_rewrites << " times; not run";
            return true;
        }
        tried.emplace_back(current_name, current_args);
        c = find_command(current_name);
        if (!c || !c->is_enabled(current_args)) return false;
        if (!handler_) break;
        std::pair<std::string, value> rewritten = handler_->rewrite_command(this, current_name, current_args);
        if (rewritten.first.empty()) break;
        current_name = std::move(rewritten.first);
        current_args = std::move(rewritten.second);
        if (command_logging) LOG << "plugin rewritten command: " << current_name;
    }
    c->run(current_args);
    if (handler_) handler_->command_ran(this, current_name, current_args);
    return true;
}
