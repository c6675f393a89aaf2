/*
 * Places children in rows and columns whose sizes come from the children's hints and the track
 * weights. Both axes share the same steps: the cells are reduced to a minimum and a preferred size
 * per track, spare length is handed out by weight, and the running sums become child frames. The
 * hints reported upwards come from the same measurements. Nothing measured is kept between calls,
 * so a change only has to request a new layout.
 */
#include "ui/grid_container.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double unbounded = std::numeric_limits<double>::infinity();
// Each pass hands out at least a pixel (or what is left); the bound only guards odd weights.
constexpr int max_passes = 100000;

// Track sizes include their spacing, half of it on each inner side. Three tracks with spacing 8
// get 4, 8 and 4, which makes two gaps of 8.
double spacing_share(size_t i, size_t n, double spacing) {
    if (n <= 1) return 0;
    return i == 0 || i + 1 == n ? spacing / 2 : spacing;
}

}  // namespace

// The lengths of the weight vectors are the numbers of tracks. A weight of 0 keeps a track at its
// minimum.
grid_container_control::grid_container_control(int32_t rows, int32_t columns)
    : row_weights(size_t(std::max(rows, 0)), 0.0f), column_weights(size_t(std::max(columns, 0)), 0.0f) {}

grid_container_control::~grid_container_control() = default;

// The end row and column are exclusive, so the child starts out covering a single cell.
void grid_container_control::add_child_at(control* child, int32_t row, int32_t column, int32_t flags) {
    cells.push_back({child, column, row, column + 1, row + 1, flags});
    control::add_child(this, child);
    set_needs_layout(this);
}

void grid_container_control::remove_child(control* child) {
    // The cell goes too, because measuring and layout ask the child of every cell for its hints.
    std::erase_if(cells, [child](const cell& c) { return c.child == child; });
    control::remove_child(this, child);
    set_needs_layout(this);
}

control* grid_container_control::child_at(int32_t row, int32_t column) const {
    for (const cell& c : cells)
        if (c.row == row && c.column == column) return c.child;
    return nullptr;
}

// A child spanning several tracks asks for its full size in each one; it is not divided among
// them. Parts of a span outside the grid are ignored.
std::vector<grid_container_control::track> grid_container_control::measure(bool rows) {
    const std::vector<float>& weights = rows ? row_weights : column_weights;
    std::vector<track> tracks(weights.size());
    for (size_t i = 0; i < tracks.size(); ++i) tracks[i] = {0, unbounded, 0, weights[i]};
    for (const cell& c : cells) {
        ::size_hints h = c.child->size_hints();
        double child_min = rows ? h.min.y : h.min.x, child_preferred = rows ? h.preferred.y : h.preferred.x;
        int32_t first = rows ? c.row : c.column, end = rows ? c.row_end : c.column_end;
        for (int32_t i = std::max(first, 0); i < end && size_t(i) < tracks.size(); ++i) {
            tracks[size_t(i)].min = std::max(tracks[size_t(i)].min, child_min);
            tracks[size_t(i)].preferred = std::max(tracks[size_t(i)].preferred, child_preferred);
        }
    }
    return tracks;
}

// Starts from the minimums and shares out the rest in whole pixels where it can. With length 100,
// minimums of 10, no spacing and weights 1 and 2, the first pass hands out 26 and 53 of 80, the
// second gives the last pixel to the first track, and the sizes are 37 and 63. If the length is
// too short, the minimums stand and the tracks overflow it.
std::vector<double> grid_container_control::track_sizes(const std::vector<track>& tracks, double length,
                                                        double spacing) {
    size_t n = tracks.size();
    std::vector<double> sizes(n);
    double total = 0, total_max = 0;
    for (size_t i = 0; i < n; ++i) {
        sizes[i] = tracks[i].min + spacing_share(i, n, spacing);
        total += sizes[i];
        total_max += tracks[i].max;
    }
    double extra = std::min(length, total_max) - total;
    for (int pass = 0; extra > 0 && pass < max_passes; ++pass) {
        double weight_sum = 0;
        for (size_t i = 0; i < n; ++i)
            if (tracks[i].weight > 0 && sizes[i] < tracks[i].max) weight_sum += tracks[i].weight;
        // With no weighted track able to grow, the spare length stays unused after the last track.
        if (!(weight_sum > 0)) break;
        double left = extra;
        for (size_t i = 0; i < n && left > 0; ++i) {
            if (!(tracks[i].weight > 0) || !(sizes[i] < tracks[i].max)) continue;
            double h = std::floor(double(tracks[i].weight) / weight_sum * extra);
            h = std::min({std::max(h, 1.0), tracks[i].max - sizes[i], left});
            sizes[i] += h;
            left -= h;
        }
        if (left == extra) break;
        extra = left;
    }
    return sizes;
}

