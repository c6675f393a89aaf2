/*
 * Translates key codes to names and back, and writes chord lists as readable text. Codes with the
 * px_key_named bit take their names from two computed ranges or a table; other codes are Unicode
 * code points and name themselves in UTF-8. The reverse lookup fills its map for the ranges
 * through the same naming function, so the two directions cannot drift apart there.
 */
#include "px/keys.h"

#include <unordered_map>

#include "core/utf.h"
#include "px/event.h"

namespace {

struct named_key {
    int32_t code;
    const char* name;
};

constexpr named_key fixed_names[] = {
    {px_key_backspace, "backspace"},
    {px_key_tab, "tab"},
    {px_key_clear, "clear"},
    {px_key_enter, "enter"},
    {px_key_pause, "pause"},
    {px_key_escape, "escape"},
    {px_key_space, "space"},
    {px_key_delete, "delete"},
    {px_key_keypad_period, "keypad_period"},
    {px_key_keypad_divide, "keypad_divide"},
    {px_key_keypad_multiply, "keypad_multiply"},
    {px_key_keypad_minus, "keypad_minus"},
    {px_key_keypad_plus, "keypad_plus"},
    {px_key_keypad_enter, "keypad_enter"},
    {px_key_up, "up"},
    {px_key_down, "down"},
    {px_key_right, "right"},
    {px_key_left, "left"},
    {px_key_insert, "insert"},
    {px_key_home, "home"},
    {px_key_end, "end"},
    {px_key_pageup, "pageup"},
    {px_key_pagedown, "pagedown"},
    {px_key_sysreq, "sysreq"},
    {px_key_break, "break"},
    {px_key_context_menu, "context_menu"},
    {px_key_browser_back, "browser_back"},
    {px_key_browser_forward, "browser_forward"},
    {px_key_browser_refresh, "browser_refresh"},
    {px_key_browser_stop, "browser_stop"},
    {px_key_browser_search, "browser_search"},
    {px_key_browser_favorites, "browser_favorites"},
    {px_key_browser_home, "browser_home"},
};

// Words for the characters that key binding files cannot write plainly.
constexpr named_key character_words[] = {
    {',', "comma"},     {'.', "period"}, {'\\', "back_slash"},  {'/', "forward_slash"},
    {';', "semicolon"}, {'\'', "quote"}, {'`', "backquote"},    {'+', "plus"},
    {'-', "minus"},     {'=', "equals"}, {'[', "left_bracket"}, {']', "right_bracket"},
};

std::string named_key_name(int32_t code) {
    // The top bit is masked off for the two ranges, while the table compares the whole code. 0x103
    // gives keypad3, and 0x11A to 0x12D give f1 to f20.
    uint32_t n = uint32_t(code) & 0x7FFFFFFFu;
    if (n >= 0x100 && n <= 0x109) return "keypad" + std::to_string(n - 0x100);
    if (n >= 0x11A && n <= 0x12D) return "f" + std::to_string(n - 0x11A + 1);
    for (const named_key& k : fixed_names)
        if (k.code == code) return k.name;
    return "unknown";
}

const std::unordered_map<std::string, int32_t>& name_table() {
    static const std::unordered_map<std::string, int32_t> table = [] {
        std::unordered_map<std::string, int32_t> t;
        for (int32_t i = 0; i < 10; ++i) t.emplace(named_key_name(px_key_keypad0 + i), px_key_keypad0 + i);
        for (int32_t i = 0; i < 20; ++i) t.emplace(named_key_name(px_key_f1 + i), px_key_f1 + i);
        for (const named_key& k : fixed_names) t.emplace(k.name, k.code);
        // These words work one way: "comma" and "," both yield the comma's code, but px_key_name
        // returns ",".
        for (const named_key& k : character_words) t.emplace(k.name, k.code);
        return t;
    }();
    return table;
}

std::string title_cased(std::string name) {
    // Raises an ASCII letter at the start or after an underscore: context_menu becomes Context
    // Menu.
    bool start = true;
    for (char& c : name) {
        if (c == '_') {
            c = ' ';
            start = true;
        } else {
            if (start && c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
            start = false;
        }
    }
    return name;
}

}  // namespace

std::string px_key_name(int32_t key_code) {
    if (key_code & px_key_named) return named_key_name(key_code);
    // Four bytes of UTF-8 at most, plus the terminator.
    char text[5];
    if (!utf8_encode_cstr(uint32_t(key_code), text)) return "<invalid char>";
    return text;
}

int32_t px_key_code(substring name) {
    const auto& table = name_table();
    auto it = table.find(name.str());
    // The table is tried first; a name outside it must be a single character, so "a" gives 97 and
    // "ab" gives 0.
    if (it != table.end()) return it->second;
    std::u32string cp = utf8_to_utf32(name);
    if (cp.size() == 1 && utf8_count_code_points(name) == 1) return int32_t(cp[0]);
    return 0;
}

std::string px_key_chords_text(const std::vector<key_chord>& chords) {
    std::string out;
    for (const key_chord& chord : chords) {
        // One chord without a name empties the whole text, rather than showing part of a sequence.
        if (!chord.key_code && !chord.character) return {};
        std::string key = px_key_name(chord.key_code ? chord.key_code : chord.character);
        if (key.empty() || key == "unknown") return {};
        if (!out.empty()) out += ", ";
        if (chord.modifiers & px_mod_super) out += "Win+";
        if (chord.modifiers & px_mod_ctrl) out += "Ctrl+";
        if (chord.modifiers & px_mod_alt) out += "Alt+";
        if (chord.modifiers & px_mod_shift) out += "Shift+";
        // A character chord keeps its case, since "a" and "A" are different characters; a key
        // chord of k with Ctrl reads Ctrl+K.
        out += chord.character ? key : title_cased(key);
    }
    return out;
}
