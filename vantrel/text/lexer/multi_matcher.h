// The earliest match among all patterns of one lexer context in one line. Patterns the own
// engine accepts run together in one shared program; the rest run one by one through Oniguruma.
// Results are cached per line, so the searches after every token of a line redo no work.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/usubstring.h"
#include "vantrel/text/lexer/oniguruma_regex.h"
#include "vantrel/text/regex/regex_program.h"

class byte_reader;
class byte_writer;
class resource_access;

// One pattern per lexer rule.
struct PatternSpec {
    enum : uint32_t {
        never_empty = 1,  // never matches the empty string (rules without action)
        pop = 2,          // refuses an empty match at the search start when the caller asks
    };
    usubstring regex;
    uint32_t flags = 0;
    int32_t capture_limit = -1;  // groups the caller needs; -1 all
};

struct MultiMatcherCache {
    struct regex_key {
        std::u32string text;
        uint32_t flags;
        bool operator==(const regex_key&) const = default;
    };
    struct regex_key_hash {
        size_t operator()(const regex_key& key) const;
    };
    struct pattern_list_hash {
        size_t operator()(const std::vector<RegexPatternSpec>& list) const;
    };

    std::unordered_map<regex_key, oniguruma::regex_ptr, regex_key_hash> regexes;
    std::unordered_map<std::vector<RegexPatternSpec>, std::shared_ptr<RegexProgram>, pattern_list_hash> programs;
    int32_t new_programs = 0;  // compiled since the cache record was read
};

// A matcher's last result in one line, kept by the lexing thread's scratch: the searches after
// every token of the line start from it.
struct MultiMatcherLine {
    int32_t line = -1;
    int32_t index = -1;
    RegexSpan match{nullptr, nullptr};
    std::vector<RegexSpan> captures;
};

class MultiMatcher {
public:
    // Never matches.
    MultiMatcher() = default;
    // With own_engine off every pattern runs through Oniguruma. Throws oniguruma::regex_error
    // when an Oniguruma pattern does not compile.
    MultiMatcher(const std::vector<PatternSpec>& patterns, bool own_engine, MultiMatcherCache& cache);

    // Searches [start, limit) of the line [line_begin, line_end). Returns the winning pattern's
    // index or -1, with its match and its groups 1..N. skip_index (a pop rule or -1) may not match
    // empty at skip_position, where the caller's last empty push happened. cached holds this
    // matcher's results in the line line_id.
    int search(oniguruma::match_result& onig, RegexScratch& scratch, MultiMatcherLine& cached, int32_t line_id,
               const char32_t* start, const char32_t* limit, const char32_t* line_begin, const char32_t* line_end,
               RegexSpan& match, std::vector<RegexSpan>& captures, int32_t skip_index, const char32_t* skip_position);

    // Some pattern runs through Oniguruma, whose per-line results live in the shared regex.
    bool uses_oniguruma() const { return any_oniguruma_; }

    std::vector<oniguruma::regex_ptr> regexes;  // null where the program runs the pattern
    int32_t max_captures = 0;
    std::shared_ptr<RegexProgram> program;

private:
    bool any_oniguruma_ = false;
};

// A new id for every lexed line, shared by all lexers of the process. Never 0 twice in a row;
// after the largest value comes the most negative one, then counting restarts at 1.
int32_t next_line_id();

// The payload of the matcher cache record.
void read_matcher_cache_payload(byte_reader& in, MultiMatcherCache& cache);
void write_matcher_cache_payload(byte_writer& out, const MultiMatcherCache& cache);

// The cache record at path; both do nothing when the path is empty or there is no resource access.
void read_matcher_cache(const std::string& path, resource_access* resources, MultiMatcherCache& cache);
// Writes only when programs were compiled since reading, and only the programs a matcher uses.
void write_matcher_cache(const std::string& path, resource_access* resources, MultiMatcherCache& cache);
