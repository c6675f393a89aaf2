/*
 * Turns tab widths, an overlap and a horizontal range into the x, width and z order of each tab
 * slot. Setters store inputs and discard stale slots; slot() and total_width() lay out again on
 * demand, while the natural_* and clearance_* queries work from the inputs alone. Tabs that fit
 * the visible range grow to share its spare room. When they don't, those inside keep their places
 * in the whole strip and the rest gather in a stack at each edge. With no visible range, tabs
 * start at the minimum width and share the fallback width.
 */
#include "ui/tab_strip_layout.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "px/platform.h"

namespace {

// A range that reaches a tab's edge up to rounding reaches it: scrolling to a tab's place with
// the stacks' room beside it computes that place from the other side.
constexpr double edge_tolerance = 1e-9;

// Needs at least one value; layout() returns early for an empty strip. The vector is taken by
// value, so sorting leaves the caller's tab order intact.
int32_t median(std::vector<int32_t> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];  // the upper middle for an even count
}

int64_t sum(const std::vector<int32_t>& values) {
    int64_t s = 0;
    for (int32_t v : values) s += v;
    return s;
}

}  // namespace

void tab_strip_layout::mark_dirty() {
    dirty_ = true;
    slots_.clear();
}

void tab_strip_layout::set_widths(const std::vector<int32_t>& widths) {
    if (widths == widths_) return;
    widths_ = widths;
    mark_dirty();
}

// Trims feed only the layout without a visible range, so while there is one the slots stay valid
// and the new trims wait for the next layout.
void tab_strip_layout::set_margin_trims(const std::vector<int32_t>& trims) {
    if (trims == trims_) return;
    trims_ = trims;
    if (!has_visible_range()) mark_dirty();
}

void tab_strip_layout::set_overlap(double overlap) {
    if (overlap == overlap_) return;
    overlap_ = overlap;
    mark_dirty();
}

void tab_strip_layout::set_tab_width(int32_t width) {
    if (width == tab_width_) return;
    tab_width_ = width;
    mark_dirty();
}

void tab_strip_layout::set_tab_min_width(int32_t width) {
    if (width == tab_min_width_) return;
    tab_min_width_ = width;
    mark_dirty();
}

void tab_strip_layout::set_fallback_width(double width) {
    if (width == fallback_width_) return;
    fallback_width_ = width;
    if (!has_visible_range()) mark_dirty();
}

void tab_strip_layout::set_visible_range(double left, double right) {
    if (left == left_ && right == right_) return;
    left_ = left;
    right_ = right;
    mark_dirty();
}

// The pointer refers into slots_, so it is good only until an input changes or the next layout.
// Null for an index outside the strip.
const tab_slot* tab_strip_layout::slot(int32_t index) {
    layout_if_dirty();
    if (index < 0 || index >= int32_t(slots_.size())) return nullptr;
    return &slots_[size_t(index)];
}

double tab_strip_layout::natural_width() const {
    if (widths_.empty()) return 0;
    return double(sum(widths_)) - double(widths_.size() - 1) * overlap_;
}

tab_slot tab_strip_layout::natural_slot(int32_t index) const {
    tab_slot s;
    if (index < 0 || index >= count()) return s;
    for (int32_t i = 0; i < index; ++i) s.x += widths_[size_t(i)] - overlap_;
    s.width = widths_[size_t(index)];
    s.z_order = index;
    return s;
}

double tab_strip_layout::stack_depth() const { return px_scale_round(24); }

// Slots must be current before overflowed_ is read. In overflow they are squeezed into the visible
// range, so the full scrollable width comes from the natural widths instead.
double tab_strip_layout::total_width() {
    layout_if_dirty();
    if (slots_.empty()) return 0;
    if (overflowed_) return natural_width();
    double total = 0;
    for (const tab_slot& s : slots_) total += s.width;
    return total - double(slots_.size() - 1) * overlap_;
}

// Room the left stack needs when this tab is the first one clear of it: index - 1 steps for the
// tabs stacked below the innermost, plus one step beside it. A range starting this far left of the
// tab's natural x just meets the test in overflow_layout().
double tab_strip_layout::clearance_before(int32_t index) const {
    if (index <= 0 || index >= count()) return 0;
    return stack_offset(1) + stack_offset(index - 1);
}

double tab_strip_layout::clearance_after(int32_t index) const {
    if (index < 0 || index >= count() - 1) return 0;
    return stack_offset(1) + stack_offset(count() - index - 2);
}

