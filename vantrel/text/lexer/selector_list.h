// Many selectors side by side, asked which of them fit one scope. The scope is split into
// atoms once per query and every selector is scored over that split.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/substring.h"
#include "vantrel/text/lexer/scope_selector.h"

// An entry's index is its position.
using selector_list = std::vector<std::unique_ptr<selector_node>>;

// Appends the parsed selector; a text that does not parse appends one that never matches.
void push_parsed_selector(selector_list& list, const char* text);

// Replaces out with the indices of every selector that matches, by ascending score and, for
// equal scores, ascending index, so that applying them in order lets the best act last.
void matching_selectors(const selector_list& list, substring scope, std::vector<int32_t>& out);

// The index of the best-scoring selector, the first of equal scores; -1 when none matches.
int32_t best_matching_selector(const selector_list& list, substring scope);

// Whether any selector matches; false for an empty list.
bool any_selector_matches(const selector_list& list, substring scope);
