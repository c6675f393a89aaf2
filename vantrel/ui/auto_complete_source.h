// The rows of the auto-complete list: completion rows filtered by the typed word, each drawn in
// the view's font as the shown text with its matched characters bold and, when its label holds a
// tab, the hint after the tab in italics under it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/arena.h"
#include "core/ref_counted.h"
#include "ui/fuzzy.h"

class TextBufferView;

// A completion row is a fuzzy candidate: its text is the label (shown text, then a tab and the
// hint), its folded text and weights are what the typed word is matched against.
using completion_row = fuzzy_candidate;

class auto_complete_source : public filter_source {
public:
    // The rows' texts live in the arena, which the source keeps. The view's "font_face",
    // "font_size" and "font_options" settings give the row fonts.
    auto_complete_source(std::vector<completion_row> rows, std::unique_ptr<arena> texts,
                         const std::string& column_prefix, SP<TextBufferView> view);
    ~auto_complete_source() override;

    // A grid of the shown text's label (in the view's font, matches bold) and, with a hint, the
    // hint's label (italic) under it; sized to its preferred size.
    SP<control> make_row(int32_t row) override;

    const SP<TextBufferView>& view() const { return view_; }

private:
    std::unique_ptr<arena> texts_;
    SP<TextBufferView> view_;
};
