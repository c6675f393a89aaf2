/*
 * Stores a payload as a zlib-compressed record behind a fixed header, and reads it back only when
 * the header fits. The version and two check values must equal the caller's, and both lengths are
 * tested before the output is sized. Reader and writer must keep the same field order.
 */
#include "vantrel/text/lexer/cache_record.h"

#include <zlib.h>

#include <vector>

#include "core/byte_reader.h"
#include "core/byte_writer.h"
#include "vantrel/text/lexer/resource_access.h"

namespace {

// Version 4, reserved 4, two checks of 8, two lengths of 4: 32 bytes.
constexpr size_t header_size = 32;
// No deflate stream expands by more than this factor (258 bytes per two bits at best), so a
// header that claims more is damaged and must not size the output.
constexpr uint64_t max_inflate_ratio = 1032;

}  // namespace

bool read_cache_record(resource_access& resources, substring path, uint32_t version, uint64_t check_a, uint64_t check_b,
                       inline_buffer& out, uint64_t limit) {
    inline_buffer file;
    if (!resources.read_resource(path, file, limit)) return false;
    byte_reader in(file.data(), file.data() + file.size());
    uint32_t stored_version = 0, reserved = 1, payload_length = 0, stored_length = 0;
    uint64_t stored_a = 0, stored_b = 0;
    in.read_u32(stored_version);
    in.read_u32(reserved);
    in.read_u64(stored_a);
    in.read_u64(stored_b);
    in.read_u32(payload_length);
    in.read_u32(stored_length);
    // The stored length must be exactly what follows the header, so a cut or extended file fails.
    // With 100 stored bytes, a payload length up to 100 * 1032 + 64 = 103264 passes. Failing here
    // leaves out untouched.
    if (file.size() < header_size || stored_version != version || reserved != 0 || stored_a != check_a ||
        stored_b != check_b || in.remaining() != stored_length ||
        uint64_t(payload_length) > uint64_t(stored_length) * max_inflate_ratio + 64)
        return false;
    out.resize(payload_length);
    // Holds the capacity going in and the bytes produced coming out.
    uLongf inflated = payload_length;
    const int code = uncompress(reinterpret_cast<Bytef*>(out.data()), &inflated, in.cursor(), stored_length);
    // A stream that ends short of the declared length would leave bytes of the output unset.
    if (code != Z_OK || inflated != payload_length) {
        out.resize(0);
        return false;
    }
    return true;
}

bool write_cache_record(resource_access& resources, substring path, uint32_t version, uint64_t check_a,
                        uint64_t check_b, substring payload) {
    // The header keeps lengths in 32 bits.
    if (payload.size() > UINT32_MAX) return false;
    uLongf compressed = compressBound(uLong(payload.size()));
    // Sized for the worst case so that compress can write straight behind the header; only the
    // bytes it used are written out.
    std::vector<uint8_t> record(header_size + compressed);
    if (compress(record.data() + header_size, &compressed, reinterpret_cast<const Bytef*>(payload.data()),
                 uLong(payload.size())) != Z_OK ||
        (compressed == 0 && !payload.empty()) || compressed > UINT32_MAX)
        return false;
    byte_writer header(record.data(), header_size, false);
    header.write_u32(version);
    header.write_u32(0);
    header.write_u64(check_a);
    header.write_u64(check_b);
    header.write_u32(uint32_t(payload.size()));
    header.write_u32(uint32_t(compressed));
    const char* slash = path.rfind_char('/');
    // The result is not looked at: the write below decides success.
    if (slash) resources.create_dir(substring(path.begin(), slash), true);
    const char* bytes = reinterpret_cast<const char*>(record.data());
    return resources.write_resource(path, substring(bytes, bytes + header_size + compressed), 2);
}
