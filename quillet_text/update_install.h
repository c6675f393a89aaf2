// Handing an update over to the update installer: the session is saved as a hot exit, the
// plugin host ends, a private copy of the installer starts with the editor's pid, build and
// folders, and the editor ends. The editor started again with "--post_update" deletes the copy.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class window_list;

// The folder of the installer copy: only this user may write it (0700). Made when missing; empty
// when it is a link, not a folder or not the user's own.
std::string installer_copy_folder();
// The copy's fixed path inside that folder; empty when the folder is refused.
std::string installer_copy_path();
// Deletes the copy; a missing one is not an error.
void delete_installer_copy();

// The installer's arguments: its source path, the editor's pid, the build, the program folder
// and the update folder.
std::vector<std::string> installer_arguments(const std::string& executable_folder, uint32_t pid,
                                             const std::string& build, const std::string& update_folder);

// Copies the installer beside the copy path and renames it there, checks the copy against the
// source and starts it; true when it started. Logs why when not.
bool start_update_installer(const std::string& executable_folder, const std::string& update_folder,
                            const std::string& build, uint32_t* pid = nullptr);

// Install in the ready stage: hot exit save (a failure is shown and the editor keeps running),
// the closing notice, the plugin host stopped, then the installer started and the process ended
// (0 when it started; 1 after "Unable to launch update installer").
void install_update(const std::string& executable_folder, const std::string& update_folder, window_list& windows);
