/*
 * Stores a document's text as references to shared token records held in tree nodes, and answers
 * offset, row and text queries by descending the subtree sums. Lexed items go through makeTokens,
 * which finds or creates their records by way of the cache and the set, and insertTokens then
 * spreads the references over nodes. The descents need current sums: size() refreshes them, so
 * readers call it first, while rowStart leaves that to its caller. Inserting, erasing and
 * resetting drop the remembered iterator, whose node and index would otherwise name moved tokens.
 * Inserts and erases also leave a hint node, which a later insert elsewhere merges with its
 * neighbours.
 */
#include "vantrel/text/token_storage.h"

#include "core/critical_section.h"
#include "vantrel/text/unicode_font.h"

#include <algorithm>
#include <bit>
#include <cstring>

// Commas separate alternatives: raw markup, quoted strings without their punctuation, comments,
// and text outside the code-like scopes. The text is kept beside the parsed form so that
// setSpelling can tell a new selector by comparing strings.
const char* const kDefaultSpellingSelector =
    "markup.raw, source string.quoted - punctuation - meta.preprocessor.c.include, source comment - source "
    "comment.block.preprocessor, -(source, constant, keyword, storage, support, variable, markup.underline.link, "
    "meta.tag)";

// Iterator.

TokenStorage::iterator& TokenStorage::iterator::operator++() {
    // Must not be called at the end of the text. Stepping off the last token of the last node
    // leaves index equal to count with char_index 0, which is the end position; in other nodes the
    // step goes on to the next node's first token.
    if (++char_index == node->token(index)->length) {
        char_index = 0;
        if (++index == node->count && node->next) {
            node = node->next;
            index = 0;
        }
    }
    ++offset;
    return *this;
}

TokenStorage::iterator& TokenStorage::iterator::operator--() {
    // Works from the end position too, where index equals count and char_index is 0, so the step
    // lands on the last character of the last token. It must not be called at offset 0, where
    // there is no previous node.
    if (char_index == 0) {
        if (index == 0) {
            node = node->prev;
            index = node->count;
        }
        --index;
        char_index = node->token(index)->length - 1u;
    } else {
        --char_index;
    }
    --offset;
    return *this;
}

// Construction and settings.

TokenStorage::TokenStorage(SP<Syntax> syntax, SP<Styler> styler)
    : LayoutTracker(std::move(syntax), std::move(styler)), spelling_selector_(parse_selector(kDefaultSpellingSelector)),
      spelling_selector_text_(kDefaultSpellingSelector), code_selector_(parse_selector("source - comment")) {
    tree_.first->styler_at_start = tree_.first->styler_at_end = styler_.get();
}

TokenStorage::~TokenStorage() = default;

void TokenStorage::setSpelling(SP<SpellChecker> checker, const std::string& selector) {
    bool changed = false;
    if (checker.get() != spell_checker_.get()) {
        spell_checker_ = std::move(checker);
        changed = true;
    }
    if (selector != spelling_selector_text_) {
        spelling_selector_text_ = selector;
        spelling_selector_ = parse_selector(selector.c_str());
        // The cache holds the selector's verdict per scope, which a change of checker does not
        // affect, so it is dropped only here.
        spelling_cache_.clear();
        changed = true;
    }
    if (changed) recountSpelling();
}

void TokenStorage::recheckSpelling() { recountSpelling(); }

void TokenStorage::recountSpelling() {
    // Goes over the set rather than the text, so a shared record is checked once. Records that no
    // text uses at the moment are included, because makeToken hands a found record back without
    // computing its mask again.
    token_set_.forEach([this](Token* t) { t->misspelt = spellingMask(t->scope, TokenChars(t).text()); });
    for (TokenNode* n = tree_.first; n; n = n->next) {
        int32_t misspelt = 0;
        // Runs after the masks are renewed, since it counts their bits: a mask of binary 101 adds
        // 2 misspelt words. Nodes whose count stays the same are not marked, which spares
        // refreshing the sums above them.
        for (uint32_t i = 0; i < n->count; ++i) misspelt += std::popcount(n->token(i)->misspelt);
        if (misspelt != n->misspelt) {
            n->misspelt = misspelt;
            tree_.markSums(n);
        }
    }
}

