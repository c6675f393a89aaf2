#include "quillet_text/find_in_files_search.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <emmintrin.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <exception>
#include <iterator>
#include <new>
#include <thread>
#include <type_traits>
#include <utility>

#include "core/arena.h"
#include "core/file.h"
#include "core/path.h"
#include "core/thread.h"
#include "core/ui_post.h"
#include "core/utf.h"
#include "quillet_text/find_in_files_bytes.h"
#include "quillet_text/find_in_files_prefilter.h"
#include "vantrel/text/encodings.h"
#include "vantrel/text/line_endings.h"
#include "vantrel/text/util/utf32_regex.h"
#include "vantrel/ui/find_in_view.h"

namespace {

constexpr uint32_t pattern_literal = 1;
constexpr uint32_t pattern_ignore_case = 2;

// Handler calls of a cancelled search are dropped; the request (and its handler) still goes.
void post_to_handler(search_request* request, std::function<void(search_result_handler&)> call) {
    px_post_function(
        [request, call = std::move(call)] {
            if (!request->cancelled() && request->handler) call(*request->handler);
        },
        0);
}

// Hears the reports that have come, in order, for a slice of time at most, then posts itself
// again for the rest and any that came meanwhile; the end's report releases the request. The
// slice keeps a view that fell behind from taking thousands of files in one go: the loop gets
// its turns between slices (a repaint among them).
void deliver_reports(search_request* request) {
    std::deque<search_request::report> reports;
    {
        const std::lock_guard<std::mutex> hold(request->exchange_lock);
        reports.swap(request->reports);
    }
    const auto slice_end = std::chrono::steady_clock::now() + std::chrono::milliseconds(10);
    std::vector<std::unique_ptr<file_results>> heard;
    size_t done = 0;
    for (; done < reports.size() && (done == 0 || std::chrono::steady_clock::now() < slice_end); ++done) {
        search_request::report& r = reports[done];
        if (r.finished) {
            // Queued right behind search_finished: a question asked there runs the UI queue.
            px_post_function([request] { delete request; }, 0);
            search_result_handler* handler = std::exchange(request->handler, nullptr);
            if (!handler) return;
            if (request->cancelled()) delete handler;
            else handler->search_finished();  // destroys the handler
            return;
        }
        if (!request->cancelled() && request->handler) {
            if (r.result) request->handler->search_file_results(r.result.get());
            else request->handler->search_error(r.error);
        }
        if (r.result) heard.push_back(std::move(r.result));
    }
    bool again = false;
    {
        const std::lock_guard<std::mutex> hold(request->exchange_lock);
        if (!request->worker_done)
            for (std::unique_ptr<file_results>& spent : heard) request->spent.push_back(std::move(spent));
        // What the slice left goes back in front of what came meanwhile.
        request->reports.insert(request->reports.begin(), std::make_move_iterator(reports.begin() + ptrdiff_t(done)),
                                std::make_move_iterator(reports.end()));
        again = !request->reports.empty();
        request->delivery_posted = again;
    }
    if (again) px_post_function([request] { deliver_reports(request); }, 0);
}

void report_to_handler(search_request* request, search_request::report r) {
    bool post = false;
    {
        const std::lock_guard<std::mutex> hold(request->exchange_lock);
        request->reports.push_back(std::move(r));
        post = !std::exchange(request->delivery_posted, true);
    }
    if (post) px_post_function([request] { deliver_reports(request); }, 0);
}

void deliver_file_results(std::unique_ptr<file_results> result, search_request* request) {
    search_request::report r;
    r.result = std::move(result);
    report_to_handler(request, std::move(r));
}

void free_spent_results(search_request* request, bool worker_done = false, result_line_pool* pool = nullptr) {
    std::vector<std::unique_ptr<file_results>> spent;
    {
        const std::lock_guard<std::mutex> hold(request->exchange_lock);
        spent.swap(request->spent);
        request->worker_done = worker_done;
    }
    if (pool)
        for (const std::unique_ptr<file_results>& done : spent) pool->give(done->lines);
}

bool folder_accepted(const file_info& entry, void* context) {
    if (entry.flags & file_info::no_descend) return false;
    auto* request = static_cast<search_request*>(context);
    const path_parts parts = split_path(entry.path);
    return request->folder_filter.matches_path(parts.filename, parts.dirname);
}

std::u32string decode_utf16(const uint8_t* p, size_t n, bool big_endian) {
    std::u32string out;
    out.reserve(n / 2);
    for (size_t i = 0; i + 1 < n; i += 2) {
        char32_t u = big_endian ? (char32_t(p[i]) << 8 | p[i + 1]) : (char32_t(p[i + 1]) << 8 | p[i]);
        if (u >= 0xD800 && u < 0xDC00 && i + 3 < n) {
            const char32_t l = big_endian ? (char32_t(p[i + 2]) << 8 | p[i + 3]) : (char32_t(p[i + 3]) << 8 | p[i + 2]);
            if (l >= 0xDC00 && l < 0xE000) {
                out.push_back(0x10000 + ((u - 0xD800) << 10) + (l - 0xDC00));
                i += 2;
                continue;
            }
        }
        out.push_back(u >= 0xD800 && u < 0xE000 ? 0xFFFD : u);
    }
    return out;
}

bool decode_utf8_strict(const uint8_t* p, size_t n, std::u32string& out) {
    out.resize(n);
    const char* in = reinterpret_cast<const char*>(p);
    char32_t* o = out.data();
    if (utf8_decode_utf32(in, in + n, o, o + n, false) != utf_done) return false;
    out.resize(size_t(o - out.data()));
    return true;
}

}  // namespace

