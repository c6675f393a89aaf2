/*
 * Runs the application from start to exit and seeds the user's data folder on the first run.
 * InitInstance checks for a display, copies the factory files, sets the log path, starts GDI+ and
 * the services, and then shows the main dialog, which lasts for the whole session. The copy
 * helpers never replace an existing file, and one failed copy doesn't stop the others.
 * ExitInstance undoes the set-up.
 */
#include "lumidrafts/lumidrafts_app.h"

#include "lumidrafts/app/start_up.h"
#include "lumidrafts/common/clean_up.h"
#include "lumidrafts/common/file_util.h"
#include "lumidrafts/common/framework_seams.h"
#include "lumidrafts/common/path_util.h"
#include "lumidrafts/common/shell_folders.h"
#include "lumidrafts/common/trace_log.h"
#include "lumidrafts/effects/image_io.h"
#include "lumidrafts/lumidrafts_dlg.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace {

// The first run's single files: source in the factory folder, target in the data folder.
struct DefaultFileRow {
    const char* source;
    const char* target;
};
constexpr DefaultFileRow kDefaultFiles[] = {
    {"batchset1.cfg", "batchset1.cfg"},   {"favorite.lst", "favorite.lst"},
    {"intro.jpg", "intro.jpg"},           {"phoobj.cfg", "phoobj.cfg"},
    {"lumidrafts.cfg", "lumidrafts.cfg"}, {"frame/framefavorite.lst", "framefavorite.lst"},
};

// The default folders copied after them, with their file patterns.
struct DefaultFolderRow {
    const char* subfolder;
    const char* pattern;
};
constexpr DefaultFolderRow kDefaultFolders[] = {
    {"batch", "*.cfg"},
    {"brightness", "*.brightness"},
    {"curve", "*.curves"},
};

// write may take only part of the bytes, so the loop goes on from where it stopped; any error ends
// it with false.
bool WriteAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

// A non-empty environment variable wins over the path relative to the program's own folder. The
// result is empty when neither is known.
std::string GetProgramDataFolder() {
    if (const char* env = std::getenv(kProgramDataFolderEnv); env != nullptr && *env != '\0') return env;
    const std::string folder = GetModuleFolder();
    if (folder.empty()) return std::string();
    return JoinPath(JoinPath(folder, ".."), "share/lumidrafts");
}

// True only when this call created the target; an existing target gives false just as a failure
// does.
bool CopyFileIfAbsent(const std::string& source, const std::string& target) {
    if (FileExists(target) || FolderExists(target)) return false;
    std::string bytes;
    if (!ReadWholeFile(source, bytes)) return false;
    // Written beside the target and linked to its name: link never replaces an existing file,
    // and a copy cut short never carries the target's name.
    std::string temp = target + ".XXXXXX";
    // mkstemp fills in the X characters within temp itself, so the link and unlink below use the
    // real name.
    const int fd = mkstemp(temp.data());
    if (fd < 0) return false;
    // The bytes are flushed before the file gets its final name.
    const bool written = WriteAll(fd, bytes) && fsync(fd) == 0;
    const bool closed = close(fd) == 0;
    const bool linked = written && closed && link(temp.c_str(), target.c_str()) == 0;
    // Removes only the temporary name; after a successful link the contents live on under the
    // target.
    unlink(temp.c_str());
    return linked;
}

void CopyDefaultFolder(const std::string& programData, const std::string& dataFolder, const std::string& subfolder,
                       const std::string& pattern) {
    const std::string source = JoinPath(programData, subfolder);
    const std::string target = JoinPath(dataFolder, subfolder);
    std::vector<std::string> names;
    ListFilesInFolder(source, pattern, names);
    // Leaves before the target folder is made, so no empty folder appears.
    if (names.empty()) return;
    if (!CreateFolderPath(target)) return;
    for (const std::string& name : names) CopyFileIfAbsent(JoinPath(source, name), JoinPath(target, name));
}

void CopyDefaultFilesToDataFolder(const std::string& subfolder, const std::string& pattern) {
    const std::string data = GetAppDataFolder();
    if (data.empty()) return;
    CopyDefaultFolder(GetProgramDataFolder(), data, subfolder, pattern);
}

bool CopyFirstRunFiles(const std::string& programData, const std::string& dataFolder) {
    // An existing data folder means this isn't the first run, so defaults the user deleted don't
    // come back.
    if (dataFolder.empty() || FolderExists(dataFolder) || !CreateFolderPath(dataFolder)) return false;
    if (programData.empty()) return true;
    for (const DefaultFileRow& row : kDefaultFiles)
        CopyFileIfAbsent(JoinPath(programData, row.source), JoinPath(dataFolder, row.target));
    for (const DefaultFolderRow& row : kDefaultFolders)
        CopyDefaultFolder(programData, dataFolder, row.subfolder, row.pattern);
    return true;
}

BOOL CLumidraftsApp::InitInstance() {
    // Drag and drop, the clipboard and rich edit need no set-up of their own over GTK.
    if (!AfxHasDisplay()) {
        std::fprintf(stderr, "Lumidrafts: no display\n");
        return FALSE;
    }
    const std::string data = GetAppDataFolder();
    // Must come before any step that could create the data folder, or the first run would go
    // unnoticed.
    CopyFirstRunFiles(GetProgramDataFolder(), data);
    // Without a data folder there is no log, rather than one in the working folder.
    if (!data.empty()) SetTraceLogPath(JoinPath(data, "lumidrafts.log"), std::u16string());
    StartGdiplus();
    InstallFrameworkSeams();
    InstallStartUpServices();
    {
        // This block destroys the dialog before ExitInstance shuts GDI+ down.
        CLumidraftsDlg dialog;
        m_pMainWnd = &dialog;
        ParseCommandLine(dialog.m_cmdInfo);
        dialog.m_foreground = GetRawCommandLine().find("/foreground") != std::string::npos;
        dialog.DoModal();
        m_pMainWnd = nullptr;
    }
    // The modal dialog has already run the session, so FALSE ends the program without a main
    // message loop.
    return FALSE;
}

int CLumidraftsApp::ExitInstance() {
    CCleanUp::DeleteAll();
    ShutdownGdiplus();
    return CWinApp::ExitInstance();
}
