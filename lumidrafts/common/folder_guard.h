// Which folders the photo editor refuses to delete, and which new or changed names it accepts.
#pragma once

#include <string>

class CWnd;

// True when deleting the folder would take away something the desktop or the system stands on:
// the file system root, a mount point, the home folder, an XDG folder (configuration, data,
// cache, state, runtime and the user folders such as pictures), a system folder (/usr, /etc,
// ... and the XDG system data and configuration folders), or a folder that holds the home or an
// XDG folder. Both the path as given and the path with its links resolved are checked; an empty
// or relative path is refused too.
bool IsFolderDeletionRefused(const std::string& folder);

// A name for a new or renamed file or folder: not empty, not "." or "..", no "/" and no NUL.
bool IsValidItemName(const std::string& name);

// Moves the folder to the desktop's trash (RecycleFile, shell_util.h) unless the guard above
// refuses it; false when refused or when it could not be moved.
bool RecycleFolder(const std::string& folder, CWnd* owner);