// Gives a mask with bit i set for a misspelt word i, or 0 when there is no checker or the selector
// does not match the scope. The selector runs once per scope id and its verdict is remembered; a
// null scope has no id and is matched as empty text each time.
uint16_t TokenStorage::spellingMask(InternedString scope, usubstring text) {
    if (!spell_checker_) return 0;
    bool matches;
    if (scope.null()) {
        matches = spelling_selector_->matchScope(substring()) > 0;
    } else {
        const uint32_t id = scope.id();
        if (id >= spelling_cache_.size()) spelling_cache_.resize(id + 1, 0);
        if (spelling_cache_[id] == 0) spelling_cache_[id] = spelling_selector_->matchScope(scope.text()) > 0 ? 1 : 2;
        matches = spelling_cache_[id] == 1;
    }
    return matches ? spell_checker_->misspelledMask(text) : 0;
}

// The hash must be that of the item's characters, scope and line state, and the item must hold 1
// to 255 characters, as the length is kept in one byte. An equal record is returned as it is, so
// the work below happens once per distinct token.
Token* TokenStorage::makeToken(const LexedToken& item, uint32_t h) {
    const uint32_t length = static_cast<uint32_t>(item.end - item.begin);
    if (Token* found = token_set_.find(item.begin, length, item.scopes, item.line_state, h)) return found;
    const uint32_t width = Token::widthFor(item.begin, length);
    auto* t = static_cast<Token*>(records_.allocate(Token::recordBytes(length, width)));
    t->scope = item.scopes;
    t->line_state = item.line_state;
    // The flags are assigned before setChars, which replaces the two width bits and keeps the
    // others. Assigning them afterwards would lose the character width and make the record
    // unreadable.
    t->flags = std::all_of(item.begin, item.end, [](char32_t c) { return c == U' ' || c == U'\t'; }) ? token_blank : 0;
    if (std::find(item.begin, item.end, U'\t') != item.end) t->flags |= token_has_tab;
    t->setChars(item.begin, length, width);
    const usubstring text(item.begin, item.end);
    // Tab widths depend on where the tab stands.
    t->width = measuring_font_ && item.begin[0] != U'\t' ? measuring_font_->measure(text) : 0.0f;
    t->misspelt = spellingMask(t->scope, text);
    token_set_.insert(t, h);
    return t;
}

// The lookups of a run are pipelined: every cache entry asked for first, then for the tokens
// the cache does not hold every hash, each asking for its home bucket, then their finds, each
// asking ahead for the record a later find will compare against. The set is far larger than the
// processor's caches on big texts, and a lookup otherwise waits for each miss in turn. The cache
// starts once the set outgrows it: a smaller set stays in the processor's caches by itself.
void TokenStorage::makeTokens(const LexedToken* items, uint32_t n, uint32_t* out) {
    constexpr uint32_t kAhead = 8;
    constexpr uint32_t kNoSlot = ~0u;
    uint32_t hashes[kTokensPerNode], missed[kTokensPerNode], slots[kTokensPerNode];
    TokenCache::Key keys[kTokensPerNode];
    // Both conditions are needed: bulk work in progress, and a set of at least 65,536 records.
    const bool cached = cachingTokens() && token_set_.used() >= TokenCache::kEntries;
    for (uint32_t i = 0; i < n; ++i) {
        const LexedToken& item = items[i];
        slots[i] = kNoSlot;
        // Tokens without a key, being longer than 15 characters or holding one from U+0100 up,
        // keep kNoSlot and go straight to the set.
        if (cached && TokenCache::key(item.begin, static_cast<uint32_t>(item.end - item.begin), keys[i])) {
            slots[i] = TokenCache::slot(keys[i], item.scopes, item.line_state);
            token_cache_.prefetch(slots[i]);
        }
    }
    uint32_t m = 0;
    for (uint32_t i = 0; i < n; ++i) {
        const LexedToken& item = items[i];
        if (slots[i] != kNoSlot) {
            if (Token* t = token_cache_.find(slots[i], keys[i], item.scopes, item.line_state)) {
                out[i] = TokenRecords::refOf(t);
                continue;
            }
        }
        // Packs the misses together while remembering where their results belong: if only item 1
        // of three hits, missed holds 0 and 2.
        missed[m] = i;
        hashes[m] =
            TokenSet::hash(item.begin, static_cast<uint32_t>(item.end - item.begin), item.scopes, item.line_state);
        token_set_.prefetch(hashes[m]);
        ++m;
    }
    for (uint32_t j = 0; j < m; ++j) {
        if (j + kAhead < m) {
            if (const Token* t = token_set_.homeRecord(hashes[j + kAhead])) __builtin_prefetch(t);
        }
        const uint32_t i = missed[j];
        // The set is searched again here, so two equal new items in one run share a record: the
        // first creates it and the second finds it.
        Token* t = makeToken(items[i], hashes[j]);
        out[i] = TokenRecords::refOf(t);
        if (slots[i] != kNoSlot) token_cache_.put(slots[i], keys[i], t);
    }
}

