#include "quillet_text/find_in_files_prefilter.h"

#include "core/unicode_tables.h"
#include "core/utf.h"
#include "quillet_text/find_in_files_bytes.h"
#include "vantrel/ui/find_in_view.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <cwchar>
#include <limits>
#include <string_view>
#include <vector>

namespace {

char32_t engine_fold(char32_t c) { return c < 0x80 ? unicode_ascii_fold[c] : char32_t(unicode_simple_fold(c)); }

// ASCII characters that no other than ASCII characters equal when case is ignored (the Kelvin
// sign folds to "k", the long s to "s"): in raw bytes their matches are their ASCII forms alone.
const std::array<bool, 128>& ascii_only_folds() {
    static const std::array<bool, 128> table = [] {
        std::array<bool, 128> t{};
        t.fill(true);
        for (uint32_t c = 0x80; c <= 0x10FFFF; ++c) {
            if (c >= 0xD800 && c < 0xE000) continue;
            const char32_t f = engine_fold(c);
            if (f >= 0x80) continue;
            for (uint32_t a = 0; a < 0x80; ++a)
                if (engine_fold(a) == f) t[a] = false;
        }
        return t;
    }();
    return table;
}

bool is_line_end(char32_t c) { return c == U'\n' || c == U'\r'; }

// The engine's work on one try at one place, as a bound: a polynomial in x (a line's length plus
// one: a repeat of one character is tried at every count up to it), with coefficients by power.
// Past its largest power or its largest coefficient a count means "no bound known".
struct steps {
    std::vector<double> c{0};

    static constexpr size_t max_powers = 4;
    static constexpr double max_coefficient = 1e12;

    static steps constant(double v) { return steps{{v}}; }
    static steps line() { return steps{{1, 1}}; }  // x itself: the counts 0 .. a line's length
    static steps unbounded() { return steps{{max_coefficient * 2}}; }

    bool bounded() const {
        return c.size() <= max_powers && std::all_of(c.begin(), c.end(), [](double v) { return v <= max_coefficient; });
    }
    size_t powers() const { return c.size(); }
    steps operator+(const steps& o) const {
        steps r;
        r.c.assign(std::max(c.size(), o.c.size()), 0);
        for (size_t i = 0; i < c.size(); ++i) r.c[i] += c[i];
        for (size_t i = 0; i < o.c.size(); ++i) r.c[i] += o.c[i];
        return r;
    }
    steps operator*(const steps& o) const {
        steps r;
        r.c.assign(c.size() + o.c.size() - 1, 0);
        for (size_t i = 0; i < c.size(); ++i)
            for (size_t j = 0; j < o.c.size(); ++j) r.c[i + j] += c[i] * o.c[j];
        return r;
    }
    double at(double x) const {
        if (!bounded()) return std::numeric_limits<double>::infinity();
        double v = 0;
        for (size_t i = c.size(); i-- > 0;) v = v * x + c[i];
        return v;
    }
};

// A stretch of pattern as the engine runs it: a place's try costs a + b * (what follows), b
// being the number of ways the stretch can end, each going on with the rest.
struct step_span {
    steps a = steps::constant(0);
    steps b = steps::constant(1);

    void then(const step_span& next) {
        a = a + b * next.a;
        b = b * next.b;
    }
    // Alternatives (one of them, or a group of one): each is tried in turn, each of its ends
    // passes the group's end and jump.
    static step_span choice(const std::vector<step_span>& branches) {
        step_span r;
        r.a = steps::constant(2);
        r.b = steps::constant(0);
        for (const step_span& s : branches) {
            r.a = r.a + s.a + steps::constant(2) * s.b;
            r.b = r.b + s.b;
        }
        return r;
    }
};

// Reads a pattern of the engine's Perl syntax as far as it must to tell the runs of characters
// every match holds. Whatever it does not know for certain makes the pattern unknown.
class pattern_reader {
public:
    pattern_reader(const std::u32string& p, bool ignore_case) : p_(p), ignore_case_(ignore_case) {}

