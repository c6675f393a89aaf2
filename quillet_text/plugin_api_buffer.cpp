// Views and buffers: state, commands, scopes, layout, syntax, symbols and completions.
#include "quillet_text/plugin_api.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>

#include "core/command.h"
#include "core/file.h"
#include "core/path.h"
#include "core/settings.h"
#include "core/utf.h"
#include "quillet_text/edit_window.h"
#include "quillet_text/plugin_loader.h"
#include "quillet_text/sheet_list.h"
#include "quillet_text/symbol_parser.h"
#include "quillet_text/text_sheet.h"
#include "ui/control.h"
#include "vantrel/text/lexer/plist.h"
#include "vantrel/text/meta_info.h"
#include "vantrel/text/text_buffer.h"
#include "vantrel/text/text_buffer_view.h"
#include "vantrel/text/unicode_font.h"
#include "vantrel/ui/file_buffer_source.h"
#include "vantrel/ui/result_navigation.h"
#include "vantrel/ui/vantrel_text_control.h"

namespace {

// Serves plugin requests about one view and its buffer. run_buffer_family first checks that the
// opcode belongs here, then reads the view id that starts each of these requests and derives the
// control, the view and the buffer from it once for all cases. Each case reads its remaining
// arguments in wire order and writes its reply even when the view is gone, using zeros, empty
// strings or null values, so that the plugin can read an answer of the expected shape. The helpers
// above the switch convert between wire words and points, doubles and symbol lists.
enum : uint32_t {
    op_view_retarget = 44,
    op_view_is_in_edit = 60,
    op_view_run_command = 65,
    op_view_meta_info = 66,
    op_view_scope_name = 68,
    op_view_match_selector = 69,
    op_view_score_selector = 70,
    op_view_change_count = 94,
    op_view_viewport_extent = 99,
    op_view_set_viewport_position = 100,
    op_view_viewport_position = 101,
    op_view_layout_extent = 102,
    op_view_text_to_layout = 103,
    op_view_layout_to_text = 104,
    op_view_window_to_layout = 105,
    op_view_line_height = 106,
    op_view_em_width = 107,
    op_view_assign_syntax = 117,
    op_view_symbols = 118,
    op_view_indexed_symbols = 119,
    op_view_extract_completions = 123,
    op_view_find_all_results = 124,
    op_view_command_history = 125,
    op_view_overwrite_status = 134,
    op_view_set_overwrite_status = 135,
    op_view_is_auto_complete_visible = 141,
};

// Every operation of the family but the two setters replies.
bool replies(uint32_t opcode) {
    // Used twice: to tell the caller whether an answer is due, and as the gate at the top of
    // run_buffer_family. An opcode with a case in that switch but missing here is turned away
    // before the switch, unless it is one of the two setters named there.
    switch (opcode) {
    case op_view_retarget:
    case op_view_is_in_edit:
    case op_view_run_command:
    case op_view_meta_info:
    case op_view_scope_name:
    case op_view_match_selector:
    case op_view_score_selector:
    case op_view_change_count:
    case op_view_viewport_extent:
    case op_view_viewport_position:
    case op_view_layout_extent:
    case op_view_text_to_layout:
    case op_view_layout_to_text:
    case op_view_window_to_layout:
    case op_view_line_height:
    case op_view_em_width:
    case op_view_assign_syntax:
    case op_view_symbols:
    case op_view_indexed_symbols:
    case op_view_extract_completions:
    case op_view_find_all_results:
    case op_view_command_history:
    case op_view_overwrite_status:
    case op_view_is_auto_complete_visible: return true;
    default: return false;
    }
}

// Layout coordinates travel as the bits of doubles.
double read_double(byte_reader& in) {
    // The wire word has the bits of the double, not a rounded number, so memcpy is used instead of
    // a cast. NaN and infinity can arrive this way, and callers that need a real place test with
    // std::isfinite.
    const uint64_t bits = read_word64(in);
    double d = 0;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

void write_double(byte_writer& out, double d) {
    uint64_t bits = 0;
    std::memcpy(&bits, &d, sizeof bits);
    write_word64(out, bits);
}

void write_pair(byte_writer& out, vec2 v) {
    write_double(out, v.x);
    write_double(out, v.y);
}

// A point a plugin names, kept inside the text.
int64_t text_point(TextBuffer& b, uint64_t word) {
    // The word is taken as signed first, so one with all bits set is -1 and becomes 0 rather than
    // the end of the text. In a buffer of 10 characters 12 becomes 10; the position after the last
    // character is allowed.
    return std::clamp<int64_t>(static_cast<int64_t>(word), 0, b.size());
}

void write_symbols(byte_writer& out, const std::vector<symbol_entry>& symbols) {
    out.write_u32(static_cast<uint32_t>(symbols.size()));
    for (const symbol_entry& s : symbols) {
        write_region(out, s.region);
        write_str(out, s.name);
    }
}

// Brings the layout of the control's whole window up to date.
void lay_out_window_of(control* c) {
    // Starts at the topmost parent because the control's own size depends on the controls around
    // it. `c` must not be null.
    control* root = c;
    while (root->parent) root = root->parent;
    control::layout_if_needed(root);
}

}  // namespace

bool plugin_api::buffer_family_replies(uint32_t opcode) { return replies(opcode); }

vantrel_text_control* plugin_api::text_control(int32_t view) const {
    // A control without a view counts as missing. That gives run_buffer_family the rule it relies
    // on: when `c` is not null, `v` is not null either, so several cases test `c` alone before
    // using `v`.
    vantrel_text_control* c = context_.loader ? context_.loader->views().lookup(view) : nullptr;
    return c && c->view() ? c : nullptr;
}

edit_window* plugin_api::window_of_view(vantrel_text_control* c) const {
    if (!c) return nullptr;
    // The parent chain is tried first, as it answers directly for a control that is in a window's
    // tree. The search through the sheets of each window is the slower way for the rest.
    for (control* p = c; p; p = p->parent)
        if (auto* w = dynamic_cast<edit_window*>(p)) return w;
    // A sheet whose control is out of its window's tree (a tab not shown).
    if (context_.windows)
        for (edit_window* w : context_.windows()) {
            if (!w) continue;
            // Sheets are matched by the identity of their text control. Sheets that are not text
            // sheets fail the cast and are passed over. If no window claims the control, the
            // result is null.
            for (const SP<sheet>& each : w->window_sheet_list()->all_sheets())
                if (auto* t = dynamic_cast<text_sheet*>(each.get()); t && t->text_control() == c) return w;
        }
    return nullptr;
}

bool plugin_api::run_buffer_family(uint32_t opcode, byte_reader& in, byte_writer* out) {
    // Tested before anything is read, so `in` is untouched when false is returned.
    if (!replies(opcode) && opcode != op_view_set_viewport_position && opcode != op_view_set_overwrite_status)
        return false;
    vantrel_text_control* c = text_control(read_i32(in));
    TextBufferView* v = c ? c->view().get() : nullptr;
    TextBuffer* b = v ? v->buffer() : nullptr;
    switch (opcode) {
    case op_view_retarget: {
        std::string path = to_internal_path(substring(read_str(in)));
        // A relative path names a file in the process's folder (the plugin host's too).
        if (!path.empty() && path[0] != '/') {
            // When the current folder cannot be told, the path becomes empty rather than staying
            // relative. In folder "/home/me" the name "a.txt" becomes "/home/me/a.txt"; a path
            // that begins with "/" skips this step.
            const std::string here = current_directory();
            path = here.empty() ? std::string() : join_path(substring(here), substring(path));
        }
        retarget_buffer(b, path);
        write_i32(*out, 0);
        return true;
    }
    case op_view_is_in_edit: write_byte(*out, b && b->editOpen()); return true;
    case op_view_run_command: {
        std::string name = read_str(in);
        value args = read_wire_value(in);
        if (c) {
            // A command can close the very view it runs on. This reference keeps the control alive
            // until run() has returned.
            SP<control> hold(c);
            command* found = c->find_command(substring(name));
            // Window-level commands of the view: the window that holds it, unless it is closing.
            if (!found)
                if (edit_window* w = window_of_view(c); w && !w->closing()) found = w->find_command(substring(name));
            // Enablement is asked with the same arguments that the command would run with. An
            // unknown or disabled command is passed over silently, and the reply of 0 is the same
            // in each case.
            if (found && found->is_enabled(args)) found->run(args);
        }
        write_i32(*out, 0);
        return true;
    }
    case op_view_meta_info: {
        std::string key = read_str(in);
        const uint64_t at = read_word64(in);
        value result;
        MetaInfoManager* meta = b ? b->metaInfoManager() : nullptr;
        if (meta) {
            // The scope is the one at the given point, kept inside the text, and it selects which
            // metadata applies. A key with no entry for it leaves `result` as a null value.
            const InternedString scope = b->scopeAt(text_point(*b, at));
            // This key is collected into an array of name and value objects, whereas other keys
            // give the one entry that find() returns.
            if (key == "shellVariables") {
                value::array_t variables;
                for (const auto& [name, text] : meta->collectShellVariables(key, scope.text()))
                    variables.push_back(value(value::object_t{{"name", value(name)}, {"value", value(text)}}));
                result = value(std::move(variables));
            } else if (const boost::any* found = meta->find(key, scope.text())) {
                result = to_value(*found);
            }
        }
        write_value(*out, result);
        return true;
    }
    case op_view_scope_name: {
        const uint64_t at = read_word64(in);
        write_str(*out, b ? b->scopeNameAt(text_point(*b, at)).str() : std::string());
        return true;
    }
    case op_view_match_selector:
    case op_view_score_selector: {
        const uint64_t at = read_word64(in);
        std::string selector = read_str(in);
        // Both operations share one score: the match operation reports whether it is nonzero, the
        // other sends the number itself. Without a buffer the score is 0, which reads as no match.
        const uint64_t score = b ? b->matchSelector(text_point(*b, at), selector) : 0;
        if (opcode == op_view_match_selector) write_byte(*out, score != 0);
        else write_word64(*out, score);
        return true;
    }
    case op_view_change_count: write_i32(*out, b ? b->editCount() : 0); return true;
    case op_view_viewport_extent: write_pair(*out, v ? v->viewport_size : vec2{}); return true;
    case op_view_set_viewport_position: {
        const double x = read_double(in), y = read_double(in);
        const bool animate = read_byte(in);
        // Not a place: the view stays where it is.
        if (v && std::isfinite(x) && std::isfinite(y)) v->setViewportPosition(vec2{x, y}, animate);
        return true;
    }
    case op_view_viewport_position:
    case op_view_layout_extent:
        // Both values come from the layout, so pending layout work is done first; otherwise a
        // request right after an edit or a resize could get the old numbers.
        if (c) lay_out_window_of(c);
        write_pair(*out, !v ? vec2{} : opcode == op_view_viewport_position ? v->viewportPosition() : v->layoutExtent());
        return true;
    case op_view_text_to_layout: {
        const uint64_t at = read_word64(in);
        write_pair(*out, v ? v->textToLayout(text_point(*b, at)) : vec2{});
        return true;
    }
    case op_view_layout_to_text: {
        const double x = read_double(in), y = read_double(in);
        // NaN and infinity name no place in the layout and give point 0, as a missing view does.
        const bool place = std::isfinite(x) && std::isfinite(y);
        write_word64(*out, v && place ? static_cast<uint64_t>(v->layoutToText(vec2{x, y})) : 0);
        return true;
    }
    case op_view_window_to_layout: {
        const double x = read_double(in), y = read_double(in);
        vec2 result;
        if (c) {
            // The point is first made relative to the text area and then scaled by the zoom. With
            // the area at left 50 and top 30, the window point 120, 80 becomes 70, 50 before
            // scaling.
            const rect area = c->text_area_in_window();
            result = v->scaleByZoom(vec2{x - area.left, y - area.top});
        }
        write_pair(*out, result);
        return true;
    }
    case op_view_line_height: write_double(*out, v ? v->lineHeight() : 0.0); return true;
    case op_view_em_width: {
        UnicodeFont* font = v ? v->style().layout.font : nullptr;
        write_double(*out, font ? font->charWidth(U'm') : 0.0);
        return true;
    }
    case op_view_assign_syntax: {
        std::string path = read_str(in);
        if (c && v->viewSettings()) {
            // Holds its own reference to the settings while they are reloaded. Observers are told
            // after the load, so that they see the new syntax's values.
            const SP<settings> s = v->viewSettings();
            c->load_view_settings(*s, path);
            s->notify_observers();
        }
        write_i32(*out, 0);
        return true;
    }
    case op_view_symbols:
    case op_view_indexed_symbols: {
        std::vector<symbol_entry> symbols;
        if (MetaInfoManager* meta = b ? b->metaInfoManager() : nullptr) {
            // Both operations use a parser built from the buffer's metadata and share one reply
            // format; they differ in which extraction runs. Without metadata the list is empty.
            symbol_parser parser(*meta);
            if (opcode == op_view_symbols) symbols = extract_symbols(*b, parser);
            else extract_index_symbols(*b, parser, symbols);
        }
        write_symbols(*out, symbols);
        return true;
    }
    case op_view_extract_completions: {
        std::u32string prefix = utf8_to_utf32(read_str(in));
        const int64_t location = static_cast<int64_t>(read_word64(in));
        std::vector<std::string> words;
        if (b) b->completionWords(location, usubstring(prefix), words);
        write_str_vector(*out, words);
        return true;
    }
    case op_view_find_all_results: {
        // The list is not sorted before neighbours are compared, so the order is kept and a repeat
        // further down stays: A, A, B, A is sent as A, B, A.
        std::vector<text_result> results;
        if (c) c->find_all_results(results);
        // A result the line before gave already is not repeated.
        results.erase(std::unique(results.begin(), results.end()), results.end());
        out->write_u32(static_cast<uint32_t>(results.size()));
        for (const text_result& r : results) {
            write_str(*out, to_native_path(substring(r.path)));
            write_i32(*out, r.line);
            write_i32(*out, r.column);
        }
        return true;
    }
    case op_view_command_history: {
        const int32_t index = read_i32(in);
        const bool modifying_only = read_byte(in);
        // A repeat count above 0 marks an entry that exists. `found` stays a local for the whole
        // reply because `name` is parsed from its text. When the entry is missing or cannot be
        // parsed, the same three fields are sent as an empty name, a null value and 0.
        const TextBuffer::command_entry found =
            b ? b->commandHistory(index, modifying_only) : TextBuffer::command_entry();
        substring name;
        value args;
        if (found.second > 0 && parse_command(substring(found.first), name, args)) {
            write_str(*out, name.str());
            write_value(*out, args);
            write_i32(*out, found.second);
        } else {
            write_str(*out, "");
            write_value(*out, value());
            write_i32(*out, 0);
        }
        return true;
    }
    case op_view_overwrite_status: write_byte(*out, v && v->overwrite); return true;
    case op_view_set_overwrite_status: {
        const bool on = read_byte(in);
        // The control offers a toggle, so it is used just when the state differs. Setting the same
        // state twice therefore changes nothing the second time.
        if (c && v->overwrite != on) c->toggle_overwrite();
        return true;
    }
    case op_view_is_auto_complete_visible: write_byte(*out, c && c->isAutoCompleteVisible()); return true;
    default: return false;
    }
}
