// The UTF-8 decoders and the code point count against a byte-at-a-time reference automaton:
// sequences at every offset around the word and vector steps of the ASCII path, invalid bytes
// across those edges, small outputs and decoding in chunks; the count on each vector unit.
#include "core/utf.h"
#include "core/utf8_wide_count.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

// The reference: one state per byte, the code point built as the bytes come.
// Classes: 0 00-7F, 1 80-8F, 9 90-9F, 7 A0-BF, 8 C0-C1 and F5-FF, 2 C2-DF, 10 E0,
// 3 E1-EC and EE-EF, 4 ED, 11 F0, 6 F1-F3, 5 F4. States are multiples of 12.
int byte_class(uint8_t b) {
    if (b < 0x80) return 0;
    if (b < 0x90) return 1;
    if (b < 0xA0) return 9;
    if (b < 0xC0) return 7;
    if (b < 0xC2) return 8;
    if (b < 0xE0) return 2;
    if (b == 0xE0) return 10;
    if (b == 0xED) return 4;
    if (b < 0xF0) return 3;
    if (b == 0xF0) return 11;
    if (b < 0xF4) return 6;
    if (b == 0xF4) return 5;
    return 8;
}

constexpr int accept = 0, reject = 12;

int next_state(int state, int cls) {
    auto in = [cls](std::initializer_list<int> classes) {
        for (int c : classes)
            if (c == cls) return true;
        return false;
    };
    switch (state) {
    case 0:
        switch (cls) {
        case 0: return 0;
        case 2: return 24;
        case 3: return 36;
        case 4: return 60;
        case 5: return 96;
        case 6: return 84;
        case 10: return 48;
        case 11: return 72;
        default: return reject;
        }
    case 24: return in({1, 7, 9}) ? 0 : reject;
    case 36: return in({1, 7, 9}) ? 24 : reject;
    case 48: return in({7}) ? 24 : reject;
    case 60: return in({1, 9}) ? 24 : reject;
    case 72: return in({7, 9}) ? 36 : reject;
    case 84: return in({1, 7, 9}) ? 36 : reject;
    case 96: return in({1}) ? 36 : reject;
    default: return reject;
    }
}

struct decoded {
    int rc;
    size_t in_stop;
    std::vector<uint32_t> units;
};

// The low-level decoders' contract, one byte at a time: units is 2 for UTF-16, 4 for UTF-32.
decoded reference_decode(const std::string& text, size_t capacity, int unit_size) {
    decoded d{utf_done, 0, {}};
    size_t i = 0;
    while (i < text.size()) {
        size_t lead = i;
        int state = accept;
        uint32_t cp = 0;
        do {
            uint8_t b = static_cast<uint8_t>(text[i]);
            int cls = byte_class(b);
            cp = state != accept ? (b & 0x3Fu) | (cp << 6) : (0xFFu >> cls) & b;
            state = next_state(state, cls);
            if (state == reject) break;
            ++i;
        } while (state != accept && i < text.size());
        if (state == reject) return {utf_invalid, i, d.units};
        if (state != accept) return {utf_incomplete, lead, d.units};
        size_t need = unit_size == 2 && cp > 0xFFFF ? 2 : 1;
        if (capacity - d.units.size() < need) return {utf_output_full, lead, d.units};
        if (need == 2) {
            d.units.push_back(0xD7C0 + (cp >> 10));
            d.units.push_back(0xDC00 | (cp & 0x3FF));
        } else {
            d.units.push_back(cp);
        }
    }
    d.in_stop = i;
    return d;
}

// Complete code points; 0 at the first rejected byte; an incomplete end counts nothing.
size_t reference_count(const std::string& text) {
    decoded d = reference_decode(text, SIZE_MAX, 4);
    return d.rc == utf_invalid ? 0 : d.units.size();
}

constexpr uint32_t guard = 0xA5A5;

