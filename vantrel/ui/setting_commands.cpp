/*
 * Carries out the commands that configure a view or its buffer: settings, syntax, line endings,
 * encoding and reloading. Each command pairs its action with a checked or enabled query built on
 * the same argument readers, so a menu's state and the action agree on what counts as valid input.
 * View settings are changed first and their observers notified afterwards. Commands that depend on
 * a file go through one lookup that yields null for a buffer without a path.
 */
#include "vantrel/ui/setting_commands.h"

#include <string>

#include "core/path.h"
#include "core/settings.h"
#include "core/value.h"
#include "vantrel/text/buffer_source.h"
#include "vantrel/text/encodings.h"
#include "vantrel/text/line_endings.h"
#include "vantrel/text/syntax/syntax_manager.h"
#include "vantrel/text/syntax_loader.h"
#include "vantrel/text/text_buffer.h"
#include "vantrel/text/text_buffer_view.h"
#include "vantrel/ui/vantrel_text_control.h"

namespace {

const value* member(const value& args, const char* key) {
    const value* v = nullptr;
    return args.get_member(key, v) ? v : nullptr;
}

// The pointer refers to the string inside args, not to a copy, so it must not outlive args. A
// missing member and one of another type both give null.
const value_string* string_member(const value& args, const char* key) {
    const value* v = member(args, key);
    return v && v->is_string() ? &v->as_string() : nullptr;
}

// May be null, so callers test it before use. The view keeps ownership.
settings* view_settings(vantrel_text_control* control) { return control->view()->viewSettings().get(); }

// The source's file; null for a buffer without one (a scratch buffer).
BufferSource* file_source(vantrel_text_control* control) {
    BufferSource* source = control->buffer()->source();
    return source && !source->path().empty() ? source : nullptr;
}

// What the extensions table is keyed by for the file: its extension, or its whole name when it
// has none.
std::string extension_key(const BufferSource& source) {
    // A path such as src/Makefile has no extension and yields "Makefile". Assigning and looking up
    // both use this function, so the keys always agree.
    substring key = path_extension(source.path());
    if (key.empty()) key = path_filename(source.path());
    return key.str();
}

// Null when the environment has no syntax loader; callers treat that as nothing to assign.
SyntaxManager* syntax_table(vantrel_text_control* control) {
    SyntaxLoader* loader = control->environment().syntax_manager;
    return loader ? loader->manager() : nullptr;
}

void assign_view_syntax(vantrel_text_control* control, const std::string& syntax) {
    settings* s = view_settings(control);
    if (!s) return;
    // The settings for the new syntax are loaded before the notification, so observers already see
    // them.
    control->load_view_settings(*s, syntax);
    s->notify_observers();
}

// 0 means no usable encoding: it is returned for a missing name, and callers treat a 0 from the
// lookup the same way.
int32_t known_encoding(const value& args) {
    const value_string* name = string_member(args, "encoding");
    return name ? encoding_index(*name) : 0;
}

// Shared by "revert" and "reopen": reloading needs a file on the buffer and no load still in
// progress.
bool can_reload(vantrel_text_control* control) { return file_source(control) && !control->buffer()->isLoading(); }

}  // namespace

// ---- view settings

void set_option_command::run(const value& args) {
    settings* s = view_settings(control_);
    const value_string* key = string_member(args, "setting");
    const value* v = member(args, "value");
    // The value may have any type, but it must be present; without it nothing is written and
    // nobody is notified.
    if (!s || !key || !v) return;
    s->set(*key, *v);
    s->notify_observers();
}

bool set_option_command::is_checked(const value& args) {
    settings* s = view_settings(control_);
    const value_string* key = string_member(args, "setting");
    const value* v = member(args, "value");
    if (!s || !key || !v) return false;
    const value* current = s->get(*key);
    // Compared by value. A setting with no value at all is unchecked, whatever the argument says.
    return current && *current == *v;
}

