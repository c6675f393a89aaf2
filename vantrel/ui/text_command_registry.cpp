// The built-in text commands in their fixed order. Commands that are not built yet have no entry;
// each joins the table at its place.
#include <iterator>

#include "vantrel/text/text_buffer.h"
#include "vantrel/text/text_buffer_view.h"
#include "vantrel/ui/text_command.h"
#include "vantrel/ui/undo_commands.h"
#include "vantrel/ui/vantrel_text_control.h"

namespace {

using factory = command* (*)(vantrel_text_control* control);

struct registry_entry {
    factory make;
    bool not_in_widgets;
};

template <void (TextBuffer::*operation)()>
command* glue_command(vantrel_text_control* c, const char* name) {
    return new xbound_command(c, name, [](const SP<TextBufferView>& view) { (view->buffer()->*operation)(); });
}

template <class C>
command* make(vantrel_text_control* c) {
    return new C(c);
}

const registry_entry registry[] = {
    {make<undo_command>, false},
    {make<redo_command>, false},
    {make<soft_undo_command>, false},
    {make<soft_redo_command>, false},
    {make<redo_or_repeat_command>, false},
    {make<repeat_command>, false},
    {[](vantrel_text_control* c) -> command* {
         return new bound_text_command(c, "toggle_overwrite",
                                       [c](const SP<TextBufferView>&) { c->toggle_overwrite(); });
     },
     false},
    {[](vantrel_text_control* c) {
         return glue_command<&TextBuffer::markUndoGroupsForGluing>(c, "mark_undo_groups_for_gluing");
     },
     false},
    {[](vantrel_text_control* c) {
         return glue_command<&TextBuffer::maybeMarkUndoGroupsForGluing>(c, "maybe_mark_undo_groups_for_gluing");
     },
     false},
    {[](vantrel_text_control* c) {
         return glue_command<&TextBuffer::unmarkUndoGroupsForGluing>(c, "unmark_undo_groups_for_gluing");
     },
     false},
    {[](vantrel_text_control* c) {
         return glue_command<&TextBuffer::glueMarkedUndoGroups>(c, "glue_marked_undo_groups");
     },
     false},
};

}  // namespace

void add_text_commands(vantrel_text_control* control, bool widget, std::vector<command*>& commands) {
    commands.reserve(commands.size() + std::size(registry));
    for (const registry_entry& entry : registry)
        if (!(widget && entry.not_in_widgets)) commands.push_back(entry.make(control));
}
