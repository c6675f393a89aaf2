/*
 * Keeps one list of commands for the whole process and moves macros between a buffer's recording,
 * that list, JSON files and the control they run on. Stopping a recording parses its texts into
 * command objects and replaces the list. The current macro, a macro file and an inline list all
 * end in runMacro, whose nesting is bounded by a shared counter. Neither the list nor the counter
 * has a lock, so everything here has to stay on one thread.
 */
#include "vantrel/ui/macros.h"

#include <cstring>
#include <string>
#include <utility>

#include "core/command.h"
#include "core/file.h"
#include "core/inline_buffer.h"
#include "core/io/url_registry.h"
#include "core/json.h"
#include "core/log.h"
#include "core/path.h"
#include "px/dialogs.h"
#include "vantrel/text/text_buffer.h"
#include "vantrel/text/text_buffer_view.h"
#include "vantrel/ui/notification_manager.h"
#include "vantrel/ui/vantrel_text_control.h"

namespace {

constexpr uint64_t kMacroFileLimit = 16 * 1024 * 1024;

// The function-local static is built on first use, so it does not depend on the order in which
// other globals are initialised.
std::vector<value>& macro_store() {
    static std::vector<value> commands;
    return commands;
}

// How deep runMacro calls are nested on the UI thread.
int32_t macro_depth = 0;

void status(const std::string& text) {
    if (NotificationManager::exists()) NotificationManager::instance()->statusMessage(text);
}

std::string count_text(size_t n) { return std::to_string(n) + (n == 1 ? " command" : " commands"); }

// Leaves a terminating zero just past the buffer's size: "Record Macro" is copied as 13 bytes,
// then the size goes back to 12. This relies on shrinking to leave the storage in place. The
// returned pointer is into buf and is good only until buf changes.
const char* write_caption(const std::string& caption, inline_buffer& buf) {
    buf.resize(caption.size() + 1);
    std::memcpy(buf.data(), caption.c_str(), caption.size() + 1);
    buf.resize(caption.size());
    return buf.data();
}

void start_recording(TextBuffer* buffer) {
    status("Starting to record macro...");
    buffer->startMacroRecording();
}

void stop_recording(TextBuffer* buffer) {
    if (!buffer->isRecordingMacro()) return;
    const std::vector<std::string> texts = buffer->stopMacroRecording();
    // A recording without commands keeps the previous macro.
    if (texts.empty()) {
        status("Stopped recording macro");
        return;
    }
    std::vector<value> commands;
    for (const std::string& text : texts) {
        substring name;
        value args;
        if (!parse_command(text, name, args)) {
            LOG << "Unable to parse command";
            continue;
        }
        commands.push_back(value(value::object_t{{"command", value(name.str())}, {"args", std::move(args)}}));
    }
    replace_current_macro(std::move(commands));
    status("Recorded macro with " + count_text(texts.size()));
}

// "Packages/..." is a package path; anything else must be a URL of the registry.
std::string macro_url(const std::string& file) { return file.rfind("Packages/", 0) == 0 ? "res://" + file : file; }

}  // namespace

const std::vector<value>& current_macro() { return macro_store(); }
void replace_current_macro(std::vector<value> commands) { macro_store() = std::move(commands); }

void runMacro(vantrel_text_control* control, std::vector<value> commands) {
    // The outermost call sees depth 0, so 16 calls can be active at once and a 17th is refused.
    // The test comes before the increment, so a refused call leaves the count alone.
    if (macro_depth >= kMaxMacroDepth) {
        LOG << "Macro nesting deeper than " << kMaxMacroDepth << " levels, not run";
        return;
    }
    ++macro_depth;
    // The destructor lowers the counter on every way out, an exception thrown by a command
    // included.
    struct depth_scope {
        ~depth_scope() { --macro_depth; }
    } scope;
    for (const value& element : commands) {
        const value* name = nullptr;
        // The order matters: members are asked for only on an object, and name is read only once
        // it has been found.
        if (!element.is_object() || !element.get_member("command", name) || !name->is_string()) {
            LOG << "Missing command name";
            continue;
        }
        const value* member = nullptr;
        const value args = element.get_member("args", member) ? *member : value();
        command* c = control->find_command(name->as_string());
        if (!c) {
            LOG << "Unknown macro command " << name->as_string();
            continue;
        }
        // Asked when the element's turn comes, so an earlier command can enable or disable a later
        // one.
        if (c->is_enabled(args)) c->run(args);
    }
}

