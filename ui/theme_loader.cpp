/*
 * Turns theme files into a theme's rules and counts the loads until the completion can run.
 * theme::load takes one count for the file and starts reading it; value_loaded then puts the
 * built-in rules in front of the merged array and passes the result to load_from_value. While that
 * parses, each non-empty texture path takes a count of its own, which texture_loaded gives back.
 * The file's count is given back only after parsing and merging, so the count can't reach zero
 * while rules are still being added.
 */
#include "ui/theme_loader.h"

#include <sstream>
#include <string_view>

#include "core/json.h"
#include "core/log.h"
#include "px/texture.h"

// The text has trailing commas, so parse_json has to accept them. One pass of the spinner is 8
// frames * 0.075 = 0.6.
const char* const builtin_theme_rules = R"([
    {"class": "progress_bar_control", "layer0.tint": [32, 32, 32], "layer0.opacity": 1.0,},
    {"class": "progress_gauge_control", "layer0.tint": [43, 102, 201], "layer0.opacity": 1.0,
     "content_margin": [0, 6],},
    {"class": "dialog", "layer0.tint": [64, 64, 64], "layer0.opacity": 1.0,},
    {"class": "icon_file_type", "layer0.opacity": 1.0, "content_margin": [8, 8],},
    {"class": "icon_folder", "layer0.texture": "Theme - Default/icons/folder.png", "layer0.opacity": 1.0,
     "content_margin": [8, 8],},
    {"class": "icon_folder_loading",
     "layer0.texture": {
        "keyframes": [
            "Theme - Default/icons/spinner7.png", "Theme - Default/icons/spinner6.png",
            "Theme - Default/icons/spinner5.png", "Theme - Default/icons/spinner4.png",
            "Theme - Default/icons/spinner3.png", "Theme - Default/icons/spinner2.png",
            "Theme - Default/icons/spinner1.png", "Theme - Default/icons/spinner.png",
        ],
        "loop": true,
        "frame_time": 0.075,
     },
     "layer0.opacity": 1.0, "content_margin": [8, 8],},
    {"class": "icon_folder_dup", "layer0.texture": "Theme - Default/icons/folder_dup.png", "layer0.opacity": 1.0,
     "content_margin": [8, 8],},
    {"class": "panel_button_control", "layer0.texture": "Theme - Default/panels.png", "layer0.opacity": 0.7,
     "content_margin": [12, 8],},
    {"class": "sheet_container_control", "layer0.opacity": 1.0,},
    {"class": "scroll_tabs_left_button", "content_margin": [9, 7, 8, 6], "layer0.opacity": 1.0,
     "layer0.texture": "Theme - Default/arrow_left.png",},
    {"class": "scroll_tabs_right_button", "content_margin": [9, 7, 8, 6], "layer0.opacity": 1.0,
     "layer0.texture": "Theme - Default/arrow_right.png",},
    {"class": "show_tabs_dropdown_button", "content_margin": [9, 7, 8, 6], "layer0.opacity": 1.0,
     "layer0.texture": "Theme - Default/arrow_down.png",},
])";

