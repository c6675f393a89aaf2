/*
 * Stores one text in a compact record and gives it back whole or piece by piece. The constructors
 * choose a form from the text's validity and UTF-8 size, and assign_bytes lays it down as a length
 * word plus either inline bytes or a second word and an owned heap block. Reading relies on those
 * words alone to tell the forms apart, so they must agree with the bytes. Long texts are deflated
 * in pieces on other threads and joined in order; forEachPiece inflates them with a bounded
 * buffer.
 */
#include "vantrel/text/compact_text.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <deque>
#include <future>
#include <string>
#include <thread>
#include <vector>
#include <zlib.h>

#include "core/utf.h"

int32_t compact_text::second_word() const {
    int32_t second;
    std::memcpy(&second, storage_, sizeof second);
    return second;
}

// Meaningful only when the record is not inline. The pointer lies at offset 4 of storage aligned
// to 4, which need not suit an 8-byte pointer, so it is copied out instead of being read through a
// cast.
char* compact_text::heap_bytes() const {
    char* bytes;
    std::memcpy(&bytes, storage_ + sizeof(int32_t), sizeof bytes);
    return bytes;
}

void compact_text::set_heap(int32_t second, char* bytes) {
    std::memcpy(storage_, &second, sizeof second);
    std::memcpy(storage_ + sizeof(int32_t), &bytes, sizeof bytes);
}

const char* compact_text::stored_bytes() const {
    return is_inline() ? reinterpret_cast<const char*>(storage_) : heap_bytes();
}

// Overwrites the record without freeing, so a block it owned must be cleared first. The inline
// test reads the whole word, flag included: a single lone surrogate has the word 0x80000004, far
// above 12, and goes to the heap although it is 4 bytes. The second word is dropped for inline
// text.
void compact_text::assign_bytes(uint32_t length_word, int32_t second, const char* bytes) {
    length_ = length_word;
    if (is_inline()) {
        if (length_ > 0) std::memcpy(storage_, bytes, length_);
        return;
    }
    uint32_t size = stored_size();
    char* block = new char[size];
    std::memcpy(block, bytes, size);
    set_heap(second, block);
}

namespace {

bool is_unicode(const std::u32string& text) {
    for (char32_t c : text)
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
    return true;
}

}  // namespace

compact_text::compact_text(const std::u32string& text) {
    if (!is_unicode(text)) {
        const uint32_t size = static_cast<uint32_t>(text.size() * sizeof(char32_t));
        assign_bytes(size | compressed_flag, units_marker, reinterpret_cast<const char*>(text.data()));
        return;
    }
    std::string utf8 = utf32_to_utf8(text);
    uint32_t size = static_cast<uint32_t>(utf8.size());
    if (size < compress_from) {
        assign_bytes(size, -1, utf8.data());
        return;
    }
    uLongf packed_size = compressBound(size);
    std::vector<char> packed(packed_size);
    if (compress(reinterpret_cast<Bytef*>(packed.data()), &packed_size, reinterpret_cast<const Bytef*>(utf8.data()),
                 size) != Z_OK) {
        // Cannot happen with a buffer of compressBound bytes; keep the text uncompressed.
        assign_bytes(size, -1, utf8.data());
        return;
    }
    // The UTF-8 size must be kept beside the data because a zlib stream does not carry it, and
    // text() sizes its output buffer from it.
    assign_bytes(static_cast<uint32_t>(packed_size) | compressed_flag, static_cast<int32_t>(size), packed.data());
}

