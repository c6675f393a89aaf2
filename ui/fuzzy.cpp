#include "ui/fuzzy.h"

#include <sched.h>

#include <algorithm>
#include <bit>
#include <climits>
#include <cstring>
#include <exception>
#include <iterator>
#include <optional>
#include <system_error>
#include <thread>
#include <type_traits>

#include "core/unicode_tables.h"
#include "core/utf.h"
#include "ui/filter_label.h"
#include "ui/grid_container.h"
#include "ui/label.h"

namespace {

char32_t lower(char32_t c) { return c < 128 ? char32_t(unicode_ascii_fold[c]) : char32_t(unicode_tolower(c)); }
bool is_upper(char32_t c) { return lower(c) != c; }
bool is_blank(char32_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool is_slash(char32_t c) { return c == '/' || c == '\\'; }
bool is_word_separator(char32_t c) { return is_blank(c) || c == '-' || c == ':' || c == '_'; }

// Bounds of the search, so that a hostile query or item cannot make a keystroke slow.
constexpr int stack_size = 64;
constexpr int max_pops = 1024;
constexpr int max_complete = 256;

struct no_mask {
    void set(size_t) {}
};

// Filtering asks only for scores: its partial matches carry no positions and copy in half the bytes.
template <bool with_mask>
struct partial {
    int32_t j;         // the query character to place
    int32_t pos;       // where it goes
    int32_t prev;      // the candidate position of query character j - 1
    int32_t cost;      // cost before placing it
    int32_t run;       // adjacent steps in the current run, at most 3
    int32_t run_from;  // where the current run began
    std::conditional_t<with_mask, fuzzy_match_mask, no_mask> mask;
};

// The search's stack in place, without a heap block per search.
template <typename entry>
class partial_stack {
public:
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    void push_back(const entry& e) { items_[size_++] = e; }
    void pop_back() { --size_; }
    entry& back() { return items_[size_ - 1]; }
    entry& operator[](size_t i) { return items_[i]; }

private:
    entry items_[stack_size];
    size_t size_ = 0;
};

// For each ASCII character of the query, the places in a candidate that hold it, as bits, so that
// finding the next occurrence from any place is a word scan. The query's variants hold the same
// characters, so one table serves them all.
class occurrence_table {
public:
    occurrence_table(const std::u32string& query, const std::u32string& c) {
        std::memset(slot_, -1, sizeof slot_);
        for (char32_t ch : query) {
            if (ch >= 128 || slot_[ch] >= 0 || slots_ == max_slots) continue;
            slot_[ch] = int8_t(slots_++);
        }
        words_ = (c.size() + 63) / 64;
        const size_t needed = words_ * size_t(slots_);
        if (needed > std::size(small_)) {
            large_.assign(needed, 0);
            bits_ = large_.data();
        } else {
            std::fill(small_, small_ + needed, 0);
        }
        for (size_t i = 0; i < c.size(); ++i) {
            if (c[i] >= 128 || slot_[c[i]] < 0) continue;
            bits_[size_t(slot_[c[i]]) * words_ + i / 64] |= uint64_t{1} << (i % 64);
        }
    }
    occurrence_table(const occurrence_table&) = delete;
    occurrence_table& operator=(const occurrence_table&) = delete;

    bool covers(char32_t ch) const { return ch < 128 && slot_[ch] >= 0; }

    // The first place at or after from holding ch (a covered character), or -1.
    int32_t find(char32_t ch, size_t from) const {
        const uint64_t* bits = bits_ + size_t(slot_[ch]) * words_;
        size_t w = from / 64;
        if (w >= words_) return -1;
        uint64_t m = bits[w] & (~uint64_t{0} << (from % 64));
        while (m == 0) {
            if (++w == words_) return -1;
            m = bits[w];
        }
        return int32_t(w * 64 + size_t(std::countr_zero(m)));
    }

    // The last place holding ch (a covered character), or -1.
    int32_t last(char32_t ch) const {
        const uint64_t* bits = bits_ + size_t(slot_[ch]) * words_;
        for (size_t w = words_; w-- > 0;)
            if (bits[w]) return int32_t(w * 64 + 63 - size_t(std::countl_zero(bits[w])));
        return -1;
    }

private:
    static constexpr int max_slots = 16;
    int8_t slot_[128];
    int slots_ = 0;
    size_t words_ = 0;
    uint64_t small_[64];
    std::vector<uint64_t> large_;
    uint64_t* bits_ = small_;
};

struct scorer {
    const std::u32string& q;
    const std::u32string& c;
    const std::vector<int8_t>& w;
    int32_t flags;
    size_t n;
    const occurrence_table* table = nullptr;  // exact comparison only

    bool equal(char32_t a, char32_t b) const {
        return a == b || ((flags & fuzzy_case_insensitive) && lower(a) == lower(b));
    }
    int32_t case_cost(char32_t a, char32_t b) const { return (flags & fuzzy_case_insensitive) && a != b ? 15 : 0; }
    int32_t weight(size_t i) const { return i < w.size() ? w[i] : 0; }
    int32_t find(char32_t ch, size_t from) const {
        if (table && table->covers(ch)) {
            const int32_t p = table->find(ch, from);
            return p >= 0 && size_t(p) < n ? p : -1;
        }
        for (size_t i = from; i < n; ++i)
            if (equal(c[i], ch)) return int32_t(i);
        return -1;
    }
    // Nothing after the last occurrence of the last query character can be used: the places
    // before it and that one.
    size_t usable_end() const {
        const char32_t last = q[q.size() - 1];
        if (table && table->covers(last)) return size_t(table->last(last) + 1);
        for (size_t i = c.size(); i-- > 0;)
            if (equal(c[i], last)) return i + 1;
        return 0;
    }
    bool start_allowed(size_t i) const { return !(flags & fuzzy_word_start) || weight(i) <= -40; }
    int32_t start_cost(size_t i) const { return weight(i) + 250 + case_cost(c[i], q[0]); }

    // The cost of placing query character e.j at e.pos; updates the run.
    template <bool with_mask>
    int32_t step(partial<with_mask>& e) const {
        int32_t s;
        if (c[size_t(e.prev)] == '.' && q[0] != '.') {
            s = 250;
            e.run = 0;
            e.run_from = e.pos;
        } else if (e.pos == e.prev + 1) {
            const bool from_start = (flags & fuzzy_prefix_bonus) && e.run_from == 0;
            s = from_start ? 160 - 20 * e.run : 190 - 15 * e.run;
            e.run = std::min(e.run + 1, 3);
        } else {
            s = 250;
            e.run = 0;
            e.run_from = e.pos;
        }
        s += weight(size_t(e.pos)) + case_cost(c[size_t(e.pos)], q[size_t(e.j)]);
        return std::max(s, 0);
    }

    int32_t run(fuzzy_match_mask* best_mask) { return best_mask ? search<true>(best_mask) : search<false>(nullptr); }

    // The least cost of any match (in the search's units, the score plus 250 a query character),
    // over every increasing run of places holding the query's characters with an allowed start,
    // which is every match search can reach, so that none of its scores lies below it: place by
    // place, the least cost of each run length (0 to 3) with and without the run from the first
    // place. INT64_MAX where nothing matches; INT64_MIN where a character has too many places to
    // list (the search alone then tells).
    int64_t least_cost() {
        constexpr int most_places = 48;
        constexpr int64_t none = INT64_MAX / 4;
        const size_t qn = q.size();
        n = usable_end();
        if (n == 0) return INT64_MAX;
        for (int32_t p = -1, j = 0; j < int32_t(qn); ++j)
            if ((p = find(q[size_t(j)], size_t(p + 1))) < 0) return INT64_MAX;
        int32_t places[2][most_places];
        int64_t cost[2][most_places][4][2];  // [row][place][run][run from the first place]
        int counts[2] = {0, 0};
        auto list = [&](int row, size_t j) {
            int k = 0;
            for (int32_t p = find(q[j], 0); p >= 0; p = find(q[j], size_t(p) + 1)) {
                if (j == 0 && !start_allowed(size_t(p))) continue;
                if (k == most_places) return false;
                places[row][k++] = p;
            }
            counts[row] = k;
            return true;
        };
        if (!list(0, 0)) return INT64_MIN;
        for (int k = 0; k < counts[0]; ++k) {
            for (auto& r : cost[0][k]) r[0] = r[1] = none;
            const size_t p = size_t(places[0][k]);
            cost[0][k][0][p == 0] = start_cost(p);
        }
        const bool dot_rule = q[0] != '.';
        for (size_t j = 1; j < qn; ++j) {
            const int from = int(j - 1) & 1, to = int(j) & 1;
            if (!list(to, j)) return INT64_MIN;
            int64_t before = none;  // the least cost at places more than one before this one
            int behind = 0;
            for (int k = 0; k < counts[to]; ++k) {
                const int32_t p = places[to][k];
                for (auto& r : cost[to][k]) r[0] = r[1] = none;
                const int32_t extra = weight(size_t(p)) + case_cost(c[size_t(p)], q[j]);
                for (; behind < counts[from] && places[from][behind] < p - 1; ++behind)
                    for (const auto& r : cost[from][behind]) before = std::min({before, r[0], r[1]});
                int64_t gap = before;
                if (behind < counts[from] && places[from][behind] == p - 1) {
                    const auto& at = cost[from][behind];
                    if (dot_rule && c[size_t(p - 1)] == '.') {
                        for (const auto& r : at) gap = std::min({gap, r[0], r[1]});
                    } else {
                        for (int run = 0; run < 4; ++run)
                            for (int first = 0; first < 2; ++first) {
                                if (at[run][first] >= none) continue;
                                const bool from_start = (flags & fuzzy_prefix_bonus) && first;
                                const int32_t s = (from_start ? 160 - 20 * run : 190 - 15 * run) + extra;
                                int64_t& next = cost[to][k][std::min(run + 1, 3)][first];
                                next = std::min(next, at[run][first] + std::max(s, 0));
                            }
                    }
                }
                if (gap < none) cost[to][k][0][0] = std::min(cost[to][k][0][0], gap + std::max(250 + extra, 0));
            }
        }
        int64_t least = INT64_MAX;
        const int last = int(qn - 1) & 1;
        for (int k = 0; k < counts[last]; ++k)
            for (const auto& r : cost[last][k])
                for (int64_t v : r)
                    if (v < none) least = std::min(least, v);
        return least;
    }

    template <bool with_mask>
    int32_t search(fuzzy_match_mask* best_mask) {
        const size_t qn = q.size();
        if (qn == 0) return 0;
        if (qn == 1) {
            int64_t best = INT64_MAX;
            for (size_t i = 0; i < c.size(); ++i) {
                if (!equal(c[i], q[0]) || !start_allowed(i)) continue;
                const int64_t cost = std::max(start_cost(i), 0);
                if (cost < best) {
                    best = cost;
                    if (best_mask) {
                        best_mask->reset();
                        if (i < 192) best_mask->set(i);
                    }
                }
            }
            return best == INT64_MAX ? fuzzy_no_match : int32_t(best - 250);
        }
        n = usable_end();
        if (n == 0) return fuzzy_no_match;
        for (int32_t p = -1, j = 0; j < int32_t(qn); ++j)
            if ((p = find(q[size_t(j)], size_t(p + 1))) < 0) return fuzzy_no_match;

        using entry = partial<with_mask>;
        partial_stack<entry> stack;
        // Each place holding the first query character, in order.
        for (int32_t at = find(q[0], 0); at >= 0 && int(stack.size()) < stack_size; at = find(q[0], size_t(at) + 1)) {
            const size_t i = size_t(at);
            if (!start_allowed(i)) continue;
            entry e{1, -1, int32_t(i), start_cost(i), 0, int32_t(i), {}};
            if (i < 192) e.mask.set(i);
            stack.push_back(e);
            const size_t k = stack.size();
            if (k >= 2 && stack[k - 1].cost > stack[k - 2].cost) std::swap(stack[k - 1], stack[k - 2]);
        }
        int64_t best = INT64_MAX;
        int pops = 0, complete = 0;
        while (!stack.empty() && pops < max_pops && complete <= max_complete) {
            entry e = stack.back();
            stack.pop_back();
            ++pops;
            while (e.cost < best) {
                if (e.j == int32_t(qn)) {
                    ++complete;
                    best = e.cost;
                    if constexpr (with_mask) *best_mask = e.mask;
                    break;
                }
                if (e.pos < 0) e.pos = find(q[size_t(e.j)], size_t(e.prev + 1));
                if (e.pos < 0) break;
                const int32_t alternative = find(q[size_t(e.j)], size_t(e.pos + 1));
                if (alternative >= 0 && int(stack.size()) < stack_size) {
                    entry alt = e;
                    alt.pos = alternative;
                    stack.push_back(alt);
                }
                e.cost += step(e);
                if (e.pos < 192) e.mask.set(size_t(e.pos));
                e.prev = e.pos;
                e.pos = -1;
                ++e.j;
            }
        }
        return best == INT64_MAX ? fuzzy_no_match : int32_t(best - 250 * int64_t(qn));
    }
};

int32_t item_score(const std::u32string& query, const fuzzy_candidate& item, int32_t flags, fuzzy_match_mask* mask) {
    fuzzy_match_mask m;
    // Every variant searches the same candidate: its occurrences are listed once.
    const bool exact = !(flags & fuzzy_case_insensitive);
    std::optional<occurrence_table> table;
    if (exact && query.size() >= 2) table.emplace(query, item.folded);
    const occurrence_table* t = table ? &*table : nullptr;
    // The query's characters the candidate holds in order from the first on (all of them where
    // it matches). A variant swaps two characters after the first `placed`, so its first `placed`
    // + 1 are the query's, which the candidate does not hold in order: no match, found here once
    // rather than by each variant's own search. The same holds for the query itself.
    size_t placed = 0;
    {
        const scorer probe{query, item.folded, item.weights, flags, item.folded.size(), t};
        for (int32_t p = -1; placed < query.size() && (p = probe.find(query[placed], size_t(p + 1))) >= 0;) ++placed;
    }
    // With three or more characters a score above 50 is no match, and a variant counts only where
    // it comes out 50 below the best so far and at 0 or less: a search whose least cost (see
    // least_cost) is above that cannot give a score that counts, and is left out. Whatever wins
    // is the same either way.
    const int64_t units = 250 * int64_t(query.size());
    const bool long_query = query.size() >= 3;
    int64_t best = fuzzy_no_match;
    if (placed == query.size() &&
        (!long_query || scorer{query, item.folded, item.weights, flags, 0, t}.least_cost() <= 50 + units))
        best = scorer{query, item.folded, item.weights, flags, 0, t}.run(mask ? &m : nullptr);
    if (mask && best != fuzzy_no_match) *mask = m;
    std::u32string v;
    for (size_t i = 1; i + 1 < query.size() && i <= placed; ++i) {
        if (query[i] == query[i + 1]) continue;
        if (v.empty()) v = query;
        std::swap(v[i], v[i + 1]);
        const int64_t counts_below = std::min<int64_t>(best - 50, 1) + units;  // the cost must be below this
        const bool may_count = scorer{v, item.folded, item.weights, flags, 0, t}.least_cost() < counts_below;
        const int32_t s =
            may_count ? scorer{v, item.folded, item.weights, flags, 0, t}.run(mask ? &m : nullptr) : fuzzy_no_match;
        std::swap(v[i], v[i + 1]);
        if (s != fuzzy_no_match && int64_t(s) + 50 < best) {
            best = int64_t(s) + 50;
            if (mask) *mask = m;
        }
    }
    if (best == fuzzy_no_match || (query.size() >= 3 && best > 50)) return fuzzy_no_match;
    return int32_t(best);
}

// The processors this thread may run on (fewer than the machine has where the process is
// pinned): more threads than those only take turns. Asked on each call, as a pin can change.
size_t usable_cores() {
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return size_t(CPU_COUNT(&set));
    return std::max(1u, std::thread::hardware_concurrency());
}

// The scores of count items (item(i) is the i-th), on several threads when there are many: each
// score depends on its item alone, so the rows come out as one thread would make them.
template <typename item_at>
std::vector<int32_t> score_items(const std::u32string& query, size_t count, int32_t flags, item_at item) {
    std::vector<int32_t> scores(count);
    auto work = [&](size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i) scores[i] = item_score(query, item(i), flags, nullptr);
    };
    // Below this a thread costs more than it saves; a longer query costs more per item (each swap
    // of neighbours is searched too), so fewer items are worth one.
    const size_t per_thread = std::max<size_t>(256, 4096 / std::max<size_t>(1, query.size()));
    const size_t cores = usable_cores();
    const size_t parts = std::clamp<size_t>(count / per_thread, 1, cores);
    if (parts == 1) {
        work(0, count);
        return scores;
    }
    auto begin = [&](size_t part) { return count * part / parts; };
    std::vector<std::thread> threads;
    std::vector<std::exception_ptr> failures(parts);
    threads.reserve(parts);
    for (size_t p = 1; p < parts; ++p) {
        try {
            threads.emplace_back([&, p] {
                try {
                    work(begin(p), begin(p + 1));
                } catch (...) {
                    failures[p] = std::current_exception();
                }
            });
        } catch (const std::system_error&) {  // no thread to be had: this one does the part
            work(begin(p), begin(p + 1));
        }
    }
    try {
        work(0, begin(1));
    } catch (...) {
        failures[0] = std::current_exception();
    }
    for (std::thread& t : threads) t.join();
    for (const std::exception_ptr& f : failures)
        if (f) std::rethrow_exception(f);
    return scores;
}

}  // namespace

