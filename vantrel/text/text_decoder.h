// The block decoder that turns a file's bytes into UTF-32, one block of at most 32 KiB at a
// time. The caller reads new bytes to input() (at most inputRoom() of them) and calls decode;
// bytes that end a block inside a character are carried over to the next call. The first
// block settles the encoding: a byte order mark, UTF-16 without a mark, a binary file shown as
// "Hexadecimal", or, for an undefined encoding, UTF-8 until the text is not, when the fallback
// encoding takes over.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "core/usubstring.h"

class TextDecoder {
public:
    static constexpr size_t kInputBytes = 32768;
    static constexpr size_t kOutputChars = 81920;

    enum result : int32_t {
        decoded = 0,
        fell_back = 1,    // detection failed in this call; encoding() is now the fallback
        output_full = 2,  // bytes remain undecoded: call decode again with no new bytes
    };

    // encoding: 0 to detect; fallback: used when detection fails (0 gives encoding 1).
    TextDecoder(int32_t encoding, int32_t fallback_encoding);

    uint8_t* input() { return input_.get() + carried_; }
    size_t inputRoom() const { return kInputBytes - carried_; }
    size_t carried() const { return carried_; }

    // Decodes the carried-over bytes and the n new ones (n is capped at inputRoom()). With
    // final set, nothing is carried over: what cannot be decoded is replaced or dropped.
    int32_t decode(size_t n, bool final);

    // The code points of the last call; a 0 follows them.
    usubstring output() const { return usubstring(output_.get(), output_.get() + output_size_); }
    int32_t encoding() const { return encoding_; }
    // Bytes or units so far that gave no faithful character ("?", U+FFFD, U+0000 for a byte the
    // code page lacks, or nothing at all); the text then cannot be saved back unchanged.
    int64_t lostCharacters() const { return lost_; }

private:
    // Each decodes input [from, end) into the output after the cursor and returns where it
    // stopped; sets full_ when the output has no room left.
    // With invalid given (detection), a byte that is not UTF-8 stops decoding and sets it;
    // otherwise it gives "?".
    size_t decodeUtf8(size_t from, size_t end, bool final, bool* invalid);
    size_t decodeCodePage(size_t from, size_t end);
    size_t decodeUtf16(size_t from, size_t end, bool final, bool big_endian);
    size_t decodeHexadecimal(size_t from, size_t end, bool final);
    size_t decodeBy(int32_t encoding, size_t from, size_t end, bool final);
    size_t room() const { return kOutputChars - output_size_; }

    std::unique_ptr<uint8_t[]> input_;
    std::unique_ptr<char32_t[]> output_;  // kOutputChars and the terminating 0
    size_t output_size_ = 0;
    size_t carried_ = 0;
    bool first_block_ = true;
    bool delivered_ = false;  // text has gone out
    int32_t encoding_;
    int32_t fallback_encoding_;
    int64_t lost_ = 0;
    bool full_ = false;
};
