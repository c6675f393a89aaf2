/*
 * Maps command arguments to caret, selection, scroll, tag and bookmark operations on a view. Small
 * readers fetch one typed argument each and report a miss, so a command can give up before it
 * changes anything. Movement names become an enum value or a class mask, and one move function
 * then does the work. Bookmarks live in the selection object's named region sets under a key taken
 * from the arguments, so toggling, stepping, clearing and the indexed menu entries share one set
 * when they are given the same name. Jumps to a bookmark install the new selection first and
 * scroll to it afterwards.
 */
#include "vantrel/ui/selection_commands.h"

#include <cmath>
#include <cstring>
#include <string>

#include "core/settings.h"
#include "core/utf.h"
#include "vantrel/text/text_buffer.h"
#include "vantrel/text/text_buffer_selection.h"
#include "vantrel/text/text_buffer_view.h"
#include "vantrel/ui/caret_moves.h"
#include "vantrel/ui/show_region.h"
#include "vantrel/ui/tag_matching.h"
#include "vantrel/ui/vantrel_text_control.h"

namespace {

// The fallback is returned whenever get_bool reports failure, whatever it may have left in out.
bool arg_bool(const value& args, const char* key, bool fallback) {
    bool out = fallback;
    return args.get_bool(key, out) ? out : fallback;
}

// On failure out keeps what the caller put there; the same holds for the two number readers below.
bool arg_string(const value& args, const char* key, std::string& out) {
    const value* v = nullptr;
    if (!args.get_member(key, v) || !v->is_string()) return false;
    out = v->as_string();
    return true;
}

// Accepts integers and doubles alike, so 3 and 3.0 read the same.
bool arg_number(const value& args, const char* key, double& out) {
    const value* v = nullptr;
    if (!args.get_member(key, v) || !v->is_number()) return false;
    out = v->is_int() ? double(v->as_int()) : v->as_double();
    return true;
}

// Truncates toward zero: 2.9 gives 2 and -0.5 gives 0. NaN and infinity are refused first, because
// converting them to an integer is undefined.
bool arg_integer(const value& args, const char* key, int64_t& out) {
    double d = 0;
    if (!arg_number(args, key, d) || !std::isfinite(d)) return false;
    out = int64_t(std::trunc(d));
    return true;
}

// A view without settings and a key that is not set both read as false.
bool view_setting(TextBufferView* view, const char* key) {
    const SP<settings>& s = view->viewSettings();
    const value* v = s ? s->get(key) : nullptr;
    return v && v->as_bool();
}

// How "move" moves, by the value of "by".
enum class move_kind {
    // Stands for a name that is not in the table: "move" is then disabled, and running it does
    // nothing.
    none,
    characters,
    stops,
    words,
    word_ends,
    word_boundaries,
    subwords,
    subword_ends,
    subword_boundaries,
    line_boundaries,
    lines,
    whole_lines,
    pages
};

// The match is exact and case-sensitive. Some kinds have two spellings, such as "wordends" and
// "word_ends", and both must stay in the table for either to work.
move_kind kind_of(const std::string& by) {
    static const struct {
        const char* name;
        move_kind kind;
    } kinds[] = {{"characters", move_kind::characters},
                 {"stops", move_kind::stops},
                 {"words", move_kind::words},
                 {"wordends", move_kind::word_ends},
                 {"word_ends", move_kind::word_ends},
                 {"wordboundaries", move_kind::word_boundaries},
                 {"word_boundaries", move_kind::word_boundaries},
                 {"subwords", move_kind::subwords},
                 {"subword_ends", move_kind::subword_ends},
                 {"subword_boundaries", move_kind::subword_boundaries},
                 {"line_boundaries", move_kind::line_boundaries},
                 {"lines", move_kind::lines},
                 {"wholelines", move_kind::whole_lines},
                 {"pages", move_kind::pages}};
    for (const auto& k : kinds)
        if (by == k.name) return k.kind;
    return move_kind::none;
}

// Each argument that is true adds its bit, so word_begin and empty_line together give a mask of
// those two classes; with none set the mask is 0.
uint32_t stop_mask(const value& args) {
    static const struct {
        const char* name;
        uint32_t bit;
    } stops[] = {{"word_begin", class_word_begin},         {"word_end", class_word_end},
                 {"punct_begin", class_punct_begin},       {"punct_end", class_punct_end},
                 {"sub_word_begin", class_sub_word_begin}, {"sub_word_end", class_sub_word_end},
                 {"line_begin", class_line_begin},         {"line_end", class_line_end},
                 {"empty_line", class_empty_line}};
    uint32_t mask = 0;
    for (const auto& s : stops)
        if (arg_bool(args, s.name, false)) mask |= s.bit;
    return mask;
}

// Either half of a pair selects its kind: "(" and ")" both mean round. Text of another length,
// such as "()", or another character falls back to the buffer's own kinds.
uint32_t bracket_kinds_of(const value& args, TextBuffer* buffer) {
    std::string text;
    if (arg_string(args, "brackets", text) && text.size() == 1) {
        switch (text[0]) {
        case '(':
        case ')': return brackets_round;
        case '[':
        case ']': return brackets_square;
        case '{':
        case '}': return brackets_curly;
        case '<':
        case '>': return brackets_angle;
        default: break;
        }
    }
    return buffer->bracketKinds();
}

// Bookmarks: the named region set of the "name" argument.
std::string bookmark_key(const value& args) {
    std::string name;
    return arg_string(args, "name", name) ? name : std::string("bookmarks");
}

// Gives write access, indexing by what regionName returns for the key. Commands that only read use
// find_bookmarks instead, which takes the key itself and can answer null.
NamedRegions& bookmarks(TextBufferView* view, const value& args) {
    return view->selection()->mutableNamedRegions()[view->buffer()->regionName(bookmark_key(args))];
}

const NamedRegions* find_bookmarks(TextBufferView* view, const value& args) {
    return view->selection()->findNamedRegions(bookmark_key(args));
}

// Only a and b are copied into the new selection; anything else the passed region carries stays
// behind. The final true asks for centring, which takes effect only when the target is off screen.
void select_one(TextBufferView* view, const Region& region) {
    const RegionSet out(Region(region.a, region.b));
    install_selection(view, out);
    show_region(view, region, true);
}

// The bookmark that next_bookmark goes to; the set is not empty.
Region next_bookmark_of(TextBufferView* view, const RegionSet& set) {
    const RegionSet& sel = view->sel();
    // Measured from the a end of the last selected region; with no selection the search starts at
    // offset 0.
    const int64_t point = sel.empty() ? 0 : sel[sel.size() - 1].a;
    // The comparison is strict, so a caret sitting on a bookmark moves on from it. With marks at
    // 10, 40 and 90, offset 40 leads to 90, and from 90 nothing is greater, so the search wraps to
    // the first mark, 10.
    for (const Region& r : set)
        if (r.begin() > point) return r;
    return set[0];
}

}  // namespace