std::u32string fuzzy_code_points(substring text) {
    std::u32string out(text.size(), U'\0');  // never more code points than bytes
    size_t n = 0;
    const char* p = text.begin();
    while (p < text.end()) {
        // A byte below 0x80 is its own code point; only the others go through the decoder.
        if (static_cast<unsigned char>(*p) < 0x80) {
            out[n++] = char32_t(static_cast<unsigned char>(*p++));
            continue;
        }
        char32_t buf[1];
        char32_t* o = buf;
        const int r = utf8_decode_utf32(p, text.end(), o, buf + 1, false);
        if (o == buf + 1) {
            out[n++] = buf[0];
        } else if (r != utf_done) {
            out[n++] = U'\uFFFD';
            ++p;
        }
    }
    out.resize(n);
    return out;
}

namespace {

// fuzzy_fold_text on code points, in place.
void fold_code_points(std::u32string& t, bool fold_case, bool drop_blanks) {
    size_t n = 0;
    for (char32_t c : t) {
        if (c == '\\') c = '/';
        if (is_blank(c)) {
            if (drop_blanks) continue;
            c = ' ';
        }
        t[n++] = fold_case ? lower(c) : c;
    }
    t.resize(n);
}

}  // namespace

std::u32string fuzzy_fold_text(substring text, bool fold_case, bool drop_blanks) {
    std::u32string out = fuzzy_code_points(text);
    fold_code_points(out, fold_case, drop_blanks);
    return out;
}

