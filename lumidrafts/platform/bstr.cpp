/*
 * Allocates, measures and frees wide strings as one block each: the byte count sits in the last
 * four bytes of a padded prefix, and callers hold a pointer past that prefix.
 */
#include "lumidrafts/platform/bstr.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

// The prefix sits right before the characters, padded so that they stay aligned.
constexpr size_t kPrefix = alignof(std::max_align_t);

}  // namespace

BSTR SysAllocStringLen(const wchar_t* text, unsigned len) {
    // Keeps prefix, characters and terminator together within 32 bits, so the byte count below
    // cannot overflow.
    if (len > (std::numeric_limits<uint32_t>::max() - kPrefix) / sizeof(wchar_t) - 1) return nullptr;
    auto* block = static_cast<char*>(std::calloc(1, kPrefix + (size_t(len) + 1) * sizeof(wchar_t)));
    if (!block) return nullptr;
    uint32_t bytes = uint32_t(len * sizeof(wchar_t));
    std::memcpy(block + kPrefix - sizeof bytes, &bytes, sizeof bytes);
    auto* chars = reinterpret_cast<wchar_t*>(block + kPrefix);
    if (text) std::memcpy(chars, text, size_t(len) * sizeof(wchar_t));
    return chars;
}

unsigned SysStringLen(BSTR text) {
    if (!text) return 0;
    uint32_t bytes = 0;
    std::memcpy(&bytes, reinterpret_cast<char*>(text) - sizeof bytes, sizeof bytes);
    return unsigned(bytes / sizeof(wchar_t));
}

void SysFreeString(BSTR text) {
    // Steps back to the start of the block, the address calloc gave; the character pointer itself
    // cannot be freed.
    if (text) std::free(reinterpret_cast<char*>(text) - kPrefix);
}