// Positions.

TokenPosition TokenStorage::nextPosition(TokenPosition p) const {
    ++p.index;
    // Keeps the rule that index equals count only in the last node, by moving to the next node's
    // start as soon as one is used up.
    if (p.index >= p.node->count && p.node->next) return TokenPosition{p.node->next, 0};
    return p;
}

// Returns false and leaves the position alone at the start of the text.
bool TokenStorage::prevPosition(TokenPosition& p) const {
    if (p.index > 0) {
        --p.index;
        return true;
    }
    if (!p.node->prev) return false;
    p.node = p.node->prev;
    p.index = p.node->count - 1;
    return true;
}

// Gives the token that holds the offset and drops the place inside it, so the position matches the
// offset exactly only where a token starts.
TokenPosition TokenStorage::positionAt(int64_t offset) { return iteratorAt(offset).position(); }

// Both walk over whole nodes that hold no line break without looking at their tokens.
TokenPosition TokenStorage::lineStartBefore(TokenPosition position, int64_t& offset) const {
    TokenNode* n = position.node;
    uint32_t i = position.index;
    while (true) {
        for (; i > 0; --i) {
            const Token* t = n->token(i - 1);
            if (t->isLineBreak()) return position;
            offset -= t->length;
            position = TokenPosition{n, i - 1};
        }
        n = n->prev;
        if (!n) return position;
        if (n->newlines == 0) {
            offset -= n->chars;
            position = TokenPosition{n, 0};
        } else {
            i = n->count;
        }
    }
}

// Moves the position and its offset past the next line break, so the break counts as part of the
// line. The last node is always read token by token, because the end position lies inside it.
TokenPosition TokenStorage::lineEndAfter(TokenPosition position, int64_t& offset) const {
    while (!isEnd(position)) {
        if (position.index == 0 && position.node->newlines == 0 && position.node->next) {
            offset += position.node->chars;
            position = TokenPosition{position.node->next, 0};
            continue;
        }
        const Token* t = tokenAt(position);
        offset += t->length;
        position = nextPosition(position);
        if (t->isLineBreak()) break;
    }
    return position;
}

// Reads.

int64_t TokenStorage::size() {
    tree_.updateSums();
    return tree_.root->subtreeChars();
}

uint32_t TokenStorage::charAt(int64_t offset) {
    if (offset < 0 || offset >= size()) return 0;
    return *iteratorAt(offset);
}

