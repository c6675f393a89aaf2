// A view's renderer: it registers one layout in the buffer's token storage for a layout style,
// a wrap width and a fold set, answers the view's geometric questions from it and draws the
// visible text through a canvas. Views of one buffer with the same layout share one renderer.
#pragma once

#include <cstdint>
#include <vector>

#include "core/geometry.h"
#include "core/ref_counted.h"
#include "vantrel/text/fold_data.h"
#include "vantrel/text/layout_tracker.h"
#include "vantrel/text/region.h"
#include "vantrel/text/view_style.h"

class Canvas;
class TokenStorage;
struct LayoutRect;

// A named region set of the view to be drawn.
struct RegionSetDraw {
    const TokenStyle* style = nullptr;  // background: the region colour; foreground: text in fills
    bool shape = true;
    bool mark_all = false;
    bool mark = false;
    bool mark_as_underline = false;
    bool outline = false;
    bool fill = false;
    int32_t underline = underline_none;
    const RegionSet* regions = nullptr;
};

enum : uint32_t {
    draw_focused = 0x01,
    draw_find_highlight = 0x04,
    draw_zoomed = 0x08,
};

class TokenRenderer : public ref_counted {
public:
    TokenRenderer(TokenStorage* storage, float wrap_width, const LayoutParams& params, SP<FoldData> folds);
    ~TokenRenderer() override;

    TokenStorage* storage() const { return storage_; }
    float wrapWidth() const { return wrap_width_; }
    const LayoutParams& params() const { return params_; }
    const SP<FoldData>& folds() const { return folds_; }

    // Registers the layout when there is none.
    void ensureLayout();
    int32_t layoutIndex() {
        ensureLayout();
        return layout_.index();
    }
    // Around the buffer's change of storage: the layout of the old one goes, the next query
    // registers one in the new one.
    void releaseLayout() { layout_.reset(); }
    void attach(TokenStorage* storage);

    vec2 layoutExtent();
    // Rounded to whole pixels.
    vec2 textToLayout(int64_t offset);
    // On the offset's row at x (-1: the offset's own position), rounded.
    vec2 layoutAtX(int64_t offset, double x);
    int64_t layoutToText(vec2 position);
    // The text of the nodes that meet the rectangle.
    Region visibleRange(const LayoutRect& clip);

    // Paints the part of the layout inside clip (layout coordinates): token backgrounds, the
    // line highlights, rulers, text with underlines, the region sets, the selection, position
    // markers, indentation guides, fold markers and (focused) bracket and tag matches.
    // viewport.y lengthens the rulers; flags: draw_*.
    void draw(Canvas* canvas, uint32_t flags, const LayoutRect& clip, vec2 viewport, const RegionSet& selection,
              const std::vector<RegionSetDraw>& region_sets, const Region& brackets, const Region& open_tag,
              const Region& close_tag, const ViewStyle& style, const std::vector<LayoutRect>& line_highlights);

private:
    TokenStorage* storage_;
    LayoutHandle layout_;
    SP<FoldData> folds_;
    float wrap_width_;
    LayoutParams params_;
};
