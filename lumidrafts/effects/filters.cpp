/*
 * Gives filters one view of 32-bit pixels, copies rectangles into and out of it, and builds arrays
 * of separately allocated rows. Init and Lock fill the same fields, each dropping the earlier view
 * through Unlock first, so the copies need not know where the pixels came from. Fits checks each
 * copy before Row turns coordinates into addresses.
 */
#include "lumidrafts/effects/filters.h"

#include <cstring>

using namespace Gdiplus;

void LockedImageBuffer::Init(void* memory, int w, int h, int stride) {
    Unlock();
    pixels = static_cast<uint8_t*>(memory);
    width = w;
    height = h;
    strideBytes = stride;
}

bool LockedImageBuffer::Lock(Bitmap* bitmap) {
    Unlock();
    if (!bitmap || bitmap->GetWidth() == 0 || bitmap->GetHeight() == 0) return false;
    Rect all(0, 0, int(bitmap->GetWidth()), int(bitmap->GetHeight()));
    if (bitmap->LockBits(&all, ImageLockModeRead | ImageLockModeWrite, PixelFormat32bppARGB, &lockData) != Ok)
        return false;
    // Recorded only once LockBits has succeeded, so that Unlock never releases a lock that was not
    // taken.
    lockedBitmap = bitmap;
    pixels = static_cast<uint8_t*>(lockData.Scan0);
    width = all.Width;
    height = all.Height;
    strideBytes = lockData.Stride;
    return true;
}

void LockedImageBuffer::Unlock() {
    // Memory given to Init has no bitmap here; it is just forgotten, and freeing it stays with the
    // caller.
    if (lockedBitmap) lockedBitmap->UnlockBits(&lockData);
    lockedBitmap = nullptr;
    pixels = nullptr;
    width = height = strideBytes = 0;
}

bool LockedImageBuffer::Fits(int x, int y, int w, int h, const void* array) const {
    if (!pixels || !array || x < 0 || y < 0 || w < 0 || h < 0) return false;
    // The 64-bit sums keep a large offset plus size from wrapping around and passing the test.
    return int64_t(x) + w <= width && int64_t(y) + h <= height;
}

bool LockedImageBuffer::GetPixels(int x, int y, int w, int h, uint32_t* destination) const {
    if (!Fits(x, y, w, h, destination)) return false;
    for (int r = 0; r < h; ++r) std::memcpy(destination + size_t(r) * size_t(w), Row(y + r) + x, size_t(w) * 4);
    return true;
}

bool LockedImageBuffer::SetPixels(int x, int y, int w, int h, const uint32_t* source) {
    if (!Fits(x, y, w, h, source)) return false;
    for (int r = 0; r < h; ++r) std::memcpy(Row(y + r) + x, source + size_t(r) * size_t(w), size_t(w) * 4);
    return true;
}

bool LockedImageBuffer::SetRow(int y, const uint32_t* source) {
    if (!Fits(0, y, width, 1, source)) return false;
    std::memcpy(Row(y), source, size_t(width) * 4);
    return true;
}

uint32_t** AllocRows(int rowLength, int rowCount) {
    if (rowLength < 0 || rowCount < 0) return nullptr;
    auto** rows = new uint32_t*[size_t(rowCount)];
    for (int i = 0; i < rowCount; ++i) rows[i] = new uint32_t[size_t(rowLength)]();
    return rows;
}

// The count must be the one given to AllocRows: a smaller one leaks rows, a larger one deletes
// pointers past the array.
void FreeRows(uint32_t** rows, int rowCount) {
    if (!rows) return;
    for (int i = 0; i < rowCount; ++i) delete[] rows[i];
    delete[] rows;
}
