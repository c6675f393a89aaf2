#include "vantrel/ui/clipboard_commands.h"

#include <cstring>
#include <vector>

#include "core/byte_reader.h"
#include "core/byte_writer.h"
#include "core/settings.h"
#include "core/usubstring.h"
#include "core/utf.h"
#include "px/clipboard.h"
#include "vantrel/text/line_endings.h"
#include "vantrel/text/syntax/syntax_manager.h"
#include "vantrel/text/syntax_loader.h"
#include "vantrel/text/text_buffer.h"
#include "vantrel/text/text_buffer_view.h"
#include "vantrel/ui/auto_indent.h"
#include "vantrel/ui/edit_operations.h"
#include "vantrel/ui/notification_manager.h"
#include "vantrel/ui/show_region.h"
#include "vantrel/ui/vantrel_text_control.h"

namespace {

bool is_blank(char32_t c) { return c == U' ' || c == U'\t'; }

bool all_blanks(const std::u32string& s) {
    for (char32_t c : s)
        if (!is_blank(c)) return false;
    return true;
}

void status(const std::string& text) {
    if (NotificationManager::exists()) NotificationManager::instance()->statusMessage(text);
}

std::string counted(const char* verb, int32_t n) {
    return std::string(verb) + " " + std::to_string(n) + (n == 1 ? " character" : " characters");
}

bool setting_bool(const settings* s, substring key, bool fallback) {
    const value* v = s ? s->get(key) : nullptr;
    return v && v->is_bool() ? v->as_bool() : fallback;
}

std::string setting_string(const settings* s, substring key) {
    const value* v = s ? s->get(key) : nullptr;
    return v && v->is_string() ? v->as_string().str() : std::string();
}

// The text from the start of the point's line up to the point.
std::u32string text_before(TextBuffer* buffer, int64_t p) { return buffer->substr(Region(line_start(buffer, p), p)); }

// The text cut at every LF; one piece more than there are LFs.
std::vector<std::u32string> split_pieces(const std::u32string& text) {
    std::vector<std::u32string> pieces(1);
    for (char32_t c : text) {
        if (c == U'\n') pieces.emplace_back();
        else pieces.back().push_back(c);
    }
    return pieces;
}

std::u32string normalised(std::u32string text) {
    int32_t state = 0;
    char32_t* end = normalise_line_endings(text.data(), text.data() + text.size(), state);
    text.resize(size_t(end - text.data()));
    return text;
}

// The selection with each empty region replaced by its whole line.
RegionSet with_whole_lines(TextBuffer* buffer, const RegionSet& sel) {
    RegionSet out;
    for (const Region& r : sel) out.add(r.empty() ? full_line_region(buffer, r.b) : r);
    return out;
}

// The text with each LF as the clipboard's line break of this platform (LF itself on X11).
std::u32string with_clipboard_line_breaks(std::u32string text) {
    if (px_clipboard_line_break == U"\n") return text;
    std::u32string out;
    for (char32_t c : text) {
        if (c == U'\n') out += px_clipboard_line_break;
        else out.push_back(c);
    }
    return out;
}

void show_if_any(const SP<TextBufferView>& view) {
    if (!view->sel().empty()) show_regions(view.get(), view->sel(), false);
}

}  // namespace

std::string write_clipboard_extra(const clipboard_extra& extra) {
    byte_writer w;
    w.write_u32(clipboard_extra_version);
    w.write_u8(extra.whole_line ? 1 : 0);
    w.write_string(extra.syntax);
    w.write_string(extra.indentation);
    return std::string(reinterpret_cast<const char*>(w.data()), w.size());
}

clipboard_extra read_clipboard_extra(const std::string& bytes) {
    clipboard_extra out;
    if (bytes.empty()) return out;
    byte_reader r(bytes.data(), bytes.data() + bytes.size());
    uint32_t version = 0;
    r.read_u32(version);
    if (version != clipboard_extra_version) return out;
    uint8_t flag = 0;
    r.read_u8(flag);
    out.whole_line = flag != 0;
    r.read_string(out.syntax);
    r.read_string(out.indentation);
    return out;
}

