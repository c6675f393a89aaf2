// Number-aware comparison and sorting of names.
#pragma once

#include <string>
#include <vector>

// Number-aware comparison: digit runs compare by value and after every other byte, ASCII letters
// ignore case. -1, 0 or 1.
int NaturalCompare(const std::string& a, const std::string& b);
bool NaturalLess(const std::string& a, const std::string& b);

// Stable ascending sort by NaturalLess.
void SortNatural(std::vector<std::string>& items);
