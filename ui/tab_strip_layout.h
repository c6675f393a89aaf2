// The geometry of a tab strip: each tab's x offset, width and z-order, either water-filled into
// the visible range, stacked at its edges when the tabs do not fit, or filled into a fallback
// width when no range is known. Recomputed lazily after any input changes.
#pragma once

#include <cstdint>
#include <vector>

struct tab_slot {
    double x = 0;
    double width = 0;
    int32_t z_order = 0;  // lower values lie above
    bool stacked = false;
    bool visible = true;
};

class tab_strip_layout {
public:
    // One natural width per tab (at least the minimum width, the tab set makes sure).
    void set_widths(const std::vector<int32_t>& widths);
    // How much each tab may lose on each side; only used without a visible range.
    void set_margin_trims(const std::vector<int32_t>& trims);
    void set_overlap(double overlap);
    void set_tab_width(int32_t width);
    void set_tab_min_width(int32_t width);
    // The width to fill when no visible range is set.
    void set_fallback_width(double width);
    // A range of width 0 or less means none.
    void set_visible_range(double left, double right);

    // Null for an index the strip does not know.
    const tab_slot* slot(int32_t index);
    int32_t count() const { return int32_t(widths_.size()); }
    // Sum of the natural widths less the overlaps between them.
    double natural_width() const;
    // The tab at its natural width, laid end to end from 0.
    tab_slot natural_slot(int32_t index) const;
    double stack_depth() const;
    // How far the visible range must reach beyond the tab's natural place, before and after it,
    // for the tab to lie between the stacks rather than in one: the stack beside it takes the
    // depth of the tabs it would hold and one step more.
    double clearance_before(int32_t index) const;
    double clearance_after(int32_t index) const;
    // The width the strip needs: the natural width when the tabs overflow the visible range (so
    // that the range can scroll over all of them), else the laid-out widths less the overlaps.
    double total_width();

    // The overflow layout's results (0, 0, -1, -1 without one).
    double left_edge() { return layout_if_dirty().left_edge_; }
    double right_edge() { return layout_if_dirty().right_edge_; }
    int32_t left_stack_last() { return layout_if_dirty().left_last_; }
    int32_t right_stack_first() { return layout_if_dirty().right_first_; }

    double overlap() const { return overlap_; }
    int32_t tab_width() const { return tab_width_; }
    int32_t tab_min_width() const { return tab_min_width_; }
    bool has_visible_range() const { return right_ - left_ > 0; }

    // Grows every width below its limit in equal whole steps while space remains; space is what
    // is left to hand out and is reduced by what was given.
    static void grow_toward(std::vector<int32_t>& widths, const std::vector<int32_t>& limits, int64_t& space);

private:
    tab_strip_layout& layout_if_dirty();
    void mark_dirty();
    void layout();
    void fill_layout(const std::vector<int32_t>& widths, double left);
    void overflow_layout();
    // D * sin(min(k * 15 degrees, 90 degrees)).
    double stack_offset(int32_t k) const;

    std::vector<tab_slot> slots_;
    std::vector<int32_t> widths_;
    std::vector<int32_t> trims_;
    double left_ = 0, right_ = 0;
    double overlap_ = 17;
    double fallback_width_ = 0;
    double left_edge_ = 0, right_edge_ = 0;
    int32_t left_last_ = -1, right_first_ = -1;
    int32_t tab_width_ = 180, tab_min_width_ = 48;
    bool overflowed_ = false;
    bool dirty_ = true;
};
