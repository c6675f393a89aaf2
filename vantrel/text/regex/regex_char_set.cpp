/*
 * Builds and combines the code-point sets that classes, escapes and properties in a pattern stand
 * for. ASCII members go into the bitmap, while members from 128 on stay a category mask until an
 * explicit range there makes toRangeMode expand the mask through the Unicode run table. POSIX
 * classes, escapes and \p{...} share namedClassSet. Union, intersection and equality work on the
 * masks when both sets are in category mode and otherwise expand both to range lists. An empty
 * range list means category mode, so a range result that comes out empty reads as mask 0.
 */
#include "vantrel/text/regex/regex_char_set.h"

#include "core/unicode_category.h"
#include "core/unicode_tables.h"
#include "core/utf.h"
#include "vantrel/text/regex/regex_parser.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// Mask bits follow the order of kShortCategoryNames: bits 0 to 4 are Lu to Lo, bits 22 to 24 are
// Zs to Zp, and bits 25, 27 and 29 are Cc, Cs and Cn.
constexpr uint32_t kLetters = 0x1F;
constexpr uint32_t kSeparators = 0x1C00000;
constexpr uint32_t kControlSurrogateUnassigned = 0x2A000000;
constexpr uint32_t kUpperLimit = 0x10FFFF;  // complements in range mode stop before it

// Appends the non-ASCII part of every run whose category is in mask.
void maskToRanges(uint32_t mask, RegexCharSet& out) {
    for (size_t i = 0; i < general_category_run_count; ++i) {
        uint32_t run = general_category_runs[i];
        if (!((mask >> general_category_run_category(run)) & 1)) continue;
        uint32_t first = std::max<uint32_t>(general_category_run_first(run), 128);
        // A run ends where the next one starts, so the table must hold one more entry after the
        // last counted run. Clamping both ends to 128 leaves a run that lies within ASCII empty,
        // and it is skipped.
        uint32_t next = std::max<uint32_t>(general_category_run_first(general_category_runs[i + 1]), 128);
        if (first < next) out.insertRange(first, next);
    }
}

// Gives a set of either mode as a range list. A category set is expanded into a temporary, so s
// keeps its own mode.
std::vector<RegexRange> rangesOf(const RegexCharSet& s) {
    if (s.rangeMode()) return s.ranges;
    RegexCharSet tmp;
    maskToRanges(s.categoryMask, tmp);
    return std::move(tmp.ranges);
}

// Names compared as code points against ASCII text.
bool nameIs(const char32_t* b, const char32_t* e, const char* name) {
    size_t n = std::strlen(name);
    if (static_cast<size_t>(e - b) != n) return false;
    for (size_t i = 0; i < n; ++i)
        if (static_cast<uint32_t>(b[i]) != static_cast<unsigned char>(name[i])) return false;
    return true;
}

// The POSIX class sets, by lower-case name; capitalised for \p{...}.
struct NamedClass {
    const char* posixName;
    // Null when \p{...} does not take the class under a capitalised name.
    const char* propertyName;
};
constexpr NamedClass kNamedClasses[] = {
    {"alnum", "Alnum"}, {"alpha", "Alpha"}, {"ascii", "ASCII"},   {"blank", "Blank"}, {"cntrl", "Cntrl"},
    {"digit", "Digit"}, {"graph", "Graph"}, {"lower", "Lower"},   {"print", "Print"}, {"punct", "Punct"},
    {"space", "Space"}, {"upper", "Upper"}, {"xdigit", "XDigit"}, {"other", nullptr}, {"word", nullptr},
};

// Expects an empty s, because graph and print negate the whole set and would flip whatever was
// there before. ignoreCase matters to lower and upper alone, which then take in all five letter
// categories. An unknown name returns false and leaves s as it was.
bool namedClassSet(const char* name, bool ignoreCase, RegexCharSet& s) {
    std::string n = name;
    if (n == "alnum") {
        s.addCategories(0x1FF);
    } else if (n == "alpha") {
        s.addCategories(0xFF);
    } else if (n == "ascii") {
        // An end of 128 touches the bitmap alone, so the set stays in category mode with mask 0.
        s.addRange(0, 128);
    } else if (n == "blank") {
        s.addCategory(ucat_Zs);
        s.addRange(9, 10);
    } else if (n == "cntrl") {
        s.addCategory(ucat_Cc);
    } else if (n == "other") {
        s.addCategories(0x3E000000);
    } else if (n == "digit") {
        s.addCategory(ucat_Nd);
    } else if (n == "graph") {
        s.addCategories(kControlSurrogateUnassigned | kSeparators);
        s.addRange(9, 14);
        s.negate();
    } else if (n == "lower") {
        if (ignoreCase) s.addCategories(kLetters);
        else s.addCategory(ucat_Ll);
    } else if (n == "print") {
        // Tab to carriage return are Cc, so the negation removes them and they have to be added
        // back after it.
        s.addCategories(kControlSurrogateUnassigned);
        s.negate();
        s.addCategories(kSeparators);
        s.addRange(9, 14);
    } else if (n == "punct") {
        s.addCategories(0x3F800);
    } else if (n == "space") {
        s.addCategories(kSeparators);
        s.addRange(9, 14);
    } else if (n == "upper") {
        if (ignoreCase) s.addCategories(kLetters);
        else s.addCategory(ucat_Lu);
    } else if (n == "xdigit") {
        s.addRange('0', '9' + 1);
        s.addRange('a', 'f' + 1);
        s.addRange('A', 'F' + 1);
    } else if (n == "word") {
        s.addCategories(0x9FF);
    } else {
        return false;
    }
    return true;
}

