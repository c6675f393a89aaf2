// The text editing commands: typing, overwriting and appending characters, deleting, indenting,
// reindenting and joining lines. Each reads its arguments and runs one edit operation on the
// control's view; a missing required argument makes a command do nothing.
#pragma once

#include "vantrel/ui/text_command.h"

class vantrel_text_control;

#define VANTREL_EDIT_COMMAND(class_name, command_name) \
    class class_name : public text_command { \
    public: \
        using text_command::text_command; \
        const char* name() const override { return command_name; } \
        void run_(const SP<TextBufferView>& view, const value& args) override; \
    }

#define VANTREL_CAPTIONED_EDIT_COMMAND(class_name, command_name) \
    class class_name : public text_command { \
    public: \
        using text_command::text_command; \
        const char* name() const override { return command_name; } \
        const char* description(const value& args, inline_buffer& buf) override; \
        void run_(const SP<TextBufferView>& view, const value& args) override; \
    }

VANTREL_CAPTIONED_EDIT_COMMAND(insert_command, "insert");
VANTREL_CAPTIONED_EDIT_COMMAND(append_command, "append");
VANTREL_CAPTIONED_EDIT_COMMAND(overwrite_command, "overwrite");
VANTREL_EDIT_COMMAND(left_delete_command, "left_delete");
VANTREL_EDIT_COMMAND(right_delete_command, "right_delete");
VANTREL_EDIT_COMMAND(reindent_command, "reindent");

#undef VANTREL_CAPTIONED_EDIT_COMMAND
#undef VANTREL_EDIT_COMMAND

command* make_indent_command(vantrel_text_control* control);
command* make_unindent_command(vantrel_text_control* control);
command* make_join_lines_command(vantrel_text_control* control);
