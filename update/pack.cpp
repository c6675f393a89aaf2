/*
 * Builds, searches and checks archives held in one string, where the header gives the offset and
 * size of a directory that sits behind the file data. Since the directory comes last, adding a
 * file means lifting it off, appending the data and setting it back with one more entry. pack_find
 * and pack_identity follow stored offsets as they are, which is why bytes from outside go through
 * pack_validate first.
 */
#include "update/pack.h"

#include <cstring>

#include "update/digest.h"

// Put together from single bytes, so neither the alignment of p nor the byte order of the machine
// matters.
static uint32_t read_u32(const char* p) {
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

static void write_u32(char* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<char>(v >> (8 * i));
}

pack_archive pack_new() {
    pack_archive a(pack_header_size, '\0');
    std::memcpy(a.data(), "PACK", 4);
    write_u32(a.data() + 4, pack_header_size);
    return a;
}

// Names are not compared with those present, so a repeated name is stored again and pack_find
// keeps returning the first. Pointers from an earlier pack_find can dangle afterwards, as the
// string may reallocate.
bool pack_add(pack_archive& archive, const std::string& name, const void* bytes, size_t length, uint32_t flags) {
    if (name.size() >= pack_name_field) return false;
    if (archive.empty()) archive = pack_new();
    uint32_t dir_offset = read_u32(archive.data() + 4);
    uint32_t dir_size = read_u32(archive.data() + 8);
    // Offsets are 32-bit: an archive that would pass 4 GiB cannot be written.
    if (uint64_t(dir_offset) + dir_size + length + pack_entry_size > UINT32_MAX) return false;
    // Adding 5 bytes to an empty 12-byte archive puts the data at 12 and the directory at 17, for
    // 17 + 128 = 145 bytes in all.
    std::string directory = archive.substr(dir_offset, dir_size);
    archive.resize(dir_offset);
    archive.append(static_cast<const char*>(bytes), length);
    archive += directory;
    // The zero fill ends the name with a NUL, as at most 115 of its 116 bytes are used.
    char entry[pack_entry_size] = {};
    write_u32(entry, dir_offset);
    write_u32(entry + 4, static_cast<uint32_t>(length));
    write_u32(entry + 8, flags);
    std::memcpy(entry + 12, name.data(), name.size());
    archive.append(entry, pack_entry_size);
    write_u32(archive.data() + 4, static_cast<uint32_t>(dir_offset + length));
    write_u32(archive.data() + 8, static_cast<uint32_t>(dir_size + pack_entry_size));
    return true;
}

static std::string entry_name(const char* entry) {
    const char* name = entry + 12;
    // The bound matters for a name that fills its field and has no NUL.
    return std::string(name, strnlen(name, pack_name_field));
}

bool pack_find(const pack_archive& archive, const std::string& name, pack_entry& out) {
    if (archive.size() < pack_header_size) return false;
    uint32_t dir_offset = read_u32(archive.data() + 4);
    uint32_t dir_size = read_u32(archive.data() + 8);
    for (uint32_t at = 0; at + pack_entry_size <= dir_size; at += pack_entry_size) {
        const char* entry = archive.data() + dir_offset + at;
        if (entry_name(entry) != name) continue;
        out.length = read_u32(entry + 4);
        out.flags = read_u32(entry + 8);
        out.data = archive.data() + read_u32(entry);
        return true;
    }
    return false;
}

bool pack_validate(const void* bytes, size_t size) {
    const char* p = static_cast<const char*>(bytes);
    if (size < pack_header_size || std::memcmp(p, "PACK", 4) != 0) return false;
    uint64_t dir_offset = read_u32(p + 4), dir_size = read_u32(p + 8);
    if (dir_offset + dir_size != size || dir_size % pack_entry_size != 0) return false;
    for (uint64_t at = 0; at < dir_size; at += pack_entry_size) {
        const char* entry = p + dir_offset + at;
        // Summed in 64 bits, because 0xFFFFFFF0 + 0x20 would wrap to 0x10 in 32 bits and pass.
        if (uint64_t(read_u32(entry)) + read_u32(entry + 4) > size) return false;
    }
    return true;
}

// Flags do not enter the result, while the order of entries does.
std::string pack_identity(const pack_archive& archive) {
    std::string joined;
    if (archive.size() >= pack_header_size) {
        uint32_t dir_offset = read_u32(archive.data() + 4);
        uint32_t dir_size = read_u32(archive.data() + 8);
        for (uint32_t at = 0; at + pack_entry_size <= dir_size; at += pack_entry_size) {
            const char* entry = archive.data() + dir_offset + at;
            joined += entry_name(entry);
            joined += sha256_hex(archive.data() + read_u32(entry), read_u32(entry + 4));
        }
    }
    return sha256_hex(joined);
}
