// links: ui core zlib
// max_len: 4096
// The startup cache reader on any bytes: no crash, no allocation beyond what the file holds,
// and a table it accepts survives being written and read again.
#include <cstdint>
#include <cstdlib>
#include <string>

#include <zlib.h>

#include "core/byte_writer.h"
#include "ui/startup_cache.h"

namespace {
void check(bool ok) {
    if (!ok) std::abort();
}

// Builds by hand the file image that parse_startup_cache takes: an entry count, then key, time,
// size and contents per entry, all compressed behind a magic number and the uncompressed payload
// length. A change of field order or width in the reader has to be made here too, or the round
// trip below aborts.
std::string serialise(const startup_cache_table& table) {
    byte_writer out;
    out.write_u32(uint32_t(table.size()));
    for (const auto& [key, entry] : table) {
        out.write_string(key);
        out.write_u64(uint64_t(entry->modification_time));
        out.write_u64(uint64_t(entry->size));
        out.write_string(entry->contents);
    }
    std::string payload(reinterpret_cast<const char*>(out.data()), out.size());
    // compressBound gives the worst-case length; compress then overwrites size with the length
    // really used, and the later resize cuts the unused zero bytes off the stream.
    std::string compressed(compressBound(uLong(payload.size())), '\0');
    uLongf size = compressed.size();
    check(compress(reinterpret_cast<Bytef*>(compressed.data()), &size, reinterpret_cast<const Bytef*>(payload.data()),
                   uLong(payload.size())) == Z_OK);
    compressed.resize(size);
    byte_writer file;
    file.write_u32(startup_cache_magic);
    file.write_u32(uint32_t(payload.size()));
    file.write(compressed.data(), compressed.size());
    return std::string(reinterpret_cast<const char*>(file.data()), file.size());
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* text = reinterpret_cast<const char*>(data);
    startup_cache_table table;
    // A refused file must leave nothing half-read behind in the table.
    if (!parse_startup_cache(substring(text, text + size), table)) {
        check(table.empty());
        return 0;
    }
    std::string again = serialise(table);
    startup_cache_table back;
    check(parse_startup_cache(substring(again), back));
    check(back.size() == table.size());
    // The equal sizes checked above let one end test serve both iterators.
    for (auto a = table.begin(), b = back.begin(); a != table.end(); ++a, ++b) {
        check(a->first == b->first && a->second->contents == b->second->contents);
        check(a->second->size == b->second->size && a->second->modification_time == b->second->modification_time);
    }
    return 0;
}
