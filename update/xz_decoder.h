// Streaming xz decoding into memory with a cap on the decoded size, so that a small hostile
// download cannot expand without bound.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class xz_decoder {
public:
    // limit: the most decoded bytes accepted; more fails the stream.
    explicit xz_decoder(uint64_t limit);
    ~xz_decoder();
    xz_decoder(const xz_decoder&) = delete;
    xz_decoder& operator=(const xz_decoder&) = delete;

    // Feeds compressed bytes; bytes after the end of the stream are ignored. False once the
    // stream is broken or over its limit (later calls stay false).
    bool feed(const void* bytes, size_t count);
    // True when the whole stream has been decoded without fault.
    bool finished() const { return ended_ && !failed_; }
    bool over_limit() const { return over_limit_; }
    // The decoded bytes so far.
    std::string& output() { return out_; }

private:
    struct state;
    std::unique_ptr<state> state_;
    uint64_t limit_;
    std::string out_;
    bool ended_ = false;
    bool failed_ = false;
    bool over_limit_ = false;
};

// Decodes a whole xz stream; false (and out empty) when broken, truncated or over limit.
bool xz_decode(const std::string& compressed, uint64_t limit, std::string& out);