// Runs one low-level decoder with room for capacity units and a guard zone behind it.
template <class Unit>
decoded run_decoder(const std::string& text, size_t capacity) {
    std::vector<Unit> out(capacity + 24, static_cast<Unit>(guard));
    const char* in = text.data();
    Unit* o = out.data();
    int rc;
    if constexpr (sizeof(Unit) == 2) rc = utf8_decode_utf16(in, text.data() + text.size(), o, o + capacity, false);
    else rc = utf8_decode_utf32(in, text.data() + text.size(), o, o + capacity, false);
    decoded d{rc, static_cast<size_t>(in - text.data()), {}};
    for (Unit* p = out.data(); p < o; ++p) d.units.push_back(*p);
    for (size_t i = capacity; i < out.size(); ++i)
        EXPECT_EQ(out[i], static_cast<Unit>(guard)) << "written past the end";
    return d;
}

// The code point count on every vector unit the processor has, each made to give the plain
// unit's count.
size_t count_on_each_unit(const std::string& text) {
    size_t plain = 0;
    for (vector_unit unit : available_vector_units()) {
        EXPECT_EQ(use_utf8_vector_unit(unit), unit == vector_unit::avx512 ? vector_unit::avx2 : unit);
        const size_t n = utf8_count_code_points(text);
        if (unit == vector_unit::plain) plain = n;
        else EXPECT_EQ(n, plain) << "on " << vector_unit_name(unit);
    }
    use_utf8_vector_unit(vector_unit::avx512);
    return plain;
}

void expect_like_reference(const std::string& text, size_t capacity) {
    SCOPED_TRACE(testing::Message() << "capacity " << capacity);
    decoded want32 = reference_decode(text, capacity, 4);
    decoded got32 = run_decoder<char32_t>(text, capacity);
    EXPECT_EQ(got32.rc, want32.rc);
    EXPECT_EQ(got32.in_stop, want32.in_stop);
    EXPECT_EQ(got32.units, want32.units);
    decoded want16 = reference_decode(text, capacity, 2);
    decoded got16 = run_decoder<char16_t>(text, capacity);
    EXPECT_EQ(got16.rc, want16.rc);
    EXPECT_EQ(got16.in_stop, want16.in_stop);
    EXPECT_EQ(got16.units, want16.units);
}

void expect_like_reference(const std::string& text) {
    EXPECT_EQ(count_on_each_unit(text), reference_count(text));
    expect_like_reference(text, text.size());
}

std::string hex(const std::string& s) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : s) {
        out += digits[c >> 4];
        out += digits[c & 15];
        out += ' ';
    }
    return out;
}

std::string ascii(size_t n) {
    std::string s;
    for (size_t i = 0; i < n; ++i) s += static_cast<char>('a' + i % 26);
    return s;
}

// Sequences that break the ASCII path: valid ones of each length and at the limits, and
// invalid ones rejected at their first, second, third or fourth byte.
const std::string probes[] = {
    "\xC3\xA9",
    "\xDF\xBF",
    "\xE0\xA0\x80",
    "\xE4\xB8\xAD",
    "\xED\x9F\xBF",
    "\xEF\xBF\xBF",
    "\xF0\x90\x80\x80",
    "\xF0\x9F\x98\x80",
    "\xF4\x8F\xBF\xBF",
    "\x80",
    "\xBF",
    "\xC0\x80",
    "\xC1\xBF",
    "\xC2",
    "\xC2\x41",
    "\xE0\x9F\xBF",
    "\xE0\xA0",
    "\xE2\x82\x41",
    "\xED\xA0\x80",
    "\xF0\x8F\xBF\xBF",
    "\xF0\x90\x80",
    "\xF0\x90\x80\x41",
    "\xF4\x90\x80\x80",
    "\xF5\x80\x80\x80",
    "\xFF",
    "\xC3\xA9\x80",
    "\xE4\xB8\xAD\xAD",
};

TEST(Utf8FastPath, AsciiOfEveryLengthAroundTheSteps) {
    for (size_t n = 0; n <= 200; ++n) {
        std::string text = ascii(n);
        SCOPED_TRACE(n);
        EXPECT_EQ(count_on_each_unit(text), n);
        EXPECT_EQ(utf8_to_u32string(text).size(), n);
        for (size_t capacity : {size_t{0}, n / 2, n == 0 ? 0 : n - 1, n, n + 7}) expect_like_reference(text, capacity);
    }
}

