/*
 * Answers numbered requests from the plugin host: it decodes the arguments from a byte reader,
 * acts on the editor and encodes a reply. run_operation offers an opcode to the application, view
 * and window groups, then to the further families, and last to its own switch; the first taker
 * ends the search. Windows, views, sheets and settings objects travel as integer ids kept in the
 * loader's registries, with 0 standing for none. An id that no longer resolves turns the action
 * into a no-op, and an operation that replies still sends a default. The services come from
 * context_, whose members may be null or empty and are tested before use.
 */
#include "quillet_text/plugin_api.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <memory>
#include <set>

#include "core/command.h"
#include "core/inline_buffer.h"
#include "core/json.h"
#include "core/load_error.h"
#include "core/log.h"
#include "core/path.h"
#include "core/settings.h"
#include "core/stream_source.h"
#include "core/utf.h"
#include "quillet_text/edit_window.h"
#include "quillet_text/output_panel.h"
#include "quillet_text/plugin_callbacks.h"
#include "quillet_text/plugin_handler.h"
#include "quillet_text/plugin_loader.h"
#include "quillet_text/plugin_popup_menu.h"
#include "quillet_text/plugin_ui_adapters.h"
#include "quillet_text/quick_panel.h"
#include "quillet_text/quick_panel_command.h"
#include "quillet_text/sheet_list.h"
#include "quillet_text/text_sheet.h"
#include "quillet_text/value_variables.h"
#include "quillet_text/window_layout.h"
#include "ui/control.h"
#include "ui/resource_loader.h"
#include "ui/settings_loader.h"
#include "vantrel/text/buffer_source.h"
#include "vantrel/text/encodings.h"
#include "vantrel/text/line_endings.h"
#include "vantrel/text/text_buffer.h"
#include "vantrel/text/text_buffer_view.h"
#include "vantrel/ui/notification_manager.h"
#include "vantrel/ui/vantrel_text_control.h"

namespace {

// These numbers are wire values, so changing one needs the same change at the sender. They are not
// in strict order (120 to 122 stand after 131), so check the whole list before adding one. An
// opcode that two groups both handle would be taken by whichever run_operation asks first, and the
// other case would not run.
enum : uint32_t {
    op_log_message = 3,
    op_status_message = 9,
    op_error_message = 10,
    op_load_resource = 23,
    op_encode_value = 26,
    op_decode_value = 27,
    op_expand_variables = 28,
    op_settings_load = 33,
    op_settings_save = 34,
    op_settings_get = 35,
    op_settings_get_default = 36,
    op_settings_has = 37,
    op_settings_set = 38,
    op_settings_erase = 39,
    op_settings_add_on_change = 40,
    op_settings_clear_on_change = 41,
    op_view_buffer_id = 42,
    op_view_file_name = 43,
    op_view_name = 45,
    op_view_set_name = 46,
    op_view_is_loading = 47,
    op_view_is_dirty = 48,
    op_view_is_read_only = 49,
    op_view_set_read_only = 50,
    op_view_is_scratch = 51,
    op_view_set_scratch = 52,
    op_view_encoding = 53,
    op_view_set_encoding = 54,
    op_view_line_endings = 55,
    op_view_set_line_endings = 56,
    op_view_size = 57,
    op_view_begin_edit = 58,
    op_view_end_edit = 59,
    op_view_substr = 61,
    op_view_selection_size = 74,
    op_view_insert = 91,
    op_view_window = 95,
    op_view_find = 96,
    op_view_selection_clear = 126,
    op_view_selection_add_region = 127,
    op_view_selection_get = 131,
    op_view_set_status = 120,
    op_view_get_status = 121,
    op_view_erase_status = 122,
    op_view_settings = 133,
    op_view_show_popup_menu = 136,
    op_sheet_window = 142,
    op_sheet_view = 143,
    op_window_active_sheet = 145,
    op_window_active_view = 146,
    op_active_window = 147,
    op_windows = 148,
    op_window_run_command = 149,
    op_window_open_file = 151,
    op_window_num_groups = 154,
    op_window_active_group = 155,
    op_window_create_output_panel = 173,
    op_window_find_output_panel = 174,
    op_window_destroy_output_panel = 175,
    op_window_active_panel = 176,
    op_window_panels = 177,
    op_window_show_quick_panel = 179,
    op_window_lookup_symbol_in_index = 188,
    op_window_status_message = 191,
    op_set_application_commands = 192,
};

// Operations that reply; every other one sends nothing back.
constexpr uint32_t ops_with_result[] = {
    op_load_resource,
    op_encode_value,
    op_decode_value,
    op_expand_variables,
    op_settings_load,
    op_settings_get,
    op_settings_get_default,
    op_settings_has,
    op_settings_set,
    op_settings_erase,
    op_settings_add_on_change,
    op_settings_clear_on_change,
    op_view_buffer_id,
    op_view_file_name,
    op_view_name,
    op_view_set_name,
    op_view_is_loading,
    op_view_is_dirty,
    op_view_is_read_only,
    op_view_is_scratch,
    op_view_set_scratch,
    op_view_encoding,
    op_view_set_encoding,
    op_view_line_endings,
    op_view_set_line_endings,
    op_view_size,
    op_view_end_edit,
    op_view_substr,
    op_view_selection_size,
    op_view_insert,
    op_view_window,
    op_view_find,
    op_view_selection_get,
    op_view_get_status,
    op_view_settings,
    op_view_show_popup_menu,
    op_sheet_window,
    op_sheet_view,
    op_window_active_sheet,
    op_window_active_view,
    op_active_window,
    op_windows,
    op_window_run_command,
    op_window_open_file,
    op_window_num_groups,
    op_window_active_group,
    op_window_create_output_panel,
    op_window_find_output_panel,
    op_window_destroy_output_panel,
    op_window_active_panel,
    op_window_panels,
    op_window_show_quick_panel,
    op_window_lookup_symbol_in_index,
};

// "Base File" and "Global" are views of the user's preferences.
const char* settings_file_name(const std::string& name) {
    // The result points either to a literal or into name itself, so name must outlive its use.
    // Callers keep the string in a local for that reason; passing a temporary and storing the
    // pointer would leave it dangling.
    if (name == "Base File.quillet-settings" || name == "Global.quillet-settings")
        return "Preferences.quillet-settings";
    return name.c_str();
}

// A log line under the operation's name.
void log_under(const char* operation, const std::string& text) {
    log_message(operation, __FILE__, __LINE__, text.c_str());
}

// A callable for the id, or an empty one for id 0.
std::function<void(int32_t)> integer_callable(uint64_t id) {
    // An empty function lets the receiver test for "no callback" with a plain if, as
    // show_quick_panel does. A nonzero id is wrapped in an object_ref held through SP, so copies
    // of the callable share that one reference.
    if (!id) return {};
    return integer_plugin_callback{SP<object_ref>(new object_ref(id))};
}

}  // namespace

