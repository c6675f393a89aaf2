// CDibImage: the photo editor's image container. Pixels are a packed device-independent bitmap
// (header, palette, bottom-up rows padded to four bytes) of 1, 4, 8 or 24 bits per pixel, with the
// format-level operations the photo editor calls: loading and saving by format id, GDI bitmap and
// CF_DIB handles, pixel depth changes, free and exact turns, resampling and drawing.
#pragma once

#include "lumidrafts/platform/gdi.h"
#include "lumidrafts/platform/global_memory.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// Format ids of the image library.
enum : uint32_t {
    DIBIMAGE_FORMAT_UNKNOWN = 0,
    DIBIMAGE_FORMAT_BMP = 1,
    DIBIMAGE_FORMAT_GIF = 2,
    DIBIMAGE_FORMAT_JPG = 3,
    DIBIMAGE_FORMAT_PNG = 4,
    DIBIMAGE_FORMAT_ICO = 5,
    DIBIMAGE_FORMAT_TIF = 6,
};

class CDibImage {
public:
    // How a resampled or turned pixel is read from the source.
    enum InterpolationMethod {
        IM_NEAREST_NEIGHBOUR = 1,
        IM_BILINEAR = 2,
        IM_BICUBIC = 4,
        IM_BICUBIC2 = 5,
    };
    // What a pixel whose source lies outside the image becomes.
    enum OverflowMethod {
        OM_COLOR = 1,
        OM_BACKGROUND = 2,
        OM_TRANSPARENT = 3,
        OM_WRAP = 4,
        OM_REPEAT = 5,
        OM_MIRROR = 6,
    };

    // Largest image held (width x height); a multi-frame decode counts every frame against it.
    static constexpr uint64_t kMaxPixels = uint64_t(1) << 27;

    explicit CDibImage(uint32_t imageType = DIBIMAGE_FORMAT_UNKNOWN);
    virtual ~CDibImage();
    CDibImage(const CDibImage& other);
    CDibImage& operator=(const CDibImage& other);

    // A blank image (indexed images get a grey ramp); null pointer when the size or depth is refused.
    void* Create(uint32_t width, uint32_t height, uint32_t bpp, uint32_t imageType = DIBIMAGE_FORMAT_UNKNOWN);
    bool Destroy();
    // Moves the source's pixels and settings into this image, leaving the source empty.
    bool Transfer(CDibImage& from);
    bool Copy(const CDibImage& from);

    bool IsValid() const { return !dib_.empty(); }
    uint32_t GetWidth() const;
    uint32_t GetHeight() const;
    uint32_t GetBpp() const;
    uint32_t GetType() const { return type_; }
    uint32_t GetEffWidth() const;  // bytes per row
    uint32_t GetNumColors() const;
    uint32_t GetPaletteSize() const { return GetNumColors() * sizeof(RGBQUAD); }
    // The packed DIB: header, palette and bits; null when empty.
    void* GetDIB() { return IsValid() ? dib_.data() : nullptr; }
    const void* GetDIB() const { return IsValid() ? dib_.data() : nullptr; }
    uint32_t GetSize() const { return static_cast<uint32_t>(dib_.size()); }
    RGBQUAD* GetPalette();
    const RGBQUAD* GetPalette() const;
    uint8_t* GetBits(uint32_t row = 0);  // row counted from the bottom, as stored
    const uint8_t* GetBits(uint32_t row = 0) const;

    // Pixels by (x, y) from the top-left corner.
    RGBQUAD GetPixelColor(int32_t x, int32_t y) const;
    uint8_t GetPixelIndex(int32_t x, int32_t y) const;
    void SetPixelColor(int32_t x, int32_t y, RGBQUAD colour);
    void SetPixelIndex(int32_t x, int32_t y, uint8_t index);

    const char* GetLastError() const { return lastError_.c_str(); }