struct search_matcher::compiled {
    utf32_regex re;
};

search_matcher::search_matcher(const std::u32string& find_text, bool regex, bool case_sensitive, bool whole_word) {
    const find_pattern fp = build_find_pattern(find_text, regex, case_sensitive, whole_word);
    pattern_text_ = utf32_to_utf8(fp.expression);
    boost::regex_constants::syntax_option_type options = boost::regex_constants::normal;
    if (fp.search_flags & pattern_literal) options |= boost::regex_constants::literal;
    if (fp.search_flags & pattern_ignore_case) options |= boost::regex_constants::icase;
    compiled_ = std::make_unique<compiled>(
        compiled{utf32_regex(fp.expression.data(), fp.expression.data() + fp.expression.size(), options)});
}

search_matcher::~search_matcher() = default;

void search_matcher::find_all(const std::u32string& text, std::vector<std::pair<int64_t, int64_t>>& out,
                              const search_prefilter* prefilter) const {
    find_between(text, 0, int64_t(text.size()), out, prefilter);
}

void search_matcher::find_between(const std::u32string& text, int64_t from, int64_t to,
                                  std::vector<std::pair<int64_t, int64_t>>& out,
                                  const search_prefilter* prefilter) const {
    const char32_t* begin = text.data();
    const char32_t* first = begin + from;
    const char32_t* last = begin + to;
    // What comes before from is text of the same file: word bounds and line starts see it.
    const auto flags = boost::match_not_dot_newline | (from > 0 ? boost::match_prev_avail : boost::match_default);
    // Search after search as the library's match iterator goes, without its allocations: each
    // goes on from the last match's end, and after an empty match does not match empty there again.
    boost::match_results<const char32_t*> what;
    if (prefilter && prefilter->matches_start_with_required()) {
        // A match starts only where the required text stands: the engine tries those places alone,
        // each as the search would reach it (the text before it seen, as the library does past
        // the range's start).
        const int64_t size = int64_t(prefilter->required().size());
        for (int64_t at = prefilter->find_in_text(text, size_t(from)); at >= 0 && at + size <= to;) {
            if (boost::regex_search(begin + at, last, what, compiled_->re,
                                    flags | boost::regex_constants::match_continuous, first)) {
                out.emplace_back(what[0].first - begin, what[0].second - begin);
                at = prefilter->find_in_text(text, size_t(what[0].second - begin));
            } else {
                at = prefilter->find_in_text(text, size_t(at + 1));
            }
        }
        return;
    }
    if (!boost::regex_search(first, last, what, compiled_->re, flags)) return;
    // Every match holds the required text, so the rest of the range must hold it too.
    auto rest_may_match = [&] {
        if (!prefilter || !prefilter->active()) return true;
        const int64_t at = prefilter->find_in_text(text, size_t(what[0].second - begin));
        return at >= 0 && at + int64_t(prefilter->required().size()) <= to;
    };
    do {
        out.emplace_back(what[0].first - begin, what[0].second - begin);
    } while (rest_may_match() &&
             boost::regex_search(what[0].second, last, what, compiled_->re,
                                 what.length() ? flags : flags | boost::regex_constants::match_not_initial_null,
                                 first));
}

