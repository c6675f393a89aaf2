// The PACK archive: a flat container of named files with a 12-byte header, the file data and a
// directory of 128-byte entries at the end. Used for full downloads, patches, the installed files
// and the rebuilt build.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// An archive is its exact bytes; an empty string counts as an archive with no entries.
using pack_archive = std::string;

constexpr size_t pack_header_size = 12;
constexpr size_t pack_entry_size = 128;
constexpr size_t pack_name_field = 116;

pack_archive pack_new();
// False, leaving the archive as it was, for a name longer than 115 bytes.
bool pack_add(pack_archive& archive, const std::string& name, const void* bytes, size_t length, uint32_t flags);

struct pack_entry {
    const char* data = nullptr;  // inside the archive
    uint32_t length = 0;
    uint32_t flags = 0;
};
// The first entry of that name (case-sensitive). The archive must be valid (built by pack_add or
// passed by pack_validate).
bool pack_find(const pack_archive& archive, const std::string& name, pack_entry& out);

// Checks bytes from outside before anything else reads them: header, directory bounds and every
// entry's data inside the archive.
bool pack_validate(const void* bytes, size_t size);
inline bool pack_validate(const std::string& bytes) { return pack_validate(bytes.data(), bytes.size()); }

// SHA-256 hex of every entry's name followed by the SHA-256 hex of its data, in directory order.
std::string pack_identity(const pack_archive& archive);
