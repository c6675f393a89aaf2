// The image container: creation, copies, hand-over and pixel access over the packed DIB.
#include "lumidrafts/imagelib/dib_image.h"

#include <cstring>
#include <new>

namespace {

uint32_t StrideOf(uint32_t width, uint32_t bpp) { return uint32_t((uint64_t(width) * bpp + 31) / 32 * 4); }

const BITMAPINFOHEADER& Header(const std::vector<uint8_t>& dib) {
    return *reinterpret_cast<const BITMAPINFOHEADER*>(dib.data());
}

}  // namespace

CDibImage::CDibImage(uint32_t imageType) : type_(imageType) {}

CDibImage::~CDibImage() = default;

CDibImage::CDibImage(const CDibImage& other) = default;

CDibImage& CDibImage::operator=(const CDibImage& other) = default;

void* CDibImage::Create(uint32_t width, uint32_t height, uint32_t bpp, uint32_t imageType) {
    if (width == 0 || height == 0 || width > 0x7FFFFFFF || height > 0x7FFFFFFF) {
        SetLastError("CDibImage::Create : width and height must be above 0");
        return nullptr;
    }
    if (uint64_t(width) * height > kMaxPixels) {
        SetLastError("CDibImage::Create : image too large");
        return nullptr;
    }
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24) {
        SetLastError("CDibImage::Create : 1, 4, 8 or 24 bits per pixel only");
        return nullptr;
    }
    uint32_t colours = bpp <= 8 ? 1u << bpp : 0;
    uint64_t stride = StrideOf(width, bpp);
    size_t offset = sizeof(BITMAPINFOHEADER) + colours * sizeof(RGBQUAD);
    std::vector<uint8_t> dib;
    try {
        dib.assign(offset + stride * height, 0);
    } catch (const std::bad_alloc&) {
        SetLastError("CDibImage::Create : out of memory");
        return nullptr;
    }
    BITMAPINFOHEADER head;
    head.biWidth = int32_t(width);
    head.biHeight = int32_t(height);
    head.biBitCount = WORD(bpp);
    head.biSizeImage = DWORD(stride * height);
    head.biClrUsed = colours;
    head.biXPelsPerMeter = head.biYPelsPerMeter = 3780;  // 96 dots per inch
    std::memcpy(dib.data(), &head, sizeof head);
    auto* pal = reinterpret_cast<RGBQUAD*>(dib.data() + sizeof head);
    for (uint32_t i = 0; i < colours; ++i) {
        BYTE v = BYTE(i * 255 / (colours - 1));
        pal[i].rgbRed = pal[i].rgbGreen = pal[i].rgbBlue = v;
    }
    dib_ = std::move(dib);
    bitsOffset_ = offset;
    if (imageType != DIBIMAGE_FORMAT_UNKNOWN) type_ = imageType;
    return dib_.data();
}

bool CDibImage::Destroy() {
    std::vector<uint8_t>().swap(dib_);
    bitsOffset_ = 0;
    return true;
}

bool CDibImage::Transfer(CDibImage& from) {
    if (&from == this) return true;
    dib_ = std::move(from.dib_);
    bitsOffset_ = from.bitsOffset_;
    type_ = from.type_;
    frame_ = from.frame_;
    numFrames_ = from.numFrames_;
    frameDelay_ = from.frameDelay_;
    lastError_ = from.lastError_;
    from.dib_.clear();
    from.bitsOffset_ = 0;
    from.numFrames_ = 0;
    from.frameDelay_ = 0;
    return true;
}

bool CDibImage::Copy(const CDibImage& from) {
    if (&from != this) *this = from;
    return true;
}

void CDibImage::TakePixels(CDibImage& from) {
    dib_ = std::move(from.dib_);
    bitsOffset_ = from.bitsOffset_;
    from.dib_.clear();
    from.bitsOffset_ = 0;
}

uint32_t CDibImage::GetWidth() const { return IsValid() ? uint32_t(Header(dib_).biWidth) : 0; }
uint32_t CDibImage::GetHeight() const { return IsValid() ? uint32_t(Header(dib_).biHeight) : 0; }
uint32_t CDibImage::GetBpp() const { return IsValid() ? Header(dib_).biBitCount : 0; }
uint32_t CDibImage::GetEffWidth() const { return IsValid() ? StrideOf(GetWidth(), GetBpp()) : 0; }
uint32_t CDibImage::GetNumColors() const { return IsValid() ? Header(dib_).biClrUsed : 0; }

RGBQUAD* CDibImage::GetPalette() {
    return GetNumColors() ? reinterpret_cast<RGBQUAD*>(dib_.data() + sizeof(BITMAPINFOHEADER)) : nullptr;
}
const RGBQUAD* CDibImage::GetPalette() const {
    return GetNumColors() ? reinterpret_cast<const RGBQUAD*>(dib_.data() + sizeof(BITMAPINFOHEADER)) : nullptr;
}

uint8_t* CDibImage::GetBits(uint32_t row) {
    if (!IsValid() || row >= GetHeight()) return nullptr;
    return dib_.data() + bitsOffset_ + size_t(row) * GetEffWidth();
}

const uint8_t* CDibImage::GetBits(uint32_t row) const {
    if (!IsValid() || row >= GetHeight()) return nullptr;
    return dib_.data() + bitsOffset_ + size_t(row) * GetEffWidth();
}

