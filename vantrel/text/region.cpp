/*
 * Does the arithmetic on text spans and keeps a list of them in step with edits. Methods that
 * rewrite the list first settle the pending shift, so that they see exact offsets, then raise the
 * change counter and mark a sorted order as unknown where they may disturb it. The two edit
 * adjustments leave the counter alone: on a sorted list they find the regions at the edit by
 * binary search, rewrite those, and leave the tail to a shift that later reads apply. An unsorted
 * list is rewritten whole instead.
 */
#include "vantrel/text/region.h"

#include "core/byte_reader.h"
#include "core/byte_writer.h"

#include <algorithm>
#include <cstring>

bool Region::intersects(const Region& other) const {
    int64_t b1 = begin(), e1 = end(), b2 = other.begin(), e2 = other.end();
    // Equal spans need their own test, since neither has an end strictly inside the other. (0, 5)
    // and (5, 9) fail all tests, while a caret at 5 intersects (0, 9).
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
    // An overlap of zero length at an edge also gives (0, 0), but a caret strictly inside the
    // other span comes back as itself.
    if (end() <= other.begin() || begin() >= other.end()) return Region(0, 0);
    return Region(std::max(begin(), other.begin()), std::min(end(), other.end()));
}

Region Region::cover(const Region& other) const {
    int64_t lo = std::min(begin(), other.begin());
    int64_t hi = std::max(end(), other.end());
    // The result is built from offsets alone, so x falls back to -1.
    return reversed() ? Region(hi, lo) : Region(lo, hi);
}

void write_region(byte_writer& writer, const Region& region) {
    uint64_t x_bits;
    // Copying the bits keeps x exact. read_region takes the three values in this same order.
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
    // (0, 5) precedes (5, 9), but neither precedes nor follows a caret at 5. Adding that caret to
    // the two therefore joins them into (0, 9).
    if (!p.empty() && !q.empty()) return p.end() <= q.begin();
    return p.end() < q.begin();
}

}  // namespace

void RegionSet::add(const Region& region) {
    // The searches below read the stored offsets directly, so a pending shift has to be applied
    // first.
    settleBelow(regions_.size());
    ++changes_;
    if (region.x != -1.0) xs_cleared_ = false;
    // Insertion by precedence keeps a sorted set sorted.
    auto first = std::lower_bound(regions_.begin(), regions_.end(), region,
                                  [](const Region& p, const Region& r) { return precedes(p, r); });
    // [first, last) is the run that neither precedes the new region nor follows it. An empty run
    // makes first the place to insert.
    auto last = std::upper_bound(first, regions_.end(), region,
                                 [](const Region& r, const Region& q) { return precedes(r, q); });
    if (first == last) {
        regions_.insert(first, region);
        return;
    }
    Region merged = region;
    // cover takes its direction from the left operand, so starting with the added region keeps
    // that region's direction through the loop.
    for (auto it = first; it != last; ++it) merged = merged.cover(*it);
    *first = merged;
    regions_.erase(first + 1, last);
}

void RegionSet::addAll(const RegionSet& other) {
    for (const Region& r : other.regions()) add(r);
}

void RegionSet::subtract(const Region& region) {
    settleBelow(regions_.size());
    ++changes_;
    // A set already known to be unsorted stays marked so, because sorted() tests just the unknown
    // state. Its edits then rewrite the whole set until clear or editRegion resets the mark.
    if (order_ == order::sorted) order_ = order::unknown;
    const int64_t lo = region.begin(), hi = region.end();
    for (size_t i = 0; i < regions_.size();) {
        const Region p = regions_[i];
        const int64_t pb = p.begin(), pe = p.end();
        // The comparison includes both ends, so a caret on the edge of the span is removed too.
        // The index stays put because the next region moves into this slot.
        if (pb >= lo && pe <= hi) {
            regions_.erase(regions_.begin() + static_cast<ptrdiff_t>(i));
            continue;
        }
        // Taking (3, 5) out of (0, 9) leaves (0, 3) here and adds (5, 9). That add counts a second
        // change, and the walk ends with the split.
        if (pb < lo && pe > hi) {
            regions_[i] = Region(pb, lo);
            add(Region(hi, pe));
            return;
        }
        // Here the region ends at or before hi, so it loses its tail. With (5, 8) removed, the
        // reversed (7, 2) becomes (5, 2) and stays reversed.
        if (pb < lo && lo <= pe) {
            regions_[i] = p.reversed() ? Region(lo, pb) : Region(pb, lo);
        } else if (pb <= hi && hi <= pe) {
            regions_[i] = p.reversed() ? Region(pe, hi) : Region(hi, pe);
        }
        ++i;
    }
}

