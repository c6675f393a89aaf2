// Find in files results as text: the handler that writes a search's header, one block per file
// and the summary, and the writer that appends that text with its match regions to a results
// view (only while the view's "output_tag" is the search's).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/ref_counted.h"
#include "quillet_text/find_in_files_search.h"
#include "vantrel/text/region.h"

class TextBufferView;
class text_sheet;

using results_writer =
    std::function<void(const std::u32string& text, const std::vector<Region>& regions, search_request* request)>;

// A file's block waits until the UI queue has run what was posted with it: files reported while
// the view was busy go in as one insertion (one selection snapshot, one relayout, one redraw).
// The header, an error and the summary are written at once, with the blocks still waiting
// before them in the same insertion.
class textual_results_handler : public search_result_handler {
public:
    // The most characters of file blocks that wait for the view before they go in at once: a
    // megabyte of text, which the processor's caches still hold while the view takes it in and
    // which the next batch reuses. A view that fell behind a search with many matches took
    // batches of several megabytes, each written into freshly mapped memory and read back from
    // main memory by every pass over it, and spent a fifth more time on the same results. Each
    // insertion also makes two synchronous calls to the plugin host, so batches stay this large.
    static constexpr size_t batch_chars = size_t(256) << 10;

    explicit textual_results_handler(results_writer writer);
    // Writes what is still waiting (a cancelled search's handler is deleted without its end).
    ~textual_results_handler() override;

    void search_begin(int32_t file_count, search_request* request) override;
    void search_file_results(file_results* result) override;
    // Writes the summary and destroys the handler.
    void search_finished() override;
    void search_error(const std::string& message) override;

private:
    struct pending_blocks {
        results_writer writer;
        search_request* request = nullptr;
        std::u32string text;
        std::vector<Region> regions;
        bool flush_posted = false;
        void flush();
    };
    // The header, an error or the summary: after the blocks waiting, with them, at once.
    void write(const std::string& text);
    void queue_block(std::u32string block, std::vector<Region> regions);
    // After a block was put into the waiting text: written at once when the batch is full, else
    // by a flush posted behind it.
    void block_added();

    std::shared_ptr<pending_blocks> pending_;  // the posted flush holds it weakly
    search_request* request_ = nullptr;
    int32_t total_matches_ = 0;
    int32_t files_with_matches_ = 0;
};

// The header line of a search ("Searching 2 files for ...") and its blank line.
std::string search_header_text(int32_t file_count, const std::u32string& find_text, bool regex, bool case_sensitive,
                               bool whole_word);
// "3 matches across 2 files\n", "1 match in 1 file\n", "0 matches".
std::string search_summary_text(int32_t total_matches, int32_t files_with_matches);

// The view's "output_tag" (an int, or a double truncated); 0 when missing.
int32_t results_output_tag(TextBufferView* view);
// Appends to the view when its tag is the request's; results never become undoable edits.
void append_results(const std::u32string& text, const std::vector<Region>& regions, search_request* request,
                    const SP<TextBufferView>& view);
// Readies a view for a new search's results: settings, syntax, a new tag (stored in the request).
void prepare_results_settings(TextBufferView* view, search_request& request);

// A "Find Results" sheet: that name, no file, a scratch buffer.
bool is_find_results_view(text_sheet* sheet);
