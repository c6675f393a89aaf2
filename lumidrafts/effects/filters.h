// Image filters over plain 32-bit pixel buffers: the buffer view both sides use, the filter base
// class and row arrays. A filter reads one buffer and writes another of the same size.
#pragma once

#include "lumidrafts/platform/imaging/gdiplus.h"

#include <cstdint>

// A view of 32-bit pixels, either of caller-owned memory (Init) or of a bitmap it holds locked.
struct LockedImageBuffer {
    int32_t strideBytes = 0;
    int32_t width = 0;
    int32_t height = 0;
    uint8_t* pixels = nullptr;
    Gdiplus::Bitmap* lockedBitmap = nullptr;
    Gdiplus::BitmapData lockData;

    LockedImageBuffer() = default;
    LockedImageBuffer(const LockedImageBuffer&) = delete;
    LockedImageBuffer& operator=(const LockedImageBuffer&) = delete;
    ~LockedImageBuffer() { Unlock(); }

    void Init(void* pixels, int width, int height, int strideBytes);
    // Locks the whole bitmap read-write in 32-bit ARGB; false, with nothing locked, otherwise.
    bool Lock(Gdiplus::Bitmap* bitmap);
    void Unlock();

    uint32_t* Row(int y) const { return reinterpret_cast<uint32_t*>(pixels + int64_t(y) * strideBytes); }
    // Packed w x h copies out of and into the view; false without copying when the view has no
    // pixels, a size or coordinate is negative, the array is null or the rectangle leaves the view.
    bool GetPixels(int x, int y, int w, int h, uint32_t* destination) const;
    bool SetPixels(int x, int y, int w, int h, const uint32_t* source);
    // Copies width pixels into row y; false for a row outside the view or a null source.
    bool SetRow(int y, const uint32_t* source);

private:
    bool Fits(int x, int y, int w, int h, const void* array) const;
};

class CAbstractImageFilter {
public:
    virtual ~CAbstractImageFilter() = default;
    virtual bool Filter(LockedImageBuffer& source, LockedImageBuffer& target) = 0;
};

// An array of rowCount row pointers, each to its own zeroed array of rowLength values; null for
// negative sizes. FreeRows releases what AllocRows made.
uint32_t** AllocRows(int rowLength, int rowCount);
void FreeRows(uint32_t** rows, int rowCount);
