#include "px/keys.h"

#include <gtest/gtest.h>

#include "px/event.h"

namespace {

TEST(KeyNames, NamedCodesCharactersAndUnknownNumbers) {
    struct row {
        int32_t code;
        const char* name;
    } rows[] = {
        {px_key_backspace, "backspace"},
        {px_key_enter, "enter"},
        {px_key_space, "space"},
        {px_key_delete, "delete"},
        {px_key_keypad0, "keypad0"},
        {px_key_keypad0 + 9, "keypad9"},
        {px_key_keypad_enter, "keypad_enter"},
        {px_key_pagedown, "pagedown"},
        {px_key_f1, "f1"},
        {px_key_f1 + 19, "f20"},
        {px_key_context_menu, "context_menu"},
        {px_key_browser_home, "browser_home"},
        {px_key_named | 0x110, "unknown"},  // between the keypad and the arrows
        {px_key_named | 0x12E, "unknown"},  // after f20
        {'a', "a"},
        {'[', "["},
        {0xE9, "\xC3\xA9"},
        {0x1F600, "\xF0\x9F\x98\x80"},
        {0xD800, "<invalid char>"},
        {0x110000, "<invalid char>"},
    };
    for (const row& r : rows) EXPECT_EQ(px_key_name(r.code), r.name) << std::hex << r.code;
}

TEST(KeyNames, CodesOfNamesWordsAndSingleCodePoints) {
    struct row {
        const char* name;
        int32_t code;
    } rows[] = {
        {"plus", '+'},
        {"keypad_plus", px_key_keypad_plus},
        {"comma", ','},
        {"back_slash", '\\'},
        {"forward_slash", '/'},
        {"right_bracket", ']'},
        {"equals", '='},
        {"f13", px_key_f1 + 12},
        {"keypad7", px_key_keypad0 + 7},
        {"escape", px_key_escape},
        {"break", px_key_break},
        {"x", 'x'},
        {"\xC3\xA9", 0xE9},
        {"ab", 0},
        {"", 0},
        {"unknown", 0},
        {"F5", 0},    // names are lower case
        {"\xC3", 0},  // a broken sequence is not one code point
    };
    for (const row& r : rows) EXPECT_EQ(px_key_code(r.name), r.code) << r.name;
    // Every name the table gives leads back to its code.
    for (int32_t n = 0; n < 0x200; ++n) {
        int32_t code = px_key_named | n;
        std::string name = px_key_name(code);
        if (name != "unknown") {
            EXPECT_EQ(px_key_code(name), code) << name;
        }
    }
}

TEST(KeyChordText, ModifiersInOrderTitleCasedNamesAndRefusals) {
    using chords = std::vector<key_chord>;
    struct row {
        chords keys;
        const char* text;
    } rows[] = {
        {{{'p', px_mod_ctrl | px_mod_shift, 0}}, "Ctrl+Shift+P"},
        {{{px_key_f1 + 4, px_mod_super, 0}}, "Win+F5"},
        {{{'a', px_mod_shift | px_mod_alt | px_mod_ctrl | px_mod_super, 0}}, "Win+Ctrl+Alt+Shift+A"},
        {{{'k', px_mod_ctrl, 0}, {'b', px_mod_ctrl, 0}}, "Ctrl+K, Ctrl+B"},
        {{{px_key_keypad_enter, 0, 0}}, "Keypad Enter"},
        {{{px_key_browser_back, px_mod_alt, 0}}, "Alt+Browser Back"},
        {{{px_key_pageup, 0, 0}}, "Pageup"},
        {{{0, 0, 'q'}}, "q"},  // a typed character keeps its case
        {{{',', px_mod_ctrl, 0}}, "Ctrl+,"},
        {{{'k', px_mod_ctrl, 0}, {px_key_named | 0x110, 0, 0}}, ""},  // unknown key
        {{{'k', px_mod_ctrl, 0}, {0, px_mod_ctrl, 0}}, ""},           // neither code nor character
        {{}, ""},
    };
    for (const row& r : rows) EXPECT_EQ(px_key_chords_text(r.keys), r.text);
}

}  // namespace
