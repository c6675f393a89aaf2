// The runtime form of a lexer and the line lexer that the token storage drives.
//
// Scope stacks are interned texts: the scope names from outermost to innermost, each followed by
// one blank, null the empty stack. Equal stacks of one lexer are one record, so they compare by
// pointer. The lexer state is a LexerFrame; a frame exists once per (parent frame, context), so
// two states are equal exactly when their pointers are.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/arena.h"
#include "core/substring.h"
#include "core/usubstring.h"
#include "vantrel/text/lexer/interned_string.h"
#include "vantrel/text/lexer/linked_context.h"
#include "vantrel/text/lexer/multi_matcher.h"
#include "vantrel/text/lexer/syntax_definition.h"
#include "vantrel/text/lexer/u32_string_pool.h"

class Lexer;
struct LexerContext;
class resource_access;

// A small open-addressing map from non-negative 32-bit keys, -1 marking a free slot.
template <class V>
class frame_table {
public:
    frame_table() = default;
    frame_table(const frame_table&) = delete;
    frame_table& operator=(const frame_table&) = delete;

    const V* find(int32_t key) const {
        if (capacity_ == 0) return nullptr;
        const slot& s = slots_[probe(key)];
        return s.key == key ? &s.value : nullptr;
    }
    void insert(int32_t key, V v) {
        if ((count_ + 1) * 4 > capacity_ * 3) grow();
        slot& s = slots_[probe(key)];
        if (s.key != key) ++count_;
        s.key = key;
        s.value = v;
    }
    uint32_t size() const { return count_; }
    uint32_t capacity() const { return capacity_; }
    template <class F>
    void for_each(F f) const {
        for (uint32_t i = 0; i < capacity_; ++i)
            if (slots_[i].key != -1) f(slots_[i].key, slots_[i].value);
    }

private:
    struct slot {
        int32_t key = -1;
        V value{};
    };
    uint32_t probe(int32_t key) const {
        const uint32_t mask = capacity_ - 1;
        uint32_t i = (static_cast<uint32_t>(key) * 2654435761u) & mask;
        for (uint32_t step = 1; slots_[i].key != -1 && slots_[i].key != key; ++step) i = (i + step) & mask;
        return i;
    }
    void grow() {
        std::unique_ptr<slot[]> old = std::move(slots_);
        const uint32_t old_capacity = capacity_;
        capacity_ = capacity_ ? capacity_ * 2 : 2;
        slots_ = std::make_unique<slot[]>(capacity_);
        for (uint32_t i = 0; i < old_capacity; ++i)
            if (old[i].key != -1) slots_[probe(old[i].key)] = old[i];
    }

    std::unique_ptr<slot[]> slots_;
    uint32_t capacity_ = 0;
    uint32_t count_ = 0;
};

// The stack itself for a null or empty atom, else the stack's text, the atom's and one blank.
InternedString append_scope(InternedStringPool& scope_pool, InternedString stack, InternedString atom);
// A when B is null, B when A is null, else the text of A then that of B.
InternedString concat_scopes(InternedStringPool& scope_pool, InternedString a, InternedString b);
// The same stacks when the pool already holds them, else the null string; the pool is only read.
InternedString find_appended_scope(const InternedStringPool& scope_pool, InternedString stack, InternedString atom);
InternedString find_concat_scopes(const InternedStringPool& scope_pool, InternedString a, InternedString b);

struct LexerTarget {
    LexerContext* context;
    LexerTarget* next;
};

struct LexerRule {
    InternedString scopes;                    // relative to the frame the rule is used in
    InternedString* capture_atoms = nullptr;  // groups 1..capture_count; null: no scope
    int32_t capture_count = 0;
    int32_t action = action_none;
    LexerTarget* targets = nullptr;  // in push order
};

struct LexerContext {
    Lexer* lexer = nullptr;
    MultiMatcher matcher;
    InternedString content_scopes;               // meta_scope then meta_content_scope
    InternedString meta_scopes;                  // meta_scope alone
    std::vector<PatternSpec> deferred_patterns;  // only when needs_instantiation
    LexerRule* rules = nullptr;
    int32_t rule_count = 0;
    int32_t index = 0;
    int32_t pop_rule = -1;  // the last rule whose action is pop
    // A pop pattern refers back to the captures of the push: the context is copied per push.
    bool needs_instantiation = false;
};

struct LexerFrame {
    LexerContext* context = nullptr;
    LexerFrame* parent = nullptr;
    InternedString base_scopes;               // what every token lexed in this frame starts with
    InternedString scopes;                    // base_scopes and the context's content_scopes
    frame_table<LexerFrame*> children;        // by context index
    frame_table<InternedString> scope_cache;  // by relative stack id
    int32_t depth = 0;                        // frames below this one
};

