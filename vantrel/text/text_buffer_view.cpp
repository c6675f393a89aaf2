/*
 * Connects one buffer to one way of showing it. Settings become a style, the style together with
 * the selection's folds decides which renderer lays the text out, and questions about geometry,
 * scrolling and hit-testing are answered through that renderer. New settings, another selection
 * or, in some styles, a new automatic wrap width drop the renderer and obtain another, which may
 * be one that a sibling view of the same buffer already holds. Scroll positions are kept before
 * zoom and multiplied by it to reach layout units. Listener lists carry changes outward, and
 * gutter icons are tinted into a process-wide cache.
 */
#include "vantrel/text/text_buffer_view.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "core/path.h"
#include "core/settings.h"
#include "core/stream_source.h"
#include "vantrel/text/canvas.h"
#include "vantrel/text/gutter_drawing.h"
#include "vantrel/text/object_id.h"
#include "vantrel/text/syntax_loader.h"
#include "vantrel/text/text_buffer.h"
#include "vantrel/text/text_buffer_selection.h"
#include "vantrel/text/unicode_font.h"
#include "vantrel/text/view_services.h"

// The selection must exist before ensureRenderer runs, because its folds take part in choosing a
// renderer.
TextBufferView::TextBufferView(TextBuffer* buffer, Canvas* canvas, ViewServices* services)
    : id_(next_object_id()), canvas_(canvas), services_(services), buffer_(buffer),
      selection_(buffer->createSelection()) {
    ensureRenderer();
}

TextBufferView::~TextBufferView() {
    buffer_->removeView(this);
    buffer_->removeListener(this);
    releaseRenderer();
    // The observer added in setSettings captures a plain this, so it must not outlive the view.
    if (settings_) settings_->remove_observers(this);
}

void TextBufferView::notify(listener_list& list) {
    for (auto it = list.begin(); it != list.end(); ++it) {
        // The entry may be removed while its callback runs.
        callback f = it->f;
        // An entry may hold an empty function, and calling one would throw std::bad_function_call.
        if (f) f();
    }
}

// Walks each list from the back, so erasing an entry leaves the indices still to visit unchanged.
// An owner with several entries loses them all.
void TextBufferView::removeListener(const void* owner) {
    for (listener_list* list : {&activation_, &redraw_, &layout_, &status_})
        for (size_t i = list->size(); i-- > 0;)
            if ((*list)[i].owner == owner) list->erase_at(i);
}

// Settings.

void TextBufferView::setSettings(SP<settings> s) {
    if (s.get() == settings_.get()) return;
    if (settings_) settings_->remove_observers(this);
    settings_ = std::move(s);
    // Null settings only detach the observer; the style and renderer stay as last applied.
    if (!settings_) return;
    settings_->add_observer(this, [this] { applySettings(); });
    applySettings();
}

// The order matters: applyStyle fills in the syntax and colour scheme names that the storage calls
// then read, and the renderer is chosen last, from the finished layout style.
void TextBufferView::applySettings() {
    if (!settings_) return;
    if (applies_buffer_settings_) buffer_->applySettings(*settings_);
    // Read before applyStyle changes the style, so that wrapping being switched on can be noticed
    // below.
    const bool wrapped = style_.layout.word_wrap;
    if (services_)
        services_->applyStyle(style_, *settings_, canvas_, buffer_->syntaxLoader(), buffer_->stylerManager());
    TokenStorage& storage = buffer_->storage();
    if (applies_buffer_settings_ && !style_.layout.syntax.empty() && buffer_->syntaxLoader())
        storage.setSyntax(buffer_->syntaxLoader()->getSyntax(style_.layout.syntax));
    if (applies_buffer_settings_ && services_)
        storage.setStyler(services_->stylerForScheme(buffer_->stylerManager(), style_.layout.color_scheme));
    // ensureRenderer returns at once while a renderer is held, so the one built for the old style
    // has to go first.
    releaseRenderer();
    ensureRenderer();
    // Wrapping has just been turned on, so a sideways scroll left from the unwrapped layout is
    // taken back to 0.
    if (!wrapped && style_.layout.word_wrap && viewport_position_.x != 0.0) setViewportX(0.0, false);
    if (services_) {
        // The posted task holds a reference, which keeps the view alive until the redraw has been
        // announced.
        SP<TextBufferView> self(this);
        services_->post([self] { self->notifyRedraw(); });
    }
}