// Steps shrink along a sine, so deeper tabs peek out less. With a depth of 24, k = 1, 2, 3 give
// about 6.2, 12 and 17; from k = 6 on the offset stays at the full 24.
double tab_strip_layout::stack_offset(int32_t k) const {
    if (k <= 0) return 0;
    if (k >= 6) return stack_depth();
    return stack_depth() * std::sin(double(k) * 15.0 * std::numbers::pi / 180.0);
}

tab_strip_layout& tab_strip_layout::layout_if_dirty() {
    if (dirty_) {
        layout();
        dirty_ = false;
    }
    return *this;
}

// Raises the narrowest limits first and never shrinks a width; zero or negative space changes
// nothing. Widths {10, 10, 10} with limits {12, 30, 30} and space 20: all gain 2, leaving 14, then
// the last two gain 7 each, giving {12, 19, 19}.
void tab_strip_layout::grow_toward(std::vector<int32_t>& widths, const std::vector<int32_t>& limits, int64_t& space) {
    const size_t n = std::min(widths.size(), limits.size());
    std::vector<size_t> growing;
    while (space > 0) {
        growing.clear();
        int64_t room = 0;
        for (size_t i = 0; i < n; ++i) {
            if (widths[i] >= limits[i]) continue;
            int64_t r = int64_t(limits[i]) - widths[i];
            room = growing.empty() ? r : std::min(room, r);
            growing.push_back(i);
        }
        if (growing.empty()) return;
        const int64_t count = int64_t(growing.size());
        const int64_t share = space / count;
        // At least one tab reaches its limit here and drops out of the next round, which is why
        // the loop ends.
        if (room <= share) {
            for (size_t i : growing) widths[i] += int32_t(room);
            space -= room * count;
            continue;
        }
        // The last round: an equal share, and one unit more to the first tabs for the remainder.
        int64_t remainder = space - share * count;
        for (size_t i : growing) {
            widths[i] += int32_t(share);
            if (remainder > 0) {
                ++widths[i];
                --remainder;
            }
        }
        space = 0;
    }
}

void tab_strip_layout::fill_layout(const std::vector<int32_t>& widths, double left) {
    double x = left;
    for (size_t i = 0; i < widths.size(); ++i) {
        tab_slot s;
        s.x = x;
        s.width = widths[i];
        s.z_order = int32_t(i);
        slots_.push_back(s);
        x += widths[i] - overlap_;
    }
}

void tab_strip_layout::layout() {
    slots_.clear();
    overflowed_ = false;
    left_edge_ = right_edge_ = 0;
    left_last_ = right_first_ = -1;
    const size_t n = widths_.size();
    if (n == 0) return;
    const double overlaps = double(n - 1) * overlap_;
    std::vector<int32_t> widths;
    if (has_visible_range()) {
        const double range = right_ - left_;
        if (natural_width() > range) {
            overflowed_ = true;
            overflow_layout();
            return;
        }
        widths = widths_;
        // Truncating keeps the whole-unit widths within the range. Widths {100, 60, 80}, overlap
        // 10, range 500 and tab width 180 leave 280: 60 first grows to the median 80, then all
        // head for 180 and end at {180, 170, 170}, exactly 500 across.
        int64_t space = int64_t(std::trunc(overlaps + range)) - sum(widths);
        const int32_t middle = median(widths_);
        if (middle < tab_width_) grow_toward(widths, std::vector<int32_t>(n, middle), space);
        grow_toward(widths, std::vector<int32_t>(n, tab_width_), space);
        fill_layout(widths, left_);
        return;
    }
    // If even the minimum widths exceed the fallback width, space is negative, no growth happens
    // and the strip runs past it.
    widths.assign(n, tab_min_width_);
    int64_t space = int64_t(std::trunc(overlaps + fallback_width_)) - sum(widths);
    std::vector<int32_t> limits(n);
    if (trims_.size() == n) {
        // Room goes first to the content without its margins, then to the margins, and only then
        // to evening out the tabs.
        for (size_t i = 0; i < n; ++i) limits[i] = std::max(tab_min_width_, widths_[i] - 2 * trims_[i]);
        grow_toward(widths, limits, space);
    }
    for (size_t i = 0; i < n; ++i) limits[i] = std::max(tab_min_width_, widths_[i]);
    grow_toward(widths, limits, space);
    const int32_t middle = median(limits);
    if (middle < tab_width_) grow_toward(widths, std::vector<int32_t>(n, middle), space);
    grow_toward(widths, std::vector<int32_t>(n, tab_width_), space);
    fill_layout(widths, 0);
}

