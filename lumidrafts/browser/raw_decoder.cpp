/*
 * Turns a camera raw file into 32-bit pixels by running LibRaw up to its 16-bit image and then
 * applying its own tone curve and rotation. RawDecodeToBitmap is the full path: identify the file
 * for its size, allocate and lock a bitmap, then let RawDecode fill it. RawDecode measures the
 * file again, so a picture larger than the caller's buffer is refused instead of written. The
 * mutex g_decoder is held through each identification and decode, while g_abort is atomic so that
 * RawAbort can set it without waiting for the lock.
 */
#include "lumidrafts/browser/raw_decoder.h"

#include "lumidrafts/effects/bitmap_ex.h"
#include "lumidrafts/platform/imaging/image.h"
#include "lumidrafts/platform/imaging/pixel_store.h"

#include <libraw/libraw.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

namespace {

std::atomic<bool> g_abort{false};
// One decoder at a time; the abort flag is the only state touched from another thread.
std::mutex g_decoder;

// Guarded by g_decoder, which RawDecode holds while OnProgress calls the listener. The mutex is
// not recursive, so a listener must not call RawIdentify, RawDecode or SetRawStageListener. It may
// call RawAbort, which then takes effect at the same stage because the flag is read after the
// call.
std::function<void()> g_stageListener;

// LibRaw calls this between and during its stages; a nonzero result makes it cancel, and the
// running LibRaw call then returns an error.
int OnProgress(void*, LibRaw_progress, int, int) {
    if (g_stageListener) g_stageListener();
    return g_abort.load() ? 1 : 0;
}

// Identification and decoding must use the same halfSize, since it changes the size LibRaw
// reports. With half size each 2 x 2 sensor block becomes one pixel. The 8 in output_bps is also
// what RawDecode tests before it writes the picture.
void SetOptions(LibRaw& raw, bool halfSize) {
    raw.imgdata.params.half_size = halfSize ? 1 : 0;
    raw.imgdata.params.four_color_rgb = halfSize ? 1 : 0;
    raw.imgdata.params.output_bps = 8;
}

// The output size after identification: stretching and turning as the decoder will do them.
bool OutputSize(LibRaw& raw, int& width, int& height) {
    // The decoder reports the halved, stretched and turned size in its image size fields.
    if (raw.adjust_sizes_info_only() != LIBRAW_SUCCESS) return false;
    width = raw.imgdata.sizes.iwidth;
    height = raw.imgdata.sizes.iheight;
    // The product is taken in 64 bits: 70000 x 70000 is 4.9 billion and would overflow 32 bits
    // before the comparison.
    return width > 0 && height > 0 &&
           uint64_t(width) * uint64_t(height) <= Gdiplus::detail::kMaxPixels;  // what a bitmap may hold
}

// The file is opened once with fopen just to report the system's reason, which the plain failure
// result of this function would lose.
bool Open(LibRaw& raw, const char* path) {
    FILE* probe = std::fopen(path, "rb");
    if (!probe) {
        std::fprintf(stderr, "%s: %s\n", path, std::strerror(errno));
        return false;
    }
    std::fclose(probe);
    return raw.open_file(path) == LIBRAW_SUCCESS;
}

// The BT.709 transfer curve: a line of slope 4.5 near black joined smoothly to a 0.45 power.
double Bt709(double linear) {
    // The two pieces meet at kBreak: 4.5 * 0.01805 is about 0.0812, and so is the power branch
    // there, so the curve has no step.
    constexpr double kBreak = 0.018053968510807, kScale = 1.09929682680944;
    return linear < kBreak ? 4.5 * linear : kScale * std::pow(linear, 0.45) - (kScale - 1.0);
}

}  // namespace

// Finds the value that is to become white. 8192 bins of 8 values span the 16-bit range, so
// returning 8192 means no automatic brightening. Otherwise each colour is counted on its own and
// the highest result wins, which keeps the brightest channel from being clipped further than the
// others require.
int RawWhiteLevel(const RawOutputImage& image) {
    if ((image.highlight != 0 && image.highlight != 2) || !image.autoBright) return 8192;
    int64_t perc = int64_t(double(image.width) * double(image.height) * 0.01);
    if (image.fujiRotated) perc /= 2;
    const int colours = std::clamp(image.colours, 1, 4);
    std::vector<int64_t> histogram(size_t(colours) * 8192, 0);
    const size_t count = size_t(image.width) * size_t(image.height);
    for (size_t i = 0; i < count; ++i)
        for (int c = 0; c < colours; ++c) ++histogram[size_t(c) * 8192 + (image.pixels[i][c] >> 3)];
    int white = 0;
    for (int c = 0; c < colours; ++c) {
        int bin = 8192;
        int64_t total = 0;
        // Walks down from bin 8191 until more than perc pixels lie at or above the bin; for 1000 x
        // 1000 pixels that is the bin where the sum passes 10000. A nearly black picture ends the
        // loop at 32, so the level never falls to 0 and the division by top in WriteRawOutput
        // stays defined.
        while (--bin > 32)
            if ((total += histogram[size_t(c) * 8192 + size_t(bin)]) > perc) break;
        white = std::max(white, bin);
    }
    return white;
}

