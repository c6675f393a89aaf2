/*
 * Opens pages and folders for the user and shows a warning box when nothing could be started; each
 * route hands its result to Tell.
 */
#include "lumidrafts/common/shell_open.h"

#include "lumidrafts/common/langs.h"
#include "lumidrafts/common/shell_util.h"
#include "lumidrafts/platform/dialog.h"

namespace {

// Passes started through unchanged, so a caller can wrap the open call and return its outcome in
// one expression.
bool Tell(bool started, const char* key, const char* builtIn) {
    if (!started) AfxMessageBox(LangFormat(key, builtIn), MB_OK | MB_ICONWARNING);
    return started;
}

}  // namespace

void TellNoBrowser() { Tell(false, "help.nobrowser", "No web browser could be started."); }

void TellNoFileManager() { Tell(false, "help.nofilemanager", "No file manager could be started."); }

bool OpenInBrowserOrTell(const std::string& address) {
    return Tell(OpenInBrowser(address), "help.nobrowser", "No web browser could be started.");
}

bool OpenFileInBrowserOrTell(const std::string& path) {
    return Tell(OpenFileInBrowser(path), "help.nobrowser", "No web browser could be started.");
}

bool OpenFolderOrTell(const std::string& folder) {
    // A folder takes the same route as a local page, since the desktop picks the handler; just the
    // message differs.
    return Tell(OpenFileInBrowser(folder), "help.nofilemanager", "No file manager could be started.");
}
