// What a main window, its groups and its sheets tell the plugin loader: the window's and sheets'
// ids, the view notices, the plugins' window commands (looked up before the window's own), the
// rewrite of window commands and the notice that one ran.
#pragma once

struct edit_window_parts;
struct window_groups_hooks;
struct text_sheet_hooks;
struct image_sheet_services;

// Each fills only what is empty, so that a caller's own entry stays; all act on the current
// plugin loader and do nothing while there is none.
void add_plugin_window_parts(edit_window_parts& parts);
void add_plugin_group_hooks(window_groups_hooks& hooks);
void add_plugin_sheet_hooks(text_sheet_hooks& hooks);
void add_plugin_image_sheet_hooks(image_sheet_services& services);
