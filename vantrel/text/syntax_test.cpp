/*
 * Parses the assertions of a syntax test and checks them against the scopes a real text buffer
 * assigns. parse_syntax_test reads the header first, since its comment markers are what later
 * lines are searched for, then ties each assertion line to the last line that was not one.
 * run_syntax_test puts the whole text, assertions included, into a buffer with the named syntax
 * and asks for a match at each marked character. The parsed substrings point into the caller's
 * text, which must outlive them. A test that cannot be read or parsed yields one failed check
 * instead of an empty, passing result.
 */
#include "vantrel/text/syntax_test.h"

#include <cstdio>

#include "core/file.h"
#include "core/utf.h"
#include "vantrel/text/line_endings.h"
#include "vantrel/text/syntax_loader.h"
#include "vantrel/text/text_buffer.h"

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

substring trim_blanks(substring s) {
    const char* b = s.begin();
    const char* e = s.end();
    while (b < e && is_blank(*b)) ++b;
    while (e > b && is_blank(e[-1])) --e;
    return substring(b, e);
}

// The first occurrence of needle at or after from, or null.
const char* find_text(const char* from, const char* end, substring needle) {
    // An empty needle is never found; the search for an empty comment_end relies on this.
    if (needle.empty() || size_t(end - from) < needle.size()) return nullptr;
    for (const char* p = from; p + needle.size() <= end; ++p)
        if (substring(p, p + needle.size()) == needle) return p;
    return nullptr;
}

// Cut at LF, CR and CR LF; a last line without a break counts when it is not empty.
std::vector<substring> split_lines(substring text) {
    // "a\r\nb\n" gives "a" and "b": CR LF is one break, and nothing follows the last one. Blank
    // lines in between are kept, so that indexes stay true line numbers.
    std::vector<substring> lines;
    const char* start = text.begin();
    const char* p = start;
    while (p < text.end()) {
        if (*p == '\n' || *p == '\r') {
            lines.emplace_back(start, p);
            if (*p == '\r' && p + 1 < text.end() && p[1] == '\n') ++p;
            start = ++p;
        } else {
            ++p;
        }
    }
    if (start < text.end()) lines.emplace_back(start, text.end());
    return lines;
}

substring leading_whitespace(substring line) {
    const char* p = line.begin();
    while (p < line.end() && is_blank(*p)) ++p;
    return substring(line.begin(), p);
}

}  // namespace

bool parse_syntax_test_header(substring first_line, syntax_test_header& header, std::string& message) {
    const char* marker = find_text(first_line.begin(), first_line.end(), "SYNTAX TEST");
    if (!marker) {
        message = "unable to find SYNTAX TEST marker";
        return false;
    }
    header.comment_start = trim_blanks(substring(first_line.begin(), marker));
    // Without a comment start no line could be recognised as an assertion, and the test would pass
    // with nothing checked.
    if (header.comment_start.empty()) {
        message = "unable to determine comment start marker";
        return false;
    }
    // 11 is the length of "SYNTAX TEST".
    const char* after = marker + 11;
    const char* open = find_text(after, first_line.end(), "\"");
    if (!open) {
        message = "missing syntax marker";
        return false;
    }
    const char* close = find_text(open + 1, first_line.end(), "\"");
    if (!close) {
        message = "unclosed quote";
        return false;
    }
    header.syntax_path = substring(open + 1, close);
    header.comment_end = trim_blanks(substring(close + 1, first_line.end()));
    return true;
}