int32_t copy_to_clipboard(const SP<TextBufferView>& view, int32_t kind) {
    if (!view || view->sel().empty()) return 0;
    TextBuffer* buffer = view->buffer();
    const RegionSet& sel = view->sel();
    bool whole_line = true;
    for (const Region& r : sel) whole_line = whole_line && r.empty();
    const RegionSet regions = whole_line ? with_whole_lines(buffer, sel) : sel;

    std::u32string text;
    bool first = true;
    for (const Region& r : regions) {
        if (r.empty()) continue;
        if (!first) text.push_back(U'\n');
        first = false;
        text += buffer->substr(r);
    }
    if (whole_line && (text.empty() || text.back() != U'\n')) text.push_back(U'\n');
    const int32_t count = int32_t(text.size());
    text = with_clipboard_line_breaks(std::move(text));
    if (text.empty()) return count;

    clipboard_extra extra;
    extra.whole_line = whole_line;
    extra.syntax = setting_string(view->viewSettings().get(), "syntax");
    if (sel.size() == 1) {
        const std::u32string before = text_before(buffer, sel[0].begin());
        if (all_blanks(before)) extra.indentation = utf32_to_utf8(before);
    }
    px_copy_to_clipboard(kind, utf32_to_utf8(text), clipboard_extra_format, write_clipboard_extra(extra));
    if (kind == px_clipboard_system) status(counted("Copied", count));
    return count;
}

void cut_to_clipboard(const SP<TextBufferView>& view) {
    if (!view) return;
    const int32_t n = copy_to_clipboard(view, px_clipboard_system);
    // Only what was copied is erased: with some regions selected the empty carets stay, so no
    // line goes that the clipboard does not hold.
    bool whole_line = true;
    for (const Region& r : view->sel()) whole_line = whole_line && r.empty();
    if (whole_line) {
        const RegionSet lines = with_whole_lines(view->buffer(), view->sel());
        RegionSet& sel = view->mutableSel();
        sel.clear();
        for (const Region& r : lines) sel.add(r);
    }
    erase_selection(view);
    if (n != 0) status(counted("Cut", n));
}

void read_clipboard(int32_t kind, std::u32string& text, clipboard_extra& extra) {
    std::string utf8, bytes;
    px_copy_from_clipboard(kind, &utf8, clipboard_extra_format, &bytes);
    text = utf8_to_utf32(utf8);
    extra = read_clipboard_extra(bytes);
}

std::u32string common_indentation(const std::u32string& text) {
    const std::vector<std::u32string> pieces = split_pieces(text);
    std::u32string common;
    bool have = false;
    for (const std::u32string& piece : pieces) {
        if (all_blanks(piece)) continue;
        const std::u32string lead = leading_whitespace(piece);
        if (!have) {
            common = lead;
            have = true;
            continue;
        }
        size_t n = 0;
        while (n < common.size() && n < lead.size() && common[n] == lead[n]) ++n;
        common.resize(n);
    }
    return common;
}

std::u32string reindented_text(const std::u32string& text, size_t common, const std::u32string& target,
                               bool skip_first) {
    const std::vector<std::u32string> pieces = split_pieces(text);
    std::u32string out;
    for (size_t i = 0; i < pieces.size(); ++i) {
        const std::u32string& piece = pieces[i];
        const bool last = i + 1 == pieces.size();
        if (last && piece.empty()) break;
        if (!piece.empty()) {
            if (!(i == 0 && skip_first)) out += target;
            if (piece.size() > common) out.append(piece, common, std::u32string::npos);
        }
        if (!last) out.push_back(U'\n');
    }
    return out;
}