namespace {

// fuzzy_char_weights on code points.
std::vector<int8_t> char_weights(const std::u32string& t) {
    const size_t n = t.size();
    int32_t slashes = 0;
    size_t name_start = 0;
    for (size_t i = 0; i < n; ++i)
        if (is_slash(t[i])) ++slashes, name_start = i + 1;
    int32_t word_starts = 0;
    for (size_t i = name_start; i < n; ++i) {
        const bool after_separator = i == name_start || is_word_separator(t[i - 1]) || t[i - 1] == '.';
        if ((after_separator && !is_word_separator(t[i])) || (is_upper(t[i]) && (i == 0 || !is_upper(t[i - 1]))))
            ++word_starts;
    }
    std::vector<int8_t> out(n);
    int32_t directory = slashes + 40;
    int32_t separators = 0;
    int64_t boundary = -1;  // the last slash
    for (size_t i = 0; i < n; ++i) {
        const char32_t ch = t[i];
        if (is_blank(ch)) {
            out[i] = 0;
        } else {
            int64_t w = slashes;
            const char32_t prev = i ? t[i - 1] : 0;
            int32_t start_bonus = 0;
            if (i == 0 || is_word_separator(prev) || is_slash(prev)) start_bonus = -85;
            else if (prev == '.') start_bonus = -40;
            w += !is_upper(ch) || (i && is_upper(prev)) ? start_bonus : -85;
            w += i < name_start ? directory : word_starts;
            w += 3 * separators + (int64_t(i) - boundary);
            const bool last = i + 1 == n;
            const char32_t next = last ? 0 : t[i + 1];
            if (last || (is_upper(next) && !is_upper(ch)) || is_word_separator(next) || next == '.' || is_slash(next))
                w -= 1;
            out[i] = int8_t(std::clamp<int64_t>(w, -128, 127));
        }
        if (is_slash(ch)) {
            --directory;
            separators = 0;
            boundary = int64_t(i);
        } else if (ch == '-' || ch == ':' || ch == '_' || ch == '.') {
            ++separators;
        }
    }
    return out;
}

}  // namespace