void WriteRawOutput(const RawOutputImage& image, uint8_t* pixels, int stride) {
    const int white = RawWhiteLevel(image);
    // A brightness of 2 halves the value that reaches full white. Example with white 4096 and
    // brightness 1: top is 32768, the value 16384 is 0.5 linear, the curve gives about 0.705, and
    // the byte written is 180.
    const double top = double(white) * 8.0 / double(image.brightness > 0 ? image.brightness : 1.0f);
    std::vector<uint16_t> curve(65536);
    for (size_t i = 0; i < curve.size(); ++i)
        curve[i] = double(i) >= top ? 65535 : uint16_t(std::min(65535.0, 65536.0 * Bt709(double(i) / top)));

    const bool swap = (image.flip & 4) != 0;
    const int outWidth = swap ? image.height : image.width;
    const int outHeight = swap ? image.width : image.height;
    const int rowBytes = stride & ~3;
    for (int y = 0; y < outHeight; ++y) {
        uint8_t* out = pixels + size_t(y) * size_t(rowBytes);
        for (int x = 0; x < outWidth; ++x, out += 4) {
            // Works backwards from the output pixel to its source pixel: exchange the axes first,
            // then reverse within the source's own height and width. With flip 6 on a 6000 x 4000
            // image the output is 4000 x 6000, and its top left pixel comes from row 3999, column
            // 0, a quarter turn clockwise.
            int row = swap ? x : y, col = swap ? y : x;
            if (image.flip & 2) row = image.height - 1 - row;
            if (image.flip & 1) col = image.width - 1 - col;
            const uint16_t* p = image.pixels[size_t(row) * size_t(image.width) + size_t(col)];
            auto byte = [&](int c) { return uint8_t(curve[p[c]] >> 8); };
            out[3] = 255;
            if (image.colours == 1) {
                out[0] = out[1] = out[2] = byte(0);
            } else if (image.colours == 3) {
                out[2] = byte(0), out[1] = byte(1), out[0] = byte(2);
            } else if (image.colours == 4) {
                out[2] = byte(1), out[1] = byte(2), out[0] = byte(3);
            }
        }
    }
}

// The output pointers may be null, and nothing is written through them unless both the open and
// the size check succeed.
int RawIdentify(bool halfSize, const char* path, char* make, char* model, int* width, int* height, int* colours) {
    if (!path) return -1;
    std::lock_guard<std::mutex> lock(g_decoder);
    auto raw = std::make_unique<LibRaw>();
    SetOptions(*raw, halfSize);
    if (!Open(*raw, path)) return -1;
    int w = 0, h = 0;
    if (!OutputSize(*raw, w, h)) return -1;
    if (make) std::memcpy(make, raw->imgdata.idata.make, 64);
    if (model) std::memcpy(model, raw->imgdata.idata.model, 64);
    if (width) *width = w;
    if (height) *height = h;
    if (colours) *colours = raw->imgdata.idata.colors;
    return 0;
}