void RegionSet::erase(size_t position) {
    settleBelow(regions_.size());
    ++changes_;
    regions_.erase(regions_.begin() + static_cast<ptrdiff_t>(position));
    if (order_ == order::sorted) order_ = order::unknown;
}

void RegionSet::append(const Region& region) {
    settleBelow(regions_.size());
    ++changes_;
    if (region.x != -1.0) xs_cleared_ = false;
    regions_.push_back(region);
    if (order_ == order::sorted) order_ = order::unknown;
}

void RegionSet::set(size_t index, const Region& region) {
    settleBelow(regions_.size());
    ++changes_;
    if (region.x != -1.0) xs_cleared_ = false;
    regions_[index] = region;
    if (order_ == order::sorted) order_ = order::unknown;
}

void RegionSet::clamp(int64_t lo, int64_t hi) {
    settleBelow(regions_.size());
    ++changes_;
    // Regions beyond a bound collapse onto it: with bounds 0 and 10, (12, 15) and (20, 22) both
    // become (10, 10), and dropDuplicates keeps the first. std::clamp needs lo <= hi.
    for (Region& r : regions_) {
        r.a = std::clamp(r.a, lo, hi);
        r.b = std::clamp(r.b, lo, hi);
    }
    dropDuplicates();
    if (order_ == order::sorted) order_ = order::unknown;
}

void RegionSet::removeDuplicates() {
    settleBelow(regions_.size());
    ++changes_;
    dropDuplicates();
    if (order_ == order::sorted) order_ = order::unknown;
}

void RegionSet::dropDuplicates() {
    // Going backwards keeps the indexes still to be visited valid after an erase. Only neighbours
    // are compared, and (2, 5) differs from (5, 2). Callers settle first, as stored offsets may be
    // short.
    for (size_t i = regions_.size(); i-- > 1;) {
        if (regions_[i].sameEnds(regions_[i - 1])) regions_.erase(regions_.begin() + static_cast<ptrdiff_t>(i));
    }
}

void RegionSet::removeEmpty() {
    settleBelow(regions_.size());
    ++changes_;
    for (size_t i = regions_.size(); i-- > 0;) {
        if (regions_[i].empty()) regions_.erase(regions_.begin() + static_cast<ptrdiff_t>(i));
    }
    if (order_ == order::sorted) order_ = order::unknown;
}

void RegionSet::clear() {
    ++changes_;
    regions_.clear();
    // A shift left pending would otherwise be applied to regions added later.
    shift_ = 0;
    shift_from_ = 0;
    order_ = order::sorted;
    xs_cleared_ = true;
}

bool RegionSet::covers(const Region& region) const {
    // One region has to hold the whole span: (0, 5) and (5, 9) together do not cover (3, 7).
    for (const Region& r : regions()) {
        if (r.begin() <= region.begin() && region.end() <= r.end()) return true;
    }
    return false;
}

void RegionSet::settleBelow(size_t n) const {
    // With a shift of 3 pending from index 2, settling below 4 adds 3 to regions 2 and 3 and moves
    // the start to 4. A zero shift_ means nothing is pending, so it is cleared once the run is
    // used up.
    if (shift_ == 0 || shift_from_ >= n) return;
    n = std::min(n, regions_.size());
    for (size_t k = shift_from_; k < n; ++k) {
        regions_[k].a += shift_;
        regions_[k].b += shift_;
    }
    shift_from_ = n;
    if (shift_from_ >= regions_.size()) shift_ = 0;
}

