// CLumidraftsApp: the photo editor's application object (the first run's copies, the trace log,
// the image library, the main window and the exit), and the first run's copy steps.
#pragma once

#include "lumidrafts/platform/win_app.h"

#include <string>

// Environment variable that, when set and not empty, names the folder of the factory files.
constexpr const char* kProgramDataFolderEnv = "LUMIDRAFTS_PROGRAM_DATA_DIR";

// The folder of the factory copies of the default files: the override when set, else
// "share/lumidrafts" beside the program's folder (the build tree and an installed layout alike).
std::string GetProgramDataFolder();

// Copies a file only when the target does not exist yet; the target appears whole or not at all.
bool CopyFileIfAbsent(const std::string& source, const std::string& target);

// The files of one default folder, "subfolder/pattern" of the factory folder, into the same
// subfolder of the data folder, never over an existing file. Nothing (not even the folder) is
// made when no file matches.
void CopyDefaultFolder(const std::string& programData, const std::string& dataFolder, const std::string& subfolder,
                       const std::string& pattern);
// The same from GetProgramDataFolder() into GetAppDataFolder().
void CopyDefaultFilesToDataFolder(const std::string& subfolder, const std::string& pattern);

// The first run: when the data folder does not exist and can be made, copies the default files
// and folders into it and gives true; otherwise nothing is copied.
bool CopyFirstRunFiles(const std::string& programData, const std::string& dataFolder);

class CLumidraftsApp : public CWinApp {
public:
    CLumidraftsApp() : CWinApp("Lumidrafts") {}
    // Runs the main window to its end; always false, so no loop of the framework's own follows.
    BOOL InitInstance() override;
    // Deletes the process-wide singletons, then shuts the image library down.
    int ExitInstance() override;
};