void paste_from_clipboard(vantrel_text_control* control, RegionSet& regions, int32_t kind, bool adjust,
                          bool multi_line) {
    const SP<TextBufferView>& view = control->view();
    TextBuffer* buffer = view->buffer();
    std::u32string text;
    clipboard_extra extra;
    read_clipboard(kind, text, extra);
    if (text.empty()) return;
    settings* view_settings = view->viewSettings().get();
    const bool widget = setting_bool(view_settings, "is_widget", false);
    SyntaxLoader* syntaxes = control->environment().syntax_manager;

    // A syntax the registry does not know is not taken from another program's clipboard item.
    if (buffer->size() == 0 && !extra.syntax.empty() && !buffer->source() && !widget && view_settings && syntaxes &&
        !syntaxes->scopeForPath(extra.syntax).empty()) {
        view_settings->set("syntax", value(extra.syntax));
        view_settings->notify_observers();
    }

    text = normalised(std::move(text));
    const bool was_empty = buffer->size() == 0;
    bool whole_line = extra.whole_line;
    if (!multi_line) {
        const size_t lf = text.find(U'\n');
        if (lf != std::u32string::npos) text.resize(lf);
        whole_line = false;
    }
    if (!whole_line && adjust && regions.size() == 1) {
        if (all_blanks(text_before(buffer, regions[0].b))) text = utf8_to_utf32(extra.indentation) + text;
    }
    const std::vector<std::u32string> pieces = split_pieces(text);

    if (whole_line) {
        const bool spread = pieces.size() == regions.size();
        for (size_t i = regions.size(); i-- > 0;) {
            std::u32string piece = text;
            if (spread) {
                piece = pieces[i];
                if (i + 1 < pieces.size()) piece.push_back(U'\n');
            }
            buffer->insertCharacters(line_start(buffer, regions[i].begin()), piece);
        }
    } else if (pieces.size() == regions.size() && regions.size() > 1) {
        for (size_t i = regions.size(); i-- > 0;) {
            buffer->eraseCharacters(regions[i]);
            buffer->insertCharacters(regions[i].b, pieces[i]);
        }
    } else if (adjust) {
        const std::u32string common = common_indentation(text);
        RegionSet& sel = view->mutableSel();
        for (size_t i = sel.size(); i-- > 0;) {
            const int64_t g = sel[i].begin();
            std::u32string before = text_before(buffer, g);
            bool skip_first = true;
            if (before.empty()) {
                before = compute_line_indentation(view, g, true);
                skip_first = false;
            }
            buffer->insertCharacters(g, all_blanks(before) ? reindented_text(text, common.size(), before, skip_first)
                                                           : text);
            if (i < sel.size()) buffer->eraseCharacters(sel[i]);
        }
    } else {
        replace_regions_with_text(view, regions, text);
    }
    show_if_any(view);

    if (!was_empty || widget) return;
    if (setting_bool(view_settings, "detect_indentation", false) && kind == px_clipboard_system)
        if (command* detect = control->find_command("detect_indentation")) detect->run(value());
    SyntaxManager* manager = syntaxes ? syntaxes->manager() : nullptr;
    if (!manager || !view_settings) return;
    for (const std::u32string& piece : pieces) {
        if (piece.empty()) continue;
        const std::string found = manager->findSyntaxForFirstLine(usubstring(piece));
        if (!found.empty() && found != setting_string(view_settings, "syntax")) {
            control->load_view_settings(*view_settings, found);
            view_settings->notify_observers();
        }
        break;
    }
}

// ---- commands

bool copy_command::is_enabled(const value&) {
    const SP<TextBufferView>& view = text_control()->view();
    if (view->sel().empty()) return false;
    for (const Region& r : view->sel())
        if (!r.empty()) return true;
    return setting_bool(view->viewSettings().get(), "copy_with_empty_selection", true);
}

void copy_command::run_(const SP<TextBufferView>& view, const value&) { copy_to_clipboard(view, px_clipboard_system); }

void cut_command::run_(const SP<TextBufferView>& view, const value&) { cut_to_clipboard(view); }

namespace {

int32_t clipboard_kind(const value& args) {
    std::string which;
    const value* v = nullptr;
    if (args.get_member("clipboard", v) && v->is_string()) which = v->as_string();
    return which == "selection" ? px_clipboard_selection : px_clipboard_system;
}

}  // namespace

void paste_command::run_(const SP<TextBufferView>& view, const value& args) {
    paste_from_clipboard(text_control(), view->mutableSel(), clipboard_kind(args), false,
                         text_control()->is_multi_line());
}

const char* paste_and_indent_command::description(const value&, inline_buffer& buf) {
    static const char caption[] = "Paste and Indent";
    buf.resize(sizeof caption);
    std::memcpy(buf.data(), caption, sizeof caption);
    buf.resize(sizeof caption - 1);
    return buf.data();
}

void paste_and_indent_command::run_(const SP<TextBufferView>& view, const value& args) {
    paste_from_clipboard(text_control(), view->mutableSel(), clipboard_kind(args), true,
                         text_control()->is_multi_line());
}

void paste_selection_clipboard_command::run(const value& args) {
    // The pointer gives its position in doubles (pixel centres); a binding or a plugin may give
    // integers.
    auto number = [](const value* n) { return n->is_double() ? n->as_double() : double(n->as_int()); };
    double x = 0, y = 0;
    const value* event = nullptr;
    if (args.get_member("event", event) && event->is_object()) {
        const value* n = nullptr;
        if (event->get_member("x", n)) x = number(n);
        if (event->get_member("y", n)) y = number(n);
    }
    control_->paste_selection_clipboard_at(vec2{x, y});
}