void plugin_api::host_ready() {
    if (context_.loader) context_.loader->on_plugin_host_ready();
}

void plugin_api::plugins_loaded() {
    if (context_.loader) context_.loader->reset_commands();
}

void plugin_api::set_indexing_logging(bool on) {
    if (context_.set_indexing_logging) context_.set_indexing_logging(on);
}

// Must agree with the cases below: a case that replies writes through out without testing it, so
// its opcode has to be found here, in the table or in a family's own answer. Cases whose opcode is
// absent, such as op_settings_save or op_view_set_status, leave out untouched.
bool plugin_api::has_result(uint32_t opcode) {
    return std::find(std::begin(ops_with_result), std::end(ops_with_result), opcode) != std::end(ops_with_result) ||
           application_family_replies(opcode) || buffer_family_replies(opcode) || text_family_replies(opcode) ||
           window_family_replies(opcode);
}

// A closing window is reported as null even while its id is still registered, so operations treat
// it like an unknown id and do not act on a window that is being torn down.
edit_window* plugin_api::window(int32_t id) const {
    edit_window* w = context_.loader ? context_.loader->windows().lookup(id) : nullptr;
    return w && !w->closing() ? w : nullptr;
}

int32_t plugin_api::window_id(edit_window* w) const {
    if (!w || !context_.loader) return 0;
    // id_of gives 0 for a window that has not been registered yet; only then is a new id made, so
    // repeated calls for one window return the same id.
    int32_t id = context_.loader->windows().id_of(w);
    return id ? id : context_.loader->register_window(w);
}

int32_t plugin_api::view_id(vantrel_text_control* c) const {
    if (!c || !context_.loader) return 0;
    if (int32_t id = context_.loader->views().id_of(c)) return id;
    // A control without a plugin handler yet (an output panel's): the handler registers it and
    // takes it out of the registry when the control goes.
    c->setHandler(std::make_unique<plugin_handler>(context_.loader, c));
    // The handler's registration has just created the id, so the registry is asked a second time
    // rather than reusing the first answer, which was 0.
    return context_.loader->views().id_of(c);
}

// Resolves a view id to its text in three steps, control, view and buffer, and gives null if one
// of them is absent. Callers test this single result instead of repeating the chain.
TextBuffer* plugin_api::buffer(int32_t view) const {
    vantrel_text_control* c = context_.loader ? context_.loader->views().lookup(view) : nullptr;
    return c && c->view() ? c->view()->buffer() : nullptr;
}

// Finds the owner by comparing addresses across the sheets of the open windows, transient ones
// included, and does not dereference s. A sheet held only by a closing window therefore has no
// owner here.
edit_window* plugin_api::window_of_sheet(sheet* s) const {
    if (!s || !context_.windows) return nullptr;
    for (edit_window* w : context_.windows())
        if (w && !w->closing())
            for (const SP<sheet>& each : w->window_sheet_list()->all_sheets_with_transients())
                if (each.get() == s) return w;
    return nullptr;
}

