// zip_catalogue: the sorted directory of one package archive and reads of its entries.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/arena.h"
#include "core/critical_section.h"
#include "core/file_info.h"
#include "core/inline_buffer.h"
#include "core/ref_counted.h"
#include "core/substring.h"
#include "ui/name_order.h"

class byte_writer;

// One entry of a package archive: its name inside the archive and what is needed to read it
// straight from its recorded place.
struct zip_entry {
    substring name;  // as stored, '/' separators; text in the catalogue's arena
    uint32_t crc = 0;
    uint64_t size = 0;              // uncompressed
    int64_t modification_time = 0;  // FILETIME units
    uint32_t directory_position = 0;
    uint32_t entry_number = 0;
};

// The directory of one package archive, sorted by name with the loader's compare function,
// built from the archive or from its cached form. Entries whose names could reach outside the
// package (a ".." or empty component, a leading '/', a backslash, a drive prefix) and folder
// entries are left out. Lookups take no lock; reads share one archive handle under a lock.
class zip_catalogue : public ref_counted {
public:
    // An empty catalogue: no path, no entries.
    zip_catalogue();
    // cached_directory: the form write_directory gives, or null to read the archive.
    zip_catalogue(substring path, name_compare_function compare, const std::string* cached_directory);
    ~zip_catalogue() override;

    const char* path() const { return path_; }
    const std::vector<zip_entry>& entries() const { return entries_; }

    const zip_entry* find_entry(substring name) const;
    // False for a missing entry, one above the limit, and one that does not read back whole
    // with its recorded checksum; out is then empty.
    bool read(substring name, inline_buffer& out, uint64_t limit);
    // The same into a new[] block; null and 0 on failure.
    bool read_to_block(substring name, char*& block, uint64_t& size, uint64_t limit);
    bool stat(substring name, file_info& out) const;
    // Entries whose last name component matches the pattern (empty: all), in sorted order.
    void find(substring pattern, std::vector<const zip_entry*>& out) const;
    void write_directory(byte_writer& out) const;

private:
    void load_from_archive();
    void load_from_cache(const std::string& bytes);
    void add_entry(zip_entry entry, substring name);
    void sort_entries();
    // Reads the entry into dest (room for entry.size bytes); under the lock.
    bool read_entry(const zip_entry& entry, char* dest);

    critical_section section_;
    const char* path_ = nullptr;
    name_compare_function compare_ = nullptr;
    void* archive_ = nullptr;
    bool open_attempted_ = false;
    arena text_{4096};
    std::vector<zip_entry> entries_;
};

// Whether an archive entry name stays inside its package.
bool is_safe_entry_name(substring name);
