// Running a command by name in a main window: the lookup through the window's and the
// application's command lists, and the plugins' chance to rewrite each command before it runs.
#pragma once

#include <cstdint>
#include <string>

#include "core/command.h"
#include "core/substring.h"
#include "core/value.h"

// What a window offers command dispatch. The main window implements it.
class command_dispatch_host {
public:
    virtual ~command_dispatch_host() = default;
    // The window's own list: its window commands, then its addons' commands. Null when none.
    virtual command* find_window_command(substring name) = 0;
    // The window list's application commands (built-in, then the plugins' ones). Null when none.
    virtual command* find_application_command(substring name) = 0;
    // The plugin bridge's window-command hook: new_name stays empty when the command is kept.
    virtual void rewrite_window_command(const std::string& name, const value& args, std::string& new_name,
                                        value& new_args) = 0;
    // The plugin bridge's notification that a window command ran.
    virtual void window_command_ran(const std::string& name, const value& args) = 0;
};

// Rewrites followed before dispatch gives up on a plugin that keeps inventing new commands.
constexpr int32_t max_command_rewrites = 1000;

// The window's list first, then the application's.
command* find_command(command_dispatch_host& host, substring name);

// True when a command ran, or when the plugins' rewrites came back to a command already tried
// (or went on past max_command_rewrites, which is logged); nothing runs then. False when no
// enabled command of the name exists.
bool try_run_command(command_dispatch_host& host, substring name, const value& args);
