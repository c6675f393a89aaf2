/*
 * Finds the build actions, pairs of system and variant, that fit a file, settles on one and runs
 * it. detect_and_build collects the candidates and takes the only one, the remembered choice for
 * that exact list, or the last action; failing these it prompts. A picked item returns as a
 * "build" command, for which the caller is expected to call record_choice and then build. The
 * candidate list is itself the key of the remembered choices, so its contents and order matter
 * wherever it is rebuilt. Project systems are named by their "name" and file systems by their
 * resource path, and both share one name space.
 */
#include "quillet_text/build_controller.h"

#include <algorithm>
#include <cstring>

#include "core/command.h"
#include "core/inline_buffer.h"
#include "core/json.h"
#include "core/load_error.h"
#include "core/log.h"
#include "core/path.h"
#include "core/platform_name.h"
#include "quillet_text/build_variables.h"
#include "ui/resource_loader.h"
#include "vantrel/ui/notification_manager.h"

namespace {

// Copies the text into the caller's arena with a terminator that the returned range leaves out:
// "Make" takes 5 bytes and gives a length of 4.
substring arena_copy(arena& texts, const std::string& s) {
    char* p = static_cast<char*>(texts.alloc(s.size() + 1));
    std::memcpy(p, s.data(), s.size());
    p[s.size()] = '\0';
    return substring(p, p + s.size());
}

void show_error(const std::string& text) {
    // Without a notification manager an error still reaches the log, while show_status drops its
    // text.
    if (NotificationManager* n = NotificationManager::instance()) n->errorMessage(text);
    else LOG << text;
}

void show_status(const std::string& text) {
    if (NotificationManager* n = NotificationManager::instance()) n->statusMessage(text);
}

value action_pair(const build_action& a) { return value(value::array_t{value(a.build_system), value(a.variant)}); }

// Reads back what action_pair writes, an array of exactly two strings. out is assigned only once
// both are checked, so a failure leaves it alone.
bool read_action(const value& v, build_action& out) {
    if (!v.is_array() || v.as_array().size() != 2) return false;
    const value::array_t& pair = v.as_array();
    if (!pair[0].is_string() || !pair[1].is_string()) return false;
    out = {pair[0].as_string(), pair[1].as_string()};
    return true;
}

// Reads one saved choice, a list of pairs followed by the chosen pair, such as
// [[["Make",""],["Make","Clean"]],["Make","Clean"]]. After a failure candidates may be partly
// filled, so the caller must discard it.
bool read_choice(const value& v, std::vector<build_action>& candidates, build_action& chosen) {
    if (!v.is_array() || v.as_array().size() != 2 || !v.as_array()[0].is_array()) return false;
    candidates.clear();
    for (const value& c : v.as_array()[0].as_array()) {
        build_action a;
        if (!read_action(c, a)) return false;
        candidates.push_back(std::move(a));
    }
    return read_action(v.as_array()[1], chosen);
}

}  // namespace

build_controller::build_controller(resource_loader* resources, build_host* window)
    : resources_(resources), window_(window) {}

// The pointers lead into project_data_ and hold only until set_project_data replaces it, so use
// the map at once and don't store it.
std::map<std::string, const value*> build_controller::project_systems() const {
    std::map<std::string, const value*> out;
    const value::array_t* list = nullptr;
    if (!project_data_.get_array("build_systems", list)) return out;
    for (const value& e : *list) {
        std::string name;
        if (build_string_member(e, "name", name)) out[name] = &e;
    }
    return out;
}

std::vector<std::string> build_controller::project_build_system_names() const {
    std::vector<std::string> out;
    const value::array_t* list = nullptr;
    if (!project_data_.get_array("build_systems", list)) return out;
    for (const value& e : *list) {
        std::string name;
        if (build_string_member(e, "name", name)) out.push_back(std::move(name));
    }
    return out;
}