Region RegionSet::shifted(size_t i) const {
    // Works on a copy, so a binary search can probe far into the pending run without settling
    // everything before the probe.
    Region r = regions_[i];
    if (shift_ != 0 && i >= shift_from_) {
        r.a += shift_;
        r.b += shift_;
    }
    return r;
}

bool RegionSet::sorted() {
    // The answer is kept in order_ until a change resets it, which spares repeated edits this
    // linear pass.
    if (order_ == order::unknown) {
        settleBelow(regions_.size());
        order_ = order::sorted;
        for (size_t k = 1; k < regions_.size(); ++k) {
            const Region& p = regions_[k - 1];
            const Region& q = regions_[k];
            if (p.begin() > q.begin() || p.end() > q.end() || p.sameEnds(q)) {
                order_ = order::unsorted;
                break;
            }
        }
    }
    return order_ == order::sorted;
}

void RegionSet::clearXs() {
    if (xs_cleared_) return;
    // x takes no part in the pending shift, so the stored regions can be written without settling.
    for (Region& r : regions_) r.x = -1.0;
    xs_cleared_ = true;
}

void RegionSet::shiftFrom(size_t from, int64_t delta) {
    const size_t n = regions_.size();
    if (from >= n || delta == 0) return;
    if (shift_ == 0) {
        shift_from_ = from;
        shift_ = delta;
        return;
    }
    // settleBelow(from) ran before, so the pending run starts at or after `from`: either settle
    // it, or store the exact regions before it short as well and let the run start at `from`.
    if (shift_from_ - from > n - shift_from_) {
        settleBelow(n);
        shift_from_ = from;
        shift_ = delta;
        return;
    }
    for (size_t k = from; k < shift_from_; ++k) {
        regions_[k].a -= shift_;
        regions_[k].b -= shift_;
    }
    shift_from_ = from;
    shift_ += delta;
    // When the shifts cancel, the stored offsets are already exact, so no run remains.
    if (shift_ == 0) shift_from_ = n;
}

// The regions [first, last) of a sorted set whose ends reach the point (the first) and
// those that start after it (the last).
namespace {

template <typename Shifted>
size_t first_index(size_t n, Shifted&& below) {
    size_t lo = 0, hi = n;
    while (lo < hi) {
        // below must be true for a leading run of indexes and false after it. The result is the
        // first false index, or n.
        const size_t mid = lo + (hi - lo) / 2;
        if (below(mid)) lo = mid + 1;
        else hi = mid;
    }
    return lo;
}

// first_index found from a guess outward, in steps that double: the same answer, in a few steps
// where it lies near the guess.
template <typename Shifted>
size_t first_index_from(size_t n, size_t guess, Shifted&& below) {
    guess = std::min(guess, n);
    size_t lo = 0, hi = guess;
    if (guess < n && below(guess)) {
        // Past the guess: every index up to it is below.
        lo = hi = guess + 1;
        // With the answer 13 and a guess of 10, this probes 11, 12 and 14, which leaves index 13
        // for the binary search below.
        for (size_t step = 1; hi < n && below(hi); step *= 2) {
            lo = hi + 1;
            hi = std::min(n, hi + step);
        }
    } else {
        // At or before the guess: hi is not below (or the end).
        for (size_t step = 1; hi > 0; step *= 2) {
            const size_t probe = hi > step ? hi - step : 0;
            if (below(probe)) {
                lo = probe + 1;
                break;
            }
            hi = probe;
        }
    }
    while (lo < hi) {
        const size_t mid = lo + (hi - lo) / 2;
        if (below(mid)) lo = mid + 1;
        else hi = mid;
    }
    return lo;
}

void insert_shift(Region& r, int64_t point, int64_t count, bool caretStays) {
    if (r.empty()) {
        // Inserting 3 at 5 takes a caret at 5 to 8, or leaves it there if caretStays.
        if (caretStays ? r.a > point : r.a >= point) r.a = r.b = r.a + count;
    } else {
        int64_t& lower = r.a < r.b ? r.a : r.b;
        int64_t& upper = r.a < r.b ? r.b : r.a;
        // Text inserted at a region's start pushes it along, and text at its end stays outside.
        // For 3 characters at 5, (5, 9) becomes (8, 12), (2, 5) stays, and (2, 9) grows to (2,
        // 12).
        if (lower >= point) lower += count;
        if (upper > point) upper += count;
    }
}

}  // namespace

