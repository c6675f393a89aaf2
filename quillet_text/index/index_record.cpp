/*
 * Packs index records into bytes and reads them back. Both directions rely on the same field
 * order, so a change to one needs the same change in the other and a new index_record_version,
 * which alters the stamp and makes older records count as outdated.
 */
#include "quillet_text/index/index_record.h"

#include "core/byte_reader.h"
#include "core/byte_writer.h"
#include "core/file.h"

uint64_t index_record_stamp(uint64_t syntax_summary_hash, uint64_t meta_info_summary_hash) {
    // Hashes 0x1234 and 0x0056 XOR to 0x1262; clearing the low byte and adding version 3 gives
    // 0x1203. Summaries that differ only in that low byte share a stamp.
    return ((syntax_summary_hash ^ meta_info_summary_hash) & ~uint64_t{0xff}) | index_record_version;
}

void append_index_record(std::string& out, const index_record_header& header,
                         const std::vector<indexed_symbol>& symbols) {
    byte_writer w;
    w.write_u64(header.size);
    w.write_u64(header.modification_time);
    w.write_u64(header.stamp);
    w.write_u32(static_cast<uint32_t>(symbols.size()));
    for (const indexed_symbol& s : symbols) {
        w.write_u32(s.row);
        w.write_u32(s.column);
        w.write_string(s.name);
    }
    out.append(reinterpret_cast<const char*>(w.data()), w.size());
}

index_record_header read_index_record(substring value, std::vector<indexed_symbol>* symbols) {
    byte_reader r(value.data(), value.data() + value.size());
    index_record_header h;
    r.read_u64(h.size);
    r.read_u64(h.modification_time);
    r.read_u64(h.stamp);
    if (!symbols) return h;
    uint32_t count = 0;
    r.read_u32(count);
    // Every entry takes at least 12 bytes, so a count beyond what remains is a damaged value.
    const size_t left = static_cast<size_t>(r.end() - r.cursor());
    // The 12 bytes are row, column and name length. With 100 bytes left at most 8 entries are
    // accepted, which also bounds the reserve below.
    if (count > left / 12) count = static_cast<uint32_t>(left / 12);
    symbols->reserve(symbols->size() + count);
    for (uint32_t i = 0; i < count && r.cursor() < r.end(); ++i) {
        indexed_symbol s;
        r.read_u32(s.row);
        r.read_u32(s.column);
        r.read_string(s.name);
        symbols->push_back(std::move(s));
    }
    return h;
}

std::string stat_only_index_record(const char* path, uint64_t stamp) {
    index_record_header h{index_record_unknown, index_record_unknown, stamp};
    file_info info;
    if (stat_file(path, info)) {
        h.size = static_cast<uint64_t>(info.size);
        h.modification_time = static_cast<uint64_t>(info.modification_time);
    }
    std::string out;
    append_index_record(out, h, {});
    return out;
}
