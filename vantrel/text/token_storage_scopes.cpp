/*
 * Answers questions about the scopes and spelling flags stored on the text's tokens. The queries
 * that take an offset or cover the whole text first call ensureLexed for the range they need, then
 * find a token with iteratorAt or walk the tree's linked nodes. Tokens store lengths, so the walks
 * rebuild offsets by adding or subtracting lengths as they move. Selector matching runs on the
 * interned scope text, and results are cached by selector string or by scope id.
 */
#include "vantrel/text/token_storage.h"

#include "core/critical_section.h"

#include <algorithm>

// An offset at the very end has no token of its own, so it takes the scope of the last character:
// in a text of 10, offset 10 is looked up as 9. Empty text keeps offset 0 and falls through to the
// lexer's initial scope.
InternedString TokenStorage::scopeAt(int64_t offset) {
    const int64_t total = size();
    if (total > 0 && offset == total) offset = total - 1;
    ensureLexed(offset);
    return scopeAtIterator(iteratorAt(offset));
}

InternedString TokenStorage::scopeAtIterator(const iterator& position) {
    if (!position.atEnd()) return position.token()->scope;
    // The lock covers both realiseLocked and the read of the initial frame, since the return value
    // is built before hold is released. Positions on a token return earlier without taking it.
    critical_section_lock hold(syntax_->lock);
    realiseLocked();
    return syntax_->lexer->initial_frame->scopes;
}

// Returns the selector's score for the scope at offset. Each distinct selector string is parsed
// once and then served from selector_cache_, which is never trimmed here.
uint64_t TokenStorage::matchSelector(int64_t offset, const std::string& selector) {
    InternedString scope = scopeAt(offset);
    auto found = selector_cache_.find(selector);
    if (found == selector_cache_.end())
        found = selector_cache_.emplace(selector, parse_selector(selector.c_str())).first;
    return found->second->matchScope(scope.text());
}

// Emits maximal runs of adjacent tokens whose best selector has the same index. Tokens of length
// 3, 2 and 4 with indexes 0, 0 and 1 give [0,5) for 0 and [5,9) for 1. With no selectors nothing
// is lexed or emitted.
template <class Emit>
void TokenStorage::walkSelectorRuns(const selector_list& selectors, const selector_list& exclusions, Emit emit) {
    if (selectors.empty()) return;
    ensureLexed(size());
    std::vector<int32_t> cache(64, -2);  // by scope id; -2 not yet known
    auto index_of = [&](InternedString scope) {
        auto compute = [&] {
            int32_t index = best_matching_selector(selectors, scope.text());
            if (index != -1 && any_selector_matches(exclusions, scope.text())) index = -1;
            return index;
        };
        // A null scope has no id to index the cache with, so its result is worked out each time.
        if (scope.null()) return compute();
        const uint32_t id = scope.id();
        // Doubles until the id fits: id 200 grows the cache from 64 to 256. New slots must be -2,
        // because -1 is a valid cached answer meaning no match or excluded.
        if (id >= cache.size()) {
            size_t n = cache.size();
            while (n <= id) n *= 2;
            cache.resize(n, -2);
        }
        if (cache[id] == -2) cache[id] = compute();
        return cache[id];
    };
    bool open = false;
    Region run;
    int32_t run_index = -1;
    InternedString run_scope;
    int64_t o = 0;
    for (TokenNode* n = tree_.first; n; n = n->next) {
        for (uint32_t i = 0; i < n->count; ++i) {
            const Token* t = n->token(i);
            const int64_t start = o;
            o += t->length;
            const int32_t index = index_of(t->scope);
            if (index == -1) continue;
            // Unmatched tokens do not close the run, so the start == run.b test is what keeps a
            // run from reaching across them.
            if (open && index == run_index && start == run.b) {
                run.b = o;
                continue;
            }
            if (open) emit(run, run_index, run_scope);
            open = true;
            run = Region(start, o);
            run_index = index;
            // The run keeps the scope of its first token; later tokens can join with a different
            // scope as long as the selector index is equal.
            run_scope = t->scope;
        }
    }
    // The last run has no following match to flush it.
    if (open) emit(run, run_index, run_scope);
}

