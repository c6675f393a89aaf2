/*
 * Checks how single regions compare, combine and travel as bytes, and how a set of them behaves
 * under adds, subtractions and text edits. Most tests are tables: make_set builds the starting
 * set, one operation runs on it, and ends_of turns the result back into plain pairs for
 * comparison. The value x that travels with a region is followed separately, with -1.0 as what it
 * holds once it has been reset. The longest test has no table of results: it applies the same
 * edits to a RegionSet and to plain_regions, a simple loop-based model, and demands that the two
 * agree.
 */
#include "vantrel/text/region.h"

#include "core/byte_reader.h"
#include "core/byte_writer.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using Ends = std::vector<std::pair<int64_t, int64_t>>;

// Uses append, not add, so touching, equal or out-of-order regions reach the test as written
// instead of being merged or sorted first. Each region gets x 7.0, a value that differs from -1.0,
// so a test can tell a kept x from a reset one.
RegionSet make_set(const Ends& ends) {
    RegionSet set;
    for (auto [a, b] : ends) set.append(Region(a, b, 7.0));
    return set;
}

// Keeps a and b in their stored order, so comparing the result also checks each region's
// direction; x is dropped and needs its own check.
Ends ends_of(const RegionSet& set) {
    Ends out;
    for (const Region& r : set) out.emplace_back(r.a, r.b);
    return out;
}

TEST(Region, Predicates) {
    struct Case {
        Region p, q;
        bool intersects, touches;
    };
    const Case cases[] = {
        {{5, 5}, {0, 10}, true, true},   // a caret strictly inside
        {{0, 0}, {0, 10}, false, true},  // a caret on an end only touches
        {{0, 5}, {5, 9}, false, false},  // touching spans neither intersect nor touch
        {{0, 5}, {5, 0}, true, true},    // equal spans, either direction
        {{3, 3}, {3, 3}, true, true},   {{0, 6}, {4, 10}, true, true}, {{0, 2}, {4, 10}, false, false},
    };
    // Both relations are tried from either side, so each row also demands that they are symmetric.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.p.a << "," << c.p.b << " / " << c.q.a << "," << c.q.b);
        EXPECT_EQ(c.p.intersects(c.q), c.intersects);
        EXPECT_EQ(c.q.intersects(c.p), c.intersects);
        EXPECT_EQ(c.p.touches(c.q), c.touches);
        EXPECT_EQ(c.q.touches(c.p), c.touches);
    }
}

TEST(Region, IntersectionAndCover) {
    // Regions that share only the point 5 have no intersection, and the expected answer is then
    // 0,0, not a caret at 5.
    EXPECT_TRUE(Region(0, 5).intersection(Region(5, 9)).sameEnds(Region(0, 0)));
    EXPECT_TRUE(Region(9, 2).intersection(Region(4, 12)).sameEnds(Region(4, 9)));
    // The cover runs from 1 to 8 and follows the direction of the region it is called on, here
    // reversed. Neither x survives, although both regions had one.
    Region c = Region(8, 6, 3.0).cover(Region(1, 4, 2.0));
    EXPECT_TRUE(c.sameEnds(Region(8, 1)));
    EXPECT_EQ(c.x, -1.0);
    EXPECT_TRUE(Region(2, 3).cover(Region(9, 0)).sameEnds(Region(0, 9)));
    EXPECT_TRUE(Region(2, 6).contains(Region(6, 2)));
    EXPECT_FALSE(Region(2, 6).contains(Region(1, 3)));
}

// The 24 bytes leave eight each for a, b and x. The end 1 << 40 does not fit in 32 bits, so a
// narrower field would lose it, and 12.5 is exact in binary, so plain equality is enough for x.
TEST(Region, ChannelFormRoundTrips) {
    byte_writer w;
    write_region(w, Region(-3, 1LL << 40, 12.5));
    ASSERT_EQ(w.size(), 24u);
    EXPECT_EQ(w.data()[0], 0xFD);  // -3, little-endian
    byte_reader r(w.data(), w.data() + w.size());
    Region back = read_region(r);
    EXPECT_EQ(back.a, -3);
    EXPECT_EQ(back.b, 1LL << 40);
    EXPECT_EQ(back.x, 12.5);
}

