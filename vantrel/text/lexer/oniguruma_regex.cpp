#include "vantrel/text/lexer/oniguruma_regex.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/critical_section.h"
#include "core/log.h"
#include "core/utf.h"
#include "vantrel/text/lexer/onig_library.h"

namespace oniguruma {

namespace {

// Every compilation, and the one-time set-up of the encoding, runs under this lock.
critical_section& compile_lock() {
    static critical_section lock;
    return lock;
}

const OnigUChar* bytes(const char32_t* p) { return reinterpret_cast<const OnigUChar*>(p); }

// The loaded table; only reached where the library loaded (a compiled pattern, a match record).
const library_functions& onig() {
    static const library_functions* const table = library();
    return *table;
}

std::string error_text(int code, OnigErrorInfo* info) {
    OnigUChar buffer[ONIG_MAX_ERROR_MESSAGE_LEN];
    if (info) onig().error_code_to_str(buffer, code, info);
    else onig().error_code_to_str(buffer, code);
    return reinterpret_cast<const char*>(buffer);
}

int hex_value(char32_t c) {
    if (c >= U'0' && c <= U'9') return static_cast<int>(c - U'0');
    if (c >= U'a' && c <= U'f') return static_cast<int>(c - U'a' + 10);
    if (c >= U'A' && c <= U'F') return static_cast<int>(c - U'A' + 10);
    return -1;
}

// The byte of a \xH or \xHH escape at p (a backslash), and its length; 0 when there is none.
size_t byte_escape(const std::u32string& text, size_t p, int& byte) {
    if (p + 2 >= text.size() || text[p] != U'\\' || text[p + 1] != U'x') return 0;
    const int high = hex_value(text[p + 2]);
    if (high < 0) return 0;
    const int low = p + 3 < text.size() ? hex_value(text[p + 3]) : -1;
    if (low < 0) {
        byte = high;
        return 3;
    }
    byte = high * 16 + low;
    return 4;
}

void append_code_point_escape(std::u32string& out, uint32_t code_point) {
    char digits[16];
    const int n = std::snprintf(digits, sizeof digits, "\\x{%X}", code_point);
    out.append(digits, digits + n);
}

// The length of the UTF-8 sequence a lead byte opens, 0 for a byte that opens none.
int sequence_length(int lead) {
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

}  // namespace

std::u32string rewrite_byte_escapes(const std::u32string& pattern) {
    // Over UTF-32 a \xHH escape is one byte of a four-byte unit, which Oniguruma refuses as a
    // short code string. Grammars written for UTF-8 spell a character as a run of them.
    std::u32string out;
    out.reserve(pattern.size());
    size_t p = 0;
    while (p < pattern.size()) {
        int byte = 0;
        const size_t length = byte_escape(pattern, p, byte);
        if (length == 0) {
            // Any other escape, an escaped backslash among them, is kept with its partner.
            const size_t keep = pattern[p] == U'\\' && p + 1 < pattern.size() ? 2 : 1;
            out.append(pattern, p, keep);
            p += keep;
            continue;
        }
        const int count = sequence_length(byte);
        if (count > 0) {
            uint32_t code_point = static_cast<uint32_t>(byte) & (0x7Fu >> count);
            size_t q = p + length;
            int taken = 1;
            for (; taken < count; ++taken) {
                int next = 0;
                const size_t next_length = byte_escape(pattern, q, next);
                if (next_length == 0 || (next & 0xC0) != 0x80) break;
                code_point = (code_point << 6) | static_cast<uint32_t>(next & 0x3F);
                q += next_length;
            }
            const uint32_t lowest = count == 2 ? 0x80 : count == 3 ? 0x800 : 0x10000;
            if (taken == count && code_point >= lowest && code_point <= 0x10FFFF &&
                !(code_point >= 0xD800 && code_point <= 0xDFFF)) {
                append_code_point_escape(out, code_point);
                p = q;
                continue;
            }
        }
        // A lone byte stands for the code point of its value, as the own engine reads it.
        append_code_point_escape(out, static_cast<uint32_t>(byte));
        p += length;
    }
    return out;
}

regex::regex(re_pattern_buffer* compiled, std::string pattern_utf8)
    : group_count(onig().number_of_captures(compiled)), compiled_(compiled), pattern_(std::move(pattern_utf8)) {}

regex::~regex() {
    onig().free(compiled_);
    std::free(cached_groups);
}

void regex::release() const {
    if (count_.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
}

match_result::match_result() : region(nullptr), params(nullptr) {
    // Without the library no pattern compiles, so nothing searches with this record.
    const library_functions* f = library();
    if (!f) return;
    region = f->region_new();
    params = f->new_match_param();
    f->initialize_match_param(params);
    f->set_retry_limit_in_match(params, retry_limit_in_match);
    f->set_retry_limit_in_search(params, retry_limit_in_search);
}

match_result::~match_result() {
    if (region) onig().region_free(region, 1);
    if (params) onig().free_match_param(params);
}

usubstring match_result::group(int32_t i) const {
    if (!region || i < 0 || i >= region->num_regs || !base) return usubstring(base, base);
    // Oniguruma counts bytes of the UTF-32 text; -1 (no part in the match) divides to 0.
    return usubstring(base + region->beg[i] / 4, base + region->end[i] / 4);
}

regex_error::regex_error(const char* message) {
    std::strncpy(message_, message ? message : "", sizeof message_);
    message_[sizeof message_ - 1] = '\0';
}

regex_ptr compile(usubstring pattern, int32_t flags) {
    std::string missing;
    const library_functions* f = library(&missing);
    if (!f) throw regex_error("regex library unavailable (" + missing + ") in regex " + utf32_to_utf8(pattern));
    critical_section_lock hold(compile_lock());
    static const bool initialised = [f] {
        OnigEncoding encodings[] = {f->utf32_le};
        return f->initialize(encodings, 1) == ONIG_NORMAL;
    }();
    (void)initialised;

    const std::u32string text = rewrite_byte_escapes(pattern.str());
    OnigOptionType options = ONIG_OPTION_CAPTURE_GROUP;
    if (flags & 1) options |= ONIG_OPTION_FIND_NOT_EMPTY;
    OnigRegex compiled = nullptr;
    OnigErrorInfo info{};
    const int code = f->new_regex(&compiled, bytes(text.data()), bytes(text.data() + text.size()), options, f->utf32_le,
                                  f->default_syntax, &info);
    if (code != ONIG_NORMAL) {
        if (compiled) f->free(compiled);
        throw regex_error(error_text(code, &info) + " in regex " + utf32_to_utf8(pattern));
    }
    return regex_ptr(new regex(compiled, utf32_to_utf8(pattern)));
}

bool search(const char32_t* start, const char32_t* range, const char32_t* subject_begin, const char32_t* subject_end,
            match_result& result, const regex_ptr& pattern) {
    if (!pattern) throw regex_error("no regex");
    result.base = subject_begin;
    OnigOptionType options = ONIG_OPTION_NONE;
    if (start != subject_begin) options |= ONIG_OPTION_NOTBOL;
    if (range != subject_end) options |= ONIG_OPTION_NOTEOL;
    const int code = onig().search_with_param(pattern->compiled(), bytes(subject_begin), bytes(subject_end),
                                              bytes(start), bytes(range), result.region, options, result.params);
    if (code >= 0) return true;
    if (code == ONIG_MISMATCH) return false;
    if (code == ONIGERR_RETRY_LIMIT_IN_MATCH_OVER || code == ONIGERR_RETRY_LIMIT_IN_SEARCH_OVER) {
        if (!pattern->gave_up.exchange(true))
            LOG << "regex search gave up at its retry limit, taken as no match: " << pattern->pattern();
        return false;
    }
    throw regex_error(error_text(code, nullptr));
}

int32_t group_count(const regex_ptr& pattern) { return pattern ? pattern->group_count + 1 : 1; }

}  // namespace oniguruma