std::vector<int8_t> fuzzy_char_weights(substring text) { return char_weights(fuzzy_code_points(text)); }

// The text decoded once: its weights from the code points, then the same code points folded.
fuzzy_candidate fuzzy_prepare_candidate(substring text, arena& storage, bool fold_case) {
    fuzzy_candidate c;
    c.text = text.copy(storage);
    c.folded = fuzzy_code_points(c.text);
    c.weights = char_weights(c.folded);
    fold_code_points(c.folded, fold_case, false);
    return c;
}

int32_t fuzzy_score(const std::u32string& query, const std::u32string& candidate, const std::vector<int8_t>& weights,
                    int32_t flags) {
    return scorer{query, candidate, weights, flags, 0}.run(nullptr);
}

int32_t fuzzy_match_positions(const std::u32string& query, const std::u32string& candidate,
                              const std::vector<int8_t>& weights, int32_t flags, fuzzy_match_mask& positions) {
    positions.reset();
    return scorer{query, candidate, weights, flags, 0}.run(&positions);
}

int32_t fuzzy_item_score(const std::u32string& query, const fuzzy_candidate& item, int32_t flags) {
    return item_score(query, item, flags, nullptr);
}

fuzzy_match_mask fuzzy_item_match_mask(const std::u32string& query, const fuzzy_candidate& item, int32_t flags) {
    fuzzy_match_mask m;
    item_score(query, item, flags, &m);
    return m;
}

