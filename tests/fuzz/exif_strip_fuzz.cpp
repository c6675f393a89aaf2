// links: lumidrafts_common
// max_len: 65536
// Removing the metadata of any bytes that claim to be a photo, then of what came out: no crash.
// (A damaged file need not strip to a fixed point: its sections may read differently the second
// time.)
#include <cstdint>
#include <cstdlib>
#include <string>

#include "lumidrafts/common/exif_sections.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size), stripped, again;
    if (!StripExifSections(bytes, stripped)) return 0;
    if (stripped.size() > bytes.size() + 65536) std::abort();  // a strip never makes much more
    StripExifSections(stripped, again);
    return 0;
}
