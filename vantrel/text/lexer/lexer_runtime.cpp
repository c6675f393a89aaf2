// lex_line: one line of text to scoped tokens over the context stack.

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/log.h"
#include "vantrel/text/lexer/lexer.h"
#include "vantrel/text/util/regex_util.h"

namespace {

constexpr size_t kMaxTokenLength = 255;
// A push is refused once the depth exceeds this, so the deepest frame has depth 257.
constexpr int32_t kMaxFramesBelow = 256;
// Empty matches at one position: the 34th ends the line's lexing.
constexpr int kMaxEmptyMatches = 32;
constexpr int kMaxOpenRegions = 32;

// True when c must stand alone before what follows: "(x" and "(0" give true, "(1" and "((" false.
// At the end of the range next is not read.
bool breaks_before(char32_t c, const char32_t* next, const char32_t* end) {
    switch (c) {
    case U'(':
    case U')':
    case U'/':
    case U'<':
    case U'>':
    case U'[':
    case U']': break;
    default: return false;
    }
    if (next >= end) return false;
    const char32_t n = *next;
    return (n >= U'a' && n <= U'z') || (n >= U'A' && n <= U'Z') || n == U'0' || n >= 0x80;
}

// What a character below U+0080 does to the run of a plain token after its first character.
enum : uint8_t { kRunGoesOn, kRunEnds, kRunSpace, kRunMayBreak };
// Entries left at zero are kRunGoesOn. The characters marked kRunMayBreak must be the cases of
// breaks_before: within a run split_token asks that function only about marked characters.
constexpr std::array<uint8_t, 0x80> kRunClass = [] {
    std::array<uint8_t, 0x80> t{};
    t[U'\n'] = t[U'\t'] = kRunEnds;
    t[U' '] = kRunSpace;
    for (char c : std::string_view("()/<>[]")) t[static_cast<unsigned char>(c)] = kRunMayBreak;
    return t;
}();

using pending_token = LexerScratch::piece;

// split_token returns at least 1 for a non-empty range, so the loop ends. The sink may empty
// tokens in the middle of a piece, so callers must not rely on earlier positions in the vector.
void emit(LexerScratch& scratch, const char32_t* begin, const char32_t* end, InternedString scopes,
          LexerFrame* line_state, std::vector<LexedToken>& tokens) {
    while (begin < end) {
        const char32_t* run_end = begin + split_token(begin, end);
        tokens.push_back(LexedToken{begin, run_end, scopes, line_state});
        if (scratch.sink && tokens.size() >= scratch.sink_batch) scratch.sink->take(tokens);
        begin = run_end;
    }
}

// Puts the frame's base in front of a relative stack. The base is fixed once the frame is made, so
// the id of the relative stack is key enough, provided that the stack comes from this lexer's
// scope_pool, where ids are unique.
InternedString absolute_scopes(LexerScratch& scratch, LexerFrame* frame, InternedString relative) {
    if (relative.null()) return frame->base_scopes;
    const int32_t key = static_cast<int32_t>(relative.id());
    if (const InternedString* found = frame->scope_cache.find(key)) return *found;
    // A stack found here is not added to scope_cache either, as other threads may be reading that
    // table.
    if (scratch.read_only) {
        const InternedString result =
            find_concat_scopes(frame->context->lexer->scope_pool, frame->base_scopes, relative);
        if (result.null()) scratch.gave_up = true;
        return result;
    }
    InternedString result = concat_scopes(frame->context->lexer->scope_pool, frame->base_scopes, relative);
    frame->scope_cache.insert(key, result);
    return result;
}

struct next_token {
    const LexerRule* rule = nullptr;
    const char32_t* begin = nullptr;
    const char32_t* end = nullptr;
};

// Works on a single line: the line id is taken at construction and goes with each search, since
// the result slots in the scratch outlive the line.
class line_lexer {
public:
    line_lexer(LexerScratch& scratch, const char32_t* begin, const char32_t* end)
        : scratch_(scratch), begin_(begin), end_(end), line_id_(next_line_id()) {}