bool build_controller::parse_build_system(const std::string& system, value& out, load_error* error) {
    out = value();
    if (system.empty()) return false;
    const auto projects = project_systems();
    // Project systems are looked up first and so hide a resource whose path equals their name.
    if (auto it = projects.find(system); it != projects.end()) {
        out = *it->second;
        // Erased from the copy; the project's entry keeps its name for later lookups.
        out.object_ref().erase("name");
        return true;
    }
    inline_buffer bytes;
    if (!resources_ || !resources_->read_resource(system, bytes, read_limit)) {
        if (error) {
            error->action = "parse build system";
            error->message = "Unable to read the file";
            // The position -1, -1 stands for no line or column, as the file was never parsed.
            error->add_location(system, -1, -1);
        }
        return false;
    }
    int32_t line = -1, column = -1;
    const char* message = nullptr;
    if (!parse_json(bytes.view(), out, &line, &column, &message)) {
        // Drops whatever the parser left behind, so a failed call gives an empty value.
        out = value();
        if (error) {
            error->action = "parse build system";
            error->message = message ? message : "Invalid JSON";
            error->add_location(system, line, column);
        }
        return false;
    }
    return true;
}

// Lists project systems in name order, then resource files in the order the loader finds them,
// each with its variants. Detection and record_choice both rely on this order, because the
// resulting vector is compared element by element as a map key.
std::vector<build_action> build_controller::relevant_build_actions(const std::optional<std::string>& system,
                                                                   const std::optional<std::string>& variant,
                                                                   substring file_name, substring scope,
                                                                   const catalogue* first_folder) {
    std::vector<std::pair<std::string, value>> relevant;
    auto consider = [&](const std::string& name, const value& v) {
        if (system && *system != name) return;
        // A pin replaces the matching test altogether: the pinned system is relevant whatever the
        // file or scope, and no other is. The system filter above still applies, so asking for
        // "Make" while "Ninja" is pinned gives no actions.
        const bool ok = pinned_.empty()
                            ? build_system_matches(v, variant ? &*variant : nullptr, file_name, scope, first_folder)
                            : name == pinned_;
        if (ok) relevant.emplace_back(name, v);
    };
    for (const auto& [name, entry] : project_systems()) consider(name, *entry);
    if (resources_) {
        std::vector<file_info> files;
        arena names(4096);
        resources_->find_resources("*.quillet-build", files, names);
        for (const file_info& f : files) {
            const std::string path = f.path.str();
            // Tested before reading, so a request for one system does not load and parse the
            // others.
            if (system && *system != path) continue;
            inline_buffer bytes;
            value v;
            // An unreadable or malformed file is passed over silently here; it reports an error
            // only when build is asked for it by name.
            if (!resources_->read_resource(path, bytes, read_limit) || !parse_json(bytes.view(), v)) continue;
            consider(path, v);
        }
    }
    std::vector<build_action> out;
    for (const auto& [name, v] : relevant)
        for (std::string& n : build_system_variant_names(v))
            if (!variant || *variant == n) out.push_back({name, std::move(n)});
    return out;
}

value prepare_build_value(const value& system, const std::string& variant, const value& variables,
                          std::string& target) {
    // Set ahead of the early return, so the caller has a command name even for a value that is not
    // an object.
    target = "exec";
    if (!system.is_object()) return system;
    // The merge works on a copy while variants and platform keys are read from the untouched
    // system, so writing to top cannot disturb the iteration.
    value v = system;
    value::object_t& top = v.object_ref();
    const value::array_t* variants = nullptr;
    if (system.get_array("variants", variants)) {
        for (const value& e : *variants) {
            std::string name;
            if (!e.is_object() || !build_string_member(e, "name", name) || name != variant) continue;
            // A variant's keys replace whole top-level members. Its "name" is left out so that it
            // does not overwrite the system's.
            for (const auto& [key, member] : e.as_object())
                if (key != "variants" && key != "name") top[key] = member;
        }
    }
    const value::object_t* platform = nullptr;
    // Laid on after the variant, so the platform wins: with "cmd" A at the top, B in the variant
    // and C for the platform, C runs.
    if (system.get_object(platform_name::lower_name(), platform))
        for (const auto& [key, member] : *platform) top[key] = member;
    std::string named;
    // Read from the merged value, so a variant or platform can change the target, and before
    // "target" is erased below.
    if (build_string_member(v, "target", named)) target = named;
    // Expansion waits until the merge is done, so only the values that will run are expanded. Just
    // "shell_cmd" passes true for shell quoting.
    for (const char* key : {"cmd", "shell_cmd", "working_dir"})
        if (auto it = top.find(key); it != top.end())
            expand_variables_in_value(variables, it->second, std::strcmp(key, "shell_cmd") == 0);
    for (const char* key :
         {"selector", "target", "save_untitled_files", "osx", "linux", "windows", "variants", "keyfiles", "keyfile"})
        top.erase(key);
    return v;
}

