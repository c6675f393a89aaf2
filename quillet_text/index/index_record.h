// The index record: what the symbol index stores for one file, and what a crawl worker hands
// back for it. Little-endian: size, modification time, stamp (uint64 each), symbol count, then
// per symbol row, column, name length and name bytes.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/substring.h"
#include "quillet_text/index/symbol_table.h"

constexpr uint64_t index_record_unknown = ~uint64_t{0};  // size and time of a file that cannot be examined
constexpr uint8_t index_record_version = 3;
constexpr size_t index_record_header_size = 28;

struct index_record_header {
    uint64_t size = 0;
    uint64_t modification_time = 0;
    uint64_t stamp = 0;
};

// The stamp current records carry: the two summary hashes XORed, the low byte the record version.
uint64_t index_record_stamp(uint64_t syntax_summary_hash, uint64_t meta_info_summary_hash);

void append_index_record(std::string& out, const index_record_header& header,
                         const std::vector<indexed_symbol>& symbols);
// Reads what there is: a short value reads as zeros. symbols may be null.
index_record_header read_index_record(substring value, std::vector<indexed_symbol>* symbols);
// A record for a file with no symbols, from its current size and time (all ones when stat fails).
std::string stat_only_index_record(const char* path, uint64_t stamp);
