// text_sheet: a sheet that shows a text view of a TextBuffer: its controls, its settings chain,
// the syntax its first line may choose, and its sheet and buffer records in the session file.
// UI thread, except the first-line hook, which runs on a file-reading thread.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/ref_counted.h"
#include "core/settings.h"
#include "core/usubstring.h"
#include "quillet_text/sheet.h"
#include "ui/scroll_area.h"
#include "vantrel/ui/minimap.h"
#include "vantrel/ui/vantrel_text_control.h"

class async_file_system;
class BufferSource;
class Canvas;
class Syntax;
class SyntaxLoader;
class SyntaxManager;
class selection_history;
class TextEnvironment;
class text_sheet;
class text_view_services;

// Watches a text sheet's file for changes on disk and prompts for reloads (the file watcher's
// side); the sheet owns it.
class text_sheet_change_listener {
public:
    virtual ~text_sheet_change_listener() = default;
    // The window whose focus gates the reload prompts.
    virtual void watch_window(control* window) { (void)window; }
};

// What a text sheet reaches of parts that live elsewhere. Each may be empty.
struct text_sheet_hooks {
    // The change listener of a buffer's file source.
    std::function<std::unique_ptr<text_sheet_change_listener>(BufferSource* source, text_sheet* s, control* window)>
        make_change_listener;
    // Asks the file watcher to look at a file at once.
    std::function<void(const std::string& path)> check_file_now;
    // Saving in place of the sheet's own (save with its prompts, in the buffer's encoding).
    std::function<bool(text_sheet* s, px_window* parent)> save;
    // The plugin interface's sheet ids.
    std::function<int32_t(text_sheet* s)> register_sheet;
    std::function<void(int32_t id)> unregister_sheet;
};

// What a text sheet is made with; none is owned.
struct text_sheet_services {
    TextEnvironment* environment = nullptr;
    async_file_system* file_system = nullptr;
    Canvas* canvas = nullptr;  // the measuring canvas
    text_view_services* view_services = nullptr;
    text_sheet_hooks hooks;
};

// A buffer over this many characters has its unsaved text left out of sessions.
constexpr int64_t session_contents_limit = 33'554'432;

// Drops the object's parents and stacks: Base File, Preferences, layer A, the syntax's own
// settings, layer B; then sets "syntax". Lookups thus prefer own keys, layer B, the syntax's,
// layer A, Preferences and Base File, in that order.
void build_settings_chain(settings& s, const std::string& syntax_path, settings_loader* loader, settings* layer_a,
                          settings* layer_b);

// The first-line syntax choice of one load. The reading thread waits until a UI task has looked
// at the line, or until cancel (the load is stopped, or shutdown) lets it go; it never waits for
// itself on the UI thread.
class async_assign_syntax : public ref_counted {
public:
    async_assign_syntax(SP<TextBufferView> view, SyntaxManager* manager, SyntaxLoader* loader);
    // The file source's hook: the syntax to load with, or none.
    SP<Syntax> run(usubstring line);
    // Lets a waiting reading thread go without a syntax; the UI task then does nothing.
    void cancel();
    // For tests: a reading thread waits for its UI task.
    bool waiting() const;

private:
    void ui_task(const std::u32string& line);
    void finish(SP<Syntax> result);

    SP<TextBufferView> view_;  // touched on the UI thread only
    SyntaxManager* manager_;
    SyntaxLoader* loader_;
    mutable std::mutex mutex_;
    std::condition_variable done_cv_;
    bool used_ = false, done_ = false, waiting_ = false;
    SP<Syntax> result_;
};

class sheet_text_control : public vantrel_text_control {
public:
    sheet_text_control(SP<TextBuffer> buffer, text_control_environment environment, Canvas* canvas,
                       text_view_services* services, text_sheet* owner);
    text_sheet* owner() const { return sheet_; }
    // The sheet is going; the control may outlive it in a window's tree.
    void forget_owner() { sheet_ = nullptr; }
    // The sheet's own chain, with its window's layers.
    void load_view_settings(settings& s, const std::string& syntax_path) override;
    // Centres the view on the offset now, or once the view has a size if it has none yet (a file
    // opened at a position before its window is laid out).
    void show_at_centre(int64_t offset);
    void viewport_changed(const rect& visible, const rect& target_visible) override;

private:
    text_sheet* sheet_;
    int64_t pending_centre_ = -1;
};