std::u32string decode_file_bytes(const uint8_t* bytes, size_t size, int32_t fallback_encoding) {
    if (size >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) {
        std::u32string out;
        if (decode_utf8_strict(bytes + 3, size - 3, out)) return out;
        return utf8_to_utf32(
            substring(reinterpret_cast<const char*>(bytes) + 3, reinterpret_cast<const char*>(bytes) + size));
    }
    if (size >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) return decode_utf16(bytes + 2, size - 2, false);
    if (size >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF) return decode_utf16(bytes + 2, size - 2, true);
    if (size >= 6) {
        if (!bytes[1] && !bytes[3] && !bytes[5] && bytes[0] && bytes[2] && bytes[4])
            return decode_utf16(bytes, size, false);
        if (!bytes[0] && !bytes[2] && !bytes[4] && bytes[1] && bytes[3] && bytes[5])
            return decode_utf16(bytes, size, true);
    }
    std::u32string out;
    if (decode_utf8_strict(bytes, size, out)) return out;
    const int32_t page = is_code_page(fallback_encoding) ? fallback_encoding : int32_t(encoding_windows_1252);
    const uint16_t* table = code_page_decoding_table(page);
    out.resize(size);
    for (size_t i = 0; i < size; ++i) out[i] = table ? char32_t(table[bytes[i]]) : char32_t(bytes[i]);
    return out;
}

namespace {

// The folder of the files last read, kept open: files come folder by folder, and a name found
// in an open folder spares the walk of the whole path.
class open_folder {
public:
    open_folder() = default;
    open_folder(const open_folder&) = delete;
    open_folder& operator=(const open_folder&) = delete;
    ~open_folder() {
        if (fd_ >= 0) ::close(fd_);
    }
    // Opens the file at path for reading, through the open folder where it can.
    int open_file(const std::string& path, int flags) {
        const size_t slash = path.rfind('/');
        if (slash == std::string::npos || slash == 0) return ::open(path.c_str(), flags);
        if (fd_ < 0 || path.compare(0, slash, folder_) != 0 || folder_.size() != slash) {
            if (fd_ >= 0) ::close(fd_);
            folder_.assign(path, 0, slash);
            fd_ = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        }
        if (fd_ < 0) return ::open(path.c_str(), flags);
        return ::openat(fd_, path.c_str() + slash + 1, flags);
    }

private:
    std::string folder_;
    int fd_ = -1;
};

// The memory a search reads its files into, kept from file to file: most are alike in size,
// and a fresh block per file cost an allocation and its pages' first touch each time.
struct read_buffer {
    std::unique_ptr<uint8_t[]> bytes;
    size_t capacity = 0;
    // Room for want bytes; false when it cannot be had.
    bool reserve(size_t want) {
        if (want <= capacity && bytes) return true;
        bytes.reset(new (std::nothrow) uint8_t[want]);
        capacity = bytes ? want : 0;
        return bytes != nullptr;
    }
    // A very large file's block is not held on to for the files after it.
    void trim() {
        if (capacity <= kept_bytes) return;
        bytes.reset();
        capacity = 0;
    }
    static constexpr size_t kept_bytes = size_t(16) << 20;
};

// One open and one status call per file: a search reads thousands of them.
int32_t load_file_bytes(const std::string& path, read_buffer& buffer, size_t& size, open_folder* folder = nullptr) {
    size = 0;
    // Not blocking on a pipe's other end: only regular files are read.
    const int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK;
    const int fd = folder ? folder->open_file(path, flags) : ::open(path.c_str(), flags);
    if (fd < 0) {
        // Unreadable: an empty or too large file still counts as such.
        file_info info;
        if (!stat_file(path.c_str(), info) || info.is_directory()) return file_unable_to_open;
        if (info.size == 0) return file_ok;
        if (uint64_t(info.size) > find_in_files_size_limit) return file_too_large;
        return file_unable_to_open;
    }
    struct stat st {};
    int32_t status = file_ok;
    if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) status = file_unable_to_open;
    else if (st.st_size == 0) status = file_ok;
    else if (uint64_t(st.st_size) > find_in_files_size_limit) status = file_too_large;
    else if (!S_ISREG(st.st_mode)) status = file_unable_to_open;
    else {
        const size_t want = size_t(st.st_size);
        const bool room = buffer.reserve(want);
        size_t got = 0;
        while (room && got < want) {
            const ssize_t n = ::read(fd, buffer.bytes.get() + got, want - got);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            got += size_t(n);
        }
        if (!room || got != want) status = file_unable_to_open;
        else size = got;
    }
    ::close(fd);
    return status;
}

}  // namespace

