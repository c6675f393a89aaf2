// A container that lays its children out in a grid of weighted rows and columns, each child
// aligned inside its cell when it cannot grow to fill it.
#pragma once

#include <cstdint>
#include <vector>

#include "ui/control.h"

// Alignment flags of a cell; neither of a pair centres the child on that axis.
enum : int32_t { grid_align_top = 0x1, grid_align_bottom = 0x2, grid_align_left = 0x4, grid_align_right = 0x8 };

class grid_container_control : public control {
public:
    struct cell {
        control* child = nullptr;
        int32_t column = 0, row = 0;
        int32_t column_end = 1, row_end = 1;  // exclusive
        int32_t flags = 0;
    };

    // One entry per row and per column; what is left of the track sizes is spread by weight.
    struct track {
        double min = 0, max = 0, preferred = 0;
        float weight = 0;
    };

    grid_container_control(int32_t rows, int32_t columns);
    ~grid_container_control() override;

    // Appends a cell of one row and one column, adds the child and marks the grid for layout.
    void add_child_at(control* child, int32_t row, int32_t column, int32_t flags);
    // Drops the child's cell, removes the child and marks the grid for layout.
    void remove_child(control* child);
    // The child whose cell starts there, or null.
    control* child_at(int32_t row, int32_t column) const;

    ::size_hints size_hints() override;
    void child_size_hints_changed(control* child) override;
    void layout() override;

    // Track sizes for a length, each with its share of the spacing.
    static std::vector<double> track_sizes(const std::vector<track>& tracks, double length, double spacing);

    std::vector<float> row_weights;
    std::vector<float> column_weights;
    double spacing = 4.0;
    double margin_y = 4.0;
    double margin_x = 4.0;
    std::vector<cell> cells;

private:
    std::vector<track> measure(bool rows);
};
