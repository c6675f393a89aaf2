#include "quillet_text/project_file.h"

#include "core/file.h"
#include "core/inline_buffer.h"
#include "core/json.h"
#include "core/load_error.h"
#include "core/log.h"
#include "core/path.h"
#include "px/dialogs.h"
#include "quillet_text/state_file.h"

namespace {

void show_error(const std::string& text) {
    LOG << text;
    px_show_error_message(nullptr, text.c_str());
}

}  // namespace

bool read_project(const std::string& path, value& out) {
    out = value();
    std::string text;
    if (!read_file(path.c_str(), text, default_read_limit)) {
        show_error("Unable to read project " + to_native_path(path));
        return false;
    }
    int32_t line = -1, column = -1;
    const char* message = nullptr;
    value parsed;
    if (!parse_json(text, parsed, &line, &column, &message)) {
        load_error e;
        e.action = "parse project";
        e.message = message ? message : "";
        e.add_location(path, line, column);
        show_error(e.text());
        return false;
    }
    out = std::move(parsed);
    return true;
}

bool write_project(const std::string& path, const value& data) {
    inline_buffer json;
    write_json_pretty(data, json);
    if (write_state_file(path, substring(json.data(), json.data() + json.size()))) return true;
    show_error("Unable to write project " + to_native_path(path));
    return false;
}
