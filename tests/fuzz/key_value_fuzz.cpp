// links: lumidrafts_common
// max_len: 4096
// The "key = value" reader on any bytes, plain and unquoting, into lists and maps: no crash,
// and keys and values stay paired.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "lumidrafts/common/key_value_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    StringVector keys, values, rawKeys, rawValues;
    KeyValueMap map;
    ParseKeyValueStream(text, nullptr, &keys, &values, 10000, true);
    ParseKeyValueStream(text, nullptr, &rawKeys, &rawValues, 10000, false);
    ParseKeyValueStream(text, &map, nullptr, nullptr, 10000, false);
    if (keys.size() != values.size() || rawKeys.size() != rawValues.size()) std::abort();
    return 0;
}