TEST(RegionSet, AddMerges) {
    struct Case {
        const char* name;
        Ends before;
        Region added;
        Ends after;
    };
    // In the row with several overlaps, 1 to 8 meets 0-2, 3-5 and 7-9, so the three become 0-9,
    // while 12-14 is out of reach and stays. Touching at an end merges only when one of the two is
    // a caret.
    const Case cases[] = {
        {"caret between touching regions joins all three", {{0, 5}, {5, 9}}, {5, 5}, {{0, 9}}},
        {"touching regions stay apart", {{0, 9}}, {9, 12}, {{0, 9}, {9, 12}}},
        {"direction of the added region wins", {{0, 3}}, {4, 2}, {{4, 0}}},
        {"overlap of several", {{0, 2}, {3, 5}, {7, 9}, {12, 14}}, {1, 8}, {{0, 9}, {12, 14}}},
        {"inserted in order", {{0, 2}, {8, 9}}, {4, 6}, {{0, 2}, {4, 6}, {8, 9}}},
        {"caret on a caret", {{3, 3}}, {3, 3}, {{3, 3}}},
        {"caret at the end of a region merges", {{2, 6}}, {6, 6}, {{2, 6}}},
        {"caret next to a caret stays apart", {{3, 3}}, {4, 4}, {{3, 3}, {4, 4}}},
        {"empty set", {}, {4, 1}, {{4, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RegionSet set = make_set(c.before);
        // Read after the set is built, so that only the add is counted. One add must raise the
        // count by exactly one, however many regions it merges and even when the ends come out
        // unchanged.
        int32_t changes = set.changeCount();
        set.add(c.added);
        EXPECT_EQ(ends_of(set), c.after);
        EXPECT_EQ(set.changeCount(), changes + 1);
    }
}

TEST(RegionSet, AddKeepsXOnlyWhenNothingMerges) {
    RegionSet set;
    set.add(Region(1, 3, 4.5));
    EXPECT_EQ(set[0].x, 4.5);
    set.add(Region(1, 3, 9.0));  // equal to the present region: replaced, x lost
    ASSERT_EQ(set.size(), 1u);
    EXPECT_EQ(set[0].x, -1.0);
}

TEST(RegionSet, Subtract) {
    struct Case {
        const char* name;
        Ends before;
        Region removed;
        Ends after;
    };
    // Trimming one side keeps the direction: 6,1 without 4 to 9 is 4,1. Cutting out the middle
    // gives two forward parts, even from a reversed region. In the row with cut ends, removing 2
    // to 7 shortens 0-3 to 0-2, drops 4-5 and leaves 7-9 of 6-9.
    const Case cases[] = {
        {"head", {{0, 10}}, {0, 5}, {{5, 10}}},
        {"caret splits", {{0, 10}}, {5, 5}, {{0, 5}, {5, 10}}},
        {"split of a reversed region gives forward parts", {{8, 0}}, {2, 4}, {{0, 2}, {4, 8}}},
        {"caret inside disappears", {{3, 3}, {8, 9}}, {2, 5}, {{8, 9}}},
        {"caret on the edge disappears", {{5, 5}}, {0, 5}, {}},
        {"tail keeps the direction", {{6, 1}}, {4, 9}, {{4, 1}}},
        {"head of a reversed region", {{9, 3}}, {0, 5}, {{9, 5}}},
        {"whole regions and cut ends", {{0, 3}, {4, 5}, {6, 9}}, {2, 7}, {{0, 2}, {7, 9}}},
        {"untouched", {{0, 2}, {8, 9}}, {4, 6}, {{0, 2}, {8, 9}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RegionSet set = make_set(c.before);
        set.subtract(c.removed);
        EXPECT_EQ(ends_of(set), c.after);
    }
}

TEST(RegionSet, ShiftForInsert) {
    struct Case {
        Region before;
        bool caret_stays;
        Region after;
    };
    // Three characters inserted at 5.
    const Case cases[] = {
        {{5, 5}, false, {8, 8}}, {{5, 5}, true, {5, 5}},   {{4, 4}, false, {4, 4}}, {{5, 9}, false, {8, 12}},
        {{1, 5}, false, {1, 5}}, {{9, 5}, false, {12, 8}}, {{2, 7}, true, {2, 10}}, {{7, 2}, false, {10, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.before.a << "," << c.before.b << " stays " << c.caret_stays);
        RegionSet set = make_set({{c.before.a, c.before.b}});
        int32_t changes = set.changeCount();
        // With the last argument false x must survive, and the change count must not move, unlike
        // after add.
        set.shiftForInsert(5, 3, c.caret_stays, false);
        EXPECT_TRUE(set[0].sameEnds(c.after));
        EXPECT_EQ(set[0].x, 7.0);
        EXPECT_EQ(set.changeCount(), changes);
    }
    // The same call with the last argument true resets x.
    RegionSet set = make_set({{1, 2}});
    set.shiftForInsert(0, 1, false, true);
    EXPECT_EQ(set[0].x, -1.0);
}

TEST(RegionSet, ShiftForErase) {
    struct Case {
        const char* name;
        Ends before;
        Ends after;
    };
    // [2, 6) erased.
    const Case cases[] = {
        {"ends inside collapse to the start", {{4, 10}}, {{2, 6}}},
        {"region inside becomes a caret", {{3, 5}}, {{2, 2}}},
        {"carets that meet: the second goes", {{3, 3}, {5, 5}}, {{2, 2}}},
        {"before and after", {{0, 1}, {7, 9}}, {{0, 1}, {3, 5}}},
        {"only exact neighbours are removed", {{0, 3}, {5, 8}}, {{0, 2}, {2, 4}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RegionSet set = make_set(c.before);
        // The erased range is passed reversed, so the set has to accept its ends in either order.
        set.shiftForErase(Region(6, 2), true);
        EXPECT_EQ(ends_of(set), c.after);
        for (const Region& r : set) EXPECT_EQ(r.x, -1.0);
    }
}

// The adjustments as plain loops over every region: what the set must match after any mix of
// edits, reads and rewrites, however it keeps its regions.
struct plain_regions {
    std::vector<Region> regions;

    // Inserting never removes a region; only erase does.
    void insert(int64_t point, int64_t count, bool caret_stays, bool reset_x) {
        for (Region& r : regions) {
            if (r.empty()) {
                if (caret_stays ? r.a > point : r.a >= point) r.a = r.b = r.a + count;
            } else {
                // Both references are bound before either end moves. With 5,6 and three characters
                // inserted at 5, a becomes 8, and choosing upper only then would pick a again.
                // Writing through references also keeps the direction.
                int64_t& lower = r.a < r.b ? r.a : r.b;
                int64_t& upper = r.a < r.b ? r.b : r.a;
                if (lower >= point) lower += count;
                if (upper > point) upper += count;
            }
            if (reset_x) r.x = -1.0;
        }
    }
    void erase(int64_t lo, int64_t hi, bool reset_x) {
        auto move = [lo, hi](int64_t p) { return p >= lo && p <= hi ? lo : p > hi ? p - (hi - lo) : p; };
        std::vector<Region> kept;
        for (Region r : regions) {
            r.a = move(r.a);
            r.b = move(r.b);
            // Compared after the move and with the last region kept, so a run of equal neighbours
            // shrinks to its first, whose x is the one that survives.
            if (!kept.empty() && r.sameEnds(kept.back())) continue;
            if (reset_x) r.x = -1.0;
            kept.push_back(r);
        }
        regions = kept;
    }
};

// A failed ASSERT leaves only this function, so the caller has to test for a fatal failure itself.
// The steps -1 and -2 mark the final comparison and the one with a copy.
void expect_same(const RegionSet& set, const plain_regions& plain, int step) {
    ASSERT_EQ(set.size(), plain.regions.size()) << "step " << step;
    size_t i = 0;
    for (const Region& r : set) {
        const Region& q = plain.regions[i++];
        ASSERT_TRUE(r.sameEnds(q) && r.x == q.x) << "step " << step << " region " << i - 1 << ": " << r.a << "," << r.b
                                                 << " x " << r.x << " against " << q.a << "," << q.b << " x " << q.x;
    }
}

TEST(RegionSet, EditsOverManyRegionsMatchThePlainAdjustments) {
    enum class pattern { typing_last_first, undo_first_first, random_edits, unsorted, rewrites_between };
    struct Case {
        const char* name;
        pattern kind;
    };
    const Case cases[] = {
        {"typing at every caret, last first", pattern::typing_last_first},
        {"undoing it, first first", pattern::undo_first_first},
        {"edits anywhere", pattern::random_edits},
        {"a set appended out of order", pattern::unsorted},
        {"adds, rewrites and reads between edits", pattern::rewrites_between},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Seeded anew for each case, so a case gives the same edits on every run and does not
        // depend on the cases before it.
        std::mt19937 rng(5);
        RegionSet set;
        plain_regions plain;
        // Carets and selections ten characters apart, some reversed, some with an x.
        for (int i = 0; i < 300; ++i) {
            const int64_t at = i * 10;
            Region r = i % 3 == 0 ? Region(at + 4, at) : i % 3 == 1 ? Region(at, at) : Region(at, at + 2, 3.0);
            // Every seventh region is moved past its neighbours: for i = 7 it lies at 95, after
            // those at 80 and 90. Only append keeps that order.
            if (c.kind == pattern::unsorted && i % 7 == 0) r = Region(at + 25, at + 26);
            if (c.kind == pattern::unsorted) set.append(r);
            else set.add(r);
        }
        plain.regions = set.regions();
        const int64_t length = 3100;
        for (int step = 0; step < 600; ++step) {
            const size_t n = set.size();
            const bool reset_x = step % 5 != 0;
            if (c.kind == pattern::typing_last_first || c.kind == pattern::undo_first_first) {
                // Typing walks from the last region to the first and undoing from the first to the
                // last, both starting over after n steps.
                const size_t k = c.kind == pattern::typing_last_first ? n - 1 - size_t(step) % n : size_t(step) % n;
                const int64_t at = set[k].begin();
                if (c.kind == pattern::typing_last_first) {
                    set.shiftForInsert(at, 1, false, reset_x);
                    plain.insert(at, 1, false, reset_x);
                } else if (at > 0) {
                    set.shiftForErase(Region(at - 1, at), reset_x);
                    plain.erase(at - 1, at, reset_x);
                }
            } else {
                const int64_t at = int64_t(rng() % uint64_t(length));
                if (rng() % 2) {
                    const int64_t count = 1 + int64_t(rng() % 12);
                    const bool stays = rng() % 4 == 0;
                    set.shiftForInsert(at, count, stays, reset_x);
                    plain.insert(at, count, stays, reset_x);
                } else {
                    // The range may be empty, when hi equals at; nothing moves then, but equal
                    // neighbours are still dropped and x may be reset.
                    const int64_t hi = at + int64_t(rng() % 15);
                    set.shiftForErase(Region(hi, at), reset_x);
                    plain.erase(at, hi, reset_x);
                }
            }
            if (c.kind == pattern::rewrites_between && n > 0) {
                const size_t k = rng() % n;
                switch (step % 4) {
                case 0: {
                    const int64_t at = int64_t(rng() % uint64_t(length));
                    set.add(Region(at, at, 2.0));
                    // The model has no add of its own, so it takes over the set's regions after
                    // one.
                    plain.regions = set.regions();
                    break;
                }
                case 1:
                    set.editRegion(k).x = 9.0;
                    plain.regions[k].x = 9.0;
                    break;
                case 2: EXPECT_TRUE(set[k].sameEnds(plain.regions[k])); break;
                default: break;
                }
            }
            // The other patterns are compared only every 37 steps, which lets many edits pile up
            // without a full read in between.
            if (step % 37 == 0 || c.kind == pattern::rewrites_between || c.kind == pattern::unsorted)
                expect_same(set, plain, step);
            if (testing::Test::HasFatalFailure()) return;
        }
        expect_same(set, plain, -1);
        RegionSet copy = set;
        expect_same(copy, plain, -2);
    }
}

TEST(RegionSet, ClampAndCleanUps) {
    RegionSet set = make_set({{-4, 2}, {3, 12}, {14, 20}, {11, 30}});
    // Both 14,20 and 11,30 collapse to 10,10, and only one of them remains.
    set.clamp(0, 10);
    EXPECT_EQ(ends_of(set), (Ends{{0, 2}, {3, 10}, {10, 10}}));
    set = make_set({{1, 1}, {1, 1}, {2, 4}, {5, 5}});
    set.removeDuplicates();
    EXPECT_EQ(ends_of(set), (Ends{{1, 1}, {2, 4}, {5, 5}}));
    set.removeEmpty();
    EXPECT_EQ(ends_of(set), (Ends{{2, 4}}));
    EXPECT_TRUE(set.covers(Region(4, 3)));
    EXPECT_FALSE(set.covers(Region(1, 3)));
    int32_t changes = set.changeCount();
    set.set(0, Region(0, 1));
    set.erase(0);
    EXPECT_EQ(set.changeCount(), changes + 2);
}

}  // namespace