int32_t load_file_text(const std::string& path, int32_t fallback_encoding, std::u32string& out) {
    out.clear();
    read_buffer buffer;
    size_t size = 0;
    if (int32_t status = load_file_bytes(path, buffer, size)) return status;
    if (size > 0) out = decode_file_bytes(buffer.bytes.get(), size, fallback_encoding);
    return file_ok;
}

namespace {

// Appends the start of every line after the first: sixteen units at a time, lines being short.
void line_starts(const std::u32string& text, std::vector<int64_t>& starts) {
    const char32_t* t = text.data();
    const size_t n = text.size();
    const __m128i lf = _mm_set1_epi32('\n');
    size_t i = 0;
    for (; i + 16 <= n; i += 16) {
        auto ends = [&](size_t k) {
            return _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(t + i + k)), lf);
        };
        const __m128i low = _mm_packs_epi32(ends(0), ends(4)), high = _mm_packs_epi32(ends(8), ends(12));
        unsigned mask = unsigned(_mm_movemask_epi8(_mm_packs_epi16(low, high)));
        while (mask) {
            starts.push_back(int64_t(i + size_t(std::countr_zero(mask))) + 1);
            mask &= mask - 1;
        }
    }
    for (; i < n; ++i)
        if (t[i] == U'\n') starts.push_back(int64_t(i) + 1);
}

}  // namespace

bool looks_binary(const std::u32string& text) {
    for (char32_t c : text)
        if (is_binary_control(c)) return true;
    return false;
}