void build_controller::build(const std::string& system, const std::string& variant, const value& variables) {
    if (system.empty()) {
        show_error("No Build System");
        return;
    }
    value parsed;
    load_error error;
    if (!parse_build_system(system, parsed, &error)) {
        show_error(error.text());
        return;
    }
    std::string target;
    value args = prepare_build_value(parsed, variant, variables, target);
    command* c = window_ ? window_->find_command(target) : nullptr;
    // A missing target command is only logged, whereas a missing or broken system is shown to the
    // user.
    if (!c) {
        LOG << "Unable to find target command: " << target;
        return;
    }
    c->run(args);
}

void build_controller::detect_and_build(const std::optional<std::string>& system,
                                        const std::optional<std::string>& variant, bool select, const value& variables,
                                        substring file_name, substring scope, const catalogue* first_folder) {
    const std::vector<build_action> candidates =
        relevant_build_actions(system, variant, file_name, scope, first_folder);
    if (build_logging())
        LOG << "build: relevant build actions with scope " << scope.str() << "- " << format_build_actions(candidates);
    if (candidates.empty()) {
        show_status(variant ? "No Build System with variant " + *variant : std::string("No Build System"));
        return;
    }
    // A single candidate is built even when select asks for a choice, since there is nothing to
    // choose between.
    if (candidates.size() == 1) {
        if (build_logging()) LOG << "build: Only one relevant build action, building with it";
        build(candidates[0].build_system, candidates[0].variant, variables);
        return;
    }
    if (!select) {
        // Matches only the identical list. If a variant is added or the scope brings in another
        // system, the key differs and the choice made for the old list is not found.
        if (auto it = choices_.find(candidates); it != choices_.end()) {
            if (build_logging()) LOG << "build: building with previous choice";
            // Copied because build takes references and runs a command; the strings then don't
            // depend on the map entry staying as it is.
            const build_action chosen = it->second;
            build(chosen.build_system, chosen.variant, variables);
            return;
        }
        // The last action may come from another file or list, so it is used only if it is among
        // the present candidates.
        if (std::find(candidates.begin(), candidates.end(), last_) != candidates.end()) {
            if (build_logging()) LOG << "build: building with last build action";
            const build_action chosen = last_;
            build(chosen.build_system, chosen.variant, variables);
            return;
        }
    }
    prompt(candidates, system.has_value(), variant.has_value());
}

// Offers the candidates in a quick panel. Each item is a "build" command with both names set, so
// picking one builds it directly instead of detecting again.
void build_controller::prompt(const std::vector<build_action>& candidates, bool system_requested,
                              bool variant_requested) {
    if (build_logging()) LOG << "build: prompting to choose build action";
    value::array_t items;
    for (const build_action& a : candidates) {
        value::object_t args{{"build_system", value(a.build_system)}, {"variant", value(a.variant)}};
        // Marks which parts the user is choosing. A part the request already named gets no flag,
        // and record_choice uses that to rebuild the same question.
        if (!system_requested) args["choice_build_system"] = value(true);
        if (!variant_requested) args["choice_variant"] = value(true);
        std::string caption = path_stem(a.build_system).str();
        if (!a.variant.empty()) caption += " - " + a.variant;
        items.push_back(value(value::object_t{
            {"command", value("build")}, {"caption", value(caption)}, {"args", value(std::move(args))}}));
    }
    inline_buffer text;
    const substring command_text =
        format_command("quick_panel", value(value::object_t{{"items", value(std::move(items))}}), text);
    if (window_) window_->run_menu_command(command_text);
}

