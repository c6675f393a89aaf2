/*
 * Shows a hierarchical source as a table by wrapping it in an expandable source that maps visible
 * rows to source items. Each live row is a tree_row that places its content by depth and owns a
 * disclosure button, which is a child only while the item has children. Clicks and left or right
 * moves end in toggle or expand, which bracket the source's change with begin_block_move and
 * end_block_move and then refresh the row's look. Row numbers shift with every expansion or
 * collapse, so they are looked up when needed, not kept.
 */
#include "ui/tree.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "px/event.h"
#include "px/platform.h"
#include "ui/animation_settings.h"
#include "ui/property.h"

// ---- disclosure_button_control

disclosure_button_control::disclosure_button_control(tree_control* tree) : tree(tree) {
    set_on_click_with_modifiers([this](int32_t modifiers) {
        // The member is read at click time, and a button without a tree ignores the click.
        if (this->tree) this->tree->disclosure_clicked(this, modifiers);
    });
}

const property_class& disclosure_button_control::class_properties() {
    static ::property_class d = [] {
        ::property_class c;
        ::property_class::init(c, "disclosure_button_control", property_map::create(),
                               &button_control::class_properties());
        return c;
    }();
    return d;
}

const property_class& disclosure_button_control::property_class() const { return class_properties(); }

// ---- tree_row

tree_row::tree_row(tree_control* tree, int32_t depth, const SP<control>& content)
    : table_row(tree, content), depth(depth), tree(tree) {
    // Recorded before layout moves the content, so the offset anchor_point adds stays the one the
    // content came with.
    if (content) content_origin = {content->frame.left, content->frame.top};
}

const property_class& tree_row::class_properties() {
    static ::property_class d = [] {
        ::property_class c;
        ::property_class::init(c, "tree_row", property_map::create(), &table_row::class_properties());
        return c;
    }();
    return d;
}

const property_class& tree_row::property_class() const { return class_properties(); }

namespace {

// Without top-level indent, depths 0 and 1 both give 0 steps and depth 3 gives 2, which is 16
// pixels at an indent of 8.
int32_t indent_steps(const tree_control* tree, int32_t depth) {
    return depth > 0 && !tree->indent_top_level() ? depth - 1 : depth;
}

// Falls back to the frame on each axis separately: a preferred size of 0 by 20 with a frame of 100
// by 18 gives 100 by 20.
vec2 preferred_or_current(control* c) {
    vec2 p = c->size_hints().preferred;
    if (p.x == 0) p.x = c->frame.width();
    if (p.y == 0) p.y = c->frame.height();
    return p;
}

}  // namespace

::size_hints tree_row::size_hints() {
    ::size_hints h;
    if (!content) return h;
    const rect pad = tree->row_padding();
    const double indent = indent_steps(tree, depth) * tree->indent();
    const vec2 c = preferred_or_current(content.get());
    h.preferred = {tree->indent_offset() + indent - content->anchor_point().x + c.x + pad.left + pad.right,
                   c.y + pad.top + pad.bottom};
    return h;
}

// Places the content and button but keeps their sizes, so both must be sized beforehand.
// Subtracting the anchor's x puts the content's anchor, not its left edge, on the indent.
void tree_row::layout() {
    if (!content) return;
    const rect pad = tree->row_padding();
    const double indent = indent_steps(tree, depth) * tree->indent();
    const double w = content->frame.width(), h = content->frame.height();
    const bool flush = depth == 0 && !tree->indent_top_level();
    // With an offset of 20, two steps of 8, a left padding of 4 and an anchor at 0, x is 40. A
    // flush row leaves out the offset and starts at the padding.
    const double x =
        (flush ? pad.left + indent : tree->indent_offset() + indent + pad.left) - content->anchor_point().x;
    const double y = std::floor((frame.height() - h) / 2);
    control::set_frame(content.get(), {x, y, x + w, y + h});
    if (disclosure) {
        const double bw = disclosure->frame.width(), bh = disclosure->frame.height();
        // A flush row's button goes wholly left of the row's edge. Otherwise a button 10 wide
        // beside content at 40, with a gap of 1, starts at 29.
        const double bx = flush ? -bw - 1 : x - px_scale_round(1) - bw;
        const double by = std::floor((frame.height() - bh) / 2);
        control::set_frame(disclosure.get(), {bx, by, bx + bw, by + bh});
    }
}

