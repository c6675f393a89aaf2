// links: ui core minizip zlib
// max_len: 4096
// A package archive's cached directory on any bytes: no crash, only names that stay inside the
// package, entries in order, a directory that writes back to itself, and reads at whatever
// places the bytes record fail or give whole entries of a real archive.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>
#include <zip.h>

#include "core/byte_writer.h"
#include "ui/name_order.h"
#include "ui/zip_catalogue.h"

namespace {
void check(bool ok) {
    if (!ok) std::abort();
}

std::string archive_dir, archive_path;

void remove_archive() {
    unlink(archive_path.c_str());
    rmdir(archive_dir.c_str());
}

std::string directory_of(const zip_catalogue& z) {
    byte_writer w;
    z.write_directory(w);
    return std::string(reinterpret_cast<const char*>(w.data()), w.size());
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::string dir = (std::filesystem::temp_directory_path() / "zip_directory_fuzz_XXXXXX").string();
    check(mkdtemp(dir.data()) != nullptr);
    archive_dir = dir;
    archive_path = archive_dir + "/Pkg.quillet-package";
    std::atexit(remove_archive);
    zipFile zip = zipOpen64(archive_path.c_str(), APPEND_STATUS_CREATE);
    check(zip != nullptr);
    const char* names[] = {"a.json", "b/c.json", "d.tmLanguage"};
    for (const char* name : names) {
        zip_fileinfo info{};
        check(zipOpenNewFileInZip64(zip, name, &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 6, 0) == ZIP_OK);
        std::string bytes = std::string(name) + " bytes";
        check(zipWriteInFileInZip(zip, bytes.data(), unsigned(bytes.size())) == ZIP_OK);
        check(zipCloseFileInZip(zip) == ZIP_OK);
    }
    check(zipClose(zip, nullptr) == ZIP_OK);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string cached(reinterpret_cast<const char*>(data), size);
    zip_catalogue z(archive_path, compare_package_names, &cached);
    const auto& entries = z.entries();
    for (size_t i = 0; i < entries.size(); ++i) {
        check(is_safe_entry_name(entries[i].name));
        if (i > 0) check(compare_package_names(entries[i - 1].name, entries[i].name) <= 0);
        check(z.find_entry(entries[i].name) != nullptr);
    }
    std::string written = directory_of(z);
    zip_catalogue again(archive_path, compare_package_names, &written);
    check(directory_of(again) == written);

    for (const zip_entry& e : entries) {
        inline_buffer out;
        if (z.read(e.name, out, 1 << 16)) check(out.size() == e.size);
        else check(out.size() == 0);
    }
    return 0;
}