// Remembers a pick under the list it was picked from. If "Make" was requested and the user chose
// "Clean", only chose_variant is set: asked_system is "Make", asked_variant is empty, and the
// query returns the variants of "Make" as the prompt did.
void build_controller::record_choice(const std::string& system, const std::string& variant, bool chose_system,
                                     bool chose_variant, substring file_name, substring scope,
                                     const catalogue* first_folder) {
    // An explicit build with neither flag, such as one from the palette entries below, leaves the
    // last action and the choices untouched.
    if (!chose_system && !chose_variant) return;
    last_ = {system, variant};
    const std::optional<std::string> asked_system = chose_system ? std::nullopt : std::optional(system);
    const std::optional<std::string> asked_variant = chose_variant ? std::nullopt : std::optional(variant);
    std::vector<build_action> candidates =
        relevant_build_actions(asked_system, asked_variant, file_name, scope, first_folder);
    // File, scope or pin may have changed since the prompt, so the list can lack the pick. Then
    // only last_ keeps it, and no list is tied to an action it does not contain.
    if (std::find(candidates.begin(), candidates.end(), last_) != candidates.end())
        choices_[std::move(candidates)] = last_;
}

void build_controller::add_palette_entries(substring file_name, substring scope, const catalogue* first_folder,
                                           std::vector<build_palette_entry>& out, arena& texts) {
    for (const build_action& a : relevant_build_actions(std::nullopt, std::nullopt, file_name, scope, first_folder)) {
        value parsed;
        // A system that no longer loads gets no entry, and no error is shown while the palette
        // fills.
        if (!parse_build_system(a.build_system, parsed)) continue;
        std::string name;
        if (!build_string_member(parsed, "name", name)) name = path_stem(a.build_system).str();
        std::string caption = "Build With: " + name;
        if (!a.variant.empty()) caption += " - " + a.variant;
        // Through the one command text form, so that quotes in a name stay inside their string.
        inline_buffer text;
        const substring command_text = format_command(
            "build", value(value::object_t{{"build_system", value(a.build_system)}, {"variant", value(a.variant)}}),
            text);
        // Caption and command text are locals of this pass, so both are copied into the arena that
        // outlives it.
        out.push_back({arena_copy(texts, caption), arena_copy(texts, command_text.str())});
    }
    inline_buffer kill;
    // The cancel and new-system entries are added even when no system is relevant.
    out.push_back(
        {arena_copy(texts, "Build: Cancel"),
         arena_copy(texts, format_command("exec", value(value::object_t{{"kill", value(true)}}), kill).str())});
    out.push_back({arena_copy(texts, "Build: New Build System"), arena_copy(texts, "new_build_system")});
}

// Strings missing from the state leave the current values in place, while the choices are always
// replaced, even by none.
void build_controller::read_state(const value& state) {
    std::string s;
    if (build_string_member(state, "build_system", s)) last_.build_system = s;
    if (build_string_member(state, "build_variant", s)) last_.variant = s;
    choices_.clear();
    const value::array_t* list = nullptr;
    if (state.get_array("build_system_choices", list)) {
        for (const value& e : *list) {
            std::vector<build_action> candidates;
            build_action chosen;
            // Reading stops at the first malformed entry; the choices read before it stay.
            if (!read_choice(e, candidates, chosen)) break;
            choices_.emplace(std::move(candidates), std::move(chosen));  // the first of two stays
        }
    }
    if (build_string_member(state, "pinned_build_system", s)) pinned_ = s;
}

// Writes the form read_state expects. The candidates go out in key order, because a reordered list
// would not match the one detection builds.
void build_controller::write_state(value& state) const {
    value::object_t& out = state.object_ref();
    out["build_system"] = value(last_.build_system);
    out["build_variant"] = value(last_.variant);
    value::array_t list;
    for (const auto& [candidates, chosen] : choices_) {
        value::array_t keys;
        for (const build_action& a : candidates) keys.push_back(action_pair(a));
        list.push_back(value(value::array_t{value(std::move(keys)), action_pair(chosen)}));
    }
    out["build_system_choices"] = value(std::move(list));
    out["pinned_build_system"] = value(pinned_);
}