namespace {

struct attribute_name {
    std::string_view name;
    uint64_t bit;
};

// Each name has its own bit, so a selector can combine them: "hover" and "selected" give 0x1 | 0x8
// = 0x9. theme_selector::matches tests these bits against control::attributes, so they must agree
// with the attribute constants the controls set.
constexpr attribute_name attribute_names[] = {
    {"hover", 0x1},          {"pressed", 0x2},       {"clicked", 0x4},       {"selected", 0x8},
    {"expanded", 0x10},      {"horizontal", 0x20},   {"left", 0x40},         {"right", 0x80},
    {"dark", 0x100},         {"dirty", 0x200},       {"file_dark", 0x400},   {"file_medium_dark", 0x800},
    {"file_medium", 0x1000}, {"file_light", 0x2000}, {"expandable", 0x4000}, {"transient", 0x8000},
};

// The dot belongs to the suffix: "layer0.texture" passes and a bare "texture" doesn't. The size
// test has to come first, because the subtraction would wrap around for a shorter name.
bool ends_with_texture(const std::string& name) {
    constexpr std::string_view suffix = ".texture";
    return name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Leaves out untouched when the value isn't numeric, so a caller presets its default there.
bool number(const value& v, double& out) {
    if (v.is_double()) out = v.as_double();
    else if (v.is_int()) out = double(v.as_int());
    else return false;
    return true;
}

// Class and attributes of a rule or a parent selector.
void read_selector(const value::object_t& o, theme_selector& s, std::vector<std::string>& errors) {
    // A missing or non-string class leaves the name empty and reports nothing here.
    // load_from_value rejects that for the rule itself, but in a parent selector an empty name
    // matches every class.
    if (auto it = o.find("class"); it != o.end() && it->second.is_string()) s.class_name = it->second.as_string();
    auto it = o.find("attributes");
    if (it == o.end()) return;
    if (!it->second.is_array()) {
        errors.push_back("Attributes must be an array");
        return;
    }
    for (const value& a : it->second.as_array()) {
        if (!a.is_string()) {
            errors.push_back("Attribute values must be strings");
            continue;
        }
        // An unknown name gives 0, which is reported and adds no condition; the selector is kept
        // with the bits it has.
        const uint64_t bit = theme_attribute_bit(a.as_string());
        if (bit == 0) errors.push_back("Unknown attribute value");
        s.attributes |= bit;
    }
}

// Records the settings a rule names; false when the rule is disabled by them.
bool read_settings(const value& list, const settings* s, std::map<std::string, bool>& used,
                   std::vector<std::string>& errors) {
    // A malformed list is reported but doesn't disable the rule.
    if (!list.is_array()) {
        errors.push_back("settings must be an array");
        return true;
    }
    bool enabled = true;
    for (const value& entry : list.as_array()) {
        if (!entry.is_string()) {
            errors.push_back("settings must be strings");
            continue;
        }
        const std::string& text = entry.as_string();
        const bool negated = !text.empty() && text[0] == '!';
        const std::string name = negated ? text.substr(1) : text;
        // A setting that is absent or not a boolean counts as false: "name" then disables the rule
        // and "!name" doesn't.
        const value* v = s ? s->get(name) : nullptr;
        const bool is_bool = v && v->is_bool();
        const bool on = is_bool && v->as_bool();
        // The name is stored without its "!", so "x" and "!x" share one entry. The loop goes on
        // after an entry has disabled the rule, so that the later names are recorded too.
        used[name] = on;
        // "!name" disables when the setting is true; "name" unless it is true.
        if (negated ? on : !on) enabled = false;
    }
    return enabled;
}

// Selectors are the same only when class, attribute bits and the whole parent chain agree, in the
// same order.
bool same_selector(const theme_rule& a, const theme_rule& b) {
    auto same = [](const theme_selector& x, const theme_selector& y) {
        return x.class_name == y.class_name && x.attributes == y.attributes;
    };
    if (!same(a.selector, b.selector) || a.parents.size() != b.parents.size()) return false;
    for (size_t i = 0; i < a.parents.size(); ++i)
        if (!same(a.parents[i], b.parents[i])) return false;
    return true;
}

// A later rule of the same selector updates the values the earlier one already has.
template <class Entry>
void merge_entries(std::vector<Entry>& earlier, const std::vector<Entry>& later) {
    // Entries that only the later rule has aren't copied; that rule stays in the list and sets
    // them itself.
    for (const Entry& l : later)
        for (Entry& e : earlier)
            if (e.property == l.property) e = l;
}

void texture_loaded(int32_t, void* data) {
    auto* weak = static_cast<weak_ref<theme>*>(data);
    // The theme may have gone while the texture loaded.
    if (theme* t = weak->get()) t->count_down();
    // load_texture allocated this reference for this one callback, so it is freed here whether or
    // not the theme still exists.
    delete weak;
}

}  // namespace

uint64_t theme_attribute_bit(substring name) {
    for (const attribute_name& a : attribute_names)
        if (name == substring(a.name.data(), a.name.data() + a.name.size())) return a.bit;
    return 0;
}

// For a file with two textures pending rises to 3, and the completion runs on the third call,
// whichever load ends last.
void theme::count_down() {
    if (--pending == 0 && completion) completion(completion_data, this);
}

int32_t theme::load_texture(substring path) {
    if (path.empty()) return 0;
    // Counted before the load starts, so a callback that ran at once would find its count already
    // taken.
    ++pending;
    const std::string url = "res://Packages/" + path.str();
    const int32_t id = px_load_texture(url, texture_loaded, new weak_ref<theme>(this));
    // A path loaded twice gets two entries, and the destructor releases one reference for each.
    textures.push_back(id);
    return id;
}

void theme::load(substring file_name, resource_loader* resources, SP<::settings> s, theme_completion done, void* data) {
    // The fields and the file's count are in place before the load starts, because value_loaded
    // needs them as soon as it runs.
    loader = resources;
    completion = done;
    completion_data = data;
    ++pending;
    start_load_value(file_name, load_value_concatenate, resources, new load_theme_callback(SP<theme>(this), s));
}

void theme::load_from_value(theme* t, const value& v, const ::settings* s) {
    std::vector<std::string> errors;
    // Rules already in the theme before this call stay out of the merging below.
    const size_t first_new = t->rules.size();
    if (!v.is_array()) {
        errors.push_back("top level value must be an array");
    } else {
        for (const value& element : v.as_array()) {
            if (!element.is_object()) {
                errors.push_back("Values within the array must be maps");
                continue;
            }
            const value::object_t& o = element.as_object();
            theme_rule rule;
            // The selector is read as a whole first, so the loop over the members skips "class"
            // and "attributes".
            read_selector(o, rule.selector, errors);
            bool enabled = true;
            for (const auto& [key, member] : o) {
                if (key == "id" || key == "class" || key == "attributes") continue;
                if (key == "settings") {
                    if (!read_settings(member, s, t->settings_used, errors)) enabled = false;
                    continue;
                }
                if (key == "parents") {
                    if (!member.is_array()) {
                        errors.push_back("parents must be an array");
                        continue;
                    }
                    for (const value& p : member.as_array()) {
                        if (!p.is_object()) {
                            errors.push_back("selector must be a map");
                            continue;
                        }
                        theme_selector selector;
                        read_selector(p.as_object(), selector, errors);
                        rule.parents.push_back(std::move(selector));
                    }
                    continue;
                }
                // Under such a key, plain strings and keyframe strings are paths and get replaced
                // by texture ids.
                const bool texture = ends_with_texture(key);
                if (member.is_object()) {
                    const value::object_t& spec = member.as_object();
                    if (auto k = spec.find("keyframes"); k != spec.end()) {
                        if (!k->second.is_array() || k->second.as_array().empty()) {
                            errors.push_back("Keyframes are required");
                            continue;
                        }
                        theme_rule::keyframed_value kv;
                        kv.property = key;
                        // These defaults hold when "frame_time" is absent or no number, or "loop"
                        // is absent or no boolean.
                        kv.frame_time = 1.0 / 30.0;
                        kv.loop = true;
                        if (auto f = spec.find("frame_time"); f != spec.end()) number(f->second, kv.frame_time);
                        // Written as a negation so that NaN is refused along with zero and
                        // negative times.
                        if (!(kv.frame_time > 0)) {
                            errors.push_back("frame_time must be greater than 0");
                            continue;
                        }
                        if (auto l = spec.find("loop"); l != spec.end() && l->second.is_bool())
                            kv.loop = l->second.as_bool();
                        kv.keyframes = k->second.as_array();
                        // The frames are loaded during parsing, each non-empty path adding to the
                        // pending count; the built-in spinner adds eight.
                        if (texture) {
                            // A keyframe that is no path shows no texture.
                            for (value& frame : kv.keyframes)
                                frame = value(frame.is_string() ? t->load_texture(frame.as_string()) : 0);
                        }
                        rule.keyframed.push_back(std::move(kv));
                        continue;
                    }
                    auto target = spec.find("target"), speed = spec.find("speed");
                    if (target == spec.end() || speed == spec.end()) {
                        errors.push_back("Animated properties must have both target and speed specified");
                        continue;
                    }
                    theme_rule::target_value tv;
                    tv.property = key;
                    tv.target = target->second;
                    // A speed that isn't a number stays 0, without an error.
                    double sp = 0;
                    number(speed->second, sp);
                    tv.speed = float(sp);
                    auto interpolation = spec.find("interpolation");
                    tv.smoothstep = interpolation != spec.end() && interpolation->second.is_string() &&
                                    interpolation->second.as_string() == "smoothstep";
                    rule.targets.push_back(std::move(tv));
                    continue;
                }
                // An empty path becomes id 0 without a load. A texture value that isn't a string
                // goes on to the plain case below and is stored unchanged.
                if (texture && member.is_string()) {
                    rule.values.push_back({key, value(t->load_texture(member.as_string()))});
                    continue;
                }
                rule.values.push_back({key, member});
            }
            // Tested only after all members were read, since "settings" may come anywhere among
            // them. By then the rule's settings are recorded and its textures are loading. It also
            // comes before the class test, so a disabled rule isn't reported for a missing class.
            if (!enabled) continue;
            if (rule.selector.class_name.empty()) {
                errors.push_back("Rule is missing a class name");
                continue;
            }
            t->rules.push_back(std::move(rule));
        }
    }
    if (!errors.empty()) {
        std::ostringstream text;
        text << "Errors parsing theme:";
        for (const std::string& e : errors) text << "\n" << e;
        LOG << text.str();
    }
    std::vector<theme_rule>& rules = t->rules;
    // Since j rises, the last rule of a selector wins. The built-in rules come first in the array
    // value_loaded builds, so a file rule for "dialog" with a "layer0.tint" of [50, 50, 50] also
    // replaces the [64, 64, 64] in the built-in one. Plain values and targets are merged
    // separately; keyframed entries aren't merged.
    for (size_t i = first_new; i < rules.size(); ++i) {
        for (size_t j = i + 1; j < rules.size(); ++j) {
            if (!same_selector(rules[i], rules[j])) continue;
            merge_entries(rules[i].values, rules[j].values);
            merge_entries(rules[i].targets, rules[j].targets);
        }
    }
    // Gives back the count that load took for the file, also when the value was no array, so that
    // the completion still comes. A direct caller must have raised pending by one beforehand, or
    // it would fall below the number of loads still running. It comes last because the completion
    // may run inside it and expects finished rules.
    t->count_down();
}

// The built-in rules are added only to an array. Any other value goes to load_from_value as it is,
// which logs the error and adds no rules.
void load_theme_callback::value_loaded(substring, value& combined, const std::vector<load_error>& errors) {
    if (combined.is_array()) {
        value all;
        parse_json(builtin_theme_rules, all);
        value::array_t& rules = all.array_ref();
        value::array_t& loaded = combined.array_ref();
        // The elements are moved, so the array in combined holds only moved-from values
        // afterwards.
        rules.insert(rules.end(), std::make_move_iterator(loaded.begin()), std::make_move_iterator(loaded.end()));
        theme::load_from_value(theme_.get(), all, settings_.get());
    } else {
        theme::load_from_value(theme_.get(), combined, settings_.get());
    }
    for (const load_error& e : errors) LOG << e.text();
}
