#include "vantrel/text/token_renderer.h"

#include <cfloat>
#include <cmath>
#include <utility>

#include "vantrel/text/token_storage.h"

TokenRenderer::TokenRenderer(TokenStorage* storage, float wrap_width, const LayoutParams& params, SP<FoldData> folds)
    : storage_(storage), folds_(std::move(folds)), wrap_width_(wrap_width), params_(params) {}

TokenRenderer::~TokenRenderer() = default;

void TokenRenderer::ensureLayout() {
    if (layout_) return;
    LayoutSettings settings;
    settings.font = params_.font;
    for (int i = 0; i < 4; ++i) settings.fonts[i] = params_.fonts[i];
    settings.tab_width = params_.tab_width;
    settings.line_padding_top = params_.line_padding_top;
    settings.line_padding_bottom = params_.line_padding_bottom;
    // Before the view knows its width there is nothing to wrap at (a limit of 0 would put every
    // character on a row of its own).
    settings.wrap_limit = params_.word_wrap && wrap_width_ > 0.0f ? wrap_width_ : FLT_MAX;
    settings.indent_subsequent_lines = params_.indent_subsequent_lines ? 1 : 0;
    settings.folds = folds_;
    layout_ = storage_->addLayout(settings);
}

void TokenRenderer::attach(TokenStorage* storage) {
    if (storage == storage_) return;
    layout_.reset();
    storage_ = storage;
}

namespace {

vec2 rounded(vec2 p) { return vec2{std::floor(p.x + 0.5), std::floor(p.y + 0.5)}; }

}  // namespace

vec2 TokenRenderer::layoutExtent() { return storage_->layoutExtent(layoutIndex()); }

vec2 TokenRenderer::textToLayout(int64_t offset) { return rounded(storage_->layoutPosition(layoutIndex(), offset)); }

vec2 TokenRenderer::layoutAtX(int64_t offset, double x) {
    return rounded(storage_->layoutPositionNear(layoutIndex(), offset, x));
}

int64_t TokenRenderer::layoutToText(vec2 position) { return storage_->hitTest(layoutIndex(), position); }

Region TokenRenderer::visibleRange(const LayoutRect& clip) { return storage_->rectangleToRegion(layoutIndex(), clip); }
