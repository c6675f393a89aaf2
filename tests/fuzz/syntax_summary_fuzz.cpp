// links: vantrel_text_syntax
// max_len: 4096
// The syntax summary cache payload reader on any bytes: it refuses the payload or gives contents
// whose written form reads back to the same contents.
#include <cstdint>
#include <cstdlib>

#include "core/byte_writer.h"
#include "core/substring.h"
#include "vantrel/text/syntax/syntax_manager.h"

namespace {
void check(bool ok) {
    if (!ok) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* bytes = reinterpret_cast<const char*>(data);
    syntax_summary_cache cache;
    if (!read_syntax_summary_cache(substring(bytes, bytes + size), cache)) return 0;
    byte_writer out;
    write_syntax_summary_cache(cache, out);
    const char* written = reinterpret_cast<const char*>(out.data());
    syntax_summary_cache again;
    check(read_syntax_summary_cache(substring(written, written + out.size()), again));
    check(again.paths == cache.paths && again.times == cache.times && again.summaries == cache.summaries);
    return 0;
}
