/*
 * Looks a command up by name and lets the plugins replace its name and arguments before it runs.
 * Each replacement goes back through the lookup and the enabled check; only a command the plugins
 * keep is run and then reported to the host.
 */
#include "quillet_text/window_dispatch.h"

#include <set>
#include <utility>

#include "core/log.h"
#include "ui/window_event_handler.h"

command* find_command(command_dispatch_host& host, substring name) {
    if (command* c = host.find_window_command(name)) return c;
    return host.find_application_command(name);
}

bool try_run_command(command_dispatch_host& host, substring name, const value& args) {
    std::string current_name = name.str();
    value current_args = args;
    std::set<std::pair<std::string, value>> tried;
    for (int32_t rewrites = 0;; ++rewrites) {
        // Name and arguments are compared as a pair: a rewrite to the same command with new
        // arguments goes on, while A to B to A stops here with nothing run.
        if (!tried.emplace(current_name, current_args).second) return true;
        command* c = find_command(host, current_name);
        if (!c || !c->is_enabled(current_args)) return false;

        std::string new_name;
        value new_args;
        host.rewrite_window_command(c->name(), current_args, new_name, new_args);
        if (new_name.empty()) {
            c->run(current_args);
            host.window_command_ran(c->name(), current_args);
            return true;
        }
        if (rewrites == max_command_rewrites) {
            LOG << "edit_window::try_run_command: gave up on \"" << name << "\" after " << max_command_rewrites
                << " plugin rewrites";
            return true;
        }
        current_name = std::move(new_name);
        current_args = std::move(new_args);
        if (command_logging) LOG << "plugin rewritten command: " << current_name;
    }
}
