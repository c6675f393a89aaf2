#include "quillet_text/image_sheet.h"

#include <algorithm>
#include <cmath>

#include "core/io/async_file_system.h"
#include "core/log.h"
#include "core/path.h"
#include "px/event.h"
#include "px/font.h"
#include "px/image_texture.h"
#include "px/render_context.h"
#include "px/texture.h"
#include "ui/font_descriptor.h"
#include "ui/scroll_area.h"

namespace {

constexpr const char* image_extensions[] = {"jpeg", "jpg", "gif", "png", "ico", "bmp"};

constexpr uint32_t checker_white = 0xFFFFFFFFu;
constexpr uint32_t checker_grey = 0xFFC8C8C8u;

// A click with Ctrl, Alt or Super belongs to the window's bindings, not to the focus.
constexpr int32_t focus_click_excluded = px_mod_ctrl | px_mod_alt | px_mod_super;

color as_color(uint32_t rgba) {
    color c;
    c.rgba = rgba;
    return c;
}

// Holds its control until the bytes arrive on the UI thread.
class image_load_callback : public read_file_callback {
public:
    explicit image_load_callback(SP<image_control> control) : control_(std::move(control)) {}
    void async_file_read(substring, const char*, uint64_t) override {}
    void file_read(substring, const char* data, uint64_t size) override { control_->image_read(data, size); }

private:
    SP<image_control> control_;
};

}  // namespace

bool is_image_path(substring path) {
    const substring extension = path_extension(path_filename(path));
    if (extension.empty()) return false;
    for (const char* e : image_extensions)
        if (extension.compare_nocase(e) == 0) return true;
    return false;
}

// ---- basic_image_control

basic_image_control::basic_image_control(uint32_t background, uint32_t text_colour)
    : background_(background), text_colour_(text_colour), font_(small_ui_font(0)) {}

basic_image_control::~basic_image_control() {
    release_image();
    if (font_) px_font_release(font_);
}

void basic_image_control::release_image() {
    if (texture_) px_release_texture(texture_);
    texture_ = 0;
    image_size_ = {};
}

void basic_image_control::set_image_data(const char* data, uint64_t size) {
    byte_count_ = data ? size : 0;
    release_image();
    if (data && size > 0) {
        texture_ = px_decode_image_texture(reinterpret_cast<const uint8_t*>(data), size_t(size));
        image_size_ = px_texture_size(texture_);
    }
    if (!texture_ || image_size_.x <= 0 || image_size_.y <= 0) {
        release_image();
        LOG << "decode image failed";
    }
    invalidate(this);
    if (parent) parent->child_size_hints_changed(this);
    loaded_ = true;
}

std::string basic_image_control::status_text() const {
    if (texture_) return {};
    return loaded_ ? "Failed to load image" : "Loading image...";
}

vec2 basic_image_control::image_origin() const {
    // Whole units, so that image pixels stay on device pixels.
    return {std::max(0.0, std::floor((frame.width() - image_size_.x) / 2)),
            std::max(0.0, std::floor((frame.height() - image_size_.y) / 2))};
}

bool basic_image_control::on_key(const px_event& event) {
    if (event.type != px_event_button || event.button.button != px_button_left || event.button.clicks == 0 ||
        (event.button.state & focus_click_excluded) != 0)
        return false;
    focus(this);
    return true;
}

::size_hints basic_image_control::size_hints() {
    ::size_hints h;
    h.preferred = {double(image_size_.x), double(image_size_.y)};
    return h;
}

void basic_image_control::paint(px_render_context* context, const rect&) {
    const double width = frame.width(), height = frame.height();
    context->fill_rect({0, 0, width, height}, px_fill(as_color(background_)));
    if (texture_) {
        const vec2 o = image_origin();
        const double iw = image_size_.x, ih = image_size_.y;
        const rect area{o.x, o.y, o.x + iw, o.y + ih};
        context->save();
        context->intersect_clip(area);
        context->fill_rect(area, px_fill(as_color(checker_white)));
        // Grey where the square's row and column have the same parity; the top-left one is grey.
        const int32_t rows = (image_size_.y + image_checker_size - 1) / image_checker_size;
        const int32_t columns = (image_size_.x + image_checker_size - 1) / image_checker_size;
        // Only the squares inside the clip are drawn: a large image has millions of them.
        const rect clip = context->clip_rect();
        const vec2 t = context->translation();
        const int32_t first_row = std::max(0, int32_t(std::floor((clip.top - t.y - o.y) / image_checker_size)));
        const int32_t last_row = std::min(rows, int32_t(std::ceil((clip.bottom - t.y - o.y) / image_checker_size)));
        const int32_t first_column = std::max(0, int32_t(std::floor((clip.left - t.x - o.x) / image_checker_size)));
        const int32_t last_column =
            std::min(columns, int32_t(std::ceil((clip.right - t.x - o.x) / image_checker_size)));
        for (int32_t r = first_row; r < last_row; ++r)
            for (int32_t c = first_column + ((first_column + r) & 1); c < last_column; c += 2) {
                const double x = o.x + c * image_checker_size, y = o.y + r * image_checker_size;
                context->fill_rect({x, y, x + image_checker_size, y + image_checker_size},
                                   px_fill(as_color(checker_grey)));
            }
        context->fill_rect(area, px_fill(texture_, 0, {iw, ih}));
        context->restore();
        return;
    }
    if (!font_) return;
    const std::string text = status_text();
    const double text_width = std::ceil(px_measure_text(font_, text));
    const double x = std::floor(width / 2 - text_width / 2);
    const double y = std::floor(height / 2 - px_font_height(font_) / 2);
    // The top byte of a text colour is a flags word.
    context->draw_text(font_, {x, y}, text_colour_ & 0x00FFFFFFu, text);
}