const RegionSet& TextBufferView::sel() const { return selection_->regions(); }

RegionSet& TextBufferView::mutableSel() { return selection_->mutableRegions(); }

float TextBufferView::lineHeight() const {
    const float font = style_.layout.font ? style_.layout.font->lineHeight() : 0.0f;
    return font + style_.layout.line_padding_top + style_.layout.line_padding_bottom;
}

// Renderers.

float TextBufferView::effectiveWrapWidth() const {
    // A width of 0 in the style means that it sets none, and the automatic width applies.
    return style_.layout.wrap_width != 0.0f ? style_.layout.wrap_width : auto_wrap_width_;
}

// Shares a sibling's renderer when the automatic width, the layout style and the fold data object
// are all the same, so the text is not laid out twice. Folds are compared by identity: equal folds
// in two separate objects do not match.
void TextBufferView::ensureRenderer() {
    if (renderer_) return;
    const SP<FoldData> folds = selection_->foldData();
    for (TextBufferView* other : buffer_->views()) {
        if (other == this || !other->renderer_) continue;
        if (other->auto_wrap_width_ == auto_wrap_width_ && other->style_.layout == style_.layout &&
            other->renderer_->folds().get() == folds.get()) {
            renderer_ = other->renderer_;
            return;
        }
    }
    renderer_ = SP<TokenRenderer>(new TokenRenderer(&buffer_->storage(), effectiveWrapWidth(), style_.layout, folds));
}

void TextBufferView::setAutoWrapWidth(float width) {
    if (width == auto_wrap_width_) return;
    auto_wrap_width_ = width;
    // The new width reaches the layout only if the text wraps and the style sets no width of its
    // own. With wrap_width 600, going from 500 to 700 changes just the stored value.
    if (style_.layout.word_wrap && style_.layout.wrap_width == 0.0f) {
        releaseRenderer();
        ensureRenderer();
    }
}

void TextBufferView::setFolds(SP<FoldData> folds) {
    selection_->setFoldData(std::move(folds));
    buffer_->foldsChanged(selection_.get());
}

// The renderer depends on the selection's folds, so it is chosen again after the switch. A null
// view, or one already sharing this selection, changes nothing.
void TextBufferView::shareSelection(TextBufferView* other) {
    if (!other || other->selection_.get() == selection_.get()) return;
    selection_ = other->selection_;
    releaseRenderer();
    ensureRenderer();
}

// Scrolling.

void TextBufferView::setViewportPosition(vec2 position, bool animate) {
    if (position == viewport_position_) return;
    if (viewport_position_ == displayed_position_) {
        const double dx = position.x - viewport_position_.x, dy = position.y - viewport_position_.y;
        if (std::sqrt(dx * dx + dy * dy) <= double(lineHeight()) + 1.0) animate = false;
    }
    // Only the requested position changes here. The displayed one, which the visible range is
    // computed from, moves through setViewportPositions.
    viewport_position_ = position;
    if (viewport_callback) viewport_callback(position, animate);
}

vec2 TextBufferView::maxViewportPosition() {
    const vec2 extent = layoutExtent();
    const double m = style_.layout.font ? style_.layout.font->charWidth(U'M') : 0.0;
    vec2 result;
    result.x = std::max(0.0, extent.x - viewport_size.x + 2.0 * m);
    if (viewport_size.y == 0.0) result.y = 0.0;
    else if (style_.scroll_past_end) result.y = std::max(0.0, extent.y - double(lineHeight()));
    else result.y = std::max(0.0, extent.y - viewport_size.y);
    return result;
}

vec2 TextBufferView::maxViewportPositionNoPastEnd() {
    const vec2 extent = layoutExtent();
    const double m = style_.layout.font ? style_.layout.font->charWidth(U'M') : 0.0;
    return vec2{std::max(0.0, extent.x - viewport_size.x + 2.0 * m), std::max(0.0, extent.y - viewport_size.y)};
}

// Layout.

