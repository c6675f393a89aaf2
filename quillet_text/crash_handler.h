// The fatal-signal handler: writes a small dump (signal and backtrace) to the dump folder and
// starts the crash reporter with the platform tag and the dump's path.
#pragma once

#include <string>
#include <vector>

// The reporter's argument vector: its path, the platform tag and the dump file's path.
std::vector<std::string> crash_reporter_arguments(const std::string& reporter_path, const std::string& platform_tag,
                                                  const std::string& dump_path);

// The dump file of this process in a folder: "<folder>/quillet_text-<pid>.dmp".
std::string crash_dump_path(const std::string& folder);

// Installs the handler once for the process; later calls do nothing. Everything the handler
// needs is prepared here, so that after a crash it only writes, forks and executes. An empty
// reporter path starts no reporter (the development layout).
void install_crash_handler(const std::string& dump_folder, const std::string& reporter_path);
