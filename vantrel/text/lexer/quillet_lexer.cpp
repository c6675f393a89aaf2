// Syntax definition loading and linking.

#include "vantrel/text/lexer/quillet_lexer.h"

#include <algorithm>
#include <memory>
#include <set>

#include "core/arena.h"
#include "core/byte_reader.h"
#include "core/byte_writer.h"
#include "core/file_info.h"
#include "core/inline_buffer.h"
#include "core/log.h"
#include "core/md5.h"
#include "core/parse_exception.h"
#include "core/utf.h"
#include "vantrel/text/lexer/cache_record.h"
#include "vantrel/text/lexer/resource_access.h"
#include "vantrel/text/lexer/text_mate_lexer.h"
#include "vantrel/text/regex/regex_program.h"
#include "vantrel/text/util/regex_util.h"

namespace {

// Turns a syntax file into contexts a lexer can run, in three stages. read_syntax_file gets one
// file's definition from its cache record or by parsing; load_syntax_definition expands the
// variables in its match patterns and hands it to definition_resolver, which flattens includes and
// prototypes, pulls in other syntaxes and copies contexts for with_prototype;
// load_quillet_lexer_contexts then builds linked objects whose targets are pointers. The order
// matters: the resolver copies rules without their variables, and linking looks targets up by the
// names the resolver settled on. incompatible_syntax_patterns stands apart and test-compiles the
// patterns of one file.
constexpr uint64_t kSyntaxReadLimit = 16u << 20;
// insert_patterns starts at depth 0 and refuses the include that would go past 255, which is how a
// loop of includes ends.
constexpr int kMaxIncludeDepth = 255;
constexpr size_t kMaxContexts = 25000;
// The match pattern itself is depth 0, so a chain of nine nested variables expands and a reference
// to a tenth fails. A variable that names itself ends the same way.
constexpr int kMaxVariableDepth = 9;
const char* const kTopLevelMain = "$top_level_main";

[[noreturn]] void fail(const std::string& message, position at = position()) {
    throw ParseException(message, at.line, at.column);
}

// The message with its position as errors show it.
std::string positioned_message(const std::string& message, position at) {
    return ParseException(message, at.line, at.column).what();
}

struct reference_parts {
    std::string file;
    std::string context;
};

// The search for '#' starts at the file extension, so one in a directory or file name does not
// split the reference: "Packages/C#/C#.quillet-syntax#strings" gives the context "strings". The
// first '#' after that point splits, so "scope:source.c##anon_main_0" gives "#anon_main_0".
// Without a '#' the context is "main".
reference_parts split_reference(const std::string& reference) {
    size_t from = reference.find(".quillet-syntax");
    if (from == std::string::npos) from = reference.find(".tmLanguage");
    if (from == std::string::npos) from = 0;
    const size_t hash = reference.find('#', from);
    if (hash == std::string::npos) return {reference, "main"};
    return {reference.substr(0, hash), reference.substr(hash + 1)};
}

// The dot has to come after the last slash, so "a.b/file" has no extension. The comparison is
// case-sensitive and covers everything after the last dot.
bool has_extension(const std::string& path, const char* extension) {
    const size_t slash = path.rfind('/');
    const size_t dot = path.rfind('.');
    return dot != std::string::npos && (slash == std::string::npos || dot > slash) &&
           path.compare(dot + 1, std::string::npos, extension) == 0;
}

// Expands {{name}} references in match patterns.
class variable_resolver {
public:
    variable_resolver() {
        if (!pattern_.compile("\\{\\{([A-Za-z_][A-Za-z_0-9]*)\\}\\}", RegexProgram::compileDirect))
            throw ParseException("variable pattern refused", int16_t(-1), int16_t(-1));
    }

    // Raw texts by name, to be filled before expand is called. They may hold references
    // themselves, which are expanded at each use.
    std::map<std::string, std::string> values;

