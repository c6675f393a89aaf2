// visibility_flags: which parts of a main window show, one record per mode (normal and
// distraction-free).
#pragma once

struct visibility_flags {
    bool side_bar_visible = true;
    bool show_minimap = true;
    bool show_tabs = true;
    bool status_bar_visible = true;
    bool menu_visible = true;
    bool show_open_files = false;

    friend bool operator==(const visibility_flags&, const visibility_flags&) = default;
};

// Distraction-free mode starts with the menu alone.
inline visibility_flags distraction_free_defaults() { return {false, false, false, false, true, false}; }
