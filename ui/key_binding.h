// Key binding maps: key texts parsed into chords, binding records read from key binding files,
// and the ordered map with its duplicate rule and its lookup of the binding a menu shows.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/arena.h"
#include "core/value.h"
#include "px/keys.h"
#include "ui/control.h"

class window_impl;

// Asks whether one condition holds in a window (the focused controls answer).
using binding_context_test = bool (*)(const binding_context_entry& entry, window_impl* window);

struct key_binding {
    static constexpr int32_t max_keys = 16;

    int32_t key_count = 0;
    key_chord keys[max_keys];
    // "name", or "name" + blank + compact JSON arguments; NUL-terminated, in the owning map's storage.
    const char* command = nullptr;
    std::vector<binding_context_entry> context;

    // Every condition in order holds; the first that fails decides.
    bool contexts_hold(binding_context_test test, window_impl* window) const;
};

// Character entries of key texts: a typed character (code point), or any character.
constexpr int32_t key_chord_any_character = -1;

// Parses one key text ("ctrl+shift+p", "a", "<character>", "ctrl++"). False, logging
// "Unknown key " and the key name, when the key name is unknown.
bool key_match_from_string(const char* text, key_chord& out);

// Parses one binding object, copying its texts into storage. False when it is not a valid binding.
bool load_binding_from_value(const value& element, key_binding& out, arena& storage);

class binding_map {
public:
    binding_map();
    binding_map(const binding_map&) = delete;
    binding_map& operator=(const binding_map&) = delete;

    // Appends a copy (texts copied into this map) after removing an identical binding (same keys
    // and same conditions), so the newest one is last and has the highest precedence.
    void add(const key_binding& binding);
    // Adds every binding of the other map in order; this map keeps copies of their texts.
    void merge(const binding_map& other);
    void clear();

    // The binding whose keys a menu shows for a command text (compared byte for byte): the last
    // one without conditions, else the last one with any. Null when none names it. Valid until
    // the bindings change.
    const key_binding* binding_for_command(const char* command);

    // In the order added; the last one has the highest precedence.
    const std::vector<key_binding>& bindings() const { return bindings_; }

private:
    void append_copy(const key_binding& binding);

    std::vector<key_binding> bindings_;
    std::unordered_map<std::string, size_t> command_cache_;  // command text -> index in bindings_
    arena storage_;
};

// Appends every valid binding of an array through binding_map::add; an invalid element is logged
// and skipped. Anything but an array loads nothing.
void load_binding_map_from_value(const value& array, binding_map& map);
