// The built-in text commands in their fixed order. Commands that are not built yet have no entry;
// each joins the table at its place.
#include <iterator>

#include "vantrel/text/text_buffer.h"
#include "vantrel/text/text_buffer_view.h"
#include "vantrel/ui/clipboard_commands.h"
#include "vantrel/ui/comment_commands.h"
#include "vantrel/ui/completion_commands.h"
#include "vantrel/ui/edit_commands.h"
#include "vantrel/ui/macros.h"
#include "vantrel/ui/selection_commands.h"
#include "vantrel/ui/setting_commands.h"
#include "vantrel/ui/snippet_commands.h"
#include "vantrel/ui/spelling_commands.h"
#include "vantrel/ui/text_command.h"
#include "vantrel/ui/undo_commands.h"
#include "vantrel/ui/vantrel_text_control.h"

namespace {

using factory = command* (*)(vantrel_text_control* control);

// One row of the table: how to build the command, and whether a widget goes without it. The
// factory returns a raw pointer that passes to the list given to add_text_commands; nothing here
// deletes it.
struct registry_entry {
    factory make;
    bool not_in_widgets;
};

// The operation is a template argument, so the stored function captures nothing and each operation
// gets its own instantiation. These commands are built on xbound_command because the operations
// work on the undo groups themselves, and text_command::run would hold an edit open around them.
template <void (TextBuffer::*operation)()>
command* glue_command(vantrel_text_control* c, const char* name) {
    return new xbound_command(c, name, [](const SP<TextBufferView>& view) { (view->buffer()->*operation)(); });
}

// Gives a class the shape of a factory, so that its instantiation can stand in the table as a
// plain function pointer. The class needs a constructor that takes the control and must convert to
// command.
template <class C>
command* make(vantrel_text_control* c) {
    return new C(c);
}

// The order of the rows is the order in which the commands are appended, so moving a row changes
// the list. Rows written as make<...> build a class directly; the other named rows are functions
// that already have the factory's signature. A lambda can serve as a factory only while it
// captures nothing, since only then does it convert to a function pointer.
const registry_entry registry[] = {
    {make<insert_command>, false},
    {make<append_command>, false},
    {make<overwrite_command>, false},
    {make<left_delete_command>, false},
    {make<right_delete_command>, false},
    {make<select_all_command>, false},
    {make<invert_selection_command>, false},
    {make<move_command>, false},
    {make<move_to_command>, false},
    {make<scroll_lines_command>, false},
    {make<select_lines_command>, false},
    {make<undo_command>, false},
    {make<redo_command>, false},
    {make<soft_undo_command>, false},
    {make<soft_redo_command>, false},
    {make<redo_or_repeat_command>, false},
    {make<repeat_command>, false},
    {make<cut_command>, false},
    {make<copy_command>, false},
    {make<paste_command>, false},
    {make<paste_and_indent_command>, false},
    {make<expand_selection_command>, false},
    {make_split_selection_into_lines_command, false},
    {make_single_selection_command, false},
    {[](vantrel_text_control* c) -> command* {
         // The outer lambda spells out its return type because it would otherwise return
         // bound_text_command*, which does not fit the factory type. The inner one may capture the
         // control, as it is stored in a std::function. The command keeps only the pointer to its
         // name, so the name has to be a literal or otherwise outlive it.
         return new bound_text_command(c, "toggle_overwrite",
                                       [c](const SP<TextBufferView>&) { c->toggle_overwrite(); });
     },
     false},
    {make_start_record_macro_command, true},
    {make_stop_record_macro_command, true},
    {make<toggle_record_macro_command>, true},
    {make<run_macro_command>, true},
    {make<save_macro_command>, true},
    {make<run_macro_file_command>, false},
    {make<run_inline_macro_command>, false},
    {make_indent_command, false},
    {make_unindent_command, false},
    {make<reindent_command>, false},
    {make_join_lines_command, false},
    {make<close_tag_command>, false},
    {make_fold_tag_attributes_command, true},
    {make<toggle_comment_command>, false},
    {make<insert_snippet_command>, false},
    {make<next_field_command>, false},
    {make<prev_field_command>, false},
    {make<clear_fields_command>, false},
    {make<set_option_command>, false},
    {make<toggle_option_command>, false},
    {make<set_file_type_command>, true},
    {make<assign_file_type_command>, true},
    {make<set_line_ending_command>, true},
    {make<revert_command>, true},
    {make<set_encoding_command>, true},
    {make<reopen_command>, true},
    {make<auto_complete_command>, false},
    {make<auto_complete_prev_command>, false},
    {make<commit_completion_command>, false},
    {make<insert_completion_command>, false},
    {make<hide_auto_complete_command>, false},
    {make<insert_best_completion_command>, false},
    {make<replace_completion_with_tab_command>, false},
    {make<replace_completion_with_auto_complete_command>, false},
    {make<replace_completion_with_next_completion_command>, false},
    {make<replace_completion_with_prev_completion_command>, false},
    {make<hide_popup_command>, false},
    {make<toggle_bookmark_command>, true},
    {make<next_bookmark_command>, true},
    {make<prev_bookmark_command>, true},
    {make<clear_bookmarks_command>, true},
    {make<select_all_bookmarks_command>, true},
    {make<select_bookmark_command>, true},
    {make<context_menu_command>, false},
    {make<drag_select_command>, false},
    {make<paste_selection_clipboard_command>, false},
    {make<correct_spelling_command>, false},
    {make<add_word_command>, false},
    {make<ignore_word_command>, false},
    {make<next_misspelling_command>, false},
    {make<prev_misspelling_command>, false},
    {[](vantrel_text_control* c) {
         // No return type is needed here, since glue_command already returns command*.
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

// Commands already in the list stay in front of the built-in ones.
void add_text_commands(vantrel_text_control* control, bool widget, std::vector<command*>& commands) {
    // Room for the whole table is reserved even for a widget, which uses less of it. With the
    // space in place push_back does not reallocate, so a command just created cannot be lost to a
    // failed growth of the list.
    commands.reserve(commands.size() + std::size(registry));
    // A row is skipped only if both flags are set: an ordinary control gets the full table, a
    // widget just the rows marked false.
    for (const registry_entry& entry : registry)
        if (!(widget && entry.not_in_widgets)) commands.push_back(entry.make(control));
}
