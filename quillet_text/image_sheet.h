// image_sheet: a sheet that shows one image file unscaled and centred on a checkerboard, read
// asynchronously, decoded on the UI thread and read again when the file changes on disk; and its
// controls, basic_image_control (one decoded image) and image_control (its file and watch).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/geometry.h"
#include "core/ref_counted.h"
#include "core/substring.h"
#include "quillet_text/file_watcher.h"
#include "quillet_text/image_status_source.h"
#include "quillet_text/sheet.h"
#include "ui/control.h"
#include "ui/scroll_target.h"

class async_file_system;
class scroll_area_control;
struct px_font;

// Image files are read up to this many bytes; a larger one fails to load.
constexpr uint64_t image_read_limit = 67'108'864;

// The side of one checkerboard square, in image pixels.
constexpr int32_t image_checker_size = 8;

// Whether the extension is one of the image extensions (ASCII case ignored).
bool is_image_path(substring path);

// What an image sheet is made with; none is owned. The two hooks (either may be empty) are the
// plugin interface's sheet ids.
struct image_sheet_services {
    async_file_system* file_system = nullptr;
    file_watcher* watcher = nullptr;
    std::function<int32_t(sheet* s)> register_sheet;
    std::function<void(int32_t id)> unregister_sheet;
};

class basic_image_control : public control, public scroll_target {
public:
    // Colours in the tab colour form (red in the lowest byte, alpha in the highest).
    basic_image_control(uint32_t background, uint32_t text_colour);
    ~basic_image_control() override;

    // Decodes the file's bytes (data null: the read failed) in place of the image shown; an
    // attempt that fails leaves no image. Repaints, tells the parent and marks the control loaded.
    void set_image_data(const char* data, uint64_t size);

    // A load attempt has finished.
    bool loaded() const { return loaded_; }
    // (0, 0) without an image.
    ipoint bitmap_size() const { return image_size_; }
    uint64_t byte_count() const { return byte_count_; }
    // The texture of the decoded image, 0 without one.
    int32_t texture() const { return texture_; }
    // What is shown in place of an image; empty with one.
    std::string status_text() const;
    // Where the image's top-left corner goes in the control's frame.
    vec2 image_origin() const;

    // control
    bool on_key(const px_event& event) override;
    bool accepts_focus() override { return true; }
    void paint(px_render_context* context, const rect& dirty) override;
    ::size_hints size_hints() override;

    // scroll_target
    void viewport_changed(const rect&, const rect&) override {}
    void set_scroll_position(vec2 position) override { scroll_offset_ = position; }
    vec2 scroll_position() override { return scroll_offset_; }
    vec2 line_size() override { return {16, 16}; }

private:
    void release_image();

    int32_t texture_ = 0;  // one reference held
    ipoint image_size_;
    uint32_t background_;
    uint32_t text_colour_;
    vec2 scroll_offset_;
    bool loaded_ = false;
    uint64_t byte_count_ = 0;
    px_font* font_ = nullptr;
};

class image_control : public basic_image_control, public file_watch_listener {
public:
    // Starts the first read and watches the path.
    image_control(const std::string& path, async_file_system* file_system, file_watcher* watcher, uint32_t background,
                  uint32_t text_colour);
    ~image_control() override;

    const std::string& path() const { return path_; }
    // Run after every completed read, on the UI thread.
    std::function<void()> on_loaded;

    // file_watch_listener
    void check_started(substring) override {}
    void file_changed(substring path, const file_info& info) override;
    void file_removed(substring path) override;

    // A read's result; the read holds this control until it arrives.
    void image_read(const char* data, uint64_t size);

private:
    void load();

    std::string path_;
    async_file_system* file_system_;
    file_watcher* watcher_;
    // The first report after the watch starts describes the file being read already.
    bool ignore_next_change_ = true;
};

class image_sheet : public sheet, public image_status_source {
public:
    image_sheet(image_sheet_services services, uint32_t foreground, uint32_t background, const std::string& path);
    ~image_sheet() override;

    // Run after every completed (re)load; the status bar's information callback.
    std::function<void()> on_loaded;

    // Present once the first load attempt finished.
    std::optional<ipoint> image_size() const;
    std::optional<uint64_t> image_byte_count() const;
    image_control* image() const { return image_.get(); }
    const std::string& path() const { return path_; }

    // image_status_source: known once an image was decoded; the callback is on_loaded.
    bool image_status(int32_t& width, int32_t& height, uint64_t& file_bytes) const override;
    void set_information_callback(std::function<void()> callback) override { on_loaded = std::move(callback); }

    // sheet
    std::string name() const override;
    void set_name(const std::string&) override {}
    std::string display_path() const override;
    std::string file_path() const override { return path_; }
    bool is_dirty() const override { return false; }
    uint32_t tab_background() const override { return background_; }
    uint32_t tab_foreground() const override { return foreground_; }
    bool save(px_window*) override { return true; }
    SP<sheet> clone() override;
    bool is_loading() const override { return loading_; }
    void add_loaded_callback(const void* owner, std::function<void()> callback) override;
    void remove_loaded_callbacks(const void* owner) override;
    void add_close_callback(std::function<void()> callback) override {
        close_callbacks_.push_back(std::move(callback));
    }
    void run_close_callbacks() override;
    control* root_control() const override;
    bool write_session(value& record, const std::string& base_folder, value& buffers, bool store_contents,
                       buffer_numbers& numbers, bool* skipped_contents = nullptr) override;
    void read_session(const value&, const std::vector<SP<TextBuffer>>&) override {}
    void refresh_tab_state() override {}
    bool needs_save() const override { return false; }
    bool confirm_close(px_window*) override { return true; }

private:
    void set_path(const std::string& path);
    void loaded_reaction();

    std::string path_;
    image_sheet_services services_;
    int32_t plugin_id_ = -1;
    SP<scroll_area_control> root_;
    SP<image_control> image_;
    uint32_t background_;
    uint32_t foreground_;
    bool loading_ = true;
    std::vector<std::pair<const void*, std::function<void()>>> loaded_callbacks_;
    std::vector<std::function<void()>> close_callbacks_;
};

// The image path of a session record of "type" "image": its "file" joined to the base folder;
// empty for another record or one without a file.
std::string image_record_path(const value& record, const std::string& base_folder);