    // Frames: SetFrame chooses what the next Load decodes; GetNumFrames is what the last decode found.
    void SetFrame(int32_t frame) { frame_ = frame; }
    int32_t GetFrame() const { return frame_; }
    int32_t GetNumFrames() const { return numFrames_; }
    uint32_t GetFrameDelay() const { return frameDelay_; }  // 1/100 s
    void SetFrameDelay(uint32_t delay) { frameDelay_ = delay; }

    // Decoding and encoding by format id (0 detects from the bytes when loading).
    bool Load(const char* path, uint32_t imageType = DIBIMAGE_FORMAT_UNKNOWN);
    bool Decode(const uint8_t* data, size_t size, uint32_t imageType = DIBIMAGE_FORMAT_UNKNOWN);
    bool Save(const char* path, uint32_t imageType);
    // A built-in bitmap resource by number (format 1 only); the module is not used.
    bool LoadResource(uint32_t resource, uint32_t imageType = DIBIMAGE_FORMAT_BMP, void* module = nullptr);

    // GDI bitmaps and CF_DIB global handles.
    bool CreateFromHBITMAP(HBITMAP bitmap, HPALETTE palette = nullptr);
    HBITMAP MakeBitmap(HDC dc = nullptr) const;
    bool CreateFromHANDLE(HGLOBAL dib);
    HGLOBAL CopyToHandle() const;
    // Draws scaled to (x, y, width, height), -1 for the image's own size, inside the clip when given.
    long Draw(HDC dc, long x = 0, long y = 0, long width = -1, long height = -1, const RECT* clip = nullptr,
              bool smooth = false) const;

    // Pixel depth.
    bool IncreaseBpp(uint32_t bits);
    bool DecreaseBpp(uint32_t bits, bool errorDiffusion, const RGBQUAD* palette = nullptr,
                     uint32_t importantColours = 0);

    // Turns and resampling.
    bool Rotate2(float angle, CDibImage* dst = nullptr, InterpolationMethod method = IM_BILINEAR,
                 OverflowMethod overflow = OM_BACKGROUND, const RGBQUAD* replacement = nullptr,
                 bool optimizeRightAngles = true, bool keepOriginalSize = false);
    bool Resample2(int32_t newWidth, int32_t newHeight, InterpolationMethod method = IM_BICUBIC2,
                   OverflowMethod overflow = OM_REPEAT, CDibImage* dst = nullptr, bool disableAveraging = false);
    bool RotateLeft(CDibImage* dst = nullptr);
    bool RotateRight(CDibImage* dst = nullptr);

    void SetLastError(const char* text) const { lastError_ = text; }

protected:
    uint8_t* RowTop(int32_t y) { return dib_.data() + bitsOffset_ + size_t(GetHeight() - 1 - y) * GetEffWidth(); }
    const uint8_t* RowTop(int32_t y) const {
        return dib_.data() + bitsOffset_ + size_t(GetHeight() - 1 - y) * GetEffWidth();
    }
    // Takes over a decoded picture of straight 0xAARRGGBB pixels, composed over white.
    bool TakeArgb(const uint32_t* pixels, int32_t width, int32_t height, int32_t strideInPixels);
    // Replaces this image's pixels by another's (size, depth, palette), keeping frame settings.
    void TakePixels(CDibImage& from);
    bool DecodeWithPlatform(const uint8_t* data, size_t size, uint32_t imageType);
    // An exact quarter (1, 3) or half (2) turn clockwise into dst.
    bool TurnExact(int quarters, CDibImage& dst) const;

    std::vector<uint8_t> dib_;
    size_t bitsOffset_ = 0;
    uint32_t type_ = DIBIMAGE_FORMAT_UNKNOWN;
    int32_t frame_ = 0;
    int32_t numFrames_ = 0;
    uint32_t frameDelay_ = 0;
    mutable std::string lastError_;
};

// The format a file's first bytes show (0 when none of the five).
uint32_t DetectImageFormat(const uint8_t* data, size_t size);
