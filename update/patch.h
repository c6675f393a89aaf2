// Rebuilding a new build from the installed files and a patch archive, checking an archive
// against the manifest and writing its files into the update folder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "update/manifest.h"
#include "update/pack.h"

// Reads one patch entry from its start; a read that runs short consumes nothing.
class patch_stream {
public:
    patch_stream(const char* data, size_t size) : data_(data), size_(size) {}
    bool read(void* out, size_t n);
    bool read_integer(int64_t& out);  // 8 bytes, sign and magnitude, little-endian

private:
    const char* data_;
    size_t size_;
    size_t at_ = 0;
};

// Applies interleaved blocks (add length, copy length, seek, diff bytes, extra bytes) to old data.
// 0 on success, -1 when a block is malformed or the stream runs short.
int bspatch(const char* old_data, int64_t old_length, char* new_data, int64_t new_length, patch_stream& stream);

// Takes every unchanged installed file and rebuilds the others from their patches; false when a
// file is in neither archive or a rebuilt file has the wrong digest.
bool patch_pak(const std::vector<manifest_file>& files, const pack_archive& installed, const pack_archive& patch,
               pack_archive& out);

// Every manifest file is in the archive with its length, digest and flags.
bool verify_pack_against_manifest(const std::vector<manifest_file>& files, const pack_archive& archive);

// Writes every manifest file of the archive below folder (absolute), checking each again first.
// Refuses names that would leave the folder.
bool write_pack_files(const std::vector<manifest_file>& files, const pack_archive& archive, const std::string& folder);
