// A growable in-memory byte stream: what images are decoded from and encoded into in memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Gdiplus {

enum StreamSeek { STREAM_SEEK_SET = 0, STREAM_SEEK_CUR = 1, STREAM_SEEK_END = 2 };

class MemoryStream {
public:
    MemoryStream() = default;
    explicit MemoryStream(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
    MemoryStream(const void* data, size_t size);

    // Bytes copied out from the current position; fewer at the end.
    size_t Read(void* buffer, size_t size);
    // Writes at the current position, growing the stream as needed; the count written.
    size_t Write(const void* data, size_t size);
    // False (position unchanged) for a position before the start.
    bool Seek(int64_t offset, StreamSeek origin, uint64_t* newPosition = nullptr);
    uint64_t GetSize() const { return bytes_.size(); }
    uint64_t GetPosition() const { return position_; }
    const std::vector<uint8_t>& Data() const { return bytes_; }
    std::vector<uint8_t>& Data() { return bytes_; }
    // Streams handed out by value-returning calls are owned by the caller and released with this.
    void Release() { delete this; }

private:
    std::vector<uint8_t> bytes_;
    uint64_t position_ = 0;
};

}  // namespace Gdiplus
