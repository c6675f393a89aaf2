/*
 * Shows control content kept in platform layers, either as one surface of fixed size (basic_layer)
 * or as a grid of atlas tiles reused while the content scrolls (tiled_layer). In both, place works
 * out which part is visible and marks what is newly shown as dirty, invalidate adds changed parts,
 * and begin_paint hands out a context for the dirty part and resets the marks. A place has to come
 * before begin_paint, which returns null without one. Dirty rectangles are in the content's own
 * coordinates; subtracting position from visible leads there.
 */
#include "ui/layer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "px/layer.h"
#include "px/platform.h"

namespace {

int32_t clamp32(double v) {
    // Tested first because std::clamp lets NaN through, and converting NaN to an integer is
    // undefined.
    if (std::isnan(v)) return 0;
    return int32_t(
        std::clamp(v, double(std::numeric_limits<int32_t>::min()), double(std::numeric_limits<int32_t>::max())));
}

int32_t clamp32(int64_t v) {
    return int32_t(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

int32_t truncate(double v) { return clamp32(std::trunc(v)); }

// Multiples of step at or below / at or above v.
int32_t floor_to(int32_t v, int32_t step) {
    int64_t q = int64_t(v) / step;
    // Division rounds toward zero, so a negative remainder needs one more step down: -5 with step
    // 4 gives q = -1, then -2, and the result -8. The step must be positive.
    if (int64_t(v) % step < 0) --q;
    return clamp32(q * step);
}

int32_t ceil_to(int32_t v, int32_t step) {
    int64_t q = int64_t(v) / step;
    // The mirror case: 5 with step 4 goes up to 8, while -5 is already rounded up to -4 by the
    // division.
    if (int64_t(v) % step > 0) ++q;
    return clamp32(q * step);
}

irect extended(irect r, const irect& by) {
    return r.include_point({by.left, by.top}).include_point({by.right, by.bottom});
}

// The placement a layer's placements are linked under: a basic layer's own, else the top level.
px_layer_placement* owner_placement(layer* owner) {
    auto* basic = dynamic_cast<basic_layer*>(owner);
    return basic ? basic->placement() : nullptr;
}

rect as_rect(const irect& r) { return {double(r.left), double(r.top), double(r.right), double(r.bottom)}; }

}  // namespace

irect round_out(const rect& r) {
    return {clamp32(std::floor(r.left)), clamp32(std::floor(r.top)), clamp32(std::ceil(r.right)),
            clamp32(std::ceil(r.bottom))};
}

// basic_layer

basic_layer::basic_layer(px_window* window, vec2 size, int32_t z, bool opaque)
    : width_(clamp32(std::ceil(size.x))), height_(clamp32(std::ceil(size.y))), z_(z) {
    layer_ = px_layer_create(window, width_, height_, opaque);
}

basic_layer::~basic_layer() {
    px_layer_remove_placement(placement_);
    px_layer_destroy(layer_);
}

bool basic_layer::place(layer* owner, vec2 position, vec2 size, const rect& visible) {
    // The constructor rounds up in the same way, so a width of 99.5 still fits a layer 100 wide.
    // Another size returns false with nothing changed.
    if (clamp32(std::ceil(size.x)) != width_ || clamp32(std::ceil(size.y)) != height_) return false;
    const ipoint destination{truncate(visible.left), truncate(visible.top)};
    // With position.y = -30 and visible rows 0 to 100, the destination row is 0, the origin row 30
    // and the source rows 30 to 130.
    const ipoint origin{truncate(visible.left - position.x), truncate(visible.top - position.y)};
    // A control scrolled out of sight has an empty visible rectangle: it shows nothing.
    const ipoint extent{std::max(0, truncate(visible.width())), std::max(0, truncate(visible.height()))};
    const irect source{origin.x, origin.y, clamp32(int64_t(origin.x) + extent.x),
                       clamp32(int64_t(origin.y) + extent.y)};
    if (placement_ && owner == owner_ && px_layer_placement_origin(placement_) == destination &&
        source == placed_source_)
        return true;
    owner_ = owner;
    placement_ = px_layer_place(placement_, owner_placement(owner), layer_, destination, origin, extent, z_);
    if (source != placed_source_) {
        // Only a move keeps what is shown; a new part of the layer must be painted.
        needs_paint_ = true;
        // Replacing is enough: parts invalidated earlier either lie inside the new source or are
        // not shown, and showing them later changes the source again.
        dirty_ = source;
        placed_source_ = source;
    }
    return true;
}

std::unique_ptr<px_render_context> basic_layer::begin_paint() {
    if (!placement_) return nullptr;
    if (!has_content_) dirty_ = {0, 0, width_, height_};
    has_content_ = true;
    irect region = dirty_;
    std::unique_ptr<px_render_context> context(px_layer_begin_paint(layer_, placement_, region));
    // Reset as the context is handed out, so the caller has to paint the whole region; an
    // invalidate that comes during painting counts for the next one.
    dirty_ = empty_irect;
    needs_paint_ = false;
    return context;
}

irect basic_layer::dirty_rect() const { return has_content_ ? dirty_ : irect{0, 0, width_, height_}; }

void basic_layer::invalidate(const rect& r) {
    dirty_ = extended(dirty_, round_out(r));
    needs_paint_ = true;
}

void basic_layer::discard() {
    has_content_ = false;
    px_layer_discard(layer_);
}

// tiled_layer

tiled_layer::tiled_layer(px_window* window, ipoint tile_size, ipoint grid, int32_t z)
    : tile_width_(std::max(1, tile_size.x)), tile_height_(std::max(1, tile_size.y)), columns_(std::max(0, grid.x)),
      rows_(std::max(0, grid.y)), z_(z) {
    // Tile sizes are at least 1 here, so rounding to tile rows never divides by zero. A grid of 4
    // by 3 tiles of 256 makes an atlas of 1024 by 768.
    atlas_ =
        px_layer_create(window, clamp32(int64_t(columns_) * tile_width_), clamp32(int64_t(rows_) * tile_height_), true);
    tiles_.resize(size_t(columns_) * size_t(rows_));
    for (int32_t r = 0; r < rows_; ++r)
        for (int32_t c = 0; c < columns_; ++c)
            tiles_[size_t(r) * size_t(columns_) + size_t(c)].atlas_origin = {clamp32(int64_t(c) * tile_width_),
                                                                             clamp32(int64_t(r) * tile_height_)};
}

tiled_layer::~tiled_layer() {
    for (tile& t : tiles_) px_layer_remove_placement(t.placement);
    px_layer_destroy(atlas_);
}

bool tiled_layer::place(layer* owner, vec2 position, vec2, const rect& visible) {
    if (owner == owner_ && position == placed_position_ && visible == placed_visible_) return true;
    placed_position_ = position;
    placed_visible_ = visible;
    owner_ = owner;

    // Columns start exactly at left, but rows snap to tile boundaries: with a tile height of 256,
    // rows 100 to 700 become 0 to 768.
    const int32_t left = truncate(visible.left - position.x);
    const int32_t right = truncate(visible.right - position.x);
    const int32_t top = floor_to(truncate(visible.top - position.y), tile_height_);
    const int32_t bottom = ceil_to(truncate(visible.bottom - position.y), tile_height_);
    // Snapping can cost an extra row: rows 200 to 800 become 0 to 1024, which needs four rows of
    // 256, so a grid of three returns false.
    if (int64_t(columns_) * tile_width_ < int64_t(right) - left ||
        int64_t(rows_) * tile_height_ < int64_t(bottom) - top)
        return false;
    visible_area_ = {left, top, right, bottom};

    for (tile& t : tiles_) {
        if (!t.placement) continue;
        const irect content{t.content_origin.x, t.content_origin.y, clamp32(int64_t(t.content_origin.x) + tile_width_),
                            clamp32(int64_t(t.content_origin.y) + tile_height_)};
        // Only the placement goes. The tile keeps its content_origin and pixels, so the search
        // below can show it again without painting.
        if (!content.intersects(visible_area_) || t.content_origin.x != left) {
            px_layer_remove_placement(t.placement);
            t.placement = nullptr;
        }
    }

    px_layer_placement* parent = owner_placement(owner);
    const irect shown = round_out(visible);
    const ipoint base{truncate(position.x), truncate(position.y)};
    for (int64_t y = top; y < bottom; y += tile_height_) {
        for (int64_t x = left; x < right; x += tile_width_) {
            const ipoint at{int32_t(x), int32_t(y)};
            tile* chosen = nullptr;
            for (tile& t : tiles_)
                if (t.content_origin == at) {
                    chosen = &t;
                    break;
                }
            // A tile goes stale when its content is invalidated while it has no placement, or by
            // discard; its pixels are then out of date although the origin matches.
            bool repaint = chosen && chosen->stale;
            if (!chosen) {
                // Evict the free tile of the same column whose rows lie farthest from the needed ones.
                for (tile& t : tiles_) {
                    // A tile with a placement is in use, perhaps since an earlier step of this
                    // loop. Of two free tiles in the needed column at rows 0 and 256, a need for
                    // row 512 takes the one at 0.
                    if (t.placement) continue;
                    if (!chosen) chosen = &t;
                    else if (chosen->content_origin.x != at.x && t.content_origin.x == at.x) chosen = &t;
                    else if (std::llabs(int64_t(t.content_origin.y) - at.y) >
                             std::llabs(int64_t(chosen->content_origin.y) - at.y))
                        chosen = &t;
                }
                if (!chosen) return false;  // cannot happen while the grid covers the view
                repaint = true;
            }
            if (repaint) {
                needs_paint_ = true;
                // begin_paint skips tiles outside dirty_, so without this a reused tile would go
                // on showing its former content.
                dirty_ = extended(dirty_, {at.x, at.y, clamp32(x + tile_width_), clamp32(y + tile_height_)});
            }
            chosen->content_origin = at;
            const irect window_rect{clamp32(int64_t(base.x) + x), clamp32(int64_t(base.y) + y),
                                    clamp32(int64_t(base.x) + x + tile_width_),
                                    clamp32(int64_t(base.y) + y + tile_height_)};
            const irect clipped = irect_intersection(window_rect, shown);
            // The part cut off in the window is skipped in the atlas as well: with base.y = -100,
            // the tile at row 0 spans -100 to 156, so if shown starts at 0 the source begins 100
            // rows into the tile and 156 remain.
            const ipoint source{chosen->atlas_origin.x + (clipped.left - window_rect.left),
                                chosen->atlas_origin.y + (clipped.top - window_rect.top)};
            const ipoint extent{std::max(0, clipped.width()), std::max(0, clipped.height())};
            chosen->placement =
                px_layer_place(chosen->placement, parent, atlas_, {clipped.left, clipped.top}, source, extent, z_);
        }
    }
    return true;
}

std::unique_ptr<px_render_context> tiled_layer::begin_paint() {
    if (placed_position_.x == -std::numeric_limits<double>::infinity()) return nullptr;
    std::vector<std::unique_ptr<px_render_context>> contexts;
    for (tile& t : tiles_) {
        const irect content{t.content_origin.x, t.content_origin.y, clamp32(int64_t(t.content_origin.x) + tile_width_),
                            clamp32(int64_t(t.content_origin.y) + tile_height_)};
        if (has_content_ && !content.intersects(dirty_)) continue;
        if (!t.placement) {
            // dirty_ is emptied below, so the mark is what remembers that this tile must be
            // repainted when place next shows it.
            t.stale = true;
            continue;
        }
        t.stale = false;
        // Moves content coordinates to atlas coordinates: content origin (10, 512) at atlas origin
        // (0, 256) gives (-10, -256), so content point (20, 600) lands on (10, 344).
        const vec2 translation{double(t.atlas_origin.x) - t.content_origin.x,
                               double(t.atlas_origin.y) - t.content_origin.y};
        const int32_t dx = t.atlas_origin.x - t.content_origin.x, dy = t.atlas_origin.y - t.content_origin.y;
        irect clip{t.atlas_origin.x, t.atlas_origin.y, t.atlas_origin.x + tile_width_, t.atlas_origin.y + tile_height_};
        if (has_content_)
            clip =
                irect_intersection(clip, {clamp32(int64_t(dirty_.left) + dx), clamp32(int64_t(dirty_.top) + dy),
                                          clamp32(int64_t(dirty_.right) + dx), clamp32(int64_t(dirty_.bottom) + dy)});
        px_layer* atlas = atlas_;
        px_layer_placement* placement = t.placement;
        // Opening the platform paint is left to the virtual context. The captures are copies
        // because the context outlives this loop; the atlas and the placement must still exist
        // when the factory runs.
        auto factory = [atlas, placement, clip, translation]() -> std::unique_ptr<px_render_context> {
            irect region = clip;
            std::unique_ptr<px_render_context> real(px_layer_begin_paint(atlas, placement, region));
            if (real) real->translate(translation.x, translation.y);
            return real;
        };
        contexts.push_back(std::make_unique<virtual_render_context>(factory, translation, as_rect(clip), t.recording));
    }
    needs_paint_ = false;
    has_content_ = true;
    dirty_ = empty_irect;
    return std::make_unique<multi_render_context>(std::move(contexts), px_layer_scale(atlas_));
}

irect tiled_layer::dirty_rect() const {
    // Dirty parts out of view are left out, since begin_paint does not paint tiles without a
    // placement.
    return has_content_ ? irect_intersection(dirty_, visible_area_) : visible_area_;
}

void tiled_layer::invalidate(const rect& r) {
    irect out = round_out(r);
    // Rows widen to whole tiles while columns stay as given: with a tile height of 256, rows 300
    // to 310 become 256 to 512.
    out.top = floor_to(out.top, tile_height_);
    out.bottom = ceil_to(out.bottom, tile_height_);
    dirty_ = extended(dirty_, out);
    needs_paint_ = true;
}

void tiled_layer::discard() {
    has_content_ = false;
    px_layer_discard(atlas_);
    for (tile& t : tiles_) {
        // has_content_ covers only the next paint; the mark also reaches tiles that come into view
        // after it.
        t.stale = true;
        t.recording.clear();
    }
}
