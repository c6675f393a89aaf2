// Reading a .quillet-syntax file into the definition form.

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "core/load_error.h"
#include "core/parse_exception.h"
#include "core/yaml.h"
#include "vantrel/text/lexer/quillet_lexer.h"

namespace {

// Parses the YAML text of a syntax file into a value tree, reshapes the tree in place and then
// reads it into a SyntaxDefinition. The reshaping moves inline contexts into named entries and
// then marks the contexts that take the prototype, so read_patterns later sees only targets given
// by name and treats inline contexts like the others. Positions from the tree travel with the
// strings, so that later stages can report where a pattern was written. Malformed structure is
// reported by throwing ParseException.
[[noreturn]] void fail_at(const std::string& message, const value& at) {
    throw ParseException(message, at.line(), at.column());
}

// For errors without a node to point at; -1 stands for no line and no column.
[[noreturn]] void fail(const std::string& message) { throw ParseException(message, int16_t(-1), int16_t(-1)); }

// The value must be a string; the callers check that first because their error messages differ.
positioned_string positioned(const value& v) {
    return positioned_string{v.as_string(), position{v.line(), v.column()}};
}

const value* member(const value& map, const char* key) {
    const value* found = nullptr;
    return map.get_member(key, found) ? found : nullptr;
}

// The form for reshaping the tree: the result points into the map, so changes through it change
// the tree. It is null for a value that is not a map as well as for an absent key.
value* member(value& map, const char* key) {
    if (!map.is_object()) return nullptr;
    auto it = map.object_ref().find(key);
    return it == map.object_ref().end() ? nullptr : &it->second;
}

// Inline contexts written in a push or set are moved into contexts under names of their own.
class anonymous_namer {
public:
    // Both arguments are kept by reference. The counter starts at 0 for each top-level context,
    // and the context's name in the generated name keeps those of different contexts apart.
    anonymous_namer(value::object_t& contexts, const std::string& top) : contexts_(contexts), top_(top) {}

    void walk_list(value& list) {
        if (!list.is_array()) fail_at("patterns must be a vector", list);
        for (value& pattern : list.array_ref()) {
            if (!pattern.is_object()) continue;
            if (value* push = member(pattern, "push")) examine(*push);
            if (value* set = member(pattern, "set")) examine(*set);
            // The rules of a with_prototype can push inline contexts too, so its list is walked
            // the same way, though the list itself stays in place.
            if (value* with = member(pattern, "with_prototype"); with && with->is_array()) walk_list(*with);
        }
    }

private:
    // Tells the forms apart by the first element. A list of patterns is one inline context and is
    // replaced by its new name; a list starting with a list holds several targets, and those that
    // are lists are handled one by one; strings and lists of names stay as they are.
    void examine(value& action) {
        if (!action.is_array() || action.as_array().empty()) return;
        const value& first = action.as_array().front();
        if (first.is_object()) {
            // The first inline context under main becomes "#anon_main_0". The leading '#' cannot
            // clash with a name from the file, because parse_quillet_syntax has refused those by
            // now.
            std::string name = "#anon_" + top_ + "_" + std::to_string(counter_++);
            // Saved first because action is moved from and then replaced. Both the moved list and
            // the name left behind get the old position, so errors still point at the place in the
            // file.
            const int16_t line = action.line(), column = action.column();
            value& moved = contexts_[name];
            moved = std::move(action);
            moved.set_position(line, column);
            action = value(name);
            action.set_position(line, column);
            // The moved list may hold further inline contexts. Walking it adds entries to
            // contexts_ while moved is in use, so object_t has to keep references valid across
            // insertions.
            walk_list(moved);
        } else if (first.is_array()) {
            for (value& target : action.array_ref())
                if (target.is_array()) examine(target);
        }
    }