// The offset is clamped before the remembered iterator is tried, so its single steps can neither
// pass the end nor go below 0. Neighbouring reads thus avoid a descent.
TokenStorage::iterator TokenStorage::iteratorAt(int64_t offset) {
    const int64_t total = size();
    offset = std::clamp<int64_t>(offset, 0, total);
    if (offset_cache_valid_) {
        if (offset == offset_cache_.offset) return offset_cache_;
        if (offset == offset_cache_.offset + 1) return ++offset_cache_;
        if (offset == offset_cache_.offset - 1) return --offset_cache_;
    }
    // The result if the descent finds no node, which happens when the offset equals the total.
    iterator result(total, tree_.last, tree_.last->count, 0);
    int64_t base = 0;
    for (TokenNode* n = tree_.root; n;) {
        // base counts the characters before the subtree of n. With 100 characters to the left and
        // 40 in the node, offset 120 lies in [100, 140); as 20 is not less than 40 / 2, the scan
        // runs from the back.
        const int64_t left = n->left ? n->left->subtreeChars() : 0;
        if (offset < base + left) {
            n = n->left;
            continue;
        }
        if (offset < base + left + n->chars) {
            // From the nearer end of the node: every step reads a record.
            if (offset - (base + left) < n->chars / 2) {
                int64_t o = base + left;
                for (uint32_t i = 0; i < n->count; ++i) {
                    const int64_t len = n->token(i)->length;
                    if (offset < o + len) {
                        result = iterator(offset, n, i, static_cast<uint32_t>(offset - o));
                        break;
                    }
                    o += len;
                }
            } else {
                int64_t o = base + left + n->chars;
                for (uint32_t i = n->count; i-- > 0;) {
                    o -= n->token(i)->length;
                    if (offset >= o) {
                        result = iterator(offset, n, i, static_cast<uint32_t>(offset - o));
                        break;
                    }
                }
            }
            break;
        }
        base += left + n->chars;
        n = n->right;
    }
    offset_cache_ = result;
    offset_cache_valid_ = true;
    return result;
}

// The row is the number of line breaks that end at or before the offset. In "ab", line feed, "cd",
// offset 2 is row 0, column 2, since the line feed belongs to the line it ends, and offset 3 is
// row 1, column 0.
void TokenStorage::rowcol(int64_t offset, int32_t& row, int32_t& column) {
    ++rowcol_lookups_;
    offset = std::clamp<int64_t>(offset, 0, size());
    int64_t base = 0;
    int32_t rows = 0;
    for (TokenNode* n = tree_.root; n;) {
        const int64_t left = n->left ? n->left->subtreeChars() : 0;
        if (offset < base + left) {
            n = n->left;
            continue;
        }
        if (n->left) rows += n->left->subtreeNewlines();
        if (offset < base + left + n->chars) {
            int64_t o = base + left;
            for (uint32_t i = 0; i < n->count; ++i) {
                const Token* t = n->token(i);
                if (offset < o + t->length) break;
                if (t->isLineBreak()) ++rows;
                o += t->length;
            }
            break;
        }
        rows += n->newlines;
        base += left + n->chars;
        n = n->right;
    }
    // The line's start comes from the sums too, so that the column costs no walk back over the
    // tokens of a long line.
    int64_t line_start = 0;
    if (rows > 0) rowStart(rows, line_start);
    row = rows;
    column = static_cast<int32_t>(offset - line_start);
}

int64_t TokenStorage::tabbedColumn(int64_t offset, int64_t tab_size) {
    // A tab size below 1 becomes 1, as the remainder taken below would otherwise divide by zero.
    tab_size = std::max<int64_t>(tab_size, 1);
    int32_t row = 0, column = 0;
    rowcol(offset, row, column);
    // The same clamping as in rowcol, so that subtracting the column really gives the start of the
    // line.
    offset = std::clamp<int64_t>(offset, 0, size());
    if (column == 0) return 0;
    TokenPosition p = positionAt(offset - column);  // a line starts a token
    int64_t remaining = column, v = 0;
    while (remaining > 0 && !isEnd(p)) {
        const Token* t = tokenAt(p);
        const int64_t n = std::min<int64_t>(remaining, t->length);
        if (t->flags & token_has_tab) {
            // With tab size 4 and the text "a", tab, the "a" takes v to 1 and the tab adds 4 - 1 %
            // 4 = 3, giving column 4.
            for (int64_t i = 0; i < n; ++i) v += t->at(uint32_t(i)) == U'\t' ? tab_size - v % tab_size : 1;
        } else {
            v += n;
        }
        remaining -= n;
        p = nextPosition(p);
    }
    return v;
}

