#include "vantrel/text/lexer/lexer.h"

#include <algorithm>
#include <string>

InternedString append_scope(InternedStringPool& scope_pool, InternedString stack, InternedString atom) {
    if (atom.null() || atom.length() == 0) return stack;
    std::string text = stack.text().str();
    text.append(atom.text().data(), atom.length());
    text += ' ';
    return scope_pool.intern(text);
}

InternedString concat_scopes(InternedStringPool& scope_pool, InternedString a, InternedString b) {
    if (a.null()) return b;
    if (b.null()) return a;
    std::string text = a.text().str();
    text.append(b.text().data(), b.length());
    return scope_pool.intern(text);
}

Lexer::Lexer(substring scope) { syntax_scope = append_scope(scope_pool, InternedString(), atom_pool.intern(scope)); }

Lexer::~Lexer() = default;

LexerContext* Lexer::addContext(substring meta_scope, substring meta_content_scope) {
    auto context = std::make_unique<LexerContext>();
    context->lexer = this;
    context->index = static_cast<int32_t>(contexts.size());
    if (!meta_scope.empty()) context->meta_scopes = append_scope(scope_pool, InternedString(), atom_pool.intern(meta_scope));
    context->content_scopes = meta_content_scope.empty()
                                  ? context->meta_scopes
                                  : append_scope(scope_pool, context->meta_scopes, atom_pool.intern(meta_content_scope));
    LexerContext* result = context.get();
    owned_contexts_.push_back(std::move(context));
    contexts.push_back(result);
    if (!initial_frame) {
        frames_.push_back(std::make_unique<LexerFrame>());
        initial_frame = frames_.back().get();
        initial_frame->context = result;
        initial_frame->base_scopes = syntax_scope;
        initial_frame->scopes = concat_scopes(scope_pool, syntax_scope, result->content_scopes);
    }
    return result;
}

void Lexer::addRule(LexerContext* context, std::u32string pattern, substring scope, int32_t action,
                    std::vector<LexerContext*> targets, bool whole_word) {
    LexerRule rule;
    rule.pattern = std::move(pattern);
    rule.whole_word = whole_word;
    rule.action = action;
    rule.targets = std::move(targets);
    InternedString base;
    if (action == action_pop) {
        base = context->meta_scopes;
        context->pop_rule = static_cast<int32_t>(context->rules.size());
    } else if (action == action_push || action == action_set) {
        base = context->content_scopes;
        for (LexerContext* target : rule.targets) base = concat_scopes(scope_pool, base, target->meta_scopes);
    } else {
        base = context->content_scopes;
    }
    rule.scopes = scope.empty() ? base : append_scope(scope_pool, base, atom_pool.intern(scope));
    context->rules.push_back(std::move(rule));
}

LexerFrame* Lexer::childFrame(LexerFrame* frame, LexerContext* context) {
    auto found = frame->children.find(context->index);
    if (found != frame->children.end()) return found->second;
    frames_.push_back(std::make_unique<LexerFrame>());
    LexerFrame* child = frames_.back().get();
    child->context = context;
    child->parent = frame;
    child->base_scopes = frame->scopes;
    child->scopes = concat_scopes(scope_pool, child->base_scopes, context->content_scopes);
    frame->children.emplace(context->index, child);
    return child;
}

namespace {

constexpr size_t kMaxTokenLength = 255;
constexpr size_t kMaxLineLength = 16384;
constexpr int kMaxFramesBelow = 256;
constexpr int kMaxEmptyPushes = 32;

bool breaks_before(char32_t c, const char32_t* next, const char32_t* end) {
    switch (c) {
        case U'(': case U')': case U'/': case U'<': case U'>': case U'[': case U']': break;
        default: return false;
    }
    if (next >= end) return false;
    char32_t n = *next;
    return (n >= U'a' && n <= U'z') || (n >= U'A' && n <= U'Z') || n == U'0' || n >= 0x80;
}

bool is_word_char(char32_t c) {
    return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9') || c == U'_';
}

}  // namespace

size_t split_token(const char32_t* begin, const char32_t* end) {
    if (begin >= end) return 0;
    const size_t limit = std::min<size_t>(kMaxTokenLength, static_cast<size_t>(end - begin));
    const char32_t first = *begin;
    if (first == U'\n') return 1;
    if (first == U'\t' || first == U' ') {
        size_t n = 1;
        while (n < limit && begin[n] == first) ++n;
        return n;
    }
    if (breaks_before(first, begin + 1, end)) return 1;
    size_t n = 0;
    while (n < limit) {
        const char32_t c = begin[n];
        if (c == U'\n' || c == U'\t') break;
        if (c == U' ') {
            while (n < limit && begin[n] == U' ') ++n;
            break;
        }
        if (n > 0 && breaks_before(c, begin + n + 1, end)) break;
        ++n;
    }
    return n;
}

