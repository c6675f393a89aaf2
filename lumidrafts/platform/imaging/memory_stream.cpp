/*
 * Keeps bytes in a vector with one position that reads and writes share. Seek may place it beyond
 * the end, where Read returns 0 and Write first grows the vector.
 */
#include "lumidrafts/platform/imaging/memory_stream.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace Gdiplus {

MemoryStream::MemoryStream(const void* data, size_t size)
    : bytes_(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size) {}

size_t MemoryStream::Read(void* buffer, size_t size) {
    if (position_ >= bytes_.size()) return 0;
    // The check above keeps this subtraction from wrapping below zero.
    size_t n = std::min<uint64_t>(size, bytes_.size() - position_);
    std::memcpy(buffer, bytes_.data() + position_, n);
    position_ += n;
    return n;
}

size_t MemoryStream::Write(const void* data, size_t size) {
    if (size == 0) return 0;
    try {
        // Growing fills any gap with zeros: with 4 bytes and position 6, writing 2 gives 8 bytes,
        // of which 4 and 5 are zero. If memory runs out, contents and position stay as they were.
        if (position_ + size > bytes_.size()) bytes_.resize(position_ + size);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    std::memcpy(bytes_.data() + position_, data, size);
    position_ += size;
    return size;
}

bool MemoryStream::Seek(int64_t offset, StreamSeek origin, uint64_t* newPosition) {
    int64_t base = origin == STREAM_SEEK_SET   ? 0
                   : origin == STREAM_SEEK_CUR ? int64_t(position_)
                                               : int64_t(bytes_.size());
    int64_t target = base + offset;
    if (target < 0) return false;
    position_ = uint64_t(target);
    if (newPosition) *newPosition = position_;
    return true;
}

}  // namespace Gdiplus