    // The longest required run, empty when there is none or the pattern is unknown; at_start
    // when every match starts with it.
    std::u32string required(bool& within_lines, bool& at_start, steps& try_steps) {
        std::vector<std::u32string> runs;
        size_t i = 0;
        step_span whole;
        read_sequence(i, runs, whole);
        // The match's own state and the try's start and end.
        try_steps = whole.a + whole.b + steps::constant(3);
        within_lines = !crosses_lines_;
        at_start = false;
        if (unknown_ || i != p_.size()) return {};
        std::u32string best;
        for (const std::u32string& r : runs)
            if (r.size() > best.size()) best = r;
        at_start = !best.empty() && first_run_taken_ && !top_alternatives_ && best == first_run_;
        return best;
    }

private:
    // One level: until ")" or the end. Its runs are dropped when the level has alternatives.
    // level is the engine's work on it, as a group of its alternatives.
    void read_sequence(size_t& i, std::vector<std::u32string>& out, step_span& level) {
        std::vector<std::u32string> runs;
        std::u32string run;
        bool alternatives = false;
        std::vector<step_span> branches;
        step_span branch;
        const bool top = depth_ == 0;
        auto end_run = [&] {
            if (!run.empty()) {
                // The run that the pattern's first character to match began.
                if (top && first_run_open_ && !first_run_taken_) {
                    first_run_ = run;
                    first_run_taken_ = true;
                }
                runs.push_back(run);
            }
            run.clear();
        };
        while (i < p_.size() && !unknown_) {
            const char32_t c = p_[i];
            if (c == U')') break;
            if (c == U'|') {
                alternatives = true;
                if (top) top_alternatives_ = true;
                end_run();
                branches.push_back(branch);
                branch = step_span();
                ++i;
                continue;
            }
            // One atom: a character it matches for certain (0 when none), and for a group its runs.
            char32_t literal = 0;
            bool literal_atom = false;
            bool zero_width = false;  // matches no character: anchors and word bounds
            std::vector<std::u32string> inner;
            step_span atom;  // one state, one way on
            atom.a = steps::constant(1);
            bool group = false;
            if (c == U'\\') {
                if (i + 1 >= p_.size()) return fail();
                const char32_t e = p_[i + 1];
                i += 2;
                if (e == U'`' || e == U'\'') return fail();  // the whole text's ends
                if (e == U'<' || e == U'>') {
                    zero_width = true;  // word bounds
                } else if (e < 0x80 && !is_ascii_alnum(e) && e != U' ') {
                    literal = e;
                    literal_atom = true;
                } else if (!read_escape(e)) {
                    return fail();
                } else {
                    zero_width = e == U'b' || e == U'B';
                }
            } else if (c == U'[') {
                if (!read_class(i)) return fail();
            } else if (c == U'(') {
                ++i;
                if (i < p_.size() && p_[i] == U'?') {
                    if (i + 1 < p_.size() && p_[i + 1] == U':') i += 2;
                    else return fail();  // look-arounds, options and the like
                }
                ++depth_;
                read_sequence(i, inner, atom);
                --depth_;
                group = true;
                if (unknown_ || i >= p_.size() || p_[i] != U')') return fail();
                ++i;
            } else if (c == U'.' || c == U'^' || c == U'$') {
                zero_width = c != U'.';
                ++i;
            } else if (c == U'*' || c == U'+' || c == U'?' || c == U'{') {
                return fail();  // a quantifier with nothing before it
            } else {
                literal = c;
                literal_atom = true;
                ++i;
            }
            if (literal_atom && is_line_end(literal)) crosses_lines_ = true;

            int min_count = 1, max_count = 1;  // max_count -1: no bound
            if (!read_quantifier(i, min_count, max_count)) return fail();
            if (quantified_) atom = repeated(atom, group, min_count, max_count);
            branch.then(atom);
            const bool usable = literal_atom && !is_line_end(literal) &&
                                (!ignore_case_ || (literal < 0x80 && ascii_only_folds()[literal]));
            if (top && !zero_width && !consumed_) {
                consumed_ = true;
                first_run_open_ = usable && min_count >= 1;
            }
            if (min_count == 0) {
                end_run();
            } else if (usable) {
                run += ignore_case_ ? engine_fold(literal) : literal;
                if (quantified_) end_run();
            } else {
                end_run();
                for (std::u32string& r : inner) runs.push_back(std::move(r));
            }
        }
        end_run();
        if (!alternatives)
            for (std::u32string& r : runs) out.push_back(std::move(r));
        branches.push_back(branch);
        level = top && !alternatives ? branch : step_span::choice(branches);
    }

