// The layout side of a view's renderer: it registers one layout in the buffer's token storage
// for a layout style, a wrap width and a fold set, and answers the view's geometric questions
// from it. Views of one buffer with the same layout share one renderer. Drawing is the text
// view's.
#pragma once

#include <cstdint>

#include "core/geometry.h"
#include "core/ref_counted.h"
#include "vantrel/text/fold_data.h"
#include "vantrel/text/layout_tracker.h"
#include "vantrel/text/region.h"
#include "vantrel/text/view_style.h"

class TokenStorage;
struct LayoutRect;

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

private:
    TokenStorage* storage_;
    LayoutHandle layout_;
    SP<FoldData> folds_;
    float wrap_width_;
    LayoutParams params_;
};
