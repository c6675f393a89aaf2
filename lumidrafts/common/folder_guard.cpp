#include "lumidrafts/common/folder_guard.h"

#include "lumidrafts/common/shell_util.h"

#include <glib.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <vector>

namespace {

// Lexically normalised absolute path: no "." or empty components, ".." folded, no trailing "/".
std::string Normalise(const std::string& path) {
    if (path.empty() || path[0] != '/') return std::string();
    std::vector<std::string> parts;
    size_t pos = 0;
    while (pos <= path.size()) {
        size_t slash = path.find('/', pos);
        if (slash == std::string::npos) slash = path.size();
        std::string part = path.substr(pos, slash - pos);
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        pos = slash + 1;
    }
    std::string out;
    for (const std::string& p : parts) out += "/" + p;
    return out.empty() ? "/" : out;
}

std::string Resolved(const std::string& path) {
    char buffer[PATH_MAX];
    return realpath(path.c_str(), buffer) ? std::string(buffer) : std::string();
}

// a is b or holds it.
bool IsSameOrAncestor(const std::string& a, const std::string& b) {
    if (a.empty() || b.empty()) return false;
    if (a == "/" || a == b) return true;
    return b.size() > a.size() && b.compare(0, a.size(), a) == 0 && b[a.size()] == '/';
}

void AddFolder(std::vector<std::string>& out, const char* path) {
    if (!path || !*path) return;
    std::string normal = Normalise(path);
    if (!normal.empty()) out.push_back(normal);
    std::string resolved = Resolved(path);
    if (!resolved.empty() && resolved != normal) out.push_back(resolved);
}

// The user's own folders: neither they nor a folder holding them may go.
std::vector<std::string> UserFolders() {
    std::vector<std::string> folders;
    AddFolder(folders, getenv("HOME"));
    AddFolder(folders, g_get_home_dir());
    AddFolder(folders, g_get_user_config_dir());
    AddFolder(folders, g_get_user_data_dir());
    AddFolder(folders, g_get_user_cache_dir());
    AddFolder(folders, g_get_user_state_dir());
    AddFolder(folders, g_get_user_runtime_dir());
    for (int d = 0; d < G_USER_N_DIRECTORIES; ++d)
        AddFolder(folders, g_get_user_special_dir(static_cast<GUserDirectory>(d)));
    return folders;
}

std::vector<std::string> SystemFolders() {
    static const char* const kFixed[] = {
        "/bin",         "/boot",    "/dev",       "/etc",         "/home",      "/lib",      "/lib32",
        "/lib64",       "/libx32",  "/media",     "/mnt",         "/opt",       "/proc",     "/root",
        "/run",         "/sbin",    "/srv",       "/sys",         "/tmp",       "/usr",      "/usr/bin",
        "/usr/include", "/usr/lib", "/usr/lib64", "/usr/libexec", "/usr/local", "/usr/sbin", "/usr/share",
        "/usr/src",     "/var",     "/var/cache", "/var/lib",     "/var/log",   "/var/tmp"};
    std::vector<std::string> folders;
    for (const char* f : kFixed) AddFolder(folders, f);
    for (const gchar* const* d = g_get_system_data_dirs(); d && *d; ++d) AddFolder(folders, *d);
    for (const gchar* const* d = g_get_system_config_dirs(); d && *d; ++d) AddFolder(folders, *d);
    return folders;
}

// Mount points from the kernel's table (octal escapes decoded), and a device change from the parent.
bool IsMountPoint(const std::string& path) {
    if (path == "/") return true;
    struct stat self, parent;
    std::string up = path.substr(0, path.find_last_of('/'));
    if (up.empty()) up = "/";
    if (stat(path.c_str(), &self) == 0 && stat(up.c_str(), &parent) == 0 && self.st_dev != parent.st_dev) return true;
    FILE* table = fopen("/proc/self/mountinfo", "re");
    if (!table) return false;
    bool found = false;
    char* line = nullptr;
    size_t capacity = 0;
    while (!found && getline(&line, &capacity, table) > 0) {
        // Fields: id, parent id, major:minor, root, mount point, ...
        char* field = line;
        for (int i = 0; i < 4 && field; ++i) {
            field = strchr(field, ' ');
            if (field) ++field;
        }
        if (!field) continue;
        std::string point;
        for (const char* p = field; *p && *p != ' ' && *p != '\n'; ++p) {
            if (p[0] == '\\' && p[1] >= '0' && p[1] <= '3' && p[2] >= '0' && p[2] <= '7' && p[3] >= '0' &&
                p[3] <= '7') {
                point += static_cast<char>((p[1] - '0') * 64 + (p[2] - '0') * 8 + (p[3] - '0'));
                p += 3;
            } else {
                point += *p;
            }
        }
        found = point == path;
    }
    free(line);
    fclose(table);
    return found;
}

}  // namespace

bool IsFolderDeletionRefused(const std::string& folder) {
    if (folder.empty() || folder[0] != '/') return true;  // nothing we can judge
    std::vector<std::string> candidates;
    AddFolder(candidates, folder.c_str());
    const std::vector<std::string> user = UserFolders();
    const std::vector<std::string> system = SystemFolders();
    for (const std::string& c : candidates) {
        if (c == "/" || IsMountPoint(c)) return true;
        for (const std::string& u : user)
            if (IsSameOrAncestor(c, u)) return true;
        for (const std::string& s : system)
            if (c == s) return true;
    }
    return false;
}

bool IsValidItemName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

bool RecycleFolder(const std::string& folder, CWnd* owner) {
    if (IsFolderDeletionRefused(folder)) return false;
    return RecycleFile(folder, owner);
}
