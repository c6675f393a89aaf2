// Backslash-escaped comma-separated record lines.
#pragma once

#include <string>
#include <vector>

// Comma-separated record lines of the editor's objects. Fields are escaped with backslashes
// (backslash, double quote and comma), never enclosed in quotes.
std::string JoinCsvLine(const std::vector<std::string>& fields);

// Appends the fields of a line. A backslash before anything other than a backslash, comma,
// double quote or "n", or at the very end, makes the line unreadable: false, nothing appended.
bool ParseCsvLine(const std::string& line, std::vector<std::string>& fields);
