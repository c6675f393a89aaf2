/*
 * Stores the chosen language and then starts the program anew. The settings are written before the
 * start, so the new process can find the new code in them.
 */
#include "lumidrafts/app/language_restart.h"

#include "lumidrafts/common/options.h"
#include "lumidrafts/common/shell_folders.h"
#include "lumidrafts/platform/ui_thread.h"

#include <spawn.h>
#include <sys/types.h>

extern char** environ;

bool StartProgramWithoutArguments(const std::string& path) {
    if (path.empty()) return false;
    // The list holds just the path, as the program's own name, and the closing null that
    // posix_spawn needs.
    char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
    pid_t pid = 0;
    // Not waited for: the new process outlives this one.
    return posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv, environ) == 0;
}

bool RestartWithLanguage(const std::string& languageCode, const ProgramStarter& start) {
    if (COptions* options = COptions::GetInstance(true)) {
        options->languageLang = languageCode;
        options->SaveConfig();
    }
    bool started = start && start(GetModulePath());
    PostQuitMessage(0);
    return started;
}
