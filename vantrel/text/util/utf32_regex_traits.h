// Regular-expression character traits over UTF-32 code points for the regex library: classes
// and case folding come from the editor's own Unicode tables, never from a locale.
#pragma once

#include <boost/cstdint.hpp>
#include <boost/regex/config.hpp>
#include <boost/regex/v4/error_type.hpp>
#include <boost/regex/v4/syntax_type.hpp>

#include <cstddef>
#include <cstdint>
#include <locale>
#include <string>

class utf32_regex_traits {
public:
    typedef char32_t char_type;
    typedef std::size_t size_type;
    typedef std::u32string string_type;
    typedef std::locale locale_type;
    typedef uint32_t char_class_type;  // the class bits of the Unicode tables
    struct boost_extensions_tag {};

    static size_type length(const char_type* p) { return std::char_traits<char32_t>::length(p); }

    boost::regex_constants::syntax_type syntax_type(char_type c) const;
    boost::regex_constants::escape_syntax_type escape_syntax_type(char_type c) const;

    char_type translate(char_type c) const { return c; }
    // Case-insensitive matching compares simple case foldings.
    char_type translate_nocase(char_type c) const;
    char_type translate(char_type c, bool icase) const { return icase ? translate_nocase(c) : c; }
    char_type tolower(char_type c) const;
    char_type toupper(char_type c) const;

    // Code-point order; the primary key folds case.
    string_type transform(const char_type* p1, const char_type* p2) const { return string_type(p1, p2); }
    string_type transform_primary(const char_type* p1, const char_type* p2) const;

    // alpha, w, d, s, h, v, upper ...; 0 for an unknown name.
    char_class_type lookup_classname(const char_type* p1, const char_type* p2) const;
    string_type lookup_collatename(const char_type* p1, const char_type* p2) const;
    bool isctype(char_type c, char_class_type mask) const;

    // The digit value of c in the radix, -1 when it is none.
    int value(char_type c, int radix) const;
    // Reads digits from p1 (moving it past them); -1 when there are none or on overflow.
    boost::intmax_t toi(const char_type*& p1, const char_type* p2, int radix) const;

    locale_type imbue(locale_type l) { return l; }
    locale_type getloc() const { return locale_type::classic(); }
    std::string error_string(boost::regex_constants::error_type n) const;
};
