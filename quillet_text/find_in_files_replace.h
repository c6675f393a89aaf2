// Replace in files: a search whose reports are counted, confirmed once it is finished, and then
// applied to each file's buffer in the window (saving is left to the user).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/ref_counted.h"
#include "quillet_text/find_in_files_search.h"

class TextBufferView;

class replace_results_handler : public search_result_handler {
public:
    // Opens a path in the window and gives its text view; null when it is not a text sheet or
    // the window has gone.
    using open_function = std::function<SP<TextBufferView>(const std::string& path)>;

    replace_results_handler(std::u32string replace_text, open_function open)
        : replace_text_(std::move(replace_text)), open_(std::move(open)) {}

    void search_begin(int32_t file_count, search_request* request) override;
    void search_file_results(file_results* result) override;
    // Asks, applies when confirmed, and destroys the handler in every outcome.
    void search_finished() override;
    void search_error(const std::string& message) override;

private:
    std::u32string replace_text_;
    open_function open_;
    search_request* request_ = nullptr;
    int32_t occurrences_ = 0;
    int32_t file_count_ = 0;
    std::vector<std::string> paths_;
    std::string error_;  // the search failed: said instead of the question
};

// "Replace one occurrence in one file?" and its plural forms.
std::string replace_question_text(int32_t occurrences, int32_t file_count);
// Replaces every match in the view's buffer now, or once its load has finished.
void replace_in_view(const SP<TextBufferView>& view, const std::u32string& find_text,
                     const std::u32string& replace_text, uint32_t flags);
