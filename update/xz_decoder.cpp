/*
 * Runs liblzma over input that may arrive in pieces and gathers the decoded bytes in one string.
 * Reaching the end of the stream makes later input ignored, while a fault or too much output
 * empties the string and refuses what follows.
 */
#include "update/xz_decoder.h"

#include <lzma.h>

// The dictionary the decoder may allocate, as the service's encoder is configured.
static constexpr uint64_t decoder_memory_limit = 64ull << 20;

struct xz_decoder::state {
    // This initial value lets lzma_end run even when setting up the decoder failed.
    lzma_stream stream = LZMA_STREAM_INIT;
    ~state() { lzma_end(&stream); }
};

xz_decoder::xz_decoder(uint64_t limit) : state_(std::make_unique<state>()), limit_(limit) {
    if (lzma_stream_decoder(&state_->stream, decoder_memory_limit, 0) != LZMA_OK) failed_ = true;
}

xz_decoder::~xz_decoder() = default;

bool xz_decoder::feed(const void* bytes, size_t count) {
    if (failed_) return false;
    if (ended_) return true;
    lzma_stream* stream = &state_->stream;
    stream->next_in = static_cast<const uint8_t*>(bytes);
    stream->avail_in = count;
    uint8_t buffer[16384];
    do {
        stream->next_out = buffer;
        stream->avail_out = sizeof buffer;
        lzma_ret r = lzma_code(stream, LZMA_RUN);
        size_t produced = sizeof buffer - stream->avail_out;
        // out_ never grows past limit_, so the subtraction cannot wrap. With a limit of 100 and 90
        // bytes held, 10 more are accepted and 11 fail.
        if (produced > limit_ - out_.size()) {
            over_limit_ = failed_ = true;
            out_.clear();
            return false;
        }
        out_.append(reinterpret_cast<const char*>(buffer), produced);
        if (r == LZMA_STREAM_END) {
            ended_ = true;
            return true;
        }
        if (r != LZMA_OK) {
            failed_ = true;
            out_.clear();
            return false;
        }
        // A full buffer may leave decoded bytes inside the decoder: go round until it has room.
    } while (stream->avail_in > 0 || stream->avail_out == 0);
    return true;
}

bool xz_decode(const std::string& compressed, uint64_t limit, std::string& out) {
    xz_decoder d(limit);
    out.clear();
    // feed also returns true for a stream that stops early; finished() is what catches truncation.
    if (!d.feed(compressed.data(), compressed.size()) || !d.finished()) return false;
    out = std::move(d.output());
    return true;
}