class text_sheet_container_control : public scroll_area_control {
public:
    text_sheet_container_control(text_sheet* owner, SP<sheet_text_control> text, SP<vantrel_minimap_control> minimap);
    sheet_text_control* text_control() const { return text_.get(); }
    vantrel_minimap_control* minimap() const { return minimap_.get(); }
    // The minimap is the container's right edge while shown.
    void show_minimap(bool show);
    bool minimap_shown() const;
    // "save" and "prompt_save_as" for the sheet and its text control.
    void add_commands(std::vector<command*>& commands) override;
    // The text's background behind the bars and the corner, which paint no track of their own.
    void paint(px_render_context* context, const rect& dirty) override;

private:
    text_sheet* sheet_;
    SP<sheet_text_control> text_;
    SP<vantrel_minimap_control> minimap_;
};

class text_sheet : public sheet {
public:
    explicit text_sheet(text_sheet_services services);
    ~text_sheet() override;

    void set_context(selection_history* completion_history, SP<settings> layer_a, SP<settings> layer_b,
                     control* window);
    // Shows or hides the minimap beside the text; before there is a view, what it will do.
    void set_minimap_visible(bool visible);
    bool minimap_visible() const;
    // Shows the buffer; view_settings may be null (an empty object then).
    void set_view(SP<TextBuffer> buffer, SP<settings> view_settings);
    void new_file(const std::string& syntax_path);
    void load_file(const std::string& path, int32_t encoding);
    void goto_position(int32_t row, int32_t column);
    bool has_present_file() const;
    // The sheet's chain for the view's settings object.
    void rebuild_settings_chain(settings& s, const std::string& syntax_path);
    // Lets a first-line hook that waits go (shutdown).
    void cancel_first_line_hook();

    TextBufferView* view() const;
    TextBuffer* buffer() const;
    TextEnvironment* environment() const { return services_.environment; }
    sheet_text_control* text_control() const { return text_control_.get(); }
    async_assign_syntax* first_line_hook() const { return assign_.get(); }
    bool promote_on_modify() const { return promote_on_modify_; }

    // sheet
    std::string name() const override { return cached_name_; }
    void set_name(const std::string& text) override;
    std::string display_path() const override;
    std::string file_path() const override;
    bool is_dirty() const override;
    uint32_t tab_background() const override { return cached_background_; }
    uint32_t tab_foreground() const override { return cached_foreground_; }
    bool save(px_window* parent) override;
    SP<sheet> clone() override;
    bool is_loading() const override;
    void add_loaded_callback(const void* owner, std::function<void()> callback) override;
    void remove_loaded_callbacks(const void* owner) override;
    void add_close_callback(std::function<void()> callback) override {
        close_callbacks_.push_back(std::move(callback));
    }
    void run_close_callbacks() override;
    control* root_control() const override { return container_.get(); }
    bool write_session(value& record, const std::string& base_folder, value& buffers, bool store_contents,
                       buffer_numbers& numbers, bool* skipped_contents = nullptr) override;
    void read_session(const value& record, const std::vector<SP<TextBuffer>>& numbered) override;
    void refresh_tab_state() override;
    bool needs_save() const override;
    bool confirm_close(px_window* parent) override;

private:
    std::string short_name() const;
    std::string current_syntax() const;
    void modified_reaction();
    void source_changed();
    void remove_listeners();

    text_sheet_services services_;
    int32_t plugin_id_ = -1;
    selection_history* completion_history_ = nullptr;
    std::unique_ptr<text_sheet_change_listener> change_listener_;
    SP<text_sheet_container_control> container_;
    SP<sheet_text_control> text_control_;
    SP<TextBuffer> listened_buffer_;
    SP<TextBufferView> listened_view_;
    control* window_control_ = nullptr;
    SP<settings> layer_a_, layer_b_;
    SP<async_assign_syntax> assign_;
    std::string cached_name_;
    bool cached_dirty_ = false;
    uint32_t cached_background_ = 0xFFFFFFFFu;
    uint32_t cached_foreground_ = 0xFF000000u;
    bool promote_on_modify_ = true;
    bool minimap_visible_ = true;
    std::vector<std::function<void()>> close_callbacks_;
};

// Restores one buffer record of a session into its (empty) buffer: its file joined to the base
// folder, unsaved contents, the file's remembered size and time and the buffer's settings; then
// starts the load.
void read_buffer_record(TextBuffer& buffer, const value& record, const std::string& base_folder);

// The 32-bit tab colour of a style colour: red in the lowest byte, alpha in the highest.
uint32_t tab_color(const ColorF& c);
