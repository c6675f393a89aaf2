/*
 * Builds matchers and runs their searches. The constructor offers the whole pattern list to one
 * program and compiles with Oniguruma each pattern the program does not handle; search then takes
 * the earlier of the two sides' matches. Both sides store a match with the id of its line, so
 * callers need a new id from next_line_id for each line and a start that only moves forward within
 * it.
 */
#include "vantrel/text/lexer/multi_matcher.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>

#include "core/byte_reader.h"
#include "core/byte_writer.h"
#include "core/inline_buffer.h"
#include "core/log.h"
#include "core/murmur_hash.h"
#include "core/utf.h"
#include "vantrel/text/lexer/cache_record.h"

namespace {

std::atomic<int32_t> line_counter{0};

// Keeps the order of the patterns, because a position in this list is the index the program and
// search report.
std::vector<RegexPatternSpec> key_list(const std::vector<PatternSpec>& patterns) {
    std::vector<RegexPatternSpec> keys(patterns.size());
    for (size_t i = 0; i < patterns.size(); ++i) {
        keys[i].text = utf32_to_utf8(patterns[i].regex);
        keys[i].flags = patterns[i].flags & 3;
        keys[i].captureLimit = patterns[i].capture_limit;
    }
    return keys;
}

// Oniguruma records every group; the ones that took no part come back as empty ranges.
void store_groups(oniguruma::regex& rx, const oniguruma::match_result& onig) {
    const usubstring whole = onig.group(0);
    rx.cached_begin = whole.begin();
    rx.cached_end = whole.end();
    if (rx.group_count <= 0) return;
    if (!rx.cached_groups)
        rx.cached_groups =
            static_cast<usubstring*>(std::calloc(static_cast<size_t>(rx.group_count), sizeof(usubstring)));
    if (!rx.cached_groups) throw std::bad_alloc();
    // Group g goes to slot g - 1, and a group that took part but matched the empty string becomes
    // a default usubstring as well.
    for (int32_t g = 1; g <= rx.group_count; ++g) {
        const usubstring group = onig.group(g);
        rx.cached_groups[g - 1] = group.empty() ? usubstring() : group;
    }
}

}  // namespace

size_t MultiMatcherCache::regex_key_hash::operator()(const regex_key& key) const {
    return murmur_hash2(key.text.data(), key.text.size() * sizeof(char32_t), key.flags);
}

size_t MultiMatcherCache::pattern_list_hash::operator()(const std::vector<RegexPatternSpec>& list) const {
    uint32_t h = static_cast<uint32_t>(list.size());
    for (const RegexPatternSpec& spec : list)
        h = murmur_hash2(spec.text.data(), spec.text.size(),
                         h ^ (spec.flags * 31u) ^ static_cast<uint32_t>(spec.captureLimit));
    return h;
}

int32_t next_line_id() {
    int32_t current = line_counter.load(std::memory_order_relaxed);
    while (true) {
        // The unsigned addition avoids signed overflow: 2147483647 yields the id -2147483648 while
        // 0 is stored, so the next id is 1. No id is -1, the line of a fresh MultiMatcherLine.
        const int32_t id = static_cast<int32_t>(static_cast<uint32_t>(current) + 1u);
        const int32_t stored = id < 0 ? 0 : id;
        if (line_counter.compare_exchange_weak(current, stored, std::memory_order_relaxed)) return id;
    }
}

MultiMatcher::MultiMatcher(const std::vector<PatternSpec>& patterns, bool own_engine, MultiMatcherCache& cache) {
    if (own_engine) {
        std::vector<RegexPatternSpec> keys = key_list(patterns);
        auto found = cache.programs.find(keys);
        if (found != cache.programs.end()) {
            program = found->second;
        } else {
            program = std::make_shared<RegexProgram>();
            program->compileList(keys);
            cache.programs.emplace(std::move(keys), program);
            ++cache.new_programs;
        }
    } else {
        program = std::make_shared<RegexProgram>();
    }
    max_captures = program->maxGroups;
    regexes.resize(patterns.size());
    for (size_t i = 0; i < patterns.size(); ++i) {
        // Leaves the pointer null, which tells search that the program answers for this pattern.
        if (program->handles(static_cast<int>(i))) continue;
        // The pop flag is left out because search applies the skip rule itself, so equal texts
        // with and without it share one regex.
        const uint32_t onig_flags = patterns[i].flags & PatternSpec::never_empty;
        MultiMatcherCache::regex_key key{patterns[i].regex.str(), onig_flags};
        auto found = cache.regexes.find(key);
        // A failed compile throws before anything is inserted, so the map gets no entry for it.
        if (found == cache.regexes.end())
            found = cache.regexes.emplace(std::move(key), oniguruma::compile(patterns[i].regex, onig_flags)).first;
        regexes[i] = found->second;
        any_oniguruma_ = true;
        max_captures = std::max(max_captures, oniguruma::group_count(regexes[i]));
    }
}

