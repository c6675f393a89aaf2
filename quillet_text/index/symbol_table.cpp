/*
 * Maps symbol names to the places where they occur, in two phases. While building, add_symbols
 * collects names in a hash table, each with a linked list of places. finalise packs each list into
 * bytes, sorts the names and drops the hash table; lookups find names only after that, and
 * add_symbols then does nothing. Names and packed places live in arena_, so the pointers in names_
 * last as long as the table. File indexes follow the order of the add_file calls.
 */
#include "quillet_text/index/symbol_table.h"

#include <algorithm>
#include <cstring>

#include "core/murmur_hash.h"

// The leading bits of the first byte tell the length, and the rest of the number follows high byte
// first. 300 is 0x12C, so it becomes 0x81 0x2C. out needs room for 5 bytes.
size_t encode_index_number(uint32_t v, uint8_t* out) {
    if (v < 0x80) {
        out[0] = static_cast<uint8_t>(v);
        return 1;
    }
    if (v < 0x4000) {
        out[0] = static_cast<uint8_t>(0x80 | (v >> 8));
        out[1] = static_cast<uint8_t>(v);
        return 2;
    }
    if (v < 0x200000) {
        out[0] = static_cast<uint8_t>(0xC0 | (v >> 16));
        out[1] = static_cast<uint8_t>(v >> 8);
        out[2] = static_cast<uint8_t>(v);
        return 3;
    }
    if (v < 0x10000000) {
        out[0] = static_cast<uint8_t>(0xE0 | (v >> 24));
        out[1] = static_cast<uint8_t>(v >> 16);
        out[2] = static_cast<uint8_t>(v >> 8);
        out[3] = static_cast<uint8_t>(v);
        return 4;
    }
    // Four bytes hold 28 bits at most; beyond that the first byte is only a marker and the value
    // takes the next four.
    out[0] = 0xF0;
    out[1] = static_cast<uint8_t>(v >> 24);
    out[2] = static_cast<uint8_t>(v >> 16);
    out[3] = static_cast<uint8_t>(v >> 8);
    out[4] = static_cast<uint8_t>(v);
    return 5;
}

// Undoes encode_index_number: 0x81 0x2C gives 1 from the first byte, then 1 * 256 + 44 = 300.
// There is no end check, so in must point at bytes that function wrote.
size_t decode_index_number(const uint8_t* in, uint32_t& v) {
    const uint8_t b = in[0];
    size_t more;
    if (b < 0x80) {
        v = b;
        return 1;
    } else if (b < 0xC0) {
        v = b & 0x3F;
        more = 1;
    } else if (b < 0xE0) {
        v = b & 0x1F;
        more = 2;
    } else if (b < 0xF0) {
        v = b & 0x0F;
        more = 3;
    } else {
        v = 0;
        more = 4;
    }
    for (size_t i = 1; i <= more; ++i) v = (v << 8) | in[i];
    return more + 1;
}

namespace {

struct location_node {
    uint32_t file_index, row, column;
    location_node* next;
};

// name need not be terminated. The second test turns down a longer stored name, such as foobar
// when foo is sought.
bool same_name(const char* stored, const char* name, size_t length) {
    return strncmp(stored, name, length) == 0 && stored[length] == 0;
}

}  // namespace

// The names met while building, each with its places newest first; thrown away by finalise.
class symbol_name_table {
public:
    struct slot {
        const char* name = nullptr;
        location_node* first = nullptr;
    };
    explicit symbol_name_table(size_t file_count)
        : nodes(file_count <= 20000 ? 0x10000 : 0x2000000), slots(initial_capacity(file_count)) {}

    // The returned reference holds only until the next insert, which may move the slots.
    slot& insert(const char* name, size_t length, arena& strings) {
        // Grows before the table would pass three quarters full: 1024 slots take 768 names, and
        // the next insert doubles them. This leaves an empty slot, without which find would not
        // end for a new name.
        if (4 * used + 4 > 3 * slots.size()) rehash(std::max<size_t>(2 * slots.size(), 2));
        slot& s = slots[find(slots, name, length)];
        if (!s.name) {
            char* copy = static_cast<char*>(strings.alloc(length + 1));
            memcpy(copy, name, length);
            copy[length] = 0;
            s.name = copy;
            ++used;
        }
        return s;
    }

    arena nodes;
    std::vector<slot> slots;
    size_t used = 0;

private:
    // The capacity must be a power of two, because find uses size - 1 as a mask. 100 files give
    // 1024 slots, 0 files give 1.
    static size_t initial_capacity(size_t n) {
        size_t c = 1;
        while (c < 8 * n) c <<= 1;
        return c;
    }
    static size_t find(const std::vector<slot>& in, const char* name, size_t length) {
        const size_t mask = in.size() - 1;
        size_t at = murmur_hash2(name, length, 7) & mask;
        // Steps grow by one, so the probes lie 1, 3, 6 and so on from the start; with a power of
        // two size this reaches every slot.
        for (size_t step = 1; in[at].name && !same_name(in[at].name, name, length); ++step) at = (at + step) & mask;
        return at;
    }
    void rehash(size_t capacity) {
        std::vector<slot> grown(capacity);
        // Only the slot pointers move; the names and place lists stay where they are in their
        // arenas.
        for (const slot& s : slots)
            if (s.name) grown[find(grown, s.name, strlen(s.name))] = s;
        slots.swap(grown);
    }
};

symbol_table::symbol_table(size_t file_count_hint)
    : arena_(4096), name_table_(std::make_unique<symbol_name_table>(file_count_hint)) {
    arena_.set_block_sizes(4096, 0x10000);
}

