// The camera raw entry points: identifying a raw file and decoding it into a 32-bit picture
// through the raw decoder library, with the program's own output stage (white level, BT.709
// tone curve, upright orientation).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

class BitmapEx;
namespace Gdiplus {
class Bitmap;
}

// What identification reports: the size the decoder delivers with the same half-size choice.
struct RawImageInfo {
    int32_t width = 0, height = 0;
    int32_t colours = 0;
    std::string make, model;
};

// The decoder is process-wide: identification and decoding never overlap. Paths are UTF-8.

// 0 on success, -1 on failure; copies 64 bytes each of make and model (buffers of at least 65
// zeroed bytes end in a NUL) and sets the numbers.
int RawIdentify(bool halfSize, const char* path, char* make, char* model, int* width, int* height, int* colours);
// Decodes into blue, green, red, alpha rows of stride bytes (rounded down to a multiple of 4),
// at least width x height pixels of RawIdentify. documentMode 0 interpolates, 2 keeps the raw
// values. 0 on success, -1 on failure or abort.
int RawDecode(const char* path, uint8_t* pixels, int stride, int documentMode, bool autoWhiteBalance,
              bool cameraWhiteBalance, bool halfSize);
// Makes a running RawDecode stop at its next check; the only call allowed from another thread.
void RawAbort();
// Called on the decoding thread at each stage of a decode, before the abort check; empty: none.
void SetRawStageListener(std::function<void()> listener);

bool RawIdentifyFile(const std::string& path, RawImageInfo& info, bool halfSize);
// A new bitmap owned by the caller, or false with none.
bool RawDecodeToBitmap(const std::string& path, Gdiplus::Bitmap** out, bool interpolate, bool autoWhiteBalance,
                       bool cameraWhiteBalance, bool halfSize);
// The same into a BitmapEx, which drops its previous picture on success.
bool RawDecodeToBitmapEx(const std::string& path, BitmapEx& image, bool interpolate, bool autoWhiteBalance,
                         bool cameraWhiteBalance, bool halfSize);

// The output stage, given the decoder's 16-bit image (four slots per pixel, colours of them
// used), before rotation.
struct RawOutputImage {
    const uint16_t (*pixels)[4] = nullptr;
    int width = 0, height = 0;  // before rotation
    int colours = 0;
    int flip = 0;  // bit 2: axes exchanged, bit 1: rows reversed, bit 0: columns reversed
    bool fujiRotated = false;
    int highlight = 0;
    bool autoBright = true;
    float brightness = 1.0f;
};
// The white level in histogram bins (values / 8) that the brightest 1 % of pixels reach.
int RawWhiteLevel(const RawOutputImage& image);
// Writes the upright picture; the output width and height are the image's, exchanged when the
// flip exchanges axes.
void WriteRawOutput(const RawOutputImage& image, uint8_t* pixels, int stride);
