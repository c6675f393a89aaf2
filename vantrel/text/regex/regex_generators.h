// The code generators that turn a regex syntax tree into a program.
#pragma once

#include <cstdint>
#include <vector>

#include "vantrel/text/regex/regex_char_set.h"
#include "vantrel/text/regex/regex_parser.h"

// The two code generators. Each appends to an empty code vector and returns false when the
// pattern would pass the instruction or work limits (the code is then to be discarded).

// Through a state graph: empty moves removed, common prefixes shared, dispatch tables.
bool generateRegexOptimized(const RegexNode* root, const std::vector<RegexCharSet>& sets, std::vector<uint32_t>& code);

// A plain recursive translation of the tree, ending in Match 0.
bool generateRegexDirect(const RegexNode* root, std::vector<uint32_t>& code);