// Each probe at every offset of a long ASCII run, so that it falls at each byte of a word, a
// vector and a 64-byte block, and straddles their edges; with ASCII or more sequences after it.
TEST(Utf8FastPath, SequencesAndInvalidBytesAtEveryOffset) {
    for (const std::string& probe : probes) {
        for (size_t offset = 0; offset <= 140; ++offset) {
            for (const std::string& after :
                 {ascii(150 - offset), std::string("\xE4\xB8\xAD\xC3\xA9 \xF0\x9F\x98\x80"), std::string()}) {
                std::string text = ascii(offset) + probe + after;
                SCOPED_TRACE(hex(probe) + " at " + std::to_string(offset) + " before " + hex(after.substr(0, 4)));
                expect_like_reference(text);
            }
        }
    }
}

// Runs of multi-byte sequences with a lone ASCII byte or a probe inside, so that the run
// decoder meets each case at each position and near the end of the input.
TEST(Utf8FastPath, ProbesInsideRunsOfSequences) {
    const std::string runs[] = {"\xC3\xA9", "\xE4\xB8\xAD", "\xF0\x9F\x98\x80", "\xC3\xA9 \xE4\xB8\xAD"};
    for (const std::string& run : runs) {
        for (const std::string& probe : probes) {
            for (size_t before = 0; before <= 12; ++before) {
                for (size_t after = 0; after <= 4; ++after) {
                    std::string text;
                    for (size_t i = 0; i < before; ++i) text += run;
                    text += probe;
                    for (size_t i = 0; i < after; ++i) text += run;
                    SCOPED_TRACE(hex(text));
                    expect_like_reference(text);
                }
            }
        }
    }
}

// Every pair of bytes, and every lead byte with every second byte and a chosen third and
// fourth, behind ASCII that puts them at a word edge and inside a word, and across the edges of
// the 32-byte blocks that long texts are checked in.
TEST(Utf8FastPath, EveryLeadAndSecondByte) {
    const std::string thirds[] = {"\x80", "\xBF", "\x41", "\xC0", "\x80\x80", "\x80\xBF", "\x80\x7F", "\xBF\xC0"};
    for (size_t pad : {size_t{7}, size_t{13}, size_t{62}, size_t{95}}) {
        for (int b0 = 0x80; b0 < 0x100; ++b0) {
            for (int b1 = 0; b1 < 0x100; ++b1) {
                std::string seq = {static_cast<char>(b0), static_cast<char>(b1)};
                std::string text = ascii(pad) + seq + "xyz";
                ASSERT_EQ(count_on_each_unit(text), reference_count(text)) << hex(seq);
                if (b0 < 0xE0) continue;
                for (const std::string& tail : thirds) {
                    text = ascii(pad) + seq + tail + ascii(20);
                    ASSERT_EQ(count_on_each_unit(text), reference_count(text)) << hex(seq + tail);
                    decoded want = reference_decode(text, text.size(), 4);
                    decoded got = run_decoder<char32_t>(text, text.size());
                    ASSERT_EQ(got.rc, want.rc) << hex(seq + tail);
                    ASSERT_EQ(got.in_stop, want.in_stop) << hex(seq + tail);
                    ASSERT_EQ(got.units, want.units) << hex(seq + tail);
                }
            }
        }
    }
}

// Blocks of 64 bytes with a few sequences among ASCII: a probe at every offset behind valid
// sequences at chosen places, among them one that ends a block exactly, one that runs over its
// end, and so many that the block is counted as dense text instead.
TEST(Utf8FastPath, ProbesAmongSparseSequencesInBlocks) {
    struct layout {
        const char* name;
        std::vector<std::pair<size_t, std::string>> sequences;  // offset in the first block, bytes
    };
    const layout layouts[] = {
        {"one", {{10, "\xC3\xA9"}}},
        {"ends the block", {{3, "\xE4\xB8\xAD"}, {60, "\xF0\x9F\x98\x80"}}},
        {"runs over the block", {{62, "\xF0\x9F\x98\x80"}, {66, "\xC3\xA9"}}},
        {"dense", {}},
    };
    for (const layout& l : layouts) {
        std::string base = ascii(200);
        if (l.sequences.empty()) {
            base.clear();
            while (base.size() < 200) base += "\xE4\xB8\xAD\xC3\xA9 ";
        }
        for (const auto& [offset, bytes] : l.sequences) base.replace(offset, bytes.size(), bytes);
        for (const std::string& probe : probes) {
            for (size_t offset = 0; offset + probe.size() <= 140; ++offset) {
                std::string text = base;
                text.replace(offset, probe.size(), probe);
                SCOPED_TRACE(std::string(l.name) + ": " + hex(probe) + " at " + std::to_string(offset));
                expect_like_reference(text);
            }
        }
    }
}

