#include "vantrel/text/token_storage.h"

#include <cstdlib>
#include <memory>
#include <string>

#include "vantrel/text/buffer_source.h"
#include "vantrel/text/encodings.h"
#include "vantrel/text/line_endings.h"
#include "vantrel/text/notification_target.h"

namespace {

constexpr size_t kWriteBuffer = 262144;
// Below this much room every encoder takes at least one more character when it has one.
constexpr size_t kEncoderRoom = 4;
constexpr int32_t kOtherFailure = 4;

bool is_hex_digit(char32_t c) { return (c >= U'0' && c <= U'9') || (c >= U'a' && c <= U'f'); }

// The encodings that read the same bytes the same way.
int32_t decoder_family(int32_t e) {
    switch (e) {
    case encoding_utf16_be_bom: return encoding_utf16_be;
    case encoding_utf16_le_bom: return encoding_utf16_le;
    case encoding_utf8_bom: return encoding_utf8;
    default: return e;
    }
}

bool refuse(std::string& message, int32_t& code, std::string text) {
    message = std::move(text);
    code = kOtherFailure;
    return false;
}

}  // namespace

bool TokenStorage::write(BufferSource* source, uint32_t encoding, int32_t atomic, int32_t clear_read_only,
                         std::string& message, int32_t& code) {
    message.clear();
    code = 0;
    if (!source) return false;
    int32_t e = static_cast<int32_t>(encoding);
    if (e == 0) e = static_cast<int32_t>(encoding_);
    if (e == 0) e = static_cast<int32_t>(default_encoding_);
    if (e == 0) e = encoding_utf8;
    if (e < 0 || e >= kEncodingCount)
        return refuse(message, code, std::string("Unable to save in ") + encoding_name(e));

    if (is_table_encoding(e)) {
        bool representable = true;
        bool lone_digit = false;  // "Hexadecimal": every digit needs the one beside it
        for (iterator it = begin(), last = end(); it != last; ++it) {
            const char32_t c = *it;
            if (!can_encode(e, c)) {
                representable = false;
                break;
            }
            if (e == encoding_hexadecimal) {
                if (is_hex_digit(c)) {
                    lone_digit = !lone_digit;
                } else if (lone_digit) {
                    break;
                }
            }
        }
        if (e == encoding_hexadecimal) {
            // The text stands for the bytes of a file that is not text: written as UTF-8 it
            // would replace them with their dump.
            if (!representable)
                return refuse(message, code,
                              "Not all characters are representable in Hexadecimal, the file was not saved");
            if (lone_digit)
                return refuse(message, code,
                              "A hexadecimal digit has no partner to make a byte with, the file was not saved");
        } else if (!representable) {
            report_error_message(std::string("Not all characters are representable in ") + encoding_name(e) +
                                 ", falling back to UTF-8");
            e = encoding_utf8;
        }
    }
    if (decode_loss_ != 0 && decoder_family(decode_loss_) == decoder_family(e))
        return refuse(message, code,
                      std::string("Some characters could not be read as ") + encoding_name(e) +
                          "; saving in it would write the replacements over the file");

    std::unique_ptr<OutStream> stream = source->openOutStream(atomic, clear_read_only);
    if (!stream) return refuse(message, code, "Unable to open the file for writing");

    std::unique_ptr<uint8_t[]> buffer(new uint8_t[kWriteBuffer]);
    size_t used = 0;
    const substring bom = encoding_bom(e);
    std::copy(bom.begin(), bom.end(), buffer.get());
    used = bom.size();
    auto flush = [&] {
        if (used) stream->write(buffer.get(), used);
        used = 0;
    };

    const usubstring line_break = line_ending_text(static_cast<int32_t>(lineEnding()));
    // What an encoder left of one token (a digit of "Hexadecimal" whose partner starts the
    // next token) goes in front of the next one.
    std::u32string carried, joined;
    for (TokenNode* node = tree_.first; node; node = node->next) {
        for (uint32_t i = 0; i < node->count; ++i) {
            const Token* t = node->token(i);
            const TokenChars decoded(t);
            usubstring chars = t->isLineBreak() ? line_break : decoded.text();
            if (!carried.empty()) {
                joined.assign(carried);
                joined.append(chars.begin(), chars.end());
                chars = usubstring(joined);
            }
            const char32_t* in = chars.begin();
            const char32_t* const in_end = chars.end();
            while (in < in_end) {
                used += encode_text(e, in, in_end, buffer.get() + used, kWriteBuffer - used);
                // Done, or what is left waits for the next token.
                if (in == in_end || kWriteBuffer - used >= kEncoderRoom) break;
                flush();
            }
            carried.assign(in, in_end);
        }
    }
    flush();
    const bool saved = stream->finish(message, code);
    stream.reset();
    if (saved) {
        // Only a save that happened changes the encoding, and the file now holds what is shown.
        encoding_ = static_cast<uint32_t>(e);
        decode_loss_ = 0;
    }
    return saved;
}