bool TokenStorage::rowStart(int32_t row, int64_t& start) const {
    int64_t chars = 0;
    int32_t rows = 0;
    for (TokenNode* n = tree_.root; n;) {
        // Looks for the earliest place where the count of breaks reaches row, so a left subtree
        // that already holds enough is entered even when its last break is the one wanted.
        if (n->left && rows + n->left->subtreeNewlines() >= row) {
            n = n->left;
            continue;
        }
        if (n->left) {
            chars += n->left->subtreeChars();
            rows += n->left->subtreeNewlines();
        }
        if (rows + n->newlines >= row) {
            for (uint32_t i = 0; i < n->count; ++i) {
                const Token* t = n->token(i);
                // The break's own length is added before the test, which puts the start just after
                // it. When the text has too few breaks, start is left unset and false is returned.
                chars += t->length;
                if (t->isLineBreak() && ++rows == row) break;
            }
            start = chars;
            return true;
        }
        chars += n->chars;
        rows += n->newlines;
        n = n->right;
    }
    return false;
}

int64_t TokenStorage::textPoint(int32_t row, int32_t column) {
    ensureLexed(0);
    row = std::max(row, 0);
    column = std::max(column, 0);
    const int64_t total = size();
    int64_t start = 0;
    if (row > 0 && !rowStart(row, start)) return total;
    // The column is not held to the row's length: in "ab", line feed, "cd", row 0 and column 4
    // give offset 4, which lies in row 1. Only the end of the text limits it, and a row past the
    // last gives the end as well.
    return std::min(total, start + column);
}

std::u32string TokenStorage::substr(const Region& region) {
    const int64_t total = size();
    const int64_t lo = std::clamp<int64_t>(region.begin(), 0, total);
    const int64_t hi = std::clamp<int64_t>(region.end(), 0, total);
    std::u32string out;
    if (lo >= hi) return out;
    out.resize(static_cast<size_t>(hi - lo));
    char32_t* to = out.data();
    iterator it = iteratorAt(lo);
    TokenPosition p = it.position();
    uint32_t from = it.char_index;
    int64_t remaining = hi - lo;
    // Because hi is at most the total, the walk finishes before it could read at the end position.
    // Only the first token is entered part way; from is 0 after that.
    while (remaining > 0) {
        const Token* t = tokenAt(p);
        const int64_t take = std::min<int64_t>(remaining, t->length - from);
        to = t->copyChars(from, static_cast<uint32_t>(take), to);
        remaining -= take;
        from = 0;
        p = nextPosition(p);
    }
    return out;
}

std::u32string TokenStorage::allText() { return substr(Region(0, size())); }

// Token primitives.