namespace {

// One piece of a long text deflated on its own (raw deflate at the fastest level), ending on a
// byte boundary so that pieces join into one stream, with the Adler-32 of its bytes.
struct packed_piece {
    std::string bytes;
    uLong adler = 0;
    uLong size = 0;
    bool failed = false;
};

packed_piece pack_piece(const std::string& utf8, bool last) {
    packed_piece out;
    out.size = static_cast<uLong>(utf8.size());
    // Raw deflate writes no checksum, so it is taken here over the uncompressed bytes.
    out.adler = adler32(adler32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(utf8.data()), uInt(utf8.size()));
    z_stream zs{};
    if (deflateInit2(&zs, Z_BEST_SPEED, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        out.failed = true;
        return out;
    }
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(utf8.data()));
    zs.avail_in = static_cast<uInt>(utf8.size());
    // A full flush ends a middle piece byte-aligned and lets the next one start afresh; the
    // last one closes the stream.
    const int flush = last ? Z_FINISH : Z_FULL_FLUSH;
    char buffer[1 << 16];
    int status = Z_OK;
    do {
        // Each round offers the whole buffer again. A round that fills it may leave output waiting
        // inside zlib, so the loop goes on until space is left over and, for the last piece, until
        // the stream has ended.
        zs.next_out = reinterpret_cast<Bytef*>(buffer);
        zs.avail_out = sizeof buffer;
        status = deflate(&zs, flush);
        if (status == Z_STREAM_ERROR) out.failed = true;
        out.bytes.append(buffer, sizeof buffer - zs.avail_out);
    } while (!out.failed && (zs.avail_out == 0 || (last && status != Z_STREAM_END)));
    deflateEnd(&zs);
    return out;
}

// Pieces deflated at once beside the reading of the next ones.
unsigned packing_threads() {
    const unsigned n = std::thread::hardware_concurrency();
    // hardware_concurrency may return 0 when the count is unknown; the lower bound turns that into
    // 1.
    return std::clamp(n, 1u, 4u);
}

}  // namespace

compact_text::compact_text(int64_t length, const reader& read) {
    constexpr int64_t kPiece = kPieceBytes;
    if (length <= kPiece) {
        *this = compact_text(read(0, length));
        return;
    }
    // The pieces are read here, one after another (the reader need not be thread-safe), and
    // deflated on other threads; joined in order behind one zlib header and the combined
    // Adler-32, they are the one stream a single deflate would have made of the text.
    std::string packed("\x78\x01", 2);
    uLong adler = adler32(0L, Z_NULL, 0);
    int64_t utf8_size = 0;
    bool unicode = true, failed = false;
    std::deque<std::future<packed_piece>> in_flight;
    // Waits for the oldest piece, not the first to finish. The order matters to the joined bytes
    // and to adler32_combine, which also needs the uncompressed length of the part being added.
    auto join_front = [&] {
        packed_piece piece = in_flight.front().get();
        in_flight.pop_front();
        failed = failed || piece.failed;
        packed += piece.bytes;
        adler = adler32_combine(adler, piece.adler, static_cast<z_off_t>(piece.size));
    };
    const size_t threads = packing_threads();
    for (int64_t at = 0; at < length && !failed;) {
        const int64_t count = std::min(kPiece, length - at);
        const std::u32string piece = read(at, count);
        at += count;
        // In UTF-32 a surrogate is invalid by itself, so a piece can be judged alone wherever the
        // text was cut.
        unicode = is_unicode(piece);
        if (!unicode) break;
        std::string utf8 = utf32_to_utf8(piece);
        utf8_size += static_cast<int64_t>(utf8.size());
        // at has already moved past this piece. A length of 2500000 gives pieces of 1048576,
        // 1048576 and 402848 units, and only the third is last.
        const bool last = at >= length;
        in_flight.push_back(
            std::async(std::launch::async, [utf8 = std::move(utf8), last] { return pack_piece(utf8, last); }));
        // With 4 threads the fourth push waits for the oldest piece, so at most three are
        // outstanding while the next is read. With 1, each piece is joined before the next read.
        if (in_flight.size() >= threads) join_front();
    }
    while (!in_flight.empty()) join_front();
    // The fallback below reads from 0 again, so the reader must be able to give the same text a
    // second time.
    if (!unicode || failed || utf8_size > INT32_MAX) {
        // The units form (or a text past what the record counts) needs the whole text anyway.
        *this = compact_text(read(0, length));
        return;
    }
    // The zlib trailer holds the checksum with its most significant byte first: 0x11E60398 is
    // appended as 11 E6 03 98.
    for (int shift = 24; shift >= 0; shift -= 8) packed += static_cast<char>((adler >> shift) & 0xFF);
    assign_bytes(static_cast<uint32_t>(packed.size()) | compressed_flag, static_cast<int32_t>(utf8_size),
                 packed.data());
}

