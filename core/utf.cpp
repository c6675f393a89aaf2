#include "core/utf.h"

#include "core/inline_buffer.h"

#include <array>
#include <cstring>

namespace {

// UTF-8 decoding as a deterministic automaton over byte classes. Classes:
//  0 00-7F   1 80-8F   9 90-9F   7 A0-BF   8 C0-C1, F5-FF (never valid)
//  2 C2-DF   10 E0   3 E1-EC, EE-EF   4 ED   11 F0   6 F1-F3   5 F4
constexpr std::array<uint8_t, 256> make_byte_classes() {
    std::array<uint8_t, 256> t{};
    auto set = [&t](int first, int last, uint8_t cls) {
        for (int b = first; b <= last; ++b) t[b] = cls;
    };
    set(0x00, 0x7F, 0);
    set(0x80, 0x8F, 1);
    set(0x90, 0x9F, 9);
    set(0xA0, 0xBF, 7);
    set(0xC0, 0xC1, 8);
    set(0xC2, 0xDF, 2);
    set(0xE0, 0xE0, 10);
    set(0xE1, 0xEC, 3);
    set(0xED, 0xED, 4);
    set(0xEE, 0xEF, 3);
    set(0xF0, 0xF0, 11);
    set(0xF1, 0xF3, 6);
    set(0xF4, 0xF4, 5);
    set(0xF5, 0xFF, 8);
    return t;
}

// States are multiples of 12 so that state + class indexes the transition table directly.
constexpr uint8_t s_accept = 0;
constexpr uint8_t s_reject = 12;
constexpr uint8_t s_tail1 = 24;     // one continuation byte to go
constexpr uint8_t s_tail2 = 36;     // two to go
constexpr uint8_t s_after_e0 = 48;  // A0-BF next (no overlong three-byte forms)
constexpr uint8_t s_after_ed = 60;  // 80-9F next (no surrogates)
constexpr uint8_t s_after_f0 = 72;  // 90-BF next (no overlong four-byte forms)
constexpr uint8_t s_tail3 = 84;     // three to go (after F1-F3)
constexpr uint8_t s_after_f4 = 96;  // 80-8F next (nothing above U+10FFFF)

constexpr std::array<uint8_t, 108> make_transitions() {
    std::array<uint8_t, 108> t{};
    for (auto& s : t) s = s_reject;
    auto on = [&t](uint8_t state, std::initializer_list<int> classes, uint8_t next) {
        for (int c : classes) t[state + c] = next;
    };
    on(s_accept, {0}, s_accept);
    on(s_accept, {2}, s_tail1);
    on(s_accept, {3}, s_tail2);
    on(s_accept, {4}, s_after_ed);
    on(s_accept, {5}, s_after_f4);
    on(s_accept, {6}, s_tail3);
    on(s_accept, {10}, s_after_e0);
    on(s_accept, {11}, s_after_f0);
    on(s_tail1, {1, 7, 9}, s_accept);
    on(s_tail2, {1, 7, 9}, s_tail1);
    on(s_after_e0, {7}, s_tail1);
    on(s_after_ed, {1, 9}, s_tail1);
    on(s_after_f0, {7, 9}, s_tail2);
    on(s_tail3, {1, 7, 9}, s_tail2);
    on(s_after_f4, {1}, s_tail2);
    return t;
}

constexpr std::array<uint8_t, 256> byte_class = make_byte_classes();
constexpr std::array<uint8_t, 108> transition = make_transitions();

constexpr uint64_t high_bits = 0x8080808080808080ull;

// One decoder for both output forms; Unit is char16_t or char32_t.
template <class Unit>
int decode_utf8(const char*& in_ref, const char* in_end, Unit*& out_ref, Unit* out_end) {
    const uint8_t* in = reinterpret_cast<const uint8_t*>(in_ref);
    const uint8_t* end = reinterpret_cast<const uint8_t*>(in_end);
    Unit* out = out_ref;
    int rc = utf_done;
    while (in < end) {
        if (*in < 0x80) {
            // ASCII fast path: eight bytes at a time while input and output allow.
            while (end - in >= 8 && out_end - out >= 8) {
                uint64_t w;
                std::memcpy(&w, in, 8);
                if (w & high_bits) break;
                for (int i = 0; i < 8; ++i) out[i] = in[i];
                in += 8;
                out += 8;
            }
            while (in < end && *in < 0x80 && out < out_end) *out++ = *in++;
            if (in == end) break;
            if (*in < 0x80) {
                rc = utf_output_full;
                break;
            }
        }
        const uint8_t* lead = in;
        uint32_t state = s_accept;
        uint32_t cp = 0;
        do {
            uint32_t b = *in;
            uint32_t cls = byte_class[b];
            cp = state != s_accept ? (b & 0x3Fu) | (cp << 6) : (0xFFu >> cls) & b;
            state = transition[state + cls];
            if (state == s_reject) break;
            ++in;
        } while (state != s_accept && in < end);
        if (state == s_reject) {
            rc = utf_invalid;
            break;
        }
        if (state != s_accept) {
            in = lead;
            rc = utf_incomplete;
            break;
        }
        if constexpr (sizeof(Unit) == 2) {
            if (cp > 0xFFFF) {
                if (out_end - out < 2) {
                    in = lead;
                    rc = utf_output_full;
                    break;
                }
                out[0] = static_cast<Unit>(0xD7C0 + (cp >> 10));
                out[1] = static_cast<Unit>(0xDC00 | (cp & 0x3FF));
                out += 2;
                continue;
            }
        }
        if (out == out_end) {
            in = lead;
            rc = utf_output_full;
            break;
        }
        *out++ = static_cast<Unit>(cp);
    }
    in_ref = reinterpret_cast<const char*>(in);
    out_ref = out;
    return rc;
}

int encoded_size(uint32_t cp) { return cp <= 0x7F ? 1 : cp <= 0x7FF ? 2 : cp <= 0xFFFF ? 3 : 4; }

// Writes cp (at most 0x10FFFF, surrogates allowed) in its 1-4 byte form.
int put_utf8(uint32_t cp, char* out) {
    if (cp <= 0x7F) {
        out[0] = static_cast<char>(cp);
        return 1;
    }
    if (cp <= 0x7FF) {
        out[0] = static_cast<char>(0xC0 | (cp >> 6));
        out[1] = static_cast<char>(0x80 | (cp & 0x3F));
        return 2;
    }
    if (cp <= 0xFFFF) {
        out[0] = static_cast<char>(0xE0 | (cp >> 12));
        out[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (cp & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | (cp >> 18));
    out[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (cp & 0x3F));
    return 4;
}

bool is_surrogate(uint32_t cp) { return cp >= 0xD800 && cp <= 0xDFFF; }

constexpr uint32_t replacement_character = 0xFFFD;

}  // namespace

int utf8_decode_utf16(const char*& in, const char* in_end, char16_t*& out, char16_t* out_end, bool) {
    return decode_utf8(in, in_end, out, out_end);
}

int utf8_decode_utf32(const char*& in, const char* in_end, char32_t*& out, char32_t* out_end, bool) {
    return decode_utf8(in, in_end, out, out_end);
}

int utf16_encode_utf8(const char16_t*& in_ref, const char16_t* in_end, char*& out_ref, char* out_end,
                      bool allow_invalid) {
    const char16_t* in = in_ref;
    char* out = out_ref;
    int rc = utf_done;
    while (in < in_end) {
        uint32_t cp = *in;
        int consumed = 1;
        if (is_surrogate(cp)) {
            if (cp <= 0xDBFF) {
                if (in + 1 == in_end) {
                    rc = utf_incomplete;
                    break;
                }
                uint32_t low = in[1];
                if (low >= 0xDC00 && low <= 0xDFFF) {
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                    consumed = 2;
                } else if (!allow_invalid) {
                    rc = utf_invalid;
                    break;
                }
            } else if (!allow_invalid) {
                rc = utf_invalid;
                break;
            }
        }
        if (out_end - out < encoded_size(cp)) {
            rc = utf_output_full;
            break;
        }
        out += put_utf8(cp, out);
        in += consumed;
    }
    in_ref = in;
    out_ref = out;
    return rc;
}

int utf32_encode_utf8(const char32_t*& in_ref, const char32_t* in_end, char*& out_ref, char* out_end,
                      bool allow_invalid) {
    const char32_t* in = in_ref;
    char* out = out_ref;
    int rc = utf_done;
    while (in < in_end) {
        uint32_t cp = *in;
        if (cp < 0x80 && out < out_end) {
            *out++ = static_cast<char>(cp);
            ++in;
            continue;
        }
        bool too_large = cp > 0x10FFFF;
        if (too_large) {
            cp = replacement_character;
        } else if (is_surrogate(cp) && !allow_invalid) {
            rc = utf_invalid;
            break;
        }
        if (out_end - out < encoded_size(cp)) {
            rc = utf_output_full;
            break;
        }
        out += put_utf8(cp, out);
        ++in;
        if (too_large) rc = utf_invalid;
    }
    in_ref = in;
    out_ref = out;
    return rc;
}

std::u16string utf8_to_wstring(substring s) {
    std::u16string result(s.size(), u'\0');
    const char* in = s.begin();
    char16_t* out = result.data();
    if (utf8_decode_utf16(in, s.end(), out, result.data() + result.size(), false) != utf_done) return {};
    result.resize(static_cast<size_t>(out - result.data()));
    return result;
}

size_t utf8_to_utf16_array(const char* bytes, size_t length, char16_t* out, size_t out_capacity) {
    const char* in = bytes;
    char16_t* o = out;
    if (utf8_decode_utf16(in, bytes + length, o, out + out_capacity, false) != utf_done) {
        if (out_capacity > 0) out[0] = 0;
        return 0;
    }
    return static_cast<size_t>(o - out);
}

size_t utf8_to_utf16_buffer(substring s, inline_buffer& buffer) {
    buffer.resize(s.size() * 2);
    char16_t* first = reinterpret_cast<char16_t*>(buffer.data());
    const char* in = s.begin();
    char16_t* out = first;
    if (utf8_decode_utf16(in, s.end(), out, first + s.size(), false) != utf_done) {
        buffer.resize(0);
        return 0;
    }
    return static_cast<size_t>(out - first);
}

substring utf16_to_utf8_buffer(const char16_t* units, size_t count, inline_buffer& buffer) {
    buffer.resize(count * 3 + 1);
    const char16_t* in = units;
    char* out = buffer.data();
    if (utf16_encode_utf8(in, units + count, out, buffer.data() + count * 3, false) != utf_done) out = buffer.data();
    buffer.resize(static_cast<size_t>(out - buffer.data()));
    *out = 0;
    return buffer.view();
}

bool utf16_to_utf8(const char16_t* units, size_t count, std::string& out) {
    inline_buffer buffer;
    const char16_t* in = units;
    buffer.resize(count * 3);
    char* o = buffer.data();
    if (utf16_encode_utf8(in, units + count, o, buffer.data() + count * 3, false) != utf_done) {
        out.clear();
        return false;
    }
    out.assign(buffer.data(), o);
    return true;
}

std::string utf16_string_to_utf8(const std::u16string& s) {
    std::string out;
    utf16_to_utf8(s.data(), s.size(), out);
    return out;
}

size_t utf8_count_code_points(substring s) {
    const uint8_t* in = reinterpret_cast<const uint8_t*>(s.begin());
    const uint8_t* end = reinterpret_cast<const uint8_t*>(s.end());
    size_t count = 0;
    uint32_t state = s_accept;
    for (; in < end; ++in) {
        state = transition[state + byte_class[*in]];
        if (state == s_accept) ++count;
        else if (state == s_reject) return 0;
    }
    return count;
}

std::u32string utf8_to_u32string(substring s) {
    size_t n = utf8_count_code_points(s);
    if (n == 0) return {};
    std::u32string result(n, U'\0');
    const char* in = s.begin();
    char32_t* out = result.data();
    int rc = utf8_decode_utf32(in, s.end(), out, result.data() + n, false);
    if (rc != utf_done && rc != utf_incomplete) return {};
    return result;
}

std::u32string utf8_to_utf32(substring s) { return utf8_to_u32string(s); }

std::u32string utf8_to_utf32_cstr(const char* s) { return utf8_to_u32string(substring(s)); }

usubstring utf8_to_utf32_buffer(substring s, inline_buffer& buffer) {
    buffer.resize(s.size() * 4);
    char32_t* first = reinterpret_cast<char32_t*>(buffer.data());
    const char* in = s.begin();
    char32_t* out = first;
    int rc = utf8_decode_utf32(in, s.end(), out, first + s.size(), false);
    if (rc != utf_done && rc != utf_incomplete) out = first;
    buffer.resize(static_cast<size_t>(out - first) * 4);
    return usubstring(first, out);
}

size_t utf8_length(usubstring s) {
    size_t n = 0;
    for (char32_t cp : s) n += cp > 0x10FFFF ? 3 : encoded_size(cp);
    return n;
}

std::string utf32_to_utf8(usubstring s) {
    std::string result(utf8_length(s), '\0');
    const char32_t* in = s.begin();
    char* out = result.data();
    if (utf32_encode_utf8(in, s.end(), out, result.data() + result.size(), false) != utf_done) return {};
    return result;
}

substring utf32_to_utf8_buffer(usubstring s, inline_buffer& buffer) {
    size_t n = utf8_length(s);
    buffer.reserve(n + 1);
    buffer.resize(n);
    const char32_t* in = s.begin();
    char* out = buffer.data();
    if (utf32_encode_utf8(in, s.end(), out, buffer.data() + n, false) != utf_done) out = buffer.data();
    buffer.resize(static_cast<size_t>(out - buffer.data()));
    *out = 0;
    return buffer.view();
}

int utf8_encode(uint32_t cp, char* out, bool& invalid) {
    if (cp > 0x10FFFF) {
        invalid = true;
        return put_utf8(replacement_character, out);
    }
    if (is_surrogate(cp)) invalid = true;
    return put_utf8(cp, out);
}

bool utf8_encode_cstr(uint32_t cp, char out[5]) {
    if (cp > 0x10FFFF || is_surrogate(cp)) {
        out[0] = 0;
        return false;
    }
    out[put_utf8(cp, out)] = 0;
    return true;
}

int utf8_encode_count(uint32_t cp, char* out) {
    if (cp > 0x10FFFF || is_surrogate(cp)) return 0;
    return put_utf8(cp, out);
}
