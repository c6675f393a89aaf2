/*
 * Parses key texts and binding records into key_binding values and keeps them in a list whose
 * order is their precedence. A load runs each array element through load_binding_from_value, which
 * puts its texts in a scratch arena, and hands the good ones to binding_map::add, which copies
 * those texts into the map's own arena. Bindings hold bare pointers into that arena, so they are
 * usable only while the map lives and is not cleared. The command cache stores positions in the
 * list, so whatever changes the list must empty the cache too.
 */
#include "ui/key_binding.h"

#include "core/inline_buffer.h"
#include "core/json.h"
#include "core/log.h"
#include "core/utf.h"
#include "px/event.h"

namespace {

constexpr int64_t storage_block_size = 4096;

// Key names of the platform layer's named keys (bit 31 set) and the punctuation words, built once.
const std::unordered_map<std::string, int32_t>& key_names() {
    static const std::unordered_map<std::string, int32_t> table = [] {
        std::unordered_map<std::string, int32_t> t;
        // Counted as uint32_t because these codes have bit 31 set; as int32_t they are negative,
        // so a named key cannot collide with a code point.
        for (uint32_t code = 0x80000000u; code <= 0x8000014Bu; ++code) {
            std::string name = px_key_name(int32_t(code));
            if (name != "unknown") t.emplace(std::move(name), int32_t(code));
        }
        static const std::pair<const char*, int32_t> words[] = {
            {"comma", ','},     {"period", '.'}, {"back_slash", '\\'},  {"forward_slash", '/'},
            {"semicolon", ';'}, {"quote", '\''}, {"backquote", '`'},    {"plus", '+'},
            {"minus", '-'},     {"equals", '='}, {"left_bracket", '['}, {"right_bracket", ']'},
        };
        for (const auto& [name, code] : words) t.emplace(name, code);
        return t;
    }();
    return table;
}

// The code point when the text is exactly one UTF-8 sequence.
bool single_code_point(substring text, int32_t& out) {
    if (text.empty() || utf8_count_code_points(text) != 1) return false;
    std::u32string cp = utf8_to_utf32(text);
    if (cp.size() != 1) return false;
    out = int32_t(cp[0]);
    return true;
}

bool operator_code(const std::string& name, int32_t& out) {
    // The position in this list is the code stored in entry.op ("regex_match" gives 2), so
    // reordering the names changes what gets stored.
    static const char* const names[] = {"equal",           "not_equal",      "regex_match",
                                        "not_regex_match", "regex_contains", "not_regex_contains"};
    for (int32_t i = 0; i < 6; ++i)
        if (name == names[i]) {
            out = i;
            return true;
        }
    return false;
}

const char* copy_text(substring text, arena& storage) { return text.c_str(storage); }

bool same_keys(const key_binding& a, const key_binding& b) {
    if (a.key_count != b.key_count) return false;
    for (int32_t i = 0; i < a.key_count; ++i) {
        const key_chord& x = a.keys[i];
        const key_chord& y = b.keys[i];
        if (x.key_code != y.key_code || x.modifiers != y.modifiers || x.character != y.character) return false;
    }
    return true;
}

// Conditions are compared in order: the same two conditions swapped count as a different context,
// and both bindings stay in the map.
bool same_context(const key_binding& a, const key_binding& b) {
    if (a.context.size() != b.context.size()) return false;
    for (size_t i = 0; i < a.context.size(); ++i) {
        const binding_context_entry& x = a.context[i];
        const binding_context_entry& y = b.context[i];
        if (x.key != y.key || x.op != y.op || x.match_all != y.match_all || !(x.operand == y.operand)) return false;
    }
    return true;
}

}  // namespace

bool key_binding::contexts_hold(binding_context_test test, window_impl* window) const {
    for (const binding_context_entry& entry : context)
        if (!test(entry, window)) return false;
    return true;
}

bool key_match_from_string(const char* text, key_chord& out) {
    substring s(text);
    out = {};
    if (s == substring("<character>")) {
        out.character = key_chord_any_character;
        return true;
    }
    // Leaves the default chord. Has to precede the read of s.end()[-1] below, which needs at least
    // one byte.
    if (s.empty()) return true;
    int32_t cp = 0;
    // A lone code point is stored as a typed character, not as a key: "a" sets character 97, while
    // "ctrl+a" sets key_code 97 with px_mod_ctrl.
    if (single_code_point(s, cp)) {
        out.character = cp;
        return true;
    }
    static const std::pair<const char*, int32_t> words[] = {
        {"ctrl+", px_mod_ctrl}, {"control+", px_mod_ctrl}, {"primary+", px_mod_ctrl}, {"shift+", px_mod_shift},
        {"alt+", px_mod_alt},   {"option+", px_mod_alt},   {"super+", px_mod_super},  {"command+", px_mod_super},
    };
    int32_t modifiers = 0;
    for (const auto& [word, bit] : words)
        if (s.find_nocase(word)) modifiers |= bit;
    // The key name follows the last '+'; a '+' at the very end is the plus key itself.
    substring name = s;
    if (s.end()[-1] == '+') name = substring(s.end() - 1, s.end());
    else if (const char* plus = s.rfind_char('+')) name = substring(plus + 1, s.end());
    const auto& table = key_names();
    // Names are tried before single code points. "ctrl+shift+p" leaves "p", which ends up as code
    // 112; "ctrl++" leaves "+", code 43.
    auto it = table.find(name.str());
    int32_t code = 0;
    if (it != table.end()) code = it->second;
    else if (!single_code_point(name, code)) {
        LOG << "Unknown key " << name;
        return false;
    }
    out.key_code = code;
    out.modifiers = modifiers;
    return true;
}