compact_text::compact_text(const compact_text& other) {
    assign_bytes(other.length_, other.is_inline() ? -1 : other.second_word(), other.stored_bytes());
}

compact_text& compact_text::operator=(const compact_text& other) {
    // Without this test, clear() would free the very bytes about to be copied.
    if (this != &other) {
        clear();
        assign_bytes(other.length_, other.is_inline() ? -1 : other.second_word(), other.stored_bytes());
    }
    return *this;
}

compact_text::compact_text(compact_text&& other) noexcept : length_(other.length_) {
    std::memcpy(storage_, other.storage_, sizeof storage_);
    // A length of 0 makes the source an empty inline record, so its destructor does not free the
    // block that now belongs here.
    other.length_ = 0;
}

compact_text& compact_text::operator=(compact_text&& other) noexcept {
    if (this != &other) {
        clear();
        length_ = other.length_;
        std::memcpy(storage_, other.storage_, sizeof storage_);
        other.length_ = 0;
    }
    return *this;
}

compact_text::~compact_text() { clear(); }

void compact_text::clear() {
    if (!is_inline()) delete[] heap_bytes();
    length_ = 0;
}

std::u32string compact_text::text() const {
    if (is_units()) {
        std::u32string units(stored_size() / sizeof(char32_t), U'\0');
        std::memcpy(units.data(), heap_bytes(), units.size() * sizeof(char32_t));
        return units;
    }
    if (!is_compressed()) return utf8_to_utf32(substring(stored_bytes(), stored_bytes() + stored_size()));
    // size goes in as the room available and comes back as the bytes written. Data that does not
    // inflate gives an empty text.
    uLongf size = static_cast<uLongf>(second_word());
    std::string utf8(size, '\0');
    if (uncompress(reinterpret_cast<Bytef*>(utf8.data()), &size, reinterpret_cast<const Bytef*>(heap_bytes()),
                   stored_size()) != Z_OK) {
        return std::u32string();
    }
    utf8.resize(size);
    return utf8_to_utf32(utf8);
}

void compact_text::forEachPiece(const std::function<void(const std::u32string&)>& take) const {
    if (!isLong()) {
        take(text());
        return;
    }
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK) {
        take(text());
        return;
    }
    zs.next_in = reinterpret_cast<Bytef*>(heap_bytes());
    zs.avail_in = stored_size();
    std::string utf8;
    int status = Z_OK;
    while (status == Z_OK) {
        // Up to three bytes of an unfinished character may remain from the previous round; new
        // output goes right behind them.
        const size_t kept = utf8.size();
        utf8.resize(kept + kPieceBytes);
        zs.next_out = reinterpret_cast<Bytef*>(utf8.data() + kept);
        zs.avail_out = kPieceBytes;
        status = inflate(&zs, Z_NO_FLUSH);
        utf8.resize(kept + kPieceBytes - zs.avail_out);
        // Whole sequences only: the bytes of a character cut by the piece's end wait for the next.
        size_t cut = utf8.size();
        // Steps back over continuation bytes to the last lead byte and holds that character back
        // if it is incomplete. If the buffer ends in E2 82, the lead E2 asks for 3 bytes and only
        // 2 are there, so cut moves before E2. At the end of the stream nothing more can come, so
        // everything is handed over.
        if (status == Z_OK && cut > 0) {
            size_t lead = cut - 1;
            while (lead > 0 && cut - lead < 4 && (static_cast<unsigned char>(utf8[lead]) & 0xC0) == 0x80) --lead;
            const unsigned char b = static_cast<unsigned char>(utf8[lead]);
            const size_t length = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
            if (lead + length > cut) cut = lead;
        }
        if (cut > 0) take(utf8_to_utf32(substring(utf8.data(), utf8.data() + cut)));
        utf8.erase(0, cut);
    }
    inflateEnd(&zs);
}
