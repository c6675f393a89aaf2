/*
 * Rebuilds an archive file by file from installed data and binary deltas, then compares archives
 * with the manifest and writes their files to disk. The manifest's length and digest steer the
 * work: they decide whether patch_pak copies an installed file or patches it, and whether a
 * rebuilt file is accepted.
 */
#include "update/patch.h"

#include <cstring>

#include "core/file.h"
#include "core/log.h"
#include "update/digest.h"

bool patch_stream::read(void* out, size_t n) {
    // at_ never passes size_, so the subtraction cannot wrap, whereas at_ + n could.
    if (size_ - at_ < n) return false;
    if (n) std::memcpy(out, data_ + at_, n);
    at_ += n;
    return true;
}

bool patch_stream::read_integer(int64_t& out) {
    unsigned char b[8];
    if (!read(b, 8)) return false;
    // The top bit of the last byte is the sign: 01 00 00 00 00 00 00 80 reads as -1. With 63 bits
    // of magnitude the negation cannot overflow.
    uint64_t magnitude = b[7] & 0x7f;
    for (int i = 6; i >= 0; --i) magnitude = magnitude << 8 | b[i];
    out = (b[7] & 0x80) ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
    return true;
}

int bspatch(const char* old_data, int64_t old_length, char* new_data, int64_t new_length, patch_stream& stream) {
    int64_t new_pos = 0, old_pos = 0;
    while (new_pos < new_length) {
        int64_t add = 0, copy = 0, seek = 0;
        // A block with add and copy both 0 makes no progress in the output, but it uses up 24
        // bytes of the stream, so the loop still ends.
        if (!stream.read_integer(add) || !stream.read_integer(copy) || !stream.read_integer(seek)) return -1;
        if (add < 0 || add > new_length - new_pos) return -1;
        // The diff bytes are read straight into the output and the old bytes are then added on
        // top, modulo 256.
        if (!stream.read(new_data + new_pos, static_cast<size_t>(add))) return -1;
        for (int64_t i = 0; i < add; ++i) {
            // Compared without forming old_pos + i, which a hostile seek could overflow.
            if (old_pos >= 0 ? i < old_length - old_pos : i >= -old_pos && i - (-old_pos) < old_length)
                new_data[new_pos + i] = static_cast<char>(new_data[new_pos + i] + old_data[old_pos + i]);
        }
        new_pos += add;
        if (old_pos > 0 && add > INT64_MAX - old_pos) return -1;
        old_pos += add;
        if (copy < 0 || copy > new_length - new_pos) return -1;
        if (!stream.read(new_data + new_pos, static_cast<size_t>(copy))) return -1;
        new_pos += copy;
        if ((seek > 0 && old_pos > INT64_MAX - seek) || (seek < 0 && old_pos < INT64_MIN - seek)) return -1;
        old_pos += seek;
    }
    return 0;
}

// A differing length settles the matter without hashing.
static bool matches(const pack_entry& e, const manifest_file& f) {
    return e.length == f.len && sha256_hex(e.data, e.length) == f.sha;
}

bool patch_pak(const std::vector<manifest_file>& files, const pack_archive& installed, const pack_archive& patch,
               pack_archive& out) {
    out.clear();
    for (const manifest_file& f : files) {
        pack_entry old;
        bool have_old = pack_find(installed, f.name, old);
        if (have_old && matches(old, f)) {
            // matches does not compare flags, so they are taken from the manifest and not from the
            // installed entry.
            if (!pack_add(out, f.name, old.data, old.length, f.flags)) return out.clear(), false;
            continue;
        }
        pack_entry delta;
        if (!pack_find(patch, f.name, delta)) {
            LOG << "unable to extract " << f.name;
            out.clear();
            return false;
        }
        // The rebuilt file lives in one block; its size comes from the signed manifest.
        if (f.len > UINT32_MAX) return out.clear(), false;
        std::string rebuilt(f.len, '\0');
        patch_stream stream(delta.data, delta.length);
        // The return code is not needed: a block that fails leaves rebuilt incomplete, and the
        // digest comparison below decides in either case.
        bspatch(have_old ? old.data : nullptr, have_old ? old.length : 0, rebuilt.data(), static_cast<int64_t>(f.len),
                stream);
        if (sha256_hex(rebuilt) != f.sha) {
            LOG << "post-patch hash mismatch";
            out.clear();
            return false;
        }
        if (!pack_add(out, f.name, rebuilt.data(), rebuilt.size(), f.flags)) return out.clear(), false;
    }
    return true;
}

static bool check_entry(const pack_archive& archive, const manifest_file& f, pack_entry& e) {
    return pack_find(archive, f.name, e) && matches(e, f) && e.flags == f.flags;
}

bool verify_pack_against_manifest(const std::vector<manifest_file>& files, const pack_archive& archive) {
    for (const manifest_file& f : files) {
        pack_entry e;
        if (!check_entry(archive, f, e)) return false;
    }
    return true;
}

bool write_pack_files(const std::vector<manifest_file>& files, const pack_archive& archive, const std::string& folder) {
    if (folder.empty() || folder[0] != '/') return false;
    for (const manifest_file& f : files) {
        pack_entry e;
        // The name is checked before it is joined to folder. Files written before a failure stay
        // on disk.
        if (!is_safe_update_name(f.name) || !check_entry(archive, f, e)) return false;
        std::string target = folder + "/" + f.name;
        // The name can hold folders itself: "a/b.txt" below "/up" needs "/up/a" to exist first.
        size_t slash = target.rfind('/');
        create_directories(target.substr(0, slash).c_str(), 0755);
        if (!write_file(target.c_str(), e.data, e.length, 0)) return false;
    }
    return true;
}