bool search_text(const std::u32string& text, const search_matcher& matcher, int32_t context_lines, file_results& out,
                 const search_prefilter* prefilter) {
    // A pattern that might pass the engine's limits on this text is searched over the whole text,
    // whose search could give up where the lines alone do not, or the reverse.
    if (prefilter && (!prefilter->active() || !prefilter->exact_for(text.size()))) prefilter = nullptr;
    // The line starts, found only once they are needed: most files searched hold no match.
    std::vector<int64_t> starts;
    auto find_starts = [&] {
        if (!starts.empty()) return;
        starts.push_back(0);
        line_starts(text, starts);
    };

    std::vector<std::pair<int64_t, int64_t>> matches;
    try {
        if (!prefilter || !prefilter->active()) {
            matcher.find_all(text, matches);
        } else if (prefilter->within_lines()) {
            // Matches stay within a line and hold the required text: only its lines are searched.
            find_starts();
            std::vector<int64_t> lines;
            prefilter->lines_holding(text, starts, lines);
            search_budget budget(*prefilter);
            for (int64_t l : lines) {
                const bool last = size_t(l + 1) >= starts.size();
                const int64_t end = last ? int64_t(text.size()) : starts[size_t(l + 1)] - 1;
                if (!budget.add_line(text, size_t(starts[size_t(l)]), size_t(end)))
                    return search_text(text, matcher, context_lines, out, nullptr);
                // The range takes the line end in, so that bounds beside it see it as the whole
                // text's search does; no match takes it.
                matcher.find_between(text, starts[size_t(l)], last ? end : end + 1, matches, prefilter);
            }
        } else if (prefilter->text_may_match(text)) {
            matcher.find_all(text, matches, prefilter);
        }
    } catch (const std::exception& e) {
        // Limits met on a part of the text: the whole text's search tells whether they hold there.
        if (prefilter) return search_text(text, matcher, context_lines, out, nullptr);
        out.status = std::strstr(e.what(), "Ran out of stack space") ? file_regex_stack : file_regex_complexity;
        return true;
    }
    if (matches.empty()) return false;
    out.match_count = int32_t(matches.size());
    find_starts();

    const auto line_of = [&](int64_t p) {
        return int64_t(std::upper_bound(starts.begin(), starts.end(), p) - starts.begin()) - 1;
    };

    // Line to the matches on it, in match order (matches come in order, so their lines do too);
    // context lines carry an empty match.
    using entry = std::pair<int64_t, std::pair<int64_t, int64_t>>;
    std::vector<entry> by_line;
    for (const auto& m : matches)
        for (int64_t l = line_of(m.first), last = line_of(m.second); l <= last; ++l) by_line.push_back({l, m});
    if (context_lines > 0) {
        std::vector<int64_t> match_lines;
        for (const entry& e : by_line)
            if (match_lines.empty() || match_lines.back() != e.first) match_lines.push_back(e.first);
        std::vector<int64_t> marked;
        for (int64_t at : match_lines)
            for (int64_t i = -context_lines; i <= context_lines; ++i) {
                const int64_t l = at + i;
                if (i != 0 && l >= 0 && !std::binary_search(match_lines.begin(), match_lines.end(), l))
                    marked.push_back(l);
            }
        std::sort(marked.begin(), marked.end());
        marked.erase(std::unique(marked.begin(), marked.end()), marked.end());
        std::vector<entry> merged;
        merged.reserve(by_line.size() + marked.size());
        auto m = marked.begin();
        for (const entry& e : by_line) {
            for (; m != marked.end() && *m < e.first; ++m) merged.push_back({*m, {0, 0}});
            merged.push_back(e);
        }
        for (; m != marked.end(); ++m) merged.push_back({*m, {0, 0}});
        by_line.swap(merged);
    }

    const int64_t line_count = int64_t(starts.size());
    for (auto it = by_line.begin(); it != by_line.end();) {
        const int64_t l = it->first;
        if (l >= line_count) break;
        const int64_t begin = starts[size_t(l)];
        int64_t end = l + 1 < line_count ? starts[size_t(l + 1)] : int64_t(text.size());
        if (end > begin && text[size_t(end - 1)] == U'\n') --end;
        result_line line;
        line.line = int32_t(l);
        line.text = text.substr(size_t(begin), size_t(end - begin));
        for (; it != by_line.end() && it->first == l; ++it)
            if (it->second.first != it->second.second)
                line.regions.emplace_back(it->second.first - begin, it->second.second - begin, -1.0);
        out.lines.push_back(std::move(line));
    }
    return true;
}

result_line result_line_pool::take() {
    if (lines.empty()) return result_line();
    result_line line = std::move(lines.back());
    lines.pop_back();
    return line;
}

void result_line_pool::give(std::vector<result_line>& from) {
    // About as many as a few batches of results hold: enough to serve the next files' lines; a
    // long line's room is not kept.
    constexpr size_t kept = 8192, longest = 4096;
    for (result_line& line : from) {
        if (lines.size() >= kept) break;
        if (line.text.capacity() > longest) continue;
        line.text.clear();
        line.regions.clear();
        lines.push_back(std::move(line));
    }
    from.clear();
}