int RawDecode(const char* path, uint8_t* pixels, int stride, int documentMode, bool autoWhiteBalance,
              bool cameraWhiteBalance, bool halfSize) {
    g_abort = false;
    if (!path || !pixels) return -1;
    std::lock_guard<std::mutex> lock(g_decoder);
    try {
        auto raw = std::make_unique<LibRaw>();
        SetOptions(*raw, halfSize);
        libraw_output_params_t& o = raw->imgdata.params;
        o.use_auto_wb = autoWhiteBalance ? 1 : 0;
        o.use_camera_wb = cameraWhiteBalance ? 1 : 0;
        o.use_camera_matrix = cameraWhiteBalance ? 1 : 0;
        // Mode 2 turns off scaling, interpolation and colour conversion, so the values stay as the
        // sensor gave them until the tone curve.
        if (documentMode == 2) {
            o.no_auto_scale = 1;
            o.no_interpolation = 1;
            o.output_color = 0;
        }
        raw->set_progress_handler(OnProgress, nullptr);
        if (!Open(*raw, path)) return -1;
        int expectedWidth = 0, expectedHeight = 0;
        if (!OutputSize(*raw, expectedWidth, expectedHeight)) return -1;
        // Sizes were adjusted for the estimate; the decode starts from the file again.
        raw->recycle();
        SetOptions(*raw, halfSize);
        if (!Open(*raw, path) || g_abort) return -1;
        // Read before dcraw_process, which performs the Fuji rotation itself and clears this mark;
        // RawWhiteLevel needs it to halve its pixel count.
        const bool fuji = raw->is_fuji_rotated() != 0;
        if (raw->unpack() != LIBRAW_SUCCESS || g_abort) return -1;
        if (raw->dcraw_process() != LIBRAW_SUCCESS || g_abort) return -1;
        RawOutputImage image;
        // Borrowed from the LibRaw object, so the picture must be written before raw goes out of
        // scope.
        image.pixels = raw->imgdata.image;
        image.width = raw->imgdata.sizes.iwidth;
        image.height = raw->imgdata.sizes.iheight;
        image.colours = raw->imgdata.idata.colors;
        image.flip = raw->imgdata.sizes.flip;
        image.fujiRotated = fuji;
        image.highlight = o.highlight;
        image.autoBright = o.no_auto_bright == 0;
        image.brightness = o.bright;
        // The image is still unrotated here while the expected size is upright, so the sides are
        // exchanged for the comparison: a 6000 x 4000 image with flip 6 is checked against 4000 x
        // 6000.
        const bool swap = (image.flip & 4) != 0;
        // Never write beyond what the caller sized from identification.
        if (!image.pixels || (swap ? image.height : image.width) > expectedWidth ||
            (swap ? image.width : image.height) > expectedHeight || stride / 4 < expectedWidth)
            return -1;
        if (o.output_bps == 8) WriteRawOutput(image, pixels, stride);
        return 0;
    } catch (...) {
        return -1;  // the decoder ran out of memory or failed otherwise
    }
}

void RawAbort() { g_abort = true; }

// Takes the decoder lock, so it waits for a running decode and the listener cannot change in the
// middle of one.
void SetRawStageListener(std::function<void()> listener) {
    std::lock_guard<std::mutex> lock(g_decoder);
    g_stageListener = std::move(listener);
}

bool RawIdentifyFile(const std::string& path, RawImageInfo& info, bool halfSize) {
    char make[65] = {}, model[65] = {};
    int width = 0, height = 0, colours = 0;
    if (RawIdentify(halfSize, path.c_str(), make, model, &width, &height, &colours) != 0) return false;
    info.width = width;
    info.height = height;
    info.colours = colours;
    info.make = make;
    info.model = model;
    return true;
}

// The size comes from identification with the same halfSize that is passed to the decode. *out is
// set only on success; on failure the unique_ptr frees the bitmap.
bool RawDecodeToBitmap(const std::string& path, Gdiplus::Bitmap** out, bool interpolate, bool autoWhiteBalance,
                       bool cameraWhiteBalance, bool halfSize) {
    if (!out) return false;
    RawImageInfo info;
    if (!RawIdentifyFile(path, info, halfSize)) return false;
    auto bitmap = std::make_unique<Gdiplus::Bitmap>(info.width, info.height, Gdiplus::PixelFormat32bppARGB);
    if (bitmap->GetLastStatus() != Gdiplus::Ok) return false;
    Gdiplus::Rect all(0, 0, info.width, info.height);
    Gdiplus::BitmapData data{};
    if (bitmap->LockBits(&all, Gdiplus::ImageLockModeRead | Gdiplus::ImageLockModeWrite, Gdiplus::PixelFormat32bppARGB,
                         &data) != Gdiplus::Ok)
        return false;
    // Opaque white wherever the decoder writes nothing.
    for (int y = 0; y < info.height; ++y)
        std::memset(static_cast<uint8_t*>(data.Scan0) + size_t(y) * size_t(data.Stride), 0xFF, size_t(info.width) * 4);
    int result = RawDecode(path.c_str(), static_cast<uint8_t*>(data.Scan0), data.Stride, interpolate ? 0 : 2,
                           autoWhiteBalance, cameraWhiteBalance, halfSize);
    // Unlocked before the result is looked at, so that a failed decode does not destroy a bitmap
    // that is still locked.
    bitmap->UnlockBits(&data);
    if (result != 0) return false;
    *out = bitmap.release();
    return true;
}

// Attach hands the new bitmap to image; on failure image is not touched.
bool RawDecodeToBitmapEx(const std::string& path, BitmapEx& image, bool interpolate, bool autoWhiteBalance,
                         bool cameraWhiteBalance, bool halfSize) {
    Gdiplus::Bitmap* bitmap = nullptr;
    if (!RawDecodeToBitmap(path, &bitmap, interpolate, autoWhiteBalance, cameraWhiteBalance, halfSize)) return false;
    image.Attach(bitmap);
    return true;
}