// Returns true once it has taken the opcode, even if the target was not found. On false it must
// have read nothing from in, because run_operation hands the same reader to the next group, which
// expects the first argument still in place. The view and window groups keep the same rule.
bool plugin_api::run_application_operation(uint32_t opcode, byte_reader& in, byte_writer* out) {
    switch (opcode) {
    case op_encode_value: {
        value v = read_wire_value(in);
        bool pretty = read_byte(in);
        inline_buffer text;
        if (pretty) write_json_pretty(v, text);
        else write_json(v, text);
        write_str(*out, text.str());
        return true;
    }
    case op_decode_value: {
        std::string text = read_str(in);
        value v;
        int32_t line = 0, column = 0;
        const char* message = nullptr;
        // Both outcomes send a value and then a string, so the reply has one shape. On failure the
        // value is a default-constructed one and the string is the error text with its line and
        // column.
        if (parse_json(substring(text), v, &line, &column, &message)) {
            write_value(*out, v);
            write_str(*out, "");
            return true;
        }
        load_error error;
        error.action = "decode value";
        error.message = message ? message : "";
        error.add_location("(data)", line, column);
        write_value(*out, value());
        write_str(*out, error.text());
        return true;
    }
    case op_settings_load: {
        std::string name = read_str(in);
        SP<settings> s =
            context_.settings_files ? context_.settings_files->load_settings(settings_file_name(name)) : SP<settings>();
        // The settings object reaches the plugin only as an id, which the later get, set and
        // observer operations look up again. If nothing could be loaded the id is 0.
        write_i32(*out, s && context_.loader ? context_.loader->register_settings(s) : 0);
        return true;
    }
    case op_settings_save: {
        std::string name = read_str(in);
        // The name goes through the same mapping as in op_settings_load, so saving
        // "Global.quillet-settings" flushes the preferences file that loading it had opened.
        if (context_.settings_files) context_.settings_files->flush_mutable_settings(settings_file_name(name));
        return true;
    }
    // These five begin with the same two arguments, the settings id and the key, so they are read
    // once. Get-default and set carry one more value, which is read in their own branch after the
    // key.
    case op_settings_get:
    case op_settings_get_default:
    case op_settings_has:
    case op_settings_set:
    case op_settings_erase: {
        const int32_t s_id = read_i32(in);
        settings* s = context_.loader ? context_.loader->settings_objects().lookup(s_id) : nullptr;
        std::string key = read_str(in);
        const value* found = s ? s->get(substring(key)) : nullptr;
        if (opcode == op_settings_get) write_value(*out, found ? *found : value());
        if (opcode == op_settings_get_default) {
            value fallback = read_wire_value(in);
            // The order of the tests matters: an unknown settings id gives a default-constructed
            // value, not the caller's fallback. The fallback is sent only when the object exists
            // and has no value for the key.
            write_value(*out, !s ? value() : found ? *found : fallback);
        }
        if (opcode == op_settings_has) write_byte(*out, s && s->has(substring(key)));
        if (opcode == op_settings_set) {
            value v = read_wire_value(in);
            // Equal to what the chain already gives (an inherited value too): nobody is told.
            if (s && !key.empty()) {
                // Compared before set() runs, since found points at a stored value that set() may
                // replace. set() is called even when the values are equal; only the notification
                // depends on changed. If a key gives 4 and 4 is set, the value is stored and
                // observers stay quiet.
                const bool changed = !found || !(*found == v);
                s->set(substring(key), v);
                if (changed) s->notify_observers();
            }
            write_i32(*out, 0);
        }
        if (opcode == op_settings_erase) {
            // Observers are told only if erase() reports that it removed something, so erasing an
            // absent key is silent.
            if (s && s->erase(substring(key))) s->notify_observers();
            write_i32(*out, 0);
        }
        return true;
    }
    case op_settings_add_on_change:
    case op_settings_clear_on_change: {
        const int32_t s_id = read_i32(in);
        settings* s = context_.loader ? context_.loader->settings_objects().lookup(s_id) : nullptr;
        std::string tag = read_str(in);
        // One owner per tag text, so that clearing reaches every observer added under it.
        static std::set<std::string> tags;
        // The address of the set's element is the owner key. std::set does not move its elements
        // when others are inserted, and inserting a tag it already has returns the existing
        // element, so one tag text gives one address for the life of the process. Elements must
        // not be erased while observers are filed under them. The set has no lock and relies on
        // calls coming on the UI thread.
        const void* owner = &*tags.insert(tag).first;
        if (opcode == op_settings_add_on_change) {
            // Only the add form carries a callback id, so it is read inside this branch. Id 0 adds
            // no observer.
            uint64_t id = read_word64(in);
            if (s && id)
                s->add_observer(const_cast<void*>(owner), plain_plugin_callback{SP<object_ref>(new object_ref(id))});
        } else if (s) {
            // Removes from this settings object alone. Two observers added to it under one tag go
            // together, while observers under the same tag on another object stay.
            s->remove_observers(const_cast<void*>(owner));
        }
        write_i32(*out, 0);
        return true;
    }
    case op_active_window: {
        write_i32(*out, window_id(context_.active_window ? context_.active_window() : nullptr));
        return true;
    }
    case op_windows: {
        // The ids are collected first because the count goes ahead of them in the reply, and null
        // entries in the window list must not be counted.
        std::vector<int32_t> ids;
        if (context_.windows)
            for (edit_window* w : context_.windows())
                if (w) ids.push_back(window_id(w));
        out->write_u32(static_cast<uint32_t>(ids.size()));
        for (int32_t id : ids) write_i32(*out, id);
        return true;
    }
    default: return false;
    }
}

