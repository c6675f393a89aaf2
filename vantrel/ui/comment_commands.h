// toggle_comment: comments or uncomments the selected lines with the line marker of the scope at
// each selection's start, or wraps and unwraps the selections in its block markers.
#pragma once

#include "vantrel/ui/text_command.h"

class toggle_comment_command : public text_command {
public:
    using text_command::text_command;
    const char* name() const override { return "toggle_comment"; }
    void run_(const SP<TextBufferView>& view, const value& args) override;
};