void select_all_command::run_(const SP<TextBufferView>& view, const value&) { select_all(view.get()); }

void invert_selection_command::run_(const SP<TextBufferView>& view, const value&) { invert_selection(view.get()); }

// Both "by" and "forward" are required, as in run_. In an ordinary view each known kind is
// enabled; in a widget, moves by lines or characters are enabled only when they could have an
// effect.
bool move_command::is_enabled(const value& args) {
    std::string by;
    bool forward = false;
    if (!arg_string(args, "by", by) || !args.get_bool("forward", forward)) return false;
    const move_kind kind = kind_of(by);
    if (kind == move_kind::none) return false;
    TextBufferView* view = text_control()->view().get();
    if (!view_setting(view, "is_widget")) return true;
    // While the completion list is showing, a line move drives that list, so it stays enabled even
    // if the caret has no line to go to.
    if (kind == move_kind::lines)
        return text_control()->isAutoCompleteVisible() ||
               would_move_by_lines(view, forward, arg_bool(args, "extend", false));
    if (kind == move_kind::characters) return can_move_by_characters(view, forward);
    return true;
}

void move_command::run_(const SP<TextBufferView>& view_ref, const value& args) {
    std::string by;
    bool forward = false;
    if (!args.is_object() || !arg_string(args, "by", by) || !args.get_bool("forward", forward)) return;
    const bool extend = arg_bool(args, "extend", false);
    TextBufferView* view = view_ref.get();
    switch (kind_of(by)) {
    case move_kind::none: return;
    case move_kind::characters: move_by_characters(view, forward, extend); return;
    case move_kind::stops: {
        std::string separators;
        // Only a separators string that was given is passed on; otherwise the parameter keeps its
        // default. The converted text is a local, so the pointer to it is valid only until
        // move_to_class returns.
        if (arg_string(args, "separators", separators)) {
            const std::u32string text = utf8_to_utf32(separators);
            move_to_class(view, forward, extend, stop_mask(args), &text);
        } else {
            move_to_class(view, forward, extend, stop_mask(args));
        }
        return;
    }
    // The word and subword kinds are fixed masks for the same function that "stops" calls with a
    // mask built from the arguments.
    case move_kind::words: move_to_class(view, forward, extend, mask_words); return;
    case move_kind::word_ends: move_to_class(view, forward, extend, mask_word_ends); return;
    case move_kind::word_boundaries: move_to_class(view, forward, extend, mask_word_boundaries); return;
    case move_kind::subwords: move_to_class(view, forward, extend, mask_subwords); return;
    case move_kind::subword_ends: move_to_class(view, forward, extend, mask_subword_ends); return;
    case move_kind::subword_boundaries: move_to_class(view, forward, extend, mask_subword_boundaries); return;
    case move_kind::line_boundaries: move_by_line_boundaries(view, forward, extend); return;
    case move_kind::lines: {
        vantrel_text_control* c = text_control();
        if (c->isAutoCompleteVisible()) {
            // With cycling on, each line move goes to the completion list. With it off, moving
            // forward from the last entry or back from the first matches neither branch and falls
            // through to an ordinary caret move.
            const bool cycle = view_setting(view, "auto_complete_cycle");
            if (forward && (cycle || !c->completion_last_selected())) {
                c->select_next_completion();
                return;
            }
            if (!forward && (cycle || !c->completion_first_selected())) {
                c->select_prev_completion();
                return;
            }
        }
        move_by_lines(view, forward, extend, view_setting(view, "move_to_limit_on_up_down"));
        return;
    }
    // "extend" has no influence here, since this move does not take it.
    case move_kind::whole_lines: move_by_whole_lines(view, forward); return;
    case move_kind::pages: move_by_pages(view, forward, extend); return;
    }
}

