#include "vantrel/text/region.h"

#include "core/byte_reader.h"
#include "core/byte_writer.h"

#include <algorithm>
#include <cstring>

bool Region::intersects(const Region& other) const {
    int64_t b1 = begin(), e1 = end(), b2 = other.begin(), e2 = other.end();
    if (b1 == b2 && e1 == e2) return true;
    auto strictly_inside = [](int64_t p, int64_t lo, int64_t hi) { return lo < p && p < hi; };
    return strictly_inside(b1, b2, e2) || strictly_inside(e1, b2, e2) || strictly_inside(b2, b1, e1) ||
           strictly_inside(e2, b1, e1);
}

bool Region::touches(const Region& other) const {
    if (intersects(other)) return true;
    if (empty() && (a == other.a || a == other.b)) return true;
    return other.empty() && (other.a == a || other.a == b);
}

Region Region::intersection(const Region& other) const {
    if (end() <= other.begin() || begin() >= other.end()) return Region(0, 0);
    return Region(std::max(begin(), other.begin()), std::min(end(), other.end()));
}

Region Region::cover(const Region& other) const {
    int64_t lo = std::min(begin(), other.begin());
    int64_t hi = std::max(end(), other.end());
    return reversed() ? Region(hi, lo) : Region(lo, hi);
}

void write_region(byte_writer& writer, const Region& region) {
    uint64_t x_bits;
    std::memcpy(&x_bits, &region.x, sizeof x_bits);
    writer.write_u64(static_cast<uint64_t>(region.a));
    writer.write_u64(static_cast<uint64_t>(region.b));
    writer.write_u64(x_bits);
}

Region read_region(byte_reader& reader) {
    uint64_t a, b, x_bits;
    reader.read_u64(a);
    reader.read_u64(b);
    reader.read_u64(x_bits);
    Region r(static_cast<int64_t>(a), static_cast<int64_t>(b));
    std::memcpy(&r.x, &x_bits, sizeof x_bits);
    return r;
}

namespace {

// p precedes q; regions with the same ends are equivalent, non-empty regions that only touch
// stay apart, and an empty region is equivalent to every region it touches or lies in.
bool precedes(const Region& p, const Region& q) {
    if (p.sameEnds(q)) return false;
    if (!p.empty() && !q.empty()) return p.end() <= q.begin();
    return p.end() < q.begin();
}

}  // namespace

void RegionSet::add(const Region& region) {
    ++changes_;
    auto first = std::lower_bound(regions_.begin(), regions_.end(), region,
                                  [](const Region& p, const Region& r) { return precedes(p, r); });
    auto last = std::upper_bound(first, regions_.end(), region,
                                 [](const Region& r, const Region& q) { return precedes(r, q); });
    if (first == last) {
        regions_.insert(first, region);
        return;
    }
    Region merged = region;
    for (auto it = first; it != last; ++it) merged = merged.cover(*it);
    *first = merged;
    regions_.erase(first + 1, last);
}

void RegionSet::addAll(const RegionSet& other) {
    for (const Region& r : other.regions_) add(r);
}

void RegionSet::subtract(const Region& region) {
    ++changes_;
    const int64_t lo = region.begin(), hi = region.end();
    for (size_t i = 0; i < regions_.size();) {
        const Region p = regions_[i];
        const int64_t pb = p.begin(), pe = p.end();
        if (pb >= lo && pe <= hi) {
            regions_.erase(regions_.begin() + static_cast<ptrdiff_t>(i));
            continue;
        }
        if (pb < lo && pe > hi) {
            regions_[i] = Region(pb, lo);
            add(Region(hi, pe));
            return;
        }
        if (pb < lo && lo <= pe) {
            regions_[i] = p.reversed() ? Region(lo, pb) : Region(pb, lo);
        } else if (pb <= hi && hi <= pe) {
            regions_[i] = p.reversed() ? Region(pe, hi) : Region(hi, pe);
        }
        ++i;
    }
}

void RegionSet::erase(size_t position) {
    ++changes_;
    regions_.erase(regions_.begin() + static_cast<ptrdiff_t>(position));
}

void RegionSet::append(const Region& region) {
    ++changes_;
    regions_.push_back(region);
}

void RegionSet::set(size_t index, const Region& region) {
    ++changes_;
    regions_[index] = region;
}

void RegionSet::clamp(int64_t lo, int64_t hi) {
    ++changes_;
    for (Region& r : regions_) {
        r.a = std::clamp(r.a, lo, hi);
        r.b = std::clamp(r.b, lo, hi);
    }
    dropDuplicates();
}

void RegionSet::removeDuplicates() {
    ++changes_;
    dropDuplicates();
}

void RegionSet::dropDuplicates() {
    for (size_t i = regions_.size(); i-- > 1;) {
        if (regions_[i].sameEnds(regions_[i - 1])) regions_.erase(regions_.begin() + static_cast<ptrdiff_t>(i));
    }
}

void RegionSet::removeEmpty() {
    ++changes_;
    for (size_t i = regions_.size(); i-- > 0;) {
        if (regions_[i].empty()) regions_.erase(regions_.begin() + static_cast<ptrdiff_t>(i));
    }
}

void RegionSet::clear() {
    ++changes_;
    regions_.clear();
}

bool RegionSet::covers(const Region& region) const {
    for (const Region& r : regions_) {
        if (r.begin() <= region.begin() && region.end() <= r.end()) return true;
    }
    return false;
}

void RegionSet::shiftForInsert(int64_t point, int64_t count, bool caretStays, bool resetX) {
    for (Region& r : regions_) {
        if (r.empty()) {
            if (caretStays ? r.a > point : r.a >= point) r.a = r.b = r.a + count;
        } else {
            int64_t& lower = r.a < r.b ? r.a : r.b;
            int64_t& upper = r.a < r.b ? r.b : r.a;
            if (lower >= point) lower += count;
            if (upper > point) upper += count;
        }
        if (resetX) r.x = -1.0;
    }
}

void RegionSet::shiftForErase(const Region& range, bool resetX) {
    const int64_t lo = range.begin(), hi = range.end();
    auto move = [lo, hi](int64_t p) {
        if (p >= lo && p <= hi) return lo;
        return p > hi ? p - (hi - lo) : p;
    };
    size_t kept = 0;
    for (size_t i = 0; i < regions_.size(); ++i) {
        Region r = regions_[i];
        r.a = move(r.a);
        r.b = move(r.b);
        if (kept > 0 && r.sameEnds(regions_[kept - 1])) continue;
        if (resetX) r.x = -1.0;
        regions_[kept++] = r;
    }
    regions_.resize(kept);
}