vec2 tree_row::anchor_point() {
    if (!content) return {};
    vec2 a = content->anchor_point();
    return {a.x + content_origin.x, a.y + content_origin.y};
}

// Resizes the child from its top left corner, since layout does not size it, then passes the
// change up so the parent can react to the row's new hints. A child with no preferred size on
// either axis keeps its frame.
void tree_row::child_size_hints_changed(control* child) {
    vec2 p = child->size_hints().preferred;
    if (p.x != 0 || p.y != 0)
        control::set_frame(child,
                           {child->frame.left, child->frame.top, child->frame.left + p.x, child->frame.top + p.y});
    control::set_needs_layout(this);
    if (parent) parent->child_size_hints_changed(this);
}

// ---- tree_control

tree_control::tree_control(const SP<table_data_source>& source, const char* theme_class)
    : table_control(new expandable_table_data_source(source), theme_class, nullptr, true) {
    // The base keeps the wrapper in source_; this second reference gives typed access to the same
    // object.
    expandable_ = static_cast<expandable_table_data_source*>(source_.get());
    // Called here, not left to the base constructor, because virtual calls made there would not
    // reach this class's overrides, and those read expandable_.
    build_window();
}

const property_class& tree_control::class_properties() {
    static ::property_class d = [] {
        ::property_class c;
        property_map* m = property_map::create();
        add_property<tree_control, int32_t, int32_t>(m, "indent", &tree_control::indent, &tree_control::set_indent, 8);
        add_property<tree_control, bool, bool>(m, "indent_top_level", &tree_control::indent_top_level,
                                               &tree_control::set_indent_top_level, true);
        ::property_class::init(c, "tree_control", m, &table_control::class_properties());
        return c;
    }();
    return d;
}

const property_class& tree_control::property_class() const { return class_properties(); }

void tree_control::set_indent(int32_t logical) {
    int32_t pixels = int32_t(px_scale_round(logical));
    // Compared in pixels, so a logical change that rounds to the same pixel count does no work.
    if (pixels == indent_) return;
    indent_ = pixels;
    // Rows read the indent during layout, so marking the live ones is enough; an entry may have no
    // row.
    for (live& e : live_rows_)
        if (e.row) control::set_needs_layout(e.row.get());
    measure_row_height();
}

void tree_control::set_indent_top_level(bool on) {
    if (on == indent_top_level_) return;
    indent_top_level_ = on;
    for (live& e : live_rows_)
        if (e.row) control::set_needs_layout(e.row.get());
    measure_row_height();
}

SP<table_row> tree_control::make_row_control(int32_t row, const SP<control>& content) {
    SP<tree_row> r = new tree_row(this, expandable_->depth(row), content);
    r->disclosure = new disclosure_button_control(this);
    // Sized now because the row's layout reads the button's frame. The button is made even for a
    // childless item, so end_update can attach it later.
    control::size_to_minimum(r->disclosure.get());
    const bool children = expandable_->has_children(row);
    if (children) {
        control::add_child(r.get(), r->disclosure.get());
        control::add_theme_attributes(r.get(), attribute_expandable, false);
    }
    if (expandable_->is_expanded(row)) {
        control::add_theme_attributes(r.get(), attribute_expanded, false);
        control::add_theme_attributes(r->disclosure.get(), attribute_expanded, false);
    }
    return r;
}

void tree_control::refresh_row(int32_t row) {
    auto* r = dynamic_cast<tree_row*>(live_row(row));
    // A row that is not live needs nothing: make_row_control reads the expanded state when it
    // builds one.
    if (!r) return;
    const bool expanded = expandable_->is_expanded(row);
    for (control* c : {static_cast<control*>(r), static_cast<control*>(r->disclosure.get())}) {
        if (!c) continue;
        if (expanded) control::add_theme_attributes(c, attribute_expanded, true);
        else control::remove_theme_attributes(c, attribute_expanded, true);
    }
}

void tree_control::end_update() {
    // Read before the base call, which may change the depth. Buttons are matched to the source
    // only when the outermost update ends.
    const bool outermost = update_depth_ == 1;
    table_control::end_update();
    if (!outermost) return;
    for (size_t i = 0; i < live_rows_.size(); ++i) {
        auto* r = dynamic_cast<tree_row*>(live_rows_[i].row.get());
        if (!r || !r->disclosure) continue;
        // Live entry i shows row window_first_ + i: with a first row of 40, entry 3 is row 43.
        const bool children = expandable_->has_children(window_first_ + int32_t(i));
        const bool shown = r->disclosure->parent == r;
        if (children && !shown) control::add_child(r, r->disclosure.get());
        // The row's disclosure reference keeps the detached button for later use.
        if (!children && shown) control::remove_child(r, r->disclosure.get());
    }
}

