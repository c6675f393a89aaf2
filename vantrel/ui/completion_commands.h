// The completion and popup commands: opening and stepping through the auto-complete list,
// committing or inserting a completion, turning a just-inserted completion into a tab, the list
// or the next or previous candidate, and hiding the control's popup.
#pragma once

#include "core/command.h"
#include "vantrel/ui/text_command.h"

// Declares two families of commands. Those built on control_command override run and act on the
// control through a stored pointer, while those built on text_command override run_ and are handed
// the view to edit. The replace commands build on insert_best_completion: they undo what it
// inserted, and the next and previous ones run it again under its recorded name.
class vantrel_text_control;

// A command that derives command directly and steers the control.
class control_command : public command {
public:
    explicit control_command(vantrel_text_control* control) : control_(control) {}

protected:
    // A plain pointer that keeps nothing alive, so the control has to outlive the command.
    vantrel_text_control* control_;
};

// One command for two states: it opens the list when hidden and otherwise steps forward in it.
class auto_complete_command : public control_command {
public:
    using control_command::control_command;
    const char* name() const override { return "auto_complete"; }
    void run(const value& args) override;
};

class auto_complete_prev_command : public control_command {
public:
    using control_command::control_command;
    const char* name() const override { return "auto_complete_prev"; }
    void run(const value& args) override;
};

class commit_completion_command : public control_command {
public:
    using control_command::control_command;
    const char* name() const override { return "commit_completion"; }
    void run(const value& args) override;
};

class insert_completion_command : public text_command {
public:
    using text_command::text_command;
    const char* name() const override { return "insert_completion"; }
    void run_(const SP<TextBufferView>& view, const value& args) override;
};

// Hides the list from a posted function, so it may still be visible when run returns.
class hide_auto_complete_command : public control_command {
public:
    using control_command::control_command;
    const char* name() const override { return "hide_auto_complete"; }
    void run(const value& args) override;
};

class insert_best_completion_command : public text_command {
public:
    // Written out instead of inherited because owner_ has to be set along with the base.
    explicit insert_best_completion_command(vantrel_text_control* control) : text_command(control), owner_(control) {}
    // last_best_completion compares the recorded command with this very text, and the rerun looks
    // the command up by it. Changing the name here alone would disable the next and previous
    // commands.
    const char* name() const override { return "insert_best_completion"; }
    void run_(const SP<TextBufferView>& view, const value& args) override;

private:
    vantrel_text_control* owner_;  // asked about its list
};

// Undoes first and then inserts the tab, so the completion's text is gone before the tab arrives.
class replace_completion_with_tab_command : public control_command {
public:
    using control_command::control_command;
    const char* name() const override { return "replace_completion_with_tab"; }
    void run(const value& args) override;
};

class replace_completion_with_auto_complete_command : public control_command {
public:
    using control_command::control_command;
    const char* name() const override { return "replace_completion_with_auto_complete"; }
    void run(const value& args) override;
};

// Enabled right after an insert_best_completion with object arguments.
class replace_completion_with_next_completion_command : public control_command {
public:
    using control_command::control_command;
    const char* name() const override { return "replace_completion_with_next_completion"; }
    // Ignores its own arguments and judges by the last command in the buffer's history.
    bool is_enabled(const value& args) override;
    void run(const value& args) override;
};

// Stays enabled at index 0, where running it inserts the first candidate again.
class replace_completion_with_prev_completion_command : public control_command {
public:
    using control_command::control_command;
    const char* name() const override { return "replace_completion_with_prev_completion"; }
    bool is_enabled(const value& args) override;
    void run(const value& args) override;
};

class hide_popup_command : public control_command {
public:
    using control_command::control_command;
    const char* name() const override { return "hide_popup"; }
    void run(const value& args) override;
};