    // Finds the next match from start on and appends the pieces from start to the match's end to
    // pending. The groups remain in scratch_.captures until the next call, where lex_line takes
    // them for instantiate. A result without a rule means either no match or giving up; gave_up
    // tells which.
    next_token match(LexerContext& context, const char32_t* start, const char32_t* empty_push,
                     std::vector<pending_token>& pending) {
        // The pop rule's index is passed on only when the last empty push or set happened at this
        // very position, where an immediate pop would undo it. Otherwise, or in a context without
        // a pop rule, it is -1.
        const int32_t skip = empty_push == start && context.rule_count > 0 ? context.pop_rule : -1;
        RegexSpan found{nullptr, nullptr};
        std::vector<RegexSpan>& groups = scratch_.captures;
        groups.clear();
        if (scratch_.read_only && context.matcher.uses_oniguruma()) {
            scratch_.gave_up = true;
            return next_token();
        }
        std::vector<MultiMatcherLine>& lines = scratch_.matcher_lines;
        const size_t slot = static_cast<size_t>(context.index);
        // Instantiated contexts keep adding indexes, so the size at least doubles: slot 4 of 4
        // gives 8, slot 20 gives 21. The resize comes before the reference to the slot is taken,
        // which it would invalidate.
        if (slot >= lines.size()) lines.resize(std::max(slot + 1, lines.size() * 2));
        const int index = context.matcher.search(scratch_.onig, scratch_.regex, lines[slot], line_id_, start, end_,
                                                 begin_, end_, found, groups, skip, empty_push);
        if (index < 0 || index >= context.rule_count) return next_token();
        const LexerRule& rule = context.rules[index];
        // Text passed over before the match has just the context's content scopes.
        if (start < found.first) pending.push_back({start, found.first, context.content_scopes});
        divide(context, rule, found.first, found.second, groups, pending);
        return next_token{&rule, found.first, found.second};
    }

private:
    // Cuts the match among its groups, innermost open group deciding the stack.
    void divide(LexerContext& context, const LexerRule& rule, const char32_t* begin, const char32_t* end,
                const std::vector<RegexSpan>& groups, std::vector<pending_token>& pending) {
        // Without groups the match is one piece, and an empty match adds none.
        if (groups.empty()) {
            if (begin < end) pending.push_back({begin, end, rule.scopes});
            return;
        }
        InternedStringPool& pool = context.lexer->scope_pool;
        struct region {
            const char32_t* end;
            InternedString stack;
        };
        region open[kMaxOpenRegions];
        int depth = 0;
        const char32_t* position = begin;
        size_t next = 0;
        auto opens = [&](size_t g) {
            const RegexSpan& group = groups[g];
            // Unset and empty groups are passed over, as are those starting before the current
            // position, whose text has already been divided.
            if (group.first == group.second || !group.first || group.first < position) return false;
            const int32_t number = static_cast<int32_t>(g) + 1;
            // A group beyond the scope entries still opens a region and so cuts the text, but adds
            // no scope. A group within them that has no scope makes no cut.
            if (number > rule.capture_count) return true;
            const InternedString atom = rule.capture_atoms[g];
            return !atom.null() && atom.length() > 0;
        };
        auto pass_over = [&] {
            while (next < groups.size() && !opens(next)) ++next;
        };
        auto add = [&](const char32_t* from, const char32_t* to, InternedString stack) {
            if (from < to) pending.push_back({from, to, stack});
        };
        pass_over();
        // Example: match 0..4 with stack S, group 1 at 0..1 (scope A), group 2 at 1..4 (B), group
        // 3 at 2..3 (C). The pieces are 0..1 "S A", 1..2 "S B", 2..3 "S B C" and 3..4 "S B": each
        // turn opens a region, emits text up to the next group, or closes the innermost region.
        while (position < end) {
            // A group captured in a look-ahead can start at or after the end of the match; it must
            // not cut anything here.
            const bool group_left = next < groups.size() && groups[next].first < end;
            if (!group_left && depth == 0) {
                add(position, end, rule.scopes);
                break;
            }
            const char32_t* region_end = depth ? open[depth - 1].end : end;
            const InternedString region_stack = depth ? open[depth - 1].stack : rule.scopes;
            if (group_left && groups[next].first < region_end) {
                const RegexSpan& group = groups[next];
                if (position == group.first) {
                    // With all regions in use the group is still consumed, and its text keeps the
                    // enclosing stack.
                    if (depth < kMaxOpenRegions) {
                        const int32_t number = static_cast<int32_t>(next) + 1;
                        const InternedString stack = number > rule.capture_count
                                                         ? region_stack
                                                         : appended(pool, region_stack, rule.capture_atoms[next]);
                        // Inside its region even when a look-ahead group reaches further.
                        open[depth++] = region{std::min(group.second, region_end), stack};
                    }
                    ++next;
                    pass_over();
                } else {
                    add(position, group.first, region_stack);
                    position = group.first;
                }
            } else {
                add(position, region_end, region_stack);
                position = std::max(position, region_end);
                // A region is open whenever this is reached: with none open, region_end is end,
                // and a remaining group starts before it. So depth does not fall below 0.
                --depth;
            }
        }
    }

