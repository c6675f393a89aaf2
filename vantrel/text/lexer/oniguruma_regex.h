// The thin layer over Oniguruma shared by the matcher, the first-line tests and format
// substitution: UTF-32 patterns compiled into counted records, searches with a reusable match
// record, and one exception type for every error Oniguruma reports.
#pragma once

#include <atomic>
#include <cstdint>
#include <exception>
#include <string>

#include "core/ref_counted.h"
#include "core/usubstring.h"

struct re_pattern_buffer;
struct re_registers;
struct OnigMatchParamStruct;

namespace oniguruma {

// One compiled pattern. The last four fields are a per-line result cache that only the
// multi-pattern matcher that owns the pattern reads and writes; nothing here guards them.
class regex {
public:
    regex(re_pattern_buffer* compiled, std::string pattern_utf8);
    regex(const regex&) = delete;
    regex& operator=(const regex&) = delete;

    void add_ref() const { count_.fetch_add(1, std::memory_order_relaxed); }
    void release() const;

    re_pattern_buffer* compiled() const { return compiled_; }
    const std::string& pattern() const { return pattern_; }

    int32_t cached_line = -1;                // line id of the cached result, -1 for none
    int32_t group_count = 0;                 // capture groups as Oniguruma counts them
    const char32_t* cached_begin = nullptr;  // null: that search found nothing
    const char32_t* cached_end = nullptr;
    usubstring* cached_groups = nullptr;  // groups 1..group_count, malloc'd on first need

    // Set by the first search that gives up at the retry limit, so that it is logged once.
    std::atomic<bool> gave_up{false};

private:
    ~regex();

    mutable std::atomic<int32_t> count_{0};
    re_pattern_buffer* compiled_;
    std::string pattern_;  // UTF-8, for messages
};

using regex_ptr = SP<regex>;

// The searched text's base and Oniguruma's region, made once per lexing run and reused.
class match_result {
public:
    match_result();
    ~match_result();
    match_result(const match_result&) = delete;
    match_result& operator=(const match_result&) = delete;

    // Group i of the last match (0 is the whole match). A group that took no part, or one the
    // pattern does not have, is an empty range.
    usubstring group(int32_t i) const;

    const char32_t* base = nullptr;
    re_registers* region;
    OnigMatchParamStruct* params;
};

class regex_error : public std::exception {
public:
    explicit regex_error(const char* message);
    explicit regex_error(const std::string& message) : regex_error(message.c_str()) {}
    const char* what() const noexcept override { return message_; }

private:
    char message_[256];
};

// The pattern with its \xHH escapes as \x{code point}: a run of them that spells one UTF-8
// sequence gives its character, any other gives the code point of its value. compile applies it.
std::u32string rewrite_byte_escapes(const std::u32string& pattern);

// Flag bit 0 refuses empty matches; other bits are ignored. Throws regex_error with
// Oniguruma's message, " in regex " and the pattern as written.
regex_ptr compile(usubstring pattern, int32_t flags);

// All four positions point into one text. True on a match. A search that reaches the retry
// limit counts as no match (logged once per pattern).
bool search(const char32_t* start, const char32_t* range, const char32_t* subject_begin, const char32_t* subject_end,
            match_result& result, const regex_ptr& pattern);

// Capture groups plus one for the whole match; 1 for a null handle.
int32_t group_count(const regex_ptr& pattern);

// Opens an Oniguruma library file as compile opens its own (RTLD_LOCAL, every entry it uses
// resolved); false with the reason when it does not load. compile throws regex_error with that
// reason while the process's own library is missing.
bool probe_library(const char* file, std::string& error);

// Retry limits of every search: within one match attempt and over one whole search.
constexpr unsigned long retry_limit_in_match = 1000000;
constexpr unsigned long retry_limit_in_search = 4000000;

}  // namespace oniguruma