    // False when a name is missing (the last one in missing) or the nesting is too deep.
    bool expand(const std::string& text, std::string& out, std::string& missing, int depth = 0) const {
        // missing is left alone here; expand_rules relies on that to tell excessive nesting from
        // an undefined name.
        if (depth > kMaxVariableDepth) return false;
        bool ok = true;
        substring rest(text);
        RegexByteSpan match;
        std::vector<RegexByteSpan> groups;
        while (!rest.empty() && pattern_.find(rest, match, groups) && !groups.empty()) {
            out.append(rest.begin(), match.first);
            const std::string name(groups[0].first, groups[0].second);
            auto found = values.find(name);
            if (found == values.end()) {
                missing = name;
                ok = false;
                // An unknown reference stays in the output as written and the scan goes on, so the
                // caller gets the whole text even when the result is false.
                out.append(match.first, match.second);
            } else if (!expand(found->second, out, missing, depth + 1)) {
                ok = false;
            }
            // A match is at least five characters long, as in "{{a}}", so the rest shrinks with
            // each round and the loop ends.
            rest = substring(match.second, rest.end());
        }
        out.append(rest.begin(), rest.end());
        return ok;
    }

private:
    RegexProgram pattern_;
};

void expand_rules(const variable_resolver& resolver, std::vector<RuleDefinition>& rules) {
    for (RuleDefinition& rule : rules) {
        // An include rule has no match pattern to expand.
        if (rule.is_include) continue;
        std::string expanded, missing;
        if (!resolver.expand(rule.match.str, expanded, missing)) {
            // When a pattern has both an undefined name and nesting that is too deep, the
            // undefined name is the one reported.
            if (!missing.empty()) fail("missing variable " + missing, rule.match.pos);
            fail("recursive variable reference");
        }
        rule.match.str = std::move(expanded);
        expand_rules(resolver, rule.with_prototype);
    }
}

void expand_variables(SyntaxDefinition& definition) {
    variable_resolver resolver;
    for (const auto& [name, text] : definition.variables) resolver.values[name] = text.str;
    for (auto& [name, context] : definition.contexts) {
        expand_rules(resolver, context.injected_rules);
        expand_rules(resolver, context.rules);
    }
}

// "$top_level_main" stays unprefixed inside an external syntax because it means the main context
// of the syntax being loaded, not that of the external one. Names that are already references
// carry their file and must not get a second prefix.
bool is_local_name(const std::string& name) { return name != kTopLevelMain && !is_syntax_reference(name); }

void prefix_rules(const std::string& prefix, std::vector<RuleDefinition>& rules) {
    for (RuleDefinition& rule : rules) {
        if (rule.is_include && is_local_name(rule.include.str)) rule.include.str = prefix + rule.include.str;
        for (positioned_string& target : rule.targets)
            if (is_local_name(target.str)) target.str = prefix + target.str;
        prefix_rules(prefix, rule.with_prototype);
    }
}

// Works on a growing set of contexts under unique names: plain names for the syntax being loaded,
// "file#name" for those of an external syntax, and an id with "::" before the name for
// with_prototype copies. The constructor arguments are kept by reference and must outlive the
// object.
class definition_resolver {
public:
    definition_resolver(resource_access& resources, const std::string& path, const syntax_scope_map& scopes,
                        std::vector<std::string>* dependencies)
        : resources_(resources), path_(path), scopes_(scopes), dependencies_(dependencies) {}

