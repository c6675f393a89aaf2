#include "vantrel/text/util/regex_error.h"

namespace {

// Cuts to 255 bytes without splitting a UTF-8 sequence.
std::string cut_message(const std::string& message) {
    if (message.size() <= 255) return message;
    size_t n = 255;
    while (n > 0 && (static_cast<unsigned char>(message[n]) & 0xC0) == 0x80) --n;
    return message.substr(0, n);
}

}  // namespace

RegexError::RegexError(const std::string& message) : std::runtime_error(cut_message(message)) {}