    // append_scope through the scratch's cache; the atom is never null or empty here.
    InternedString appended(InternedStringPool& pool, InternedString stack, InternedString atom) {
        const uintptr_t s = reinterpret_cast<uintptr_t>(stack.record()), a = reinterpret_cast<uintptr_t>(atom.record());
        // Each pair has exactly one slot and a newcomer overwrites it. Both pointers are compared
        // below, so a collision costs a pool lookup but does not give a wrong stack.
        LexerScratch::appended_scope& e = scratch_.appended[((s >> 4) ^ (a >> 4) * 31) % LexerScratch::kAppendedScopes];
        if (e.stack != stack.record() || e.atom != atom.record() || e.result.null()) {
            const InternedString result =
                scratch_.read_only ? find_appended_scope(pool, stack, atom) : append_scope(pool, stack, atom);
            if (result.null()) {
                // The unchanged stack lets divide run to its end; lex_line then sees gave_up and
                // drops the pieces.
                scratch_.gave_up = true;
                return stack;
            }
            e.stack = stack.record();
            e.atom = atom.record();
            e.result = result;
        }
        return e.result;
    }

    LexerScratch& scratch_;
    const char32_t* begin_;
    const char32_t* end_;
    int32_t line_id_;
};

// The copy of a context whose pop patterns refer back to the captures of the push.
// Null when read_only and no copy was made for these captures yet.
LexerContext* instantiate(LexerContext& context, const std::vector<RegexSpan>& groups, bool read_only) {
    Lexer& lexer = *context.lexer;
    std::u32string key;
    for (const RegexSpan& group : groups) {
        // The zero after each group keeps different captures apart: "ab", "c" and "a", "bc" would
        // otherwise both read "abc". Unset and empty groups add just the zero, so they share a
        // copy.
        if (group.first && group.first < group.second) key.append(group.first, group.second);
        key.push_back(U'\0');
    }
    auto found = lexer.instantiated.find({&context, key});
    if (found != lexer.instantiated.end()) return found->second;
    if (read_only) return nullptr;

    // Works on a copy, because the next push with other captures starts from the same deferred
    // patterns.
    std::vector<PatternSpec> patterns = context.deferred_patterns;
    // pop_rule is the last popping rule, so no later pattern can need a substitution.
    for (int32_t r = 0; r <= context.pop_rule && r < static_cast<int32_t>(patterns.size()); ++r) {
        PatternSpec& spec = patterns[static_cast<size_t>(r)];
        if (context.rules[r].action != action_pop) continue;
        std::vector<usubstring> references;
        find_back_references(spec.regex, references);
        if (references.empty()) continue;
        std::u32string text;
        const char32_t* copied = spec.regex.begin();
        for (const usubstring& reference : references) {
            text.append(copied, reference.begin());
            copied = reference.end();
            size_t number = 0;
            // Skips the reference's first character and reads its digits. Stopping once the number
            // exceeds the group count keeps a long digit string from overflowing.
            for (const char32_t* d = reference.begin() + 1; d < reference.end() && number <= groups.size(); ++d)
                number = number * 10 + static_cast<size_t>(*d - U'0');
            // A reference to a group that does not exist is dropped from the pattern: copied has
            // already moved past it. With 3 groups, \12 gives 12 and is left out.
            if (number == 0 || number > groups.size()) continue;
            const RegexSpan& group = groups[number - 1];
            // Escaped, so that the captured text is matched literally. With "EOF" as group 1, ^\1$
            // becomes ^EOF$.
            if (group.first && group.first < group.second) text += escape_regex(usubstring(group.first, group.second));
        }
        text.append(copied, spec.regex.end());
        // The pattern only refers to its text, and the local string ends with this iteration, so
        // the lexer has to hold a copy.
        spec.regex = lexer.intern_pattern(text);
    }

    // The copy gets its own index and with it its own frames and result slot. It shares the
    // arena's rules, and its needs_instantiation stays false.
    LexerContext* copy = lexer.add_context();
    copy->content_scopes = context.content_scopes;
    copy->meta_scopes = context.meta_scopes;
    copy->rules = context.rules;
    copy->rule_count = context.rule_count;
    copy->pop_rule = context.pop_rule;
    try {
        copy->matcher = MultiMatcher(patterns, false, lexer.matcher_cache);
    } catch (const oniguruma::regex_error& e) {
        // Nothing above the lexer can show it here; the pushed context then matches nothing.
        LOG << e.what();
        copy->matcher = MultiMatcher();
    }
    // Stored even when compiling failed, so the same captures do not compile and log again.
    lexer.instantiated.emplace(std::make_pair(&context, std::move(key)), copy);
    return copy;
}

}  // namespace

