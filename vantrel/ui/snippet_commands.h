// The snippet commands: inserting a snippet by name or content, and stepping between and
// ending its fields.
#pragma once

#include "vantrel/ui/text_command.h"

// Works from an argument object, so a call with any other kind of value does nothing. It has no
// enabled test of its own, unlike the field commands.
class insert_snippet_command : public text_command {
public:
    using text_command::text_command;
    const char* name() const override { return "insert_snippet"; }
    void run_(const SP<TextBufferView>& view, const value& args) override;
};

// Available only while has_next_field holds for the control's view.
class next_field_command : public text_command {
public:
    using text_command::text_command;
    const char* name() const override { return "next_field"; }
    bool is_enabled(const value& args) override;
    void run_(const SP<TextBufferView>& view, const value& args) override;
};

class prev_field_command : public text_command {
public:
    using text_command::text_command;
    const char* name() const override { return "prev_field"; }
    bool is_enabled(const value& args) override;
    void run_(const SP<TextBufferView>& view, const value& args) override;
};

// Enabled when a field lies in either direction, so it stays available where one of the two
// stepping commands is not.
class clear_fields_command : public text_command {
public:
    using text_command::text_command;
    const char* name() const override { return "clear_fields"; }
    bool is_enabled(const value& args) override;
    void run_(const SP<TextBufferView>& view, const value& args) override;
};