bool search_utf8_lines(const uint8_t* bytes, size_t size, const search_matcher& matcher, int32_t context_lines,
                       file_results& out, const search_prefilter& prefilter, result_line_pool* pool) {
    auto new_line = [pool] { return pool ? pool->take() : result_line(); };
    // A line as decoded text; the bytes are valid UTF-8, so it takes no more units than bytes.
    auto decode = [bytes](size_t begin, size_t end, std::u32string& text) {
        text.resize(end - begin);
        const char* in = reinterpret_cast<const char*>(bytes) + begin;
        char32_t* o = text.data();
        utf8_decode_utf32(in, reinterpret_cast<const char*>(bytes) + end, o, o + text.size(), false);
        text.resize(size_t(o - text.data()));
    };
    auto line_end = [bytes, size](size_t from) {
        const void* lf = std::memchr(bytes + from, '\n', size - from);
        return lf ? size_t(static_cast<const uint8_t*>(lf) - bytes) : size;
    };

    // The lines holding the required text, found on the bytes; only the lines before each are
    // counted, and only the candidates are decoded and go to the matcher.
    struct matched_line {
        int64_t line;
        size_t begin, end;  // in bytes, without the line end
        result_line result;
    };
    // Where the lines alone might not give the whole text's answer (the engine's limits), the
    // whole text is decoded and searched.
    auto search_whole = [&] {
        if (bytes_look_binary(bytes, size)) out.status = file_binary;
        std::u32string all;
        decode(0, size, all);
        return search_text(all, matcher, context_lines, out, nullptr);
    };
    if (!prefilter.exact_for(size)) return search_whole();
    std::vector<matched_line> matched;
    int32_t count = 0;
    try {
        std::u32string text;
        std::vector<std::pair<int64_t, int64_t>> matches;
        search_budget budget(prefilter);
        size_t from = 0, counted = 0;  // a line start: the search goes on from there; counted up to there
        int64_t line = 0;
        for (int64_t at = prefilter.find_in_bytes(bytes, size, 0); at >= 0;
             at = prefilter.find_in_bytes(bytes, size, from)) {
            const void* lf = memrchr(bytes + from, '\n', size_t(at) - from);
            const size_t begin = lf ? size_t(static_cast<const uint8_t*>(lf) - bytes) + 1 : from;
            const size_t end = line_end(size_t(at));
            line += int64_t(count_line_ends(bytes + counted, begin - counted));
            counted = begin;
            // The line with the line ends beside it, which bounds at its ends see in the whole text.
            const size_t before = begin > 0 ? 1 : 0, after = end < size ? 1 : 0;
            decode(begin - before, end + after, text);
            const size_t length = text.size() - before - after;
            if (!budget.add_line(text, before, before + length)) return search_whole();
            matcher.find_between(text, int64_t(before), int64_t(text.size()), matches, &prefilter);
            if (!matches.empty()) {
                count += int32_t(matches.size());
                result_line r = new_line();
                r.line = int32_t(line);
                r.text.assign(text, before, length);
                for (const auto& [first, second] : matches)
                    if (first != second)
                        r.regions.emplace_back(first - int64_t(before), second - int64_t(before), -1.0);
                matched.push_back({line, begin, end, std::move(r)});
                matches.clear();
            }
            if (end >= size) break;
            from = end + 1;
        }
    } catch (const std::exception&) {
        return search_whole();
    }
    if (bytes_look_binary(bytes, size)) out.status = file_binary;
    if (matched.empty()) return false;
    out.match_count = count;

    // Context lines are found from the matched lines' bytes, walking back and on by line ends.
    int64_t written = -1;  // the last line written
    auto add_context = [&](int64_t line, size_t begin, size_t end) {
        result_line r = new_line();
        r.line = int32_t(line);
        decode(begin, end, r.text);
        out.lines.push_back(std::move(r));
        written = line;
    };
    struct line_span {
        size_t begin, end;
    };
    std::vector<line_span> before;
    for (size_t k = 0; k < matched.size(); ++k) {
        matched_line& m = matched[k];
        // The lines before it not yet written, nearest first.
        before.clear();
        for (size_t begin = m.begin;
             int64_t(before.size()) < context_lines && m.line - int64_t(before.size()) - 1 > written && begin > 0;) {
            const size_t end = begin - 1;
            const void* lf = memrchr(bytes, '\n', end);
            begin = lf ? size_t(static_cast<const uint8_t*>(lf) - bytes) + 1 : 0;
            before.push_back({begin, end});
        }
        for (size_t b = before.size(); b-- > 0;) add_context(m.line - int64_t(b) - 1, before[b].begin, before[b].end);

        out.lines.push_back(std::move(m.result));
        written = m.line;

        // The lines after it, up to the next matched line; a text ending in a line end has an
        // empty last line.
        const int64_t last =
            k + 1 < matched.size() ? std::min(m.line + context_lines, matched[k + 1].line - 1) : m.line + context_lines;
        for (size_t end = m.end; written < last && end < size;) {
            const size_t begin = end + 1;
            end = line_end(begin);
            add_context(written + 1, begin, end);
        }
    }
    return true;
}

void collect_folder_files(const std::string& root, search_request& request, std::vector<std::string>& files) {
    std::vector<file_info> entries;
    arena text(4096);
    list_directory_paths(substring(root), folder_accepted, &request, entries, text);
    for (const file_info& e : entries) {
        if (e.is_directory()) continue;
        const path_parts parts = split_path(e.path);
        if (request.file_filter.matches_path(parts.filename, parts.dirname)) files.push_back(e.path.str());
    }
}

