// The trace log: diagnostic lines appended to one file, opened and closed for every line; off
// until the program gives it a path.
#pragma once

#include <string>

// Stores both paths (the wide one is used when not empty); logging is on when either is set.
// Called once at start-up, before other threads start.
void SetTraceLogPath(const std::string& path, const std::u16string& widePath);

// Appends "[YYYY/MM/DD hh:mm:ss] " and the formatted message (no line break is added) in one
// write, so that lines of several threads never mix. A file that cannot be opened loses the line.
// The format is always the program's own text: outside text goes in through "%s".
void TraceLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
