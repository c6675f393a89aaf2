/*
 * Reads tool output with regular expressions from the view's settings, one line at a time.
 * next_result selects the next match in the text and hands its position to find_result, which
 * works out the file, line and column and calls the callback. find_all_results collects results
 * for the whole text in one walk. The expressions are read anew on each call, so changed settings
 * count from the next one, and an empty file expression turns all three off.
 */
#include "vantrel/ui/result_navigation.h"

#include <algorithm>
#include <charconv>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "core/log.h"
#include "core/path.h"
#include "core/settings.h"
#include "core/utf.h"
#include "vantrel/text/text_buffer.h"
#include "vantrel/text/text_buffer_view.h"
#include "vantrel/text/util/utf32_regex.h"
#include "vantrel/ui/edit_operations.h"
#include "vantrel/ui/find_in_view.h"
#include "vantrel/ui/notification_manager.h"
#include "vantrel/ui/vantrel_text_control.h"

std::atomic<bool> result_regex_logging{false};

namespace {

using line_match = boost::match_results<const char32_t*>;

struct result_expressions {
    std::string file;  // result_file_regex
    std::string line;  // result_line_regex
    std::string base;  // result_base_dir, internal form
};

// Absent settings, a missing key and a value that is not a string all read as empty, which callers
// take as not set.
std::string string_setting(const settings* s, const char* key) {
    if (!s) return std::string();
    const value* v = s->get(key);
    return v && v->is_string() ? v->as_string().str() : std::string();
}

result_expressions read_expressions(TextBufferView* view) {
    const settings* s = view->viewSettings().get();
    result_expressions out;
    out.file = string_setting(s, "result_file_regex");
    out.line = string_setting(s, "result_line_regex");
    out.base = to_internal_path(string_setting(s, "result_base_dir"));
    return out;
}

// The match holds pointers into the line, so the line must stay alive and unchanged while m is
// used.
bool search_line(const std::u32string& line, const utf32_regex& re, line_match& m) {
    return boost::regex_search(line.data(), line.data() + line.size(), m, re);
}

// An expression may have fewer groups than asked for, or an optional group that took no part; both
// count as absent.
bool has_group(const line_match& m, size_t i) { return m.size() > i && m[i].matched; }

std::string group(const line_match& m, size_t i) {
    if (!has_group(m, i)) return std::string();
    return utf32_to_utf8(usubstring(m[i].first, m[i].second));
}

// Digits of a group as a number; anything else is 0.
int32_t number(const std::string& text) {
    // The whole text must be used up: "12" gives 12, while "12a", an empty text and the too large
    // "99999999999" give 0.
    int32_t n = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    return ec == std::errc() && end == text.data() + text.size() ? n : 0;
}

void show_status(const std::string& text) {
    if (NotificationManager* n = NotificationManager::instance()) n->statusMessage(text);
}

std::u32string line_text(TextBuffer* buffer, int32_t row) {
    const int64_t start = buffer->textPoint(row, 0);
    return buffer->substr(line_region(buffer, start));
}

}  // namespace

std::string result_path(substring base, substring file) {
    if (!file.empty() && file[0] == '<') return file.str();
    // Joined with nothing, a relative name would turn into one at the root.
    if (base.empty()) return file.str();
    return join_path(base, file);
}

// A file match on the offset's own line wins even if its line number is 0; the line expression
// needs a line other than 0 to count.
bool find_result(const SP<TextBufferView>& view, int64_t offset, const result_callback_fn& callback) {
    TextBuffer* buffer = view->buffer();
    const result_expressions ex = read_expressions(view.get());
    if (ex.file.empty()) {
        if (result_regex_logging) LOG << "no result_file_regex";
        return false;
    }
    offset = std::clamp<int64_t>(offset, 0, buffer->size());
    const std::u32string line = buffer->substr(line_region(buffer, offset));
    auto call = [&](const std::string& path, int32_t l, int32_t c) {
        if (callback) callback(path, l, c);
        return true;
    };

    std::optional<utf32_regex> file_re;
    std::string file_error;
    try {
        file_re.emplace(utf8_to_utf32(ex.file));
        line_match m;
        if (search_line(line, *file_re, m)) {
            const std::string file = group(m, 1), l = group(m, 2), c = group(m, 3);
            if (has_group(m, 4)) show_status(group(m, 4));
            const std::string path = result_path(ex.base, to_internal_path(file));
            if (result_regex_logging)
                LOG << "found result file, line, col of [" << file << "], [" << l << "], [" << c
                    << "] full path: " << path;
            return call(path, number(l), number(c));
        }
    } catch (const std::exception& e) {
        LOG << e.what();
        // Compiling and searching can both throw. An empty file_re means the expression did not
        // compile; if only the search failed, the lines above are still tried.
        if (!file_re) file_error = e.what();
    }

    int32_t l = 0, c = 0;
    if (!ex.line.empty()) {
        try {
            const utf32_regex line_re(utf8_to_utf32(ex.line));
            line_match m;
            if (search_line(line, line_re, m)) {
                l = number(group(m, 1));
                c = number(group(m, 2));
                if (has_group(m, 3)) show_status(group(m, 3));
            }
        } catch (const std::exception& e) {
            LOG << e.what();
            l = c = 0;
        }
    }
    // Zero covers no line expression, no match, an unreadable number and a failed expression
    // alike.
    if (l == 0) return false;
    if (!file_re) {
        // An expression that does not compile fails the same way on every line above.
        LOG << "error " << file_error << " in regex: " << ex.file;
        return false;
    }

    int32_t row = 0, column = 0;
    buffer->rowcol(offset, row, column);
    // Walks up to row 0, beginning with the offset's own row. If that line gave 12 and 5 and the
    // nearest file match is three rows higher, the callback gets that file with 12 and 5.
    for (; row >= 0; --row) {
        try {
            const std::u32string above = line_text(buffer, row);
            line_match m;
            if (!search_line(above, *file_re, m)) continue;
            const std::string file = group(m, 1);
            const std::string path = result_path(ex.base, file);
            if (result_regex_logging)
                LOG << "found result file: " << file << " line: " << l << " col: " << c << " full path: " << path;
            return call(path, l, c);
        } catch (const std::exception& e) {
            // A search that throws costs only its own row; the walk goes on.
            LOG << "error " << e.what() << " in regex: " << ex.file;
        }
    }
    return false;
}

