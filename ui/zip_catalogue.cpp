#include "ui/zip_catalogue.h"

#include <unzip.h>

#include <algorithm>
#include <cstring>
#include <ctime>

#include "core/byte_reader.h"
#include "core/byte_writer.h"
#include "core/path.h"
#include "core/path_pattern.h"

namespace {

constexpr size_t name_buffer_size = 1024;

// DOS date fields of an entry, read as local time, in FILETIME units.
int64_t entry_time(const tm_unz& t) {
    std::tm day{};
    day.tm_mday = int(t.tm_mday);
    day.tm_mon = int(t.tm_mon);
    day.tm_year = int(t.tm_year) - 1900;
    day.tm_isdst = -1;
    int64_t seconds = int64_t(std::mktime(&day));
    seconds += int64_t(t.tm_hour) * 3600 + int64_t(t.tm_min) * 60 + int64_t(t.tm_sec);
    return (seconds + 11644473600LL) * 10000000LL;
}

}  // namespace

bool is_safe_entry_name(substring name) {
    if (name.find_char('\\')) return false;
    bool letter = !name.empty() && ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'));
    if (letter && name.size() >= 2 && name[1] == ':') return false;  // a drive prefix
    // A trailing '/' gives an empty last component: folder entries are left out too.
    return stays_below_folder(name);
}

zip_catalogue::zip_catalogue() = default;

zip_catalogue::zip_catalogue(substring path, name_compare_function compare, const std::string* cached_directory)
    : compare_(compare) {
    path_ = path.c_str(text_);
    if (cached_directory) load_from_cache(*cached_directory);
    else load_from_archive();
    sort_entries();
}

zip_catalogue::~zip_catalogue() {
    if (archive_) unzClose(archive_);
}

void zip_catalogue::add_entry(zip_entry entry, substring name) {
    if (!is_safe_entry_name(name)) return;
    entry.name = name.copy(text_);
    entries_.push_back(entry);
}

void zip_catalogue::load_from_archive() {
    open_attempted_ = true;
    archive_ = unzOpen64(path_);
    if (!archive_) return;
    unz_global_info64 global{};
    if (unzGetGlobalInfo64(archive_, &global) != UNZ_OK) return;
    entries_.reserve(size_t(std::min<ZPOS64_T>(global.number_entry, 1u << 20)));

    char name[name_buffer_size];
    for (int rc = unzGoToFirstFile(archive_); rc == UNZ_OK; rc = unzGoToNextFile(archive_)) {
        unz_file_info64 info{};
        if (unzGetCurrentFileInfo64(archive_, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK) break;
        // A name that did not fit would be cut and could stand for another entry.
        if (info.size_filename >= sizeof name) continue;
        unz64_file_pos pos{};
        if (unzGetFilePos64(archive_, &pos) != UNZ_OK) break;
        zip_entry e;
        e.crc = uint32_t(info.crc);
        e.size = info.uncompressed_size;
        e.modification_time = entry_time(info.tmu_date);
        e.directory_position = uint32_t(pos.pos_in_zip_directory);
        e.entry_number = uint32_t(pos.num_of_file);
        add_entry(e, substring(name, name + std::strlen(name)));
    }
}

void zip_catalogue::load_from_cache(const std::string& bytes) {
    byte_reader in(bytes.data(), bytes.data() + bytes.size());
    uint32_t count = 0;
    in.read_u32(count);
    std::string name;
    // A damaged count ends with the bytes: every entry takes at least 32 of them.
    for (uint32_t i = 0; i < count && !in.at_end(); ++i) {
        zip_entry e;
        uint64_t time = 0;
        in.read_string(name);
        in.read_u32(e.crc);
        in.read_u64(e.size);
        in.read_u64(time);
        e.modification_time = int64_t(time);
        in.read_u32(e.directory_position);
        in.read_u32(e.entry_number);
        add_entry(e, substring(name));
    }
}

void zip_catalogue::sort_entries() {
    name_compare_function compare = compare_;
    std::stable_sort(entries_.begin(), entries_.end(),
                     [compare](const zip_entry& a, const zip_entry& b) { return compare(a.name, b.name) < 0; });
}

const zip_entry* zip_catalogue::find_entry(substring name) const {
    if (!compare_) return nullptr;
    name_compare_function compare = compare_;
    auto it = std::lower_bound(entries_.begin(), entries_.end(), name,
                               [compare](const zip_entry& e, substring n) { return compare(e.name, n) < 0; });
    if (it == entries_.end() || compare(it->name, name) != 0) return nullptr;
    return &*it;
}

bool zip_catalogue::read_entry(const zip_entry& entry, char* dest) {
    if (!open_attempted_) {
        open_attempted_ = true;
        archive_ = unzOpen64(path_);
    }
    if (!archive_) return false;
    unz64_file_pos pos{entry.directory_position, entry.entry_number};
    if (unzGoToFilePos64(archive_, &pos) != UNZ_OK) return false;
    // The recorded place must still hold this entry: a cached directory may be out of step.
    char name[name_buffer_size];
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(archive_, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK) return false;
    if (substring(name) != entry.name || uint32_t(info.crc) != entry.crc || info.uncompressed_size != entry.size)
        return false;
    if (unzOpenCurrentFile(archive_) != UNZ_OK) return false;
    uint64_t done = 0;
    while (done < entry.size) {
        uint64_t want = std::min<uint64_t>(entry.size - done, 1u << 30);
        int got = unzReadCurrentFile(archive_, dest + done, unsigned(want));
        if (got <= 0) break;
        done += uint64_t(got);
    }
    // Closing after the whole entry was read compares its checksum.
    int closed = unzCloseCurrentFile(archive_);
    return done == entry.size && closed == UNZ_OK;
}

bool zip_catalogue::read(substring name, inline_buffer& out, uint64_t limit) {
    const zip_entry* entry = find_entry(name);
    if (!entry || entry->size > limit) return false;
    critical_section_lock lock(section_);
    out.resize(size_t(entry->size));
    if (read_entry(*entry, out.data())) return true;
    out.resize(0);
    return false;
}

bool zip_catalogue::read_to_block(substring name, char*& block, uint64_t& size, uint64_t limit) {
    block = nullptr;
    size = 0;
    const zip_entry* entry = find_entry(name);
    if (!entry || entry->size > limit) return false;
    critical_section_lock lock(section_);
    char* data = new char[entry->size ? size_t(entry->size) : 1];
    if (!read_entry(*entry, data)) {
        delete[] data;
        return false;
    }
    block = data;
    size = entry->size;
    return true;
}

bool zip_catalogue::stat(substring name, file_info& out) const {
    const zip_entry* entry = find_entry(name);
    if (!entry) return false;
    out = file_info();
    out.path = entry->name;
    out.size = int64_t(entry->size);
    out.modification_time = entry->modification_time;
    out.creation_time = 0;
    return true;
}

void zip_catalogue::find(substring pattern, std::vector<const zip_entry*>& out) const {
    for (const zip_entry& e : entries_)
        if (pattern.empty() || glob_match(pattern, path_filename(e.name))) out.push_back(&e);
}

void zip_catalogue::write_directory(byte_writer& out) const {
    out.write_u32(uint32_t(entries_.size()));
    for (const zip_entry& e : entries_) {
        out.write_substring(e.name);
        out.write_u32(e.crc);
        out.write_u64(e.size);
        out.write_u64(uint64_t(e.modification_time));
        out.write_u32(e.directory_position);
        out.write_u32(e.entry_number);
    }
}
