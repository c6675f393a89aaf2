// changelog_window: the top-level window that shows the release notes (HTML) in a scrolling HTML
// control, and the reading that opens it; changelog_due tells whether a session written by an
// older build should show it.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/command.h"
#include "core/ref_counted.h"
#include "ui/themed_control.h"

class async_file_system;
class binding_map;
class html_control;
class theme;
class value;
class window_factory;
class window_impl;

// UI thread.
class changelog_window : public themed_container_control {
public:
    // Escape pressed closes; its release is taken without effect.
    bool on_key(const px_event& event) override;
    // "cancel", "close_window" and "close" close the window.
    void add_commands(std::vector<command*>& commands) override;
    void close();
};

// The window's client size before scaling.
inline constexpr double changelog_width = 800, changelog_height = 700;
// The largest release notes read.
inline constexpr uint64_t changelog_read_limit = 16u << 20;

// Installed: "changelog.txt" beside the program; development layout: the source tree's notes.
std::string release_notes_path();

// Whether a session value asks for the changelog: its integer "last_version" is not 0 and lies
// below this build's number.
bool changelog_due(const value& session);

// Reads the notes at path (release_notes_path() by default) and opens a changelog window once
// they are in; returns at once. The factory and the map outlive the read.
void show_changelog(async_file_system& files, window_factory& factory, const SP<theme>& theme, binding_map* bindings,
                    const std::string& path = release_notes_path());
// The continuation: without text logs "changelog: unable to read " and the path and opens
// nothing. Answers the window made, or null.
window_impl* show_changelog_result(const std::optional<std::string>& text, const std::string& path,
                                   window_factory& factory, const SP<theme>& theme, binding_map* bindings);
// Opens a link of the notes with the desktop's handler.
bool open_changelog_link(const std::string& link);