    void resolve(SyntaxDefinition& definition, ResolvedDefinition& result) {
        // The contexts are moved out, so the definition's own context map holds only moved-from
        // values afterwards.
        for (auto& [name, context] : definition.contexts) add_context(name, std::move(context), path_);
        // Flattening a context can add external contexts and copies to work_, so the loop goes by
        // index and reads the size anew each time. It ends once no context brings in a new name.
        for (size_t i = 0; i < work_.size(); ++i) {
            // A copy of the name, since add_context may reallocate work_ while this context is
            // being flattened.
            const std::string name = work_[i];
            const ContextDefinition& source = working_.at(name);
            ResolvedContext resolved;
            resolved.meta_scope = source.meta_scope.str;
            resolved.meta_content_scope = source.meta_content_scope.str;
            // The order decides the order of the final rule list: rules injected by with_prototype
            // first, then the prototype's, then the context's own.
            insert_patterns(source.injected_rules, resolved, 0, injected_files_[name]);
            if (source.include_prototype && !source.prototype.empty()) {
                auto prototype = working_.find(source.prototype);
                // An unknown prototype is an error, whereas an unknown include is logged and
                // skipped.
                if (prototype == working_.end()) fail("unknown prototype " + source.prototype);
                insert_patterns(prototype->second.rules, resolved, 0, files_[source.prototype]);
            }
            insert_patterns(source.rules, resolved, 0, files_[name]);
            result.contexts[name] = std::move(resolved);
        }
    }

private:
    // The name must be new: emplace would keep an existing context while the name was queued a
    // second time. The callers check for that first.
    void add_context(const std::string& name, ContextDefinition context, const std::string& file) {
        working_.emplace(name, std::move(context));
        work_.push_back(name);
        files_[name] = file;
    }

    // file: where the rules were written, for messages.
    void insert_patterns(const std::vector<RuleDefinition>& rules, ResolvedContext& out, int depth,
                         const std::string& file) {
        for (const RuleDefinition& rule : rules) {
            if (rule.is_include) {
                std::string name = rule.include.str;
                // This may load another syntax and add its contexts to working_, which is why the
                // lookup comes after it.
                if (is_syntax_reference(name)) name = insert_external_syntax(name);
                if (name == kTopLevelMain) name = "main";
                auto found = working_.find(name);
                if (found == working_.end()) {
                    LOG << positioned_message("no such context " + name, rule.include.pos) << " in " << file;
                    continue;
                }
                if (depth + 1 > kMaxIncludeDepth)
                    fail(positioned_message("stack overflow, it's likely there's an include loop", rule.include.pos) +
                         " in " + file);
                // Just the rules of the included context are inlined, not its meta scopes,
                // prototype or injected rules. For a with_prototype copy this keeps the injected
                // rules from being repeated at each include; they stand once at the head of the
                // including copy.
                insert_patterns(found->second.rules, out, depth + 1, files_[name]);
                continue;
            }
            ResolvedRule copy;
            copy.match = rule.match.str;
            copy.scope = rule.scope.str;
            for (const positioned_string& capture : rule.captures) copy.captures.push_back(capture.str);
            copy.action = rule.action;
            // With an empty message this is just the position, ready to be appended when linking
            // finds that a target does not exist.
            copy.origin = positioned_message("", rule.match.pos) + " in " + file;
            const bool pushes = rule.action == action_push || rule.action == action_set;
            // This also guarantees that targets.back() below has an element, since with_prototype
            // is refused for other actions.
            if (pushes && rule.targets.empty()) fail("at least one target is required", rule.match.pos);
            for (const positioned_string& target : rule.targets)
                copy.targets.push_back(is_syntax_reference(target.str) ? insert_external_syntax(target.str)
                                                                       : target.str);
            if (!rule.with_prototype.empty()) {
                if (!pushes) fail("with_prototype is only valid in conjunction with push or set", rule.match.pos);
                // The id is the MD5 of the serialized rules, so equal rule lists give equal ids
                // and share one set of copies. It takes 32 hex digits and a terminator, hence 33
                // characters.
                byte_writer stored;
                write_rules(stored, rule.with_prototype);
                char id[33];
                md5_hex(stored.data(), stored.size(), id);
                // Just the last target is replaced by its copy; the ones before it keep pointing
                // at the plain contexts.
                copy.targets.back() = apply_with_prototype(copy.targets.back(), rule.with_prototype, id, file);
            }
            out.rules.push_back(std::move(copy));
        }
    }