bool vantrel_text_control::next_result(bool forward) {
    const result_expressions ex = read_expressions(view_.get());
    if (ex.file.empty()) return false;
    // With a line expression set, its matches are the stops, and lines that only name a file are
    // passed over.
    const std::string& pattern = ex.line.empty() ? ex.file : ex.line;
    uint32_t flags = find_regex | find_case_sensitive;
    if (!forward) flags |= find_reverse;
    if (find_and_select(view_, RegionSet(), utf8_to_utf32(pattern), flags)) {
        const RegionSet& sel = view_->sel();
        // The selection has already moved at this point, even if no result can be read there and
        // false is returned.
        return find_result(view_, sel[sel.size() - 1].a, result_callback);
    }
    show_status("No more results");
    return false;
}

// One walk down the text, remembering the file of the nearest line above that the file
// expression matched, gives for each line holding a match what find_result gives there.
void vantrel_text_control::find_all_results(std::vector<text_result>& out) {
    const result_expressions ex = read_expressions(view_.get());
    if (ex.file.empty()) return;
    const bool by_line = !ex.line.empty();
    TextBuffer* b = buffer();
    RegionSet matches;
    try {
        // An expression that fails here ends the call with nothing added to out.
        b->findAll(utf8_to_utf32(by_line ? ex.line : ex.file), 0, matches);
    } catch (const std::exception& e) {
        LOG << "error: " << e.what() << " from setting " << (by_line ? "result_line_regex" : "result_file_regex")
            << ".";
        return;
    }
    if (matches.empty()) return;

    std::optional<utf32_regex> file_re, line_re;
    try {
        file_re.emplace(utf8_to_utf32(ex.file));
        if (by_line) line_re.emplace(utf8_to_utf32(ex.line));
    } catch (const std::exception& e) {
        // Every result needs the file expression, on its line or above.
        LOG << "error " << e.what() << " in regex: " << ex.file;
        return;
    }

    // Compares with the last entry only: repeats in a row collapse, but a result that comes back
    // later is kept.
    auto add = [&out](text_result r) {
        if (out.empty() || !(out.back() == r)) out.push_back(std::move(r));
    };
    auto search = [](const std::u32string& line, const utf32_regex& re, line_match& m) {
        try {
            return search_line(line, re, m);
        } catch (const std::exception& e) {
            LOG << "error " << e.what() << " in a result expression";
            return false;
        }
    };

    const std::u32string text = b->allText();
    std::optional<std::string> nearest_file;  // group 1 of the last line the file expression matched
    size_t mi = 0;
    size_t start = 0;
    std::u32string line;
    // Ends with the last match, so text after its line is not read.
    while (mi < matches.size()) {
        size_t end = text.find(U'\n', start);
        if (end == std::u32string::npos) end = text.size();
        bool holds_match = false;
        // Relies on the matches being in order of position. All that begin on this line, its line
        // break included, count once: on a line from 0 to 10, matches at 3 and 7 give one result.
        while (mi < matches.size() && matches[mi].begin() <= static_cast<int64_t>(end)) {
            holds_match = true;
            ++mi;
        }
        line.assign(text, start, end - start);
        line_match fm;
        const bool file_line = search(line, *file_re, fm);
        if (holds_match) {
            // The file expression goes first, as in find_result; the line expression counts only
            // where it fails and a file was seen above.
            if (file_line) {
                add({result_path(ex.base, to_internal_path(group(fm, 1))), number(group(fm, 2)), number(group(fm, 3))});
            } else if (by_line && nearest_file) {
                line_match lm;
                if (search(line, *line_re, lm)) {
                    const int32_t l = number(group(lm, 1));
                    if (l != 0) add({result_path(ex.base, *nearest_file), l, number(group(lm, 2))});
                }
            }
        }
        // Any line walked can name the file for those below, whether it holds a match or not. The
        // name is a copy, since fm points into the line text that the next turn replaces.
        if (file_line) nearest_file = group(fm, 1);
        // The last line has no break after it, and going on would put start beyond the text.
        if (end == text.size()) break;
        start = end + 1;
    }
}