bool plugin_api::run_view_operation(uint32_t opcode, byte_reader& in, byte_writer* out) {
    switch (opcode) {
    case op_view_buffer_id:
    case op_view_file_name:
    case op_view_name:
    case op_view_is_loading:
    case op_view_is_dirty:
    case op_view_is_read_only:
    case op_view_is_scratch:
    case op_view_encoding:
    case op_view_line_endings:
    case op_view_size: {
        TextBuffer* b = buffer(read_i32(in));
        BufferSource* source = b ? b->source() : nullptr;
        // A source with an empty path counts as no file. This flag makes op_view_file_name and
        // op_view_name exclusive: a buffer with a file reports its path and a blank name, and one
        // without reports the reverse.
        const bool has_file = source && !source->path().empty();
        switch (opcode) {
        case op_view_buffer_id: write_i32(*out, b ? b->id() : 0); break;
        case op_view_file_name: write_str(*out, has_file ? to_native_path(substring(source->path())) : ""); break;
        case op_view_name: write_str(*out, b && !has_file ? b->name() : ""); break;
        case op_view_is_loading: write_byte(*out, b && b->isLoading()); break;
        case op_view_is_dirty: write_byte(*out, b && b->isDirty()); break;
        // A loading buffer reports read-only whatever its own flag says, so clearing the flag with
        // op_view_set_read_only does not change this answer until loading ends.
        case op_view_is_read_only: write_byte(*out, b && (b->readOnly() || b->isLoading())); break;
        case op_view_is_scratch: write_byte(*out, b && b->isScratch()); break;
        case op_view_encoding: write_str(*out, b ? encoding_name(static_cast<int32_t>(b->encoding())) : ""); break;
        case op_view_line_endings:
            write_str(*out, b ? line_ending_name(static_cast<int32_t>(b->lineEnding())) : "");
            break;
        case op_view_size: write_word64(*out, b ? static_cast<uint64_t>(b->size()) : 0); break;
        }
        return true;
    }
    case op_view_set_name: {
        TextBuffer* b = buffer(read_i32(in));
        std::string name = read_str(in);
        // Nothing happens while the buffer loads, when the name holds a line break, or when it is
        // already the buffer's name. The last test keeps a repeated call from detaching the file
        // and marking the buffer dirty.
        if (b && !b->isLoading() && name.find_first_of("\r\n") == std::string::npos && name != b->name()) {
            b->setName(name);
            // Detaching the source makes the buffer one without a file, so op_view_name now
            // reports the new name; with the old source still attached it would go on reporting a
            // blank.
            b->setSource(nullptr);
            b->markDirty();
        }
        write_i32(*out, 0);
        return true;
    }
    case op_view_set_read_only: {
        TextBuffer* b = buffer(read_i32(in));
        bool on = read_byte(in);
        if (b) b->setReadOnly(on);
        return true;
    }
    case op_view_set_scratch: {
        TextBuffer* b = buffer(read_i32(in));
        bool on = read_byte(in);
        if (b) b->setScratch(on);
        write_i32(*out, 0);
        return true;
    }
    case op_view_set_encoding: {
        TextBuffer* b = buffer(read_i32(in));
        std::string name = read_str(in);
        if (b) {
            // Names match exactly, in their own case; index 0 is "Undefined", never a choice.
            int32_t index = encoding_index(substring(name));
            // Turning the index back into its name and comparing enforces the exact spelling,
            // whatever encoding_index itself accepts. A mismatch becomes 0, so both kinds of
            // failure meet in the one log branch below.
            if (index != 0 && name != encoding_name(index)) index = 0;
            if (index == 0) log_under("api_view_set_encoding", "Unknown encoding: " + name);
            else if (static_cast<uint32_t>(index) != b->encoding()) {
                // Reached only when the encoding differs from the present one, so choosing the
                // current encoding again leaves the dirty state alone.
                b->setEncoding(static_cast<uint32_t>(index));
                b->markDirty();
            }
        }
        write_i32(*out, 0);
        return true;
    }
    case op_view_set_line_endings: {
        TextBuffer* b = buffer(read_i32(in));
        std::string name = read_str(in);
        if (b) {
            // The short-circuit in the test below matters: line_ending_name(index) is called only
            // after parse_line_ending has succeeded and filled index in.
            int32_t index = 0;
            if (!parse_line_ending(substring(name), index) || name != line_ending_name(index))
                log_under("api_view_set_line_endings", "Unknown line ending: " + name);
            else if (static_cast<uint32_t>(index) != b->lineEnding()) {
                b->setLineEnding(static_cast<uint32_t>(index));
                b->markDirty();
            }
        }
        write_i32(*out, 0);
        return true;
    }
    case op_view_substr: {
        TextBuffer* b = buffer(read_i32(in));
        const int64_t a = static_cast<int64_t>(read_word64(in)), z = static_cast<int64_t>(read_word64(in));
        std::string text;
        if (b) {
            // The ends may come in either order and may lie outside the text. With a buffer of 10,
            // a = 12 and z = 4 give from = 4 and to = 10; two ends past the text give an empty
            // region at 10.
            int64_t from = std::clamp<int64_t>(std::min(a, z), 0, b->size());
            int64_t to = std::clamp<int64_t>(std::max(a, z), 0, b->size());
            // Offsets count UTF-32 units while the reply is UTF-8, so its byte length can exceed
            // to - from.
            text = utf32_to_utf8(b->substr(Region(from, to)));
        }
        write_str(*out, text);
        return true;
    }
    case op_view_find: {
        TextBuffer* b = buffer(read_i32(in));
        std::u32string pattern = utf8_to_utf32(read_str(in));
        int64_t start = static_cast<int64_t>(read_word64(in));
        uint32_t flags = static_cast<uint32_t>(read_i32(in));
        Region found(-1, -1);
        if (b) {
            // A pattern that is no valid expression finds nothing; it must not end the editor.
            try {
                // start is clamped into the text first, so a negative start searches from the
                // beginning and one past the end from the end.
                found = b->find(usubstring(pattern), flags, std::clamp<int64_t>(start, 0, b->size()));
            } catch (const std::exception&) {
                found = Region(-1, -1);
            }
            // A result with either end negative is turned into exactly (-1, -1), so the caller has
            // one form of "not found" to test for.
            if (found.a < 0 || found.b < 0) found = Region(-1, -1);
        }
        write_region(*out, found);
        return true;
    }
    // Only the size and get forms reply; clear and add change the selection and send nothing. For
    // an unknown view they read their arguments and do nothing more.
    case op_view_selection_size:
    case op_view_selection_clear:
    case op_view_selection_add_region:
    case op_view_selection_get: {
        const int32_t view_id = read_i32(in);
        vantrel_text_control* c = context_.loader ? context_.loader->views().lookup(view_id) : nullptr;
        TextBufferView* v = c ? c->view().get() : nullptr;
        if (opcode == op_view_selection_size) write_i32(*out, v ? static_cast<int32_t>(v->sel().size()) : 0);
        if (opcode == op_view_selection_clear && v) v->mutableSel().clear();
        if (opcode == op_view_selection_add_region) {
            int64_t a = static_cast<int64_t>(read_word64(in)), b = static_cast<int64_t>(read_word64(in));
            uint64_t x_bits = read_word64(in);
            double x = 0;
            // The double travels as its 64-bit pattern, so the bytes are copied, not converted:
            // 0x3FF0000000000000 becomes 1.0, where a cast would give a huge number.
            std::memcpy(&x, &x_bits, sizeof x);
            if (v) v->mutableSel().add(Region(a, b, x));
        }
        if (opcode == op_view_selection_get) {
            // Held in 64 bits for the sum with count below. With three regions, index -1 becomes 2
            // and picks the last, while -4 becomes -1, fails the range test and yields the (-1,
            // -1, -1.0) region.
            int64_t index = read_i32(in);
            const int64_t count = v ? static_cast<int64_t>(v->sel().size()) : 0;
            // A negative index counts from the end.
            if (index < 0) index += count;
            write_region(*out, v && index >= 0 && index < count ? v->sel()[static_cast<size_t>(index)]
                                                                : Region(-1, -1, -1.0));
        }
        return true;
    }
    case op_view_set_status:
    case op_view_get_status:
    case op_view_erase_status: {
        const int32_t view_id = read_i32(in);
        vantrel_text_control* c = context_.loader ? context_.loader->views().lookup(view_id) : nullptr;
        TextBufferView* v = c ? c->view().get() : nullptr;
        std::string key = read_str(in);
        // An empty text erases; the listeners hear only of real changes.
        if (opcode == op_view_set_status) {
            std::string text = read_str(in);
            if (v) v->setStatus(key, text);
        }
        if (opcode == op_view_erase_status && v) v->setStatus(key, "");
        if (opcode == op_view_get_status) write_str(*out, v ? v->getStatus(key) : "");
        return true;
    }
    case op_view_window: {
        const int32_t c_id = read_i32(in);
        vantrel_text_control* c = context_.loader ? context_.loader->views().lookup(c_id) : nullptr;
        write_i32(*out, window_id(window_of_view(c)));
        return true;
    }
    case op_view_settings: {
        const int32_t c_id = read_i32(in);
        vantrel_text_control* c = context_.loader ? context_.loader->views().lookup(c_id) : nullptr;
        const SP<settings>* s = c && c->view() ? &c->view()->viewSettings() : nullptr;
        // The loader needs no test of its own here: s can be non-null only if c was found, and c
        // comes from the loader.
        write_i32(*out, s && *s ? context_.loader->register_settings(*s) : 0);
        return true;
    }
    default: return false;
    }
}