    // Makes sure the referenced syntax is in working_ and returns the full name of the context.
    // Whether that context exists is not checked here; the callers look it up. For
    // "scope:source.c" the result is "scope:source.c#main".
    std::string insert_external_syntax(const std::string& reference) {
        const reference_parts parts = split_reference(reference);
        const std::string prefix = parts.file + "#";
        // The prefixed main marks a syntax as loaded, and every path below registers one. The
        // prefix is the reference as written, so a syntax reached both by path and by scope gets
        // two sets of contexts.
        if (!working_.count(prefix + "main")) {
            SyntaxDefinition external;
            try {
                read_syntax_file(resources_, parts.file, scopes_, dependencies_, external);
            } catch (const ParseException& e) {
                std::string line = "Error loading " + parts.file + ": " + e.what();
                if (dependencies_ && !dependencies_->empty()) line += " in " + dependencies_->front();
                LOG << line;
                // A syntax that cannot be read becomes plain text with an empty main, so the
                // syntax that refers to it still loads. As that main is registered too, later
                // references neither read the file nor log again.
                external = SyntaxDefinition();
                external.scope.str = "text.plain";
                external.contexts["main"];
            }
            if (!external.contexts.count("main")) external.contexts["main"];
            // Linked contexts carry the scope of the outer definition as their syntax_scope, so
            // the external syntax's own scope is put on its main context. It replaces a
            // meta_content_scope that main may have had.
            external.contexts["main"].meta_content_scope = external.scope;
            // Each file's variables apply to its own patterns only, so they are expanded before
            // its contexts join the shared set.
            expand_variables(external);
            std::string file = parts.file;
            // Messages should name a path, so a scope reference is translated back through the
            // scope map; "scope:" is the six characters dropped.
            if (substring(file).starts_with("scope:")) {
                auto found = scopes_.find(file.substr(6));
                if (found != scopes_.end()) file = found->second;
            }
            for (auto& [name, context] : external.contexts) {
                prefix_rules(prefix, context.injected_rules);
                prefix_rules(prefix, context.rules);
                // The prototype is a plain name that prefix_rules does not see, so it needs its
                // prefix here.
                if (!context.prototype.empty()) context.prototype = prefix + context.prototype;
                add_context(prefix + name, std::move(context), file);
            }
        }
        return prefix + parts.context;
    }

    // A with_prototype copy whose references are still to be pointed at copies of their own.
    struct copy_frame {
        ContextDefinition* context;
        // Point at strings inside the copy's rules and its prototype field. They stay valid
        // because copy.rules is not resized while the frame is on the stack; the injected rules go
        // into a separate vector.
        std::vector<std::string*> references;
        size_t next = 0;
    };

    // prototype_file: where the with_prototype rules were written. Copies reach as far as the
    // contexts chain, so the walk keeps its own stack rather than recursing.
    std::string apply_with_prototype(std::string name, const std::vector<RuleDefinition>& prototype, const char* id,
                                     const std::string& prototype_file) {
        std::vector<copy_frame> stack;
        const std::string result = copy_with_prototype(std::move(name), id, prototype_file, stack);
        while (!stack.empty()) {
            copy_frame& top = stack.back();
            if (top.next == top.references.size()) {
                // Rules injected by an enclosing with_prototype were copied along with the context
                // and keep their place ahead of these.
                top.context->injected_rules.insert(top.context->injected_rules.end(), prototype.begin(),
                                                   prototype.end());
                stack.pop_back();
                continue;
            }
            // The pointer is taken and next advanced before the call, because copying may push a
            // frame and reallocate the stack, which leaves top dangling.
            std::string* reference = top.references[top.next++];
            *reference = copy_with_prototype(*reference, id, prototype_file, stack);
        }
        return result;
    }

