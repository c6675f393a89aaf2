// sheet: the content of one tab of a group (a text view or an image), and the handler it reports
// its changes to (the window's sheet list).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/ref_counted.h"
#include "core/value.h"

class control;
struct px_window;
class TextBuffer;
class TextBufferView;

// Bits of sheet::flags.
enum : int32_t {
    sheet_semi_transient = 0x1,  // closed when another semi-transient sheet joins its group
    sheet_unlisted = 0x2,        // in its group's stack but without an OPEN FILES row
};

class sheet : public ref_counted {
public:
    class handler {
    public:
        virtual ~handler() = default;
        // Make a transient or unlisted sheet a normal tab.
        virtual void on_promote_requested(sheet* s) = 0;
        // Name, dirty state, colours or label detail changed, or a text sheet took a new view.
        virtual void on_sheet_changed(sheet* s) = 0;
        // Labels must be computed again.
        virtual void on_name_changed(sheet* s) = 0;
        virtual void on_modified(sheet* s) = 0;
        virtual void on_saved(sheet* s) = 0;
        // The sheet wants to be closed.
        virtual void on_close_requested(sheet* s) = 0;
    };

    // Buffer numbers of one window's "buffers" array, shared by all its sheets.
    using buffer_numbers = std::map<const TextBuffer*, int32_t>;

    virtual std::string name() const = 0;
    virtual void set_name(const std::string& text) = 0;
    // The path as shown to the user.
    virtual std::string display_path() const;
    // Empty without a file.
    virtual std::string file_path() const = 0;
    virtual bool is_dirty() const = 0;
    virtual uint32_t tab_background() const = 0;
    virtual uint32_t tab_foreground() const = 0;
    // parent: the window asking, for dialogs (may be null).
    virtual bool save(px_window* parent) = 0;
    virtual SP<sheet> clone() = 0;
    virtual bool is_loading() const = 0;
    virtual void add_loaded_callback(const void* owner, std::function<void()> callback) = 0;
    virtual void remove_loaded_callbacks(const void* owner) = 0;
    virtual void add_close_callback(std::function<void()> callback) = 0;
    virtual void run_close_callbacks() = 0;
    virtual control* root_control() const = 0;
    // Fills the sheet record; false when the sheet writes none. buffers is the window's
    // "buffers" array. skipped_contents (may be null) is set when a dirty buffer's text was left
    // out for its size, so that the caller can ask about that buffer before it closes it.
    virtual bool write_session(value& record, const std::string& base_folder, value& buffers, bool store_contents,
                               buffer_numbers& numbers, bool* skipped_contents = nullptr) = 0;
    virtual void read_session(const value& record, const std::vector<SP<TextBuffer>>& numbered) = 0;
    virtual void refresh_tab_state() = 0;
    virtual bool needs_save() const = 0;
    virtual bool confirm_close(px_window* parent) = 0;

    handler* get_handler() const { return handler_; }
    void set_handler(handler* h) { handler_ = h; }
    int32_t flags() const { return flags_; }
    void set_flags(int32_t flags) { flags_ = flags; }
    const std::string& get_label_detail() const { return label_detail_; }
    // Tells the handler only when the detail changed.
    void set_label_detail(const std::string& detail);

private:
    handler* handler_ = nullptr;
    int32_t flags_ = 0;
    std::string label_detail_;
};

// The text view of a sheet when it is a text sheet, else null.
TextBufferView* sheet_text_view(sheet* s);
// Points a loaded buffer at another path of the same file (after a rename): what is known of the
// file on disk goes with it, so that the file is not taken for gone or changed. False, with the
// buffer untouched, while it loads or without a path.
bool retarget_buffer(TextBuffer* buffer, const std::string& path);