void move_to_command::run_(const SP<TextBufferView>& view_ref, const value& args) {
    std::string to;
    if (!args.is_object() || !arg_string(args, "to", to)) return;
    const bool extend = arg_bool(args, "extend", false);
    TextBufferView* view = view_ref.get();
    // A name outside this chain moves nothing. "force_outer" is read for brackets alone.
    if (to == "bol") move_to_line_start(view, true, extend);
    else if (to == "hardbol") move_to_line_start(view, false, extend);
    else if (to == "eol") move_to_line_end(view, true, extend);
    else if (to == "hardeol") move_to_line_end(view, false, extend);
    else if (to == "bof") move_to_text_start(view, extend);
    else if (to == "eof") move_to_text_end(view, extend);
    else if (to == "brackets") move_to_matching_bracket(view, extend, arg_bool(args, "force_outer", false));
}

void expand_selection_command::run_(const SP<TextBufferView>& view_ref, const value& args) {
    std::string to;
    if (!args.is_object() || !arg_string(args, "to", to)) return;
    TextBufferView* view = view_ref.get();
    // The two line forms differ only in the flag. For brackets, the "brackets" argument can narrow
    // the search to one kind; without it the buffer decides.
    if (to == "line") expand_to_lines(view, true);
    else if (to == "line_without_eol") expand_to_lines(view, false);
    else if (to == "word") expand_to_words(view);
    else if (to == "scope") expand_to_scope(view);
    else if (to == "brackets") expand_selection_to_brackets(view, bracket_kinds_of(args, view->buffer()));
    else if (to == "tag") expand_selection_to_tag(view);
    else if (to == "indentation") expand_to_indentation(view);
}

void scroll_lines_command::run_(const SP<TextBufferView>& view, const value& args) {
    if (!args.is_object()) return;
    double amount = 0;
    // A missing amount leaves 0, which keeps the vertical position. Positive amounts scroll toward
    // the start of the text: 3 with a line height of 20 moves the viewport up by 60. The closing
    // true lets a lone caret follow into the visible lines.
    arg_number(args, "amount", amount);
    scroll_lines(view.get(), float(amount), 0.0f, false, true);
}

void select_lines_command::run_(const SP<TextBufferView>& view, const value& args) {
    if (!args.is_object()) return;
    select_lines(view.get(), arg_bool(args, "forward", true));
}

void close_tag_command::run_(const SP<TextBufferView>& view, const value& args) {
    close_tag(view.get(), arg_bool(args, "insert_slash", false));
}

