// The command objects a text control owns: text_command runs its body as one undo edit named by
// the command text; bound_text_command and xbound_command run one function of the view, the
// latter without an edit of its own. add_text_commands fills a control's list in the fixed order
// of the built-in commands.
#pragma once

#include <functional>
#include <vector>

#include "core/command.h"
#include "core/ref_counted.h"
#include "core/value.h"

class TextBufferView;
class vantrel_text_control;

class text_command : public command {
public:
    explicit text_command(vantrel_text_control* control) : control_(control) {}

    // Opens an edit named by the command text, runs the body, closes the edit and repaints.
    // The caller checks is_enabled.
    void run(const value& args) final;
    virtual void run_(const SP<TextBufferView>& view, const value& args) = 0;
    // Keep the undo group although it changed nothing.
    virtual bool record_when_unchanged() { return false; }
    // Let a following edit join this command's group.
    virtual bool allows_coalescing() { return true; }

    vantrel_text_control* text_control() const { return control_; }

private:
    vantrel_text_control* control_;
};

class bound_text_command : public text_command {
public:
    using function = std::function<void(const SP<TextBufferView>&)>;
    bound_text_command(vantrel_text_control* control, const char* name, function f)
        : text_command(control), name_(name), f_(std::move(f)) {}
    const char* name() const override { return name_; }
    void run_(const SP<TextBufferView>& view, const value&) override { f_(view); }

private:
    const char* name_;
    function f_;
};

// Runs without an undo edit, then repaints the control.
class xbound_command : public command {
public:
    using function = std::function<void(const SP<TextBufferView>&)>;
    xbound_command(vantrel_text_control* control, const char* name, function f)
        : name_(name), control_(control), f_(std::move(f)) {}
    const char* name() const override { return name_; }
    void run(const value& args) override;

private:
    const char* name_;
    vantrel_text_control* control_;
    function f_;
};

// Appends one new command per built-in entry, in their fixed order, each bound to the control;
// with widget set the entries that widgets go without are left out.
void add_text_commands(vantrel_text_control* control, bool widget, std::vector<command*>& commands);
