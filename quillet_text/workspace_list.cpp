/*
 * Reads and writes workspace files as JSON and keeps the history of recent paths in step with
 * them. Reading or writing puts a path into the history only on success, so a failed attempt does
 * not change the list. Parse, shape and write failures go through the two helpers above the class
 * code, which log the text and open an error dialog. The history itself is stored and restored as
 * one key of a JSON object.
 */
#include "quillet_text/workspace_list.h"

#include "core/file.h"
#include "core/inline_buffer.h"
#include "core/json.h"
#include "core/load_error.h"
#include "core/log.h"
#include "core/path.h"
#include "px/dialogs.h"
#include "quillet_text/state_file.h"
#include "quillet_text/value_accessors.h"

namespace {

void show_error(const std::string& text) {
    LOG << text;
    px_show_error_message(nullptr, text.c_str());
}

void show_parse_error(const std::string& path, const std::string& message, int32_t line, int32_t column) {
    load_error e;
    e.action = "parse workspace";
    e.message = message;
    e.add_location(path, line, column);
    show_error(e.text());
}

}  // namespace

bool workspace_list::read_workspace(const std::string& path, value& out) {
    if (path.empty() || path[0] != '/') return false;
    // Emptied before the file is touched, so an unreadable or malformed file leaves an empty
    // object; a path refused above leaves the caller's value as it was.
    out = value(value::object_t{});
    std::string text;
    if (!read_file(path.c_str(), text, default_read_limit)) return false;
    int32_t line = -1, column = -1;
    const char* message = nullptr;
    value parsed;
    if (!parse_json(text, parsed, &line, &column, &message)) {
        show_parse_error(path, message ? message : "", line, column);
        return false;
    }
    if (!parsed.is_object()) {
        // The text parsed well, so there is no position to point at and both numbers are -1.
        show_parse_error(path, "invalid workspace format, expected a map", -1, -1);
        return false;
    }
    // Only an absent key is filled in; a "project" already there is kept, whatever its type.
    if (!value_map_find(parsed.as_object(), "project"))
        value_map_set_string(parsed.object_ref(), "project", replace_extension(path, "quillet-project"));
    out = std::move(parsed);
    recent_.add(path);
    return true;
}

bool workspace_list::write_workspace(const std::string& path, const value& state) {
    inline_buffer json;
    write_json_pretty(state, json);
    if (!write_state_file(path, substring(json.data(), json.data() + json.size()))) {
        show_error("Unable to write workspace " + to_native_path(path));
        return false;
    }
    recent_.add(path);
    return true;
}

value workspace_list::to_value() const {
    value::object_t o;
    o["recent_workspaces"] = recent_.save();
    return value(std::move(o));
}

void workspace_list::load(const value& v) {
    // Any other kind of value, or an object without the key, leaves the current list unchanged.
    if (!v.is_object()) return;
    const value* list = value_map_find(v.as_object(), "recent_workspaces");
    if (list) recent_.load(*list);
}

void workspace_list::set_current(const std::string& path) {
    recent_.clear();
    if (!path.empty()) recent_.add(path);
}
