// links: lumidrafts_imagelib
// max_len: 8192
// The image library's decoders on any bytes: the first byte picks the frame, the rest is a file
// (detected by its signature) and also a packed DIB as a CF_DIB handle carries it. A failure
// leaves an empty image with a last-error text; a decoded image survives the library's turns,
// resampling, depth changes and the GIF encoder.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "lumidrafts/imagelib/dib_image.h"
#include "lumidrafts/imagelib/dib_image_gif.h"

namespace {

void Exercise(CDibImage& im) {
    if (!im.IsValid() || im.GetWidth() == 0 || im.GetHeight() == 0) std::abort();
    // Turns of long thin pictures grow to their square; keep each run short.
    if (im.GetWidth() > 128 || im.GetHeight() > 128) return;
    CDibImage turned;
    if (!im.Rotate2(33.0f, &turned, CDibImage::IM_BICUBIC, CDibImage::OM_MIRROR)) std::abort();
    CDibImage small;
    if (!im.Resample2(int32_t(im.GetWidth() / 2 + 1), int32_t(im.GetHeight() / 3 + 1), CDibImage::IM_BICUBIC2,
                      CDibImage::OM_REPEAT, &small))
        std::abort();
    if (!small.DecreaseBpp(8, true)) std::abort();
    FILE* sink = std::fopen("/dev/null", "wb");
    if (sink) {
        CDibImageGIF gif;
        CDibImage* list[2] = {&small, &turned};
        if (!gif.Encode(sink, list, 2)) std::abort();
        std::fclose(sink);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    CDibImage im;
    im.SetFrame(data[0] & 3);
    if (im.Decode(data + 1, size - 1)) {
        Exercise(im);
    } else if (im.IsValid() || *im.GetLastError() == 0) {
        std::abort();
    }
    HGLOBAL handle = GlobalAlloc(GHND, size - 1 ? size - 1 : 1);
    if (handle) {
        std::memcpy(GlobalLock(handle), data + 1, size - 1);
        GlobalUnlock(handle);
        CDibImage dib;
        if (dib.CreateFromHANDLE(handle)) Exercise(dib);
        GlobalFree(handle);
    }
    return 0;
}