bool plugin_api::run_window_operation(uint32_t opcode, byte_reader& in, byte_writer* out) {
    plugin_loader* loader = context_.loader;
    switch (opcode) {
    case op_sheet_window:
    case op_sheet_view: {
        const int32_t s_id = read_i32(in);
        sheet* s = loader ? loader->sheets().lookup(s_id) : nullptr;
        if (opcode == op_sheet_window) write_i32(*out, window_id(window_of_sheet(s)));
        else {
            // A sheet that no open window holds gives view id 0 even if its own id still resolves,
            // and so does a sheet that is not a text sheet.
            auto* t = window_of_sheet(s) ? dynamic_cast<text_sheet*>(s) : nullptr;
            write_i32(*out, view_id(t ? t->text_control() : nullptr));
        }
        return true;
    }
    case op_window_active_sheet:
    case op_window_active_view: {
        edit_window* w = window(read_i32(in));
        sheet* s = w ? w->window_sheet_list()->active_sheet(true) : nullptr;
        if (opcode == op_window_active_sheet)
            write_i32(*out, s && loader ? loader->sheets().id_of(s) : 0);  // sheets register as they are made
        else {
            // dynamic_cast passes null through, so a missing window, a missing sheet and a sheet
            // of another kind all end as view id 0.
            auto* t = dynamic_cast<text_sheet*>(s);
            write_i32(*out, view_id(t ? t->text_control() : nullptr));
        }
        return true;
    }
    case op_window_run_command: {
        edit_window* w = window(read_i32(in));
        std::string name = read_str(in);
        value args = read_wire_value(in);
        if (w) {
            // The message only refers to name and args, both locals of this case, so a receiver
            // that wants to keep them after the dispatch returns must copy them. The reply is 0
            // whether or not anything handled the command.
            command_message m{substring(name), &args};
            dispatch_to_focus_chain(msg_run_command, &m, w);
        }
        write_i32(*out, 0);
        return true;
    }
    case op_window_open_file: {
        edit_window* w = window(read_i32(in));
        // The rfind below starts at position 0 and so can match only there, which makes it a
        // prefix test that does not scan the rest of the path.
        std::string path = to_internal_path(substring(read_str(in)));
        // Flags come before group on the wire, while open_file takes them the other way round.
        // Declarators are evaluated left to right; reading inside the call's argument list would
        // leave the order to the compiler.
        int32_t flags = read_i32(in), group = read_i32(in);
        // Relative paths resolve in the process's folder; untitled buffers go by their number.
        if (path.rfind("<untitled", 0) != 0) path = join_path(substring(get_default_dir()), substring(path));
        auto* t = w ? dynamic_cast<text_sheet*>(w->open_file(path, group, flags)) : nullptr;
        write_i32(*out, view_id(t ? t->text_control() : nullptr));
        return true;
    }
    case op_window_num_groups:
    case op_window_active_group: {
        edit_window* w = window(read_i32(in));
        sheet_list* sheets = w ? w->window_sheet_list() : nullptr;
        write_i32(*out, !sheets ? 0 : opcode == op_window_num_groups ? sheets->group_count() : sheets->active_group());
        return true;
    }
    case op_window_create_output_panel: {
        edit_window* w = window(read_i32(in));
        std::string name = read_str(in);
        bool unlisted = read_byte(in);
        // The build output always shows in the panel switcher.
        if (name == "exec") unlisted = false;
        SP<output_panel> panel = w ? create_output_panel(*w, name, unlisted) : SP<output_panel>();
        // The panel is reset before its id goes out. view_id then registers the panel's control if
        // it has no id yet.
        if (panel) panel->reset();
        write_i32(*out, view_id(panel ? panel->text_control() : nullptr));
        return true;
    }
    case op_window_find_output_panel: {
        edit_window* w = window(read_i32(in));
        std::string name = read_str(in);
        // Panels are looked up under a prefixed name, so "exec" is sought as "output.exec". The
        // cast turns away a panel of that name which is not an output panel.
        auto* panel = w ? dynamic_cast<output_panel*>(w->find_panel(substring("output." + name))) : nullptr;
        vantrel_text_control* c = panel ? panel->text_control() : nullptr;
        // This only looks the id up and registers nothing, unlike creation, so a control without
        // an id yet is answered with 0.
        write_i32(*out, c && loader ? loader->views().id_of(c) : 0);
        return true;
    }
    case op_window_destroy_output_panel: {
        edit_window* w = window(read_i32(in));
        std::string name = read_str(in);
        if (w) destroy_output_panel(*w, name);
        write_i32(*out, 0);
        return true;
    }
    case op_window_active_panel: {
        edit_window* w = window(read_i32(in));
        dialog_panel_control* shown = w ? w->shown_panel() : nullptr;
        write_str(*out, shown ? std::string(shown->name().data(), shown->name().size()) : "");
        return true;
    }
    case op_window_panels: {
        edit_window* w = window(read_i32(in));
        std::vector<std::string> names;
        // A name is listed only if it still resolves to a panel and that panel is not unlisted.
        // Without a window the reply is an empty list.
        if (w)
            for (const std::string& name : w->panel_names())
                if (dialog_panel_control* p = w->find_panel(substring(name)); p && !p->is_unlisted())
                    names.push_back(name);
        write_str_vector(*out, names);
        return true;
    }
    case op_window_show_quick_panel: {
        int32_t id = read_i32(in);
        std::vector<std::string> items = read_str_vector(in);
        int32_t columns = read_i32(in);
        std::function<void(int32_t)> on_select = integer_callable(read_word64(in));
        std::function<void(int32_t)> on_highlight = integer_callable(read_word64(in));
        int32_t flags = read_i32(in);
        int32_t selected = read_i32(in);
        // The reply is complete before the panel is opened, because show_quick_panel may call
        // on_select at once when there is nothing to show.
        write_i32(*out, 0);
        show_quick_panel(window(id), items, columns, std::move(on_select), std::move(on_highlight), flags, selected);
        return true;
    }
    case op_window_lookup_symbol_in_index: {
        edit_window* w = window(read_i32(in));
        std::string symbol = read_str(in);
        std::vector<plugin_symbol_location> found;
        if (w && context_.lookup_symbol_in_index) found = context_.lookup_symbol_in_index(*w, symbol);
        // The count goes first, then four fields for each match in a fixed order: path, display
        // name, row, column. Without a window or a lookup function the count is 0 and nothing
        // follows.
        out->write_u32(static_cast<uint32_t>(found.size()));
        for (const plugin_symbol_location& l : found) {
            write_str(*out, l.path);
            write_str(*out, l.display_name);
            write_i32(*out, l.row);
            write_i32(*out, l.column);
        }
        return true;
    }
    case op_window_status_message: {
        edit_window* w = window(read_i32(in));
        std::string text = read_str(in);
        if (w) w->set_status_message(text);
        return true;
    }
    default: return false;
    }
}

