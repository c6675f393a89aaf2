/*
 * Runs a command's body on the control's view and then repaints, with text_command holding one
 * undo edit open around the body and xbound_command opening none.
 */
#include "vantrel/ui/text_command.h"

#include "core/inline_buffer.h"
#include "vantrel/text/text_buffer.h"
#include "vantrel/text/text_buffer_view.h"
#include "vantrel/ui/vantrel_text_control.h"

namespace {

// Closes the edit also when the body throws, so that the buffer never stays in an open edit.
class edit_scope {
public:
    edit_scope(TextBuffer* buffer, substring command_text, bool coalescing, bool keep)
        : buffer_(buffer), coalescing_(coalescing), keep_(keep) {
        buffer_->beginEdit(command_text);
    }
    ~edit_scope() { buffer_->endEdit(coalescing_, keep_); }
    edit_scope(const edit_scope&) = delete;
    edit_scope& operator=(const edit_scope&) = delete;

private:
    TextBuffer* buffer_;
    bool coalescing_, keep_;
};

}  // namespace

void text_command::run(const value& args) {
    SP<TextBufferView> view = control_->view();
    inline_buffer text;
    format_command(name(), args, text);
    {
        // Both flags are read before the body runs, so an override cannot base its answer on what
        // this run changed. The inner block ends the edit before the repaint is asked for.
        edit_scope edit(view->buffer(), text.view(), allows_coalescing(), record_when_unchanged());
        run_(view, args);
    }
    control::invalidate(control_);
}

void xbound_command::run(const value&) {
    SP<TextBufferView> view = control_->view();
    f_(view);
    control::invalidate(control_);
}
