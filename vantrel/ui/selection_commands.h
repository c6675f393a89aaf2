// The caret, selection, scrolling, tag and bookmark commands: each reads its arguments, picks
// one operation of caret_moves or tag_matching and runs it on the control's view. Missing or
// wrongly typed arguments make a command do nothing.
#pragma once

#include "core/command.h"
#include "vantrel/ui/text_command.h"

class vantrel_text_control;

#define VANTREL_TEXT_COMMAND(class_name, command_name) \
    class class_name : public text_command { \
    public: \
        using text_command::text_command; \
        const char* name() const override { return command_name; } \
        void run_(const SP<TextBufferView>& view, const value& args) override; \
    }

VANTREL_TEXT_COMMAND(select_all_command, "select_all");
VANTREL_TEXT_COMMAND(invert_selection_command, "invert_selection");
VANTREL_TEXT_COMMAND(move_to_command, "move_to");
VANTREL_TEXT_COMMAND(scroll_lines_command, "scroll_lines");
VANTREL_TEXT_COMMAND(select_lines_command, "select_lines");
VANTREL_TEXT_COMMAND(close_tag_command, "close_tag");
VANTREL_TEXT_COMMAND(toggle_bookmark_command, "toggle_bookmark");
VANTREL_TEXT_COMMAND(next_bookmark_command, "next_bookmark");
VANTREL_TEXT_COMMAND(prev_bookmark_command, "prev_bookmark");
VANTREL_TEXT_COMMAND(clear_bookmarks_command, "clear_bookmarks");
VANTREL_TEXT_COMMAND(select_all_bookmarks_command, "select_all_bookmarks");

#undef VANTREL_TEXT_COMMAND

class move_command : public text_command {
public:
    using text_command::text_command;
    const char* name() const override { return "move"; }
    bool is_enabled(const value& args) override;
    void run_(const SP<TextBufferView>& view, const value& args) override;
};

// Each expansion is an undo group of its own, so that soft undo steps back one at a time.
class expand_selection_command : public text_command {
public:
    using text_command::text_command;
    const char* name() const override { return "expand_selection"; }
    void run_(const SP<TextBufferView>& view, const value& args) override;
    bool allows_coalescing() override { return false; }
};

// Enabled and visible by whether the bookmark exists; captioned by its line.
class select_bookmark_command : public text_command {
public:
    using text_command::text_command;
    const char* name() const override { return "select_bookmark"; }
    const char* description(const value& args, inline_buffer& buf) override;
    bool is_enabled(const value& args) override;
    bool is_visible(const value& args) override;
    void run_(const SP<TextBufferView>& view, const value& args) override;
};

// Without an edit of their own: the menu and the drag record what they run themselves.
class context_menu_command : public command {
public:
    explicit context_menu_command(vantrel_text_control* control) : control_(control) {}
    const char* name() const override { return "context_menu"; }
    void run(const value& args) override;

private:
    vantrel_text_control* control_;
};

class drag_select_command : public command {
public:
    explicit drag_select_command(vantrel_text_control* control) : control_(control) {}
    const char* name() const override { return "drag_select"; }
    void run(const value& args) override;

private:
    vantrel_text_control* control_;
};

command* make_split_selection_into_lines_command(vantrel_text_control* control);
command* make_single_selection_command(vantrel_text_control* control);
command* make_fold_tag_attributes_command(vantrel_text_control* control);
