/*
 * Translates between three ways of naming a folder: a file-system path, an item list and a display
 * path of escaped names joined by "\". DefaultShellPlaces gathers the entry points; the two
 * IdListFrom functions start from one of them and add a step per folder through ChildIdList, and
 * ListChildren does the same for the folders it finds on disk. The places are passed in by the
 * caller, so no list of them is kept here. Paths are normalised before they are compared or
 * stored, and the comparisons rely on that.
 */
#include "lumidrafts/browser/shell_namespace.h"

#include "lumidrafts/common/natural_sort.h"

#include <gio/gio.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

constexpr char kJoiner = '\\';

// The root already ends in "/", so "/" and "usr" give "/usr" and not "//usr".
std::string Join(const std::string& folder, const std::string& name) {
    if (!folder.empty() && folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

// The path without "." and ".." steps and without a trailing "/" (except the root's own).
std::string Normal(const std::string& path) {
    // Works on the text alone and does not resolve symbolic links: "/home/a/../b/" becomes
    // "/home/b".
    std::string p = fs::path(path).lexically_normal().string();
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    return p;
}

// The error_code form makes a missing or unreachable path count as no folder instead of throwing.
bool IsFolder(const std::string& path) {
    std::error_code error;
    return fs::is_directory(path, error);
}

bool HasZipExtension(const std::string& name) {
    size_t dot = name.rfind('.');
    if (dot == std::string::npos) return false;
    std::string ext = name.substr(dot + 1);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return ext == "ZIP";
}

// Whether the place holds the path, and how closely (the length of the place's path).
int PlaceMatch(const ShellPlace& place, const std::string& path) {
    const std::string p = Normal(place.path);
    if (path == p) return int(p.size());
    // The root needs its own case because its path ends in the separator: for "/usr" the test
    // below would look for "/" at index 1 and find "u". Its length of 1 lets a deeper place win.
    if (p == "/") return path.size() > 1 && path[0] == '/' ? 1 : -1;
    // The character after the prefix must be "/", otherwise the place "/home/user" would also
    // claim "/home/user2".
    if (path.size() > p.size() && path.compare(0, p.size(), p) == 0 && path[p.size()] == '/') return int(p.size());
    return -1;
}

// The first place added for a folder wins, so the order of the calls in DefaultShellPlaces decides
// which name a folder gets. Places with an empty name are refused, as an empty component could not
// be found again in a display path.
void AddPlace(std::vector<ShellPlace>& places, std::string name, const std::string& path) {
    if (path.empty() || name.empty() || !IsFolder(path)) return;
    const std::string normal = Normal(path);
    for (const ShellPlace& p : places)
        if (Normal(p.path) == normal) return;
    places.push_back({std::move(name), normal});
}

}  // namespace

const std::string& ShellRootName() {
    static const std::string name = "Places";
    return name;
}

std::vector<ShellPlace> DefaultShellPlaces() {
    std::vector<ShellPlace> places;
    const char* home = g_get_home_dir();
    if (home != nullptr) AddPlace(places, "Home", home);
    // The directory numbers start at G_USER_DIRECTORY_DESKTOP; GLib returns null for one that is
    // not configured.
    for (int d = G_USER_DIRECTORY_DESKTOP; d < G_USER_N_DIRECTORIES; ++d) {
        const char* dir = g_get_user_special_dir(static_cast<GUserDirectory>(d));
        if (dir == nullptr) continue;
        // A user folder set to home itself is switched off.
        AddPlace(places, fs::path(Normal(dir)).filename().string(), dir);
    }
    GVolumeMonitor* monitor = g_volume_monitor_get();
    GList* mounts = g_volume_monitor_get_mounts(monitor);
    for (GList* m = mounts; m != nullptr; m = m->next) {
        GMount* mount = G_MOUNT(m->data);
        // A shadowed mount is represented by another mount, so listing it would show the same
        // volume twice.
        if (!g_mount_is_shadowed(mount)) {
            gchar* name = g_mount_get_name(mount);
            GFile* root = g_mount_get_root(mount);
            gchar* path = g_file_get_path(root);
            // The path is null for a mount that has no local path; such a volume cannot be browsed
            // through the file system.
            if (name != nullptr && path != nullptr) AddPlace(places, name, path);
            g_free(path);
            g_object_unref(root);
            g_free(name);
        }
    }
    // The list and a reference to each mount belong to the caller, so both are released.
    g_list_free_full(mounts, g_object_unref);
    g_object_unref(monitor);
    AddPlace(places, "File System", "/");
    return places;
}

int GetIdListSize(const ShellIdList& list) { return int(list.size()); }

const ShellItemId* GetLastItemId(const ShellIdList& list) { return list.empty() ? nullptr : &list.back(); }

// Two empty lists, both the root, deliberately do not count as the same item.
bool IsSameIdList(const ShellIdList& a, const ShellIdList& b) { return !a.empty() && a == b; }

std::string PathFromIdList(const ShellIdList& list) { return list.empty() ? std::string() : list.back().path; }

std::string EscapeDisplayName(const std::string& name) {
    std::string out;
    out.reserve(name.size());
    for (char c : name) {
        // "%" has to be escaped as well, or a folder really named "a%5Cb" would come back as
        // "a\b". Example: "50%\x" becomes "50%25%5Cx".
        if (c == '%') out += "%25";
        else if (c == kJoiner) out += "%5C";
        else out += c;
    }
    return out;
}

// Decodes in a single pass, so "%255C" becomes "%5C" and is not decoded again. A "%" near the end
// or before another code is kept as it stands.
std::string UnescapeDisplayName(const std::string& escaped) {
    std::string out;
    out.reserve(escaped.size());
    for (size_t i = 0; i < escaped.size(); ++i) {
        if (escaped[i] == '%' && i + 2 < escaped.size()) {
            std::string code = escaped.substr(i + 1, 2);
            if (code == "25" || code == "5C" || code == "5c") {
                out += code == "25" ? '%' : kJoiner;
                i += 2;
                continue;
            }
        }
        out += escaped[i];
    }
    return out;
}

std::string DisplayPathFromIdList(const ShellIdList& list) {
    std::string out = EscapeDisplayName(ShellRootName());
    for (const ShellItemId& item : list) {
        out += kJoiner;
        out += EscapeDisplayName(item.displayName);
    }
    return out;
}

std::vector<std::string> SplitDisplayPath(const std::string& displayPath) {
    size_t begin = displayPath.find_first_not_of(kJoiner);
    size_t end = displayPath.find_last_not_of(kJoiner);
    std::vector<std::string> parts;
    if (begin == std::string::npos) return parts;
    std::string trimmed = displayPath.substr(begin, end - begin + 1);
    size_t start = 0;
    for (;;) {
        size_t at = trimmed.find(kJoiner, start);
        // Splitting comes before unescaping; the other way round, a "\" inside a name would be
        // taken for a joint. A doubled "\" in the middle yields an empty component.
        parts.push_back(UnescapeDisplayName(trimmed.substr(start, at == std::string::npos ? at : at - start)));
        if (at == std::string::npos) break;
        start = at + 1;
    }
    return parts;
}

std::string DisplayPathLabel(const std::string& displayPath) {
    const std::vector<std::string> names = SplitDisplayPath(displayPath);
    std::string out;
    for (size_t i = 0; i < names.size(); ++i) out += (i > 0 ? "/" : "") + names[i];
    return out;
}

// Below the root there is no folder to join to, so the child gets an empty path and is a virtual
// item.
ShellIdList ChildIdList(const ShellIdList& parent, const std::string& name) {
    ShellIdList out = parent;
    out.push_back({name, parent.empty() ? std::string() : Join(parent.back().path, name)});
    return out;
}

bool IdListFromPath(const std::vector<ShellPlace>& places, const std::string& path, ShellIdList& out) {
    out.clear();
    if (path.empty() || path[0] != '/' || !IsFolder(path)) return false;
    const std::string normal = Normal(path);
    const ShellPlace* best = nullptr;
    int bestLength = -1;
    for (const ShellPlace& place : places) {
        int n = PlaceMatch(place, normal);
        // The strict comparison keeps the earlier place on a tie. With places "/" and
        // "/home/user", the path "/home/user/Pictures/2020" scores 1 and 10, so the second is
        // chosen and "Pictures" and "2020" remain as steps.
        if (n > bestLength) {
            bestLength = n;
            best = &place;
        }
    }
    if (best == nullptr) return false;
    const std::string base = Normal(best->path);
    out.push_back({best->displayName, base});
    std::string rest = normal.substr(std::min(normal.size(), base.size()));
    for (const auto& step : fs::path(rest).relative_path()) out = ChildIdList(out, step.string());
    return true;
}

bool IdListFromDisplayPath(const std::vector<ShellPlace>& places, const std::string& displayPath, ShellIdList& out) {
    out.clear();
    std::vector<std::string> parts = SplitDisplayPath(displayPath);
    if (parts.empty() || parts[0] != ShellRootName()) return false;
    if (parts.size() == 1) return true;
    // Places are found by shown name, so of two with the same name the first is taken.
    auto place =
        std::find_if(places.begin(), places.end(), [&](const ShellPlace& p) { return p.displayName == parts[1]; });
    if (place == places.end()) return false;
    out.push_back({place->displayName, Normal(place->path)});
    for (size_t i = 2; i < parts.size(); ++i) {
        // A component must be the plain name of a direct sub-folder; "..", "." or a name with "/"
        // would make the path disagree with the shown steps. A failure clears the part already
        // built.
        if (parts[i].empty() || parts[i] == "." || parts[i] == ".." || parts[i].find('/') != std::string::npos ||
            !IsFolder(Join(out.back().path, parts[i]))) {
            out.clear();
            return false;
        }
        out = ChildIdList(out, parts[i]);
    }
    return true;
}

std::vector<ShellIdList> ListChildren(const std::vector<ShellPlace>& places, const ShellIdList& parent, bool& ok) {
    std::vector<ShellIdList> children;
    ok = true;
    if (parent.empty()) {
        for (const ShellPlace& place : places) children.push_back({{place.displayName, Normal(place.path)}});
        return children;
    }
    const std::string folder = parent.back().path;
    std::error_code error;
    fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, error);
    if (error) {
        ok = false;
        return children;
    }
    std::vector<std::string> names;
    for (; it != fs::directory_iterator(); it.increment(error)) {
        if (error) break;
        std::string name = it->path().filename().string();
        if (name.empty() || name[0] == '.' || HasZipExtension(name)) continue;
        // is_directory follows symbolic links, so a link to a folder is listed, while a broken
        // link counts as no folder.
        std::error_code kindError;
        if (it->is_directory(kindError)) names.push_back(name);
    }
    // Names that NaturalCompare calls equal are ordered by their bytes, so the result does not
    // depend on the order the directory returns them in.
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        int c = NaturalCompare(a, b);
        return c != 0 ? c < 0 : a < b;
    });
    for (const std::string& name : names) children.push_back(ChildIdList(parent, name));
    return children;
}
