// The find in files search: what one search covers and reports (search_request, file_results), the
// handler that hears its reports on the UI thread, and the worker that runs it on a thread of its
// own, reading, decoding and matching each file.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/path_pattern.h"
#include "quillet_text/find_in_files_bytes.h"
#include "vantrel/text/region.h"

enum file_status : int32_t {
    file_ok = 0,
    file_unable_to_open = 1,
    file_too_large = 2,
    file_binary = 3,
    file_regex_stack = 4,
    file_regex_complexity = 5,
};

// Files above this many bytes are not read.
constexpr uint64_t find_in_files_size_limit = 104857600;

struct result_line {
    int32_t line = 0;  // 0-based
    std::u32string text;
    // Offsets into the line; a match from an earlier line starts below 0, one that runs on ends
    // past the line.
    std::vector<Region> regions;
};

struct file_results {
    int32_t match_count = 0;
    int32_t status = file_ok;
    std::string path;
    std::vector<result_line> lines;
};

struct search_request;

// Hears one search on the UI thread: search_begin, the files that report, at most one
// search_error, then search_finished, in which it destroys itself. The request does not own it:
// the request's release is queued right behind search_finished and may run inside it (a question
// asked there runs the UI queue). A cancelled search's handler hears no more and is destroyed by
// the worker's last post instead.
class search_result_handler {
public:
    virtual ~search_result_handler() = default;
    virtual void search_begin(int32_t file_count, search_request* request) = 0;
    virtual void search_file_results(file_results* result) = 0;
    virtual void search_finished() = 0;
    virtual void search_error(const std::string& message) = 0;
};

// Set on the UI thread, read by the worker between its steps.
struct search_cancel {
    std::atomic<bool> cancelled{false};
    const void* results_view = nullptr;  // the view the search writes to; null for replace
};

struct search_request {
    std::vector<std::string> files;  // internal paths or "<untitled N>" keys, in search order
    std::vector<std::string> roots;  // files and folders named in the where field
    path_filter folder_filter;       // exclude list only
    path_filter file_filter;
    std::shared_ptr<search_cancel> cancel = std::make_shared<search_cancel>();
    int32_t output_tag = 0;
    std::u32string find_text;
    bool regex = false;
    bool case_sensitive = false;
    bool whole_word = false;
    int32_t context_lines = 0;
    int32_t fallback_encoding = 0;
    search_result_handler* handler = nullptr;  // not owned, see search_result_handler
    std::map<std::string, std::u32string> open_buffers;
    // What the worker reports after search_begin, in order: the files, an error, the end. One
    // posted delivery at a time hears what has come by then: a post for every file had the UI
    // thread take the post locks and free the worker's memory (under its heap lock) thousands of
    // times, and the worker slept on those locks whenever the UI thread lost its processor
    // holding one.
    struct report {
        std::unique_ptr<file_results> result;
        std::string error;
        bool finished = false;
    };
    std::mutex exchange_lock;  // guards reports, delivery_posted, spent and worker_done
    std::deque<report> reports;
    bool delivery_posted = false;
    // Results the handler is done with, handed back for the worker to free between files: they
    // come from the worker's heap, and freed on the UI thread beside a worker still allocating,
    // the two threads keep waiting on each other's heap lock. Once the worker is done with its
    // files they are freed where they are heard.
    std::vector<std::unique_ptr<file_results>> spent;
    bool worker_done = false;

    bool cancelled() const { return cancel->cancelled.load(std::memory_order_relaxed); }
};

// Runs the search on a new thread named "grep" and returns at once; the request is the worker's
// from here and is released on the UI thread after the handler's last call.
void start_search(std::unique_ptr<search_request> request);
// The thread's body, also run directly by tests: every report is posted to the UI thread.
void run_search(std::unique_ptr<search_request> request);

// Expands one folder into files (recursively, not into symbolic links), sorted by path ignoring
// ASCII case with ties broken by bytes, folders and files passing the request's filters.
void collect_folder_files(const std::string& root, search_request& request, std::vector<std::string>& files);
// Reads and decodes one file; returns file_ok, file_unable_to_open or file_too_large.
int32_t load_file_text(const std::string& path, int32_t fallback_encoding, std::u32string& out);
// Decodes bytes: a byte order mark, UTF-16 without one from the zero bytes of the first six,
// valid UTF-8, else the fallback code page (Windows 1252 for 0).
std::u32string decode_file_bytes(const uint8_t* bytes, size_t size, int32_t fallback_encoding);
// Whether any code point is a control character other than ETX, tab, LF, FF and CR.
bool looks_binary(const std::u32string& text);
// The same for the bytes of a UTF-8 text: bytes_look_binary in find_in_files_bytes.h.
// Matches the compiled pattern of the request over text with normalised line endings and fills
// the result (lines with context); returns whether it is to be reported.
class search_matcher;
class search_prefilter;
// With a prefilter, only what can hold a match goes to the matcher; the results are the same.
bool search_text(const std::u32string& text, const search_matcher& matcher, int32_t context_lines, file_results& out,
                 const search_prefilter* prefilter = nullptr);
// The same for the bytes of a UTF-8 text without carriage returns, with a prefilter whose matches
// stay within lines: only the lines that may match and their context are decoded. A file that
// looks binary has the binary status.
// Lines of results already handled, kept for their memory: a search that reports thousands of
// lines takes each line's text room from here instead of the heap.
struct result_line_pool {
    std::vector<result_line> lines;
    // A line with no text or regions, its room kept when it comes from the pool.
    result_line take();
    // Keeps the lines of a result the handler is done with, up to a bound.
    void give(std::vector<result_line>& from);
};

bool search_utf8_lines(const uint8_t* bytes, size_t size, const search_matcher& matcher, int32_t context_lines,
                       file_results& out, const search_prefilter& prefilter, result_line_pool* pool = nullptr);

// The request's pattern, compiled once per search; throws with the engine's message on a bad one.
class search_matcher {
public:
    search_matcher(const std::u32string& find_text, bool regex, bool case_sensitive, bool whole_word);
    ~search_matcher();
    // The built pattern as UTF-8, for error messages.
    const std::string& pattern_text() const { return pattern_text_; }
    // Appends [start, end) of every match; throws the engine's run-time errors. With a prefilter
    // of the same pattern, the engine is not asked again where the rest lacks the required text.
    void find_all(const std::u32string& text, std::vector<std::pair<int64_t, int64_t>>& out,
                  const search_prefilter* prefilter = nullptr) const;
    // The same for the matches in [from, to) of the text.
    void find_between(const std::u32string& text, int64_t from, int64_t to,
                      std::vector<std::pair<int64_t, int64_t>>& out, const search_prefilter* prefilter = nullptr) const;

private:
    struct compiled;
    std::unique_ptr<compiled> compiled_;
    std::string pattern_text_;
};
