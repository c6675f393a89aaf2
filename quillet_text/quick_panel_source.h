// The rows of a quick panel: a fuzzy-filtered list whose row shows the item's text with the
// matched characters marked and, below it, one further line per column; and entry_container,
// the control that holds one such row.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/arena.h"
#include "core/ref_counted.h"
#include "ui/control.h"
#include "ui/fuzzy.h"

// One row's labels; its preferred width is the width it was made with.
class entry_container : public control {
public:
    explicit entry_container(double width) : width_(width) {}

    // "entry_container", no properties of its own; parent "control".
    static const ::property_class& class_properties();
    const ::property_class& property_class() const override;

    ::size_hints size_hints() override;
    double width() const { return width_; }

private:
    double width_;
};

class quick_panel_source : public filter_source {
public:
    // Items show their text and match their folded form. Each column of further lines holds one
    // text per item (a missing text shows as an empty line). The storage, when given, holds the
    // items' texts and lives as long as the source. Rows are themed by the column prefix's
    // "_label" class (first line) and "_path_label" class (further lines).
    quick_panel_source(std::vector<fuzzy_candidate> items, std::vector<std::vector<std::string>> further_lines,
                       bool monospace, const std::string& column_prefix = "quick_panel",
                       std::unique_ptr<arena> storage = nullptr);

    // The row control: an entry_container of filter labels; an item with a right-hand text gets
    // a one-row grid of its text and, at the right edge, that text.
    SP<control> make_row(int32_t row) override;

    // One text per item shown at the right of the first line (a key binding), empty for none.
    std::vector<std::string> right_texts;

    bool monospace() const { return monospace_; }
    const std::vector<std::vector<std::string>>& further_lines() const { return further_lines_; }
    const std::string& first_line_class() const { return first_line_class_; }
    const std::string& further_line_class() const { return further_line_class_; }

private:
    // Labels hold pointers to these.
    std::string first_line_class_;
    std::string further_line_class_;
    std::vector<std::vector<std::string>> further_lines_;
    bool monospace_;
    std::unique_ptr<arena> storage_;
};
