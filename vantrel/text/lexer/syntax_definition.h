// The definition form of a syntax: what a syntax file reads into before includes, prototypes and
// variables are resolved, and what the per-file definition cache stores.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/positioned_string.h"

class byte_reader;
class byte_writer;

enum rule_action : int32_t { action_none = 0, action_push = 1, action_pop = 2, action_set = 3 };

struct RuleDefinition {
    bool is_include = false;
    positioned_string match;  // the regular expression, UTF-8
    positioned_string scope;
    std::vector<positioned_string> captures;  // by group number, 0 the whole match
    int32_t action = action_none;
    std::vector<positioned_string> targets;  // contexts of a push or set, in push order
    std::vector<RuleDefinition> with_prototype;
    positioned_string include;  // the included context, when is_include

    bool operator==(const RuleDefinition&) const = default;
};

struct ContextDefinition {
    positioned_string meta_scope;
    positioned_string meta_content_scope;
    std::vector<RuleDefinition> injected_rules;  // put in front by a with_prototype copy
    std::string prototype;                       // the context whose rules follow the injected ones
    bool include_prototype = true;
    std::vector<RuleDefinition> rules;

    bool operator==(const ContextDefinition&) const = default;
};

struct SyntaxDefinition {
    positioned_string name;
    positioned_string first_line_match;
    positioned_string scope;
    std::vector<positioned_string> file_extensions;
    bool hidden = false;
    std::map<std::string, ContextDefinition> contexts;
    std::map<std::string, positioned_string> variables;

    bool operator==(const SyntaxDefinition&) const = default;
};

// The stored form. Reading past the end gives zeros, so a short record reads as empty fields.
void write_definition(byte_writer& out, const SyntaxDefinition& definition);
void read_definition(byte_reader& in, SyntaxDefinition& definition);
void write_rule(byte_writer& out, const RuleDefinition& rule);
void read_rule(byte_reader& in, RuleDefinition& rule);
// A u32 count, then each rule.
void write_rules(byte_writer& out, const std::vector<RuleDefinition>& rules);
void read_rules(byte_reader& in, std::vector<RuleDefinition>& rules);