namespace {

void emit(const char32_t* begin, const char32_t* end, InternedString scopes, LexerFrame* line_state,
          std::vector<LexedToken>& tokens) {
    while (begin < end) {
        const char32_t* run_end = begin + split_token(begin, end);
        tokens.push_back(LexedToken{begin, run_end, scopes, line_state});
        begin = run_end;
    }
}

InternedString absolute_scopes(LexerFrame* frame, InternedString relative) {
    if (relative.null()) return frame->base_scopes;
    auto found = frame->scope_cache.find(relative.id());
    if (found != frame->scope_cache.end()) return found->second;
    InternedString result = concat_scopes(frame->context->lexer->scope_pool, frame->base_scopes, relative);
    frame->scope_cache.emplace(relative.id(), result);
    return result;
}

// The earliest match among the context's rules from position, the first rule winning ties.
struct rule_match {
    const LexerRule* rule = nullptr;
    const char32_t* begin = nullptr;
    const char32_t* end = nullptr;
};

rule_match find_next(const LexerContext* context, const char32_t* line_begin, const char32_t* position,
                     const char32_t* line_end, int32_t skip_rule) {
    rule_match best;
    for (size_t r = 0; r < context->rules.size(); ++r) {
        if (static_cast<int32_t>(r) == skip_rule) continue;
        const LexerRule& rule = context->rules[r];
        const size_t n = rule.pattern.size();
        const char32_t first = n ? rule.pattern[0] : 0;
        for (const char32_t* p = position; p + n <= line_end; ++p) {
            if (best.rule && p >= best.begin) break;
            if (n && (*p != first || !std::equal(rule.pattern.begin() + 1, rule.pattern.end(), p + 1))) continue;
            if (rule.whole_word && ((p > line_begin && is_word_char(p[-1])) || (p + n < line_end && is_word_char(p[n]))))
                continue;
            best = rule_match{&rule, p, p + n};
            break;
        }
    }
    return best;
}

int frames_below(const LexerFrame* frame) {
    int n = 0;
    for (const LexerFrame* f = frame->parent; f && n <= kMaxFramesBelow; f = f->parent) ++n;
    return n;
}

}  // namespace

LexerFrame* lex_line(LexerScratch&, LexerFrame* state, const char32_t* begin, const char32_t* end,
                     std::vector<LexedToken>& tokens) {
    if (static_cast<size_t>(end - begin) > kMaxLineLength) {
        emit(begin, end, state->scopes, state, tokens);
        return state;
    }
    LexerFrame* frame = state;
    const char32_t* position = begin;
    const char32_t* last_empty_push = nullptr;
    int empty_pushes = 0;
    const char32_t* last_empty = nullptr;
    int empties = 0;
    while (true) {
        LexerContext* context = frame->context;
        const int32_t skip = (last_empty_push == position && !context->rules.empty()) ? context->pop_rule : -1;
        rule_match m = find_next(context, begin, position, end, skip);
        if (!m.rule) break;
        const bool empty = m.begin == m.end;
        if (empty) {
            if (m.rule->action == action_push) {
                if (m.begin == last_empty_push) {
                    if (++empty_pushes > kMaxEmptyPushes) break;
                } else {
                    last_empty_push = m.begin;
                    empty_pushes = 0;
                }
            }
            // Empty matches that lead nowhere (a set back to the same state, a rule without
            // action) would repeat at one position for ever.
            if (m.begin == last_empty) {
                if (++empties > 2 * kMaxEmptyPushes) break;
            } else {
                last_empty = m.begin;
                empties = 0;
            }
            if (m.rule->action == action_none) break;
            if (m.rule->action == action_pop && !frame->parent) break;
        }
        emit(position, m.begin, absolute_scopes(frame, context->content_scopes), state, tokens);
        emit(m.begin, m.end, absolute_scopes(frame, m.rule->scopes), state, tokens);
        position = m.end;
        if (m.rule->action == action_pop) {
            if (frame->parent) frame = frame->parent;
        } else if (m.rule->action == action_push || m.rule->action == action_set) {
            if (m.rule->action == action_set && frame->parent) frame = frame->parent;
            for (LexerContext* target : m.rule->targets) {
                if (!empty && frames_below(frame) > kMaxFramesBelow) continue;
                frame = context->lexer->childFrame(frame, target);
            }
        }
    }
    emit(position, end, frame->scopes, state, tokens);
    return frame;
}

std::unique_ptr<Lexer> make_plain_text_lexer() {
    auto lexer = std::make_unique<Lexer>("text.plain");
    lexer->addContext(substring(), substring());
    // The context's stacks are the syntax scope itself.
    LexerContext* main = lexer->contexts[0];
    main->content_scopes = main->meta_scopes = lexer->syntax_scope;
    lexer->initial_frame->scopes = lexer->syntax_scope;
    return lexer;
}
