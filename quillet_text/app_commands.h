// The application's own commands, which need no particular window: opening files, folders,
// projects and workspaces into new or empty windows, the recent lists, quitting, user settings,
// URLs, the about and changelog windows and the update check. The window list makes them once
// and answers them by name after every window's own commands.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/substring.h"

class command;
class settings_loader;
class window_impl;
class window_list;

// What the commands reach beyond the window list; an empty one takes the default.
struct app_command_hooks {
    // The update the user asked for: the Update window over a running or new update.
    std::function<void()> update_check;
    // Hands an allowed URL to the desktop; default: px_shell_open.
    std::function<bool(const std::string& url)> open_url;
    // Ends the message loop after exit and hot exit; default: px_quit.
    std::function<void()> end_loop;
    // Runs the about window over owner (may be null); default: show_about_window.
    std::function<void(window_impl* owner)> show_about;
};

// Appends the built-in application commands in their fixed order.
void add_app_commands(window_list& windows, settings_loader* settings_files,
                      std::vector<std::unique_ptr<command>>& out);

// Only http, https and mailto URLs leave the editor: a file: URL would open any local file
// (a launcher, say) with its default handler. The scheme is compared ignoring case.
bool is_openable_url(substring url);
