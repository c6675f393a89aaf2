// Result navigation: the file, line and column that a line of tool output names, through the
// view's settings "result_file_regex" (groups: file, line, column, message), "result_line_regex"
// (groups: line, column, message) and "result_base_dir". UI thread only.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "core/ref_counted.h"
#include "core/substring.h"

class TextBufferView;

// One result; a missing line or column is 0.
struct text_result {
    std::string path;
    int32_t line = 0;
    int32_t column = 0;
    bool operator==(const text_result&) const = default;
};

// Logs how results are read; off until the plugin bridge turns it on.
extern std::atomic<bool> result_regex_logging;

using result_callback_fn = std::function<void(const std::string& path, int32_t line, int32_t column)>;

// A name beginning with "<" as it is; otherwise the name taken in the base folder (an absolute
// name keeps itself, and without a base folder the name stays as given).
std::string result_path(substring base, substring file);

// Reads the result on the line of the offset: the file expression on the line itself, or the
// line expression there and the file expression on the nearest line above. True when found
// and the callback was called.
bool find_result(const SP<TextBufferView>& view, int64_t offset, const result_callback_fn& callback);
