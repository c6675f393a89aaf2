// The commands that step through a buffer's undo history and replay its last change: undo, redo,
// their soft forms that step one group at a time, redo_or_repeat and repeat. They open no edit of
// their own; their captions name the change by asking that change's own command.
#pragma once

#include <optional>
#include <string>

#include "core/command.h"
#include "core/substring.h"

class vantrel_text_control;

// The caption of a recorded command text through the control's own command of that name; none
// when the text does not parse or no such command is registered.
std::optional<std::string> recorded_caption(vantrel_text_control* control, substring command_text);

class history_command : public command {
public:
    explicit history_command(vantrel_text_control* control) : control_(control) {}

protected:
    vantrel_text_control* control_;
};

class undo_command : public history_command {
public:
    using history_command::history_command;
    const char* name() const override { return "undo"; }
    const char* description(const value& args, inline_buffer& buf) override;
    void run(const value& args) override;
    bool is_enabled(const value& args) override;
};

class redo_command : public history_command {
public:
    using history_command::history_command;
    const char* name() const override { return "redo"; }
    const char* description(const value& args, inline_buffer& buf) override;
    void run(const value& args) override;
    bool is_enabled(const value& args) override;
};

class soft_undo_command : public history_command {
public:
    using history_command::history_command;
    const char* name() const override { return "soft_undo"; }
    const char* description(const value& args, inline_buffer& buf) override;
    void run(const value& args) override;
    bool is_enabled(const value& args) override;
};

class soft_redo_command : public history_command {
public:
    using history_command::history_command;
    const char* name() const override { return "soft_redo"; }
    const char* description(const value& args, inline_buffer& buf) override;
    void run(const value& args) override;
    bool is_enabled(const value& args) override;
};

class redo_or_repeat_command : public history_command {
public:
    using history_command::history_command;
    const char* name() const override { return "redo_or_repeat"; }
    const char* description(const value& args, inline_buffer& buf) override;
    void run(const value& args) override;
    bool is_enabled(const value& args) override;
};

class repeat_command : public history_command {
public:
    using history_command::history_command;
    const char* name() const override { return "repeat"; }
    const char* description(const value& args, inline_buffer& buf) override;
    void run(const value& args) override;
    bool is_enabled(const value& args) override;
};