void TokenStorage::insertTokens(TokenPosition position, const LexedToken* items, size_t n) {
    if (n == 0) return;
    invalidateOffsetCache();
    TokenNode* node = position.node;
    const uint32_t index = position.index;

    // Merge the previous hint node with its neighbours, never merging this node away.
    if (TokenNode* h = tree_.hint; h && h != node) {
        while (h->next && h->next != node && h->next->count + h->count < kTokensPerNode) {
            TokenNode* next = h->next;
            tree_.putTokens(h, h->count, next->tokens, next->count);
            tree_.remove(next);
        }
        while (h->prev && h->prev != node && h->prev->count + h->count < kTokensPerNode) {
            TokenNode* prev = h->prev;
            tree_.putTokens(h, 0, prev->tokens, prev->count);
            tree_.remove(prev);
        }
    }

    uint32_t batch[kTokensPerNode];
    if (n < kTokensPerNode) {
        makeTokens(items, static_cast<uint32_t>(n), batch);
        insertShortRun(node, index, batch, static_cast<uint32_t>(n));
        return;
    }

    // A long run: the tail after the insertion point moves out of the node.
    if (index < node->count) {
        const uint32_t tail = node->count - index;
        TokenNode* next = node->next;
        // The tail goes to the front of the next node if it fits there, else to a fresh node. It
        // is copied before takeTokens removes it, since the source is the node's own array.
        if (!next || next->count + tail > kTokensPerNode) next = tree_.insertAfter(node);
        tree_.putTokens(next, 0, node->tokens + index, tail);
        tree_.takeTokens(node, index, tail);
    }

    size_t done = 0;
    TokenNode* current = node;
    TokenNode* receiver = nullptr;
    while (done < n) {
        // Fills the node, then new nodes after it. For 1000 items at index 100 the portions are
        // 394, 494 and 112.
        if (current->count == kTokensPerNode) current = tree_.insertAfter(current);
        const uint32_t room = kTokensPerNode - current->count;
        const uint32_t take = static_cast<uint32_t>(std::min<size_t>(room, n - done));
        makeTokens(items + done, take, batch);
        // The node's sums come from the items, which are at hand, rather than from the records:
        // a record found through the cache has not been read. Without a spell checker every
        // mask is 0.
        TokenTree::RunSums sums;
        for (uint32_t i = 0; i < take; ++i) {
            const LexedToken& item = items[done + i];
            sums.chars += item.end - item.begin;
            sums.newlines += *item.begin == U'\n' ? 1 : 0;
        }
        if (spell_checker_)
            for (uint32_t i = 0; i < take; ++i) sums.misspelt += std::popcount(TokenRecords::at(batch[i])->misspelt);
        tree_.putTokens(current, current->count, batch, take, sums);
        done += take;
        receiver = current;
    }
    tree_.hint = receiver;
}

namespace {

// How many nodes away a full node may pass tokens on to one with room.
constexpr int kSpillReach = 4;

// Distance 1 is the adjacent node. The result is null when no node within kSpillReach can take
// over more tokens.
TokenNode* node_with_room(TokenNode* from, uint32_t over, bool forward, int& distance) {
    distance = 1;
    for (TokenNode* n = forward ? from->next : from->prev; n && distance <= kSpillReach;
         n = forward ? n->next : n->prev, ++distance)
        if (n->count + over <= kTokensPerNode) return n;
    return nullptr;
}

}  // namespace