// Cuts the flat item list into rows, builds a source for them and shows the window's quick panel.
// on_select may be empty; where there is no window or no full row it gets -1 directly, as for a
// panel closed without a choice.
void plugin_api::show_quick_panel(edit_window* w, const std::vector<std::string>& items, int32_t columns,
                                  std::function<void(int32_t)> on_select, std::function<void(int32_t)> on_highlight,
                                  int32_t flags, int32_t selected) {
    // Integer division drops an incomplete last row: 7 items in 3 columns make 2 rows and the
    // seventh is left out. A column count of zero or less gives 0 rows, which also keeps the
    // division from being reached with a zero divisor.
    const size_t rows = columns > 0 ? items.size() / static_cast<size_t>(columns) : 0;
    if (!w || rows == 0) {
        if (on_select) on_select(-1);
        return;
    }
    auto* panel = dynamic_cast<quick_panel_overlay*>(w->find_overlay("quick_panel"));
    // A panel that already has a parent is in use, so the request is logged and dropped without
    // disturbing what it shows.
    if (!panel || panel->parent) {
        log_under("api_window_show_quick_panel", "Quick panel unavailable");
        return;
    }
    std::vector<std::vector<std::string>> table(rows);
    // Row r takes the items from r * columns up to but not including (r + 1) * columns. With 3
    // columns, row 1 takes items 3, 4 and 5. The rows check above guarantees that these bounds lie
    // within items.
    for (size_t r = 0; r < rows; ++r)
        table[r].assign(items.begin() + static_cast<ptrdiff_t>(r * columns),
                        items.begin() + static_cast<ptrdiff_t>((r + 1) * columns));
    // The request's flag bits are translated into the panel's own constants: 1 asks for a
    // monospace font and 2 for keeping the panel open. Other bits are ignored here.
    const bool monospace = flags & 1;
    auto owned = std::make_unique<quick_panel_handler>();
    // The raw pointer is taken before owned is moved into the source, since owned gives up the
    // handler there. It is used again after show(), so it depends on source keeping the handler
    // alive until the end of the function.
    quick_panel_handler* handler = owned.get();
    SP<quick_panel_source> source = make_plugin_quick_panel_source(table, monospace, std::move(owned));
    panel->show(handler, source, nullptr, query_field(*w), selected, columns == 1,
                (monospace ? quick_panel_monospace : 0) | (flags & 2 ? quick_panel_keep_open : 0),
                // Heard once the panel is gone, so that a chosen command finds the window without it.
                on_select ? deferred_integer_callable(std::move(on_select)) : std::function<void(int32_t)>());
    // The panel gets its content in show() before the window displays it as an overlay.
    w->show_overlay("quick_panel", value());
    // Set last, so the handler has no plugin callback to run while the panel is being filled and
    // shown.
    if (on_highlight) handler->set_highlight_callback(std::move(on_highlight));
}

