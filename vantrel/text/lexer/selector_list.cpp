/*
 * Scores the trees of a selector_list against one scope and reports positions in the list. The
 * three queries differ in what they keep: all positive scores in sorted order, the highest one, or
 * just whether there is one, where the search stops at the first hit.
 */
#include "vantrel/text/lexer/selector_list.h"

#include <algorithm>
#include <utility>

void push_parsed_selector(selector_list& list, const char* text) { list.push_back(parse_selector(text)); }

void matching_selectors(const selector_list& list, substring scope, std::vector<int32_t>& out) {
    substring atoms[max_scope_atoms];
    const size_t n = split_scope_atoms(scope, atoms, max_scope_atoms);
    std::vector<std::pair<uint64_t, int32_t>> scored;
    for (size_t i = 0; i < list.size(); ++i) {
        const uint64_t score = list[i]->match(atoms, atoms + n);
        if (score > 0) scored.emplace_back(score, static_cast<int32_t>(i));
    }
    // Pairs compare by score first and index second, which puts equal scores in ascending index
    // order.
    std::sort(scored.begin(), scored.end());
    out.clear();
    for (const auto& entry : scored) out.push_back(entry.second);
}

int32_t best_matching_selector(const selector_list& list, substring scope) {
    substring atoms[max_scope_atoms];
    const size_t n = split_scope_atoms(scope, atoms, max_scope_atoms);
    int32_t best = -1;
    uint64_t best_score = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        const uint64_t score = list[i]->match(atoms, atoms + n);
        // The strict comparison leaves out a score of 0 and keeps the earlier of equal ones.
        if (score > best_score) {
            best_score = score;
            best = static_cast<int32_t>(i);
        }
    }
    return best;
}

bool any_selector_matches(const selector_list& list, substring scope) {
    substring atoms[max_scope_atoms];
    const size_t n = split_scope_atoms(scope, atoms, max_scope_atoms);
    for (const auto& selector : list)
        if (selector->match(atoms, atoms + n) > 0) return true;
    return false;
}
