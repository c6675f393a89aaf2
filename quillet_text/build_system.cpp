/*
 * Decides whether a build system's value fits the active file, and reads names and variants out of
 * it. build_system_matches first turns away an unknown variant, then tries the selector, the file
 * patterns and the key files in that order, and the first hit settles it. The readers answer false
 * for a missing or mistyped member, so a malformed entry counts as absent instead of stopping the
 * test. The logging switch is the one piece of state kept here.
 */
#include "quillet_text/build_system.h"

#include <atomic>

#include "core/inline_buffer.h"
#include "core/path_pattern.h"
#include "ui/catalogue.h"
#include "vantrel/text/lexer/scope_selector.h"

namespace {

// Atomic, so that one thread may set the switch while another reads it.
std::atomic<bool> logging_on{false};

bool string_array(const value& system, const char* key, std::vector<substring>& out) {
    const value::array_t* list = nullptr;
    if (!system.get_array(key, list)) return false;
    out.clear();
    // Elements that are not strings are skipped: [1, "*.c"] gives one entry, and [1] gives none
    // but still answers true.
    for (const value& e : *list)
        if (e.is_string()) out.emplace_back(e.as_string());
    return true;
}

}  // namespace

bool build_string_member(const value& object, const char* key, std::string& out) {
    const value* member = nullptr;
    if (!object.get_member(key, member) || !member->is_string()) return false;
    out = member->as_string();
    return true;
}

bool build_system_has_variant(const value& system, substring variant) {
    const value::array_t* variants = nullptr;
    if (!system.get_array("variants", variants)) return false;
    for (const value& v : *variants) {
        std::string name;
        if (build_string_member(v, "name", name) && substring(name) == variant) return true;
    }
    return false;
}

std::vector<std::string> build_system_variant_names(const value& system) {
    std::vector<std::string> names{std::string()};
    const value::array_t* variants = nullptr;
    if (!system.get_array("variants", variants)) return names;
    for (const value& v : *variants) {
        std::string name;
        if (build_string_member(v, "name", name)) names.push_back(std::move(name));
    }
    return names;
}

bool build_system_matches(const value& system, const std::string* variant, substring file_name, substring scope,
                          const catalogue* first_folder) {
    if (variant && !variant->empty() && !build_system_has_variant(system, *variant)) return false;
    std::string selector;
    const bool has_selector = build_string_member(system, "selector", selector);
    // A selector that does not match is not final; the patterns and key files below may still
    // accept the file.
    if (has_selector && selector_matches(selector, scope)) return true;
    std::vector<substring> patterns;
    const bool has_patterns = string_array(system, "file_patterns", patterns);
    if (has_patterns && !file_name.empty())
        for (substring p : patterns)
            if (glob_match(p, file_name)) return true;
    std::vector<substring> keyfiles;
    const bool has_keyfiles = string_array(system, "keyfiles", keyfiles);
    // Without a first folder no key file can be found, yet has_keyfiles stays true and counts
    // below.
    if (has_keyfiles && first_folder) {
        for (substring k : keyfiles) {
            std::string path = first_folder->root()->path.str();
            path += '/';
            path.append(k.begin(), k.end());
            if (first_folder->find_file(path)) return true;
        }
    }
    // With no hit so far, only a system that states no criterion at all fits, and it fits any
    // file. A list without usable strings still counts as a criterion.
    return !has_selector && !has_patterns && !has_keyfiles;
}

std::string format_build_actions(const std::vector<build_action>& actions) {
    std::string out = "[";
    for (size_t i = 0; i < actions.size(); ++i) {
        if (i) out += ", ";
        // An action for the system itself has an empty variant and prints as "name#".
        out += actions[i].build_system + "#" + actions[i].variant;
    }
    return out + "]";
}

void set_build_logging(bool on) { logging_on = on; }
bool build_logging() { return logging_on; }
