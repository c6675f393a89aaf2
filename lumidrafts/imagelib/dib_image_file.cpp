// Loading and saving by format id: GIF through the library's own codec, BMP, JPEG, PNG and TIFF
// through the imaging layer's codecs; built-in bitmap resources.
#include "lumidrafts/common/resources.h"
#include "lumidrafts/imagelib/dib_image.h"
#include "lumidrafts/imagelib/dib_image_gif.h"
#include "lumidrafts/platform/imaging/gdiplus.h"

#include <cstring>
#include <memory>
#include <string>

namespace {

// Files larger than this are refused before reading: no image the library holds needs more.
constexpr long kMaxFileBytes = 1L << 30;

// GIF has no entry because Save handles it before asking. Save reports a null result as an
// unsupported format.
const char* MimeOf(uint32_t type) {
    switch (type) {
    case DIBIMAGE_FORMAT_BMP: return "image/bmp";
    case DIBIMAGE_FORMAT_JPG: return "image/jpeg";
    case DIBIMAGE_FORMAT_PNG: return "image/png";
    case DIBIMAGE_FORMAT_TIF: return "image/tiff";
    default: return nullptr;
    }
}

// Looks the encoder up by MIME type; out is written only on success. Widening the name character
// by character is enough because the names from MimeOf are plain ASCII.
bool EncoderFor(const char* mime, Gdiplus::CLSID& out) {
    uint32_t count = 0, size = 0;
    if (Gdiplus::GetImageEncodersSize(&count, &size) != Gdiplus::Ok || count == 0) return false;
    std::vector<Gdiplus::ImageCodecInfo> codecs(count);
    if (Gdiplus::GetImageEncoders(count, size, codecs.data()) != Gdiplus::Ok) return false;
    std::wstring wide(mime, mime + std::strlen(mime));
    for (const auto& c : codecs)
        if (c.MimeType && wide == c.MimeType) {
            out = c.Clsid;
            return true;
        }
    return false;
}

// The icon format has an id but is not accepted here, so Decode refuses a request for it before
// looking at the bytes.
bool IsSupportedType(uint32_t type) {
    return type == DIBIMAGE_FORMAT_BMP || type == DIBIMAGE_FORMAT_GIF || type == DIBIMAGE_FORMAT_JPG ||
           type == DIBIMAGE_FORMAT_PNG || type == DIBIMAGE_FORMAT_TIF;
}

// The file is closed on every return path by the pointer's deleter, which is not run for a null
// file. An empty file counts as read and yields zero bytes, leaving the verdict to Decode.
bool ReadFile(const char* path, std::vector<uint8_t>& out) {
    std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path, "rb"), std::fclose);
    if (!f) return false;
    if (std::fseek(f.get(), 0, SEEK_END) != 0) return false;
    long size = std::ftell(f.get());
    // ftell reports failure as -1, so the sign is tested before the size is used for the buffer.
    if (size < 0 || size > kMaxFileBytes || std::fseek(f.get(), 0, SEEK_SET) != 0) return false;
    out.resize(size_t(size));
    return std::fread(out.data(), 1, out.size(), f.get()) == out.size();
}

}  // namespace

bool CDibImage::Load(const char* path, uint32_t imageType) {
    std::vector<uint8_t> bytes;
    if (!path || !ReadFile(path, bytes)) {
        SetLastError("error opening file");
        return false;
    }
    return Decode(bytes.data(), bytes.size(), imageType);
}

// The bytes decide the format and a requested type only has to agree: a JPEG loaded as PNG is
// refused, while type 0 accepts whatever was detected.
bool CDibImage::Decode(const uint8_t* data, size_t size, uint32_t imageType) {
    if (imageType != DIBIMAGE_FORMAT_UNKNOWN && !IsSupportedType(imageType)) {
        SetLastError("format not supported");
        return false;
    }
    uint32_t found = DetectImageFormat(data, size);
    if (found == DIBIMAGE_FORMAT_UNKNOWN || (imageType != DIBIMAGE_FORMAT_UNKNOWN && found != imageType)) {
        SetLastError("unknown or wrong format");
        return false;
    }
    if (found == DIBIMAGE_FORMAT_GIF) {
        // GIF is decoded in a separate object, so a failure leaves this image's pixels alone. The
        // chosen frame must be handed over, as the new object starts at frame 0.
        CDibImageGIF gif;
        gif.SetFrame(frame_);
        bool ok = gif.Decode(data, size);
        // Copied before the result is tested, so that after "frame not found" the caller can still
        // ask how many frames there are.
        numFrames_ = gif.GetNumFrames();
        if (!ok) {
            SetLastError(gif.GetLastError());
            return false;
        }
        TakePixels(gif);
        frameDelay_ = gif.GetFrameDelay();
        type_ = DIBIMAGE_FORMAT_GIF;
        return true;
    }
    return DecodeWithPlatform(data, size, found);
}

