// Dropped file lists (CF_HDROP, WM_DROPFILES): the global memory block that carries them and
// the calls that read it.
#pragma once

#include "lumidrafts/platform/global_memory.h"
#include "lumidrafts/platform/wnd.h"

#include <string>
#include <vector>

struct DROPFILES {
    DWORD pFiles = sizeof(DROPFILES);  // offset of the file list
    POINT pt;
    BOOL fNC = FALSE;
    BOOL fWide = FALSE;
};

// The longest path a drop carries; longer paths are left out of it rather than cut.
constexpr size_t kMaxDropPath = 4096;

// A block of UTF-8 paths, each ended by a zero, the list by another; null for no paths.
HGLOBAL AfxMakeDropFiles(const std::vector<std::string>& paths, POINT point = POINT{});
// The paths of a block; empty for a malformed one.
std::vector<std::string> AfxReadDropFiles(HGLOBAL drop);
// The local paths of a text/uri-list (file: URIs, comments and other schemes left out).
std::vector<std::string> AfxPathsOfUriList(const std::string& uris);
std::string AfxUriListOfPaths(const std::vector<std::string>& paths);

// 0xFFFFFFFF as index: the number of files. Null buffer: the path's length. Otherwise copies
// the whole path and its terminator and gives its length; a buffer too small for the whole
// path gets nothing and 0, so that a cut path never names another file.
UINT DragQueryFileA(HDROP drop, UINT index, char* buffer, UINT size);
#define DragQueryFile DragQueryFileA
BOOL DragQueryPoint(HDROP drop, POINT* point);
void DragFinish(HDROP drop);

// Delivers dropped paths to a window as WM_DROPFILES when it accepts files, as the window's
// drop handler does; true when the window took them. Tests drop through here.
bool AfxDropFiles(CWnd* window, const std::vector<std::string>& paths, CPoint point);
