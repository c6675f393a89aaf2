// links: lumidrafts_imaging
// max_len: 4096
// The image decoders on any bytes: a failure status or a usable image, never a crash; a decoded
// image can be locked, turned and encoded again, and a JPEG's own bytes turned (their Exif and
// thumbnail with them).
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "lumidrafts/platform/imaging/gdiplus.h"

using namespace Gdiplus;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    MemoryStream in(data, size);
    Bitmap b(&in);
    if (b.GetLastStatus() != Ok) {
        if (b.GetWidth() != 0) std::abort();
        return 0;
    }
    uint32_t w = b.GetWidth(), h = b.GetHeight();
    if (w == 0 || h == 0) std::abort();
    GUID dim;
    if (b.GetFrameDimensionsList(&dim, 1) == Ok) {
        uint32_t frames = b.GetFrameCount(&dim);
        if (frames > 1) b.SelectActiveFrame(&dim, frames - 1);
    }
    BitmapData d;
    if (b.LockBits(nullptr, ImageLockModeRead, PixelFormat32bppARGB, &d) == Ok) {
        volatile uint32_t sum = 0;
        for (uint32_t y = 0; y < d.Height; ++y) sum += static_cast<uint8_t*>(d.Scan0)[size_t(y) * d.Stride];
        b.UnlockBits(&d);
    }
    uint32_t total = 0, count = 0;
    if (b.GetPropertySize(&total, &count) == Ok && count > 0) {
        std::vector<uint8_t> buf(total);
        b.GetAllPropertyItems(total, count, reinterpret_cast<PropertyItem*>(buf.data()));
    }
    if (uint64_t(w) * h <= 1 << 16) {
        uint32_t n = 0, sz = 0;
        GetImageEncodersSize(&n, &sz);
        std::vector<uint8_t> codecs(sz);
        auto* info = reinterpret_cast<ImageCodecInfo*>(codecs.data());
        GetImageEncoders(n, sz, info);
        uint32_t code = EncoderValueTransformRotate90;
        EncoderParameters turn;
        turn.Count = 1;
        turn.Parameter[0] = {EncoderTransformation, 1, EncoderParameterValueTypeLong, &code};
        MemoryStream turned;
        if (b.Save(&turned, &info[1].Clsid, &turn) != Ok) std::abort();
        b.RotateFlip(Rotate90FlipX);
        MemoryStream out;
        if (b.Save(&out, &info[1].Clsid) != Ok) std::abort();  // JPEG, with the Exif items
    }
    return 0;
}
