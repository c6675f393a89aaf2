/*
 * Turns command arguments into text edits. Most commands read their arguments with defaults and
 * pass the view on to a shared edit operation; append writes to the buffer itself, since it
 * ignores the selection, and therefore handles read-only state, caret and scrolling on its own.
 * The make functions at the end wrap operations that take no arguments in a bound command.
 */
#include "vantrel/ui/edit_commands.h"

#include <cmath>
#include <cstring>
#include <string>

#include "core/inline_buffer.h"
#include "core/utf.h"
#include "vantrel/text/text_buffer.h"
#include "vantrel/text/text_buffer_selection.h"
#include "vantrel/text/text_buffer_view.h"
#include "vantrel/ui/auto_indent.h"
#include "vantrel/ui/edit_operations.h"
#include "vantrel/ui/show_region.h"
#include "vantrel/ui/vantrel_text_control.h"

namespace {

bool arg_bool(const value& args, const char* key, bool fallback) {
    bool out = fallback;
    return args.get_bool(key, out) ? out : fallback;
}

// The "characters" argument decoded, cut at the first newline when the control takes one line
// only. False when it is missing or not a string.
bool typed_characters(vantrel_text_control* control, const value& args, std::u32string& out) {
    const value* v = nullptr;
    if (!args.get_member("characters", v) || !v->is_string()) return false;
    out = utf8_to_utf32(v->as_string());
    if (!control->is_multi_line()) {
        // For a single-line control "ab\ncd" becomes "ab". Text that starts with a newline becomes
        // empty, and the result is still true.
        const size_t newline = out.find(U'\n');
        if (newline != std::u32string::npos) out.resize(newline);
    }
    return true;
}

const char* fixed_caption(const char* caption, inline_buffer& buf) {
    const size_t n = std::strlen(caption);
    // Room for the closing zero is needed while copying, and the second resize takes it out of the
    // size again: "Insert Characters" is copied as 18 bytes and reported as 17. The returned
    // pointer belongs to buf and is good as long as buf is.
    buf.resize(n + 1);
    std::memcpy(buf.data(), caption, n + 1);
    buf.resize(n);
    return buf.data();
}

// Lifts the buffer's read-only flag for one insertion and puts it back on every exit path.
class writable_scope {
public:
    // restore_ is set just when the flag was really lifted, so a buffer that was writable before
    // isn't made read-only at the end.
    writable_scope(TextBuffer* buffer, bool lift) : buffer_(buffer), restore_(lift && buffer->readOnly()) {
        if (restore_) buffer_->setReadOnly(false);
    }
    ~writable_scope() {
        if (restore_) buffer_->setReadOnly(true);
    }
    // A copy would set the flag again at the end of its own life, perhaps while the insertion
    // still needs it lifted.
    writable_scope(const writable_scope&) = delete;
    writable_scope& operator=(const writable_scope&) = delete;

private:
    TextBuffer* buffer_;
    bool restore_;
};

}  // namespace

const char* insert_command::description(const value&, inline_buffer& buf) {
    return fixed_caption("Insert Characters", buf);
}

void insert_command::run_(const SP<TextBufferView>& view, const value& args) {
    std::u32string text;
    if (typed_characters(text_control(), args, text)) insert_at_selection(view, text);
}

const char* overwrite_command::description(const value&, inline_buffer& buf) {
    return fixed_caption("Overwrite Characters", buf);
}

void overwrite_command::run_(const SP<TextBufferView>& view, const value& args) {
    std::u32string text;
    if (typed_characters(text_control(), args, text)) overwrite_at_selection(view, text);
}

const char* append_command::description(const value&, inline_buffer& buf) {
    return fixed_caption("Append Characters", buf);
}

// Appends at the end whatever the selection; keeps the end in view when the caret or the
// viewport was there.
void append_command::run_(const SP<TextBufferView>& view, const value& args) {
    std::u32string text;
    if (!typed_characters(text_control(), args, text)) return;
    TextBuffer* buffer = view->buffer();
    const int64_t old_size = buffer->size();
    const RegionSet& sel = view->sel();
    // These three are taken before the insertion, which moves the end they are measured against.
    const bool was_empty = old_size == 0;
    const bool caret_at_end = !was_empty && sel.size() == 1 && sel[0].empty() && sel[0].b == old_size;
    // The small tolerance absorbs rounding in the scroll position.
    const bool at_bottom = std::fabs(view->viewportPosition().y - view->maxViewportPosition().y) <= 0.001;
    {
        // The inner block ends right after the insertion, so the read-only flag is back before the
        // selection or the viewport is touched.
        writable_scope writable(buffer, arg_bool(args, "force", false));
        buffer->insertCharacters(old_size, text);
    }
    if (was_empty) {
        // Text added to an empty buffer leaves the caret at 0, in front of it, so the view stays
        // at the top and later appends don't see a caret at the end.
        RegionSet& s = view->mutableSel();
        s.clear();
        s.add(Region(0, 0));
        return;
    }
    // A lone caret at the old end follows the text without being asked: with size 10, the caret at
    // 10 and 5 characters added, offset 15 is shown. A view that was merely scrolled to the bottom
    // follows when scroll_to_end is set.
    if (caret_at_end || (arg_bool(args, "scroll_to_end", false) && at_bottom))
        show_point(view.get(), buffer->size(), false, false);
}

void left_delete_command::run_(const SP<TextBufferView>& view, const value& args) {
    left_delete(view, arg_bool(args, "delete_to_tab_stop", true));
}

void right_delete_command::run_(const SP<TextBufferView>& view, const value&) { right_delete(view); }

void reindent_command::run_(const SP<TextBufferView>& view, const value& args) {
    // Both options count as true when left out, so a call without arguments works in single-line
    // mode and forces the indent.
    reindent_lines(view, arg_bool(args, "single_line", true), arg_bool(args, "force_indent", true));
}

command* make_indent_command(vantrel_text_control* control) {
    // The lambda captures nothing; the command supplies the view when it runs, so one instance
    // isn't tied to a view.
    return new bound_text_command(control, "indent", [](const SP<TextBufferView>& view) { indent_lines(view, U"\t"); });
}

command* make_unindent_command(vantrel_text_control* control) {
    return new bound_text_command(control, "unindent", [](const SP<TextBufferView>& view) { unindent_lines(view); });
}

command* make_join_lines_command(vantrel_text_control* control) {
    return new bound_text_command(control, "join_lines", [](const SP<TextBufferView>& view) { join_lines(view); });
}
