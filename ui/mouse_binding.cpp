/*
 * Turns a parsed array into the list of bindings that pointer_automaton searches. load_from_value
 * empties the map and hands each element to pointer_binding_from_value, which resolves button and
 * modifier names into codes and bits and has command_text build the command texts. Those texts
 * live in the map's arena while the bindings hold bare pointers to them, so the list and the arena
 * are emptied together. An element with an unusable button or modifier is dropped whole, and the
 * rest still load.
 */
#include "ui/mouse_binding.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "core/inline_buffer.h"
#include "core/json.h"
#include "core/log.h"
#include "px/event.h"

namespace {

constexpr int64_t storage_block_size = 4096;

// The whole name has to match, so "button16" gives 16 while "button17" and "button01" fail. Wheel
// codes are negative and can't collide with buttons 1 to 16. On false, out is left as it was.
bool button_code(const std::string& name, int32_t& out) {
    static const std::pair<const char*, int32_t> wheel[] = {
        {"scroll_up", pointer_scroll_up},
        {"scroll_down", pointer_scroll_down},
        {"scroll_left", pointer_scroll_left},
        {"scroll_right", pointer_scroll_right},
    };
    for (const auto& [n, code] : wheel)
        if (name == n) {
            out = code;
            return true;
        }
    for (int32_t i = 1; i <= 16; ++i)
        if (name == "button" + std::to_string(i)) {
            out = i;
            return true;
        }
    return false;
}

bool modifier_bit(const std::string& name, uint32_t& out) {
    static const std::pair<const char*, int32_t> names[] = {
        {"ctrl", px_mod_ctrl},        {"control", px_mod_ctrl},    {"shift", px_mod_shift},
        {"alt", px_mod_alt},          {"option", px_mod_alt},      {"super", px_mod_super},
        {"command", px_mod_super},    {"button1", px_state_left},  {"button2", px_state_right},
        {"button3", px_state_middle}, {"button4", px_state_side1}, {"button5", px_state_side2},
    };
    for (const auto& [n, bit] : names)
        if (name == n) {
            out = uint32_t(bit);
            return true;
        }
    return false;
}

// The command text of a command member and its arguments member, or null without a command.
const char* command_text(const value& element, const char* command_key, const char* args_key, arena& storage) {
    const value* command = nullptr;
    if (!element.get_member(command_key, command) || !command->is_string() || command->as_string().empty())
        return nullptr;
    std::string text = command->as_string();
    const value* args = nullptr;
    // A command "move" with the arguments {"by": 2} becomes the single text move {"by":2}, which
    // is split again when the command runs.
    if (element.get_member(args_key, args)) {
        inline_buffer json;
        write_json(*args, json);
        text += ' ';
        text += json.str();
    }
    return substring(text).c_str(storage);
}

}  // namespace

bool pointer_binding_from_value(const value& element, pointer_binding& out, arena& storage) {
    out = pointer_binding{};
    const value* button = nullptr;
    if (!element.is_object() || !element.get_member("button", button) || !button->is_string() ||
        !button_code(button->as_string(), out.button))
        return false;
    const value* count = nullptr;
    if (element.get_member("count", count)) {
        if (count->is_int()) {
            int64_t n = count->as_int();
            out.count = int32_t(
                std::clamp<int64_t>(n, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
        } else if (count->is_double()) {
            // Truncated; a count beyond int32 (or not a number) can match no click, so it is kept out of range.
            double d = count->as_double();
            // Converting an out-of-range double to int32_t is undefined, so the limits are tested
            // before the cast. 2.9 becomes 2, and 0.5 becomes 0, which matches any click count.
            if (std::isnan(d)) out.count = std::numeric_limits<int32_t>::max();
            else if (d >= 2147483647.0) out.count = std::numeric_limits<int32_t>::max();
            else if (d <= -2147483648.0) out.count = std::numeric_limits<int32_t>::min();
            else out.count = int32_t(d);
        }
    }
    const value* modifiers = nullptr;
    if (element.get_member("modifiers", modifiers) && modifiers->is_array()) {
        for (const value& m : modifiers->as_array()) {
            uint32_t bit = 0;
            // One unknown name rejects the binding; skipping just the name would leave a binding
            // that fires with fewer keys held than it lists.
            if (!m.is_string() || !modifier_bit(m.as_string(), bit)) return false;
            out.modifiers |= bit;
        }
    }
    // The checks that can fail all come earlier, so a rejected element puts no text into the
    // arena.
    out.command = command_text(element, "command", "args", storage);
    out.press_command = command_text(element, "press_command", "press_args", storage);
    return true;
}

pointer_binding_map::pointer_binding_map() : storage_(storage_block_size) {
    storage_.set_block_size(storage_block_size);
}

void pointer_binding_map::load_from_value(const value& array) {
    if (!array.is_array()) return;
    // The bindings go first, since their command pointers lead into the arena cleared next.
    bindings_.clear();
    storage_.clear();
    bindings_.reserve(array.as_array().size());
    for (const value& element : array.as_array()) {
        pointer_binding b;
        if (pointer_binding_from_value(element, b, storage_)) bindings_.push_back(b);
        else LOG << "Unable to parse binding " << element;
    }
}