bool CDibImage::DecodeWithPlatform(const uint8_t* data, size_t size, uint32_t type) {
    // The stream is declared before the bitmap so that it is destroyed after it; GDI+ may go on
    // reading the stream for as long as the bitmap exists.
    Gdiplus::MemoryStream stream(data, size);
    Gdiplus::Bitmap bitmap(&stream);
    if (bitmap.GetLastStatus() != Gdiplus::Ok || bitmap.GetWidth() == 0 || bitmap.GetHeight() == 0) {
        SetLastError("corrupted or unreadable image file");
        return false;
    }
    Gdiplus::GUID dimension;
    uint32_t frames = 1;
    // If the dimension list can't be read, frames stays 1. The range check below then lets only
    // frame 0 through, and dimension is not used uninitialised.
    if (bitmap.GetFrameDimensionsList(&dimension, 1) == Gdiplus::Ok) frames = bitmap.GetFrameCount(&dimension);
    numFrames_ = int32_t(frames);
    if (frame_ < 0 || uint32_t(frame_) >= frames) {
        SetLastError("frame not found");
        return false;
    }
    if (frame_ > 0 && bitmap.SelectActiveFrame(&dimension, uint32_t(frame_)) != Gdiplus::Ok) {
        SetLastError("frame not found");
        return false;
    }
    Gdiplus::BitmapData locked;
    if (bitmap.LockBits(nullptr, Gdiplus::ImageLockModeRead, Gdiplus::PixelFormat32bppARGB, &locked) != Gdiplus::Ok) {
        SetLastError("corrupted or unreadable image file");
        return false;
    }
    // Scan0 is valid only while the bits are locked, so the pixels are taken before UnlockBits,
    // which runs whether or not that succeeded. The stride is in bytes and becomes pixels by
    // dividing by 4.
    bool ok = TakeArgb(static_cast<const uint32_t*>(locked.Scan0), int32_t(locked.Width), int32_t(locked.Height),
                       locked.Stride / 4);
    bitmap.UnlockBits(&locked);
    if (!ok) return false;
    type_ = type;
    frameDelay_ = 0;
    return true;
}

bool CDibImage::Save(const char* path, uint32_t imageType) {
    if (!IsValid()) {
        SetLastError("invalid image");
        return false;
    }
    if (!path) {
        SetLastError("error opening file");
        return false;
    }
    if (imageType == DIBIMAGE_FORMAT_GIF) {
        std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path, "wb"), std::fclose);
        if (!f) {
            SetLastError("error opening file");
            return false;
        }
        CDibImageGIF gif;
        gif.SetLoops(1);  // a still picture: no loop extension
        CDibImage* list[] = {this};
        bool ok = gif.Encode(f.get(), list, 1);
        // The deleter drops the result of fclose, so buffered data is flushed here, where a full
        // disk can still be reported.
        if (std::fflush(f.get()) != 0 || std::ferror(f.get())) ok = false;
        // Encode may have succeeded with only the flush failing; its error text is then empty and
        // the general one is used.
        if (!ok) SetLastError(*gif.GetLastError() ? gif.GetLastError() : "error writing file");
        return ok;
    }
    const char* mime = MimeOf(imageType);
    Gdiplus::CLSID encoder;
    if (!mime || !EncoderFor(mime, encoder)) {
        SetLastError("format not supported");
        return false;
    }
    int32_t w = int32_t(GetWidth()), h = int32_t(GetHeight());
    Gdiplus::Bitmap bitmap(w, h, Gdiplus::PixelFormat24bppRGB);
    Gdiplus::BitmapData locked;
    Gdiplus::Rect all(0, 0, w, h);
    if (bitmap.LockBits(&all, Gdiplus::ImageLockModeWrite, Gdiplus::PixelFormat24bppRGB, &locked) != Gdiplus::Ok) {
        SetLastError("out of memory");
        return false;
    }
    for (int32_t y = 0; y < h; ++y) {
        // The locked rows are addressed from the top while the DIB is stored from the bottom, so
        // RowTop does the flip.
        uint8_t* row = static_cast<uint8_t*>(locked.Scan0) + ptrdiff_t(y) * locked.Stride;
        if (GetBpp() == 24) {
            // Both sides store blue, green, red. Only w * 3 bytes are copied, so the two row
            // paddings needn't match.
            std::memcpy(row, RowTop(y), size_t(w) * 3);
            continue;
        }
        for (int32_t x = 0; x < w; ++x) {
            RGBQUAD c = GetPixelColor(x, y);
            row[3 * x] = c.rgbBlue;
            row[3 * x + 1] = c.rgbGreen;
            row[3 * x + 2] = c.rgbRed;
        }
    }
    // The written pixels belong to the bitmap only once it is unlocked, so this must come before
    // the save.
    bitmap.UnlockBits(&locked);
    if (bitmap.Save(path, &encoder) != Gdiplus::Ok) {
        SetLastError("error writing file");
        return false;
    }
    return true;
}

bool CDibImage::LoadResource(uint32_t resource, uint32_t imageType, void* /*module*/) {
    if (imageType != DIBIMAGE_FORMAT_BMP) {
        SetLastError("format not supported");
        return false;
    }
    const unsigned char* data = nullptr;
    size_t size = 0;
    if (!FindBuiltInResource(std::to_string(resource), "BITMAP", data, size)) {
        SetLastError("resource not found");
        return false;
    }
    // A bitmap has a single frame. A frame number left from an earlier SetFrame, say 3, would make
    // the decode fail with "frame not found", so it is set aside and restored on success and
    // failure alike.
    int32_t saved = frame_;
    frame_ = 0;
    bool ok = Decode(data, size, DIBIMAGE_FORMAT_BMP);
    frame_ = saved;
    return ok;
}
