// links: core
// max_len: 4096
// The JSON reader on any bytes: no crash, errors inside the text, and what the writers make
// of a document always reads back to the same text.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/json.h"

namespace {
void check(bool ok) {
    if (!ok) std::abort();
}

template <typename Write>
void check_round_trip(const value& v, Write write) {
    inline_buffer first;
    write(v, first);
    value back;
    check(parse_json(first.view(), back));
    inline_buffer second;
    write(back, second);
    check(first.view() == second.view());
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* text = reinterpret_cast<const char*>(data);
    value v;
    int32_t line = -1, column = -1;
    const char* message = nullptr;
    if (!parse_json(substring(text, text + size), v, &line, &column, &message)) {
        check(message != nullptr && v.is_null() && line >= 0 && column >= 0);
        // The reported line exists and the column lies within it (or at its end).
        size_t at = 0;
        for (int32_t l = 0; l < line; ++l) {
            while (at < size && text[at] != '\n') ++at;
            check(at < size);
            ++at;
        }
        size_t end = at;
        while (end < size && text[end] != '\n') ++end;
        check(size_t(column) <= end - at);
        return 0;
    }
    check_round_trip(v, [](const value& w, inline_buffer& out) { write_json(w, out); });
    check_round_trip(v, [](const value& w, inline_buffer& out) { write_json_pretty(w, out); });
    return 0;
}
