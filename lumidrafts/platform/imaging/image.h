// Images and bitmaps: pixels in memory (32-bit ARGB stored straight, not premultiplied, unless
// made in another format), frames of multi-frame files, property items, locking and codecs.
#pragma once

#include "lumidrafts/platform/imaging/gdiplus_types.h"
#include "lumidrafts/platform/imaging/memory_stream.h"
#include "lumidrafts/platform/imaging/pixel_store.h"

#include <memory>
#include <vector>

struct GdiBitmap;
struct GdiPalette;

namespace Gdiplus {

namespace detail {
struct StoredProperty {
    PROPID id = 0;
    uint16_t type = 0;
    std::vector<uint8_t> value;
};
struct SourceCache;
struct SourceCacheDeleter {
    void operator()(SourceCache* c) const;
};
struct ImageAccess;
}  // namespace detail

// A picture wanted at no less than minWidth x minHeight (Bitmap::FromFileAtLeast), and the size
// the file gives the whole picture.
struct SizeWanted {
    int minWidth = 0, minHeight = 0;
    int fullWidth = 0, fullHeight = 0;
};

class Image {
public:
    virtual ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    // Decodes a file or the rest of a stream; the image's status tells whether it worked.
    static Image* FromFile(const wchar_t* filename, bool useEmbeddedColorManagement = false);
    static Image* FromFile(const char* utf8Filename, bool useEmbeddedColorManagement = false);
    static Image* FromStream(MemoryStream* stream, bool useEmbeddedColorManagement = false);

    virtual Image* Clone() const;

    // Encodes with the encoder of the given id. The file is replaced only once the image has been
    // encoded completely.
    Status Save(const wchar_t* filename, const CLSID* clsidEncoder, const EncoderParameters* params = nullptr);
    Status Save(const char* utf8Filename, const CLSID* clsidEncoder, const EncoderParameters* params = nullptr);
    Status Save(MemoryStream* stream, const CLSID* clsidEncoder, const EncoderParameters* params = nullptr);

    ImageType GetType() const { return frames_.empty() ? ImageTypeUnknown : ImageTypeBitmap; }
    uint32_t GetWidth() const;
    uint32_t GetHeight() const;
    PixelFormat GetPixelFormat() const;
    uint32_t GetFlags() const;
    Status GetRawFormat(GUID* format) const;
    REAL GetHorizontalResolution() const;
    REAL GetVerticalResolution() const;
    Status GetBounds(RectF* rect, Unit* unit) const;
    Status GetPhysicalDimension(SizeF* size) const;

    int GetPaletteSize() const;
    Status GetPalette(ColorPalette* palette, int size) const;
    Status SetPalette(const ColorPalette* palette);

    uint32_t GetFrameDimensionsCount() const;
    Status GetFrameDimensionsList(GUID* dimensionIDs, uint32_t count) const;
    uint32_t GetFrameCount(const GUID* dimensionID) const;
    Status SelectActiveFrame(const GUID* dimensionID, uint32_t frameIndex);

    Status RotateFlip(RotateFlipType rotateFlipType);

    uint32_t GetPropertyCount() const;
    Status GetPropertyIdList(uint32_t numOfProperty, PROPID* list) const;
    uint32_t GetPropertyItemSize(PROPID propId) const;
    Status GetPropertyItem(PROPID propId, uint32_t propSize, PropertyItem* buffer) const;
    Status GetPropertySize(uint32_t* totalBufferSize, uint32_t* numProperties) const;
    Status GetAllPropertyItems(uint32_t totalBufferSize, uint32_t numProperties, PropertyItem* allItems) const;
    Status RemovePropertyItem(PROPID propId);
    Status SetPropertyItem(const PropertyItem* item);

    // The status of the last failed call, reset to Ok by reading it.
    Status GetLastStatus() const;

protected:
    Image() = default;
    Status SetStatus(Status s) const {
        if (s != Ok) lastStatus_ = s;
        return s;
    }
    // name: the file the bytes came from, for the diagnostics (null for a stream).
    Status LoadEncoded(const uint8_t* data, size_t size, const char* name = nullptr, SizeWanted* wanted = nullptr);
    void CopyStateTo(Image& other) const;
    detail::Frame* ActiveFrame() { return frames_.empty() ? nullptr : &frames_[active_]; }
    const detail::Frame* ActiveFrame() const { return frames_.empty() ? nullptr : &frames_[active_]; }
    // Any change of pixels: drops caches and the untouched encoded source.
    void PixelsChanged();

