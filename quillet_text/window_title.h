// The text of a main window's title: the active sheet, its dirty mark, the window's workspace,
// project or folders, and the application's name.
#pragma once

#include <string>

#include <cstdint>

#include "core/value.h"

class sheet;
struct px_window;

// What the title is made of; the main window fills it.
struct window_title_source {
    const value* show_full_path = nullptr;  // the window setting; null when missing
    std::string workspace_file;             // empty for none
    std::string project_file;               // empty for none
    bool has_folders = false;
    std::string folder_names_text;  // the folder list's names, read only with folders
    sheet* active_sheet = nullptr;  // transient included; null for none
};

// The group name: the workspace's stem, else the project's, else the folder names; empty for none.
std::string window_group_name(const window_title_source& source);
std::string window_title_text(const window_title_source& source);

// The same title as the platform layer's title pieces (name, path, title flags, extra text).
struct window_title_pieces {
    std::string name, path, extra;
    int32_t flags = 0;
};
window_title_pieces window_title_pieces_of(const window_title_source& source);
// Sets the platform window's title; nothing without a platform window.
void update_window_title(px_window* window, const window_title_source& source);