void plugin_api::run_operation(uint32_t opcode, byte_reader& in, byte_writer* out) {
    plugin_loader* loader = context_.loader;
    // The buffer of a registered view, when the token belongs to a running plugin text command.
    auto editable_buffer = [&](int32_t view, int32_t token) -> TextBuffer* {
        // The token is checked before the view is looked up, so an edit under an inactive token
        // gets null just as one on an unknown view does. The edit cases then skip the change, and
        // those that reply still do.
        if (!loader || !loader->is_edit_token_active(token)) return nullptr;
        vantrel_text_control* c = loader->views().lookup(view);
        return c && c->view() ? c->view()->buffer() : nullptr;
    };
    // The || chain stops at the first group that returns true, so at most one of them handles an
    // opcode. What is left for the switch below is logging, messages, resources, variables, edits,
    // the popup menu and the application commands.
    if (run_application_operation(opcode, in, out) || run_view_operation(opcode, in, out) ||
        run_window_operation(opcode, in, out) || run_application_family(opcode, in, out) ||
        run_buffer_family(opcode, in, out) || run_text_family(opcode, in, out) || run_window_family(opcode, in, out))
        return;
    switch (opcode) {
    case op_log_message: log_raw_message(read_str(in).c_str()); return;
    case op_status_message:
        if (NotificationManager* n = NotificationManager::instance()) n->statusMessage(read_str(in));
        return;
    case op_error_message:
        if (NotificationManager* n = NotificationManager::instance()) n->errorMessage(read_str(in));
        return;
    case op_load_resource: {
        std::string name = read_str(in);
        inline_buffer bytes;
        // The limit of 16u << 20 is 16777216 bytes. The reply varies in shape: one byte tells
        // whether the read succeeded, and the text follows only if it did, so the receiver must
        // look at that byte first.
        bool read = context_.resources && context_.resources->read_resource(name, bytes, plugin_resource_limit);
        write_byte(*out, read);
        if (read) write_str(*out, bytes.str());
        return;
    }
    case op_expand_variables: {
        value v = read_wire_value(in);
        // The value comes before the variable map on the wire, so v is read in its own statement.
        // It is expanded in place and the same object is sent back.
        expand_value_variables(read_string_map(in), v);
        write_value(*out, v);
        return;
    }
    case op_view_begin_edit: {
        int32_t view = read_i32(in), token = read_i32(in);
        std::string name = read_str(in);
        value args = read_wire_value(in);
        if (TextBuffer* b = editable_buffer(view, token)) {
            inline_buffer text;
            // text is working storage for format_command and stays in scope until beginEdit has
            // returned. The command's name and arguments describe the edit, which op_view_end_edit
            // closes.
            b->beginEdit(format_command(name, args, text));
        }
        return;
    }
    case op_view_end_edit: {
        int32_t view = read_i32(in), token = read_i32(in);
        // The end must arrive while the token is still active, otherwise endEdit() is not called
        // for the edit that began under it.
        if (TextBuffer* b = editable_buffer(view, token)) b->endEdit();
        write_i32(*out, 0);
        return;
    }
    case op_view_insert: {
        int32_t view = read_i32(in), token = read_i32(in);
        int64_t point = static_cast<int64_t>(read_word64(in));
        std::string text = read_str(in);
        int64_t inserted = 0;
        if (TextBuffer* b = editable_buffer(view, token)) {
            // A point outside the text is moved to the nearest end: in a buffer of 10, -3 inserts
            // at 0 and 25 at 10.
            point = std::clamp<int64_t>(point, 0, b->size());
            // The insertion has its own begin and end pair inside the one the running command
            // opened, so the two calls must stay balanced around it.
            b->beginEdit("insert");
            inserted = b->insertCharacters(point, utf8_to_utf32(text));
            b->endEdit();
        }
        // Sends the count that insertCharacters reported, measured on the UTF-32 text and not on
        // the bytes received; it is 0 when the token or the view was refused.
        write_word64(*out, static_cast<uint64_t>(inserted));
        return;
    }
    case op_view_show_popup_menu: {
        int32_t view = read_i32(in);
        std::vector<std::string> items = read_str_vector(in);
        uint64_t callback = read_word64(in);
        read_i32(in);
        read_i32(in);
        std::function<void(int32_t)> on_done = integer_plugin_callback{SP<object_ref>(new object_ref(callback))};
        vantrel_text_control* c = loader ? loader->views().lookup(view) : nullptr;
        show_plugin_popup_menu(c, items, std::move(on_done));
        write_i32(*out, 0);
        return;
    }
    case op_set_application_commands:
        // The list replaces nothing by itself here: it is read and handed on to the loader, and
        // without a loader the arguments are left unread.
        if (loader) loader->set_application_commands(read_word64_vector(in));
        return;
    default: return;
    }
}