    // The name of the copy of a context, made and pushed on the stack when it is new.
    std::string copy_with_prototype(std::string name, const char* id, const std::string& prototype_file,
                                    std::vector<copy_frame>& stack) {
        // Names can grow without end. If context a pushes itself with a with_prototype, the copy
        // id::a pushes id::a with the same rules, so resolving that copy makes id::id::a, and so
        // on until this limit.
        if (working_.size() > kMaxContexts)
            fail("Apparent recursion within a with_prototype action: 25000 context sanity limit hit");
        std::string copy_name;
        if (is_syntax_reference(name)) {
            name = insert_external_syntax(name);
            const reference_parts parts = split_reference(name);
            // The id goes after the '#', so the copy's name still splits into the same file and
            // insert_external_syntax finds that syntax loaded.
            copy_name = parts.file + "#" + id + "::" + parts.context;
        } else {
            copy_name = std::string(id) + "::" + name;
        }
        auto source = working_.find(name);
        // An unknown name is returned unchanged for the later lookup to deal with.
        // "$top_level_main" comes out here too, so the top-level main is not copied through it.
        if (source == working_.end()) return name;
        if (!working_.count(copy_name)) {
            // The copy is registered before its references are followed, so contexts that refer to
            // each other in a circle find the existing copy and the walk ends.
            add_context(copy_name, source->second, files_[name]);
            injected_files_[copy_name] = prototype_file;
            copy_frame frame{&working_.at(copy_name), {}};
            ContextDefinition& copy = *frame.context;
            if (!copy.prototype.empty()) frame.references.push_back(&copy.prototype);
            // The references in copy.rules are redirected, but not those in injected rules or in
            // nested with_prototype lists, which keep their targets.
            for (RuleDefinition& rule : copy.rules) {
                if (rule.is_include) frame.references.push_back(&rule.include.str);
                for (positioned_string& target : rule.targets) frame.references.push_back(&target.str);
            }
            stack.push_back(std::move(frame));
        }
        return copy_name;
    }

    resource_access& resources_;
    const std::string& path_;
    const syntax_scope_map& scopes_;
    std::vector<std::string>* dependencies_;
    // The map must not move its elements when it grows: resolve, insert_patterns and the copy
    // frames hold references and pointers into it while contexts are added.
    std::map<std::string, ContextDefinition> working_;
    // Names in the order they were added, which is the order resolve flattens them in.
    std::vector<std::string> work_;
    std::map<std::string, std::string> files_;           // context name to the file it came from
    std::map<std::string, std::string> injected_files_;  // with_prototype copy to its rules' file
};

}  // namespace

// Prefixed names such as "scope:source.c#main" pass as well, which keeps them from being taken for
// local names later on.
bool is_syntax_reference(substring text) {
    return text.starts_with("scope:") || text.find(".quillet-syntax") || text.find(".tmLanguage");
}

