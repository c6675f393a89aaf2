#include "quillet_text/app_paths.h"

#include <unistd.h>

#include <cstdlib>

#include "core/file.h"
#include "core/path.h"
#include "core/stream_source.h"

namespace {

app_folders& folders() {
    static app_folders f;
    return f;
}

std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

// $variable when it is an absolute path (the XDG rule), else $HOME followed by fallback.
std::string xdg_folder(const char* variable, const char* fallback) {
    std::string v = env(variable);
    if (!v.empty() && v[0] == '/') return v;
    return env("HOME") + fallback;
}

std::string trim_line(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ')) s.pop_back();
    return s;
}

void create_one(const std::string& path) {
    if (!path.empty() && !is_directory(path.c_str())) create_directory(path.c_str());
}

}  // namespace

app_folders compute_app_folders(const std::string& executable_path, const std::string& folder_name) {
    app_folders f;
    f.executable_path = executable_path;
    f.executable_folder = path_dirname(substring(executable_path)).str();

    std::string source_root;
    const std::string marker = f.executable_folder + "/" + development_marker_name;
    if (is_file(marker.c_str()) && read_file(marker.c_str(), source_root, 4096)) {
        source_root = trim_line(source_root);
        f.development = !source_root.empty();
    }

    const std::string name = f.development ? folder_name + " Development" : folder_name;
    f.data = xdg_folder("XDG_CONFIG_HOME", "/.config") + "/" + name;
    f.local = xdg_folder("XDG_CACHE_HOME", "/.cache") + "/" + name;

    const std::string portable = f.executable_folder + "/Data";
    const std::string override_folder = env(data_folder_variable);
    if (!override_folder.empty()) {
        f.data = f.local = override_folder;
    } else if (is_directory(portable.c_str())) {
        f.data = f.local = portable;
    }

    f.packages = f.development ? source_root + "/packages" : f.data + "/Packages";
    f.state = f.data + "/Local";
    f.cache = f.local + "/Cache";
    return f;
}

void create_app_folders(const app_folders& f) {
    // A new user's XDG folders may not exist yet: make them on the way.
    if (!f.data.empty()) create_directories(f.data.c_str(), 0700);
    if (!f.local.empty()) create_directories(f.local.c_str(), 0700);
    // The source tree of a development layout holds the packages folder already; its User package
    // is kept out of version control and made here, so that user settings can be saved there too.
    if (!f.development) create_one(f.packages);
    if (is_directory(f.packages.c_str())) create_one(f.packages + "/User");
    create_one(f.state);
    create_one(f.data + "/Installed Packages");
    create_one(f.cache);
    create_one(f.cache + "/Default");
}

void init_app_paths(int32_t, const char* const*, const char* folder_name) {
    app_folders f = compute_app_folders(read_executable_path(), folder_name ? folder_name : "");
    create_app_folders(f);
    set_app_folders(f);
}

void set_app_folders(const app_folders& f) { folders() = f; }

bool is_development_layout() { return folders().development; }
const std::string& get_executable_path() { return folders().executable_path; }
const std::string& get_executable_folder() { return folders().executable_folder; }
const std::string& get_data_path() { return folders().data; }
const std::string& get_local_path() { return folders().local; }
const std::string& get_packages_path() { return folders().packages; }
const std::string& get_state_path() { return folders().state; }
const std::string& get_cache_path() { return folders().cache; }

bool enter_executable_folder() {
    // Dialogs fall back to the working directory, which is about to become the program's folder.
    if (get_default_dir().empty()) set_default_dir(substring(current_directory()));
    return set_current_directory(get_executable_folder().c_str());
}

std::string read_executable_path() {
    char buffer[2048];
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    if (n <= 0 || n >= static_cast<ssize_t>(sizeof(buffer) - 1)) return std::string();
    return std::string(buffer, static_cast<size_t>(n));
}