void toggle_bookmark_command::run_(const SP<TextBufferView>& view, const value& args) {
    NamedRegions& set = bookmarks(view.get(), args);
    const std::string key = bookmark_key(args);
    // Written on each toggle, so a set that had no attributes yet receives them together with its
    // first mark.
    set.scope = view->buffer()->regionName(key);
    set.icon = view->buffer()->regionName("bookmark");
    set.flags = 144;
    // A copy, so the loop walks the selection as it was when the command started.
    const RegionSet sel = view->sel();
    for (const Region& r : sel) {
        // Nothing to compare with yet, so the region becomes a mark at once. Later regions in the
        // loop are tested against marks added by earlier ones.
        if (set.regions.empty()) {
            set.regions.add(Region(r.a, r.b));
            continue;
        }
        bool removed = false;
        // Runs from the back so that erase shifts only entries already visited: removing index 2
        // of 4 leaves 0 and 1 in place. There is no early exit, so a region touching two marks
        // removes both.
        for (size_t i = set.regions.size(); i-- > 0;) {
            if (r.touches(set.regions[i])) {
                set.regions.erase(i);
                removed = true;
            }
        }
        // A region that removed something adds nothing; that is what makes the command a toggle.
        if (removed) set.regions.countChanges(1);
        else set.regions.add(Region(r.a, r.b));
    }
}

void next_bookmark_command::run_(const SP<TextBufferView>& view, const value& args) {
    const NamedRegions* set = find_bookmarks(view.get(), args);
    // The empty case has to stop here, because next_bookmark_of falls back to the first element.
    if (!set || set->regions.empty()) return;
    select_one(view.get(), next_bookmark_of(view.get(), set->regions));
}

void prev_bookmark_command::run_(const SP<TextBufferView>& view, const value& args) {
    const NamedRegions* set = find_bookmarks(view.get(), args);
    if (!set || set->regions.empty()) return;
    const RegionSet& sel = view->sel();
    const int64_t point = sel.empty() ? 0 : sel[sel.size() - 1].a;
    const RegionSet& marks = set->regions;
    // The last mark is the default, which gives the wrap-around. With marks at 10, 40 and 90,
    // offset 40 finds 10, since 90 and 40 are not before it; from offset 10 nothing qualifies and
    // 90 remains.
    Region chosen = marks[marks.size() - 1];
    for (size_t i = marks.size(); i-- > 0;) {
        if (marks[i].end() < point) {
            chosen = marks[i];
            break;
        }
    }
    select_one(view.get(), chosen);
}

void clear_bookmarks_command::run_(const SP<TextBufferView>& view, const value& args) {
    // Write access is taken only once the set is known to exist. Its regions go, while its scope,
    // icon and flags stay.
    if (find_bookmarks(view.get(), args)) bookmarks(view.get(), args).regions.clear();
}

void select_all_bookmarks_command::run_(const SP<TextBufferView>& view, const value& args) {
    const NamedRegions* set = find_bookmarks(view.get(), args);
    if (!set || set->regions.empty()) return;
    // Copied before the jump changes the selection, since the set is held by the view's selection
    // object and is still needed afterwards.
    const RegionSet marks = set->regions;
    // The jump must come first: it scrolls to the bookmark after the old caret, and the assignment
    // below then replaces the single region it selected. The other way round, the search would
    // start from the last mark, and select_one would discard the full set.
    select_one(view.get(), next_bookmark_of(view.get(), marks));
    view->mutableSel() = marks;
}

namespace {

// The bookmark numbered "index"; false when there is none.
bool indexed_bookmark(vantrel_text_control* c, const value& args, Region& out, bool& has_index, bool& empty) {
    int64_t index = 0;
    // has_index and empty are filled in even when the result is false, so that the caption can
    // tell a missing index, an empty set and an index past the end apart.
    has_index = arg_integer(args, "index", index);
    const NamedRegions* set = find_bookmarks(c->view().get(), args);
    empty = !set || set->regions.empty();
    // The index counts from 0, so three marks accept 0 to 2. The negative test has to precede the
    // cast, which would turn -1 into a huge unsigned number.
    if (!has_index || index < 0 || empty || size_t(index) >= set->regions.size()) return false;
    out = set->regions[size_t(index)];
    return true;
}

// Copies the terminating zero as well, then shrinks the size by one so that the zero sits just
// past the counted text. This relies on a shrinking resize leaving the bytes alone. The returned
// pointer belongs to buf and lasts only as long as its contents do.
const char* write_caption(const std::string& caption, inline_buffer& buf) {
    buf.resize(caption.size() + 1);
    std::memcpy(buf.data(), caption.c_str(), caption.size() + 1);
    buf.resize(caption.size());
    return buf.data();
}

}  // namespace