// The index is the category number that parseRegexProperty shifts into a mask, so
// kLongCategoryNames must keep the same order.
const char* const kShortCategoryNames[30] = {"Lu", "Ll", "Lt", "Lm", "Lo", "Mn", "Mc", "Me", "Nd", "Nl",
                                             "No", "Pc", "Pd", "Ps", "Pe", "Pi", "Pf", "Po", "Sm", "Sc",
                                             "Sk", "So", "Zs", "Zl", "Zp", "Cc", "Cf", "Cs", "Co", "Cn"};
const char* const kLongCategoryNames[30] = {"Uppercase_Letter",    "Lowercase_Letter",  "Titlecase_Letter",
                                            "Modifier_Letter",     "Other_Letter",      "Nonspacing_Mark",
                                            "Spacing_Mark",        "Enclosing_Mark",    "Decimal_Number",
                                            "Letter_Number",       "Other_Number",      "Connector_Punctuation",
                                            "Dash_Punctuation",    "Open_Punctuation",  "Close_Punctuation",
                                            "Initial_Punctuation", "Final_Punctuation", "Other_Punctuation",
                                            "Math_Symbol",         "Currency_Symbol",   "Modifier_Symbol",
                                            "Other_Symbol",        "Space_Separator",   "Line_Separator",
                                            "Paragraph_Separator", "Control",           "Format",
                                            "Surrogate",           "Private_Use",       "Unassigned"};
struct CategoryGroup {
    const char* name;
    uint32_t mask;
};
constexpr CategoryGroup kCategoryGroups[] = {
    {"Letter", 0x1F},
    {"L", 0x1F},
    {"Number", 0x700},
    {"N", 0x700},
    {"Mark", 0xE0},
    {"M", 0xE0},
    {"Punctuation", 0x3F800},
    {"P", 0x3F800},
    {"Symbol", 0x3C0000},
    {"S", 0x3C0000},
    {"Separator", 0x1C00000},
    {"Z", 0x1C00000},
    {"Other", 0x3E000000},
    {"C", 0x3E000000},
    {"L&", 0x7},
};

}  // namespace

// Word c >> 5, bit c & 31: 'A' is 65, so word 2, bit 1. Code points from 128 on are ignored, so
// callers may pass an end beyond the bitmap.
void RegexCharSet::setAsciiBits(uint32_t first, uint32_t end) {
    for (uint32_t c = first; c < end && c < 128; ++c) ascii[c >> 5] |= 1u << (c & 31);
}

void RegexCharSet::insertRange(uint32_t first, uint32_t end) {
    if (first >= end) return;
    // A range beyond the last one with a gap between is appended without a search; ascending input
    // such as the category runs mostly takes this path or merges with the last range.
    if (ranges.empty() || first > ranges.back().end) {
        ranges.push_back({first, end});
        return;
    }
    auto it = std::lower_bound(ranges.begin(), ranges.end(), first,
                               [](const RegexRange& r, uint32_t v) { return r.first < v; });
    // A previous range that merely touches first is extended too, which keeps neighbours from
    // touching.
    if (it != ranges.begin() && std::prev(it)->end >= first) {
        --it;
        it->end = std::max(it->end, end);
    } else {
        it = ranges.insert(it, {first, end});
    }
    auto next = std::next(it);
    // With [200,210) and [220,230), inserting [205,220) extends the first to 220, which then
    // reaches the second and absorbs it, leaving [200,230).
    while (next != ranges.end() && next->first <= it->end) {
        it->end = std::max(it->end, next->end);
        ++next;
    }
    ranges.erase(std::next(it), next);
}

