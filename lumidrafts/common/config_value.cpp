/*
 * Protects a configuration value against trimming and line splitting, and restores it when it is
 * read. The leading double quote is the only mark of an escaped value, so Unquote can return
 * everything else unchanged.
 */
#include "lumidrafts/common/config_value.h"

#include "lumidrafts/common/string_util.h"

namespace {

// Blank, tab, carriage return, line feed and double quote.
const std::string kQuoteTriggers(" \t\r\n\"");

}  // namespace

std::string QuoteConfigValue(const std::string& value) {
    if (value.empty()) return value;
    // A blank, tab or quote matters only at either end, a line break anywhere. A value that begins
    // with a quote must be escaped too, or Unquote would take that quote for the mark.
    bool needs = kQuoteTriggers.find(value.front()) != std::string::npos ||
                 kQuoteTriggers.find(value.back()) != std::string::npos ||
                 value.find_first_of("\r\n") != std::string::npos;
    if (!needs) return value;
    // Backslashes are doubled first; later, this step would also double those added for tabs and
    // line breaks.
    std::string escaped = ReplaceAll(value, "\\", "\\\\");
    escaped = ReplaceAll(escaped, "\t", "\\t");
    escaped = ReplaceAll(escaped, "\r", "\\r");
    escaped = ReplaceAll(escaped, "\n", "\\n");
    return "\"" + escaped;
}

std::string UnquoteConfigValue(const std::string& stored) {
    if (stored.empty() || stored[0] != '"') return stored;
    std::string out;
    out.reserve(stored.size());
    for (size_t i = 1; i < stored.size(); ++i) {
        char c = stored[i];
        if (c == '\\' && i + 1 < stored.size()) {
            char next = stored[i + 1];
            char decoded = 0;
            if (next == '\\') decoded = '\\';
            else if (next == 't') decoded = '\t';
            else if (next == 'r') decoded = '\r';
            else if (next == 'n') decoded = '\n';
            if (decoded) {
                out += decoded;
                // Both characters are consumed together, so an escaped backslash followed by t
                // stays a backslash and a t and does not become a tab.
                ++i;
                continue;
            }
        }
        // An unknown escape or a lone backslash at the end is kept as it stands.
        out += c;
    }
    return out;
}
