#include "core/path.h"

#include <cstring>
#include <vector>

#include "core/utf.h"

std::string to_internal_path(substring native) { return native.str(); }

std::string to_native_path(substring internal) { return internal.str(); }

std::u16string to_native_wide_path(substring internal) { return utf8_to_wstring(internal); }

std::string windows_to_internal_path(substring windows) {
    std::string s = windows.str();
    if (s.size() > 1 && s[1] == ':') {
        char drive = s[0];
        s[0] = '/';
        s[1] = drive;
    }
    for (char& c : s)
        if (c == '\\') c = '/';
    return s;
}

std::string internal_to_windows_path(substring internal) {
    std::string s = internal.str();
    if (s.size() > 1 && s[0] == '/' && s[1] != '/') {
        s[0] = s[1];
        s[1] = ':';
    }
    for (char& c : s)
        if (c == '/') c = '\\';
    return s;
}

path_parts split_path(substring p) {
    path_parts parts;
    if (p.empty()) return parts;
    const char* b = p.begin();
    const char* e = p.end();
    if (e[-1] == '/') --e;
    substring text(b, e);
    if (const char* slash = text.rfind_char('/')) {
        parts.dirname = substring(b, slash);
        parts.filename = substring(slash + 1, e);
    } else {
        parts.dirname = substring(b, b);
        parts.filename = text;
    }
    const char* fb = parts.filename.begin();
    const char* fe = parts.filename.end();
    const char* dot = parts.filename.rfind_char('.');
    if (dot && dot != fb) {
        parts.stem = substring(fb, dot);
        parts.extension = substring(dot + 1, fe);
    } else {
        parts.stem = parts.filename;
        parts.extension = substring(fe, fe);
    }
    return parts;
}

substring path_dirname(substring p) { return split_path(p).dirname; }
substring path_filename(substring p) { return split_path(p).filename; }
substring path_stem(substring p) { return split_path(p).stem; }
substring path_extension(substring p) { return split_path(p).extension; }

substring normalise_path(substring p, inline_buffer& out) {
    // The root alone would otherwise come out as "//", which names something else.
    if (p.size() == 1 && p[0] == '/') {
        out.resize(1);
        out.data()[0] = '/';
        return out.view();
    }
    // Components from the end of the path towards its start.
    std::vector<substring> components;
    if (!p.empty() && p.end()[-1] == '/') components.push_back(substring());
    substring rest = p;
    do {
        path_parts parts = split_path(rest);
        components.push_back(parts.filename);
        rest = parts.dirname;
    } while (!rest.empty());
    if (!p.empty() && p[0] == '/') components.push_back(substring());

    std::vector<substring> kept;  // still from the end
    int pending_up = 0;
    for (substring c : components) {
        if (c == substring(".")) continue;
        if (c == substring("..")) {
            ++pending_up;
            continue;
        }
        if (pending_up > 0) {
            --pending_up;
            continue;
        }
        kept.push_back(c);
    }

    size_t size = 0;
    for (substring c : kept) size += c.size() + 1;
    out.resize(size ? size - 1 : 0);
    char* w = out.data();
    for (size_t i = kept.size(); i-- > 0;) {
        if (!kept[i].empty()) std::memcpy(w, kept[i].data(), kept[i].size());
        w += kept[i].size();
        if (i) *w++ = '/';
    }
    return out.view();
}

std::string join_path(substring base, substring path) {
    inline_buffer out;
    if (!path.empty() && path[0] == '/') return normalise_path(path, out).str();
    std::string joined = base.str();
    // A base that already ends with '/' (the root) takes no second one.
    if (joined.empty() || joined.back() != '/') joined += '/';
    joined.append(path.data(), path.size());
    return normalise_path(joined, out).str();
}

substring strip_path_prefix(substring prefix, substring path) {
    if (!prefix.empty() && path.size() > prefix.size() && std::memcmp(path.data(), prefix.data(), prefix.size()) == 0 &&
        path[prefix.size()] == '/')
        return substring(path.begin() + prefix.size() + 1, path.end());
    return path;
}

bool stays_below_folder(substring relative) {
    if (relative.empty() || relative[0] == '/' || relative.find_char('\0')) return false;
    const char* p = relative.begin();
    for (;;) {
        const char* slash = substring(p, relative.end()).find_char('/');
        substring component(p, slash ? slash : relative.end());
        if (component.empty() || component == substring(".") || component == substring("..")) return false;
        if (!slash) return true;
        p = slash + 1;
    }
}

std::string replace_extension(substring path, substring ext) {
    path_parts parts = split_path(path);
    if (!parts.extension.empty()) return std::string(path.begin(), parts.extension.begin()) + ext.str();
    if (parts.stem.empty()) return std::string();
    return std::string(path.begin(), parts.stem.end()) + "." + ext.str();
}
