/*
 * Answers where the user's folders and the running program are, from environment variables, GLib
 * and the /proc file system. GetAppDataFolder joins both halves: the configuration folder from
 * GetSpecialFolderPath and the program's name from GetModulePath. An empty string stands for "not
 * found" from helper to helper, so it is tested before a path is joined to it. GetFriendlyPath
 * also touches shared state, adding default names to the message pool.
 */
#include "lumidrafts/common/shell_folders.h"

#include "lumidrafts/common/code_page.h"
#include "lumidrafts/common/message_pool.h"
#include "lumidrafts/common/path_util.h"
#include "lumidrafts/common/string_util.h"

#include <glib.h>

#include <cstdlib>
#include <unistd.h>
#include <vector>

namespace {

std::string EnvOrEmpty(const char* name) {
    const char* value = getenv(name);
    return value ? std::string(value) : std::string();
}

// A set $HOME wins over GLib's answer; an unset and an empty variable count the same.
std::string HomeFolder() {
    std::string home = EnvOrEmpty("HOME");
    if (!home.empty()) return home;
    const char* glibHome = g_get_home_dir();
    return glibHome ? std::string(glibHome) : std::string();
}

// GLib owns the returned string, so it is copied and not freed; null means the folder is not
// configured.
std::string UserDir(GUserDirectory which) {
    const char* dir = g_get_user_special_dir(which);
    return dir ? std::string(dir) : std::string();
}

}  // namespace

std::string GetSpecialFolderPath(int csidl) {
    switch (csidl) {
    case CSIDL_APPDATA: {
        std::string config = EnvOrEmpty("XDG_CONFIG_HOME");
        // A relative value is ignored, as the XDG rules require an absolute path.
        if (!config.empty() && config[0] == '/') return config;
        std::string home = HomeFolder();
        return home.empty() ? std::string() : JoinPath(home, ".config");
    }
    case CSIDL_LOCAL_APPDATA: {
        std::string data = EnvOrEmpty("XDG_DATA_HOME");
        if (!data.empty() && data[0] == '/') return data;
        std::string home = HomeFolder();
        return home.empty() ? std::string() : JoinPath(home, ".local/share");
    }
    case CSIDL_MYPICTURES: {
        std::string pictures = UserDir(G_USER_DIRECTORY_PICTURES);
        return pictures.empty() ? HomeFolder() : pictures;
    }
    case CSIDL_PERSONAL: return UserDir(G_USER_DIRECTORY_DOCUMENTS);
    case CSIDL_DESKTOP: return UserDir(G_USER_DIRECTORY_DESKTOP);
    default: return std::string();
    }
}

std::string GetModulePath() {
    std::vector<char> buffer(4096);
    for (;;) {
        ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0) return std::string();
        // readlink adds no NUL and cuts silently, so a result that fills the buffer may be
        // incomplete; the buffer doubles and the call repeats until a byte is left over.
        if (static_cast<size_t>(n) < buffer.size()) return std::string(buffer.data(), static_cast<size_t>(n));
        buffer.resize(buffer.size() * 2);
    }
}

std::string GetModuleFolder() {
    std::string path = GetModulePath();
    if (path.empty()) return path;
    std::string folder = GetFileFolder(path);
    // The size test keeps a lone "/" for a program in the root folder.
    if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

std::u16string GetModuleFolderW() {
    std::string folder = GetModuleFolder();
    return mbstowcs_conv(folder).str();
}

std::string GetAppDataFolder() {
    std::string overridden = EnvOrEmpty(kDataFolderEnv);
    if (!overridden.empty()) return overridden;
    std::string base = GetSpecialFolderPath(CSIDL_APPDATA);
    // A program at /opt/bin/foo gets the title "foo" and so the folder ~/.config/foo.
    std::string title = GetFileTitle(GetModulePath());
    if (base.empty() || title.empty()) return std::string();
    return JoinPath(base, title);
}

std::string GetFriendlyPath(const std::string& path) {
    CMessagePool* pool = CMessagePool::GetInstance(true);
    // The defaults go in only where the pool has no text, so a name already loaded is kept.
    if (pool->Lookup("shortcut.mydocuments").empty()) pool->SetText("shortcut.mydocuments", "내문서");
    if (pool->Lookup("shortcut.desktop").empty()) pool->SetText("shortcut.desktop", "바탕화면");
    const struct {
        int csidl;
        const char* key;
    } folders[] = {{CSIDL_PERSONAL, "shortcut.mydocuments"}, {CSIDL_DESKTOP, "shortcut.desktop"}};
    // Documents come before the desktop, and the first folder that contains the path decides.
    for (const auto& f : folders) {
        std::string folder = GetSpecialFolderPath(f.csidl);
        if (!folder.empty() && IsPathInFolder(folder, path)) return ReplaceAll(path, folder, pool->GetText(f.key));
    }
    return path;
}
