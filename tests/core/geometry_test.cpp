/*
 * Fixes the edge rules of the rectangle types in core/geometry.h. Touching edges do not count as
 * overlap, and an empty rectangle overlaps nothing; the subtraction tests build on both rules,
 * since neighbouring pieces share edges and must still not intersect.
 */
#include "core/geometry.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

TEST(geometry, rects_sharing_an_edge_do_not_intersect_and_subtract_to_themselves) {
    rect a{0, 0, 10, 10}, b{10, 0, 20, 10};
    EXPECT_FALSE(a.intersects(b));
    EXPECT_FALSE(b.intersects(a));
    EXPECT_EQ(rect_subtract(a, b), std::vector<rect>{a});
    EXPECT_FALSE((irect{0, 0, 10, 10}.intersects(irect{0, 10, 10, 20})));
}

TEST(geometry, an_empty_rect_intersects_nothing) {
    rect empty{5, 5, 5, 8};
    EXPECT_FALSE(empty.intersects(rect{0, 0, 10, 10}));
    EXPECT_FALSE((rect{0, 0, 10, 10}.intersects(empty)));
    // The right edge 2 lies left of the left edge 3, so an inverted rectangle counts as empty too.
    EXPECT_FALSE((irect{3, 3, 2, 4}.intersects(irect{0, 0, 10, 10})));
    EXPECT_TRUE((rect{0, 0, 10, 10}.intersects(rect{9.5, 9.5, 11, 11})));
}

TEST(geometry, intersection_is_not_normalised) {
    rect r = rect_intersection({0, 0, 10, 10}, {20, 20, 30, 30});
    // The larger left and top (20) meet the smaller right and bottom (10). The inverted result is
    // kept and means empty.
    EXPECT_EQ(r, (rect{20, 20, 10, 10}));
    EXPECT_TRUE(r.empty());
    EXPECT_EQ(irect_intersection({0, 0, 10, 10}, {5, -5, 15, 5}), (irect{5, 0, 10, 5}));
}

TEST(geometry, subtract_gives_the_pieces_in_order) {
    struct row {
        rect b;
        std::vector<rect> pieces;
    };
    const rect a{0, 0, 10, 10};
    // The order is above, below, left, right. The first two span the full width of a; the side
    // pieces cover only the rows shared with b, here 2 to 8.
    const row rows[] = {
        {{2, 2, 8, 8}, {{0, 0, 10, 2}, {0, 8, 10, 10}, {0, 2, 2, 8}, {8, 2, 10, 8}}},
        {{-5, -5, 15, 15}, {}},
        {{5, -5, 15, 15}, {{0, 0, 5, 10}}},
        {{-5, 4, 15, 6}, {{0, 0, 10, 4}, {0, 6, 10, 10}}},
        {{2, 5, 8, 20}, {{0, 0, 10, 5}, {0, 5, 2, 10}, {8, 5, 10, 10}}},
    };
    for (const row& r : rows) {
        std::vector<rect> got = rect_subtract(a, r.b);
        EXPECT_EQ(got, r.pieces) << r.b.left << "," << r.b.top << "," << r.b.right << "," << r.b.bottom;
        // The pieces never overlap one another or b.
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_FALSE(got[i].intersects(r.b));
            for (size_t j = i + 1; j < got.size(); ++j) EXPECT_FALSE(got[i].intersects(got[j]));
        }
    }
}

TEST(geometry, nearly_equal_is_strict_at_1e_10) {
    rect a{1, 2, 3, 4};
    // The tolerance applies to each edge: 1e-11 is within it, 1e-9 on a single edge is not.
    EXPECT_TRUE(a.nearly_equal({1 + 1e-11, 2, 3, 4 - 1e-11}));
    EXPECT_FALSE(a.nearly_equal({1, 2, 3 + 1e-9, 4}));
    EXPECT_FALSE(a.nearly_equal({1, 2 - 1e-9, 3, 4}));
}

TEST(geometry, include_point_length_and_stream_output) {
    EXPECT_EQ((rect{0, 0, 10, 10}.include_point({15, -5})), (rect{0, -5, 15, 10}));
    EXPECT_EQ((irect{0, 0, 10, 10}.include_point({-3, 12})), (irect{-3, 0, 10, 12}));
    EXPECT_DOUBLE_EQ((vec2{3, 4}.length()), 5.0);
    std::ostringstream out;
    out << vec2{1.5, 2};
    EXPECT_EQ(out.str(), "(1.5 2)");
}

}  // namespace
