// links: lumidrafts_platform
// max_len: 8192
// The RTF reader on any bytes: no crash, and what it reads, written out and read again, is a
// fixed point of writing and reading.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "lumidrafts/platform/rtf_reader.h"
#include "lumidrafts/platform/rtf_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const RtfDocument read = ReadRtf(std::string_view(reinterpret_cast<const char*>(data), size));
    if (read.paragraphs.empty()) std::abort();
    // The first write gives empty faces the default one; from then on nothing may change.
    const RtfDocument once = ReadRtf(WriteRtf(read));
    const RtfDocument twice = ReadRtf(WriteRtf(once));
    if (!(once == twice)) std::abort();
    if (once.paragraphs.size() != read.paragraphs.size()) std::abort();
    return 0;
}
