// The operations plugin_host may ask the editor for, as the bridge's request handler: the console
// log and messages, resources, values, variable expansion, settings objects, the state of views and
// buffers, the edits of a running plugin text command, windows and their active views, output
// panels, the quick panel, status messages and the application commands. Every call comes on the
// UI thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "quillet_text/plugin_bridge.h"

class TextBuffer;
class TextEnvironment;
class edit_window;
class plugin_loader;
class sheet;
class vantrel_text_control;
class resource_loader;
class settings_loader;

// One match of a symbol lookup: the file in native form, its display name, row and column (1-based).
struct plugin_symbol_location {
    std::string path;
    std::string display_name;
    int32_t row = 0;
    int32_t column = 0;
};

struct plugin_api_context {
    plugin_loader* loader = nullptr;
    resource_loader* resources = nullptr;
    settings_loader* settings_files = nullptr;
    // The indexing switch of the window list ("log_indexing" of the session).
    std::function<void(bool)> set_indexing_logging;
    // The window list in its order, and its active window (null when none).
    std::function<std::vector<edit_window*>()> windows;
    std::function<edit_window*()> active_window;
    // Where the symbol index knows the symbol to be defined; without one nothing is found.
    std::function<std::vector<plugin_symbol_location>(edit_window& w, const std::string& symbol)>
        lookup_symbol_in_index;
    // Syntaxes and colour schemes for the syntax tools; without it they find nothing.
    TextEnvironment* text = nullptr;
};

class plugin_api : public api_request_handler {
public:
    void set_context(plugin_api_context context) { context_ = std::move(context); }
    const plugin_api_context& context() const { return context_; }

    void host_ready() override;
    void plugins_loaded() override;
    void set_indexing_logging(bool on) override;
    bool has_result(uint32_t opcode) override;
    void run_operation(uint32_t opcode, byte_reader& args, byte_writer* result) override;

private:
    // Each runs the operation when it is one of its family; false otherwise.
    bool run_application_operation(uint32_t opcode, byte_reader& in, byte_writer* out);
    bool run_view_operation(uint32_t opcode, byte_reader& in, byte_writer* out);
    bool run_window_operation(uint32_t opcode, byte_reader& in, byte_writer* out);
    // The further families, each in its own file (plugin_api_<family>.cpp): whether an opcode of
    // the family replies (false for any other), and its run (false when the opcode is not theirs).
    static bool application_family_replies(uint32_t opcode);
    bool run_application_family(uint32_t opcode, byte_reader& in, byte_writer* out);
    static bool buffer_family_replies(uint32_t opcode);
    bool run_buffer_family(uint32_t opcode, byte_reader& in, byte_writer* out);
    static bool text_family_replies(uint32_t opcode);
    bool run_text_family(uint32_t opcode, byte_reader& in, byte_writer* out);
    static bool window_family_replies(uint32_t opcode);
    bool run_window_family(uint32_t opcode, byte_reader& in, byte_writer* out);
    void show_quick_panel(edit_window* w, const std::vector<std::string>& items, int32_t columns,
                          std::function<void(int32_t)> on_select, std::function<void(int32_t)> on_highlight,
                          int32_t flags, int32_t selected);

    // A live window of the id; null for none or one that is closing.
    edit_window* window(int32_t id) const;
    // Ids, registering on first use; 0 for null.
    int32_t window_id(edit_window* w) const;
    int32_t view_id(vantrel_text_control* c) const;
    TextBuffer* buffer(int32_t view) const;
    edit_window* window_of_sheet(sheet* s) const;

    plugin_api_context context_;

    // Views and buffers: the control of a view id (null for none), and the window that holds a
    // control, through its tree or else its window's sheets.
    vantrel_text_control* text_control(int32_t view) const;
    edit_window* window_of_view(vantrel_text_control* c) const;
};

// Resources read for plugins stop at 16 MiB.
constexpr uint64_t plugin_resource_limit = 16u << 20;
