/*
 * Turns file paths into short folder hints in three passes: cut each path to its folder, strip
 * leading components while all paths share them, then abbreviate long remainders. The substrings
 * are narrowed in place over the caller's text until the last pass copies them into the arena.
 */
#include "quillet_text/path_hints.h"

#include <cstring>
#include <string>

namespace {

substring copy_into(arena& text, const std::string& s) {
    char* bytes = static_cast<char*>(text.alloc(s.size() + 1));
    std::memcpy(bytes, s.data(), s.size());
    bytes[s.size()] = '\0';
    // The terminating zero lies just past the returned range and isn't counted in its size.
    return substring(bytes, bytes + s.size());
}

substring first_component(substring p) {
    const char* slash = p.find_char('/');
    return slash ? substring(p.begin(), slash) : p;
}

size_t component_count(substring p) {
    size_t n = 1;
    for (char c : p)
        if (c == '/') ++n;
    return n;
}

}  // namespace

void shorten_paths(std::vector<substring>& paths, arena& text) {
    if (paths.empty()) return;
    for (substring& p : paths) {
        if (!p.empty() && p[0] == '/') p = substring(p.begin() + 1, p.end());
        const char* slash = p.rfind_char('/');
        // A file directly under the root, such as "/x.txt", ends up with an empty hint.
        p = slash ? substring(p.begin(), slash) : substring(p.begin(), p.begin());
    }

    for (;;) {
        const substring first = first_component(paths[0]);
        bool same = true, single = false;
        for (substring p : paths) {
            if (first_component(p) != first) same = false;
            if (!p.find_char('/')) single = true;
        }
        // Stopping once a path has one component keeps a last folder for it and ensures the slash
        // searched for below exists. "a/b" and "a/c" become "b" and "c".
        if (!same || single) break;
        for (substring& p : paths) p = substring(p.find_char('/') + 1, p.end());
    }

    // Every hint is copied, so that none depends on the caller's texts staying alive.
    for (substring& p : paths) {
        std::string hint = p.str();
        if (component_count(p) > 3) {
            const substring last(p.rfind_char('/') + 1, p.end());
            std::string shorter = first_component(p).str() + "/\u2026/" + last.str();
            // Sizes are in bytes, and the ellipsis takes three in UTF-8: "a/b/c/d" stays, since
            // "a/…/d" is also 7 bytes.
            if (shorter.size() < hint.size()) hint = std::move(shorter);
        }
        p = copy_into(text, hint);
    }
}

std::vector<std::string> shorten_paths(const std::vector<std::string>& paths) {
    arena text(256);
    std::vector<substring> hints(paths.begin(), paths.end());
    shorten_paths(hints, text);
    std::vector<std::string> out;
    out.reserve(hints.size());
    // The hints point into the local arena, so they are copied to strings before it goes.
    for (substring h : hints) out.push_back(h.str());
    return out;
}
