// GIF data read from memory through giflib: the reader over the bytes and the opened file, closed
// when it goes out of scope. The imaging layer's codec and the image library both decode this way.
#pragma once

#include <gif_lib.h>

#include <cstddef>
#include <cstdint>
#include <memory>

struct GifMemoryReader {
    const uint8_t* data;
    size_t size;
    size_t pos = 0;
};

struct GifFileCloser {
    void operator()(GifFileType* gif) const;
};
using GifFilePtr = std::unique_ptr<GifFileType, GifFileCloser>;

// Opens the reader's bytes, which must outlive the file; null with giflib's error code in
// *error when they are not a GIF.
GifFilePtr OpenGifMemory(GifMemoryReader& reader, int* error);