symbol_table::~symbol_table() = default;

const char* symbol_table::copy_string(substring s) {
    char* copy = static_cast<char*>(arena_.alloc(s.size() + 1));
    if (s.size()) memcpy(copy, s.data(), s.size());
    copy[s.size()] = 0;
    return copy;
}

void symbol_table::add_file(substring relative_path, substring folder_path, substring display_prefix) {
    uint32_t folder = 0;
    // Files with the same folder path and prefix share one folders_ entry; a different prefix for
    // the same path makes a new one.
    while (folder < folders_.size() &&
           !(substring(folders_[folder].path) == folder_path && substring(folders_[folder].prefix) == display_prefix))
        ++folder;
    if (folder == folders_.size())
        folders_.push_back({std::string(folder_path.data(), folder_path.size()),
                            std::string(display_prefix.data(), display_prefix.size())});
    files_.push_back({copy_string(relative_path), folder});
}

void symbol_table::add_symbols(uint32_t file_index, const std::vector<indexed_symbol>& symbols) {
    if (!name_table_) return;
    for (const indexed_symbol& s : symbols) {
        if (s.name.empty()) continue;
        symbol_name_table::slot& slot = name_table_->insert(s.name.data(), s.name.size(), arena_);
        auto* node = static_cast<location_node*>(
            name_table_->nodes.alloc_aligned(alignof(location_node), sizeof(location_node)));
        *node = {file_index, s.row, s.column, slot.first};
        slot.first = node;
    }
}

void symbol_table::finalise() {
    if (!name_table_) return;
    names_.clear();
    names_.reserve(name_table_->used);
    std::vector<const location_node*> list;
    std::vector<uint8_t> bytes;
    for (const symbol_name_table::slot& s : name_table_->slots) {
        if (!s.name) continue;
        list.clear();
        for (const location_node* n = s.first; n; n = n->next) list.push_back(n);
        // The list has the newest place first, so this restores the order in which places were
        // added.
        std::reverse(list.begin(), list.end());
        // The worst case is 5 bytes for the count and three 5-byte numbers per place, 35 bytes for
        // 2 places.
        bytes.resize(5 + 15 * list.size());
        size_t used = encode_index_number(static_cast<uint32_t>(list.size()), bytes.data());
        for (const location_node* n : list) {
            used += encode_index_number(n->file_index, bytes.data() + used);
            used += encode_index_number(n->row, bytes.data() + used);
            used += encode_index_number(n->column, bytes.data() + used);
        }
        auto* stored = static_cast<uint8_t*>(arena_.alloc(used));
        memcpy(stored, bytes.data(), used);
        names_.push_back({s.name, stored});
    }
    std::sort(names_.begin(), names_.end(), [](const name_entry& a, const name_entry& b) {
        return strcmp(a.name, b.name) < 0;  // strcmp compares as unsigned bytes
    });
    // Frees the slots and place nodes. The names remain valid because insert copied them into
    // arena_.
    name_table_.reset();
}

// The names are copied into the caller's arena, so the substrings in out depend on memory and not
// on this table.
void symbol_table::names_with_min_length(size_t min_length, arena& memory, std::vector<substring>& out) const {
    for (const name_entry& e : names_) {
        const size_t length = strlen(e.name);
        if (length < min_length) continue;
        char* copy = static_cast<char*>(memory.alloc(length + 1));
        memcpy(copy, e.name, length + 1);
        out.emplace_back(copy, copy + length);
    }
}

std::vector<symbol_table_location> symbol_table::lookup(substring name) const {
    const std::string key(name.data(), name.size());
    auto it = std::lower_bound(names_.begin(), names_.end(), key,
                               [](const name_entry& e, const std::string& k) { return strcmp(e.name, k.c_str()) < 0; });
    std::vector<symbol_table_location> out;
    // A key with a zero byte is turned down because strcmp would stop there and match a shorter
    // name.
    if (it == names_.end() || key.find('\0') != std::string::npos || strcmp(it->name, key.c_str()) != 0) return out;
    // Reads in the order finalise wrote: a single place in file 2, row 10, column 4 is stored as
    // the bytes 1, 2, 10, 4.
    const uint8_t* p = it->locations;
    uint32_t count = 0;
    p += decode_index_number(p, count);
    out.resize(count);
    for (symbol_table_location& l : out) {
        p += decode_index_number(p, l.file_index);
        p += decode_index_number(p, l.row);
        p += decode_index_number(p, l.column);
    }
    return out;
}

// The result points into buffer and is valid only while buffer is unchanged. An unknown file index
// gives an empty path.
substring symbol_table::full_path(const symbol_table_location& at, std::string& buffer) const {
    buffer.clear();
    if (at.file_index >= files_.size()) return substring(buffer);
    const file_entry& f = files_[at.file_index];
    buffer = folders_[f.folder].path;
    buffer += '/';
    buffer += f.name;
    return substring(buffer);
}

substring symbol_table::display_path(const symbol_table_location& at, std::string& buffer) const {
    buffer.clear();
    if (at.file_index >= files_.size()) return substring(buffer);
    const file_entry& f = files_[at.file_index];
    const std::string& prefix = folders_[f.folder].prefix;
    // Without a prefix the slash is left out too, so the relative path does not turn into one
    // starting at the root.
    if (!prefix.empty()) {
        buffer = prefix;
        buffer += '/';
    }
    buffer += f.name;
    return substring(buffer);
}