void TokenStorage::selectorRegions(const selector_list& selectors, const selector_list& exclusions,
                                   std::vector<std::pair<Region, int32_t>>& out) {
    walkSelectorRuns(selectors, exclusions,
                     [&out](const Region& r, int32_t index, InternedString) { out.emplace_back(r, index); });
}

void TokenStorage::selectorScopeRegions(const selector_list& selectors, const selector_list& exclusions,
                                        std::vector<std::pair<Region, InternedString>>& out) {
    walkSelectorRuns(selectors, exclusions,
                     [&out](const Region& r, int32_t, InternedString scope) { out.emplace_back(r, scope); });
}

namespace {

bool is_single(const Token* t, char32_t c) { return t->length == 1 && t->at(0) == c; }

}  // namespace

// Returns the start of a matching token, or -1. Forward, a token that begins before start is
// skipped, so from 12 inside [10,15) the first candidate is at 15. Backward, the token holding
// start is itself a candidate, and the result can lie before it.
int64_t TokenStorage::findBySelector(int64_t start, const selector_node& selector, bool forward, int64_t distance) {
    ensureLexed(forward ? start + distance : start);
    const iterator it = iteratorAt(start);
    const int64_t s = it.offset;
    TokenPosition p = it.position();
    // Steps back to the token's first character so that o is a token start throughout both loops.
    int64_t o = s - it.char_index;
    if (forward) {
        const int64_t limit = s + distance;
        while (!isEnd(p)) {
            const Token* t = tokenAt(p);
            if (o >= s && !is_single(t, U'/') && !is_single(t, U' ') && selector.matchScope(t->scope.text()) > 0)
                return o;
            o += t->length;
            if (o >= limit) break;
            p = nextPosition(p);
        }
        return -1;
    }
    if (isEnd(p)) return -1;
    const int64_t limit = s - distance;
    while (true) {
        const Token* t = tokenAt(p);
        if (!is_single(t, U'/') && selector.matchScope(t->scope.text()) > 0) return o;
        // Tested after the match, so the token that reaches the limit is still tried: from 20 with
        // distance 5, token starts 20, 16 and 12 are all examined, and the search ends at 12.
        if (o <= limit || !prevPosition(p)) break;
        o -= tokenAt(p)->length;
    }
    return -1;
}

namespace {

// Length of the leading scope names two scope texts share, in bytes.
size_t shared_names(substring a, substring b) {
    size_t shared = 0;
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n && a[i] == b[i]; ++i) {
        // Only a space completes a name, so "source.c " and "source.cpp " share 0 bytes although
        // eight characters agree.
        if (a[i] == ' ') shared = i + 1;
    }
    // Covers identical texts that do not end in a space, whose last name the loop would leave out.
    if (n == a.size() && n == b.size() && a == b) shared = n;
    return shared;
}

}  // namespace

// Finds the run of equal scope around a character, then may widen it to the enclosing scope.
// Without at_offset the character before offset is used, so 7 looks at 6, while 0 stays 0.
Region TokenStorage::scopeExtent(int64_t offset, bool at_offset) {
    const int64_t total = size();
    ensureLexed(total);
    const int64_t c = at_offset ? offset : (offset > 0 ? offset - 1 : offset);
    const iterator it = iteratorAt(c);
    if (it.atEnd()) return Region(0, total);
    const InternedString scope = it.token()->scope;
    TokenPosition first = it.position(), last = it.position();
    int64_t begin = it.offset - it.char_index;
    int64_t end = begin + it.token()->length;
    // Grows first, last, begin and end in both directions while same holds. They are captured by
    // reference, so a second call carries on from where the first stopped.
    auto widen = [&](auto&& same) {
        for (TokenPosition p = first; prevPosition(p) && same(tokenAt(p)->scope);) {
            first = p;
            begin -= tokenAt(p)->length;
        }
        for (TokenPosition p = nextPosition(last); !isEnd(p) && same(tokenAt(p)->scope); p = nextPosition(p)) {
            last = p;
            end += tokenAt(p)->length;
        }
    };
    widen([&](InternedString s) { return s == scope; });

    // The neighbours of the run share leading scope names with it; when they share different
    // amounts and the one that shares more is less deeply nested than the run, the run is part of
    // that neighbour's enclosing scope (the quotes of a string and its text), so it widens over
    // everything within the shared names.
    TokenPosition before = first;
    const bool has_before = prevPosition(before);
    const TokenPosition after = nextPosition(last);
    const size_t shared_before = has_before ? shared_names(tokenAt(before)->scope.text(), scope.text()) : 0;
    const size_t shared_after = !isEnd(after) ? shared_names(tokenAt(after)->scope.text(), scope.text()) : 0;
    const size_t shared = std::max(shared_before, shared_after);
    // For an opening quote scoped "source string begin " between "source " and "source string ",
    // the shares are 7 and 14 of 20 bytes, so the run widens over scopes starting with "source
    // string ". Unequal shares also mean the larger is above 0, so the prefix is never empty.
    if (shared_before != shared_after && shared < scope.length()) {
        const substring enclosing(scope.text().begin(), scope.text().begin() + shared);
        widen([&](InternedString s) { return s.text().starts_with(enclosing); });
    }
    return Region(begin, end);
}

