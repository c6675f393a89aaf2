/*
 * Keeps file contents from one run to the next in a single compressed file. Reading fills a table
 * and then switches the state on; from there lookups hand out shared entries and stores add new
 * ones, until writing or discarding switches the state off and empties the table. The file is a
 * magic number and the payload's length, followed by a zlib stream of the entries. Lookups and
 * stores may come from several threads, so the table is locked while the state is on.
 */
#include "ui/startup_cache.h"

#include <zlib.h>

#include <cstring>

#include "core/byte_reader.h"
#include "core/byte_writer.h"
#include "core/critical_section.h"
#include "core/file.h"
#include "core/log.h"
#include "core/path_pattern.h"

namespace {

// Off refuses lookups and stores, read-only answers lookups alone, recording does both.
enum : int32_t { state_off = 0, state_read_only = 1, state_recording = 2 };

// The section guards the table. The exclusions are read without it, so they may change only while
// the state is off; writing and discarding leave them alone for that reason.
struct startup_cache {
    std::atomic<int32_t> state{state_off};
    std::vector<path_pattern> exclusions;
    startup_cache_table table;
    std::string path;
    critical_section section;
};

// Never destroyed: io workers may still look entries up while the process exits.
startup_cache& cache() {
    static startup_cache* c = new startup_cache;
    return *c;
}

// Inflates into a buffer that grows with the data, so that a damaged length in the header
// cannot make us allocate more than the stream really holds.
bool inflate_exactly(const uint8_t* in, size_t in_size, size_t expected, std::string& out) {
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return false;
    z.next_in = const_cast<Bytef*>(in);
    z.avail_in = static_cast<uInt>(in_size);
    out.clear();
    bool ended = false;
    for (;;) {
        size_t have = out.size();
        // An expected length of 0 comes straight here, so an empty payload still has to be a
        // complete stream.
        if (have == expected) {
            // The stream must end exactly here; one more byte means the length was wrong.
            char extra;
            z.next_out = reinterpret_cast<Bytef*>(&extra);
            z.avail_out = 1;
            ended = inflate(&z, Z_FINISH) == Z_STREAM_END && z.avail_out == 1;
            break;
        }
        size_t chunk = expected - have;
        // At most 1 MiB is added per round: 2.5 MiB arrives as 1, 1 and 0.5.
        if (chunk > 1048576) chunk = 1048576;
        out.resize(have + chunk);
        z.next_out = reinterpret_cast<Bytef*>(out.data() + have);
        z.avail_out = static_cast<uInt>(chunk);
        int rc = inflate(&z, Z_NO_FLUSH);
        // Cuts the string back to the bytes really produced, since its size is what the next round
        // and the final check count from.
        out.resize(have + (chunk - z.avail_out));
        if (rc == Z_STREAM_END) {
            ended = out.size() == expected;
            break;
        }
        // Anything else is a damaged or a truncated stream.
        if (rc != Z_OK || (z.avail_in == 0 && z.avail_out != 0)) break;
    }
    inflateEnd(&z);
    return ended;
}

}  // namespace

bool parse_startup_cache(substring file_bytes, startup_cache_table& table) {
    // Cleared first, so a file that is refused leaves an empty table.
    table.clear();
    byte_reader header(file_bytes.begin(), file_bytes.end());
    uint32_t magic = 0, length = 0;
    header.read_u32(magic);
    header.read_u32(length);
    if (magic != startup_cache_magic || file_bytes.size() < 8) return false;
    std::string payload;
    if (!inflate_exactly(header.cursor(), header.remaining(), length, payload)) return false;

    byte_reader in(payload.data(), payload.data() + payload.size());
    uint32_t count = 0;
    in.read_u32(count);
    // A damaged count cannot keep us going once the payload is used up.
    for (uint32_t i = 0; i < count && !in.at_end(); ++i) {
        std::string key;
        in.read_string(key);
        uint64_t modification_time = 0, size = 0;
        in.read_u64(modification_time);
        in.read_u64(size);
        SP<file_data> entry(new file_data);
        entry->modification_time = static_cast<int64_t>(modification_time);
        entry->size = static_cast<int64_t>(size);
        in.read_string(entry->contents);
        table[std::move(key)] = std::move(entry);
    }
    return true;
}

int32_t read_startup_cache(const char* path, const std::vector<std::string>& exclusion_patterns, bool read_only) {
    startup_cache& c = cache();
    c.exclusions.clear();
    c.table.clear();
    for (const std::string& p : exclusion_patterns) c.exclusions.emplace_back(substring(p));
    c.path = path ? path : "";

    std::string bytes;
    if (path && read_file(path, bytes, default_read_limit)) parse_startup_cache(substring(bytes), c.table);

    // Set last: the table and exclusions above are filled without the lock, and it is the state
    // that lets other threads at them. A null path or an unreadable file still gets here, with an
    // empty table.
    c.state.store(read_only ? state_read_only : state_recording);
    return c.state.load();
}