vec2 TextBufferView::layoutRectangleCorner(bool far) const {
    // Starts from the displayed position, not the requested one, so results match the screen
    // during an animation. Displayed y 100, height 300 and zoom 2 give corners at 200 and 800.
    const double w = far ? viewport_size.x : 0.0, h = far ? viewport_size.y : 0.0;
    return vec2{(displayed_position_.x + w) * zoom_, (displayed_position_.y + h) * zoom_};
}

Region TextBufferView::visibleRegion() {
    const vec2 a = layoutRectangleCorner(false), b = layoutRectangleCorner(true);
    return renderer_->visibleRange(LayoutRect{a.x, a.y, b.x, b.y});
}

// Hit-tests the two corners of the viewport, where visibleRegion asks the renderer for the range
// of the whole rectangle.
Region TextBufferView::visibleTextSpan() {
    return Region(layoutToText(layoutRectangleCorner(false)), layoutToText(layoutRectangleCorner(true)), -1.0);
}

// Only the zoom is applied, so the point must already include the scroll position.
int64_t TextBufferView::textAtPoint(vec2 view_point) { return layoutToText(scaleByZoom(view_point)); }

bool TextBufferView::isInSelection(vec2 layout_point) {
    const RegionSet& regions = sel();
    if (regions.size() == 1 && regions[0].empty()) return false;
    const int64_t offset = layoutToText(layout_point);
    // Ends are exclusive: a region from 5 to 9 contains 5 and 8 but not 9, and an empty region
    // among several matches nothing.
    return std::any_of(regions.begin(), regions.end(),
                       [&](const Region& r) { return r.begin() <= offset && offset < r.end(); });
}

// These use renderer_ directly, so after a bare releaseRenderer a call to ensureRenderer has to
// come first.
vec2 TextBufferView::textToLayout(int64_t offset) { return renderer_->textToLayout(offset); }
vec2 TextBufferView::layoutAtX(int64_t offset, double x) { return renderer_->layoutAtX(offset, x); }
int64_t TextBufferView::layoutToText(vec2 layout_point) { return renderer_->layoutToText(layout_point); }
vec2 TextBufferView::layoutExtent() { return renderer_->layoutExtent(); }

// Gutter and text area.

double TextBufferView::gutterWidth() {
    if (!style_.gutter) return double(style_.margin);
    const double scale = canvas_ ? canvas_->scale() : 1.0;
    return double(line_number_width(*renderer_, style_.line_numbers, scale)) + double(style_.margin) +
           fold_column_width(style_.fold_buttons, scale);
}

rect TextBufferView::text_area_rect(rect area) {
    area.left += gutterWidth();
    if (style_.draw_centered) {
        const double column = style_.layout.word_wrap && style_.layout.wrap_width > 0.0f
                                  ? double(style_.layout.wrap_width)
                                  : layoutExtent().x;
        const double room = area.right - area.left;
        // With 1000 of room and a column of 600 the left edge moves by 200. A column that fills
        // the room or exceeds it stays beside the gutter.
        if (column < room) area.left += std::floor((room - column) * 0.5);
    }
    return area;
}

// Activation and status.

void TextBufferView::activate() {
    // Only the dialogs' start folder changes: workers resolve relative paths against the
    // working directory.
    if (BufferSource* source = buffer_->source(); source && !source->path().empty()) {
        set_default_directory(path_dirname(substring(source->path())));
    } else if (settings_) {
        // A buffer without a path falls back to this setting; a missing, empty or non-string value
        // leaves the folder alone.
        const value* folder = settings_->get("default_dir");
        if (folder && folder->is_string() && !folder->as_string().empty())
            set_default_directory(substring(folder->as_string()));
    }
    notify(activation_);
}

// Listeners hear only of real changes: erasing an absent key or storing the same text again is
// silent.
void TextBufferView::setStatus(const std::string& key, const std::string& text) {
    auto found = status_entries_.find(key);
    if (text.empty()) {
        if (found == status_entries_.end()) return;
        status_entries_.erase(found);
        notifyStatusChanged();
        return;
    }
    if (found != status_entries_.end() && found->second == text) return;
    status_entries_[key] = text;
    notifyStatusChanged();
}

std::string TextBufferView::getStatus(const std::string& key) const {
    auto found = status_entries_.find(key);
    // An empty result can only mean an absent key, since setStatus does not store empty texts.
    return found != status_entries_.end() ? found->second : std::string();
}