// Must run before the first range is inserted: from then on contains ignores the mask, and
// categories not yet expanded would be lost. With ranges present the mask has already been
// expanded.
void RegexCharSet::toRangeMode() {
    if (!ranges.empty()) return;
    maskToRanges(categoryMask, *this);
    categoryMask = 0;
}

// [100,200) sets bits 100 to 127 and inserts [128,200). A range that ends at 128 or below leaves
// the mode alone.
void RegexCharSet::addRange(uint32_t first, uint32_t end) {
    setAsciiBits(first, std::min<uint32_t>(end, 128));
    if (end > 128 && first < end) {
        toRangeMode();
        insertRange(std::max<uint32_t>(first, 128), end);
    }
}

void RegexCharSet::addRangeFolded(uint32_t first, uint32_t end) {
    addRange(first, end);
    // Nothing from U+118E0 on has case partners.
    for (uint32_t c = first; c < end && c < 0x118E0; ++c) {
        // Follows the chain of case variants until it returns to c, for at most 8 steps. A code
        // point that is its own next variant adds nothing; a partner from 128 on puts the set into
        // range mode.
        uint32_t x = unicode_next_case_variant(c);
        for (int steps = 0; x != c && steps < 8; ++steps) {
            addRange(x, x + 1);
            x = unicode_next_case_variant(x);
        }
    }
}

void RegexCharSet::addCategory(int category) { addCategories(1u << category); }

void RegexCharSet::addCategories(uint32_t mask) {
    // In range mode the mask is ignored, so the categories must be added as ranges. The loop below
    // fills the bitmap in both modes, since contains does not consult the mask for ASCII.
    if (ranges.empty()) categoryMask |= mask;
    else maskToRanges(mask, *this);
    for (size_t i = 0; i < general_category_run_count; ++i) {
        uint32_t run = general_category_runs[i];
        uint32_t first = general_category_run_first(run);
        if (first >= 128) break;
        if ((mask >> general_category_run_category(run)) & 1)
            setAsciiBits(first, general_category_run_first(general_category_runs[i + 1]));
    }
}

// Flips everything the set holds so far, so callers negate only once a set is complete.
void RegexCharSet::negate() {
    for (uint32_t& w : ascii) w = ~w;
    if (ranges.empty()) {
        categoryMask = ~categoryMask;
        return;
    }
    // The complement is the gaps between the ranges: [200,210) gives [0,200) and
    // [210,kUpperLimit). The part of a gap below 128 does not affect contains, which answers ASCII
    // from the bitmap.
    std::vector<RegexRange> gaps;
    uint32_t start = 0;
    for (const RegexRange& r : ranges) {
        if (r.first > start) gaps.push_back({start, r.first});
        start = std::max(start, r.end);
    }
    if (start < kUpperLimit) gaps.push_back({start, kUpperLimit});
    ranges = std::move(gaps);
}

bool RegexCharSet::containsRange(uint32_t cp) const {
    // Finds the first range that ends after cp, the only one that can hold it. With [200,210) and
    // [220,230), 210 finds the second, whose first is greater, so the answer is false.
    auto it =
        std::upper_bound(ranges.begin(), ranges.end(), cp, [](uint32_t v, const RegexRange& r) { return v < r.end; });
    return it != ranges.end() && it->first <= cp;
}

bool RegexCharSet::contains(uint32_t cp) const {
    // The category lookup is skipped where the other overload ignores its argument; ucat_Cn is
    // just a filler there.
    return contains(cp, cp < 128 || !ranges.empty() ? ucat_Cn : unicode_general_category(cp));
}

bool RegexCharSet::operator==(const RegexCharSet& o) const {
    if (!std::equal(std::begin(ascii), std::end(ascii), std::begin(o.ascii))) return false;
    // One set may hold as a mask what the other holds as ranges, so both are compared as range
    // lists.
    if (rangeMode() || o.rangeMode()) return rangesOf(*this) == rangesOf(o);
    return categoryMask == o.categoryMask;
}

RegexCharSet regexSetUnion(const RegexCharSet& a, const RegexCharSet& b) {
    RegexCharSet r;
    for (int i = 0; i < 4; ++i) r.ascii[i] = a.ascii[i] | b.ascii[i];
    if (!a.rangeMode() && !b.rangeMode()) {
        r.categoryMask = a.categoryMask | b.categoryMask;
        return r;
    }
    // Starts from the sorted list of a and lets insertRange merge the ranges of b into it.
    r.ranges = rangesOf(a);
    for (const RegexRange& x : rangesOf(b)) r.insertRange(x.first, x.end);
    return r;
}