void tab_strip_layout::overflow_layout() {
    const int32_t n = count();
    const double o = overlap_;
    const double L = left_, R = right_;
    auto w = [&](int32_t i) { return double(widths_[size_t(i)]); };
    slots_.assign(size_t(n), tab_slot{});

    // The tab at the left edge of the range.
    int32_t c = 0;
    // From here on, running is the natural x of tab c + 1.
    double running = w(0) - o;
    if (L > 1e-10) {
        running = 0;
        for (c = 0; c < n; ++c) {
            running += w(c) - o;
            if (running >= L) break;
        }
        if (c == n) {
            c = n - 1;
        }
    }
    // Tab c + 1 must start clear of the left stack by one step, or it becomes the stack's
    // innermost tab. Ten tabs of 100, no overlap, depth 24: at L = 150, c stays 1 as 200 clears
    // 162.4; at L = 190 the bound is 202.4, so c becomes 2.
    if (running + edge_tolerance < stack_offset(1) + L + stack_offset(c) && c < n - 1) {
        ++c;
        running += w(c) - o;
    }
    const double d = stack_offset(c);

    for (int32_t j = 0; j <= c; ++j) {
        tab_slot& s = slots_[size_t(c - j)];
        // The outermost tab, j = c, lands exactly on L and tab c at L + d.
        s.x = d + L - stack_offset(j);
        s.width = w(c - j);
        // Numbers rise away from tab c + 1 on both sides: for c = 3, tabs 0 to 3 get 8, 7, 6, 5
        // and tab 4 gets 4. Equal numbers, such as those of tabs 3 and 5, never fall on
        // neighbours.
        s.z_order = c + j + 2;
        s.stacked = true;
        s.visible = j < 6;
    }

    // The tabs between the stacks lie at their places in the whole strip, so that they scroll
    // with it and the range's end reaches the last tab's end.
    int32_t e = -1;
    double f = 0;
    double x = running;
    for (int32_t i = c + 1; i < n; ++i) {
        if (x + w(i) > R + edge_tolerance) {
            e = i;
            f = stack_offset(n - i - 1);
            if (i - 1 > c) {
                const tab_slot& before = slots_[size_t(i - 1)];
                // The mirror of the left test: if the tab before the cut one lacks a step of room
                // beside the right stack, it joins the stack. Its slot, already filled below, is
                // then overwritten.
                if (R - f - stack_offset(1) + edge_tolerance < before.x + before.width) {
                    e = i - 1;
                    f = stack_offset(n - i);
                }
            }
            break;
        }
        tab_slot& s = slots_[size_t(i)];
        s.x = x;
        s.width = w(i);
        s.z_order = i;
        x += w(i) - o;
    }
    if (e >= 0) {
        for (int32_t k = 0; e + k < n; ++k) {
            tab_slot& s = slots_[size_t(e + k)];
            // Stacked tabs are placed by their right ends: tab e ends at R - f and the last tab
            // exactly at R.
            s.x = R - f + stack_offset(k) - w(e + k);
            s.width = w(e + k);
            s.z_order = e + k;
            s.stacked = true;
            s.visible = k < 6;
        }
    }

    // Widths: stacked tabs end where their upper neighbour ends, later tabs never start left of
    // their predecessor, and the two tabs at the stacks' inner edges close the gaps beside them.
    for (int32_t i = std::min(c, n - 2); i >= 0; --i) {
        // Runs from the inside outwards, so next already has its clipped width.
        const tab_slot& next = slots_[size_t(i + 1)];
        tab_slot& s = slots_[size_t(i)];
        s.width = std::min(s.width, next.x + next.width - s.x);
    }
    for (int32_t i = 1; i < n; ++i) {
        const tab_slot& before = slots_[size_t(i - 1)];
        tab_slot& s = slots_[size_t(i)];
        if (s.x < before.x) {
            // Moves only the left end; the right end stays put. The width can drop below zero
            // here, hence the clamp at the end.
            s.width -= before.x - s.x;
            s.x = before.x;
        }
    }
    if (c + 1 < n) {
        tab_slot& s = slots_[size_t(c)];
        s.width = std::max(s.width, slots_[size_t(c + 1)].x - s.x + o);
    }
    // When set, e is greater than c, so a predecessor exists.
    if (e > 0) {
        const tab_slot& before = slots_[size_t(e - 1)];
        tab_slot& s = slots_[size_t(e)];
        const double latest = before.x + before.width - o;
        if (s.x > latest) {
            s.width += s.x - latest;
            s.x = latest;
        }
    }
    for (tab_slot& s : slots_) s.width = std::max(0.0, s.width);

    left_edge_ = d + L;
    right_edge_ = e >= 0 ? R - f : R;
    left_last_ = c;
    right_first_ = e;
}
