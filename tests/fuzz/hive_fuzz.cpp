// links: kestrap
// max_len: 4096
// The machine hive file on any bytes: no crash, and a hive that parses writes out to text that
// parses back to the same hive.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "kestrap/registry_store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::optional<kestrap::Hive> hive =
        kestrap::parseHive(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!hive) return 0;
    const std::string text = kestrap::formatHive(*hive);
    const std::optional<kestrap::Hive> again = kestrap::parseHive(text);
    if (!again || kestrap::formatHive(*again) != text) std::abort();
    return 0;
}