struct LexedToken {
    const char32_t* begin;
    const char32_t* end;
    InternedString scopes;   // absolute
    LexerFrame* line_state;  // the state at the start of the line
};

// Takes the items of lex_line in order while a line is lexed, so that a long line never holds
// all of its items at once. It consumes (and clears) the vector it is handed.
class LexedTokenSink {
public:
    virtual void take(std::vector<LexedToken>& items) = 0;

protected:
    ~LexedTokenSink() = default;
};

// Working memory of a run of lex_line calls, made once before the run. Each thread that lexes
// has its own.
struct LexerScratch {
    oniguruma::match_result onig;
    RegexScratch regex;
    std::vector<RegexSpan> captures;
    // The matchers' results in the line being lexed, by context index.
    std::vector<MultiMatcherLine> matcher_lines;
    // Set for lexing beside other threads: lex_line then only reads the lexer (its frames,
    // scope pools, instantiated contexts and Oniguruma's per-line results stay as they are).
    // Where the line would need anything the lexer does not hold yet, it sets gave_up and
    // stops; its tokens and end state are then of no use and the line is lexed again without.
    bool read_only = false;
    bool gave_up = false;
    // When set, the items go to the sink whenever sink_batch of them have gathered; what is
    // left at the end of a line stays in the vector.
    LexedTokenSink* sink = nullptr;
    size_t sink_batch = 2048;
    // Stacks with a capture's scope appended (append_scope), by the stack and the scope: the
    // same rules give the same few on line after line. The run's lexer owns both.
    struct appended_scope {
        const void* stack = nullptr;
        const void* atom = nullptr;
        InternedString result;
    };
    static constexpr size_t kAppendedScopes = 64;
    appended_scope appended[kAppendedScopes];
    // The pieces of one match, kept from line to line for their memory.
    struct piece {
        const char32_t* begin;
        const char32_t* end;
        InternedString relative;  // null: the frame's base_scopes
    };
    std::vector<piece> pieces;
};

class Lexer {
public:
    Lexer();
    ~Lexer();
    Lexer(const Lexer&) = delete;
    Lexer& operator=(const Lexer&) = delete;

    // A new context at the end of contexts, its index set.
    LexerContext* add_context();
    // The frame for pushing context onto frame, made on first need.
    LexerFrame* child_frame(LexerFrame* frame, LexerContext* context);
    // That frame if it was made already, else null.
    LexerFrame* find_child_frame(const LexerFrame* frame, const LexerContext* context) const;
    // One arena copy per distinct pattern text.
    usubstring intern_pattern(usubstring text) { return pattern_texts_.intern(text); }
    InternedString intern_atom(substring scope) { return scope.empty() ? InternedString() : atom_pool.intern(scope); }

    arena arena_{4096};
    InternedStringPool scope_pool{arena_};
    InternedStringPool atom_pool{arena_};
    MultiMatcherCache matcher_cache;
    LexerFrame* initial_frame = nullptr;
    std::vector<LexerContext*> contexts;  // 0 is "main"; instantiated contexts follow
    std::map<std::pair<LexerContext*, std::u32string>, LexerContext*> instantiated;

private:
    std::deque<LexerContext> owned_contexts_;
    U32StringPool pattern_texts_{arena_};
};

// Builds the runtime form from the linked contexts ("main" first), with the matcher cache record
// at cache_path (none when empty or without resources). Throws ParseException when a regular
// expression cannot be compiled.
std::unique_ptr<Lexer> compile_lexer(const std::vector<LinkedContext*>& contexts, const std::string& cache_path,
                                     resource_access* resources);

// One rule-less context whose stacks are all "text.plain ".
std::unique_ptr<Lexer> make_plain_text_lexer();

// The length of the first token run of [begin, end): at most 255 characters; a line feed alone;
// a run of tabs at the start alone, otherwise a run ends before a tab; the blanks after a run
// belong to it; one of ( ) / < > [ ] followed by an ASCII letter, 0 or a character from U+0080
// on ends the run before it and stands alone at its start.
size_t split_token(const char32_t* begin, const char32_t* end);

// A line longer than this (its line feed included) is not matched: lex_line cuts it into runs
// (split_token) in the scopes of the state it starts in, and it ends in that state.
constexpr ptrdiff_t kMaxLexedLineLength = 16384;

// Lexes one line (its line feed included; the last line may have none; a 0 after end) from
// state, appends tokens that cover it exactly and returns the state after it.
LexerFrame* lex_line(LexerScratch& scratch, LexerFrame* state, const char32_t* begin, const char32_t* end,
                     std::vector<LexedToken>& tokens);
