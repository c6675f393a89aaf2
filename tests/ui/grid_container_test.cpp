/*
 * Checks the grid's arithmetic against rectangles worked out by hand: how tracks get their sizes,
 * where a child lands in its cell, and what the grid reports as its own size hints. The layout
 * tests build a grid with grid(), add sized_control children, run lay_out() and compare frames.
 * Two tests also call the static track_sizes(), which needs no controls. Rectangles hold left,
 * top, right and bottom edges, not width and height.
 */
#include "ui/grid_container.h"

#include <gtest/gtest.h>

#include <limits>

#include "ui/control.h"

namespace {

constexpr double inf = std::numeric_limits<double>::infinity();

// A child with fixed size hints.
class sized_control : public control {
public:
    // The default maximum is infinite, so a control built from a minimum alone can fill its cell;
    // a test that wants alignment to show must pass a finite maximum.
    explicit sized_control(vec2 min, vec2 preferred = {}, vec2 max = {inf, inf}) {
        hints.min = min;
        hints.preferred = preferred;
        hints.max = max;
    }
    ::size_hints size_hints() override { return hints; }
    ::size_hints hints;
};

SP<grid_container_control> grid(int32_t rows, int32_t columns, double spacing, double margin) {
    SP<grid_container_control> g(new grid_container_control(rows, columns));
    g->spacing = spacing;
    g->margin_x = g->margin_y = margin;
    return g;
}

void lay_out(grid_container_control* g, double width, double height) {
    // layout() fits the children into the frame the grid has at that moment, so the frame is set
    // first.
    control::set_frame(g, {0, 0, width, height});
    g->layout();
}

TEST(grid_container, a_weighted_column_takes_the_rest) {
    auto g = grid(1, 2, 0, 0);
    g->column_weights = {0, 1};
    g->row_weights = {1};
    SP<control> a(new sized_control({30, 10})), b(new sized_control({20, 10}));
    g->add_child_at(a.get(), 0, 0, 0);
    g->add_child_at(b.get(), 0, 1, 0);
    EXPECT_TRUE(g->needs_layout);
    lay_out(g.get(), 200, 40);
    EXPECT_EQ(a->frame, (rect{0, 0, 30, 40}));
    EXPECT_EQ(b->frame, (rect{30, 0, 200, 40}));
    EXPECT_EQ(g->child_at(0, 1), b.get());
    EXPECT_EQ(g->child_at(1, 1), nullptr);
}

TEST(grid_container, extra_room_is_shared_by_weight_and_spacing_sits_between_cells) {
    // Margins 4, spacing 4: the inner cells are 2 pixels in from their track on each side.
    auto g = grid(1, 3, 4, 4);
    g->column_weights = {1, 3, 0};
    SP<control> a(new sized_control({10, 10})), b(new sized_control({10, 10})), c(new sized_control({10, 10}));
    g->add_child_at(a.get(), 0, 0, 0);
    g->add_child_at(b.get(), 0, 1, 0);
    g->add_child_at(c.get(), 0, 2, 0);
    // Inner width 200 - 8 = 192; minimum sizes with shares 12 + 14 + 12 = 38; of 154 extra the
    // first pass hands out 38 and 115, the pixel left over goes to the first weighted column.
    std::vector<double> sizes =
        grid_container_control::track_sizes({{10, inf, 0, 1}, {10, inf, 0, 3}, {10, inf, 0, 0}}, 192, 4);
    // Weights 1 and 3 split 154 into 38.5 and 115.5, both cut to whole pixels: 12 + 38 + 1 = 51,
    // 14 + 115 = 129, and the weightless column keeps 12.
    EXPECT_EQ(sizes, (std::vector<double>{51, 129, 12}));
    // The row has no weight: it keeps its minimum height and the rest stays empty.
    lay_out(g.get(), 200, 30);
    EXPECT_EQ(a->frame, (rect{4, 4, 53, 14}));
    EXPECT_EQ(b->frame, (rect{57, 4, 182, 14}));
    EXPECT_EQ(c->frame, (rect{186, 4, 196, 14}));
}

TEST(grid_container, tracks_with_a_maximum_stop_growing_and_the_rest_goes_on) {
    // An even split would give 50 each; the first track stops at its maximum of 20 and the 30 it
    // cannot use goes to the second.
    std::vector<double> sizes = grid_container_control::track_sizes({{0, 20, 0, 1}, {0, inf, 0, 1}}, 100, 0);
    EXPECT_EQ(sizes, (std::vector<double>{20, 80}));
    // All weights 0: the cells keep their minima.
    sizes = grid_container_control::track_sizes({{5, inf, 0, 0}, {7, inf, 0, 0}}, 100, 0);
    EXPECT_EQ(sizes, (std::vector<double>{5, 7}));
}

TEST(grid_container, children_smaller_than_their_cell_are_aligned_by_their_flags) {
    struct align_case {
        int32_t flags;
        rect expected;
    };
    // A 40 x 30 cell holding a child of at most 20 x 10.
    const align_case cases[] = {
        {0, {10, 10, 30, 20}},
        {grid_align_top, {10, 0, 30, 10}},
        {grid_align_bottom, {10, 20, 30, 30}},
        {grid_align_left, {0, 10, 20, 20}},
        {grid_align_right | grid_align_bottom, {20, 20, 40, 30}},
    };
    // With no flag a child is centred on both axes: (40 - 20) / 2 = 10 and (30 - 10) / 2 = 10. A
    // flag moves it on its own axis only, so left alone still centres it vertically.
    for (const auto& k : cases) {
        auto g = grid(1, 1, 0, 0);
        g->row_weights = g->column_weights = {1};
        SP<control> child(new sized_control({0, 0}, {}, {20, 10}));
        g->add_child_at(child.get(), 0, 0, k.flags);
        lay_out(g.get(), 40, 30);
        EXPECT_EQ(child->frame, k.expected) << k.flags;
    }
}

TEST(grid_container, a_child_is_never_smaller_than_its_minimum_and_edges_are_whole_pixels) {
    auto g = grid(1, 1, 0, 0.5);
    SP<control> child(new sized_control({50, 50}));
    g->add_child_at(child.get(), 0, 0, 0);
    lay_out(g.get(), 31, 21);
    EXPECT_EQ(child->frame, (rect{0, 0, 50, 50}));
}

TEST(grid_container, size_hints_add_margins_and_spacing_and_grow_to_the_preferred_sizes) {
    auto g = grid(2, 2, 4, 3);
    g->column_weights = {1, 1};
    g->row_weights = {0, 0};
    SP<control> a(new sized_control({10, 8}, {30, 8})), b(new sized_control({6, 12}, {6, 20}));
    g->add_child_at(a.get(), 0, 0, 0);
    g->add_child_at(b.get(), 1, 1, 0);
    ::size_hints h = g->size_hints();
    // Across: 6 + 10 + 6 + 4; a wants 20 more at half the weight: 40.
    EXPECT_EQ(h.min, (vec2{26, 30}));
    // Down, the row weights are 0, so b's preferred height of 20 has no effect and the minimum 6 +
    // 8 + 12 + 4 = 30 stays.
    EXPECT_EQ(h.preferred, (vec2{66, 30}));
    EXPECT_EQ(h.max.x, inf);

    g->remove_child(a.get());
    EXPECT_EQ(a->parent, nullptr);
    EXPECT_EQ(g->child_at(0, 0), nullptr);
    // The emptied row and column shrink to 0 but the spacing still counts: 6 + 0 + 6 + 4 across, 6
    // + 0 + 12 + 4 down.
    EXPECT_EQ(g->size_hints().min, (vec2{16, 22}));
}

TEST(grid_container, a_child_size_change_marks_the_grid_and_reaches_its_parent) {
    class watching_control : public control {
    public:
        void child_size_hints_changed(control* c) override { told = c; }
        control* told = nullptr;
    };
    SP<watching_control> outer(new watching_control);
    auto g = grid(1, 1, 0, 0);
    control::add_child(outer.get(), g.get());
    g->needs_layout = false;
    SP<control> child(new sized_control({1, 1}));
    g->child_size_hints_changed(child.get());
    EXPECT_TRUE(g->needs_layout);
    // The parent is told about the grid, its own child, and not about the control inside that
    // changed.
    EXPECT_EQ(outer->told, g.get());
}

}  // namespace
