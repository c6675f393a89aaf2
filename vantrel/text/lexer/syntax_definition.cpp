/*
 * Writes a syntax definition as a flat byte record and reads it back. Fields carry no tags, so a
 * writer and its reader must go through the same fields, in the same order and widths, and change
 * together. Rules nest through with_prototype: write_rule and write_rules call each other, as do
 * read_rule_at and read_rules_at, which also pass a depth along. List sizes go through read_count
 * before anything is sized by them.
 */
#include "vantrel/text/lexer/syntax_definition.h"

#include <algorithm>

#include "core/byte_reader.h"
#include "core/byte_writer.h"

namespace {

// Nesting of with_prototype lists read back from a cache; deeper levels read as empty so that a
// damaged record cannot exhaust the stack.
constexpr int kMaxReadDepth = 64;

void write_positioned(byte_writer& out, const positioned_string& s) {
    out.write_string(s.str);
    out.write_u16(static_cast<uint16_t>(s.pos.line));
    out.write_u16(static_cast<uint16_t>(s.pos.column));
}

void read_positioned(byte_reader& in, positioned_string& s) {
    in.read_string(s.str);
    uint16_t line = 0, column = 0;
    in.read_u16(line);
    in.read_u16(column);
    // Going through int16_t restores negative positions: -1 is stored as 65535 and comes back as
    // -1.
    s.pos.line = static_cast<int16_t>(line);
    s.pos.column = static_cast<int16_t>(column);
}

// Every element takes at least min_bytes, so a count beyond what remains is damage.
uint32_t read_count(byte_reader& in, size_t min_bytes) {
    uint32_t count = 0;
    in.read_u32(count);
    // Keeps a damaged count from sizing a huge vector: with 100 bytes left and min_bytes 8, the
    // result is at most 12.
    return static_cast<uint32_t>(std::min<size_t>(count, in.remaining() / min_bytes));
}

void write_positioned_list(byte_writer& out, const std::vector<positioned_string>& list) {
    out.write_u32(static_cast<uint32_t>(list.size()));
    for (const positioned_string& s : list) write_positioned(out, s);
}

void read_positioned_list(byte_reader& in, std::vector<positioned_string>& list) {
    // Line and column take 4 of the 8 bytes, which leaves 4 for an empty string.
    list.resize(read_count(in, 8));
    for (positioned_string& s : list) read_positioned(in, s);
}

void read_rule_at(byte_reader& in, RuleDefinition& rule, int depth);

// depth is the number of with_prototype levels above this list: 0 for a context's own rules, one
// more for each level down. Lists at depths 0 to 64 are read.
void read_rules_at(byte_reader& in, std::vector<RuleDefinition>& rules, int depth) {
    rules.clear();
    if (depth > kMaxReadDepth) return;
    // 4 bytes is the kind word that starts each rule.
    rules.resize(read_count(in, 4));
    for (RuleDefinition& rule : rules) read_rule_at(in, rule, depth);
}

void read_rule_at(byte_reader& in, RuleDefinition& rule, int depth) {
    // Clears what the caller's rule held, since an include returns early and sets only two fields.
    rule = RuleDefinition();
    uint32_t kind = 0;
    in.read_u32(kind);
    // Only 1 marks an include. Any other value is read as a full rule, so the 0 that comes from
    // reading past the end gives an empty one.
    if (kind == 1) {
        rule.is_include = true;
        read_positioned(in, rule.include);
        return;
    }
    read_positioned(in, rule.match);
    read_positioned(in, rule.scope);
    read_positioned_list(in, rule.captures);
    uint32_t action = 0;
    in.read_u32(action);
    rule.action = static_cast<int32_t>(action);
    read_positioned_list(in, rule.targets);
    read_rules_at(in, rule.with_prototype, depth + 1);
}

void write_context(byte_writer& out, const ContextDefinition& context) {
    write_positioned(out, context.meta_scope);
    write_positioned(out, context.meta_content_scope);
    write_rules(out, context.injected_rules);
    out.write_string(context.prototype);
    out.write_u8(context.include_prototype ? 1 : 0);
    write_rules(out, context.rules);
}

void read_context(byte_reader& in, ContextDefinition& context) {
    read_positioned(in, context.meta_scope);
    read_positioned(in, context.meta_content_scope);
    read_rules_at(in, context.injected_rules, 0);
    in.read_string(context.prototype);
    uint8_t flag = 0;
    in.read_u8(flag);
    context.include_prototype = flag != 0;
    read_rules_at(in, context.rules, 0);
}

}  // namespace

void write_rule(byte_writer& out, const RuleDefinition& rule) {
    // An include stores just its target; the rule's other fields are not written and read back as
    // defaults.
    if (rule.is_include) {
        out.write_u32(1);
        write_positioned(out, rule.include);
        return;
    }
    out.write_u32(0);
    write_positioned(out, rule.match);
    write_positioned(out, rule.scope);
    write_positioned_list(out, rule.captures);
    out.write_u32(static_cast<uint32_t>(rule.action));
    write_positioned_list(out, rule.targets);
    write_rules(out, rule.with_prototype);
}

void read_rule(byte_reader& in, RuleDefinition& rule) { read_rule_at(in, rule, 0); }

void write_rules(byte_writer& out, const std::vector<RuleDefinition>& rules) {
    out.write_u32(static_cast<uint32_t>(rules.size()));
    for (const RuleDefinition& rule : rules) write_rule(out, rule);
}

void read_rules(byte_reader& in, std::vector<RuleDefinition>& rules) { read_rules_at(in, rules, 0); }

void write_definition(byte_writer& out, const SyntaxDefinition& definition) {
    write_positioned(out, definition.name);
    write_positioned(out, definition.first_line_match);
    write_positioned(out, definition.scope);
    write_positioned_list(out, definition.file_extensions);
    out.write_u8(definition.hidden ? 1 : 0);
    out.write_u32(static_cast<uint32_t>(definition.contexts.size()));
    // A std::map iterates in key order, so equal definitions give the same bytes.
    for (const auto& [name, context] : definition.contexts) {
        out.write_string(name);
        write_context(out, context);
    }
    out.write_u32(static_cast<uint32_t>(definition.variables.size()));
    for (const auto& [name, text] : definition.variables) {
        out.write_string(name);
        write_positioned(out, text);
    }
}

void read_definition(byte_reader& in, SyntaxDefinition& definition) {
    // The maps are filled by name below, so entries of an earlier definition would otherwise
    // remain.
    definition = SyntaxDefinition();
    read_positioned(in, definition.name);
    read_positioned(in, definition.first_line_match);
    read_positioned(in, definition.scope);
    read_positioned_list(in, definition.file_extensions);
    uint8_t hidden = 0;
    in.read_u8(hidden);
    definition.hidden = hidden != 0;
    for (uint32_t n = read_count(in, 4); n > 0; --n) {
        std::string name;
        in.read_string(name);
        // Indexing creates the context, and a name that comes twice is read into the same entry
        // again.
        read_context(in, definition.contexts[name]);
    }
    // A variable takes at least 12 bytes: 4 for an empty name and 8 for the positioned string.
    for (uint32_t n = read_count(in, 12); n > 0; --n) {
        std::string name;
        in.read_string(name);
        read_positioned(in, definition.variables[name]);
    }
}
