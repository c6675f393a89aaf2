#include "lumidrafts/common/natural_sort.h"

#include <algorithm>
#include <cstdint>

namespace {

// The comparison key of the item at pos, advancing pos past it.
uint64_t NextKey(const std::string& s, size_t& pos) {
    unsigned char c = static_cast<unsigned char>(s[pos]);
    if (c >= '0' && c <= '9') {
        uint64_t value = 0;
        while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') {
            value = value * 10 + static_cast<uint64_t>(s[pos] - '0');
            ++pos;
        }
        return value + 256;
    }
    ++pos;
    if (c >= 'A' && c <= 'Z') c = static_cast<unsigned char>(c - 'A' + 'a');
    return c;
}

}  // namespace

int NaturalCompare(const std::string& a, const std::string& b) {
    if (&a == &b) return 0;
    size_t i = 0, j = 0;
    for (;;) {
        if (i >= a.size()) return j >= b.size() ? 0 : -1;
        if (j >= b.size()) return 1;
        uint64_t ka = NextKey(a, i);
        uint64_t kb = NextKey(b, j);
        if (ka != kb) return ka < kb ? -1 : 1;
    }
}

bool NaturalLess(const std::string& a, const std::string& b) { return NaturalCompare(a, b) == -1; }

void SortNatural(std::vector<std::string>& items) { std::stable_sort(items.begin(), items.end(), NaturalLess); }