std::string macro_file_text(const std::vector<value>& commands) {
    value::array_t elements;
    for (const value& element : commands) {
        const value* name = nullptr;
        const value* args = nullptr;
        // Builds a new object, so other members of an element do not reach the file. {"command":
        // "a"} is written with "args": null added.
        value::object_t out{{"args", element.get_member("args", args) ? *args : value()}};
        if (element.get_member("command", name)) out.emplace("command", *name);
        elements.push_back(value(std::move(out)));
    }
    inline_buffer text;
    write_json_pretty(value(std::move(elements)), text);
    return text.str();
}

command* make_start_record_macro_command(vantrel_text_control* control) {
    return new bound_text_command(control, "start_record_macro",
                                  [](const SP<TextBufferView>& view) { start_recording(view->buffer()); });
}

command* make_stop_record_macro_command(vantrel_text_control* control) {
    return new bound_text_command(control, "stop_record_macro",
                                  [](const SP<TextBufferView>& view) { stop_recording(view->buffer()); });
}

const char* toggle_record_macro_command::description(const value&, inline_buffer& buf) {
    const bool recording = text_control()->view()->buffer()->isRecordingMacro();
    return write_caption(recording ? "Stop Recording Macro" : "Record Macro", buf);
}

void toggle_record_macro_command::run_(const SP<TextBufferView>& view, const value&) {
    TextBuffer* buffer = view->buffer();
    if (buffer->isRecordingMacro()) stop_recording(buffer);
    else start_recording(buffer);
}

bool run_macro_command::is_enabled(const value&) {
    return !current_macro().empty() && !text_control()->view()->buffer()->isRecordingMacro();
}

void run_macro_command::run_(const SP<TextBufferView>& view, const value&) {
    // Repeats the recording test of is_enabled for a caller that did not ask it first.
    if (view->buffer()->isRecordingMacro()) return;
    status("Running macro with " + count_text(current_macro().size()));
    runMacro(text_control(), current_macro());
}

void save_macro_command::run_(const SP<TextBufferView>&, const value&) {
    px_window* owner = control::px_window(text_control());
    // Without a window there is nothing to attach the dialog to, and an empty macro is not offered
    // for saving.
    if (!owner || current_macro().empty()) return;
    inline_buffer folder;
    // A failed lookup may leave text behind; clearing it gives the dialog an empty start folder.
    if (!url_registry::to_local_path("res://Packages/User", folder)) folder.resize(0);
    const std::string start = folder.str();
    std::string path;
    if (!px_show_save_dialog(owner, {px_file_filter{"Macro", {"quillet-macro"}}}, start.c_str(), "", "quillet-macro",
                             path))
        return;
    // Taken after the dialog has closed, so the file holds the macro that is current then.
    const std::string text = macro_file_text(current_macro());
    // Atomic, so that a crash while saving never leaves the user's file cut short.
    if (write_file(path.c_str(), text.data(), text.size(), write_atomic)) {
        status("Saved " + path);
    } else if (NotificationManager::exists()) {
        NotificationManager::instance()->errorMessage("Unable to save " + path);
    }
}

const char* run_macro_file_command::description(const value& args, inline_buffer& buf) {
    const value* file = nullptr;
    // With no usable "file" there is no name to show, so the base class supplies the caption.
    if (!args.get_member("file", file) || !file->is_string() || file->as_string().empty())
        return text_command::description(args, buf);
    const std::string url = macro_url(file->as_string());
    return write_caption(path_stem(path_filename(url)).str(), buf);
}

void run_macro_file_command::run_(const SP<TextBufferView>&, const value& args) {
    const value* file = nullptr;
    if (!args.get_member("file", file) || !file->is_string()) return;
    const std::string url = macro_url(file->as_string());
    inline_buffer bytes;
    if (!url_registry::read(url, bytes, kMacroFileLimit)) {
        status("Unable to open " + url);
        return;
    }
    value commands;
    int32_t line = 0, column = 0;
    // Starts as an empty string, so the log line below has something to print if the parser sets
    // no message.
    const char* message = "";
    if (!parse_json(bytes.view(), commands, &line, &column, &message)) {
        LOG << "Unable to parse macro: " << message << " at " << line << ":" << column;
        return;
    }
    // Valid JSON of another kind, such as a single object, runs nothing.
    if (commands.is_array()) runMacro(text_control(), commands.as_array());
}

void run_inline_macro_command::run_(const SP<TextBufferView>&, const value& args) {
    const value* commands = nullptr;
    // Counts as one more level of nesting when a macro runs this command.
    if (args.get_member("commands", commands) && commands->is_array()) runMacro(text_control(), commands->as_array());
}