bool fuzzy_subsequence(substring a, substring b) {
    const std::u32string x = fuzzy_fold_text(a, true, false), y = fuzzy_fold_text(b, true, false);
    size_t j = 0;
    for (size_t i = 0; i < y.size() && j < x.size(); ++i)
        if (y[i] == x[j]) ++j;
    return j == x.size();
}

void selection_history::remember(const std::string& query, const std::string& item_text) {
    std::erase_if(pairs_, [&](const auto& p) { return p.first == query; });
    pairs_.emplace_front(query, item_text);
    while (pairs_.size() > capacity_) pairs_.pop_back();
}

void selection_history::load(const value& settings) {
    pairs_.clear();
    const value::array_t* items = nullptr;
    if (!settings.get_array("selected_items", items)) return;
    for (const value& p : *items) {
        if (pairs_.size() >= capacity_) break;
        if (!p.is_array() || p.as_array().size() != 2) continue;
        const value& q = p.as_array()[0];
        const value& t = p.as_array()[1];
        if (q.is_string() && t.is_string()) pairs_.emplace_back(q.as_string(), t.as_string());
    }
}

value selection_history::save() const {
    value::array_t items;
    for (const auto& [q, t] : pairs_) items.emplace_back(value::array_t{value(q), value(t)});
    return value(value::object_t{{"selected_items", value(std::move(items))}});
}