// On false, out may be partly filled, so it is to be used only after true.
bool load_binding_from_value(const value& element, key_binding& out, arena& storage) {
    out = key_binding{};
    const value::array_t* keys = nullptr;
    if (!element.is_object() || !element.get_array("keys", keys)) return false;
    // Keeps the writes below inside the fixed keys array and rules out a binding without chords.
    if (keys->empty() || keys->size() > size_t(key_binding::max_keys)) return false;
    for (const value& k : *keys) {
        if (!k.is_string()) return false;
        if (!key_match_from_string(k.as_string().c_str(), out.keys[out.key_count])) return false;
        ++out.key_count;
    }
    const value* context = nullptr;
    if (element.get_member("context", context)) {
        // A context of another type is only logged and the binding goes on without conditions,
        // whereas a malformed entry inside an array rejects the binding.
        if (!context->is_array()) {
            LOG << "context must be an array";
        } else {
            for (const value& c : context->as_array()) {
                const value* key = nullptr;
                if (!c.is_object() || !c.get_member("key", key) || !key->is_string()) return false;
                binding_context_entry entry;
                const value* operand = nullptr;
                entry.operand = c.get_member("operand", operand) ? *operand : value(true);
                c.get_bool("match_all", entry.match_all);
                const value* op = nullptr;
                if (c.get_member("operator", op) && (!op->is_string() || !operator_code(op->as_string(), entry.op)))
                    return false;
                const char* key_text = copy_text(key->as_string(), storage);
                entry.key = substring(key_text, key_text + key->as_string().size());
                out.context.push_back(std::move(entry));
            }
        }
    }
    const value* command = nullptr;
    if (!element.get_member("command", command) || !command->is_string() || command->as_string().empty()) return false;
    const value* args = nullptr;
    if (element.get_member("args", args)) {
        // With arguments (a null one included): the name, one blank and the compact JSON.
        inline_buffer json;
        // Command "move" with args {"by": 2} becomes move {"by":2}. binding_for_command compares
        // this whole text, so the arguments are part of the lookup.
        write_json(*args, json);
        std::string text = command->as_string() + " " + json.str();
        out.command = copy_text(text, storage);
    } else {
        out.command = copy_text(command->as_string(), storage);
    }
    return true;
}

void load_binding_map_from_value(const value& array, binding_map& map) {
    if (!array.is_array()) return;
    // add copies the texts into the map; the parsed ones live only for this load.
    arena scratch(storage_block_size);
    scratch.set_block_size(storage_block_size);
    for (const value& element : array.as_array()) {
        key_binding binding;
        if (load_binding_from_value(element, binding, scratch)) map.add(binding);
        else LOG << "Unable to parse binding " << element;
    }
}

// ---- binding_map

binding_map::binding_map() : storage_(storage_block_size) {
    storage_.set_block_size(storage_block_size);
    command_cache_.max_load_factor(1.0f);
    command_cache_.reserve(16);
}

void binding_map::append_copy(const key_binding& binding) {
    // The plain copy still points at the caller's texts. The command and each context key are
    // redirected to this map's storage below, or they would dangle once a load's scratch arena is
    // gone.
    key_binding copy = binding;
    if (binding.command) copy.command = copy_text(binding.command, storage_);
    for (binding_context_entry& entry : copy.context) {
        const char* key = copy_text(entry.key, storage_);
        entry.key = substring(key, key + entry.key.size());
    }
    bindings_.push_back(std::move(copy));
}

// The command is not compared, so a new command for the same keys and conditions replaces the old
// one. The argument must not be an element of bindings_, as the erase could overwrite it before it
// is copied.
void binding_map::add(const key_binding& binding) {
    for (auto it = bindings_.begin(); it != bindings_.end(); ++it)
        if (same_keys(*it, binding) && same_context(*it, binding)) {
            bindings_.erase(it);
            break;
        }
    append_copy(binding);
    // Positions after an erased binding have shifted, and the new binding may now be the better
    // answer.
    command_cache_.clear();
}

void binding_map::merge(const binding_map& other) {
    // The loops below would otherwise grow the very list they walk.
    if (&other == this) return;
    if (bindings_.empty()) {
        bindings_.reserve(other.bindings_.size());
        // No search for duplicates is needed: the other list was built by the same rules and holds
        // none.
        for (const key_binding& b : other.bindings_) append_copy(b);
    } else {
        bindings_.reserve(bindings_.size() + other.bindings_.size());
        for (const key_binding& b : other.bindings_) add(b);
    }
    command_cache_.clear();
}

void binding_map::clear() {
    bindings_.clear();
    command_cache_.clear();
    storage_.clear();
}

const key_binding* binding_map::binding_for_command(const char* command) {
    std::string key(command ? command : "");
    if (auto it = command_cache_.find(key); it != command_cache_.end()) return &bindings_[it->second];
    auto names = [&](const key_binding& b) { return b.command && key == b.command; };
    // The first pass takes only bindings without conditions, the second takes any, both from the
    // end. If 0 and 2 name the command without conditions and 3 names it with one, the answer is
    // 2; if only 3 names it, 3. A miss is not cached and is searched again next time.
    for (size_t pass = 0; pass < 2; ++pass)
        for (size_t i = bindings_.size(); i-- > 0;) {
            const key_binding& b = bindings_[i];
            if (!names(b) || (pass == 0 && !b.context.empty())) continue;
            command_cache_.emplace(key, i);
            return &b;
        }
    return nullptr;
}
