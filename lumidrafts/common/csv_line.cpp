/*
 * Joins fields into one comma-separated line and splits such a line again, with Boost's
 * escaped-list tokenizer as the reader.
 */
#include "lumidrafts/common/csv_line.h"

#include "lumidrafts/common/string_util.h"

#include <boost/tokenizer.hpp>

std::string JoinCsvLine(const std::vector<std::string>& fields) {
    std::string line;
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i) line += ',';
        const std::string& f = fields[i];
        if (f.find_first_of(",\"\\") == std::string::npos) {
            line += f;
            continue;
        }
        // Backslashes go first, so that those added for quotes and commas are not doubled. The
        // fields "a,b" and "c" become a\,b,c.
        std::string escaped = ReplaceAll(f, "\\", "\\\\");
        escaped = ReplaceAll(escaped, "\"", "\\\"");
        escaped = ReplaceAll(escaped, ",", "\\,");
        line += escaped;
    }
    return line;
}

bool ParseCsvLine(const std::string& line, std::vector<std::string>& fields) {
    typedef boost::tokenizer<boost::escaped_list_separator<char>> Tokenizer;
    std::vector<std::string> parsed;
    try {
        Tokenizer tokens(line, boost::escaped_list_separator<char>('\\', ',', '"'));
        // The tokenizer works while it is being iterated, so a bad escape can throw in mid-line.
        // The loop therefore stays inside the try and fills a local list, which reaches fields
        // only after the whole line was read.
        for (const std::string& token : tokens) parsed.push_back(token);
    } catch (const boost::escaped_list_error&) {
        return false;
    }
    fields.insert(fields.end(), parsed.begin(), parsed.end());
    return true;
}
