#include "core/path_pattern.h"

#include "core/utf.h"

namespace {

// Walks UTF-8 text one code point at a time; a byte that does not decode counts as one
// code point of its own value.
struct utf8_iterator {
    const char* pos;
    const char* next;
    const char* end;
    uint32_t cp = 0;

    utf8_iterator(const char* begin, const char* end) : pos(begin), next(begin), end(end) { decode(); }

    bool done() const { return pos == end; }
    void advance() {
        pos = next;
        decode();
    }
    void seek(const char* at) {
        pos = at;
        decode();
    }

private:
    void decode() {
        next = pos;
        if (pos == end) {
            cp = 0;
            return;
        }
        char32_t out[1];
        char32_t* o = out;
        const char* in = pos;
        utf8_decode_utf32(in, end, o, out + 1, false);
        if (o == out + 1) {
            cp = uint32_t(out[0]);
            next = in;
        } else {
            cp = uint8_t(*pos);
            next = pos + 1;
        }
    }
};

uint32_t fold(uint32_t c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; }

}  // namespace

bool glob_match(substring pattern, substring text) {
    if (pattern.empty()) return true;
    utf8_iterator p(pattern.begin(), pattern.end());
    utf8_iterator t(text.begin(), text.end());

    while (!t.done() && (p.done() || p.cp != '*')) {
        if (p.done() || (p.cp != '?' && fold(p.cp) != fold(t.cp))) return false;
        p.advance();
        t.advance();
    }

    const char* star_pattern = nullptr;  // pattern position after the last star
    const char* restart = nullptr;       // where the text resumes when the star takes one more
    while (!t.done()) {
        if (!p.done() && p.cp == '*') {
            p.advance();
            if (p.done()) return true;
            star_pattern = p.pos;
            restart = t.next;
        } else if (!p.done() && (p.cp == '?' || fold(p.cp) == fold(t.cp))) {
            p.advance();
            t.advance();
        } else {
            p.seek(star_pattern);
            t.seek(restart);
            restart = t.next;
        }
    }
    while (!p.done() && p.cp == '*') p.advance();
    return p.done();
}

path_pattern::path_pattern(substring text) : text_(text.str()) {
    if (text.find_char('/')) {
        kind_ = with_folder;
    } else if (text.size() <= 1 || text[0] != '*') {
        kind_ = wildcard;
    } else {
        kind_ = suffix;
        for (size_t i = 1; i < text.size(); ++i)
            if (text[i] == '*' || text[i] == '?') kind_ = wildcard;
    }
}

bool path_pattern::matches_name(substring name) const {
    if (kind_ == suffix) return name.ends_with_nocase(substring(text_).substr(1));
    return glob_match(text_, name);
}

bool path_pattern::matches(substring name, substring folder) const {
    if (kind_ != with_folder) return matches_name(name);
    std::string widened = text_[0] == '/' || text_[0] == '*' ? text_ : "*/" + text_ + "*";
    std::string joined = folder.str();
    joined += '/';
    joined.append(name.data(), name.size());
    return glob_match(widened, joined);
}

bool any_pattern_matches_name(const std::vector<path_pattern>& patterns, substring name) {
    for (const path_pattern& p : patterns)
        if (p.matches_name(name)) return true;
    return false;
}

bool any_pattern_matches(const std::vector<path_pattern>& patterns, substring name, substring folder) {
    for (const path_pattern& p : patterns)
        if (p.matches(name, folder)) return true;
    return false;
}

bool path_filter::matches_name(substring name) const {
    if (!include.empty() && !any_pattern_matches_name(include, name)) return false;
    return !any_pattern_matches_name(exclude, name);
}

bool path_filter::matches_path(substring name, substring folder) const {
    if (!include.empty() && !any_pattern_matches(include, name, folder)) return false;
    return !any_pattern_matches(exclude, name, folder);
}
