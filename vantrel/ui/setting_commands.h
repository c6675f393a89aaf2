// The commands that change how a view is configured rather than its text: a view setting, the
// syntax of the view or of every file with the same extension, the buffer's line endings and
// encoding, and reloading the file. None opens an undo edit of its own; menus show most of them
// with a check mark.
#pragma once

#include "core/command.h"

class vantrel_text_control;

class view_setting_command : public command {
public:
    explicit view_setting_command(vantrel_text_control* control) : control_(control) {}

protected:
    vantrel_text_control* control_;
};

// "set_setting": the view's own layer takes "value" for "setting".
class set_option_command : public view_setting_command {
public:
    using view_setting_command::view_setting_command;
    const char* name() const override { return "set_setting"; }
    void run(const value& args) override;
    bool is_checked(const value& args) override;
};

// "toggle_setting": the boolean opposite of the setting's current state ("word_wrap" as the
// view style resolved it).
class toggle_option_command : public view_setting_command {
public:
    using view_setting_command::view_setting_command;
    const char* name() const override { return "toggle_setting"; }
    void run(const value& args) override;
    bool is_checked(const value& args) override;
};

// "set_file_type": this view's syntax.
class set_file_type_command : public view_setting_command {
public:
    using view_setting_command::view_setting_command;
    const char* name() const override { return "set_file_type"; }
    void run(const value& args) override;
    bool is_checked(const value& args) override;
};

// "assign_file_type": every file with this file's extension (or, without one, its name) opens
// with the syntax from now on, this view included.
class assign_file_type_command : public view_setting_command {
public:
    using view_setting_command::view_setting_command;
    const char* name() const override { return "assign_file_type"; }
    void run(const value& args) override;
    bool is_enabled(const value& args) override;
    bool is_checked(const value& args) override;
};

// "set_line_ending": the buffer's line-ending style by its name, "Windows", "LFCR", "Unix" or
// "CR"; the buffer then counts as changed so that the next save writes them.
class set_line_ending_command : public view_setting_command {
public:
    using view_setting_command::view_setting_command;
    const char* name() const override { return "set_line_ending"; }
    void run(const value& args) override;
    bool is_checked(const value& args) override;
};

// "revert": reloads the file as one undoable edit.
class revert_command : public view_setting_command {
public:
    using view_setting_command::view_setting_command;
    const char* name() const override { return "revert"; }
    void run(const value& args) override;
    bool is_enabled(const value& args) override;
};

// "set_encoding": the encoding the next save writes in.
class set_encoding_command : public view_setting_command {
public:
    using view_setting_command::view_setting_command;
    const char* name() const override { return "set_encoding"; }
    void run(const value& args) override;
    bool is_enabled(const value& args) override;
};

// "reopen": reloads the file decoded with the named encoding.
class reopen_command : public view_setting_command {
public:
    using view_setting_command::view_setting_command;
    const char* name() const override { return "reopen"; }
    void run(const value& args) override;
    bool is_enabled(const value& args) override;
};