    // The work on a repeated atom. A single character is taken as often as it can be (at most a
    // line's length), then given back one at a time, the rest tried after each. A group repeated
    // more than once can be tried in more ways than any line length bounds.
    static step_span repeated(const step_span& atom, bool group, int min_count, int max_count) {
        step_span r;
        if (group) {
            if (max_count < 0 || max_count > 1) {
                r.a = steps::unbounded();
                return r;
            }
            r.a = steps::constant(2) + atom.a;
            r.b = atom.b + steps::constant(1);
            return r;
        }
        const steps counts = max_count < 0 ? steps::line() : steps::constant(std::max(1, max_count - min_count + 1));
        r.a = steps::constant(2) + counts;
        r.b = counts;
        return r;
    }

    // After an atom: its repetition, if any. min_count is its least count, max_count its most
    // (-1 for no bound).
    bool read_quantifier(size_t& i, int& min_count, int& max_count) {
        quantified_ = false;
        if (i >= p_.size()) return true;
        const char32_t c = p_[i];
        if (c == U'*' || c == U'?') {
            min_count = 0;
            max_count = c == U'?' ? 1 : -1;
            ++i;
        } else if (c == U'+') {
            max_count = -1;
            ++i;
        } else if (c == U'{') {
            size_t j = i + 1;
            int n = 0;
            bool digits = false;
            while (j < p_.size() && p_[j] >= U'0' && p_[j] <= U'9') {
                n = std::min(n * 10 + int(p_[j] - U'0'), 1000000);
                digits = true;
                ++j;
            }
            if (!digits) return false;
            max_count = n;
            if (j < p_.size() && p_[j] == U',') {
                ++j;
                max_count = -1;
                int m = 0;
                while (j < p_.size() && p_[j] >= U'0' && p_[j] <= U'9') {
                    m = std::min(m * 10 + int(p_[j] - U'0'), 1000000);
                    max_count = m;
                    ++j;
                }
            }
            if (j >= p_.size() || p_[j] != U'}') return false;
            min_count = n;
            i = j + 1;
        } else {
            return true;
        }
        quantified_ = true;
        // Lazy and possessive forms count the same.
        if (i < p_.size() && (p_[i] == U'?' || p_[i] == U'+')) ++i;
        return i >= p_.size() || (p_[i] != U'*' && p_[i] != U'+' && p_[i] != U'?' && p_[i] != U'{');
    }

    // An escape that matches no one character for certain; false for one this reader does not know.
    bool read_escape(char32_t e) {
        switch (e) {
        case U'b':
        case U'B':
        case U'd':
        case U'w':
        case U'S':
        case U't':
        case U'e':
        case U'a':
        case U'h': return true;
        case U'n':
        case U'r':
        case U'f':
        case U'v':
        case U's':
        case U'W':
        case U'D':
        case U'H': crosses_lines_ = true; return true;
        default: return false;  // anchors of the whole text, numbered and named references, code points, ...
        }
    }

    // A bracketed class, up to its closing bracket. Negated ones and those naming line ends or
    // spaces may match a line end.
    bool read_class(size_t& i) {
        ++i;
        if (i < p_.size() && p_[i] == U'^') {
            crosses_lines_ = true;
            ++i;
        }
        if (i < p_.size() && p_[i] == U']') ++i;
        bool escaped = false;
        while (i < p_.size() && p_[i] != U']') {
            const char32_t c = p_[i];
            if (c == U'[') return false;  // character classes by name, collating elements
            // A range from an escape or a control character may take in the line end.
            if (c < 0x20 || (c == U'-' && escaped)) crosses_lines_ = true;
            if (c == U'\\') {
                escaped = true;
                if (i + 1 >= p_.size()) return false;
                const char32_t e = p_[i + 1];
                if (is_ascii_alnum(e) && !read_escape(e)) return false;
                i += 2;
                continue;
            }
            if (is_line_end(c)) crosses_lines_ = true;
            ++i;
        }
        if (i >= p_.size()) return false;
        ++i;
        return true;
    }

