// The tree: a table over an expandable source, its rows indented by depth with a disclosure
// button on every row whose item has children.
#pragma once

#include <cstdint>

#include "ui/button.h"
#include "ui/expandable_source.h"
#include "ui/table.h"

class tree_control;

// Toggles its row; the theme gives its size through the content margins.
class disclosure_button_control : public button_control {
public:
    explicit disclosure_button_control(tree_control* tree);
    static const ::property_class& class_properties();
    const ::property_class& property_class() const override;

    tree_control* tree;  // not owning
};

class tree_row : public table_row {
public:
    tree_row(tree_control* tree, int32_t depth, const SP<control>& content);
    static const ::property_class& class_properties();
    const ::property_class& property_class() const override;
    ::size_hints size_hints() override;
    void layout() override;
    vec2 anchor_point() override;
    void child_size_hints_changed(control* child) override;

    int32_t depth;
    vec2 content_origin;
    tree_control* tree;  // not owning
    SP<disclosure_button_control> disclosure;
};

class tree_control : public table_control {
public:
    tree_control(const SP<table_data_source>& source, const char* theme_class);

    // "indent" and "indent_top_level"; parent "table_control".
    static const ::property_class& class_properties();
    const ::property_class& property_class() const override;

    int32_t item_for_row(int32_t row) override { return expandable_->source_row(row); }
    bool can_move_by_characters() override { return true; }
    void move_left() override;
    void move_right() override;
    SP<table_row> make_row_control(int32_t row, const SP<control>& content) override;
    int32_t parent_for_drop(int32_t row) override;
    void end_update() override;

    // The visible row of an item, -1 while a collapsed parent hides it.
    int32_t row_for_item(int32_t item) const { return expandable_->visible_row(item); }
    void expand(int32_t row, bool animate);
    void toggle(int32_t row, bool animate);
    // Collapses the row and everything open below it, or opens it and every row below that has
    // children; without animation.
    void toggle_recursively(int32_t row);
    // Expands the item's ancestors, outermost first.
    void reveal_item(int32_t item, bool animate);
    // A click on a row's disclosure button, with the release's modifiers.
    void disclosure_clicked(disclosure_button_control* button, int32_t modifiers);

    expandable_table_data_source* expandable() const { return expandable_.get(); }
    // In pixels.
    int32_t indent() const { return indent_; }
    void set_indent(int32_t logical);
    bool indent_top_level() const { return indent_top_level_; }
    void set_indent_top_level(bool on);
    // Whether keyboard and disclosure toggles animate (while the process-wide switch allows it).
    bool tree_animation = true;
    bool animates() const;

private:
    void begin_block_move(int32_t row);
    void end_block_move();
    // The row's expanded look and its button's, when the row is live.
    void refresh_row(int32_t row);

    SP<expandable_table_data_source> expandable_;
    int32_t indent_ = 8;
    bool indent_top_level_ = true;
};
