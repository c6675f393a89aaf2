// Global memory handles, the carriers of clipboard and drag data (CF_DIB, CF_HDROP).
#pragma once

#include "lumidrafts/platform/win_defs.h"

#include <cstddef>

struct HGLOBAL__;
typedef HGLOBAL__* HGLOBAL;

enum : UINT { GMEM_FIXED = 0x0, GMEM_MOVEABLE = 0x2, GMEM_ZEROINIT = 0x40, GHND = 0x42 };

// Null when the size is 0 or above the cap, or memory runs out.
HGLOBAL GlobalAlloc(UINT flags, size_t bytes);
void* GlobalLock(HGLOBAL memory);
BOOL GlobalUnlock(HGLOBAL memory);
size_t GlobalSize(HGLOBAL memory);
// Null on success, the handle again when it was not a live handle.
HGLOBAL GlobalFree(HGLOBAL memory);

constexpr size_t kMaxGlobalAlloc = size_t{1} << 31;