    static bool is_ascii_alnum(char32_t c) {
        return (c >= U'0' && c <= U'9') || (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
    }

    void fail() { unknown_ = true; }

    const std::u32string& p_;
    bool ignore_case_;
    bool unknown_ = false;
    bool crosses_lines_ = false;
    bool quantified_ = false;
    int depth_ = 0;  // of groups
    // The pattern's first atom that matches a character: whether it begins a run, and that run.
    bool consumed_ = false;
    bool first_run_open_ = false;
    bool first_run_taken_ = false;
    bool top_alternatives_ = false;
    std::u32string first_run_;
};

}  // namespace

search_prefilter::search_prefilter(const std::u32string& find_text, bool regex, bool case_sensitive, bool whole_word) {
    ignore_case_ = !case_sensitive;
    const find_pattern fp = build_find_pattern(find_text, regex, case_sensitive, whole_word);
    // The buffer's flag bit 0: the expression is plain text.
    steps try_steps = steps::unbounded();
    if (fp.search_flags & 1) {
        // One state holds the text: a character at a time, at most, then the match.
        try_steps = steps::constant(double(fp.expression.size()) + 4);
        // The text itself; for ignore case its longest stretch of characters with ASCII matches only.
        within_lines_ = std::none_of(fp.expression.begin(), fp.expression.end(), is_line_end);
        std::u32string run;
        bool first_run = true;  // the run being read begins the text
        for (char32_t c : fp.expression) {
            const bool usable = !is_line_end(c) && (!ignore_case_ || (c < 0x80 && ascii_only_folds()[c]));
            if (usable) {
                run += ignore_case_ ? engine_fold(c) : c;
                if (run.size() > required_.size()) {
                    required_ = run;
                    at_start_ = first_run;
                }
            } else {
                run.clear();
                first_run = false;
            }
        }
    } else {
        required_ = pattern_reader(fp.expression, ignore_case_).required(within_lines_, at_start_, try_steps);
    }
    if (try_steps.bounded()) set_budget(try_steps.c, fp.expression.size());
    required_utf8_ = utf32_to_utf8(required_);
    required_run_ = byte_run(required_utf8_, ignore_case_);
    // The text search looks for one character first: the last that is no letter or digit (rarer
    // in text), or else the last digit; ignoring case, one that has a single form.
    for (int pass = 0; pass < 2 && anchor_ < 0; ++pass) {
        for (size_t k = required_.size(); k-- > 0;) {
            const char32_t c = required_[k];
            const bool digit = c >= U'0' && c <= U'9';
            const bool letter = (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
            if (pass == 0 ? (!digit && !letter && c != U' ') : digit) {
                anchor_ = int32_t(k);
                break;
            }
        }
    }
    if (anchor_ < 0 && !ignore_case_ && !required_.empty()) anchor_ = int32_t(required_.size() - 1);
}

namespace {

// The engine's bound on the work of one search: the larger of this and the square of the
// characters searched (at most engine_most_steps), and of this plus the characters times the
// square of the pattern's length. Work is counted from the search's start to its match or end.
constexpr double engine_base_steps = 100000;
constexpr double engine_most_steps = 100000000;

}  // namespace

// A text's search, from any place on, visits each place once, and a place that does not hold the
// required text costs a try that fails at once. The work stays within the engine's bound when
// each place's try stays within the share the pattern's length gives it; or, for tries that cost
// the same anywhere, within the square of the characters, when they are few enough.
void search_prefilter::set_budget(const std::vector<double>& counts, size_t pattern_size) {
    try_steps_ = counts;
    budget_ = budget_none;
    if (!active() || counts.empty()) return;
    steps_per_place_ = double(pattern_size) * double(pattern_size);
    if (counts.size() == 1) {
        const double f = counts[0];
        if (f <= steps_per_place_) {
            budget_ = budget_always;
        } else if (f * f <= engine_base_steps) {
            budget_ = budget_by_size;
            largest_size_ = size_t(engine_most_steps / f) - 1;
        }
        return;
    }
    // Work that grows with the line: only where every match starts with the required text, so
    // that a place without it costs a few steps, below its share.
    if (!within_lines_ || !at_start_ || pattern_size < 3) return;
    budget_ = budget_by_lines;
    int64_t low = -1, high = int64_t(1) << 40;  // low: within the share (or none is); high: past it
    while (high - low > 1) {
        const int64_t mid = low + (high - low) / 2;
        (try_steps(mid) <= steps_per_place_ ? low : high) = mid;
    }
    free_line_ = low;
}

double search_prefilter::try_steps(int64_t line_length) const {
    if (try_steps_.empty()) return std::numeric_limits<double>::infinity();
    const double x = double(line_length) + 1;
    double v = 0;
    for (size_t i = try_steps_.size(); i-- > 0;) v = v * x + try_steps_[i];
    return v;
}

bool search_prefilter::exact_for(size_t text_size) const {
    switch (budget_) {
    case budget_always:
    case budget_by_lines: return true;
    case budget_by_size: return text_size <= largest_size_;
    case budget_none: return !active();
    }
    return false;
}

bool search_budget::add_line(const std::u32string& text, size_t begin, size_t end) {
    const search_prefilter& f = prefilter_;
    if (!f.counts_lines() || int64_t(end - begin) <= f.free_line_) return true;
    // Each place of the line that holds the required text costs a try beyond its share.
    const double over = f.try_steps(int64_t(end - begin)) - f.steps_per_place_;
    const size_t m = f.required().size();
    for (int64_t at = f.find_in_text(text, begin); at >= 0 && size_t(at) + m <= end;
         at = f.find_in_text(text, size_t(at) + 1)) {
        excess_ += over;
        if (excess_ + f.steps_per_place_ > engine_base_steps) return false;
    }
    return true;
}

int64_t search_prefilter::find_in_bytes(const uint8_t* bytes, size_t size, size_t from) const {
    if (from >= size) return -1;
    const uint8_t* at = find_byte_run(bytes + from, size - from, required_run_);
    return at ? int64_t(at - bytes) : -1;
}

bool search_prefilter::bytes_may_match(const uint8_t* bytes, size_t size) const {
    return !active() || find_in_bytes(bytes, size, 0) >= 0;
}

int64_t search_prefilter::find_in_text(const std::u32string& text, size_t from) const {
    const size_t m = required_.size();
    if (anchor_ >= 0) {
        // The C library's wide search (wchar_t is a UTF-32 unit here) for the anchor, then the rest.
        static_assert(sizeof(wchar_t) == sizeof(char32_t));
        const size_t a = size_t(anchor_);
        const auto* units = reinterpret_cast<const wchar_t*>(text.data());
        const wchar_t* end = units + text.size();
        for (const wchar_t* p = units + from + a; from + m <= text.size() && p + (m - a) <= end;) {
            const wchar_t* hit = std::wmemchr(p, wchar_t(required_[a]), size_t(end - p));
            if (!hit || size_t(end - hit) < m - a) return -1;
            const size_t at = size_t(hit - units) - a;
            bool same = true;
            for (size_t k = 0; k < m && same; ++k) {
                const char32_t c = text[at + k];
                same = ignore_case_ ? (c < 0x80 && unicode_ascii_fold[c] == required_[k]) : c == required_[k];
            }
            if (same) return int64_t(at);
            p = hit + 1;
        }
        return -1;
    }
    if (!ignore_case_) {
        const size_t at = std::u32string_view(text).find(required_, from);
        return at == std::u32string_view::npos ? -1 : int64_t(at);
    }
    const char32_t first = required_[0];
    for (size_t i = from; i + required_.size() <= text.size(); ++i) {
        if (text[i] >= 0x80 || unicode_ascii_fold[text[i]] != first) continue;
        size_t k = 1;
        while (k < required_.size() && text[i + k] < 0x80 && unicode_ascii_fold[text[i + k]] == required_[k]) ++k;
        if (k == required_.size()) return int64_t(i);
    }
    return -1;
}

bool search_prefilter::text_may_match(const std::u32string& text) const {
    return !active() || find_in_text(text, 0) >= 0;
}

void search_prefilter::lines_holding(const std::u32string& text, const std::vector<int64_t>& line_starts,
                                     std::vector<int64_t>& lines) const {
    int64_t at = find_in_text(text, 0);
    while (at >= 0) {
        const int64_t line =
            int64_t(std::upper_bound(line_starts.begin(), line_starts.end(), at) - line_starts.begin()) - 1;
        lines.push_back(line);
        // On from the next line: one occurrence is enough to search a line.
        if (size_t(line + 1) >= line_starts.size()) break;
        at = find_in_text(text, size_t(line_starts[size_t(line + 1)]));
    }
}

int64_t utf8_text_offset(const uint8_t* bytes, size_t size) {
    size_t offset = 0;
    if (size >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) {
        offset = 3;
    } else {
        if (size >= 2 && ((bytes[0] == 0xFF && bytes[1] == 0xFE) || (bytes[0] == 0xFE && bytes[1] == 0xFF))) return -1;
        if (size >= 6 && ((!bytes[1] && !bytes[3] && !bytes[5] && bytes[0] && bytes[2] && bytes[4]) ||
                          (!bytes[0] && !bytes[2] && !bytes[4] && bytes[1] && bytes[3] && bytes[5])))
            return -1;
    }
    const substring text(reinterpret_cast<const char*>(bytes) + offset, reinterpret_cast<const char*>(bytes) + size);
    return utf8_is_valid(text) ? int64_t(offset) : -1;
}