// ---- image_control

image_control::image_control(const std::string& path, async_file_system* file_system, file_watcher* watcher,
                             uint32_t background, uint32_t text_colour)
    : basic_image_control(background, text_colour), path_(path), file_system_(file_system), watcher_(watcher) {
    load();
    if (watcher_) watcher_->add(path_, this);
}

image_control::~image_control() {
    if (watcher_) watcher_->remove(path_, this);
}

void image_control::load() {
    if (!file_system_) return;
    file_system_->read_file_async(path_, new image_load_callback(SP<image_control>(this)), image_read_limit, 0);
}

void image_control::image_read(const char* data, uint64_t size) {
    set_image_data(data, size);
    if (on_loaded) {
        // The hook may let go of the sheet, and with it the last other hold on this control.
        std::function<void()> hook = on_loaded;
        hook();
    }
}

void image_control::file_changed(substring, const file_info&) {
    if (ignore_next_change_) {
        ignore_next_change_ = false;
        return;
    }
    load();
}

void image_control::file_removed(substring path) { file_changed(path, file_info{}); }

// ---- image_sheet

image_sheet::image_sheet(image_sheet_services services, uint32_t foreground, uint32_t background,
                         const std::string& path)
    : services_(std::move(services)), background_(background), foreground_(foreground) {
    if (services_.register_sheet) plugin_id_ = services_.register_sheet(this);
    set_path(path);
}

image_sheet::~image_sheet() {
    if (plugin_id_ >= 0 && services_.unregister_sheet) services_.unregister_sheet(plugin_id_);
    run_close_callbacks();
    // A read still running keeps the control; it must not reach this sheet.
    if (image_) image_->on_loaded = nullptr;
    root_ = nullptr;
    image_ = nullptr;
}

void image_sheet::set_path(const std::string& path) {
    path_ = path;
    if (image_) image_->on_loaded = nullptr;
    image_ = new image_control(path, services_.file_system, services_.watcher, background_, foreground_);
    image_->on_loaded = [this] { loaded_reaction(); };
    root_ = new scroll_area_control(image_.get(), image_.get());
}

void image_sheet::loaded_reaction() {
    SP<image_sheet> hold(this);
    loading_ = false;
    std::vector<std::pair<const void*, std::function<void()>>> callbacks = std::exchange(loaded_callbacks_, {});
    for (auto& [owner, callback] : callbacks)
        if (callback) callback();
    if (on_loaded) {
        std::function<void()> hook = on_loaded;
        hook();
    }
}

std::optional<ipoint> image_sheet::image_size() const {
    if (!image_ || !image_->loaded()) return std::nullopt;
    return image_->bitmap_size();
}

std::optional<uint64_t> image_sheet::image_byte_count() const {
    if (!image_ || !image_->loaded()) return std::nullopt;
    return image_->byte_count();
}

bool image_sheet::image_status(int32_t& width, int32_t& height, uint64_t& file_bytes) const {
    const std::optional<ipoint> size = image_size();
    const std::optional<uint64_t> bytes = image_byte_count();
    // A file that did not decode has no size to show.
    if (!size || !bytes || size->x <= 0 || size->y <= 0) return false;
    width = size->x;
    height = size->y;
    file_bytes = *bytes;
    return true;
}

std::string image_sheet::name() const { return path_filename(path_).str(); }

std::string image_sheet::display_path() const { return to_native_path(path_); }

SP<sheet> image_sheet::clone() { return SP<sheet>(new image_sheet(services_, foreground_, background_, path_)); }

void image_sheet::add_loaded_callback(const void* owner, std::function<void()> callback) {
    loaded_callbacks_.emplace_back(owner, std::move(callback));
}

void image_sheet::remove_loaded_callbacks(const void* owner) {
    for (size_t i = loaded_callbacks_.size(); i-- > 0;)
        if (loaded_callbacks_[i].first == owner) loaded_callbacks_.erase(loaded_callbacks_.begin() + ptrdiff_t(i));
}

void image_sheet::run_close_callbacks() {
    std::vector<std::function<void()>> callbacks = std::exchange(close_callbacks_, {});
    for (auto& f : callbacks) f();
}

control* image_sheet::root_control() const { return root_.get(); }

bool image_sheet::write_session(value& record, const std::string& base_folder, value&, bool, buffer_numbers&, bool*) {
    std::string file = path_;
    if (!base_folder.empty() && path_.size() > base_folder.size() && path_.starts_with(base_folder) &&
        path_[base_folder.size()] == '/')
        file = path_.substr(base_folder.size() + 1);
    record = value(value::object_t{});
    value::object_t& out = record.object_ref();
    out["type"] = value("image");
    out["file"] = value(file);
    return true;
}

std::string image_record_path(const value& record, const std::string& base_folder) {
    const value* type = nullptr;
    const value* file = nullptr;
    if (!record.get_member("type", type) || !type->is_string() || type->as_string() != "image") return {};
    if (!record.get_member("file", file) || !file->is_string() || file->as_string().empty()) return {};
    return base_folder.empty() ? file->as_string().str() : join_path(base_folder, file->as_string());
}
