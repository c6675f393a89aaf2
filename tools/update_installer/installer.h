// The update installer's work: wait for the editor to end, check the update folder against its
// completion list, and replace exactly those files of the program folder, each written beside
// its target and renamed over it.
#pragma once

#include <cstdint>
#include <string>

enum installer_result : int32_t {
    installer_ok = 0,
    installer_bad_arguments = 2,
    installer_editor_still_running = 3,
    installer_incomplete_update = 4,
    installer_write_failed = 5,
    installer_restart_failed = 6,
};

// Waits through a process descriptor for pid to end, at most timeout_ms; true once it has.
bool wait_for_editor(uint32_t pid, int32_t timeout_ms);

// Checks every listed file of update_folder (a regular file, not a link, of the listed length and
// digest) and only then installs them into program_folder. error says what failed.
installer_result apply_update(const std::string& program_folder, const std::string& update_folder, std::string& error);