::size_hints grid_container_control::size_hints() {
    ::size_hints out;
    for (bool rows : {false, true}) {
        std::vector<track> tracks = measure(rows);
        double margin = rows ? margin_y : margin_x;
        double shares = 0, mins = 0, maxes = 0, weight_sum = 0;
        for (size_t i = 0; i < tracks.size(); ++i) {
            shares += spacing_share(i, tracks.size(), spacing);
            mins += tracks[i].min;
            maxes += tracks[i].max;
            if (tracks[i].weight > 0) weight_sum += tracks[i].weight;
        }
        double min = 2 * margin + mins + shares, max = 2 * margin + maxes + shares;
        // The extra room at which every weighted track reaches its preferred size.
        double grow = 0;
        // With equal weights, minimums of 10 and preferred sizes of 30 and 20, the tracks need 40
        // and 20 extra in total to get their shares, so grow is 40. Unweighted tracks are left
        // out, as extra room never reaches them.
        for (const track& t : tracks)
            if (t.weight > 0 && t.preferred > t.min)
                grow = std::max(grow, std::ceil((t.preferred - t.min) / (double(t.weight) / weight_sum)));
        (rows ? out.min.y : out.min.x) = min;
        (rows ? out.max.y : out.max.x) = max;
        (rows ? out.preferred.y : out.preferred.x) = min + grow;
    }
    return out;
}

void grid_container_control::child_size_hints_changed(control*) {
    set_needs_layout(this);
    // This container's own hints derive from the child's, so the parent has to hear of the change
    // as well.
    if (parent) parent->child_size_hints_changed(this);
}

void grid_container_control::layout() {
    std::vector<double> row_sizes = track_sizes(measure(true), frame.height() - 2 * margin_y, spacing);
    std::vector<double> column_sizes = track_sizes(measure(false), frame.width() - 2 * margin_x, spacing);
    double half = spacing / 2;
    // The span of tracks [first, end) along one axis, without the spacing outside it.
    auto span = [half](const std::vector<double>& sizes, double margin, int32_t first, int32_t end) {
        size_t n = sizes.size();
        size_t a = size_t(std::clamp<int32_t>(first, 0, int32_t(n))),
               b = size_t(std::clamp<int32_t>(end, 0, int32_t(n)));
        double start = margin, stop = margin;
        for (size_t i = 0; i < b; ++i) {
            if (i < a) start += sizes[i];
            stop += sizes[i];
        }
        // Takes off the half spacing that the sizes include on inner sides. Sizes of 14, 18 and 14
        // with spacing 8 and no margin put the middle track at 18 to 28.
        if (a > 0) start += half;
        if (b < n) stop -= half;
        return std::pair<double, double>{start, stop};
    };
    for (const cell& c : cells) {
        auto [x0, x1] = span(column_sizes, margin_x, c.column, c.column_end);
        auto [y0, y1] = span(row_sizes, margin_y, c.row, c.row_end);
        ::size_hints h = c.child->size_hints();
        double w = x1 - x0, ht = y1 - y0;
        double x = x0, y = y0;
        // A child that cannot fill its cell is aligned in it, centred if no flag is set. With 40
        // to spare, right alignment moves it by 40 and centring by 20.
        if (h.max.x < w) {
            double free = w - h.max.x;
            w = h.max.x;
            if (c.flags & grid_align_left) x = x0;
            else if (c.flags & grid_align_right) x = x0 + free;
            else x = x0 + free / 2;
        }
        if (h.max.y < ht) {
            double free = ht - h.max.y;
            ht = h.max.y;
            if (c.flags & grid_align_top) y = y0;
            else if (c.flags & grid_align_bottom) y = y0 + free;
            else y = y0 + free / 2;
        }
        // The minimum wins over the cell. It is applied after alignment, so a child that is too
        // large extends to the right and downwards.
        w = std::max(w, h.min.x);
        ht = std::max(ht, h.min.y);
        // Rounds the edges and not the sizes, so cells that share an edge meet at the same pixel.
        set_frame(c.child, {std::floor(x), std::floor(y), std::floor(x + w), std::floor(y + ht)});
    }
}