// Gutter icons.

namespace {

// Process-wide: (icon, packed colour) -> texture id, 0 while loading.
std::map<std::pair<std::string, uint32_t>, uint32_t>& icon_cache() {
    static std::map<std::pair<std::string, uint32_t>, uint32_t> cache;
    return cache;
}

// Clamps to 0..255 and drops the fraction: 0.5 gives 127, and 1.2 gives 255.
uint32_t channel_byte(float v) {
    const float scaled = v * 255.0f;
    return scaled <= 0.0f ? 0u : scaled >= 255.0f ? 255u : uint32_t(scaled);
}

// Package paths never climb out of the packages or name an absolute place.
bool safe_icon_name(const std::string& icon) {
    if (icon.empty() || icon.front() == '/') return false;
    size_t start = 0;
    // Checks the name part by part between slashes, so "a/../b" is refused while "a..b/c" passes.
    // A trailing slash leaves an empty last part, which the <= still admits.
    while (start <= icon.size()) {
        const size_t end = std::min(icon.find('/', start), icon.size());
        if (icon.compare(start, end - start, "..") == 0) return false;
        start = end + 1;
    }
    return true;
}

// Multiplies each colour channel and keeps the pixel's own alpha: 200 tinted by 128 becomes 100.
// The packed colour has red in its lowest byte while the pixels have blue there, hence the
// differing shifts.
void tint(GutterTextures& textures, uint32_t texture, uint32_t colour) {
    int32_t stride = 0, w = 0, h = 0;
    if (!textures.size(texture, w, h)) return;
    uint32_t* pixels = textures.lock(texture, stride);
    if (!pixels) return;
    const uint32_t r = colour & 0xFF, g = (colour >> 8) & 0xFF, b = (colour >> 16) & 0xFF;
    for (int32_t y = 0; y < h; ++y) {
        // The stride counts bytes, so the row is found through a byte pointer.
        uint32_t* row = reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(pixels) + size_t(y) * size_t(stride));
        for (int32_t x = 0; x < w; ++x) {
            const uint32_t p = row[x];
            const uint32_t pb = (p & 0xFF) * b / 255, pg = ((p >> 8) & 0xFF) * g / 255,
                           pr = ((p >> 16) & 0xFF) * r / 255;
            row[x] = (p & 0xFF000000u) | (pr << 16) | (pg << 8) | pb;
        }
    }
    textures.unlock(texture);
}

}  // namespace

void reset_gutter_icon_cache() { icon_cache().clear(); }

uint32_t TextBufferView::gutterIconTexture(substring icon_name, substring scope) {
    const TokenStyle* style = buffer_->storage().styleForScope(scope);
    const ColorF c = style ? style->foreground : ColorF{};
    const uint32_t colour =
        channel_byte(c.r) | channel_byte(c.g) << 8 | channel_byte(c.b) << 16 | channel_byte(c.a) << 24;
    const std::string icon(icon_name.begin(), icon_name.end());
    const auto key = std::make_pair(icon, colour);
    auto& cache = icon_cache();
    if (auto found = cache.find(key); found != cache.end()) return found->second;
    // Recorded before loading, so later paints do not start the load again. A refused name or a
    // failed load also stays at 0 until the cache is reset.
    cache[key] = 0;
    GutterTextures* textures = services_ ? services_->gutterTextures() : nullptr;
    if (!textures || !safe_icon_name(icon)) return 0;
    const std::string path =
        icon.find('/') == std::string::npos ? "res://Packages/Theme - Default/" + icon + ".png" : "res://" + icon;
    SP<TextBufferView> self(this);
    textures->load(path, [self, key, textures](uint32_t loaded) {
        if (!loaded) return;
        int32_t w = 0, h = 0;
        if (!textures->size(loaded, w, h)) return;
        // The tint goes into a copy, leaving the loaded texture unchanged for other colours.
        const uint32_t made = textures->create(w, h);
        if (!made) return;
        textures->fill(made, loaded);
        tint(*textures, made, key.second);
        icon_cache()[key] = made;
        // The paint that asked got 0 and drew no icon, so another one is needed.
        self->notifyRedraw();
    });
    return 0;
}