    value::object_t& contexts_;
    const std::string& top_;
    int counter_ = 0;
};

// The context names a pattern list reaches through its push or set targets and includes. A
// crafted file can chain any number of contexts, so the walk keeps its own stack.
void collect_used(const value::object_t& contexts, const std::string& name, std::set<std::string>& used) {
    std::vector<std::string> pending{name};
    while (!pending.empty()) {
        const std::string next = std::move(pending.back());
        pending.pop_back();
        auto it = contexts.find(next);
        // Unknown names are skipped, and a name already in used ends that path, so contexts that
        // refer to each other in a circle do not loop.
        if (it == contexts.end() || !used.insert(next).second) continue;
        if (!it->second.is_array()) continue;
        for (const value& pattern : it->second.as_array()) {
            if (!pattern.is_object()) continue;
            if (member(pattern, "match")) {
                const value* targets = member(pattern, "push");
                // Push goes before set, the same precedence as in read_patterns.
                if (!targets) targets = member(pattern, "set");
                if (targets && targets->is_string()) pending.push_back(targets->as_string());
                if (targets && targets->is_array())
                    for (const value& t : targets->as_array())
                        if (t.is_string()) pending.push_back(t.as_string());
            } else if (const value* include = member(pattern, "include"); include && include->is_string()) {
                pending.push_back(include->as_string());
            }
        }
    }
}

// Contexts that the prototype itself reaches, the prototype included, get no reference; otherwise
// the prototype's rules would be added to the very contexts they are built from.
void insert_prototype_references(value::object_t& contexts) {
    if (!contexts.count("prototype")) return;
    std::set<std::string> used;
    collect_used(contexts, "prototype", used);
    for (auto& [name, list] : contexts) {
        if (used.count(name) || !list.is_array()) continue;
        bool include = true;
        for (const value& pattern : list.as_array()) {
            const value* flag = member(pattern, "meta_include_prototype");
            // When the flag occurs more than once in a list, the last boolean one counts.
            if (flag && flag->is_bool()) include = flag->as_bool();
        }
        if (!include) continue;
        // The reference is written as a pattern of its own, which read_meta_key later turns into
        // the context's prototype field. It stands first, so a meta_prototype written in the file
        // replaces it.
        value reference = value::object_t{{"meta_prototype", value("prototype")}};
        auto& patterns = list.array_ref();
        patterns.insert(patterns.begin(), std::move(reference));
    }
}

// An empty list passes here and leaves targets empty; the resolver refuses that for push and set.
void read_targets(const value& action, std::vector<positioned_string>& targets) {
    static const char* const message = "unexpected action type, expected string or a list of strings";
    if (action.is_string()) {
        targets.push_back(positioned(action));
        return;
    }
    if (!action.is_array()) fail_at(message, action);
    for (const value& target : action.as_array()) {
        if (!target.is_string()) fail_at(message, action);
        targets.push_back(positioned(target));
    }
}

void read_captures(const value& pattern, const value& captures, std::vector<positioned_string>& out) {
    if (!captures.is_object()) return;
    for (const auto& [key, scope] : captures.as_object()) {
        const long group = std::atol(key.c_str());
        // atol gives 0 for text that is not a number, so 0 is accepted only when the key is
        // exactly "0"; "abc" and "00" are both refused.
        if (group < 0 || group > 256 || (group == 0 && key != "0")) fail_at("bad capture index", pattern);
        if (!scope.is_string()) fail_at("capture scope must be a string", pattern);
        // The list is indexed by group number and grows as needed. Captures for groups 1 and 3
        // give four entries, with 0 and 2 left empty, and linking turns the empty ones into null.
        if (out.size() < static_cast<size_t>(group) + 1) out.resize(static_cast<size_t>(group) + 1);
        out[static_cast<size_t>(group)] = positioned(scope);
    }
}

// Returns true when the pattern set one of the context's meta fields and nothing more.
bool read_meta_key(const value& pattern, ContextDefinition& context) {
    // The first meta key of the right type decides, and the caller then skips the rest of the
    // pattern. A key with a value of the wrong type is passed over, so the pattern usually ends in
    // the "expected match or include" error.
    if (const value* v = member(pattern, "meta_scope"); v && v->is_string()) {
        context.meta_scope = positioned(*v);
        return true;
    }
    if (const value* v = member(pattern, "meta_content_scope"); v && v->is_string()) {
        context.meta_content_scope = positioned(*v);
        return true;
    }
    if (const value* v = member(pattern, "meta_include_prototype"); v && v->is_bool()) {
        context.include_prototype = v->as_bool();
        return true;
    }
    if (const value* v = member(pattern, "meta_prototype"); v && v->is_string()) {
        context.prototype = v->as_string();
        return true;
    }
    return false;
}

// context is null for a with_prototype list, where the meta keys mean nothing.
void read_patterns(const value& list, std::vector<RuleDefinition>& rules, ContextDefinition* context) {
    static const char* const hyphenated[][2] = {
        {"meta-scope", "expected meta_scope, not meta-scope"},
        {"meta-content-scope", "expected meta_scontent_cope, not meta-content-scope"},
        {"meta-include-prototype", "expected meta_include_prototype, not meta-include-prototype"},
        {"with-prototype", "expected with_prototype, not with-prototype"},
    };
    for (const value& pattern : list.as_array()) {
        if (!pattern.is_object()) fail_at("expected match or include", pattern);
        // Checked before anything else, because an unknown key would otherwise be ignored
        // silently.
        for (const auto& [key, message] : hyphenated)
            if (member(pattern, key)) fail_at(message, pattern);
        // In a with_prototype list a pattern holding just a meta key gets past this line and is
        // refused below for having neither match nor include.
        if (context && read_meta_key(pattern, *context)) continue;

        const value* match = member(pattern, "match");
        const value* include = member(pattern, "include");
        if (match && include) fail_at("must specify match or include, not both", pattern);
        if (!match && !include) fail_at("expected match or include", pattern);
        RuleDefinition rule;
        if (include) {
            if (!include->is_string()) fail_at("include must be a string", pattern);
            rule.is_include = true;
            rule.include = positioned(*include);
            rules.push_back(std::move(rule));
            continue;
        }
        if (!match->is_string()) fail_at("invalid type for match", *match);
        rule.match = positioned(*match);
        if (const value* scope = member(pattern, "scope"); scope && scope->is_string()) rule.scope = positioned(*scope);
        if (const value* captures = member(pattern, "captures")) read_captures(pattern, *captures, rule.captures);

        const value* pop = member(pattern, "pop");
        const value* push = member(pattern, "push");
        const value* set = member(pattern, "set");
        // A true pop wins over push, and push over set. With "pop: false" the pattern falls
        // through to push or set, and with none of them the rule keeps its default action.
        if (pop && pop->is_bool() && pop->as_bool()) {
            rule.action = action_pop;
        } else if (push) {
            rule.action = action_push;
            read_targets(*push, rule.targets);
        } else if (set) {
            rule.action = action_set;
            read_targets(*set, rule.targets);
        }
        // Whether the rule's action allows a with_prototype is not checked here; the resolver does
        // that when it flattens the rule.
        if (const value* with = member(pattern, "with_prototype"); with && with->is_array())
            read_patterns(*with, rule.with_prototype, nullptr);
        rules.push_back(std::move(rule));
    }
}

}  // namespace