// A run shorter than a node goes in where it is, and only what the node cannot hold moves on:
// through full neighbours to the nearest node with room, a few nodes at most, else to a new
// node of its own. Moving the whole tail out instead would leave two half-empty nodes after a
// keystroke in a full node, doubling the nodes of a text edited all over.
void TokenStorage::insertShortRun(TokenNode* node, uint32_t index, const uint32_t* batch, uint32_t n) {
    if (node->count + n <= kTokensPerNode) {
        tree_.putTokens(node, index, batch, n);
        tree_.hint = node;
        return;
    }
    // With 490 tokens in the node and 10 new ones, over is 6: six tokens must leave so that the
    // node ends up with exactly 494.
    const uint32_t over = node->count + n - kTokensPerNode;  // at most n
    int after_distance = 0, before_distance = 0;
    TokenNode* after = node_with_room(node, over, true, after_distance);
    TokenNode* before = node_with_room(node, over, false, before_distance);
    // At equal distance the tokens go forward, not back.
    if (before && (!after || before_distance < after_distance)) {
        // Each node on the way passes its first tokens to the end of the one before it.
        for (TokenNode* x = before->next; x != node; x = x->next) {
            tree_.putTokens(x->prev, x->prev->count, x->tokens, over);
            tree_.takeTokens(x, 0, over);
        }
        TokenNode* prev = node->prev;
        // Continuing with 490 tokens and 10 new ones: at index 8 the first 6 old tokens leave and
        // the run goes in at 2. At index 2 both old tokens leave with the first 4 new ones, and
        // the other 6 new ones start the node.
        if (over <= index) {
            tree_.putTokens(prev, prev->count, node->tokens, over);
            tree_.takeTokens(node, 0, over);
            tree_.putTokens(node, index - over, batch, n);
        } else {
            const uint32_t along = over - index;  // new tokens that go with them
            tree_.putTokens(prev, prev->count, node->tokens, index);
            tree_.takeTokens(node, 0, index);
            tree_.putTokens(prev, prev->count, batch, along);
            tree_.putTokens(node, 0, batch + along, n - along);
        }
        tree_.hint = node;
        return;
    }
    if (!after) {
        after = tree_.insertAfter(node);
    } else {
        // Each node on the way passes its last tokens to the front of the one after it.
        for (TokenNode* x = after->prev; x != node; x = x->prev) {
            tree_.putTokens(x->next, 0, x->tokens + x->count - over, over);
            tree_.takeTokens(x, x->count - over, over);
        }
    }
    // Read only now, so that it is the new node if one was just inserted.
    TokenNode* next = node->next;
    const uint32_t tail = node->count - index;
    if (over <= tail) {
        tree_.putTokens(next, 0, node->tokens + node->count - over, over);
        tree_.takeTokens(node, node->count - over, over);
        tree_.putTokens(node, index, batch, n);
        tree_.hint = node;
    } else {
        const uint32_t along = over - tail;
        // The old tail goes to the front of the next node first and the last new tokens are then
        // put before it, which keeps the text's order. The hint moves along, as the run now ends
        // in that node.
        tree_.putTokens(next, 0, node->tokens + index, tail);
        tree_.takeTokens(node, index, tail);
        tree_.putTokens(next, 0, batch + (n - along), along);
        tree_.putTokens(node, index, batch, n - along);
        tree_.hint = next;
    }
}

// Removes the tokens from first up to but not including last. The token before first is noted
// because it survives, so the result can be found from it after nodes have gone; callers must use
// the returned position rather than the ones they passed.
TokenPosition TokenStorage::eraseTokens(TokenPosition first, TokenPosition last) {
    invalidateOffsetCache();
    TokenPosition noted = first;
    const bool has_noted = prevPosition(noted);

    TokenNode* first_node = first.node;
    TokenNode* last_node = last.node;
    if (first_node == last_node) {
        tree_.takeTokens(first_node, first.index, last.index - first.index);
    } else {
        tree_.takeTokens(first_node, first.index, first_node->count - first.index);
        for (TokenNode* n = first_node->next; n != last_node;) {
            TokenNode* next = n->next;
            tree_.remove(n);
            n = next;
        }
        tree_.takeTokens(last_node, 0, last.index);
    }
    // Nodes left empty are taken out, except that the tree keeps at least one node. Clearing
    // last_node stops the next test from reading a node already removed.
    if (first_node->count == 0 && tree_.nodeCount() > 1) {
        tree_.remove(first_node);
        if (last_node == first_node) last_node = nullptr;
    }
    if (last_node && last_node != first_node && last_node->count == 0 && tree_.nodeCount() > 1) tree_.remove(last_node);

    TokenPosition result = has_noted ? nextPosition(noted) : TokenPosition{tree_.first, 0};
    tree_.hint = result.node;
    return result;
}

// The tree, set and cache let go of their records before the record memory is cleared. Settings,
// spelling setup and the depth of lexing holds are left as they were.
void TokenStorage::reset() {
    tree_.clear();
    token_set_.clear();
    token_cache_.clear();
    records_.clear();
    invalidateOffsetCache();
    pending_offsets_.clear();
    held_lines_.clear();
    held_shift_ = 0;
    appending_ = false;
    // Swapping with an empty string gives the buffer's memory back, which clear() need not do.
    std::u32string().swap(append_tail_);
    append_state_ = nullptr;
}
