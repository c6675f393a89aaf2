// links: lumidrafts_platform
// max_len: 4096
// The registry store file on any bytes: no crash, and a store that parses writes out to text
// that parses back to the same text.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "lumidrafts/platform/registry_store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::optional<afx::registry::Store> store =
        afx::registry::ParseStore(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!store) return 0;
    const std::string text = afx::registry::FormatStore(*store);
    const std::optional<afx::registry::Store> again = afx::registry::ParseStore(text);
    if (!again || afx::registry::FormatStore(*again) != text) std::abort();
    return 0;
}
