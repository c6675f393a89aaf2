/*
 * Searches the text of a token tree and ranks its words. The find methods compile the pattern, run
 * Boost.Regex over storage iterators, so no flat copy of the text is made for the search, and turn
 * exceptions into RegexError with the pattern attached. The word methods first have the whole text
 * lexed, then walk the linked nodes token by token with a running offset and score words by their
 * distance to the point. completionWords takes single tokens as candidates; bufferWords joins
 * tokens up to a separator and splits the run again.
 */
#include "vantrel/text/token_storage.h"

#include "core/utf.h"
#include "vantrel/text/util/regex_error.h"
#include "vantrel/text/util/utf32_regex.h"

#include <google/dense_hash_map>

#include <algorithm>
#include <cmath>
#include <exception>
#include <functional>
#include <iterator>
#include <map>

namespace {

constexpr uint32_t kSearchLiteral = 1;
constexpr uint32_t kSearchIgnoreCase = 2;

typedef TokenStorage::iterator text_iterator;
typedef boost::match_results<text_iterator> text_match;
typedef boost::regex_iterator<text_iterator, char32_t, utf32_regex_traits> match_iterator;

// Without kSearchLiteral the pattern is read in Boost's Perl syntax. The flags combine: 3 finds
// the literal text in either case.
utf32_regex compile(usubstring pattern, uint32_t flags) {
    boost::regex_constants::syntax_option_type options = boost::regex_constants::normal;
    if (flags & kSearchLiteral) options |= boost::regex_constants::literal;
    if (flags & kSearchIgnoreCase) options |= boost::regex_constants::icase;
    return utf32_regex(pattern.begin(), pattern.end(), options);
}

// Declared noreturn because find ends with this call and has no Region to return there. Errors
// raised while matching arrive here as well as errors of compiling.
[[noreturn]] void raise(const std::exception& e, usubstring pattern) {
    throw RegexError(std::string(e.what()) + " in regular expression " + utf32_to_utf8(pattern));
}

// The search flags also decide how the replacement is read: with kSearchLiteral, $1 is inserted as
// those two characters, otherwise as the text of the first group.
std::string format_match(const text_match& m, const utf32_regex& re, const std::u32string& format, uint32_t flags) {
    std::u32string out;
    const auto format_flags =
        (flags & kSearchLiteral) ? boost::regex_constants::format_literal : boost::regex_constants::format_default;
    m.format(std::back_inserter(out), format, format_flags, re);
    return utf32_to_utf8(out);
}

// Every match between two positions, as findAll and findAllInRegions take them.
void collect(const utf32_regex& re, text_iterator from, text_iterator to, uint32_t flags, RegionSet& out,
             const std::u32string* format, std::vector<std::string>* replacements) {
    match_iterator it(from, to, re, boost::match_not_dot_newline), end;
    for (; it != end; ++it) {
        const text_match& m = *it;
        const int64_t p = m[0].first.offset;
        const int64_t l = m[0].second.offset - p;
        // An empty match right after the previous match is the engine stepping on.
        if (l == 0 && !out.empty() && out[out.size() - 1].end() == p) continue;
        // An empty match skipped above adds to neither out nor replacements. With a* on aab, the
        // match from 0 to 2 is kept and an empty one at 2 is dropped.
        out.add(Region(p, p + l));
        if (format && replacements) replacements->push_back(format_match(m, re, *format, flags));
    }
}

bool is_ascii_word(uint32_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

std::u32string separator_set(substring separators) {
    std::u32string set = U" \t\n";
    set += utf8_to_utf32(separators);
    return set;
}

}  // namespace

void TokenStorage::findAll(usubstring pattern, uint32_t flags, RegionSet& out, const std::u32string* format,
                           std::vector<std::string>* replacements) {
    try {
        utf32_regex re = compile(pattern, flags);
        collect(re, iteratorAt(0), iteratorAt(size()), flags, out, format, replacements);
    } catch (const std::exception& e) {
        raise(e, pattern);
    }
}

void TokenStorage::findAllInRegions(usubstring pattern, uint32_t flags, const std::vector<Region>& regions,
                                    RegionSet& out, const std::u32string* format,
                                    std::vector<std::string>* replacements) {
    try {
        utf32_regex re = compile(pattern, flags);
        const int64_t total = size();
        // Clamping cuts a region that reaches past the text: with 10 characters, 8 to 15 is
        // searched as 8 to 10. No match runs over the end of its region.
        for (const Region& r : regions) {
            const int64_t lo = std::clamp<int64_t>(r.begin(), 0, total);
            const int64_t hi = std::clamp<int64_t>(r.end(), 0, total);
            collect(re, iteratorAt(lo), iteratorAt(hi), flags, out, format, replacements);
        }
    } catch (const std::exception& e) {
        raise(e, pattern);
    }
}

Region TokenStorage::find(usubstring pattern, uint32_t flags, int64_t start, const std::u32string* format,
                          std::string* replacement) {
    try {
        utf32_regex re = compile(pattern, flags);
        const int64_t total = size();
        const int64_t s = std::clamp<int64_t>(start, 0, total);
        auto match_flags = boost::match_not_dot_newline;
        // The engine is given only what starts at s, so flags describe what stands before it: \A
        // must fail, ^ holds only after a line break, and \< needs characters of different kinds
        // on its two sides. In "foo bar", start 5 lies between b and a, so no word begins there;
        // start 4 follows the blank, so one may.
        if (s > 0) {
            const uint32_t before = charAt(s - 1);
            match_flags |= boost::match_not_bob;
            if (before != U'\n') match_flags |= boost::match_not_bol;
            if (is_ascii_word(before) == is_ascii_word(charAt(s))) match_flags |= boost::match_not_bow;
        }
        text_match m;
        if (!boost::regex_search(iteratorAt(s), iteratorAt(total), m, re, match_flags)) return Region(-1, -1);
        const int64_t p = m[0].first.offset;
        if (format && replacement) *replacement = format_match(m, re, *format, flags);
        return Region(p, m[0].second.offset);
    } catch (const std::exception& e) {
        raise(e, pattern);
    }
}

void TokenStorage::completionWords(int64_t point, usubstring prefix, substring separators,
                                   std::vector<std::string>& out) {
    const int64_t total = size();
    ensureLexed(total);
    // An empty prefix has no first character to compare, and an empty text would make the distance
    // below a division by zero.
    if (prefix.empty() || total == 0) return;
    const std::u32string seps = separator_set(separators);
    const bool near = point >= 0 && point <= total;
    std::map<std::u32string, double> scores;
    int64_t o = 0;
    for (TokenNode* n = tree_.first; n; n = n->next) {
        for (uint32_t i = 0; i < n->count; ++i) {
            const Token* t = n->token(i);
            const int64_t token_start = o;
            o += t->length;
            if (t->length <= prefix.size() || t->at(0) != prefix[0]) continue;
            // Leaves out the token that has the point strictly inside it; one that starts or ends
            // at the point still counts.
            if (point > token_start && point < o) continue;
            const TokenChars chars(t);
            size_t len = t->length;
            while (len > 0 && seps.find(chars.data()[len - 1]) != std::u32string::npos) --len;
            // Without its trailing separators the token must still be longer than the prefix: for
            // foo, a token of foo and a blank is dropped.
            if (len <= prefix.size() || !std::equal(prefix.begin(), prefix.end(), chars.data())) continue;
            double weight = 1.0;
            if (near) {
                // The weight falls with distance and is squared to favour near words: in 100
                // characters, a token starting 10 away adds 0.9 * 0.9 = 0.81. Repeated words add
                // up.
                const double d =
                    1.0 - static_cast<double>(std::llabs(point - token_start)) / static_cast<double>(total);
                weight = d * d;
            }
            scores[std::u32string(chars.data(), len)] += weight;
        }
    }
    std::vector<std::pair<double, const std::u32string*>> ranked;
    ranked.reserve(scores.size());
    for (const auto& [word, score] : scores) ranked.emplace_back(score, &word);
    std::sort(ranked.begin(), ranked.end(), [](const auto& x, const auto& y) {
        return x.first != y.first ? x.first < y.first : *x.second < *y.second;
    });
    // Read backwards, the ascending order gives the highest score first, and equal scores in
    // descending order of the words.
    for (auto it = ranked.rbegin(); it != ranked.rend(); ++it) out.push_back(utf32_to_utf8(*it->second));
}

namespace {

struct u32_hash {
    size_t operator()(const std::u32string& s) const { return std::hash<std::u32string>()(s); }
};

}  // namespace

// out receives slices of copies made in the arena, so words has to outlive them.
void TokenStorage::bufferWords(substring separators, int32_t minimum_length, int64_t point,
                               std::vector<usubstring>& out, arena& words) {
    const int64_t total = size();
    ensureLexed(total);
    const std::u32string seps = separator_set(separators);
    auto is_sep = [&seps](char32_t c) { return seps.find(c) != std::u32string::npos; };
    const bool near = point >= 0 && point <= total;

    struct entry {
        usubstring word;
        double score;
    };
    google::dense_hash_map<std::u32string, entry, u32_hash> scores;
    // Words are never empty, while any character, NUL too, can be one.
    scores.set_empty_key(std::u32string());

    std::u32string piece;
    int64_t o = 0;
    int64_t piece_start = 0;
    auto finish_piece = [&](int64_t piece_end) {
        // The run of tokens that holds the point gives no words; a point at the end of the text
        // is in the last run, which ends there without a separator.
        const bool holds_point = piece_start <= point && (point < piece_end || (point == total && piece_end == total));
        if (!holds_point) {
            // Hyphens are stripped only at the ends of the run: "--foo-bar" and a blank give
            // foo-bar.
            size_t b = 0, e = piece.size();
            while (b < e && (is_sep(piece[b]) || piece[b] == U'-')) ++b;
            while (e > b && (is_sep(piece[e - 1]) || piece[e - 1] == U'-')) --e;
            // All words of a run share one weight, taken from its end: a run ending 4 characters
            // from the point gives 0.25. One ending exactly at the point would divide by zero and
            // gets 1.
            const double weight =
                (near && piece_end != point) ? 1.0 / static_cast<double>(std::llabs(piece_end - point)) : 1.0;
            for (size_t i = b; i < e;) {
                size_t j = i;
                while (j < e && !is_sep(piece[j])) ++j;
                // Neighbouring separators give an empty piece, which must not reach the table as a
                // key. Words of 256 characters or more are ignored.
                if (j > i && j - i < 256) {
                    std::u32string word(piece, i, j - i);
                    auto found = scores.find(word);
                    if (found == scores.end()) {
                        usubstring copy = usubstring(word).copy(words);
                        scores.insert(std::make_pair(std::move(word), entry{copy, weight}));
                    } else {
                        found->second.score += weight;
                    }
                }
                i = j + 1;
            }
        }
        piece.clear();
        piece_start = piece_end;
    };
    for (TokenNode* n = tree_.first; n; n = n->next) {
        for (uint32_t i = 0; i < n->count; ++i) {
            const Token* t = n->token(i);
            const size_t at = piece.size();
            piece.resize(at + t->length);
            t->copyChars(0, t->length, piece.data() + at);
            o += t->length;
            // Only a separator at the end of a token closes the run; one inside a token splits
            // words later, in finish_piece. Tokens must not be empty, or the index would wrap
            // around.
            if (is_sep(t->at(t->length - 1u))) finish_piece(o);
        }
    }
    if (!piece.empty()) finish_piece(o);

    std::vector<const entry*> kept;
    // Nothing is inserted from here on, so the pointers into the table hold while they are sorted.
    for (const auto& [word, e] : scores) {
        if (static_cast<int64_t>(word.size()) >= minimum_length) kept.push_back(&e);
    }
    std::sort(kept.begin(), kept.end(), [](const entry* x, const entry* y) {
        if (x->score != y->score) return x->score > y->score;
        return std::lexicographical_compare(x->word.begin(), x->word.end(), y->word.begin(), y->word.end());
    });
    for (const entry* e : kept) out.push_back(e->word);
}
