// Region: a selected stretch of text between an anchor and a caret.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class byte_reader;
class byte_writer;

// A stretch of text between an anchor a and a caret b (character offsets, either order), with
// the remembered horizontal caret position x (-1.0 for none).
struct Region {
    int64_t a = 0;
    int64_t b = 0;
    double x = -1.0;

    Region() = default;
    Region(int64_t a_, int64_t b_, double x_ = -1.0) : a(a_), b(b_), x(x_) {}

    int64_t begin() const { return a < b ? a : b; }
    int64_t end() const { return a < b ? b : a; }
    int64_t size() const { return end() - begin(); }
    bool empty() const { return a == b; }
    bool reversed() const { return b < a; }

    bool contains(int64_t point) const { return begin() <= point && point <= end(); }
    bool contains(const Region& other) const { return contains(other.a) && contains(other.b); }
    // Equal spans, or an end of one strictly inside the other; regions that only touch do not.
    bool intersects(const Region& other) const;
    // intersects, or one region is empty and lies on an end of the other.
    bool touches(const Region& other) const;
    // The forward overlap; (0, 0) when the spans do not overlap.
    Region intersection(const Region& other) const;
    // From the smaller begin to the larger end, oriented like this region.
    Region cover(const Region& other) const;

    // Same ends; x plays no part.
    bool sameEnds(const Region& other) const { return a == other.a && b == other.b; }
};

// The channel form: a, b and the bits of x as three little-endian 64-bit values.
void write_region(byte_writer& writer, const Region& region);
Region read_region(byte_reader& reader);

// Ordered regions with a merge rule and a change counter that every rewrite through this
// interface increments (the edit adjustments excepted), so that observers notice changes.
class RegionSet {
public:
    RegionSet() = default;
    explicit RegionSet(const Region& region) { add(region); }

    size_t size() const { return regions_.size(); }
    bool empty() const { return regions_.empty(); }
    const Region& operator[](size_t i) const {
        settleBelow(i + 1);
        return regions_[i];
    }
    std::vector<Region>::const_iterator begin() const { return regions().begin(); }
    std::vector<Region>::const_iterator end() const { return regions().end(); }
    const std::vector<Region>& regions() const {
        settleBelow(regions_.size());
        return regions_;
    }
    int32_t changeCount() const { return changes_; }
    void reserve(size_t n) { regions_.reserve(n); }

    // Inserts the region, merging every region equivalent to it into one region that keeps the
    // added region's direction and loses its remembered x.
    void add(const Region& region);
    void addAll(const RegionSet& other);
    // Removes the region's span from the set.
    void subtract(const Region& region);
    void erase(size_t position);
    // append and set do not merge; their callers keep the order.
    void append(const Region& region);
    void set(size_t index, const Region& region);
    void clamp(int64_t lo, int64_t hi);
    void removeDuplicates();
    void removeEmpty();
    bool covers(const Region& region) const;
    // Removes every region; counts a change.
    void clear();
    // For owners that move regions by rules of their own after an edit, and count the change
    // themselves.
    Region& editRegion(size_t i) {
        settleBelow(regions_.size());
        order_ = order::unknown;
        xs_cleared_ = false;
        return regions_[i];
    }
    void countChanges(int32_t n) { changes_ += n; }

    // Adjustments after count characters were inserted at point, or after range was erased.
    void shiftForInsert(int64_t point, int64_t count, bool caretStays, bool resetX);
    void shiftForErase(const Region& range, bool resetX);

private:
    enum class order { unknown, sorted, unsorted };

    void dropDuplicates();
    // Applies the pending shift to the regions below index n.
    void settleBelow(size_t n) const;
    // A region as it is after the pending shift.
    Region shifted(size_t i) const;
    // True when begins and ends never decrease and no two neighbours have the same ends: then
    // an edit moves a run of regions by the same amount and keeps the set so.
    bool sorted();
    void clearXs();
    // Adds delta to every region from index `from` on, lazily where that is cheaper.
    void shiftFrom(size_t from, int64_t delta);

    // An edit moves every region after it alike, so with many carets each edit would rewrite
    // the whole set: the regions from shift_from_ on are stored shift_ characters short, and
    // reads settle what they look at.
    mutable std::vector<Region> regions_;
    mutable size_t shift_from_ = 0;
    mutable int64_t shift_ = 0;
    order order_ = order::sorted;
    bool xs_cleared_ = true;  // every x is -1
    int32_t changes_ = 0;
};
