/*
 * Tallies a search's reports, asks once for confirmation when the search ends, then replaces in
 * the view of each file that matched. The handler's members carry the totals, paths and any error
 * from the report calls to search_finished, which ends the handler's life. A view still loading
 * has its replacement put off until the load is done.
 */
#include "quillet_text/find_in_files_replace.h"

#include <memory>

#include "core/log.h"
#include "px/dialogs.h"
#include "vantrel/text/text_buffer.h"
#include "vantrel/text/text_buffer_view.h"
#include "vantrel/ui/find_in_view.h"

std::string replace_question_text(int32_t occurrences, int32_t file_count) {
    // Each counted file adds at least one match, so the last form needs no singular: 3 and 1 give
    // "Replace 3 occurrences in one file?".
    if (file_count == 1 && occurrences == 1) return "Replace one occurrence in one file?";
    if (file_count == 1) return "Replace " + std::to_string(occurrences) + " occurrences in one file?";
    return "Replace " + std::to_string(occurrences) + " occurrences across " + std::to_string(file_count) + " files?";
}

void replace_in_view(const SP<TextBufferView>& view, const std::u32string& find_text,
                     const std::u32string& replace_text, uint32_t flags) {
    TextBuffer* b = view->buffer();
    if (!b->isLoading()) {
        replace_all(view, RegionSet(), find_text, replace_text, flags);
        return;
    }
    // The buffer keeps its listeners; this one acts on the first load only.
    auto done = std::make_shared<bool>(false);
    // The strings are captured by value, as the caller's references may end before the load does.
    b->addLoadedListener(nullptr, [view, find_text, replace_text, flags, done] {
        if (*done) return;
        *done = true;
        replace_all(view, RegionSet(), find_text, replace_text, flags);
    });
}

void replace_results_handler::search_begin(int32_t, search_request* request) { request_ = request; }

void replace_results_handler::search_file_results(file_results* result) {
    switch (result->status) {
    case file_unable_to_open: LOG << "Unable to open " << result->path; break;
    case file_binary: LOG << "skipping binary file: " << result->path; break;
    case file_regex_stack: LOG << "Regex exhausted stack searching " << result->path; break;
    case file_regex_complexity: LOG << "Regex complexity too high searching " << result->path; break;
    default: break;
    }
    // Binary files can report matches too; they stay out of the totals and the paths alike, so the
    // question's numbers agree with the list walked later.
    if (result->match_count > 0 && result->status != file_binary) {
        occurrences_ += result->match_count;
        file_count_ += 1;
        paths_.push_back(result->path);
    }
}

void replace_results_handler::search_finished() {
    // Takes ownership, so each return below deletes the handler; it must have been made with new.
    std::unique_ptr<replace_results_handler> self(this);
    if (!request_) return;
    uint32_t flags = 0;
    if (request_->regex) flags |= find_regex;
    if (request_->case_sensitive) flags |= find_case_sensitive;
    if (request_->whole_word) flags |= find_whole_word;
    // Copied before any dialog opens: a dialog runs the UI queue, where the request's deletion is
    // already waiting.
    const std::u32string find_text = request_->find_text;
    request_ = nullptr;
    if (!error_.empty()) {
        // What the search found before it failed is not all there is: nothing is replaced.
        px_show_error_message(nullptr, error_.c_str());
        return;
    }
    if (file_count_ == 0) {
        px_show_message(nullptr, "No matches found");
        return;
    }
    const std::string question = replace_question_text(occurrences_, file_count_);
    if (!px_show_ok_cancel_dialog(nullptr, question.c_str(), "Confirm Replace", "Replace")) return;
    // A path that gives no view is skipped and the rest go on.
    for (const std::string& path : paths_)
        if (SP<TextBufferView> view = open_(path)) replace_in_view(view, find_text, replace_text_, flags);
}

void replace_results_handler::search_error(const std::string& message) {
    LOG << message;
    error_ = message;
    while (!error_.empty() && error_.back() == '\n') error_.pop_back();
}