filter_source::filter_source(std::vector<fuzzy_candidate> items, const std::string& column_prefix)
    : items_(std::move(items)), label_class_(column_prefix + "_label"),
      path_label_class_(column_prefix + "_path_label"), score_label_class_(column_prefix + "_score_label") {
    refilter();
}

void filter_source::set_filter(substring query) {
    std::u32string folded = fuzzy_fold_text(query, fold_case, true);
    if (folded == query_) return;
    const bool extends =
        !folded.empty() && folded.size() > query_.size() && folded.compare(0, query_.size(), query_) == 0;
    query_ = std::move(folded);
    if (extends) narrow();
    else refilter();
}

void filter_source::announce(int32_t old_visible) {
    if (!subscriber_) return;
    subscriber_->begin_update();
    subscriber_->rows_removed(0, old_visible, false);
    subscriber_->rows_inserted(0, visible_, false);
    subscriber_->end_update();
}

void filter_source::refilter() {
    const int32_t old_visible = visible_;
    rows_.clear();
    if (query_.empty()) {
        for (size_t i = 0; i < items_.size(); ++i) rows_.push_back({0, int32_t(i)});
    } else {
        const std::vector<int32_t> scores = score_items(query_, items_.size(), score_flags,
                                                        [&](size_t i) -> const fuzzy_candidate& { return items_[i]; });
        for (size_t i = 0; i < scores.size(); ++i)
            if (scores[i] != fuzzy_no_match) rows_.push_back({scores[i], int32_t(i)});
        sort_rows();
    }
    count_visible();
    announce(old_visible);
}

