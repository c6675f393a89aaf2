// Layers: cached drawing surfaces of controls over the platform's px_layer bitmaps. A basic_layer
// is one bitmap the size of its control; a tiled_layer covers the visible part of a tall content
// with tiles of one atlas bitmap and repaints a tile only when its drawing commands change.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "core/geometry.h"
#include "px/render_context.h"
#include "ui/render_contexts.h"

struct px_window;
struct px_layer;
struct px_layer_placement;

// The empty integer rectangle: extending it by a point gives that point.
constexpr irect empty_irect{std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::max(),
                            std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::min()};

// Left and top rounded down, right and bottom rounded up, kept within int32.
irect round_out(const rect& r);

// Held by its control, which deletes it. Rectangles are in layer coordinates unless named.
class layer {
public:
    virtual ~layer() = default;
    // The owner given to the last place (none for the window's top level).
    virtual layer* owner() const = 0;
    // Shows the layer for a control at position (window coordinates) of the size, of which the
    // visible rectangle (window coordinates) can be seen. False when the layer cannot serve this
    // size or view: the caller replaces it.
    virtual bool place(layer* owner, vec2 position, vec2 size, const rect& visible) = 0;
    // The context to paint what needs painting, in layer coordinates; none before the first place.
    virtual std::unique_ptr<px_render_context> begin_paint() = 0;
    virtual bool needs_paint() const = 0;
    virtual irect dirty_rect() const = 0;
    virtual void invalidate(const rect& r) = 0;
    // Drops the pixels; the next paint covers everything.
    virtual void discard() = 0;
    virtual bool has_content() const = 0;
};

class basic_layer : public layer {
public:
    basic_layer(px_window* window, vec2 size, int32_t z, bool opaque);
    ~basic_layer() override;
    basic_layer(const basic_layer&) = delete;
    basic_layer& operator=(const basic_layer&) = delete;

    layer* owner() const override { return owner_; }
    bool place(layer* owner, vec2 position, vec2 size, const rect& visible) override;
    std::unique_ptr<px_render_context> begin_paint() override;
    bool needs_paint() const override { return needs_paint_; }
    irect dirty_rect() const override;
    void invalidate(const rect& r) override;
    void discard() override;
    bool has_content() const override { return has_content_; }

    px_layer* platform_layer() const { return layer_; }
    px_layer_placement* placement() const { return placement_; }
    int32_t width() const { return width_; }
    int32_t height() const { return height_; }

private:
    px_layer* layer_;
    px_layer_placement* placement_ = nullptr;
    layer* owner_ = nullptr;
    irect placed_source_ = empty_irect;
    irect dirty_ = empty_irect;
    int32_t width_, height_;
    bool needs_paint_ = false, has_content_ = false;
    int32_t z_;
};

class tiled_layer : public layer {
public:
    struct tile {
        ipoint atlas_origin;                      // fixed: column x tile width, row x tile height
        ipoint content_origin;                    // the part of the content it holds
        px_layer_placement* placement = nullptr;  // none while free
        bool stale = true;                        // no pixels yet
        render_recording recording;               // what drew its pixels
    };

    tiled_layer(px_window* window, ipoint tile_size, ipoint grid, int32_t z);
    ~tiled_layer() override;
    tiled_layer(const tiled_layer&) = delete;
    tiled_layer& operator=(const tiled_layer&) = delete;

    layer* owner() const override { return owner_; }
    bool place(layer* owner, vec2 position, vec2 size, const rect& visible) override;
    std::unique_ptr<px_render_context> begin_paint() override;
    bool needs_paint() const override { return needs_paint_; }
    irect dirty_rect() const override;
    void invalidate(const rect& r) override;
    void discard() override;
    bool has_content() const override { return has_content_; }

    px_layer* atlas() const { return atlas_; }
    const std::vector<tile>& tiles() const { return tiles_; }
    irect visible_tile_area() const { return visible_area_; }

private:
    int32_t tile_width_, tile_height_;
    int32_t columns_, rows_;
    layer* owner_ = nullptr;
    px_layer* atlas_;
    std::vector<tile> tiles_;
    vec2 placed_position_{-std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
    rect placed_visible_{std::numeric_limits<double>::max(), std::numeric_limits<double>::max(),
                         std::numeric_limits<double>::lowest(), std::numeric_limits<double>::lowest()};
    irect visible_area_ = empty_irect;
    irect dirty_ = empty_irect;
    bool needs_paint_ = false, has_content_ = false;
    int32_t z_;
};
