/*
 * Ties the snippet commands to the functions that insert snippets and walk their fields. The
 * insert command splits its argument object into snippet variables and either a name or literal
 * contents, then passes them on with the managers from the control's environment. The field
 * commands take their enabled state from the control's own view, but act on the view handed to
 * run_.
 */
#include "vantrel/ui/snippet_commands.h"

#include "core/utf.h"
#include "core/value.h"
#include "vantrel/text/text_buffer_view.h"
#include "vantrel/ui/caret_moves.h"
#include "vantrel/ui/snippet_insertion.h"
#include "vantrel/ui/vantrel_text_control.h"

void insert_snippet_command::run_(const SP<TextBufferView>& view, const value& args) {
    if (!args.is_object()) return;
    SnippetVariables variables;
    const value* name = nullptr;
    const value* contents = nullptr;
    for (const auto& [key, v] : args.as_object()) {
        // Other members become variables only when they are strings: {"name": "x", "FOO": "1",
        // "n": 2} sets FOO and drops n.
        if (key == "name") name = &v;
        else if (key == "contents") contents = &v;
        else if (key != "platform" && v.is_string()) variables[utf8_to_utf32(key)] = utf8_to_utf32(v.as_string());
    }
    const text_control_environment& env = text_control()->environment();
    // A string name wins over contents; a name of any other type lets contents be used.
    if (name && name->is_string())
        insertSnippetByName(view, env.snippet_manager, name->as_string(), variables, env.meta_info_manager);
    else if (contents && contents->is_string())
        insertSnippet(view, utf8_to_utf32(contents->as_string()), variables, env.meta_info_manager);
}

bool next_field_command::is_enabled(const value&) { return has_next_field(text_control()->view().get()); }
void next_field_command::run_(const SP<TextBufferView>& view, const value&) { next_field(view.get()); }

bool prev_field_command::is_enabled(const value&) { return has_prev_field(text_control()->view().get()); }
void prev_field_command::run_(const SP<TextBufferView>& view, const value&) { prev_field(view.get()); }

bool clear_fields_command::is_enabled(const value&) {
    TextBufferView* view = text_control()->view().get();
    return has_next_field(view) || has_prev_field(view);
}
void clear_fields_command::run_(const SP<TextBufferView>& view, const value&) { clear_fields(view.get()); }
