/*
 * Answers the regex library's questions about characters while it parses and matches: what a
 * character means in a pattern, how it folds, which class it belongs to and what digit it stands
 * for. Syntax meanings, collating names and error texts come from Boost's defaults, folding and
 * classes from the Unicode tables. The object holds no state, and the masks from lookup_classname
 * are what isctype later tests.
 */
#include "vantrel/text/util/utf32_regex_traits.h"

#include "core/unicode_tables.h"
#include "core/usubstring.h"

#include <boost/regex.hpp>

#include <limits>

boost::regex_constants::syntax_type utf32_regex_traits::syntax_type(char_type c) const {
    // The range test must precede the narrowing: U+0128 cut to a char would be 0x28, an opening
    // parenthesis. Characters outside the range are plain literals.
    return (c > 0 && c < 0x7f) ? boost::BOOST_REGEX_DETAIL_NS::get_default_syntax_type(static_cast<char>(c))
                               : boost::regex_constants::syntax_char;
}

boost::regex_constants::escape_syntax_type utf32_regex_traits::escape_syntax_type(char_type c) const {
    return (c > 0 && c < 0x7f) ? boost::BOOST_REGEX_DETAIL_NS::get_default_escape_syntax_type(static_cast<char>(c))
                               : boost::regex_constants::syntax_char;
}

utf32_regex_traits::char_type utf32_regex_traits::translate_nocase(char_type c) const {
    // The bound keeps the index inside the ASCII part; larger code points take the general folding
    // lookup.
    if (c < 0x80) return unicode_ascii_fold[c];
    return static_cast<char_type>(unicode_simple_fold(c));
}

utf32_regex_traits::char_type utf32_regex_traits::tolower(char_type c) const { return translate_nocase(c); }

utf32_regex_traits::char_type utf32_regex_traits::toupper(char_type c) const {
    if (c < 0x80) return (c >= U'a' && c <= U'z') ? c - 32 : c;
    // The upper-case member of the character's case class, when it has one.
    for (uint32_t v = unicode_next_case_variant(c); v != c; v = unicode_next_case_variant(v)) {
        if (unicode_isctype(v, uclass_upper)) return static_cast<char_type>(v);
    }
    return c;
}

utf32_regex_traits::string_type utf32_regex_traits::transform_primary(const char_type* p1, const char_type* p2) const {
    string_type result(p1, p2);
    // Characters that differ just in case get equal keys, so "A" and "a" share a primary key.
    for (char_type& c : result) c = translate_nocase(c);
    return result;
}

utf32_regex_traits::char_class_type utf32_regex_traits::lookup_classname(const char_type* p1,
                                                                         const char_type* p2) const {
    return unicode_class_mask(usubstring(p1, p2));
}

utf32_regex_traits::string_type utf32_regex_traits::lookup_collatename(const char_type* p1, const char_type* p2) const {
    std::string narrow;
    for (const char_type* p = p1; p != p2; ++p) {
        // The name table is keyed by narrow strings, so a character beyond ASCII can only stand
        // for itself; a longer name containing one yields the empty string, meaning no such
        // element.
        if (*p >= 0x80) return p2 - p1 == 1 ? string_type(p1, p2) : string_type();
        narrow += static_cast<char>(*p);
    }
    std::string name = boost::BOOST_REGEX_DETAIL_NS::lookup_default_collate_name(narrow);
    if (!name.empty()) return string_type(name.begin(), name.end());
    // A single character without a name in the table is its own collating element.
    return p2 - p1 == 1 ? string_type(p1, p2) : string_type();
}

bool utf32_regex_traits::isctype(char_type c, char_class_type mask) const { return unicode_isctype(c, mask); }

int utf32_regex_traits::value(char_type c, int radix) const {
    int v = -1;
    if (c >= U'0' && c <= U'9') v = static_cast<int>(c - U'0');
    else if (c >= U'a' && c <= U'f') v = static_cast<int>(c - U'a') + 10;
    else if (c >= U'A' && c <= U'F') v = static_cast<int>(c - U'A') + 10;
    // Digits are read as hexadecimal first and then held against the radix: "9" in radix 8 gives
    // 9, which is not below 8, so -1.
    return v < radix ? v : -1;
}

boost::intmax_t utf32_regex_traits::toi(const char_type*& p1, const char_type* p2, int radix) const {
    // p1 stays where it was when no digit comes first.
    if (p1 == p2 || value(*p1, radix) < 0) return -1;
    const boost::intmax_t limit = std::numeric_limits<boost::intmax_t>::max() / radix;
    boost::intmax_t result = 0;
    while (p1 != p2) {
        int v = value(*p1, radix);
        // Stops at the first non-digit and leaves p1 on it: "12}" in radix 10 returns 12 with p1
        // at the brace.
        if (v < 0) break;
        if (result > limit) return -1;
        result = result * radix + v;
        ++p1;
    }
    return result;
}

std::string utf32_regex_traits::error_string(boost::regex_constants::error_type n) const {
    return boost::BOOST_REGEX_DETAIL_NS::get_default_error_string(n);
}
