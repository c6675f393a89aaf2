// symbol_table: the searchable, read-only form of one window's symbol index, built once on the
// index builder's thread and then only read.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/arena.h"
#include "core/substring.h"

struct symbol_table_location {
    uint32_t file_index = 0;
    uint32_t row = 0;     // 0-based
    uint32_t column = 0;  // 0-based, in characters
    bool operator==(const symbol_table_location&) const = default;
};

// The packed number form of location lists: 1 to 5 bytes, big-endian, the high bits of the
// first byte give the length. encode returns the bytes written (at most 5); decode the bytes read.
size_t encode_index_number(uint32_t value, uint8_t* out);
size_t decode_index_number(const uint8_t* in, uint32_t& value);

// One symbol of a file as the index record holds it.
struct indexed_symbol {
    uint32_t row = 0;
    uint32_t column = 0;
    std::string name;
};

class symbol_name_table;

class symbol_table {
public:
    explicit symbol_table(size_t file_count_hint);
    ~symbol_table();
    symbol_table(const symbol_table&) = delete;
    symbol_table& operator=(const symbol_table&) = delete;

    // Building, in this order: every file, then the symbols file by file, then finalise.
    void add_file(substring relative_path, substring folder_path, substring display_prefix);
    void add_symbols(uint32_t file_index, const std::vector<indexed_symbol>& symbols);
    void finalise();

    size_t file_count() const { return files_.size(); }
    size_t name_count() const { return names_.size(); }
    // Copies (into the given arena), in byte order, every name of at least min_length bytes.
    void names_with_min_length(size_t min_length, arena& memory, std::vector<substring>& out) const;
    // The places of exactly that name, in the order they were added.
    std::vector<symbol_table_location> lookup(substring name) const;
    // Folder path, "/", relative path.
    substring full_path(const symbol_table_location& at, std::string& buffer) const;
    // Display prefix, "/", relative path; just the relative path when the prefix is empty.
    substring display_path(const symbol_table_location& at, std::string& buffer) const;

private:
    struct name_entry {
        const char* name;
        const uint8_t* locations;
    };
    struct file_entry {
        const char* name;
        uint32_t folder;
    };
    struct folder_entry {
        std::string path;
        std::string prefix;
    };
    const char* copy_string(substring s);

    std::vector<name_entry> names_;
    arena arena_;
    std::vector<file_entry> files_;
    std::unique_ptr<symbol_name_table> name_table_;
    std::vector<folder_entry> folders_;
};
