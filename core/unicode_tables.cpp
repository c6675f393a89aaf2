/*
 * Maps code points between cases, tests them against character classes and steps over combining
 * marks. Case mapping uses hashed tables or sorted runs, plus fixed offsets for a few ranges above
 * U+FFFF. For classes, unicode_class_mask turns a name into a bit mask, and unicode_isctype checks
 * that mask against bits derived from the general category and from a few explicit ranges.
 */
#include "core/unicode_tables.h"

#include "core/unicode_category.h"
#include "core/unicode_data.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace {

// Tries the slot given by the low bits, then one given by a multiplicative hash; a miss in both
// means c maps to itself. Entries store 16-bit sources, so c must not exceed 0xFFFF, and mask must
// be the table size minus one.
uint32_t map_lookup(const uint32_t* map, uint32_t mask, uint32_t c) {
    uint32_t e = map[c & mask];
    if ((e & 0xFFFF) == c) return e >> 16;
    e = map[((c * 0xFFFFE995u) >> 3) & mask];
    if ((e & 0xFFFF) == c) return e >> 16;
    return c;
}

// The class bits that follow from the general category alone.
constexpr std::array<uint32_t, 30> category_class_bits() {
    std::array<uint32_t, 30> bits{};
    for (int c = 0; c < 30; ++c) {
        uint32_t b = 0;
        if (c != ucat_Cc && c != ucat_Cs && c != ucat_Cn) b |= uclass_print;
        if (c == ucat_Zs || c == ucat_Zl || c == ucat_Zp) b |= uclass_space;
        if (c == ucat_Zs) b |= uclass_blank;
        if (c == ucat_Cc) b |= uclass_cntrl;
        if (c == ucat_Lu) b |= uclass_upper;
        if (c == ucat_Ll) b |= uclass_lower;
        // These range tests rely on the order of the category enum: the letter categories come
        // first, up to ucat_Lo, then marks and ucat_Nd, and the punctuation categories are
        // contiguous.
        if (c <= ucat_Lo) b |= uclass_alpha;
        if (c == ucat_Nd) b |= uclass_digit;
        if (c >= ucat_Pc && c <= ucat_Po) b |= uclass_punct;
        if (c <= ucat_Nd || c == ucat_Pc) b |= uclass_word_addition;
        bits[c] = b;
    }
    return bits;
}
// Indexed by general category, 0 to 29, and computed at compile time.
constexpr std::array<uint32_t, 30> kCategoryBits = category_class_bits();

bool is_horizontal_space(uint32_t c) {
    return c == 0x09 || c == 0x20 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

bool is_vertical_space(uint32_t c) { return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029; }

// A mask may combine several classes: alnum is 96, which is alpha 32 plus digit 64, and
// unicode_isctype accepts a code point that has either bit.
struct class_name {
    const char* name;
    uint32_t mask;
};
// Sorted by name.
constexpr class_name kClassNames[] = {
    {"alnum", 96}, {"alpha", 32},     {"blank", 512}, {"cntrl", 4}, {"d", 64},      {"digit", 64},  {"graph", 224},
    {"h", 4096},   {"l", 16},         {"lower", 16},  {"print", 2}, {"punct", 128}, {"s", 1},       {"space", 1},
    {"u", 8},      {"unicode", 2048}, {"upper", 8},   {"v", 8192},  {"w", 1120},    {"word", 1120}, {"xdigit", 256},
};

// Code points against the name's bytes, as unsigned values; a prefix orders first.
int compare_name(const char32_t* b, const char32_t* e, const char* name) {
    for (; b != e && *name; ++b, ++name) {
        uint32_t x = static_cast<uint32_t>(*b), y = static_cast<unsigned char>(*name);
        if (x != y) return x < y ? -1 : 1;
    }
    if (b != e) return 1;
    return *name ? -1 : 0;
}

// Binary search over the half-open span [lo, hi), so a new name must be inserted in the order
// compare_name uses. No entry has mask 0, which leaves 0 free to mean an unknown name.
uint32_t find_class(const char32_t* b, const char32_t* e) {
    size_t lo = 0, hi = std::size(kClassNames);
    while (lo < hi) {
        size_t mid = (lo + hi) / 2;
        int c = compare_name(b, e, kClassNames[mid].name);
        if (c == 0) return kClassNames[mid].mask;
        if (c < 0) hi = mid;
        else lo = mid + 1;
    }
    return 0;
}

}  // namespace

