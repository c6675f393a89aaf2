// Small regular-expression helpers of the text engine: escaping literal text for a pattern,
// finding back-references, TextMate-style transform lists ("/regex/format/options") compiled
// for the regex library, and the rewrite of TextMate conditional format strings.
#pragma once

#include <string>
#include <vector>

#include <boost/regex.hpp>

#include "core/usubstring.h"
#include "vantrel/text/util/utf32_regex.h"

// Every one of . [ ] { } + * ? | ^ $ ( ) - , = : ! and the backslash gets a backslash before it.
std::u32string escape_regex(usubstring text);

// Whether an unescaped backslash is followed by a decimal digit.
bool has_back_references(usubstring pattern);

// Appends, for every unescaped backslash followed by digits, the backslash and all its digits.
void find_back_references(usubstring pattern, std::vector<usubstring>& out);

// One transform as written: its regex, format and options, escapes kept as written.
struct regex_transform_text {
    std::u32string regex;
    std::u32string format;
    std::u32string options;
};

struct regex_transform {
    utf32_regex regex;
    std::u32string format;
    boost::regex_constants::match_flag_type flags;
};

// Parses a transform list and compiles each complete transform into out (emptied first), in
// order. A transform cut off by the end of the text is logged and dropped. A regex that does
// not compile throws the regex library's error; the transforms before it stay in out.
void parseRegexes(usubstring text, std::vector<regex_transform>& out);

// The library's default syntax, case-insensitive when the options hold "i".
utf32_regex compile_transform_regex(const regex_transform_text& transform);

// Always the extended format syntax; the first match only unless the options hold "g"; line
// anchors at the ends of the whole text only unless they hold "m".
boost::regex_constants::match_flag_type transform_flags(const std::u32string& options);

// Drops the colon after every run of digits, which turns TextMate's conditional "(?1:a:b)"
// into the library's "(?1a:b)".
std::u32string rewriteFormatString(const std::u32string& format);
