/*
 * Names, detects and converts line breaks. The tables and the counts in detect_line_ending are
 * indexed by line_ending_style, so their order must follow that enum. Loaded text goes through
 * normalise_line_endings chunk by chunk with one state variable, and to_windows_line_endings
 * expands line feeds again on the way out.
 */
#include "vantrel/text/line_endings.h"

#include <algorithm>

namespace {

const char* const names[4] = {"Windows", "LFCR", "Unix", "CR"};

// The 0 in the one-character rows is filler that separator_lengths keeps out of the result.
const char32_t separators[4][2] = {{U'\r', U'\n'}, {U'\n', U'\r'}, {U'\n', 0}, {U'\r', 0}};
const int separator_lengths[4] = {2, 2, 1, 1};

// What the last character read was, if it was a break that may still pair with the next one.
enum : int32_t { after_none = 0, after_cr = 1, after_lf = 2 };

bool known(int32_t index) { return index >= 0 && index <= 3; }

}  // namespace

const char* line_ending_name(int32_t index) { return names[known(index) ? index : 0]; }

bool parse_line_ending(substring name, int32_t& index) {
    for (int32_t i = 0; i < 4; ++i) {
        if (name.compare_nocase(substring(names[i])) == 0) {
            index = i;
            return true;
        }
    }
    return false;
}

usubstring line_ending_text(int32_t index) {
    if (!known(index)) index = 0;
    return usubstring(separators[index], separators[index] + separator_lengths[index]);
}

int32_t detect_line_ending(usubstring range, int32_t default_index) {
    int64_t counts[4] = {0, 0, 0, 0};
    const char32_t* p = range.begin();
    const char32_t* end = range.end();
    while (p != end) {
        char32_t c = *p++;
        // A pair is consumed whole, from the left: LF CR LF counts as one LF CR and one LF.
        if (c == U'\n') {
            if (p != end && *p == U'\r') {
                ++counts[line_ending_lfcr];
                ++p;
            } else {
                ++counts[line_ending_unix];
            }
        } else if (c == U'\r') {
            if (p != end && *p == U'\n') {
                ++counts[line_ending_windows];
                ++p;
            } else {
                ++counts[line_ending_cr];
            }
        }
    }
    int64_t largest = *std::max_element(counts, counts + 4);
    if (largest == 0) return default_index;
    // The order of this list settles ties: two LF and two CR LF give LF.
    for (int32_t style : {line_ending_unix, line_ending_windows, line_ending_cr, line_ending_lfcr}) {
        if (counts[style] == largest) return style;
    }
    return default_index;
}

// The write position never passes the read position, since one character in gives at most one out.
char32_t* normalise_line_endings(char32_t* begin, char32_t* end, int32_t& state) {
    // Every LF is looked at: one directly before a CR pairs with it, and one at the end of the
    // chunk pairs with a CR at the start of the next.
    char32_t* out = begin;
    for (char32_t* in = begin; in != end; ++in) {
        char32_t c = *in;
        if (state == after_cr) {
            if (c == U'\n') {
                state = after_none;
                continue;
            }
            // A second CR is a new break and may itself start a pair, so state stays: CR CR LF
            // gives two line feeds.
            if (c == U'\r') {
                *out++ = U'\n';
                continue;
            }
            *out++ = c;
            state = after_none;
        } else if (state == after_lf) {
            if (c == U'\r') {
                state = after_none;
                continue;
            }
            *out++ = c;
            // After another LF the state stays too, so LF LF CR also gives two.
            if (c != U'\n') state = after_none;
        } else if (c == U'\r' || c == U'\n') {
            *out++ = U'\n';
            state = c == U'\r' ? after_cr : after_lf;
        } else {
            *out++ = c;
        }
    }
    return out;
}

// Expects text with bare line feeds; an existing CR LF would become CR CR LF.
void to_windows_line_endings(std::u32string& text) {
    size_t feeds = static_cast<size_t>(std::count(text.begin(), text.end(), U'\n'));
    if (feeds == 0) return;
    std::u32string converted;
    converted.reserve(text.size() + feeds);
    for (char32_t c : text) {
        if (c == U'\n') converted.push_back(U'\r');
        converted.push_back(c);
    }
    text.swap(converted);
}
