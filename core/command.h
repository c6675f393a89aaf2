// The command interface (name, run, enabled, visible, checked) and the text form of a command with its arguments.
#pragma once

#include "core/inline_buffer.h"
#include "core/substring.h"
#include "core/value.h"

// A named operation that the user can trigger, run with a value of arguments. Menus show the
// description as the caption, grey the item when it is not enabled, hide it when it is not
// visible and tick it when it is checked.
class command {
public:
    virtual ~command() = default;
    virtual const char* name() const = 0;
    // The caption, written into buf (callers pass an empty one): the name with each underscore
    // turned into a blank and the first letter of each word after one in capitals.
    virtual const char* description(const value& args, inline_buffer& buf);
    virtual void run(const value& args) = 0;
    virtual bool is_enabled(const value& args);
    // False only when the arguments name another platform in their string member "platform".
    virtual bool is_visible(const value& args);
    virtual bool is_checked(const value& args);
};

// A command string is the name, then, only when there are arguments, one blank and the
// arguments as compact JSON. Without a blank the arguments are left as the caller set them.
bool parse_command(substring text, substring& name, value& args);
substring format_command(substring name, const value& args, inline_buffer& buf);