const char* select_bookmark_command::description(const value& args, inline_buffer& buf) {
    Region mark;
    bool has_index = false, empty = false;
    const bool found = indexed_bookmark(text_control(), args, mark, has_index, empty);
    if (!has_index) return text_command::description(args, buf);
    // Read a second time because indexed_bookmark does not hand the number back.
    int64_t index = 0;
    arg_integer(args, "index", index);
    // Only entry 0 carries this text, so a menu with several indexed entries shows it once; the
    // others get an empty caption.
    if (index == 0 && empty) return write_caption("(No Bookmarks)", buf);
    if (!found) return write_caption("", buf);
    int32_t row = 0, col = 0;
    text_control()->buffer()->rowcol(mark.begin(), row, col);
    return write_caption("Line " + std::to_string(row + 1), buf);
}

bool select_bookmark_command::is_enabled(const value& args) {
    Region mark;
    bool has_index = false, empty = false;
    return indexed_bookmark(text_control(), args, mark, has_index, empty);
}

bool select_bookmark_command::is_visible(const value& args) {
    Region mark;
    bool has_index = false, empty = false;
    if (indexed_bookmark(text_control(), args, mark, has_index, empty)) return true;
    // Entry 0 remains visible without a bookmark, while is_enabled is false for it; this is the
    // entry that shows the "no bookmarks" caption.
    int64_t index = -1;
    return arg_integer(args, "index", index) && index == 0;
}

void select_bookmark_command::run_(const SP<TextBufferView>& view, const value& args) {
    Region mark;
    bool has_index = false, empty = false;
    // The index is resolved again at the time of running, so one that is out of range by then does
    // nothing.
    if (indexed_bookmark(text_control(), args, mark, has_index, empty)) select_one(view.get(), mark);
}

void context_menu_command::run(const value& args) {
    // Passed on unchanged when there is no event object. With an event, a missing coordinate
    // counts as 0 instead.
    vec2 point{-1.0, -1.0};
    const value::object_t* event = nullptr;
    if (args.get_object("event", event)) {
        const value& e = args.as_object().at("event");
        double x = 0, y = 0;
        arg_number(e, "x", x);
        arg_number(e, "y", y);
        point = vec2{x, y};
    }
    control_->show_context_menu(point);
}

void drag_select_command::run(const value& args) {
    const bool additive = arg_bool(args, "additive", false), subtractive = arg_bool(args, "subtractive", false);
    const value::object_t* event = nullptr;
    // Adding and subtracting exclude each other, and a drag cannot start without the event that
    // holds its position.
    if ((additive && subtractive) || !args.get_object("event", event)) return;
    const value& e = args.as_object().at("event");
    double x = 0, y = 0, button = 0;
    arg_number(e, "x", x);
    arg_number(e, "y", y);
    arg_number(e, "button", button);
    std::string by;
    const value* v = nullptr;
    if (args.get_member("by", v) && v->is_string()) by = v->as_string();
    const vec2 point{x, y};
    // Everything except "words" and "columns" goes to drag_select, where "lines" is merely a flag;
    // a missing "by" therefore drags by characters or whatever that call does without the flag.
    // "extend" matters only on this last path.
    if (by == "words") control_->drag_select_words(point, int32_t(button), additive, subtractive);
    else if (by == "columns") control_->drag_select_columns(point, int32_t(button), additive, subtractive);
    else
        control_->drag_select(point, int32_t(button), additive, subtractive, arg_bool(args, "extend", false),
                              by == "lines");
}

// This command and the two below read no arguments, so a function bound to a name replaces a class
// of their own. The object comes from new, and nothing here keeps a pointer to it.
command* make_split_selection_into_lines_command(vantrel_text_control* control) {
    return new bound_text_command(control, "split_selection_into_lines",
                                  [](const SP<TextBufferView>& view) { split_selection_into_lines(view.get()); });
}

command* make_single_selection_command(vantrel_text_control* control) {
    return new bound_text_command(control, "single_selection",
                                  [](const SP<TextBufferView>& view) { single_selection(view.get()); });
}

command* make_fold_tag_attributes_command(vantrel_text_control* control) {
    return new bound_text_command(control, "fold_tag_attributes",
                                  [](const SP<TextBufferView>& view) { fold_tag_attributes(view.get()); });
}
