// links: core
// max_len: 4096
// The YAML reader on any bytes: no crash, nesting bounded, and every tree it builds can be
// written as JSON and read back.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/json.h"
#include "core/yaml.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* text = reinterpret_cast<const char*>(data);
    value v("unset");
    int32_t line = 0, column = 0;
    std::string message;
    if (!parse_yaml(substring(text, text + size), v, &line, &column, &message)) {
        if (!(v == value("unset")) || message.empty()) std::abort();
        return 0;
    }
    inline_buffer json;
    write_json(v, json);
    value back;
    if (!parse_json(json.view(), back)) std::abort();
    return 0;
}