void read_syntax_file(resource_access& resources, const std::string& reference, const syntax_scope_map& scopes,
                      std::vector<std::string>* dependencies, SyntaxDefinition& definition) {
    std::string path = reference;
    if (substring(reference).starts_with("scope:")) {
        const std::string scope = reference.substr(6);
        auto found = scopes.find(scope);
        if (found == scopes.end()) fail("Unable to find syntax file for scope " + scope);
        path = found->second;
        if (dependencies) dependencies->push_back(path);
    } else {
        // Recorded before the lookup and the read, so a file that turns out to be missing is
        // listed too.
        if (dependencies) dependencies->push_back(reference);
        if (reference.find('/') == std::string::npos) {
            arena text(4096);
            std::vector<file_info> found;
            resources.find_resources(reference, found, text);
            if (found.empty()) fail("Unable to find " + reference);
            // When several resources share the bare name, the last one found is used.
            path = found.back().path.str();
        }
    }

    file_info info;
    // A failed stat does not end the read: size and time become -1, which is the largest uint64_t
    // after the cast.
    if (!resources.stat_resource(path, info)) info.size = info.modification_time = -1;
    // The first nine characters of the path are dropped, so "Packages/C/C.quillet-syntax" is
    // cached as "Cache/C/C.quillet-syntax.cache". A path of nine characters or fewer gives
    // "Cache/.cache".
    const std::string cache_path = "Cache/" + (path.size() > 9 ? path.substr(9) : std::string()) + ".cache";
    const uint64_t size = static_cast<uint64_t>(info.size), time = static_cast<uint64_t>(info.modification_time);
    inline_buffer payload;
    // The record holds the definition as parsed, with variables and references to other syntaxes
    // still in place. A change in another syntax therefore does not affect this file's record.
    if (read_cache_record(resources, cache_path, syntax_definition_cache_version, size, time, payload,
                          cache_read_limit)) {
        byte_reader in(payload.data(), payload.data() + payload.size());
        read_definition(in, definition);
        return;
    }

    SyntaxDefinition result;
    // Any other extension is read as a TextMate grammar and converted, so both formats share the
    // cache and the later stages.
    if (!has_extension(path, "quillet-syntax")) {
        TextMateGrammar grammar;
        load_text_mate_grammar(resources, path, grammar);
        grammar.toDefinition(result);
    } else {
        inline_buffer text;
        if (!resources.read_resource(path, text, kSyntaxReadLimit)) fail("Unable to read " + path);
        parse_quillet_syntax(text.view(), path, result);
    }
    byte_writer stored;
    write_definition(stored, result);
    write_cache_record(resources, cache_path, syntax_definition_cache_version, size, time,
                       substring(reinterpret_cast<const char*>(stored.data()),
                                 reinterpret_cast<const char*>(stored.data()) + stored.size()));
    // Assigned last, so the caller's definition is untouched when parsing throws.
    definition = std::move(result);
}

void load_syntax_definition(resource_access& resources, const std::string& path, const syntax_scope_map& scopes,
                            ResolvedDefinition& result, std::vector<std::string>* dependencies, bool summary_only) {
    SyntaxDefinition definition;
    read_syntax_file(resources, path, scopes, dependencies, definition);
    result.name = definition.name.str;
    result.first_line_match = definition.first_line_match.str;
    result.scope = definition.scope.str;
    // Cleared because the loop appends and the caller may pass a result that was filled before.
    result.file_extensions.clear();
    for (const positioned_string& extension : definition.file_extensions)
        result.file_extensions.push_back(extension.str);
    result.hidden = definition.hidden;
    // In this case result.contexts is left as it was, and no other syntax is loaded.
    if (summary_only) return;
    expand_variables(definition);
    definition_resolver(resources, path, scopes, dependencies).resolve(definition, result);
}