void run_search(std::unique_ptr<search_request> owned) {
    search_request* request = owned.release();
    std::vector<std::string> files = std::move(request->files);
    for (const std::string& root : request->roots) {
        if (request->cancelled()) break;
        if (is_directory(root.c_str())) collect_folder_files(root, *request, files);
        else files.push_back(root);
    }
    request->files = std::move(files);
    const int32_t count = int32_t(request->files.size());
    post_to_handler(request, [count, request](search_result_handler& h) { h.search_begin(count, request); });

    std::string pattern_text;
    try {
        const search_matcher matcher(request->find_text, request->regex, request->case_sensitive, request->whole_word);
        pattern_text = matcher.pattern_text();
        const search_prefilter prefilter(request->find_text, request->regex, request->case_sensitive,
                                         request->whole_word);
        open_folder folder;
        read_buffer buffer;
        result_line_pool line_pool;
        for (const std::string& path : request->files) {
            if (request->cancelled()) break;
            free_spent_results(request, false, &line_pool);
            auto result = std::make_unique<file_results>();
            result->path = path;
            std::u32string text;
            int64_t utf8_offset = -1;  // where the text starts in the bytes, when they are read as UTF-8
            bool binary = false, carriage_returns = true;
            auto open = request->open_buffers.find(path);
            if (open != request->open_buffers.end()) {
                text = open->second;
            } else {
                buffer.trim();
                size_t size = 0;
                if (int32_t status = load_file_bytes(path, buffer, size, &folder)) {
                    result->status = status;
                    deliver_file_results(std::move(result), request);
                    continue;
                }
                const bool may_match = prefilter.bytes_may_match(buffer.bytes.get(), size);
                utf8_offset = utf8_text_offset(buffer.bytes.get(), size);
                // A file read as UTF-8 that lacks the required text has no match: it is not decoded,
                // unless the engine might give up on it.
                if (!may_match && utf8_offset >= 0 && prefilter.exact_for(size)) continue;
                if (utf8_offset >= 0) {
                    // The text's control characters are the bytes' own: checked there, four to a unit.
                    const uint8_t* t = buffer.bytes.get() + utf8_offset;
                    const size_t n = size - size_t(utf8_offset);
                    carriage_returns = std::memchr(t, '\r', n) != nullptr;
                    if (!carriage_returns && prefilter.within_lines()) {
                        // Its lines are its lines as read: only those holding the required text
                        // and the context around matches are decoded.
                        if (search_utf8_lines(t, n, matcher, request->context_lines, *result, prefilter, &line_pool))
                            deliver_file_results(std::move(result), request);
                        continue;
                    }
                    binary = bytes_look_binary(t, n);
                }
                if (size > 0) text = decode_file_bytes(buffer.bytes.get(), size, request->fallback_encoding);
            }
            if (utf8_offset >= 0 ? binary : looks_binary(text)) result->status = file_binary;
            if (carriage_returns) {
                int32_t state = 0;
                text.resize(
                    size_t(normalise_line_endings(text.data(), text.data() + text.size(), state) - text.data()));
            }
            if (search_text(text, matcher, request->context_lines, *result, &prefilter))
                deliver_file_results(std::move(result), request);
        }
    } catch (const std::exception& e) {
        if (pattern_text.empty())
            pattern_text = utf32_to_utf8(
                build_find_pattern(request->find_text, request->regex, request->case_sensitive, request->whole_word)
                    .expression);
        const std::string message = std::string(e.what()) + " in regular expression " + pattern_text + "\n";
        search_request::report r;
        r.error = message;
        report_to_handler(request, std::move(r));
    }
    free_spent_results(request, true);
    search_request::report end;
    end.finished = true;
    report_to_handler(request, std::move(end));
}

void start_search(std::unique_ptr<search_request> request) {
    search_request* raw = request.release();
    // Detached: nothing waits for a search, and the request's release is posted by the worker.
    try {
        std::thread([raw] {
            set_thread_name("grep");
            run_search(std::unique_ptr<search_request>(raw));
        }).detach();
    } catch (const std::exception&) {
        raw->cancel->cancelled = true;
        px_post_function(
            [raw] {
                delete raw->handler;
                delete raw;
            },
            0);
    }
}