void RegionSet::shiftForInsert(int64_t point, int64_t count, bool caretStays, bool resetX) {
    if (resetX) clearXs();
    const size_t n = regions_.size();
    if (n == 0) return;
    if (!sorted()) {
        settleBelow(n);
        for (Region& r : regions_) insert_shift(r, point, count, caretStays);
        return;
    }
    // Regions ending before the point stay; those starting after it all move by count. Edits at
    // many carets go from one to the next, so the pending run's start is where to look first.
    const size_t first = shift_ != 0
                             ? first_index_from(n, shift_from_, [&](size_t k) { return shifted(k).end() < point; })
                             : first_index(n, [&](size_t k) { return shifted(k).end() < point; });
    const size_t last = first_index_from(n, first, [&](size_t k) { return shifted(k).begin() <= point; });
    // Makes the regions about to be rewritten exact and meets the condition shiftFrom has on the
    // start of the pending run.
    settleBelow(last);
    for (size_t k = first; k < last; ++k) insert_shift(regions_[k], point, count, caretStays);
    shiftFrom(last, count);
    // The few regions at the point moved by their own rules; the set stays sorted unless they met.
    if (first < last) {
        // The window takes in one neighbour on either side of the rewritten regions, because order
        // can only break there. The right neighbour may still be stored short, hence the settling
        // before the comparison.
        const size_t lo = first > 0 ? first - 1 : 0, hi = std::min(last + 1, n);
        settleBelow(hi);
        for (size_t k = lo + 1; k < hi; ++k) {
            const Region& p = regions_[k - 1];
            const Region& q = regions_[k];
            if (p.begin() > q.begin() || p.end() > q.end() || p.sameEnds(q)) order_ = order::unknown;
        }
    }
}

void RegionSet::shiftForErase(const Region& range, bool resetX) {
    const int64_t lo = range.begin(), hi = range.end();
    // Erasing 4 to 10 sends 7 and 10 to 4, and 15 to 9.
    auto move = [lo, hi](int64_t p) {
        if (p >= lo && p <= hi) return lo;
        return p > hi ? p - (hi - lo) : p;
    };
    if (resetX) clearXs();
    const size_t n = regions_.size();
    // An unsorted set keeps these bounds, so every region goes through the loop and no tail is
    // left for shiftFrom.
    size_t first = 0, last = n;
    if (sorted()) {
        // Regions ending before the erased span stay; those starting after it all move back.
        first = shift_ != 0 ? first_index_from(n, shift_from_, [&](size_t k) { return shifted(k).end() < lo; })
                            : first_index(n, [&](size_t k) { return shifted(k).end() < lo; });
        last = first_index_from(n, first, [&](size_t k) { return shifted(k).begin() <= hi; });
    }
    settleBelow(last);
    size_t kept = first;
    for (size_t i = first; i < last; ++i) {
        Region r = regions_[i];
        r.a = move(r.a);
        r.b = move(r.b);
        // Packs the survivors towards the front. Carets at 5 and 8 both land on 4 when 4 to 10 is
        // erased, and the first one stays with its x.
        if (kept > 0 && r.sameEnds(regions_[kept - 1])) continue;
        regions_[kept++] = r;
    }
    if (kept < last) {
        regions_.erase(regions_.begin() + static_cast<ptrdiff_t>(kept),
                       regions_.begin() + static_cast<ptrdiff_t>(last));
        // The pending run starts at or after last here, so dropping regions before it lowers its
        // index by as many.
        if (shift_ != 0) shift_from_ -= last - kept;
    }
    shiftFrom(kept, -(hi - lo));
}