std::vector<LinkedContext*> load_quillet_lexer_contexts(const ResolvedDefinition& definition, LinkArena& arena) {
    auto main = definition.contexts.find("main");
    if (main == definition.contexts.end()) return {};
    auto resolved_name = [](const std::string& name) { return name == kTopLevelMain ? std::string("main") : name; };

    // A context counts as reachable when some rule in the definition targets it, without following
    // chains from main. Contexts used solely through includes were inlined by the resolver, so
    // they are left out unless something also targets them.
    std::set<std::string> reachable{"main"};
    for (const auto& [name, context] : definition.contexts)
        for (const ResolvedRule& rule : context.rules)
            for (const std::string& target : rule.targets) reachable.insert(resolved_name(target));

    std::vector<LinkedContext*> linked;
    std::vector<const ResolvedContext*> sources;
    std::map<std::string, LinkedContext*> by_name;
    auto add = [&](const std::string& name, const ResolvedContext& context) {
        LinkedContext* l = arena.new_context();
        l->meta_scope = arena.intern(context.meta_scope);
        l->meta_content_scope = arena.intern(context.meta_content_scope);
        l->syntax_scope = arena.intern(definition.scope);
        // The index is the context's position in the returned vector, with main at 0.
        l->index = static_cast<int32_t>(linked.size());
        linked.push_back(l);
        // Points into the definition's map, which stays unchanged here; sources and linked run in
        // parallel for the second pass.
        sources.push_back(&context);
        by_name[name] = l;
    };
    add("main", main->second);
    for (const auto& [name, context] : definition.contexts) {
        if (name == "main") continue;
        if (reachable.count(name)) {
            add(name, context);
        } else if (!context.meta_scope.empty()) {
            LOG << "rule " << name << " has a scope name, but is unreachable, so the name will never be used";
        }
    }

    // A second pass, because a rule may target a context that comes later or its own, and the
    // pointers exist only once every context has been created.
    for (size_t i = 0; i < linked.size(); ++i) {
        LinkedContext* l = linked[i];
        const ResolvedContext& context = *sources[i];
        for (const ResolvedRule& rule : context.rules) {
            LinkedRule& r = l->rules.emplace_back();
            r.action = rule.action >= action_push && rule.action <= action_set ? rule.action : action_none;
            if (r.action == action_push || r.action == action_set) {
                for (const std::string& target : rule.targets) {
                    auto found = by_name.find(resolved_name(target));
                    // Each target that exists was marked reachable above, so a miss means that the
                    // definition has no such context.
                    if (found == by_name.end()) fail("no such target " + target + rule.origin);
                    r.targets.push_back(found->second);
                }
            }
            const std::u32string regex = utf8_to_utf32(rule.match);
            r.regex = arena.intern(usubstring(regex));
            r.scope = arena.intern(rule.scope);
            // Empty entries become null rather than being dropped, since the position in the list
            // is the capture group number.
            for (const std::string& capture : rule.captures)
                r.capture_scopes.push_back(capture.empty() ? nullptr : arena.intern(capture));
        }
    }
    return linked;
}

std::vector<incompatible_pattern> incompatible_syntax_patterns(resource_access& resources, const std::string& path) {
    std::vector<incompatible_pattern> findings;
    if (!has_extension(path, "quillet-syntax")) return findings;
    SyntaxDefinition definition;
    read_syntax_file(resources, path, syntax_scope_map(), nullptr, definition);
    variable_resolver resolver;
    // Each variable is replaced by as many underscores as its reference has characters, so error
    // columns still match the file: "{{ident}}" has nine characters, and 5 + 4 is nine.
    for (const auto& [name, text] : definition.variables) resolver.values[name] = std::string(name.size() + 4, '_');

    auto check = [&](const positioned_string& pattern) {
        std::string expanded, missing;
        // The result is ignored on purpose: an undefined reference stays in the text and is
        // compiled as written.
        resolver.expand(pattern.str, expanded, missing);
        RegexProgram program;
        std::string message;
        int32_t line = -1, column = -1;
        if (!program.compile(expanded, 0, &message, &line, &column))
            findings.push_back({pattern.pos.line, pattern.pos.column - 1, line, column, message});
    };
    auto check_rules = [&](const std::vector<RuleDefinition>& rules, auto& self) -> void {
        for (const RuleDefinition& rule : rules) {
            if (rule.is_include) continue;
            const bool pops = rule.action == action_pop || rule.action == action_set;
            const std::u32string regex = utf8_to_utf32(rule.match.str);
            // Patterns with back references in pop and set rules are left out of the check.
            if (!(pops && has_back_references(regex))) check(rule.match);
            self(rule.with_prototype, self);
        }
    };
    // Variable texts are also compiled on their own, so a refused construct is reported where it
    // is defined.
    for (const auto& [name, text] : definition.variables) check(text);
    for (const auto& [name, context] : definition.contexts) {
        check_rules(context.injected_rules, check_rules);
        check_rules(context.rules, check_rules);
    }
    return findings;
}