size_t split_token(const char32_t* begin, const char32_t* end) {
    if (begin >= end) return 0;
    const size_t limit = std::min<size_t>(kMaxTokenLength, static_cast<size_t>(end - begin));
    const char32_t first = *begin;
    if (first == U'\n') return 1;
    // Tabs or blanks at the start form a run of their own: "  x" gives 2.
    if (first == U'\t' || first == U' ') {
        size_t n = 1;
        while (n < limit && begin[n] == first) ++n;
        return n;
    }
    if (breaks_before(first, begin + 1, end)) return 1;
    // One look-up per character: nearly all of them just go on with the run.
    size_t n = 1;
    while (n < limit) {
        const char32_t c = begin[n];
        if (c < 0x80) {
            const uint8_t k = kRunClass[c];
            if (k != kRunGoesOn) {
                if (k == kRunEnds) break;
                // Blanks join the run before them and then end it: "foo  bar" gives 5. The limit
                // still applies, so blanks beyond it start the next token.
                if (k == kRunSpace) {
                    while (n < limit && begin[n] == U' ') ++n;
                    break;
                }
                // "a<b" ends the run before "<", while "a<1" goes on as one token.
                if (breaks_before(c, begin + n + 1, end)) break;
            }
        }
        ++n;
    }
    return n;
}

LexerFrame* lex_line(LexerScratch& scratch, LexerFrame* state, const char32_t* begin, const char32_t* end,
                     std::vector<LexedToken>& tokens) {
    if (end - begin > kMaxLexedLineLength) {
        emit(scratch, begin, end, state->scopes, state, tokens);
        return state;
    }
    line_lexer lexer(scratch, begin, end);
    LexerFrame* frame = state;
    const char32_t* position = begin;
    const char32_t* empty_push = nullptr;  // where the last empty push or set happened
    const char32_t* empty_at = nullptr;    // where the last empty match happened
    int empty_count = 0;
    std::vector<pending_token>& pending = scratch.pieces;
    scratch.gave_up = false;
    // Reaching the end of the line does not stop the loop: rules that match empty there can still
    // push or pop. It ends when nothing matches or an empty-match check below breaks out.
    while (true) {
        pending.clear();
        const next_token token = lexer.match(*frame->context, position, empty_push, pending);
        if (scratch.gave_up) return frame;
        if (!token.rule) break;
        const bool empty = token.begin == token.end;
        const int32_t action = token.rule->action;
        // Pushes, sets and pops that consume nothing could repeat at one position for ever.
        if (empty) {
            if (token.begin == empty_at) {
                if (++empty_count > kMaxEmptyMatches) break;
            } else {
                empty_at = token.begin;
                empty_count = 0;
            }
            // An empty pop in the outermost frame changes neither position nor frame, so it would
            // just match again.
            if (action == action_pop && !frame->parent) break;
            if (action == action_push || action == action_set) empty_push = token.begin;
        }
        position = token.end;
        // Must come before the frame changes: the pieces are relative to the frame in which the
        // rule matched.
        for (const pending_token& p : pending)
            emit(scratch, p.begin, p.end, absolute_scopes(scratch, frame, p.relative), state, tokens);
        if (scratch.gave_up) return frame;

        if (action == action_pop) {
            if (frame->parent) frame = frame->parent;
        } else if (action == action_push || action == action_set) {
            // A set replaces the current frame by stepping to its parent first. The outermost
            // frame has no parent, so there the targets go on top of it.
            if (action == action_set && frame->parent) frame = frame->parent;
            for (const LexerTarget* target = token.rule->targets; target; target = target->next) {
                // Nesting is capped; a refused empty push repeats until the empty-match limit.
                if (frame->depth > kMaxFramesBelow) continue;
                LexerContext* context = target->context;
                // scratch.captures still holds the groups of this match, and each target that
                // needs them gets the same ones.
                if (context->needs_instantiation) context = instantiate(*context, scratch.captures, scratch.read_only);
                Lexer& owner = *frame->context->lexer;
                LexerFrame* child = !context            ? nullptr
                                    : scratch.read_only ? owner.find_child_frame(frame, context)
                                                        : owner.child_frame(frame, context);
                // Only read-only lexing gets here: the copy or the frame has not been made yet and
                // must not be made now.
                if (!child) {
                    scratch.gave_up = true;
                    return frame;
                }
                frame = child;
            }
        }
    }
    // Covers what no rule matched, including the rest of a line cut short by the empty-match
    // checks. Nothing is added when position is already at the end.
    emit(scratch, position, end, frame->scopes, state, tokens);
    return frame;
}
