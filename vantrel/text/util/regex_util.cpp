/*
 * Scans patterns and transform lists by hand and leaves matching to Boost. A transform list is
 * first split into its written parts by a state machine; each part is then compiled and its option
 * letters turned into match flags. Back-reference queries share one scanner that takes a callback.
 * Broken list entries and failures in the format rewrite are logged.
 */
#include "vantrel/text/util/regex_util.h"

#include "core/log.h"
#include "core/utf.h"

namespace {

bool is_digit(char32_t c) { return c >= U'0' && c <= U'9'; }

// Calls found(backslash, end of digits) for every back-reference; stops when it returns true.
template <typename Found>
void scan_back_references(usubstring pattern, Found found) {
    // Tracks whether the current character is escaped. In \\1 the second backslash is consumed as
    // an escaped character, so the 1 is plain text; in \12 the callback gets all three characters.
    bool after_backslash = false;
    for (const char32_t* p = pattern.begin(); p != pattern.end(); ++p) {
        if (!after_backslash) {
            after_backslash = *p == U'\\';
            continue;
        }
        after_backslash = false;
        if (!is_digit(*p)) continue;
        const char32_t* end = p;
        while (end != pattern.end() && is_digit(*end)) ++end;
        // Without a stop, the loop goes on from the first digit; the remaining digits pass as
        // ordinary characters, so a reference is reported once.
        if (found(p - 1, end)) return;
    }
}

bool has_option(const std::u32string& options, char32_t c) { return options.find(c) != std::u32string::npos; }

}  // namespace

std::u32string escape_regex(usubstring text) {
    static const std::u32string special = U".[]{}+*?|^$()-,=:!\\";
    std::u32string out;
    out.reserve(text.size());
    for (char32_t c : text) {
        // Characters outside ASCII are copied as they are, since the special set is all ASCII;
        // "a.b" becomes "a\.b".
        if (c < 128 && special.find(c) != std::u32string::npos) out += U'\\';
        out += c;
    }
    return out;
}

bool has_back_references(usubstring pattern) {
    bool found = false;
    // The lambda's assignment both records the hit and, by yielding true, ends the scan.
    scan_back_references(pattern, [&](const char32_t*, const char32_t*) { return found = true; });
    return found;
}

void find_back_references(usubstring pattern, std::vector<usubstring>& out) {
    scan_back_references(pattern, [&](const char32_t* begin, const char32_t* end) {
        out.emplace_back(begin, end);
        return false;
    });
}

utf32_regex compile_transform_regex(const regex_transform_text& transform) {
    utf32_regex::flag_type flags = boost::regex_constants::normal;
    if (has_option(transform.options, U'i')) flags |= boost::regex_constants::icase;
    return utf32_regex(transform.regex.data(), transform.regex.data() + transform.regex.size(), flags);
}

boost::regex_constants::match_flag_type transform_flags(const std::u32string& options) {
    boost::regex_constants::match_flag_type flags = boost::regex_constants::format_all;
    // The flags restrict, so a missing letter adds one: empty options give first-match-only and
    // single-line, while "gm" leaves just format_all.
    if (!has_option(options, U'g')) flags |= boost::regex_constants::format_first_only;
    if (!has_option(options, U'm')) flags |= boost::regex_constants::match_single_line;
    return flags;
}

void parseRegexes(usubstring text, std::vector<regex_transform>& out) {
    // The three slashes move the state from between to regex, format and options. "/a\/b/x/g;"
    // yields regex a\/b, format x and options g. A # starts a comment only between transforms or
    // among options; inside a regex or format it is literal.
    enum state { between, comment, regex, regex_escape, format, format_escape, options };
    out.clear();
    std::vector<regex_transform_text> transforms;
    state s = between;
    const char32_t* opened = nullptr;
    for (const char32_t* p = text.begin(); p != text.end(); ++p) {
        const char32_t c = *p;
        switch (s) {
        case between:
            if (c == U'/') {
                transforms.emplace_back();
                opened = p;
                s = regex;
            } else if (c == U'#') {
                s = comment;
            }
            break;
        case comment:
            if (c == U'\n') s = between;
            break;
        case regex:
            if (c == U'/') {
                s = format;
            } else {
                transforms.back().regex += c;
                // The backslash is already stored; the escape state stores the next character
                // unexamined, so an escaped slash does not end the field.
                if (c == U'\\') s = regex_escape;
            }
            break;
        case regex_escape:
            transforms.back().regex += c;
            s = regex;
            break;
        case format:
            if (c == U'/') {
                s = options;
            } else {
                transforms.back().format += c;
                if (c == U'\\') s = format_escape;
            }
            break;
        case format_escape:
            transforms.back().format += c;
            s = format;
            break;
        case options:
            // A slash here would join the options, so a semicolon, a newline or a comment has to
            // come before the next transform.
            if (c == U';' || c == U'\n') s = between;
            else if (c == U'#') s = comment;
            else transforms.back().options += c;
            break;
        }
    }
    // Text ending among the options is a complete transform, because the third slash was seen. In
    // the four states tested here the last element is the unfinished one, so removing it leaves
    // the earlier transforms intact.
    if (s == regex || s == regex_escape || s == format || s == format_escape) {
        LOG << "Malformed regex transform: " << utf32_to_utf8(usubstring(opened, text.end()));
        transforms.pop_back();
    }
    for (const regex_transform_text& t : transforms)
        out.push_back(regex_transform{compile_transform_regex(t), t.format, transform_flags(t.options)});
}

std::u32string rewriteFormatString(const std::u32string& format) {
    try {
        static const std::u32string pattern = U"(\\(?[0-9]+):";
        // Compiled on the first call and reused. It sits inside the try, so a failure to compile
        // is also logged and the format returned unchanged.
        static const utf32_regex conditional(pattern.data(), pattern.data() + pattern.size());
        static const std::u32string replacement = U"$1";
        // In "(?1:a:b)" the match is "1:", replaced by the captured "1"; the colon between a and b
        // follows no digit and stays.
        return boost::regex_replace(format, conditional, replacement);
    } catch (const std::exception& e) {
        LOG << "regex error: " << e.what();
        return format;
    }
}
