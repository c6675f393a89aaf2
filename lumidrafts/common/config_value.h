// Quoting of values written to key = value files.
#pragma once

#include <string>

// Values of key = value files. A value that would not survive the reader's trimming or its line
// splitting is written as one double quote followed by the backslash-escaped text; no closing
// quote is written or expected.
std::string QuoteConfigValue(const std::string& value);
std::string UnquoteConfigValue(const std::string& stored);