    std::vector<detail::Frame> frames_;
    size_t active_ = 0;
    GUID frameDimension_ = FrameDimensionPage;
    GUID rawFormat_ = ImageFormatMemoryBMP;
    REAL dpiX_ = 96, dpiY_ = 96;
    std::vector<detail::StoredProperty> properties_;
    std::shared_ptr<const std::vector<uint8_t>> encodedSource_;  // a JPEG as read, for lossless turns
    uint64_t generation_ = 1;
    mutable Status lastStatus_ = Ok;
    bool locked_ = false;
    mutable std::unique_ptr<detail::SourceCache, detail::SourceCacheDeleter> sourceCache_;

    friend struct detail::ImageAccess;
};

class Bitmap : public Image {
public:
    Bitmap(int32_t width, int32_t height, PixelFormat format = PixelFormat32bppARGB);
    // With scan0 the bitmap uses that memory (kept alive by the caller) instead of its own.
    Bitmap(int32_t width, int32_t height, int32_t stride, PixelFormat format, uint8_t* scan0);
    explicit Bitmap(const wchar_t* filename, bool useIcm = false);
    explicit Bitmap(const char* utf8Filename, bool useIcm = false);
    explicit Bitmap(MemoryStream* stream, bool useIcm = false);

    static Bitmap* FromFile(const wchar_t* filename, bool useIcm = false) { return new Bitmap(filename, useIcm); }
    static Bitmap* FromFile(const char* utf8Filename, bool useIcm = false) { return new Bitmap(utf8Filename, useIcm); }
    static Bitmap* FromStream(MemoryStream* stream, bool useIcm = false) { return new Bitmap(stream, useIcm); }
    // Decodes a file for a picture of at least wanted's minimum: a JPEG at the smallest scale of
    // its blocks (1/8 to 8/8) that leaves that much, other formats whole. wanted receives the
    // file's full size of the picture. Never null; its status tells whether it worked.
    static Bitmap* FromFileAtLeast(const char* utf8Filename, SizeWanted& wanted);
    // A 32-bit RGB copy of a GDI bitmap's pixels (the caller keeps the handles); null for a
    // handle that is not a live bitmap. The palette is not needed for 32-bit pixels.
    static Bitmap* FromHBITMAP(GdiBitmap* bitmap, GdiPalette* palette);
    // A new GDI bitmap of the pixels composited over the background colour.
    Status GetHBITMAP(const Color& background, GdiBitmap** bitmap);

    Image* Clone() const override;
    Bitmap* Clone(const Rect& rect, PixelFormat format) const;
    Bitmap* Clone(int32_t x, int32_t y, int32_t width, int32_t height, PixelFormat format) const;
    Bitmap* Clone(const RectF& rect, PixelFormat format) const;
    Bitmap* Clone(REAL x, REAL y, REAL width, REAL height, PixelFormat format) const;

    // Locks a rectangle (whole bitmap when null) in the asked format. A lock in the bitmap's own
    // format points into the pixels; others see a converted copy written back on unlock.
    Status LockBits(const Rect* rect, uint32_t flags, PixelFormat format, BitmapData* lockedBitmapData);
    Status UnlockBits(BitmapData* lockedBitmapData);

    Status GetPixel(int32_t x, int32_t y, Color* color) const;
    Status SetPixel(int32_t x, int32_t y, const Color& color);
    Status SetResolution(REAL xdpi, REAL ydpi);

private:
    Bitmap() = default;
    struct Lock {
        Rect rect;
        uint32_t flags = 0;
        PixelFormat format = 0;
        bool direct = false;
        std::vector<uint8_t> temp;
        uint8_t* buffer = nullptr;
        int32_t stride = 0;
    };
    Lock lock_;
    friend struct detail::ImageAccess;
};

}  // namespace Gdiplus
