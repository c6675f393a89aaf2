// window_state: everything a main window remembers between runs as one object value (session
// windows, workspace files, the "new_window_settings" template): writing it in one of the three
// save modes and reading it back into a window.
#pragma once

#include <cstdint>

#include "core/value.h"
#include "quillet_text/visibility_flags.h"

class edit_window;
class settings;

// Save modes of the window state.
enum : int32_t {
    window_state_no_files = 0,
    window_state_file_references = 1,
    window_state_with_contents = 2,
};

// The six keys; one that is missing or not a boolean leaves its field as it was.
void read_visibility_flags(visibility_flags& flags, const value& object);
void write_visibility_flags(const visibility_flags& flags, value::object_t& object);

// Sets the state's keys in out (made an object; other keys stay).
void write_window_state(edit_window& w, value& out, int32_t mode);
// Applies a state; missing keys leave the window as it is, except the settings layers, which a
// missing key empties. A "groups" array longer than the window's groups puts the extra groups'
// sheets into the last group; a buffer that holds unsaved text gets a sheet even when no sheet
// record that was restored refers to it.
void read_window_state(edit_window& w, const value& state);
// The mode 0 state without "layout", "settings" and "build_system" becomes the setting
// "new_window_settings"; with a platform window its size becomes "new_window_width" and
// "new_window_height".
void write_new_window_settings(edit_window& w, settings& session_settings);

// Puts read_window_state into the window's parts.
struct edit_window_parts;
void install_window_state(edit_window_parts& parts);
