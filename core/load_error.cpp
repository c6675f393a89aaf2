/*
 * Builds the one text shape of a load_error: the action, the message, then the locations, where a
 * single one continues the sentence and several get an indented line each.
 */
#include "core/load_error.h"

#include <ostream>

#include "core/path.h"

namespace {
void append_position(std::string& text, const load_error::location& at) {
    // Appended piece by piece: "literal" + temporary trips a false -Wrestrict in g++ 12.
    if (at.line != -1) text.append(":").append(std::to_string(int64_t(at.line) + 1));
    if (at.column != -1) text.append(":").append(std::to_string(int64_t(at.column) + 1));
}
}  // namespace

// The reference returned is valid only until the next location is added.
load_error::location& load_error::add_location(const std::string& file, int32_t line, int32_t column) {
    locations.push_back(location{file, line, column});
    return locations.back();
}

std::string load_error::text() const {
    std::string text;
    if (!action.empty()) {
        text = "Error trying to " + action;
        if (!message.empty()) text += ": ";
    }
    text += message;
    if (locations.size() == 1) {
        text += " in " + to_native_path(locations[0].file);
        append_position(text, locations[0]);
    } else {
        for (const location& at : locations) {
            if (!text.empty()) text += '\n';
            text += "  " + at.file;
            append_position(text, at);
        }
    }
    if (text.empty()) text = "Unknown error";
    return text;
}

std::ostream& operator<<(std::ostream& out, const load_error& error) { return out << error.text(); }