void parse_quillet_syntax(substring text, const std::string& path, SyntaxDefinition& definition) {
    value root;
    int32_t line = -1, column = -1;
    std::string message;
    if (!parse_yaml(text, root, &line, &column, &message)) {
        load_error error;
        error.action = "parse quillet-syntax";
        error.message = message;
        error.add_location(path, line, column);
        // The location is already part of the text, so the exception carries no position.
        fail(error.text());
    }
    if (!root.is_object()) fail_at("top level value must be a map", root);

    // Filled separately and moved out at the end, so a failure leaves the caller's definition
    // unchanged.
    SyntaxDefinition result;
    root.get_positioned_string("name", result.name);
    root.get_positioned_string("first_line_match", result.first_line_match);
    root.get_positioned_string("scope", result.scope);
    root.get_positioned_strings("file_extensions", result.file_extensions);
    root.get_bool("hidden", result.hidden);

    if (const value* variables = member(root, "variables")) {
        if (!variables->is_object()) fail_at("variables must be a map", *variables);
        for (const auto& [name, text] : variables->as_object()) {
            if (!text.is_string()) fail("variable values must be strings");
            result.variables[name] = positioned(text);
        }
    }
    // The other header keys may be absent; an empty scope is treated like a missing one.
    if (result.scope.str.empty()) fail("missing required key scope");

    value* contexts_value = member(root, "contexts");
    if (!contexts_value) fail("missing required key contexts");
    if (!contexts_value->is_object()) fail_at("contexts must be a map", *contexts_value);
    value::object_t& contexts = contexts_value->object_ref();
    if (!contexts.count("main")) fail_at("missing main context", *contexts_value);
    // These characters have a meaning in names made later: "::" in with_prototype copies, '#' in
    // external and inline contexts, '$' in "$top_level_main". The check must run before the namer,
    // whose own names start with '#'.
    for (const auto& [name, list] : contexts) {
        if (name.find(':') != std::string::npos) fail("context names may not include \":\"");
        if (name.find('#') != std::string::npos) fail("context names may not include \"#\"");
        if (name.find('$') != std::string::npos) fail("context names may not include \"$\"");
    }

    // The names are collected first because walk_list adds contexts to the map. The added ones
    // need no turn here, since examine walks each list it moves.
    std::vector<std::string> top_level;
    for (const auto& [name, list] : contexts) top_level.push_back(name);
    for (const std::string& name : top_level) anonymous_namer(contexts, name).walk_list(contexts[name]);

    // Runs after the naming, so that inline contexts get the prototype too and the walk from the
    // prototype can follow them by name.
    insert_prototype_references(contexts);

    for (const auto& [name, list] : contexts) {
        if (!list.is_array()) fail_at("patterns must be a vector", list);
        // The generated inline contexts are in the map by now and become ordinary contexts of the
        // result.
        ContextDefinition& context = result.contexts[name];
        read_patterns(list, context.rules, &context);
    }
    definition = std::move(result);
}