namespace {

// "word_wrap" may be "auto", which only the view style resolves.
bool toggle_state(vantrel_text_control* control, const settings& s, const std::string& key) {
    if (key == "word_wrap") return control->view()->style().layout.word_wrap;
    const value* v = s.get(key);
    // A missing or non-boolean value counts as off, so toggling it stores true.
    return v && v->is_bool() && v->as_bool();
}

}  // namespace

void toggle_option_command::run(const value& args) {
    settings* s = view_settings(control_);
    const value_string* key = string_member(args, "setting");
    if (!s || !key) return;
    // A plain boolean is written, so toggling a "word_wrap" of "auto" that resolved to on stores
    // false, and "auto" is gone from this layer.
    s->set(*key, value(!toggle_state(control_, *s, *key)));
    s->notify_observers();
}

bool toggle_option_command::is_checked(const value& args) {
    settings* s = view_settings(control_);
    const value_string* key = string_member(args, "setting");
    return s && key && toggle_state(control_, *s, *key);
}

// ---- syntax

void set_file_type_command::run(const value& args) {
    if (const value_string* syntax = string_member(args, "syntax")) assign_view_syntax(control_, *syntax);
}

bool set_file_type_command::is_checked(const value& args) {
    settings* s = view_settings(control_);
    const value_string* syntax = string_member(args, "syntax");
    return s && syntax && vantrel_text_control::syntax_is(*s, *syntax);
}

void assign_file_type_command::run(const value& args) {
    BufferSource* source = file_source(control_);
    SyntaxManager* table = syntax_table(control_);
    const value_string* syntax = string_member(args, "syntax");
    // All three are checked before anything changes, so a missing one leaves both the table and
    // the view as they were.
    if (!source || !table || !syntax) return;
    table->assignExtensionToSyntax(extension_key(*source), *syntax);
    assign_view_syntax(control_, *syntax);
}

bool assign_file_type_command::is_enabled(const value&) { return file_source(control_) != nullptr; }

bool assign_file_type_command::is_checked(const value& args) {
    BufferSource* source = file_source(control_);
    SyntaxManager* table = syntax_table(control_);
    const value_string* syntax = string_member(args, "syntax");
    // Asks the extensions table, not the view, so this mark can differ from the one
    // "set_file_type" shows.
    return source && table && syntax && table->findSyntaxForExtension(extension_key(*source)) == *syntax;
}

// ---- line endings and encodings

void set_line_ending_command::run(const value& args) {
    const value_string* type = string_member(args, "type");
    int32_t style = 0;
    // An unknown name stops here, before the buffer is changed or marked.
    if (!type || !parse_line_ending(*type, style)) return;
    TextBuffer* b = control_->buffer();
    b->setLineEnding(uint32_t(style));
    b->markDirty();
}

bool set_line_ending_command::is_checked(const value& args) {
    const value_string* type = string_member(args, "type");
    int32_t style = 0;
    return type && parse_line_ending(*type, style) && control_->buffer()->lineEnding() == uint32_t(style);
}

void revert_command::run(const value&) {
    // Repeats the test of is_enabled, so running the command while it is disabled has no effect.
    if (can_reload(control_)) control_->buffer()->revert();
}

bool revert_command::is_enabled(const value&) { return can_reload(control_); }

void set_encoding_command::run(const value& args) {
    // Index 0 is filtered out here, so an unknown encoding name never reaches the buffer.
    if (const int32_t index = known_encoding(args)) control_->buffer()->setEncoding(uint32_t(index));
}

bool set_encoding_command::is_enabled(const value& args) { return known_encoding(args) != 0; }

void reopen_command::run(const value& args) {
    const int32_t index = known_encoding(args);
    // Unlike "set_encoding", this also needs a file that can be reloaded.
    if (index && can_reload(control_)) control_->buffer()->reloadWithEncoding(index);
}

bool reopen_command::is_enabled(const value& args) { return can_reload(control_) && known_encoding(args) != 0; }