uint8_t CDibImage::GetPixelIndex(int32_t x, int32_t y) const {
    if (!IsValid() || GetBpp() > 8 || x < 0 || y < 0 || uint32_t(x) >= GetWidth() || uint32_t(y) >= GetHeight())
        return 0;
    const uint8_t* row = RowTop(y);
    switch (GetBpp()) {
    case 8: return row[x];
    case 4: return uint8_t((x & 1) ? row[x >> 1] & 0x0F : row[x >> 1] >> 4);
    default: return uint8_t((row[x >> 3] >> (7 - (x & 7))) & 1);
    }
}

void CDibImage::SetPixelIndex(int32_t x, int32_t y, uint8_t index) {
    if (!IsValid() || GetBpp() > 8 || x < 0 || y < 0 || uint32_t(x) >= GetWidth() || uint32_t(y) >= GetHeight()) return;
    uint8_t* row = RowTop(y);
    switch (GetBpp()) {
    case 8: row[x] = index; break;
    case 4: {
        uint8_t& b = row[x >> 1];
        b = (x & 1) ? uint8_t((b & 0xF0) | (index & 0x0F)) : uint8_t((b & 0x0F) | (index << 4));
        break;
    }
    default: {
        uint8_t mask = uint8_t(0x80 >> (x & 7));
        uint8_t& b = row[x >> 3];
        b = (index & 1) ? uint8_t(b | mask) : uint8_t(b & ~mask);
        break;
    }
    }
}

RGBQUAD CDibImage::GetPixelColor(int32_t x, int32_t y) const {
    RGBQUAD c;
    if (!IsValid() || x < 0 || y < 0 || uint32_t(x) >= GetWidth() || uint32_t(y) >= GetHeight()) return c;
    if (GetBpp() <= 8) {
        uint32_t i = GetPixelIndex(x, y);
        if (i < GetNumColors()) c = GetPalette()[i];
        c.rgbReserved = 0;
        return c;
    }
    const uint8_t* p = RowTop(y) + size_t(x) * 3;
    c.rgbBlue = p[0];
    c.rgbGreen = p[1];
    c.rgbRed = p[2];
    return c;
}

void CDibImage::SetPixelColor(int32_t x, int32_t y, RGBQUAD colour) {
    if (!IsValid() || x < 0 || y < 0 || uint32_t(x) >= GetWidth() || uint32_t(y) >= GetHeight()) return;
    if (GetBpp() <= 8) {
        // The nearest palette entry.
        const RGBQUAD* pal = GetPalette();
        uint32_t best = 0, bestDistance = UINT32_MAX;
        for (uint32_t i = 0; i < GetNumColors(); ++i) {
            int dr = pal[i].rgbRed - colour.rgbRed, dg = pal[i].rgbGreen - colour.rgbGreen,
                db = pal[i].rgbBlue - colour.rgbBlue;
            uint32_t d = uint32_t(dr * dr + dg * dg + db * db);
            if (d < bestDistance) bestDistance = d, best = i;
        }
        SetPixelIndex(x, y, uint8_t(best));
        return;
    }
    uint8_t* p = RowTop(y) + size_t(x) * 3;
    p[0] = colour.rgbBlue;
    p[1] = colour.rgbGreen;
    p[2] = colour.rgbRed;
}

bool CDibImage::TakeArgb(const uint32_t* pixels, int32_t width, int32_t height, int32_t strideInPixels) {
    CDibImage out;
    if (!out.Create(uint32_t(width), uint32_t(height), 24)) {
        SetLastError(out.GetLastError());
        return false;
    }
    for (int32_t y = 0; y < height; ++y) {
        const uint32_t* src = pixels + size_t(y) * size_t(strideInPixels);
        uint8_t* dst = out.RowTop(y);
        for (int32_t x = 0; x < width; ++x) {
            uint32_t c = src[x], a = c >> 24;
            // Over white: the library keeps no alpha.
            auto over = [a](uint32_t v) { return uint8_t((v * a + 255 * (255 - a) + 127) / 255); };
            dst[3 * x] = over(c & 0xFF);
            dst[3 * x + 1] = over((c >> 8) & 0xFF);
            dst[3 * x + 2] = over((c >> 16) & 0xFF);
        }
    }
    TakePixels(out);
    return true;
}

uint32_t DetectImageFormat(const uint8_t* d, size_t n) {
    if (n >= 2 && d[0] == 'B' && d[1] == 'M') return DIBIMAGE_FORMAT_BMP;
    if (n >= 6 && std::memcmp(d, "GIF8", 4) == 0) return DIBIMAGE_FORMAT_GIF;
    if (n >= 3 && d[0] == 0xFF && d[1] == 0xD8 && d[2] == 0xFF) return DIBIMAGE_FORMAT_JPG;
    if (n >= 8 && std::memcmp(d, "\x89PNG\r\n\x1a\n", 8) == 0) return DIBIMAGE_FORMAT_PNG;
    if (n >= 4 && (std::memcmp(d, "II*\0", 4) == 0 || std::memcmp(d, "MM\0*", 4) == 0)) return DIBIMAGE_FORMAT_TIF;
    return DIBIMAGE_FORMAT_UNKNOWN;
}
