// File operations the user can undo: copy, move, rename and delete to the trash.
#pragma once

#include "lumidrafts/platform/win_defs.h"

#include <string>
#include <vector>

class CWnd;

// File operations that the user can undo: deleting moves to the desktop's trash. Copies and
// moves never replace an existing file; each returns true only when every source succeeded.
constexpr int FO_MOVE = 1;
constexpr int FO_COPY = 2;
constexpr int FO_DELETE = 3;
constexpr int FO_RENAME = 4;

// Show commands (SW_*, the window framework's) are accepted for the callers' sake; the desktop
// decides how a program shows.

// One source; for copy and move the target is a folder (created when missing), for rename the
// new path. False without doing anything for an empty source.
bool ShellFileOperation(const std::string& source, const std::string& target, CWnd* owner, int operation);
bool RecycleFile(const std::string& path, CWnd* owner);
bool ShellFileOperationMany(const std::vector<std::string>& sources, const std::string& target, CWnd* owner,
                            int operation);
bool RecycleFiles(const std::vector<std::string>& paths, CWnd* owner);
bool CopyFilesTo(const std::vector<std::string>& paths, const std::string& folder, CWnd* owner);
bool MoveFilesTo(const std::vector<std::string>& paths, const std::string& folder, CWnd* owner);

// Opens an http or https address with the desktop's default handler, the address passed as
// one argument; false without launching anything for any other scheme.
bool OpenUrl(const std::string& address, int show);
bool OpenInBrowser(const std::string& address);
// Opens a local file through its file:// address.
bool OpenFileInBrowser(const std::string& path);

// The shell's item id list as the folder chooser's stand-in names an item: by its path.
struct ITEMIDLIST {
    std::string path;
};

// Opens the item (a folder shows in the file manager) with the desktop's default handler for
// it, on a copy of the list; false for a null or empty list or when nothing could be started.
bool OpenItemIdList(const ITEMIDLIST* item);

// Sets a .bmp file as the desktop background; style -1 keeps the placement, 1 tiles, 2
// stretches, anything else centres. False when the desktop keeps no background setting.
bool SetDesktopWallpaper(const char* path, int style);

// The folder chooser belongs to the window framework, which installs it here. Without it
// BrowseForFolder gives false. flagsToAdd and flagsToRemove are passed through.
typedef bool (*FolderChooser)(CWnd* owner, const std::string& start, const std::string& title, unsigned flagsToAdd,
                              unsigned flagsToRemove, std::string& chosen);
void SetFolderChooser(FolderChooser chooser);

// Writes the chosen folder into the zero-filled output; false for a null output, a size below
// 260, a cancelled choice, a folder longer than size - 1 bytes or no chooser. An empty start is the current folder.
bool BrowseForFolder(CWnd* owner, const char* start, char* output, int size, const char* title, unsigned flagsToAdd,
                     unsigned flagsToRemove);
