// The photo browser's folder namespace: one root above the places (home, the XDG user folders,
// mounted volumes, the file-system root), each place above its real folders. Item lists address
// folders by both their shown names and their file-system paths, which are kept apart: a display
// path joins shown names with "\", and since "\" is a legal file-name character here, each name
// is escaped before joining.
#pragma once

#include <string>
#include <vector>

// One step of an item list: the name shown for it and the file-system path it stands for.
struct ShellItemId {
    std::string displayName;
    std::string path;  // absolute; empty for a virtual item
    bool operator==(const ShellItemId&) const = default;
};

// An absolute item list from below the namespace root down; the empty list is the root itself.
using ShellIdList = std::vector<ShellItemId>;

// A place shown directly below the root.
struct ShellPlace {
    std::string displayName;
    std::string path;
};

// The name of the namespace root, the first component of every display path.
const std::string& ShellRootName();

// Home, the XDG user folders that exist and are not home itself, the mounted volumes
// (GVolumeMonitor) and the file-system root, in that order.
std::vector<ShellPlace> DefaultShellPlaces();

// Number of items in the list.
int GetIdListSize(const ShellIdList& list);
// The last item, or null for the root.
const ShellItemId* GetLastItemId(const ShellIdList& list);
// Both lists name the same non-root item.
bool IsSameIdList(const ShellIdList& a, const ShellIdList& b);
// The file-system path of the list's item; empty for the root or a virtual item.
std::string PathFromIdList(const ShellIdList& list);
// The root's name and every item's shown name, escaped, joined by "\".
std::string DisplayPathFromIdList(const ShellIdList& list);

// "%" becomes "%25" and "\" becomes "%5C", so that a joined display path splits back exactly.
std::string EscapeDisplayName(const std::string& name);
std::string UnescapeDisplayName(const std::string& escaped);
// The unescaped components of a display path, "\" trimmed from both ends first.
std::vector<std::string> SplitDisplayPath(const std::string& displayPath);
// The display path as a label shows it: its names with "/" between them.
std::string DisplayPathLabel(const std::string& displayPath);

// The list of a sub-folder of the list's item (a real folder: its name is shown as it is).
ShellIdList ChildIdList(const ShellIdList& parent, const std::string& name);

// The item list of an existing folder's file-system path: the place whose path holds it most
// closely, then each folder below. False (and out empty) when the path is not an existing
// folder or no place holds it.
bool IdListFromPath(const std::vector<ShellPlace>& places, const std::string& path, ShellIdList& out);
// The item list a display path names: the root, a place by its shown name, then existing folders.
bool IdListFromDisplayPath(const std::vector<ShellPlace>& places, const std::string& displayPath, ShellIdList& out);

// The children of an item: below the root the places, below a folder its sub-folders in natural
// order, names beginning with "." and zip archives left out. ok is false when the folder
// cannot be read.
std::vector<ShellIdList> ListChildren(const std::vector<ShellPlace>& places, const ShellIdList& parent, bool& ok);