// Outputs that fill up inside ASCII words and vectors and just before a sequence: the decoder
// stops at the character that did not fit and writes nothing past the output end.
TEST(Utf8FastPath, OutputEndsAtEveryUnit) {
    const std::string text = ascii(37) + "\xF0\x9F\x98\x80" + ascii(21) + "\xE4\xB8\xAD\xC3\xA9" + ascii(40);
    for (size_t capacity = 0; capacity <= text.size() + 1; ++capacity) expect_like_reference(text, capacity);
}

// Decoding in chunks of input and output that end at every kind of edge gives the one-call
// result: an incomplete tail and a full output carry over to the next call.
TEST(Utf8FastPath, ResumesAcrossWordEdges) {
    std::string text;
    for (int i = 0; i < 6; ++i)
        text += ascii(5 + 11 * i) + "\xC3\xA9" + ascii(3) + "\xE4\xB8\xAD\xF0\x9F\x98\x80 " + "\xF4\x8F\xBF\xBF";
    const std::u32string expected = utf8_to_u32string(text);
    ASSERT_FALSE(expected.empty());
    for (size_t in_chunk : {7, 8, 9, 15, 16, 17, 63, 64, 65}) {
        for (size_t out_chunk : {2, 7, 8, 9, 16, 17, 64}) {
            SCOPED_TRACE(std::to_string(in_chunk) + "/" + std::to_string(out_chunk));
            std::u32string got32;
            std::u16string got16;
            for (int unit = 2; unit <= 4; unit += 2) {
                const char* in = text.data();
                const char* end = text.data() + text.size();
                const char* available = in;
                for (int step = 0; in < end && step < 10000; ++step) {
                    if (available == in) available = in + std::min(in_chunk, static_cast<size_t>(end - in));
                    int rc;
                    if (unit == 4) {
                        char32_t out[64];
                        char32_t* o = out;
                        rc = utf8_decode_utf32(in, available, o, out + out_chunk, false);
                        got32.append(out, o);
                    } else {
                        char16_t out[64];
                        char16_t* o = out;
                        rc = utf8_decode_utf16(in, available, o, out + out_chunk, false);
                        got16.append(out, o);
                    }
                    ASSERT_NE(rc, utf_invalid);
                    if (rc == utf_incomplete) available += available < end ? 1 : 0;
                }
            }
            EXPECT_EQ(got32, expected);
            EXPECT_EQ(got16, utf8_to_wstring(text));
        }
    }
}

// Random mixtures of valid characters, ASCII runs of every length and stray bytes.
TEST(Utf8FastPath, RandomTextsMatchTheReference) {
    uint32_t seed = 2024;
    auto next = [&seed](uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return ((seed >> 8) & 0xFFFF) % n;
    };
    const std::string pieces[] = {"\xC3\xA9", "\xE4\xB8\xAD", "\xF0\x9F\x98\x80", "\xED\x9F\xBF", "\xF4\x8F\xBF\xBF"};
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        for (uint32_t parts = 1 + next(8); parts > 0; --parts) {
            uint32_t kind = next(10);
            if (kind < 4) text += ascii(next(70));
            else if (kind < 9) text += pieces[next(5)];
            else if (round % 2) text += static_cast<char>(0x80 + next(0x80));  // valid texts on even rounds
        }
        SCOPED_TRACE(hex(text));
        expect_like_reference(text);
        if (round % 7 == 0) expect_like_reference(text, next(static_cast<uint32_t>(text.size()) + 1));
    }
}

}  // namespace
