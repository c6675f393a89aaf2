// Key codes: the names of the named keys, key chords and the text that shows a chord beside a menu
// item. A character key's code is its Unicode code point (unshifted, lower case); a named key's
// code has bit 31 set.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/substring.h"

enum : int32_t {
    px_key_named = int32_t(0x80000000u),
    px_key_backspace = px_key_named | 0x08,
    px_key_tab = px_key_named | 0x09,
    px_key_clear = px_key_named | 0x0C,
    px_key_enter = px_key_named | 0x0D,
    px_key_pause = px_key_named | 0x13,
    px_key_escape = px_key_named | 0x1B,
    px_key_space = px_key_named | 0x20,
    px_key_delete = px_key_named | 0x7F,
    px_key_keypad0 = px_key_named | 0x100,  // to keypad9 at 0x109
    px_key_keypad_period = px_key_named | 0x10A,
    px_key_keypad_divide = px_key_named | 0x10B,
    px_key_keypad_multiply = px_key_named | 0x10C,
    px_key_keypad_minus = px_key_named | 0x10D,
    px_key_keypad_plus = px_key_named | 0x10E,
    px_key_keypad_enter = px_key_named | 0x10F,
    px_key_up = px_key_named | 0x111,
    px_key_down = px_key_named | 0x112,
    px_key_right = px_key_named | 0x113,
    px_key_left = px_key_named | 0x114,
    px_key_insert = px_key_named | 0x115,
    px_key_home = px_key_named | 0x116,
    px_key_end = px_key_named | 0x117,
    px_key_pageup = px_key_named | 0x118,
    px_key_pagedown = px_key_named | 0x119,
    px_key_f1 = px_key_named | 0x11A,  // to f20 at 0x12D
    px_key_sysreq = px_key_named | 0x13E,
    px_key_break = px_key_named | 0x13F,
    px_key_context_menu = px_key_named | 0x140,
    px_key_browser_back = px_key_named | 0x145,
    px_key_browser_forward = px_key_named | 0x146,
    px_key_browser_refresh = px_key_named | 0x147,
    px_key_browser_stop = px_key_named | 0x148,
    px_key_browser_search = px_key_named | 0x149,
    px_key_browser_favorites = px_key_named | 0x14A,
    px_key_browser_home = px_key_named | 0x14B,
};

// One key of a sequence: a key code with modifiers (px_mod_* bits), or a typed character (code 0).
struct key_chord {
    int32_t key_code = 0;
    int32_t modifiers = 0;
    int32_t character = 0;  // a code point, 0 for none
};

// A character code as its UTF-8 text ("<invalid char>" when it has none), a named code by the
// table ("unknown" for a number the table lacks).
std::string px_key_name(int32_t key_code);
// The code of a key name: the named keys, the punctuation words ("comma", "plus", ...) and any
// text of exactly one code point; 0 for anything else.
int32_t px_key_code(substring name);
// The chords joined by ", ", each as "Win+Ctrl+Alt+Shift+" (those held) and the key, a named key
// title-cased ("Keypad Enter", "F5"); empty when any chord cannot be shown.
std::string px_key_chords_text(const std::vector<key_chord>& chords);
