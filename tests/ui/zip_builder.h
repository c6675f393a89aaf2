/*
 * Creates an archive and adds the members in order, deflating ordinary ones and storing those
 * marked wrong_crc raw.
 */
#pragma once

#include <zip.h>
#include <zlib.h>

#include <string>
#include <vector>

// Writes package archives for tests through minizip.
struct zip_member {
    std::string name;
    std::string bytes;
    bool wrong_crc = false;  // stored raw with a checksum that does not match the bytes
};

// Entries dated 2021-03-04 05:06:08 (local time).
inline bool write_zip(const std::string& path, const std::vector<zip_member>& members) {
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    if (!zip) return false;
    zip_fileinfo info{};
    // Seconds, minutes, hours, day, month, year; months count from 0, so 2 is March.
    info.tmz_date = {8, 6, 5, 4, 2, 2021};
    // The &= below always evaluates its call, so after a failure the remaining steps still run and
    // the archive is still closed.
    bool ok = true;
    for (const zip_member& m : members) {
        uLong crc = crc32(0, reinterpret_cast<const Bytef*>(m.bytes.data()), uInt(m.bytes.size()));
        if (m.wrong_crc) {
            // The final 1 selects raw mode, which leaves size and checksum to the caller at
            // closing.
            ok &= zipOpenNewFileInZip2(zip, m.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, 0, 0, 1) == ZIP_OK;
            ok &= zipWriteInFileInZip(zip, m.bytes.data(), unsigned(m.bytes.size())) == ZIP_OK;
            // XOR with a nonzero constant always changes the checksum.
            ok &= zipCloseFileInZipRaw64(zip, m.bytes.size(), crc ^ 0x5A5A5A5Au) == ZIP_OK;
        } else {
            ok &= zipOpenNewFileInZip64(zip, m.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                        Z_DEFAULT_COMPRESSION, 0) == ZIP_OK;
            ok &= zipWriteInFileInZip(zip, m.bytes.data(), unsigned(m.bytes.size())) == ZIP_OK;
            ok &= zipCloseFileInZip(zip) == ZIP_OK;
        }
    }
    ok &= zipClose(zip, nullptr) == ZIP_OK;
    return ok;
}
