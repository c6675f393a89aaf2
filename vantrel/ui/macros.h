// Macros: the process-wide current macro recorded from a buffer's undo history, the runner that
// replays a list of commands on a text control, and the commands that record, run, save and
// run macro files or inline lists. A macro is a list of objects {"command": name, "args": value}.
#pragma once

#include <cstdint>
#include <vector>

#include "core/value.h"
#include "vantrel/ui/text_command.h"

class vantrel_text_control;

// The current macro, empty at start-up; replaced whole when a recording stops with commands.
const std::vector<value>& current_macro();
void replace_current_macro(std::vector<value> commands);

// Macros that run macros (a recorded "run_macro", a file that runs itself) stop at this depth.
constexpr int32_t kMaxMacroDepth = 16;

// Runs each element's command on the control when it is found and enabled; elements without a
// command name and unknown commands are logged and passed over. The list is taken by value, so
// a command inside it cannot change what is being run.
void runMacro(vantrel_text_control* control, std::vector<value> commands);

// What save_macro writes: the macro as a tab-indented JSON array, "args" null for none.
std::string macro_file_text(const std::vector<value>& commands);

class toggle_record_macro_command : public text_command {
public:
    using text_command::text_command;
    const char* name() const override { return "toggle_record_macro"; }
    const char* description(const value& args, inline_buffer& buf) override;
    void run_(const SP<TextBufferView>& view, const value& args) override;
};

// Enabled when there is a macro and the buffer is not recording.
class run_macro_command : public text_command {
public:
    using text_command::text_command;
    const char* name() const override { return "run_macro"; }
    bool is_enabled(const value& args) override;
    void run_(const SP<TextBufferView>& view, const value& args) override;
};

// Asks for a path beside the user's package with the platform's save dialog and writes the macro
// there atomically.
class save_macro_command : public text_command {
public:
    using text_command::text_command;
    const char* name() const override { return "save_macro"; }
    void run_(const SP<TextBufferView>& view, const value& args) override;
};

// "file": a URL, or a package path ("Packages/...") read as "res://" + path. The caption is the
// file's name without its extension.
class run_macro_file_command : public text_command {
public:
    using text_command::text_command;
    const char* name() const override { return "run_macro_file"; }
    const char* description(const value& args, inline_buffer& buf) override;
    void run_(const SP<TextBufferView>& view, const value& args) override;
};

// "commands": an array as in a macro file.
class run_inline_macro_command : public text_command {
public:
    using text_command::text_command;
    const char* name() const override { return "run_inline_macro"; }
    void run_(const SP<TextBufferView>& view, const value& args) override;
};

// The bound commands that start and stop a recording.
command* make_start_record_macro_command(vantrel_text_control* control);
command* make_stop_record_macro_command(vantrel_text_control* control);
