// Syntax files to linked contexts: reading .quillet-syntax files, resolving variables, includes,
// external syntaxes and prototypes, and linking push and set targets. Errors are thrown as
// ParseException.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/substring.h"
#include "vantrel/text/lexer/linked_context.h"
#include "vantrel/text/lexer/syntax_definition.h"

class resource_access;

// From a syntax's top-level scope to its resource path.
using syntax_scope_map = std::map<std::string, std::string>;

struct ResolvedRule {
    std::string match;
    std::string scope;
    std::vector<std::string> captures;
    int32_t action = action_none;
    std::vector<std::string> targets;
    std::string origin;  // " at line L column C in file" of the match, for messages

    bool operator==(const ResolvedRule&) const = default;
};

struct ResolvedContext {
    std::string meta_scope;
    std::string meta_content_scope;
    std::vector<ResolvedRule> rules;

    bool operator==(const ResolvedContext&) const = default;
};

// A definition with includes, prototypes and variables resolved.
struct ResolvedDefinition {
    std::string name;
    std::string first_line_match;
    std::string scope;
    std::vector<std::string> file_extensions;
    bool hidden = false;
    std::map<std::string, ResolvedContext> contexts;
};

// A pattern the own regex engine refuses.
struct incompatible_pattern {
    int32_t line;  // of the pattern's node in the file, 0-based
    int32_t column;
    int32_t error_line;  // inside the pattern, as the engine reports them
    int32_t error_column;
    std::string message;
};

// Fills definition from the YAML text of one .quillet-syntax file (path only serves the message
// of a YAML failure).
void parse_quillet_syntax(substring text, const std::string& path, SyntaxDefinition& definition);

// Whether the text names another syntax file: "scope:..." or a text holding a syntax file name.
bool is_syntax_reference(substring text);

// Reads a syntax file, by path, bare file name or "scope:" reference, through its per-file cache.
// dependencies (may be null) receives the paths read.
void read_syntax_file(resource_access& resources, const std::string& reference, const syntax_scope_map& scopes,
                      std::vector<std::string>* dependencies, SyntaxDefinition& definition);

// Reads and resolves the syntax at path; with summary_only just its names and file associations.
void load_syntax_definition(resource_access& resources, const std::string& path, const syntax_scope_map& scopes,
                            ResolvedDefinition& definition, std::vector<std::string>* dependencies, bool summary_only);

// The reachable contexts, "main" first, their texts in the arena; empty without a main context.
std::vector<LinkedContext*> load_quillet_lexer_contexts(const ResolvedDefinition& definition, LinkArena& arena);

// The match patterns of a .quillet-syntax file that the own engine cannot compile.
std::vector<incompatible_pattern> incompatible_syntax_patterns(resource_access& resources, const std::string& path);