bool startup_cache_lookup(substring key, SP<file_data>& out) {
    startup_cache& c = cache();
    // Checked before locking so that a cache that is off costs no lock. A lookup that passes just
    // before the final write waits for it and then finds an empty table.
    if (c.state.load() == state_off) return false;
    critical_section_lock lock(c.section);
    auto it = c.table.find(key.str());
    if (it == c.table.end()) return false;
    // The reference keeps the entry alive after the table is cleared. The hit count is not raised
    // here, yet a loaded entry whose count stays 0 is dropped by write_startup_cache.
    out = it->second;
    return true;
}

bool startup_cache_wants(substring key) {
    startup_cache& c = cache();
    return c.state.load() == state_recording && !any_pattern_matches_name(c.exclusions, key);
}

void startup_cache_store(substring key, const char* bytes, size_t count, int64_t modification_time, int64_t size) {
    if (!startup_cache_wants(key)) return;
    SP<file_data> entry(new file_data);
    // Marks the entry as new in this run, which saves it from being dropped for having no hits.
    entry->stored = 1;
    entry->modification_time = modification_time;
    entry->size = size;
    entry->contents.assign(bytes ? bytes : "", bytes ? count : 0);
    startup_cache& c = cache();
    critical_section_lock lock(c.section);
    // A store that races with the final write must not bring entries back.
    if (c.state.load() != state_recording) return;
    c.table[key.str()] = std::move(entry);
}

void write_startup_cache() {
    startup_cache& c = cache();
    critical_section_lock lock(c.section);
    // Switched off under the lock, so a store that is waiting for it sees the change when it
    // checks again.
    c.state.store(state_off);

    int32_t stored = 0, removed = 0;
    for (auto it = c.table.begin(); it != c.table.end();) {
        stored += it->second->stored;
        // Drops what was loaded but not used. With A loaded and hit, B loaded and not hit, and C
        // newly stored, B goes and the file is written with A and C.
        if (it->second->hit_count.load() == 0 && it->second->stored == 0) {
            it = c.table.erase(it);
            ++removed;
        } else {
            ++it;
        }
    }

    // When each loaded entry was used and nothing was added, the file on disk already holds this
    // table and is left untouched.
    if (removed > 0 || stored > 0) {
        byte_writer out;
        out.write_u32(static_cast<uint32_t>(c.table.size()));
        for (const auto& [key, entry] : c.table) {
            out.write_string(key);
            out.write_u64(static_cast<uint64_t>(entry->modification_time));
            out.write_u64(static_cast<uint64_t>(entry->size));
            out.write_string(entry->contents);
        }
        if (!write_startup_cache_file(c.path.c_str(), startup_cache_magic, out.data(), out.size()))
            LOG << "unable to write startup cache to " << c.path;
    }
    c.table.clear();
}

void discard_startup_cache() {
    startup_cache& c = cache();
    critical_section_lock lock(c.section);
    c.state.store(state_off);
    c.table.clear();
}

bool write_startup_cache_file(const char* path, uint32_t magic, const void* bytes, size_t count) {
    // The header holds the length in 32 bits, so a larger payload cannot be described.
    if (!path || !*path || count > 0xFFFFFFFFu) return false;
    // The bound is zlib's worst case for this size, so compress cannot run out of room; the 8
    // bytes in front are for the header.
    uLong bound = compressBound(static_cast<uLong>(count));
    std::string file(8 + bound, '\0');
    uLongf compressed = bound;
    const Bytef* source = static_cast<const Bytef*>(count ? bytes : "");
    if (compress(reinterpret_cast<Bytef*>(file.data() + 8), &compressed, source, static_cast<uLong>(count)) != Z_OK)
        return false;
    if (compressed == 0 && count > 0) return false;
    file.resize(8 + compressed);
    // Written byte by byte, lowest first, whatever the machine's own order: a count of 300 becomes
    // 2C 01 00 00.
    uint32_t header[2] = {magic, static_cast<uint32_t>(count)};
    for (int w = 0; w < 2; ++w)
        for (int b = 0; b < 4; ++b) file[w * 4 + b] = static_cast<char>(header[w] >> (8 * b));
    // Replaced whole or not at all: a run that stops half-way leaves the previous cache.
    return write_file(path, file.data(), file.size(), write_atomic);
}