void tree_control::begin_block_move(int32_t row) {
    moving_ = true;
    move_row_ = row;
    move_count_ = 0;
    // Counts the live rows below that descend from the row. If 6 and 8 are children of 5, 7 is a
    // child of 6 and 9 has parent 2, the count for row 5 is 3. It must run before the source
    // changes, while a collapsing row's descendants are still there.
    for (int32_t r = row + 1; live_row(r) && expandable_->parent(r) >= row; ++r) ++move_count_;
}

void tree_control::end_block_move() {
    moving_ = false;
    move_row_ = -1;
    move_count_ = 0;
}

// Unlike toggle, it neither checks the row's range nor refuses top-level rows when these are not
// indented.
void tree_control::expand(int32_t row, bool animate) {
    begin_block_move(row);
    expandable_->expand(row, animate);
    end_block_move();
    refresh_row(row);
}

void tree_control::toggle(int32_t row, bool animate) {
    if (row < 0 || row >= expandable_->row_count()) return;
    // Top-level rows cannot be toggled while they are not indented; their buttons lie outside the
    // row.
    if (!indent_top_level_ && expandable_->depth(row) == 0) return;
    begin_block_move(row);
    if (expandable_->is_expanded(row)) expandable_->collapse(row, animate);
    else expandable_->expand(row, animate);
    end_block_move();
    refresh_row(row);
}

void tree_control::toggle_recursively(int32_t row) {
    if (row < 0 || row >= expandable_->row_count()) return;
    if (!indent_top_level_ && expandable_->depth(row) == 0) return;
    begin_block_move(row);
    // The row's own state decides: an expanded row collapses even if some rows below it are
    // already closed.
    if (expandable_->is_expanded(row)) expandable_->collapse_all(row);
    else expandable_->expand_all(row);
    end_block_move();
    refresh_row(row);
}

void tree_control::reveal_item(int32_t item, bool animate) {
    std::vector<int32_t> ancestors;
    table_data_source* items = expandable_->source().get();
    // A parent comes before its rows; anything else would not end.
    for (int32_t a = items->parent(item); a >= 0 && a < item; a = items->parent(a)) {
        ancestors.push_back(a);
        item = a;
    }
    // For item 9 under 4 under 1 the list is 4, 1, and 1 is expanded first. Each row is looked up
    // only after the previous expansion, since a hidden item has row -1 and expanding shifts rows.
    for (auto it = ancestors.rbegin(); it != ancestors.rend(); ++it) expand(row_for_item(*it), animate);
}

bool tree_control::animates() const { return tree_animation && tree_animations_enabled(); }

void tree_control::move_right() {
    int32_t row = current_row();
    if (row >= 0) expand(row, animates());
}

void tree_control::move_left() {
    int32_t row = current_row();
    if (row < 0) return;
    // The first press closes an open row; on a closed or childless row a press selects its parent.
    // A row with no parent stays selected.
    if (expandable_->has_children(row) && expandable_->is_expanded(row)) {
        toggle(row, animates());
        return;
    }
    int32_t parent_row = expandable_->parent(row);
    if (parent_row >= 0) select_row(parent_row, select_clear | select_show | select_anchor);
}

// The row above decides: if it is expanded the drop goes inside it, otherwise beside it under the
// same parent. Row 0 has none above and gives -1, the top level.
int32_t tree_control::parent_for_drop(int32_t row) {
    if (row <= 0) return -1;
    if (expandable_->is_expanded(row - 1)) return row - 1;
    return expandable_->parent(row - 1);
}

void tree_control::disclosure_clicked(disclosure_button_control* button, int32_t modifiers) {
    // The button does not know its row, so its position tells. The extra 1 moves the point inside
    // the button's top edge: a button at 143 in a tree at 100 gives 44.
    const double y = control::rect_in_window(button).top + 1 - control::rect_in_window(this).top;
    const int32_t row = row_at(y);
    if (row < 0) return;
    if (modifiers & px_mod_alt) toggle_recursively(row);
    else toggle(row, animates());
}
