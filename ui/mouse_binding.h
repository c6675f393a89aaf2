// Mouse binding maps: which command a button press, a button release or a wheel movement runs,
// read from mouse binding files.
#pragma once

#include <cstdint>
#include <vector>

#include "core/arena.h"
#include "core/value.h"

// Button codes of bindings beyond "button1" to "button16" (1 to 16).
enum : int32_t {
    pointer_scroll_up = -1,
    pointer_scroll_down = -2,
    pointer_scroll_left = -3,
    pointer_scroll_right = -4,
};

struct pointer_binding {
    int32_t button = 0;
    int32_t count = 0;       // 0 or less matches any click count
    uint32_t modifiers = 0;  // px_mod_* and px_state_* bits that must be held
    // "name" or "name" + blank + compact JSON arguments, in the map's storage; null for none.
    const char* command = nullptr;        // run on release, or when the wheel moves
    const char* press_command = nullptr;  // run on press
};

class pointer_binding_map {
public:
    pointer_binding_map();
    pointer_binding_map(const pointer_binding_map&) = delete;
    pointer_binding_map& operator=(const pointer_binding_map&) = delete;

    // Replaces the bindings with those of an array; an invalid element is logged and skipped.
    // Anything but an array leaves the map as it was.
    void load_from_value(const value& array);

    // In file order; a later binding beats an earlier one.
    const std::vector<pointer_binding>& bindings() const { return bindings_; }

private:
    std::vector<pointer_binding> bindings_;
    arena storage_;
};

// Parses one binding object, its texts copied into storage; false when it is not valid.
bool pointer_binding_from_value(const value& element, pointer_binding& out, arena& storage);
