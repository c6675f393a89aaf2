/*
 * Finds the bracket pair around a position and measures how far a range's brackets are out of
 * balance. Both queries clamp their offsets to the text, have the storage lex as far as they will
 * read, then walk it by iterator. A character takes part when its kind is in the caller's mask and
 * its scope passes the buffer's cached selector, which leaves out comments and strings. Nothing in
 * the text changes.
 */
#include <algorithm>
#include <vector>

#include "vantrel/text/text_buffer.h"

namespace {

// The bit ties a row to the caller's mask. Rows are not in bit order (curly, bit 4, comes before
// square, bit 2), so counters are indexed by row and tested through the bit.
struct bracket_kind {
    char32_t open;
    char32_t close;
    uint32_t bit;
};

// In the order of both queries; the lower kind wins between equal candidates.
constexpr bracket_kind kBracketKinds[4] = {
    {U'(', U')', brackets_round},
    {U'{', U'}', brackets_curly},
    {U'[', U']', brackets_square},
    {U'<', U'>', brackets_angle},
};

bool is_open(char32_t c, uint32_t kinds) {
    for (const bracket_kind& k : kBracketKinds)
        if ((kinds & k.bit) && c == k.open) return true;
    return false;
}

bool is_close(char32_t c, uint32_t kinds) {
    for (const bracket_kind& k : kBracketKinds)
        if ((kinds & k.bit) && c == k.close) return true;
    return false;
}

}  // namespace

// The selector is set on first use, and its cached answers are dropped when the storage has
// another syntax, since an old id could then give a wrong answer.
bool TextBuffer::bracketCounts(const TokenStorage::iterator& position) {
    if (bracket_selector_.empty()) bracket_selector_.setSelector("-(comment, string)");
    // Scope ids belong to the lexer of one syntax.
    if (bracket_syntax_ != storage_->syntax().get()) {
        bracket_selector_.clearCache();
        bracket_syntax_ = storage_->syntax().get();
    }
    return bracket_selector_.matches(storage_->scopeAtIterator(position));
}

// Gives the region from the opening bracket through the closing one, or an empty region at 0 when
// there is no pair within the radius. In "a(b[c]d)e" with round and square, point 2 passes the
// inner pair, closes at 7 and opens at 1, giving 1 to 8.
Region TextBuffer::enclosingBrackets(int64_t point, uint32_t kinds, int64_t radius) {
    const int64_t total = size();
    const int64_t e = std::clamp<int64_t>(point, 0, total);
    const int64_t lo = std::max<int64_t>(e - std::max<int64_t>(radius, 0), 0);
    const int64_t hi = std::min<int64_t>(e + std::max<int64_t>(radius, 0), total);
    storage_->ensureLexed(hi);

    auto bracket_at = [&](int64_t offset, bool opening) {
        TokenStorage::iterator it = storage_->iteratorAt(offset);
        const char32_t c = *it;
        const bool wanted =
            opening ? is_open(c, kinds) && !is_close(c, kinds) : is_close(c, kinds) && !is_open(c, kinds);
        return wanted && bracketCounts(it);
    };
    // A point touching a bracket from outside moves inside it, so that pair is found: in "a(b)",
    // both 1 and 4 give the region 1 to 4.
    int64_t start = e;
    if (e < total && bracket_at(e, true)) start = e + 1;
    else if (e > 0 && bracket_at(e - 1, false)) start = e - 1;

    // Each count starts at 1 for the enclosing pair still to be met; a nested pair raises it and
    // lowers it again.
    int32_t right[4] = {1, 1, 1, 1}, left[4] = {1, 1, 1, 1};
    int64_t right_at = -1, left_at = -1;
    // Rightward to the first character that closes a kind.
    if (start < hi) {
        TokenStorage::iterator it = storage_->iteratorAt(start);
        for (int64_t p = start; p < hi && right_at < 0; ++p, ++it) {
            const char32_t c = *it;
            if (!is_open(c, kinds) && !is_close(c, kinds)) continue;
            if (!bracketCounts(it)) continue;
            for (int k = 0; k < 4; ++k) {
                if (!(kinds & kBracketKinds[k].bit)) continue;
                if (c == kBracketKinds[k].close && --right[k] == 0) right_at = p;
                else if (c == kBracketKinds[k].open) ++right[k];
            }
        }
    }
    // Leftward, looking at the character before each position.
    if (start > lo) {
        TokenStorage::iterator it = storage_->iteratorAt(start);
        for (int64_t p = start; p > lo && left_at < 0; --p) {
            --it;
            const char32_t c = *it;
            if (!is_open(c, kinds) && !is_close(c, kinds)) continue;
            if (!bracketCounts(it)) continue;
            for (int k = 0; k < 4; ++k) {
                if (!(kinds & kBracketKinds[k].bit)) continue;
                if (c == kBracketKinds[k].open && --left[k] == 0) left_at = p - 1;
                else if (c == kBracketKinds[k].close) ++left[k];
            }
        }
    }
    Region best(0, 0);
    bool found = false;
    for (int k = 0; k < 4; ++k) {
        // Both directions must have stopped on the same kind, so "(]" around the point gives no
        // pair.
        if (!(kinds & kBracketKinds[k].bit) || right[k] != 0 || left[k] != 0) continue;
        const Region candidate(left_at, right_at + 1);
        if (!found || candidate.size() < best.size()) {
            best = candidate;
            found = true;
        }
    }
    return best;
}

// Returns openings minus closings, with all kinds counted together, so "(]" balances.
int32_t TextBuffer::bracketBalance(const Region& region, uint32_t kinds, int64_t& position) {
    const int64_t total = size();
    const int64_t from = std::clamp<int64_t>(region.begin(), 0, total);
    const int64_t to = std::clamp<int64_t>(region.end(), 0, total);
    if (from >= to) return 0;
    storage_->ensureLexed(to);
    std::vector<int64_t> open;
    int32_t depth = 0, lowest = 0;
    int64_t lowest_at = -1;
    TokenStorage::iterator it = storage_->iteratorAt(from);
    for (int64_t p = from; p < to; ++p, ++it) {
        const char32_t c = *it;
        const bool opening = is_open(c, kinds), closing = is_close(c, kinds);
        if ((!opening && !closing) || !bracketCounts(it)) continue;
        if (opening) {
            open.push_back(p);
            ++depth;
        } else {
            if (!open.empty()) open.pop_back();
            if (--depth < lowest) {
                lowest = depth;
                lowest_at = p;
            }
        }
    }
    // A surplus reports the last opening left unmatched, a deficit the closing where the depth
    // first hit its lowest: "))(" gives -1 and position 1. At zero the position is left untouched.
    if (depth > 0) position = open.back();
    else if (depth < 0) position = lowest_at;
    return depth;
}
