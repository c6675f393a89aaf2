// The application folders: data, local, packages, state and cache, in the installed, portable and
// development layouts.
#pragma once

#include <cstdint>
#include <string>

// The folders of one layout, all internal paths.
struct app_folders {
    std::string executable_path;
    std::string executable_folder;
    std::string data;
    std::string local;
    std::string packages;
    std::string state;  // data + "/Local"
    std::string cache;  // local + "/Cache"
    bool development = false;
};

// The file CMake writes beside a program built in this source tree; it holds the source root.
constexpr const char* development_marker_name = "quillet_text.development";
// When set, the data folder and the local folder both become this folder.
constexpr const char* data_folder_variable = "QUILLET_TEXT_DATA";

// Where the folders lie for a program at executable_path, from the environment
// ($QUILLET_TEXT_DATA, $XDG_CONFIG_HOME, $XDG_CACHE_HOME, $HOME), a "Data" folder beside the
// program (portable) and the development marker. Creates nothing.
app_folders compute_app_folders(const std::string& executable_path, const std::string& folder_name);
// Creates the folders of a layout that are missing, one level at a time; failures show later.
void create_app_folders(const app_folders& folders);

// Computes and creates the folders of the running program once at start-up; the accessors below
// read them afterwards. The argument list is not used.
void init_app_paths(int32_t argc, const char* const* argv, const char* folder_name);
// Replaces the process-wide folders (start-up and tests).
void set_app_folders(const app_folders& folders);

bool is_development_layout();
const std::string& get_executable_path();
const std::string& get_executable_folder();
const std::string& get_data_path();
const std::string& get_local_path();
const std::string& get_packages_path();
const std::string& get_state_path();
const std::string& get_cache_path();

// Makes the executable's folder the working directory. The dialogs' default folder keeps the
// folder the program was started in, unless something set one already, so a first Save As or
// Open does not start among the program's own files. False when the change failed.
bool enter_executable_folder();

// The running program's path as the system reports it (at most 2,047 bytes); empty when unknown.
std::string read_executable_path();