bool parse_syntax_test(substring text, substring& syntax_path, std::vector<syntax_test_assertion>& assertions,
                       std::string& message, int32_t& line) {
    const std::vector<substring> lines = split_lines(text);
    line = 1;
    if (lines.empty()) {
        message = "no data";
        return false;
    }
    syntax_test_header header;
    if (!parse_syntax_test_header(lines[0], header, message)) return false;
    syntax_path = header.syntax_path;

    // Moves only on lines that are not assertions, so several assertion lines in a row all test
    // the same line above them.
    int32_t tested = 1;  // the header is the first tested line
    for (size_t i = 0; i < lines.size(); ++i) {
        const substring l = lines[i];
        const int32_t number = int32_t(i) + 1;
        const char* marker = find_text(l.begin(), l.end(), header.comment_start);
        const char* caret = marker ? find_text(marker + header.comment_start.size(), l.end(), "^") : nullptr;
        // A caret takes precedence: "<-" is looked for only where there is none. A comment with
        // neither is ordinary text and can itself be tested.
        const char* arrow = marker && !caret ? find_text(marker + header.comment_start.size(), l.end(), "<-") : nullptr;
        if (!caret && !arrow) {
            tested = number;
            continue;
        }
        // The assertion line's indentation must line up with the tested line's.
        const substring own = leading_whitespace(l);
        const substring theirs = leading_whitespace(lines[size_t(tested) - 1]);
        // Only the shared part is compared. Two spaces over four pass, but a tab against a space
        // fails, because equal columns would then not be the same place on the screen.
        const size_t common = std::min(own.size(), theirs.size());
        if (!(substring(own.begin(), own.begin() + common) == substring(theirs.begin(), theirs.begin() + common))) {
            message = "mismatched whitespace";
            line = number;
            return false;
        }
        // A tab after the indentation would show the caret at another column than its offset in
        // the line, which is what gets tested.
        if (find_text(own.end(), l.end(), "\t")) {
            message = "interior tabs, please use spaces only";
            line = number;
            return false;
        }
        syntax_test_assertion a;
        a.line = tested;
        const char* selector_start;
        if (caret) {
            // For "//  ^ variable" the caret is at offset 4, so column is 5 and count 1, which is
            // the x of "int x;" above. "^^^" at the same place would give count 3.
            a.column = int32_t(caret - l.begin()) + 1;
            const char* p = caret;
            while (p < l.end() && *p == '^') ++p;
            a.count = int32_t(p - caret);
            selector_start = p;
        } else {
            // The arrow's own position is ignored; what counts is where the comment starts. "// <-
            // storage.type" at the line's start tests column 1.
            a.column = int32_t(marker - l.begin()) + 1;
            a.count = 1;
            selector_start = arrow + 2;
        }
        const char* selector_end = l.end();
        // With an empty comment_end the search finds nothing and the selector runs to the end of
        // the line.
        if (const char* end_marker = find_text(selector_start, l.end(), header.comment_end)) selector_end = end_marker;
        a.selector = trim_blanks(substring(selector_start, selector_end));
        assertions.push_back(a);
    }
    return true;
}

syntax_test_result run_syntax_test(const std::string& path, substring text, SyntaxLoader* loader,
                                   StylerManager* styler_manager) {
    syntax_test_result result;
    substring syntax_path;
    std::vector<syntax_test_assertion> assertions;
    std::string message;
    int32_t line = 0;
    if (!parse_syntax_test(text, syntax_path, assertions, message, line)) {
        char buf[1024];
        std::snprintf(buf, sizeof buf, "%s:%d: %s", path.c_str(), line, message.c_str());
        result.checks = 1;
        result.failures.push_back(buf);
        return result;
    }

    SP<TextBuffer> buffer(new TextBuffer(loader, styler_manager, nullptr, nullptr));
    if (loader) buffer->storage().setSyntax(loader->getSyntax(syntax_path.str()));
    std::u32string content = utf8_to_utf32(text);
    // Line endings are normalised in place, and the string is then cut at the returned end.
    int32_t state = 0;
    content.resize(
        size_t(normalise_line_endings(content.data(), content.data() + content.size(), state) - content.data()));
    // Inserted raw, so that tabs are not expanded and the columns taken from the file still fit.
    buffer->insertCharacters(0, content, true);

    for (const syntax_test_assertion& a : assertions) {
        const std::string selector = a.selector.str();
        for (int32_t i = 0; i < a.count; ++i) {
            // Rows and columns count from 0 here but from 1 in the assertion. Column 5 with count
            // 3 asks for columns 4, 5 and 6, each a check of its own.
            const int64_t point = buffer->textPoint(a.line - 1, a.column - 1 + i);
            ++result.checks;
            if (buffer->matchSelector(point, selector) > 0) continue;
            const std::string scope = trim_blanks(buffer->scopeNameAt(point)).str();
            char buf[1024];
            std::snprintf(buf, sizeof buf, "%s:%d:%d: [%s] does not match scope [%s]", path.c_str(), a.line,
                          a.column + i, selector.c_str(), scope.c_str());
            result.failures.push_back(buf);
        }
    }
    return result;
}

syntax_test_result run_syntax_test_file(const std::string& path, SyntaxLoader* loader, StylerManager* styler_manager) {
    std::string text;
    if (!read_file(path.c_str(), text, kSyntaxTestReadLimit)) {
        syntax_test_result result;
        result.checks = 1;
        result.failures.push_back(path + ": unable to read file");
        return result;
    }
    return run_syntax_test(path, text, loader, styler_manager);
}