RegexCharSet regexSetIntersection(const RegexCharSet& a, const RegexCharSet& b) {
    RegexCharSet r;
    for (int i = 0; i < 4; ++i) r.ascii[i] = a.ascii[i] & b.ascii[i];
    if (!a.rangeMode() && !b.rangeMode()) {
        r.categoryMask = a.categoryMask & b.categoryMask;
        return r;
    }
    // Both lists are sorted and disjoint, so one pass meets every overlapping pair.
    std::vector<RegexRange> x = rangesOf(a), y = rangesOf(b);
    size_t i = 0, j = 0;
    while (i < x.size() && j < y.size()) {
        uint32_t first = std::max(x[i].first, y[j].first), end = std::min(x[i].end, y[j].end);
        if (first < end) r.insertRange(first, end);
        // The range that ends first cannot meet anything further on, so its side advances:
        // [200,210) and [205,220) give [205,210), then i moves on.
        if (x[i].end < y[j].end) ++i;
        else ++j;
    }
    return r;
}

int32_t internRegexSet(const RegexCharSet& set, std::vector<RegexCharSet>& setList) {
    // Compares by value, one set after another. Sets are appended at the end, so indices handed
    // out earlier stay valid.
    for (size_t i = 0; i < setList.size(); ++i)
        if (setList[i] == set) return static_cast<int32_t>(i);
    setList.push_back(set);
    return static_cast<int32_t>(setList.size() - 1);
}

bool addPosixClass(const char32_t* b, const char32_t* e, bool ignoreCase, RegexCharSet& set) {
    for (const NamedClass& c : kNamedClasses) {
        if (!nameIs(b, e, c.posixName)) continue;
        // Built apart and then united, because namedClassSet may negate the set it is given.
        RegexCharSet cls;
        namedClassSet(c.posixName, ignoreCase, cls);
        set = regexSetUnion(set, cls);
        return true;
    }
    return false;
}

RegexCharSet regexEscapeSet(int tokenKind) {
    RegexCharSet s;
    switch (tokenKind) {
    case RegexToken::Word:
    case RegexToken::NotWord: namedClassSet("word", false, s); break;
    case RegexToken::Space:
    case RegexToken::NotSpace: namedClassSet("space", false, s); break;
    case RegexToken::Digit:
    case RegexToken::NotDigit: namedClassSet("digit", false, s); break;
    // Reached by HexDigit and NotHexDigit. The negated kinds build the plain class first and are
    // flipped below.
    default: namedClassSet("xdigit", false, s); break;
    }
    if (tokenKind == RegexToken::NotWord || tokenKind == RegexToken::NotSpace || tokenKind == RegexToken::NotDigit ||
        tokenKind == RegexToken::NotHexDigit)
        s.negate();
    return s;
}

// Tries the class names, then the short and long category names, then the groups; the first match
// wins. The cursor moves past the brace on success alone.
bool parseRegexProperty(RegexParser& p, bool negated, bool ignoreCase, RegexCharSet& set) {
    set = RegexCharSet();
    size_t start = p.cursor;
    // The closing brace must be among the 30 code points from the cursor, so a name has at most
    // 29. This bounds the scan when the brace is absent.
    size_t limit = std::min(p.end, start + 30);
    size_t close = start;
    while (close < limit && p.pattern[close] != U'}') ++close;
    if (close == limit) {
        p.fail("Expected }", std::min(p.end, start + 29));
        return false;
    }
    if (close == start) {
        p.fail("Expected category name", close);
        return false;
    }
    const char32_t* b = p.pattern.data() + start;
    const char32_t* e = p.pattern.data() + close;
    bool found = false;
    for (const NamedClass& c : kNamedClasses) {
        if (c.propertyName && nameIs(b, e, c.propertyName)) {
            namedClassSet(c.posixName, ignoreCase, set);
            found = true;
            break;
        }
    }
    for (int pass = 0; pass < 2 && !found; ++pass) {
        const char* const* names = pass == 0 ? kShortCategoryNames : kLongCategoryNames;
        for (int c = 0; c < 30; ++c) {
            if (!nameIs(b, e, names[c])) continue;
            // With ignoreCase, Lu and Ll both widen to the five letter categories; the others keep
            // their single bit.
            set.addCategories(ignoreCase && c <= ucat_Ll ? kLetters : 1u << c);
            found = true;
            break;
        }
    }
    for (const CategoryGroup& g : kCategoryGroups) {
        if (found) break;
        if (nameIs(b, e, g.name)) {
            set.addCategories(g.mask);
            found = true;
        }
    }
    if (!found) {
        std::string name = utf32_to_utf8(usubstring(b, e));
        p.fail("Unknown category name \"" + name + "\"", start);
        return false;
    }
    p.cursor = close + 1;
    // Applied after any widening for case, so the complement excludes the partners as well.
    if (negated) set.negate();
    return true;
}