// ASCII comes back unchanged, capitals included; unicode_class_mask therefore folds ASCII through
// unicode_ascii_fold instead.
uint32_t unicode_simple_fold(uint32_t c) {
    if (c >= 0x80 && c <= 0xFFFF) return map_lookup(unicode_fold_map, 0x7FF, c);
    if (c >= 0x10400 && c <= 0x10427) return c + 40;
    if (c >= 0x118A0 && c <= 0x118BF) return c + 32;
    return c;
}

uint32_t unicode_tolower(uint32_t c) {
    if (c < 0x80) return unicode_ascii_fold[c];
    const uint32_t* begin = unicode_lower_runs;
    const uint32_t* end = begin + unicode_lower_run_count;
    const uint32_t* run = std::upper_bound(begin, end, std::min<uint32_t>(c, 0x1FFFFF) << 11 | 0x7FF);
    // c lies before the first run, so there is no entry to step back to.
    if (run == begin) return c;
    --run;
    // Runs never interleave, so only the last run starting at or before c can hold it.
    uint32_t offset = c - (*run >> 11);
    // With step 2, an odd offset is a code point between two members of the run and is returned
    // unchanged below.
    uint32_t step = (*run & 1) + 1;
    uint32_t length = (*run >> 1 & 0x3FF) + 1;
    if (offset % step != 0 || offset / step >= length) return c;
    // A negative delta works too, because the unsigned addition wraps around.
    return c + static_cast<uint32_t>(unicode_lower_deltas[run - begin]);
}

// Above U+FFFF the variants form pairs: 0x10400 gives 0x10428, which gives 0x10400 again. A result
// equal to c means there is no other variant.
uint32_t unicode_next_case_variant(uint32_t c) {
    if (c == 0) return c;
    if (c <= 0xFFFF) return map_lookup(unicode_variant_map, 0xFFF, c);
    if (c >= 0x10400 && c <= 0x10427) return c + 40;
    if (c >= 0x10428 && c <= 0x1044F) return c - 40;
    if (c >= 0x118A0 && c <= 0x118BF) return c + 32;
    if (c >= 0x118C0 && c <= 0x118DF) return c - 32;
    return c;
}

bool unicode_isctype(uint32_t c, uint32_t mask) {
    uint32_t bits = kCategoryBits[unicode_general_category(c)];
    // Tab, line feed and U+0085 are control characters by category, which carries no space bit in
    // kCategoryBits, so it is added here.
    if ((c >= 0x09 && c <= 0x0E) || c == 0x85) bits |= uclass_space;
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f')) bits |= uclass_xdigit;
    // The category cannot tell these two classes apart, so the explicit lists are consulted, but
    // only when the mask asks for them.
    if (mask & (uclass_horizontal_space | uclass_vertical_space)) {
        if (is_horizontal_space(c)) bits |= uclass_horizontal_space;
        if (is_vertical_space(c)) bits |= uclass_vertical_space;
    }
    return (bits & mask) != 0;
}

uint32_t unicode_class_mask(usubstring name) {
    const char32_t* b = name.begin();
    const char32_t* e = name.end();
    // The exact spelling is tried first; "Alpha" misses here, is folded to "alpha" and then gives
    // 32.
    if (uint32_t m = find_class(b, e)) return m;
    constexpr size_t kLongest = 8;  // no name is longer; a longer one cannot match after folding
    // Also bounds the writes to folded, since each code point folds to exactly one.
    if (e - b > static_cast<ptrdiff_t>(kLongest)) return 0;
    char32_t folded[kLongest];
    size_t n = 0;
    for (const char32_t* p = b; p != e; ++p) {
        uint32_t c = static_cast<uint32_t>(*p);
        folded[n++] = static_cast<char32_t>(c < 0x80 ? unicode_ascii_fold[c] : unicode_simple_fold(c));
    }
    return find_class(folded, folded + n);
}

bool is_combining_mark(uint32_t c) {
    return (c >= 0x0300 && c <= 0x036F) || (c >= 0x1AB0 && c <= 0x1AFF) || (c >= 0x1DC0 && c <= 0x1DFF) ||
           (c >= 0x20D0 && c <= 0x20FF) || (c >= 0xFE20 && c <= 0xFE2F);
}

// Moves past one code point and the combining marks after it: from "e", U+0301, "x" it advances by
// two. A mark at the very start counts as the base, so each call makes progress until end.
const char32_t* next_grapheme(const char32_t* position, const char32_t* end) {
    if (position == end) return end;
    ++position;
    while (position != end && is_combining_mark(static_cast<uint32_t>(*position))) ++position;
    return position;
}
