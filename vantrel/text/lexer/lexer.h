#pragma once

// The runtime form of a lexer and the line lexer that the token storage drives.
//
// Patterns here are literal texts matched by a small built-in matcher; a compiled grammar gives
// the same records with regular-expression matching later. Everything the token storage relies
// on is the contract below: lex_line covers a line completely and in order, cuts tokens with
// split_token, gives every token its absolute scope stack and the line's start state, and
// states compare by identity.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/arena.h"
#include "core/substring.h"
#include "vantrel/text/lexer/interned_string.h"

class Lexer;
struct LexerContext;

enum lexer_action : int32_t { action_none = 0, action_push = 1, action_pop = 2, action_set = 3 };

struct LexerRule {
    std::u32string pattern;        // matched literally
    bool whole_word = false;       // the match may not touch an ASCII word character on either side
    InternedString scopes;         // relative to the frame the rule is used in
    int32_t action = action_none;
    std::vector<LexerContext*> targets;  // in push order
};

struct LexerContext {
    Lexer* lexer = nullptr;
    InternedString content_scopes;  // meta_scope then meta_content_scope
    InternedString meta_scopes;     // meta_scope alone
    std::vector<LexerRule> rules;
    int32_t index = 0;
    int32_t pop_rule = -1;  // the last rule whose action is pop
};

// The lexer state: one frame per (parent, context) pair, so equal context stacks are the same
// object and states compare by pointer.
struct LexerFrame {
    LexerContext* context = nullptr;
    LexerFrame* parent = nullptr;
    InternedString base_scopes;  // what every token lexed in this frame starts with
    InternedString scopes;       // base_scopes and the context's content_scopes: unmatched text
    std::unordered_map<int32_t, LexerFrame*> children;         // by context index
    std::unordered_map<uint32_t, InternedString> scope_cache;  // by relative stack id
};

// One token of a lexed line: a range of the line text, its absolute scope stack and the state
// in force at the start of the line.
struct LexedToken {
    const char32_t* begin;
    const char32_t* end;
    InternedString scopes;
    LexerFrame* line_state;
};

// Per-run caches of the matchers, made once before a lexing run and destroyed after it.
struct LexerScratch {};

class Lexer {
public:
    // syntax_scope: the top-level scope of the syntax (source.demo).
    explicit Lexer(substring syntax_scope);
    ~Lexer();
    Lexer(const Lexer&) = delete;
    Lexer& operator=(const Lexer&) = delete;

    // The first context added is "main"; the initial frame stands on it.
    LexerContext* addContext(substring meta_scope, substring meta_content_scope);
    void addRule(LexerContext* context, std::u32string pattern, substring scope, int32_t action,
                 std::vector<LexerContext*> targets = {}, bool whole_word = false);

    LexerFrame* childFrame(LexerFrame* frame, LexerContext* context);

    arena arena_{4096};
    InternedStringPool scope_pool{arena_};
    InternedStringPool atom_pool{arena_};
    InternedString syntax_scope;
    LexerFrame* initial_frame = nullptr;
    std::vector<LexerContext*> contexts;

private:
    std::vector<std::unique_ptr<LexerContext>> owned_contexts_;
    std::vector<std::unique_ptr<LexerFrame>> frames_;
};

// Scope stacks: names from outermost to innermost, each followed by one blank; null is empty.
InternedString append_scope(InternedStringPool& scope_pool, InternedString stack, InternedString atom);
InternedString concat_scopes(InternedStringPool& scope_pool, InternedString a, InternedString b);

// The length of the first token run of [begin, end): at most 255 characters; a line feed alone;
// a run of tabs alone, otherwise a run ends before a tab; trailing blanks belong to the run;
// one of ( ) / < > [ ] followed by an ASCII letter, 0 or a character from U+0080 on ends the
// run before it and stands alone at its start.
size_t split_token(const char32_t* begin, const char32_t* end);

// Lexes one line (its line feed included; the last line may have none) from state and returns
// the state after it. Lines longer than 16,384 characters are not matched: they are emitted in
// the state's scopes.
LexerFrame* lex_line(LexerScratch& scratch, LexerFrame* state, const char32_t* begin, const char32_t* end,
                     std::vector<LexedToken>& tokens);

// One context without rules, all scopes "text.plain ".
std::unique_ptr<Lexer> make_plain_text_lexer();