void filter_source::narrow() {
    const int32_t old_visible = visible_;
    const std::vector<int32_t> scores =
        score_items(query_, rows_.size(), score_flags,
                    [&](size_t r) -> const fuzzy_candidate& { return items_[size_t(rows_[r].item)]; });
    for (size_t r = rows_.size(); r-- > 0;) {
        const int32_t s = scores[r];
        if (s == fuzzy_no_match) {
            rows_[r] = rows_.back();
            rows_.pop_back();
        } else {
            rows_[r].score = s;
        }
    }
    sort_rows();
    count_visible();
    announce(old_visible);
}

void filter_source::sort_rows() {
    // Stable least-significant-digit radix passes: by item index, then by score.
    scratch_.resize(rows_.size());
    auto pass = [&](auto key) {
        for (int shift = 0; shift < 32; shift += 8) {
            size_t counts[257] = {};
            for (const row& r : rows_) ++counts[((key(r) >> shift) & 0xFF) + 1];
            for (int i = 0; i < 256; ++i) counts[i + 1] += counts[i];
            for (const row& r : rows_) scratch_[counts[(key(r) >> shift) & 0xFF]++] = r;
            rows_.swap(scratch_);
        }
    };
    pass([](const row& r) { return uint32_t(r.item); });
    pass([](const row& r) { return uint32_t(int64_t(r.score) + (int64_t(1) << 30)); });
}

void filter_source::count_visible() {
    visible_ = int32_t(rows_.size());
    if (!strong_matches_only || query_.size() < 2) return;
    const int64_t cut = -20 * int64_t(query_.size());
    visible_ = int32_t(std::count_if(rows_.begin(), rows_.end(), [&](const row& r) { return r.score < cut; }));
}

int32_t filter_source::row_of_item(int32_t item) const {
    for (size_t r = 0; r < rows_.size(); ++r)
        if (rows_[r].item == item) return int32_t(r);
    return -1;
}

fuzzy_match_mask filter_source::match_mask(int32_t r) const {
    return fuzzy_item_match_mask(query_, items_[size_t(rows_[size_t(r)].item)], score_flags);
}

int32_t filter_source::preferred_row(const selection_history& history) const {
    int32_t best_row = 0;
    size_t best_length = SIZE_MAX;
    const int32_t first_rows = std::min(32, row_count());
    for (const auto& [query, text] : history.pairs()) {
        const std::u32string q = fuzzy_fold_text(query, fold_case, true);
        if (q.size() >= best_length || q.size() > query_.size() || query_.compare(0, q.size(), q) != 0) continue;
        for (int32_t r = 0; r < first_rows; ++r) {
            if (items_[size_t(rows_[size_t(r)].item)].text == substring(text)) {
                best_row = r;
                best_length = q.size();
                break;
            }
        }
    }
    return best_row;
}

SP<control> filter_source::make_row(int32_t r) {
    if (r < 0 || r >= visible_) return nullptr;
    const std::string text = items_[size_t(rows_[size_t(r)].item)].text.str();
    if (use_filter_labels) {
        SP<filter_label_control> label = new_filter_label();
        control::set_theme_class(label.get(), label_class_.c_str());
        label->set_text(text);
        label->set_matches(match_mask(r));
        control::size_to_minimum(label.get());
        return label;
    }
    SP<grid_container_control> row = new grid_container_control(1, 1);
    SP<label_control> label = new label_control(text);
    control::set_theme_class(label.get(), label_class_.c_str());
    control::size_to_minimum(label.get());
    row->add_child_at(label.get(), 0, 0, grid_align_left);
    control::size_to_minimum(row.get());
    return row;
}
