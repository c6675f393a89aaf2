// The indentation rules that preference files attach to scopes, as one buffer asks for them:
// the patterns and flags of the meta information, looked up once per scope and compiled once
// per pattern text, and forgotten whenever the meta information changes.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/stream_source.h"
#include "core/usubstring.h"
#include "vantrel/text/lexer/interned_string.h"
#include "vantrel/text/lexer/oniguruma_regex.h"

class MetaInfoManager;

class IndentationRules {
public:
    enum pattern_key : int32_t {
        increase_indent_pattern,
        batch_increase_indent_pattern,
        decrease_indent_pattern,
        batch_decrease_indent_pattern,
        bracket_indent_next_line_pattern,
        disable_indent_next_line_pattern,
        un_indented_line_pattern,
        cancel_completion,
        pattern_key_count,
    };
    enum flag_key : int32_t { preserve_indent, indent_parens, indent_square_brackets, flag_key_count };

    IndentationRules() = default;
    ~IndentationRules();
    IndentationRules(const IndentationRules&) = delete;
    IndentationRules& operator=(const IndentationRules&) = delete;

    // The manager is not owned and may be null: then every answer is false.
    void setManager(MetaInfoManager* manager);

    // Whether the scope's pattern for the key finds a match in the line.
    bool testPattern(pattern_key key, InternedString scope, usubstring line);
    // Whether the scope's value for the key is the boolean true.
    bool testFlag(flag_key key, InternedString scope);

    // With single_only false the batch pattern is tried when the plain one does not match.
    bool increaseIndent(usubstring line, InternedString scope, bool single_only);
    bool decreaseIndent(usubstring line, InternedString scope, bool single_only);
    bool bracketIndentNextLine(usubstring line, InternedString scope) {
        return testPattern(bracket_indent_next_line_pattern, scope, line);
    }
    bool disableIndentNextLine(usubstring line, InternedString scope) {
        return testPattern(disable_indent_next_line_pattern, scope, line);
    }
    bool unIndentedLine(usubstring line, InternedString scope) {
        return testPattern(un_indented_line_pattern, scope, line);
    }
    bool cancelCompletion(usubstring line, InternedString scope) { return testPattern(cancel_completion, scope, line); }
    bool preserveIndent(InternedString scope) { return testFlag(preserve_indent, scope); }
    bool indentParens(InternedString scope) { return testFlag(indent_parens, scope); }
    bool indentSquareBrackets(InternedString scope) { return testFlag(indent_square_brackets, scope); }

    // Empties every cache.
    void clear();

private:
    // Entries remember the scope record they were made for: scope ids belong to one lexer's
    // pool, and a buffer may change its syntax.
    struct pattern_entry {
        const interned_record* scope = nullptr;
        oniguruma::regex_ptr pattern;
    };
    struct flag_entry {
        const interned_record* scope = nullptr;
        uint8_t answer = 255;  // 255 not looked up, 0 false, 1 true
    };

    oniguruma::regex_ptr compiled(const std::string& text);

    MetaInfoManager* manager_ = nullptr;
    observer changes_;
    std::map<std::string, oniguruma::regex_ptr> patterns_;
    std::vector<pattern_entry> pattern_caches_[pattern_key_count];
    std::vector<flag_entry> flag_caches_[flag_key_count];
};