// Unlike scopeExtent, this widens only over scopes that equal or nest inside the token's own: from
// "source string " it takes in "source string escape " but stops at "source ".
Region TokenStorage::extractScope(int64_t offset) {
    const int64_t total = size();
    ensureLexed(total);
    // Must come before the clamp, whose upper bound would otherwise be -1, below its lower bound.
    if (total == 0) return Region(0, 0);
    const iterator it = iteratorAt(std::clamp<int64_t>(offset, 0, total - 1));
    if (it.atEnd()) return Region(0, total);
    // Scope texts end in a space, so a prefix is always made of whole names.
    const substring scope = it.token()->scope.text();
    int64_t begin = it.offset - it.char_index;
    int64_t end = begin + it.token()->length;
    TokenPosition p = it.position();
    while (prevPosition(p) && tokenAt(p)->scope.text().starts_with(scope)) begin -= tokenAt(p)->length;
    for (p = nextPosition(it.position()); !isEnd(p) && tokenAt(p)->scope.text().starts_with(scope); p = nextPosition(p))
        end += tokenAt(p)->length;
    return Region(begin, end);
}

void TokenStorage::misspeltRegions(RegionSet& out) {
    ensureLexed(size());
    tree_.updateSums();
    out.reserve(out.size() + static_cast<size_t>(tree_.root->subtreeMisspelt()));
    int64_t o = 0;
    for (TokenNode* n = tree_.first; n; n = n->next) {
        if (n->misspelt == 0) {
            // A node with no flagged tokens is skipped whole, but its characters still count
            // towards later offsets.
            o += n->chars;
            continue;
        }
        for (uint32_t i = 0; i < n->count; ++i) {
            const Token* t = n->token(i);
            if (t->misspelt) {
                word_span spans[16];
                const size_t count = misspelled_word_spans(TokenChars(t).text(), t->misspelt, spans);
                // Spans are relative to the token, so span [2,6) in a token at 30 becomes [32,36).
                for (size_t k = 0; k < count; ++k) out.add(Region(o + spans[k].start, o + spans[k].end));
            }
            o += t->length;
        }
    }
}

bool TokenStorage::hasMisspellings() {
    ensureLexed(size());
    tree_.updateSums();
    return tree_.root && tree_.root->subtreeMisspelt() > 0;
}

// Fills region and suggestions only when it returns true. Spans are half-open: with a word at
// [2,6) in its token, character 5 hits it and character 6 does not.
bool TokenStorage::misspeltWordAt(int64_t offset, std::vector<std::u32string>& suggestions, Region& region) {
    ensureLexed(offset);
    const iterator it = iteratorAt(offset);
    if (it.atEnd() || it.token()->misspelt == 0 || !spell_checker_) return false;
    const Token* t = it.token();
    word_span spans[16];
    const TokenChars chars(t);
    const size_t count = misspelled_word_spans(chars.text(), t->misspelt, spans);
    for (size_t k = 0; k < count; ++k) {
        if (spans[k].start <= it.char_index && it.char_index < spans[k].end) {
            region = Region(it.offset - it.char_index + spans[k].start, it.offset - it.char_index + spans[k].end);
            spell_checker_->suggestions(usubstring(chars.data() + spans[k].start, chars.data() + spans[k].end),
                                        suggestions);
            return true;
        }
    }
    return false;
}
