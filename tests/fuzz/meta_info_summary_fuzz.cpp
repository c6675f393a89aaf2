// links: vantrel_text
// max_len: 409600
// The meta-information summary payload reader on any bytes. The time list the payload must
// match is taken from the payload itself, so the values behind it are read too: the reader
// refuses the payload or gives values whose written form reads back to the same values.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "core/byte_reader.h"
#include "core/byte_writer.h"
#include "core/substring.h"
#include "vantrel/text/meta_info.h"

namespace {
void check(bool ok) {
    if (!ok) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* bytes = reinterpret_cast<const char*>(data);
    byte_reader head(data, data + size);
    uint32_t count = 0;
    head.read_u32(count);
    std::vector<uint64_t> times;
    for (uint32_t i = 0; i < count && head.remaining() >= 8; ++i) {
        uint64_t t = 0;
        head.read_u64(t);
        times.push_back(t);
    }
    PlistStorage storage;
    std::vector<boost::any> values;
    if (!read_meta_info_summary(substring(bytes, bytes + size), times, values, storage)) return 0;
    byte_writer out;
    write_meta_info_summary(times, values, out);
    const char* written = reinterpret_cast<const char*>(out.data());
    PlistStorage other;
    std::vector<boost::any> again;
    check(read_meta_info_summary(substring(written, written + out.size()), times, again, other));
    check(again.size() == values.size());
    for (size_t i = 0; i < values.size(); ++i) check(to_value(again[i]) == to_value(values[i]));
    return 0;
}