int MultiMatcher::search(oniguruma::match_result& onig, RegexScratch& scratch, MultiMatcherLine& cached,
                         int32_t line_id, const char32_t* start, const char32_t* limit, const char32_t* line_begin,
                         const char32_t* line_end, RegexSpan& match, std::vector<RegexSpan>& captures,
                         int32_t skip_index, const char32_t* skip_position) {
    if (!program) return -1;
    try {
        int32_t& cached_index = cached.index;
        RegexSpan& cached_match = cached.match;
        // A cached match still ahead of start remains the earliest: found at column 8, it serves a
        // start of 5 but not of 8, where the skip rule may now apply. A cached -1 holds for the
        // rest of the line.
        if (cached.line != line_id || (cached_index != -1 && start >= cached_match.first)) {
            const uint32_t flags =
                skip_index != -1 && skip_position == start ? uint32_t(RegexSearchAfterEmptyMatch) : 0u;
            cached_index = program->search(RegexSpan(start, limit), RegexSpan(line_begin, line_end), flags,
                                           cached_match, cached.captures, scratch);
            cached.line = line_id;
        }
        match = cached_match;
        captures = cached.captures;
        // The program runs every pattern: its winner is the winner.
        if (!any_oniguruma_) return cached_index;

        // One past line_end, so that an empty match at line_end still counts as earlier.
        const char32_t* best = line_end + 1;
        int result = -1;
        // Goes in pattern order and replaces best only by an earlier begin, so ties go to the
        // lower index: with patterns 0 and 1 both matching at column 4, 0 wins.
        for (size_t i = 0; i < regexes.size(); ++i) {
            const int index = static_cast<int>(i);
            if (!regexes[i]) {
                if (index == cached_index && cached_match.first < best) {
                    best = cached_match.first;
                    result = index;
                    if (best == start) break;
                }
                continue;
            }
            oniguruma::regex& rx = *regexes[i];
            bool search_again = true;
            if (rx.cached_line == line_id) {
                // A miss from an earlier start holds for this one too.
                if (!rx.cached_begin) continue;
                // Three cases: a match behind start is stale, one at or past best cannot win, and
                // one between is reused unless it is the empty match that the skip rule forbids.
                if (rx.cached_begin < start) search_again = true;
                else if (rx.cached_begin >= best) continue;
                else
                    search_again =
                        rx.cached_begin == rx.cached_end && index == skip_index && rx.cached_begin == skip_position;
            }
            if (search_again) {
                // Marked before the search so that a miss, stored as null below, is remembered
                // too.
                rx.cached_line = line_id;
                if (!oniguruma::search(start, limit, line_begin, line_end, onig, regexes[i])) {
                    rx.cached_begin = rx.cached_end = nullptr;
                    continue;
                }
                store_groups(rx, onig);
                if (rx.cached_begin >= best) continue;
                // The pattern is passed over for this call without looking further; once start has
                // moved on, the cached match lies behind it and the regex is searched again.
                if (rx.cached_begin == rx.cached_end && index == skip_index && rx.cached_begin == skip_position)
                    continue;
            }
            best = rx.cached_begin;
            result = index;
            if (best == start) break;
        }

        // A winner from the program already has its match and captures copied above.
        if (result != -1 && regexes[static_cast<size_t>(result)]) {
            const oniguruma::regex& rx = *regexes[static_cast<size_t>(result)];
            match = RegexSpan(rx.cached_begin, rx.cached_end);
            captures.clear();
            captures.reserve(static_cast<size_t>(max_captures));
            for (int32_t g = 0; g < rx.group_count; ++g)
                captures.emplace_back(rx.cached_groups[g].begin(), rx.cached_groups[g].end());
        }
        return result;
    } catch (const oniguruma::regex_error& e) {
        LOG << "error in regex: " << e.what();
        return -1;
    }
}

void read_matcher_cache_payload(byte_reader& in, MultiMatcherCache& cache) {
    uint32_t entries = 0;
    in.read_u32(entries);
    for (; entries > 0 && !in.at_end(); --entries) {
        uint32_t count = 0;
        // The limit below bounds the allocation: with 120 bytes left, a stored count of 1000000
        // becomes 10.
        in.read_u32(count);
        // Each stored pattern takes at least its three words.
        count = static_cast<uint32_t>(std::min<size_t>(count, in.remaining() / 12));
        std::vector<RegexPatternSpec> keys(count);
        for (RegexPatternSpec& key : keys) key.read(in);
        auto program = std::make_shared<RegexProgram>();
        if (!program->read(in)) return;  // the rest cannot be trusted either
        cache.programs[std::move(keys)] = std::move(program);
    }
}

// Must mirror read_matcher_cache_payload field by field; the order of the entries is that of the
// hash map and carries no meaning.
void write_matcher_cache_payload(byte_writer& out, const MultiMatcherCache& cache) {
    out.write_u32(static_cast<uint32_t>(cache.programs.size()));
    for (const auto& [keys, program] : cache.programs) {
        out.write_u32(static_cast<uint32_t>(keys.size()));
        for (const RegexPatternSpec& key : keys) key.write(out);
        program->write(out);
    }
}

void read_matcher_cache(const std::string& path, resource_access* resources, MultiMatcherCache& cache) {
    if (path.empty() || !resources) return;
    inline_buffer payload;
    if (!read_cache_record(*resources, path, matcher_cache_version, 0, 0, payload, cache_read_limit)) return;
    byte_reader in(payload.data(), payload.data() + payload.size());
    read_matcher_cache_payload(in, cache);
}

void write_matcher_cache(const std::string& path, resource_access* resources, MultiMatcherCache& cache) {
    if (path.empty() || !resources || cache.new_programs == 0) return;
    for (auto it = cache.programs.begin(); it != cache.programs.end();) {
        // A count of 1 means that only the cache holds the program, so this must run while the
        // matchers to be saved still exist. Unused programs leave the cache too, not just the
        // record.
        if (it->second.use_count() == 1) it = cache.programs.erase(it);
        else ++it;
    }
    if (cache.programs.empty()) return;
    byte_writer out;
    write_matcher_cache_payload(out, cache);
    write_cache_record(
        *resources, path, matcher_cache_version, 0, 0,
        substring(reinterpret_cast<const char*>(out.data()), reinterpret_cast<const char*>(out.data()) + out.size()));
}
