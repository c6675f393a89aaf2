// Exif tags of JPEG files as property items: the main, Exif and GPS directories are read into one
// list with values in the machine's byte order, and written back as one little-endian block.
#include "lumidrafts/platform/imaging/codec_detail.h"

#include <algorithm>
#include <bit>
#include <set>

// ReadDirectory copies little-endian values as they are and WriteDirectory inserts them unchanged;
// on a big-endian machine both would need swapping.
static_assert(std::endian::native == std::endian::little, "property values are kept little-endian");

namespace Gdiplus::detail {

namespace {

constexpr PROPID kExifPointer = 0x8769;
constexpr PROPID kGpsPointer = 0x8825;
constexpr PROPID kInteropPointer = 0xA005;

// Bytes per element for each TIFF field type. Zero marks a type that is not supported, and both
// reading and writing skip such items.
uint32_t TypeSize(uint16_t type) {
    switch (type) {
    case 1:
    case 2:
    case 6:
    case 7: return 1;
    case 3:
    case 8: return 2;
    case 4:
    case 9:
    case 11: return 4;
    case 5:
    case 10:
    case 12: return 8;
    default: return 0;
    }
}

// Size of one number inside a value, for byte-order swapping.
uint32_t ElementSize(uint16_t type) { return type == 5 || type == 10 ? 4 : TypeSize(type); }

// A view of the block that does not own it. U16 and U32 check nothing, so Has must cover the range
// before they are called.
struct Reader {
    const uint8_t* d;
    size_t n;
    bool big;
    // Subtracting only after off <= n avoids wrapping. With n = 100, off = 96 and len = 8, it
    // compares 8 with 4 and refuses.
    bool Has(uint64_t off, uint64_t len) const { return off <= n && len <= n - off; }
    uint32_t U16(size_t o) const { return big ? uint32_t(d[o]) << 8 | d[o + 1] : uint32_t(d[o + 1]) << 8 | d[o]; }
    uint32_t U32(size_t o) const { return big ? U16(o) << 16 | U16(o + 2) : U16(o + 2) << 16 | U16(o); }
};

void ReadDirectory(const Reader& r, uint32_t off, int depth, std::set<uint32_t>& seen,
                   std::vector<StoredProperty>& out) {
    // The set of visited offsets stops directories that point at each other, and the depth limit
    // bounds the recursion. The offset of a following directory, stored after the entries, is not
    // followed.
    if (depth > 3 || !seen.insert(off).second || !r.Has(off, 2)) return;
    uint32_t count = r.U16(off);
    if (!r.Has(uint64_t(off) + 2, uint64_t(count) * 12)) return;
    for (uint32_t i = 0; i < count; ++i) {
        size_t e = size_t(off) + 2 + size_t(i) * 12;
        PROPID tag = r.U16(e);
        uint16_t type = uint16_t(r.U16(e + 2));
        uint32_t num = r.U32(e + 4);
        if (tag == kExifPointer || tag == kGpsPointer) {
            // The subdirectory is read at once, so its tags enter the list before the remaining
            // entries of this one.
            if (type == 4 || type == 13) ReadDirectory(r, r.U32(e + 8), depth + 1, seen, out);
            continue;
        }
        if (tag == kInteropPointer) continue;
        uint32_t size = TypeSize(type);
        if (size == 0 || num == 0) continue;
        uint64_t len = uint64_t(num) * size;
        if (len > 0xFFFF) continue;
        // Values of up to four bytes sit in the entry itself; for longer ones that field holds
        // their offset. Two 16-bit numbers fit, three do not.
        size_t valueAt = len <= 4 ? e + 8 : r.U32(e + 8);
        if (!r.Has(valueAt, len)) continue;
        // All directories share one list, so the first value found for an id wins, whichever
        // directory it came from.
        if (std::any_of(out.begin(), out.end(), [&](const StoredProperty& p) { return p.id == tag; })) continue;
        StoredProperty p;
        p.id = tag;
        p.type = type;
        p.value.assign(r.d + valueAt, r.d + valueAt + len);
        uint32_t el = ElementSize(type);
        // Each number is reversed on its own, not the value as a whole. The rational 72/1, stored
        // as 00 00 00 48 00 00 00 01, becomes 48 00 00 00 01 00 00 00.
        if (r.big && el > 1)
            for (size_t k = 0; k + el <= p.value.size(); k += el)
                std::reverse(p.value.begin() + k, p.value.begin() + k + el);
        out.push_back(std::move(p));
    }
}

enum class Directory { Main, Exif, Gps, None };

// The exclusions must come first, since the pointer ids lie inside the Exif ranges tested below.
// Pointers are left out because BuildExif makes new ones.
Directory DirectoryOf(PROPID id) {
    if (id == kExifPointer || id == kGpsPointer || id == kInteropPointer) return Directory::None;
    if (id >= 0x5000 && id <= 0x5FFF) return Directory::None;  // the layer's own items (thumbnail, frames)
    if (id == 0x0201 || id == 0x0202) return Directory::None;  // thumbnail offsets
    if (id <= 0x001F) return Directory::Gps;
    if ((id >= 0x829A && id <= 0x829D) || (id >= 0x8822 && id <= 0x8835) || (id >= 0x9000 && id <= 0x9FFF) ||
        (id >= 0xA000 && id <= 0xAFFF))
        return Directory::Exif;
    if (id > 0xFFFF) return Directory::None;
    return Directory::Main;
}

// Overwrites bytes already in the buffer, so the caller must have made room for them.
void Put16(Bytes& b, size_t at, uint32_t v) {
    b[at] = uint8_t(v);
    b[at + 1] = uint8_t(v >> 8);
}
void Put32(Bytes& b, size_t at, uint32_t v) {
    Put16(b, at, v & 0xFFFF);
    Put16(b, at + 2, v >> 16);
}

struct Entry {
    PROPID id;
    uint16_t type;
    uint32_t count;
    // Borrowed from the property list given to BuildExif, which must stay unchanged until the
    // block is written.
    const std::vector<uint8_t>* value;  // null for a pointer entry
    uint32_t pointer = 0;
};

// Writes one directory at the end of b; pointer entries are patched by the caller.
size_t WriteDirectory(Bytes& b, std::vector<Entry>& entries, std::vector<size_t>* pointerSlots) {
    // TIFF wants entries in ascending id order. The order of pointerSlots depends on this sort as
    // well.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& c) { return a.id < c.id; });
    size_t start = b.size();
    // Two bytes of count, twelve per entry and four zero bytes meaning no next directory: three
    // entries take 42. The zeros also pad values shorter than four bytes.
    b.resize(start + 2 + entries.size() * 12 + 4, 0);
    Put16(b, start, uint32_t(entries.size()));
    for (size_t i = 0; i < entries.size(); ++i) {
        const Entry& e = entries[i];
        size_t at = start + 2 + i * 12;
        Put16(b, at, e.id);
        Put16(b, at + 2, e.type);
        Put32(b, at + 4, e.count);
        if (!e.value) {
            if (pointerSlots) pointerSlots->push_back(at + 8);
            continue;
        }
        if (e.value->size() <= 4) {
            std::copy(e.value->begin(), e.value->end(), b.begin() + ptrdiff_t(at + 8));
        } else {
            // Longer values start at an even offset. Offsets equal positions in b because the
            // block's header is at its start.
            if (b.size() & 1) b.push_back(0);
            Put32(b, at + 8, uint32_t(b.size()));
            b.insert(b.end(), e.value->begin(), e.value->end());
        }
    }
    return start;
}

}  // namespace

// Appends what it can read to out. A bad header adds nothing, and a damaged entry is skipped
// without an error.
void ParseExif(const uint8_t* tiff, size_t size, std::vector<StoredProperty>& out) {
    if (size < 8) return;
    bool big;
    if (tiff[0] == 'I' && tiff[1] == 'I') big = false;
    else if (tiff[0] == 'M' && tiff[1] == 'M') big = true;
    else return;
    Reader r{tiff, size, big};
    if (r.U16(2) != 42) return;
    std::set<uint32_t> seen;
    ReadDirectory(r, r.U32(4), 0, seen, out);
}

Bytes BuildExif(const std::vector<StoredProperty>& properties) {
    std::vector<Entry> main, exif, gps;
    for (const auto& p : properties) {
        uint32_t size = TypeSize(p.type);
        // A value must be a whole number of elements: six bytes of type 3 give a count of 3, while
        // five bytes are left out.
        if (size == 0 || p.value.empty() || p.value.size() % size != 0) continue;
        Entry e{p.id, p.type, uint32_t(p.value.size() / size), &p.value};
        switch (DirectoryOf(p.id)) {
        case Directory::Main: main.push_back(e); break;
        case Directory::Exif: exif.push_back(e); break;
        case Directory::Gps: gps.push_back(e); break;
        case Directory::None: break;
        }
    }
    // With nothing to store the result is empty, not a header with an empty directory.
    if (main.empty() && exif.empty() && gps.empty()) return {};
    if (!exif.empty()) main.push_back(Entry{kExifPointer, 4, 1, nullptr});
    if (!gps.empty()) main.push_back(Entry{kGpsPointer, 4, 1, nullptr});
    // Little-endian mark, the number 42, and 8 as the offset of the main directory, which follows
    // directly.
    Bytes b = {'I', 'I', 42, 0, 8, 0, 0, 0};
    std::vector<size_t> slots;
    WriteDirectory(b, main, &slots);
    // The pointer entries sort as Exif before GPS.
    size_t slot = 0;
    if (!exif.empty()) {
        if (b.size() & 1) b.push_back(0);
        // The subdirectory's position is known only now, after the main directory and its values,
        // so the slot left open is filled in here.
        Put32(b, slots[slot++], uint32_t(b.size()));
        WriteDirectory(b, exif, nullptr);
    }
    if (!gps.empty()) {
        if (b.size() & 1) b.push_back(0);
        // Without Exif entries slot is still 0, and the only open slot is the one for GPS.
        Put32(b, slots[slot++], uint32_t(b.size()));
        WriteDirectory(b, gps, nullptr);
    }
    return b;
}

}  // namespace Gdiplus::detail
