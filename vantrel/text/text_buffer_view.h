// One way of looking at a buffer (a tab's text control, the minimap, an output panel): its
// style, its selection or a share of another view's, the renderer that lays the buffer out for
// that style, the scroll position and zoom, status entries and four listener lists. UI thread
// only.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/geometry.h"
#include "core/ref_counted.h"
#include "core/safe_ptr_list.h"
#include "core/substring.h"
#include "vantrel/text/fold_data.h"
#include "vantrel/text/region.h"
#include "vantrel/text/token_renderer.h"
#include "vantrel/text/view_style.h"

class Canvas;
class TextBuffer;
class TextBufferSelection;
class ViewServices;
class settings;
class vantrel_text_control;

class TextBufferView : public ref_counted {
public:
    using callback = std::function<void()>;

    ~TextBufferView() override;
    TextBufferView(const TextBufferView&) = delete;
    TextBufferView& operator=(const TextBufferView&) = delete;

    int32_t id() const { return id_; }
    TextBuffer* buffer() const { return buffer_.get(); }
    const ViewStyle& style() const { return style_; }
    TextBufferSelection* selection() const { return selection_.get(); }
    TokenRenderer* renderer() const { return renderer_.get(); }
    const SP<settings>& viewSettings() const { return settings_; }

    void setSettings(SP<settings> s);
    void applySettings();
    // Off for a view that only shows the buffer (the minimap): its settings then leave the
    // buffer's own settings, syntax and styler to the views that edit it.
    void setAppliesBufferSettings(bool on) { applies_buffer_settings_ = on; }

    // The selection's regions; mutableSel breaks the buffer's coalescing first.
    const RegionSet& sel() const;
    RegionSet& mutableSel();

    float lineHeight() const;

    // The text control that shows this view, or none; set and cleared by the control.
    vantrel_text_control* owner_control = nullptr;

    // Scrolling, in view units.
    std::function<void(vec2, bool)> viewport_callback;
    vec2 viewport_size;
    bool overwrite = false;
    bool find_highlight = false;
    vec2 viewportPosition() const { return viewport_position_; }
    vec2 displayedPosition() const { return displayed_position_; }
    void setViewportPosition(vec2 position, bool animate);
    void setViewportX(double x, bool animate) {
        setViewportPosition(vec2{std::floor(x), viewport_position_.y}, animate);
    }
    void setViewportY(double y, bool animate) {
        setViewportPosition(vec2{viewport_position_.x, std::floor(y)}, animate);
    }
    // Sets both without calling back: the control uses it while it animates.
    void setViewportPositions(vec2 displayed, vec2 requested) {
        displayed_position_ = displayed;
        viewport_position_ = requested;
    }
    vec2 maxViewportPosition();
    vec2 maxViewportPositionNoPastEnd();

    float zoom() const { return zoom_; }
    void setZoom(float zoom) { zoom_ = zoom; }
    vec2 scaleByZoom(vec2 v) const { return vec2{v.x * zoom_, v.y * zoom_}; }
    vec2 unscaleByZoom(vec2 v) const { return vec2{v.x / zoom_, v.y / zoom_}; }

    // The text in the displayed viewport.
    Region visibleRegion();
    Region visibleTextSpan();
    int64_t textAtPoint(vec2 view_point);
    bool isInSelection(vec2 layout_point);

    // Layout forwards to the renderer.
    vec2 textToLayout(int64_t offset);
    vec2 layoutAtX(int64_t offset, double x);
    int64_t layoutToText(vec2 layout_point);
    vec2 layoutExtent();

    // The gutter's width: the margin alone without a gutter, else the line-number column, the
    // margin and the fold-button column.
    double gutterWidth();
    // The text area of a control rectangle: right of the gutter, and with draw_centered the
    // text column centred in what remains.
    rect text_area_rect(rect area);

    float effectiveWrapWidth() const;
    float autoWrapWidth() const { return auto_wrap_width_; }
    void setAutoWrapWidth(float width);
    void ensureRenderer();
    void releaseRenderer() { renderer_ = SP<TokenRenderer>(); }

    // Folds: installing a set refreshes every view that shares the selection.
    void setFolds(SP<FoldData> folds);
    // Uses the other view's selection from now on, releasing its own.
    void shareSelection(TextBufferView* other);

    // Paints the text: the bracket and tag matches around a caret, the drawn named sets and the
    // selection-match highlights go to the renderer with the selection. line_highlights come
    // from drawGutter.
    void draw(Canvas& canvas, bool focused, const std::vector<LayoutRect>& line_highlights);
    // Paints the gutter of the lines meeting clip: the caret lines highlighted (or marked),
    // the lines ending a selection marked, the icons of the named sets; appends the text-area
    // part of every highlighted line.
    void drawGutter(Canvas& canvas, const LayoutRect& clip, bool line_numbers, bool focused,
                    std::vector<LayoutRect>& line_highlights);

    // The texture of a gutter icon tinted in the scope's colour; 0 while loading.
    uint32_t gutterIconTexture(substring icon, substring scope);

    // Listeners; removeListener takes the owner's entries off all four lists.
    void addActivationListener(const void* owner, callback f) { add(activation_, owner, std::move(f)); }
    void addRedrawListener(const void* owner, callback f) { add(redraw_, owner, std::move(f)); }
    void addLayoutListener(const void* owner, callback f) { add(layout_, owner, std::move(f)); }
    void addStatusListener(const void* owner, callback f) { add(status_, owner, std::move(f)); }
    void removeListener(const void* owner);
    void activate();
    void notifyRedraw() { notify(redraw_); }
    void notifyStatusChanged() { notify(status_); }
    void notifyLayout() { notify(layout_); }

    // Status entries of the plugin interface: an empty text erases the key.
    void setStatus(const std::string& key, const std::string& text);
    std::string getStatus(const std::string& key) const;
    const std::map<std::string, std::string>& statusEntries() const { return status_entries_; }

private:
    friend class TextBuffer;
    TextBufferView(TextBuffer* buffer, Canvas* canvas, ViewServices* services);

    struct listener_entry {
        const void* owner;
        callback f;
    };
    using listener_list = safe_ptr_list<listener_entry>;
    static void add(listener_list& list, const void* owner, callback f) {
        list.push_back(listener_entry{owner, std::move(f)});
    }
    static void notify(listener_list& list);
    vec2 layoutRectangleCorner(bool far) const;

    int32_t id_;
    ViewStyle style_;
    Canvas* canvas_;
    ViewServices* services_;
    SP<TextBuffer> buffer_;
    std::map<std::string, std::string> status_entries_;
    SP<settings> settings_;
    bool applies_buffer_settings_ = true;
    vec2 viewport_position_;
    vec2 displayed_position_;
    float zoom_ = 1.0f;
    float auto_wrap_width_ = 0.0f;
    SP<TokenRenderer> renderer_;
    SP<TextBufferSelection> selection_;
    listener_list activation_, redraw_, layout_, status_;
};

// Forgets every gutter icon texture (the cache is process-wide), for tests and shutdown.
void reset_gutter_icon_cache();
