/*
 * Feeds giflib from bytes in memory: the read callback advances the reader's position, and the
 * smart pointer's deleter closes the file.
 */
#include "lumidrafts/platform/imaging/gif_memory.h"

#include <algorithm>
#include <cstring>

namespace {

int ReadGifMemory(GifFileType* gif, GifByteType* buf, int len) {
    auto* r = static_cast<GifMemoryReader*>(gif->UserData);
    // Near the end fewer bytes than asked are returned, then 0.
    size_t k = std::min<size_t>(size_t(std::max(len, 0)), r->size - r->pos);
    std::memcpy(buf, r->data + r->pos, k);
    r->pos += k;
    return int(k);
}

}  // namespace

void GifFileCloser::operator()(GifFileType* gif) const {
    int err = 0;
    DGifCloseFile(gif, &err);
}

GifFilePtr OpenGifMemory(GifMemoryReader& reader, int* error) {
    return GifFilePtr(DGifOpen(&reader, ReadGifMemory, error));
}
