// The table of live windows by handle. Handles are numbers that are never given out twice, so a
// stale handle finds nothing and is never dereferenced.
#pragma once

#include "lumidrafts/platform/win_defs.h"

class CWnd;

namespace afx::detail {

HWND AddWindowHandle(CWnd* window);
void RemoveWindowHandle(HWND handle);
// The window of a live handle, or null. The pointer is only safe to use on the UI thread,
// which alone destroys windows.
CWnd* LookupWindowHandle(HWND handle);
bool IsLiveWindowHandle(HWND handle);

}  // namespace afx::detail
