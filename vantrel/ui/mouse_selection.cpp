/*
 * Turns presses in the text control into selections, and the pointer moves that follow into
 * extensions of them. A press that starts a selection drag opens an edit on the buffer, sets the
 * first selection and makes a drag handler, whose destructor holds the matching endEdit. The
 * handler keeps the selection as it was at the press and rebuilds the whole result from it on each
 * update, so text is released again when the pointer goes back. Moves drive the updates while the
 * pointer is over the control, and ticks do so once it is outside or the view has scrolled.
 */
#include "vantrel/ui/mouse_selection.h"

#include <algorithm>
#include <cmath>

#include "core/settings.h"
#include "px/clipboard.h"
#include "px/event.h"
#include "ui/window_impl.h"
#include "vantrel/text/text_buffer.h"
#include "vantrel/text/text_buffer_view.h"
#include "vantrel/ui/caret_moves.h"
#include "vantrel/ui/clipboard_commands.h"
#include "vantrel/ui/edit_operations.h"
#include "vantrel/ui/result_navigation.h"
#include "vantrel/ui/show_region.h"
#include "vantrel/ui/vantrel_text_control.h"

namespace {

vec2 relative_to(const rect& area, vec2 p) { return vec2{p.x - area.left, p.y - area.top}; }

bool inside(const rect& r, vec2 p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

// A match lets a handler's update return early, so pointer moves that change no region neither
// scroll the view nor call notifyUndo.
bool same_regions(const RegionSet& a, const RegionSet& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!a[i].sameEnds(b[i])) return false;
    return true;
}

// Puts the b end last when forward and first otherwise, whatever the order of r: a region from 9
// to 4 becomes 4 to 9 forward and stays 9 to 4 backward.
Region directed(const Region& r, bool forward) {
    const Region out(r.begin(), r.end());
    return forward ? out : Region(out.b, out.a);
}

// The fallback covers a view without settings, a missing key and a value that is not a bool.
bool setting_on(const TextBufferView* view, const char* key, bool fallback) {
    const settings* s = view->viewSettings().get();
    const value* v = s ? s->get(key) : nullptr;
    return v && v->is_bool() ? v->as_bool() : fallback;
}

// The window's drag enabler runs the handler; false when the control is in no such window.
bool give_to_window(control* c, drag_handler* handler) {
    auto* w = dynamic_cast<window_impl*>(c->window_);
    if (!w || !w->drag_enabler) return false;
    w->start_drag(handler);
    return true;
}

// Key presses and characters end a drag and go on; the release of the drag's button ends it.
int32_t answer_event(const px_event& event, int32_t button) {
    switch (event.type) {
    case px_event_key: return event.key.pressed ? drag_handler::over_pass_on : drag_handler::not_used;
    case px_event_character: return drag_handler::over_pass_on;
    case px_event_button:
        // A new press, or the release of another button, leaves the drag running.
        return event.button.clicks == 0 && event.button.button == button ? drag_handler::over : drag_handler::goes_on;
    default: return drag_handler::not_used;
    }
}

// Must run exactly once for each edit a press opened, which is why only the handlers' destructors
// call it. The caret correction comes before endEdit so that it still belongs to the press's edit.
void close_press_edit(TextBufferView* view) {
    RegionSet& sel = view->mutableSel();
    sel = drag_end_selection(view, sel);
    view->buffer()->endEdit(false);
}

}  // namespace

// ---- column rows, the end of a drag and the cursor

int32_t text_beam_cursor(TextBufferView* view) {
    const ColorF& b = view->style().globals.background;
    // All three channels have to be below one half, so a strongly blue background such as 0.1,
    // 0.1, 0.9 gets 1.
    return b.r < 0.5f && b.g < 0.5f && b.b < 0.5f ? 2 : 1;
}

void add_column_rows(TextBufferView* view, vec2 a, vec2 b, bool subtractive, RegionSet& set) {
    const double h = view->lineHeight();
    // With a height of zero the row count below would divide by zero and the loop would never
    // advance.
    if (h <= 0.0) return;
    const double step = b.y > a.y ? h : -h;
    const double left = std::min(a.x, b.x), right = std::max(a.x, b.x);
    std::vector<Region> rows;
    rows.reserve(size_t(std::ceil(std::abs(b.y - a.y) / h)) + 1);
    bool any_wide = false;
    // The first row lies on a.y itself and b.y is included. With a height of 20, a.y 10 and b.y 55
    // the rows are at 10, 30 and 50. Equal y values take the negative step and still give one row.
    for (double y = a.y; step > 0 ? y <= b.y : y >= b.y; y += step) {
        const int64_t l = view->layoutToText(vec2{left, y}), r = view->layoutToText(vec2{right, y});
        rows.push_back(a.x > b.x ? Region(r, l) : Region(l, r));
        if (l != r) any_wide = true;
    }
    // A second pass is needed because any_wide is known only after every row has been mapped. If
    // all rows are empty they go in as a column of carets; if one has width, rows whose two edges
    // map to the same offset are dropped.
    for (const Region& row : rows) {
        if (any_wide && row.empty()) continue;
        if (subtractive) set.subtract(row);
        else set.add(row);
    }
}

RegionSet drag_end_selection(TextBufferView* view, const RegionSet& selection) {
    const bool command_mode = setting_on(view, "command_mode", false);
    TextBuffer* buffer = view->buffer();
    RegionSet out = selection;
    for (size_t i = 0; i < out.size(); ++i) {
        const Region& r = out[i];
        if (!r.empty() || !command_mode) continue;
        const int64_t b = r.b;
        // In "ab\ncd" a caret at 2 moves to 1. On an empty line the character before is a newline
        // too, so the caret stays and does not jump to the line above. The bounds tests come first
        // to keep both charAt calls inside the buffer.
        if (b > 0 && b < buffer->size() && buffer->charAt(b) == U'\n' && buffer->charAt(b - 1) != U'\n')
            out.set(i, Region(b - 1, b - 1));
    }
    return out;
}

// ---- text_drag_handler

text_drag_handler::text_drag_handler(vantrel_text_control* control, vec2 point, int32_t button, int64_t press_offset,
                                     bool subtractive, bool extend, bool by_lines, bool by_words,
                                     const RegionSet& press_selection, const Region& press_region)
    : control_(control), view_(control->view()), button_(button), press_offset_(press_offset),
      subtractive_(subtractive), extend_(extend), by_lines_(by_lines), by_words_(by_words),
      press_selection_(press_selection), press_region_(press_region), last_point_(point),
      last_scroll_(view_->viewportPosition()) {}

text_drag_handler::~text_drag_handler() { close_press_edit(view_.get()); }

int32_t text_drag_handler::handle_event(const px_event& event) {
    if (event.type == px_event_move) {
        last_point_ = vec2{event.move.x, event.move.y};
        // Outside the visible part only the position is stored; tick then does the updates, so
        // scrolling goes on while the pointer rests there.
        if (inside(control::visible_rect_in_window(control_.get()), last_point_)) update(last_point_);
        return goes_on;
    }
    return answer_event(event, button_);
}

int32_t text_drag_handler::cursor() { return text_beam_cursor(view_.get()); }

void text_drag_handler::tick(double) {
    // The second condition catches a view that scrolled under a resting pointer: the same window
    // point now lies over other text.
    if (!inside(control::visible_rect_in_window(control_.get()), last_point_) ||
        view_->viewportPosition() != last_scroll_)
        update(last_point_);
}

void text_drag_handler::update(vec2 point) {
    TextBufferView* view = view_.get();
    TextBuffer* buffer = view->buffer();
    const int64_t a = view->textAtPoint(relative_to(control_->text_area_in_window(), point));
    Region n(a, a);
    if (by_lines_) n = full_line_region(buffer, a);
    else if (by_words_) n = word_region_inside(view, a);
    // The press region stays covered whichever way the drag goes. With a press at 10 in the word 8
    // to 12 and the pointer at 3 in the word 2 to 5, the result spans 2 to 12 with its b end at 2,
    // because 10 is not below 3.
    Region c = directed(press_region_.cover(n), press_offset_ < a);
    // An extending drag starts from the last region before the press instead. From 5 to 9, a
    // pointer at 20 gives 5 to 20, and a pointer at 2 gives 9 to 2, so the b end follows the
    // pointer.
    if (extend_ && !press_selection_.empty()) {
        c = press_selection_[press_selection_.size() - 1].cover(n);
        if (c.b != a) c = Region(c.b, c.a);
    }
    RegionSet next = press_selection_;
    if (subtractive_) next.subtract(c);
    else next.add(c);
    if (same_regions(next, view->sel())) return;
    view->mutableSel() = next;
    show_point(view, a, false, true);
    buffer->notifyUndo();
    // Read after show_point, so that tick does not take the scroll made here for one from
    // elsewhere.
    last_scroll_ = view->viewportPosition();
}

// ---- rect_drag_handler

rect_drag_handler::rect_drag_handler(vantrel_text_control* control, int32_t button, vec2 press_layout_point,
                                     const RegionSet& press_selection, bool subtractive, vec2 point)
    : control_(control), button_(button), view_(control->view()), press_point_(press_layout_point),
      press_selection_(press_selection), subtractive_(subtractive), last_point_(point),
      last_scroll_(view_->viewportPosition()) {}

rect_drag_handler::~rect_drag_handler() { close_press_edit(view_.get()); }

int32_t rect_drag_handler::handle_event(const px_event& event) {
    if (event.type == px_event_move) {
        last_point_ = vec2{event.move.x, event.move.y};
        if (inside(control::visible_rect_in_window(control_.get()), last_point_)) update(last_point_);
        return goes_on;
    }
    return answer_event(event, button_);
}

int32_t rect_drag_handler::cursor() { return text_beam_cursor(view_.get()); }

void rect_drag_handler::tick(double) {
    if (!inside(control::visible_rect_in_window(control_.get()), last_point_) ||
        view_->viewportPosition() != last_scroll_)
        update(last_point_);
}

void rect_drag_handler::update(vec2 point) {
    TextBufferView* view = view_.get();
    // Brings the pointer into the layout coordinates that press_point_ already uses, since
    // add_column_rows needs both corners in the same space.
    const vec2 z = view->scaleByZoom(relative_to(control_->text_area_in_window(), point));
    RegionSet next = press_selection_;
    add_column_rows(view, press_point_, z, subtractive_, next);
    if (same_regions(next, view->sel())) return;
    view->mutableSel() = next;
    show_point(view, view->layoutToText(z), false, true);
    view->buffer()->notifyUndo();
    last_scroll_ = view->viewportPosition();
}

// ---- the text control's presses

rect vantrel_text_control::text_area_in_window() const { return view_->text_area_rect(control::rect_in_window(this)); }

void vantrel_text_control::drag_select(vec2 point, int32_t button, bool additive, bool subtractive, bool extend,
                                       bool by_lines) {
    // Keeps the control alive to the end of the method, even if a call below drops the other
    // references to it.
    SP<vantrel_text_control> hold(this);
    TextBufferView* view = view_.get();
    TextBuffer* b = buffer();
    const vec2 q = relative_to(text_area_in_window(), point);
    // A press on selected text may begin dragging that text out. This returns before beginEdit, as
    // no selection handler will exist to close an edit.
    if (view->style().drag_text && !by_lines && view->isInSelection(view->scaleByZoom(q))) {
        start_text_drag_out(q, button);
        return;
    }
    RegionSet s = view->sel();
    int64_t f = view->textAtPoint(q);
    Region r(f, f);
    // A press in the gutter takes whole lines, and so does the drag that follows it.
    const rect visible = control::visible_rect_in_window(this);
    if (point.x < visible.left + view->gutterWidth()) by_lines = true;
    if (by_lines) {
        r = full_line_region(b, f);
        // The line's start becomes the press offset, so a pointer further along the same line
        // already counts as forward in update.
        f = r.a;
    }
    if (extend && !view->sel().empty()) {
        r = view->sel()[view->sel().size() - 1].cover(r);
        if (r.b != f) r = Region(r.b, r.a);
    }
    // An extending press keeps the old regions, because the handler needs the last one as its
    // starting region.
    if (!additive && !subtractive && !extend) s.clear();
    if (!control::is_focused(this)) control::focus(this);
    b->beginEdit("");
    // Copied before r goes in. After extending 5 to 9 up to 20, a drag back to 12 must give 5 to
    // 12; with r in the copy, the text up to 20 would stay selected.
    const RegionSet press_selection = s;
    if (subtractive) s.subtract(r);
    else s.add(r);
    view->mutableSel() = s;
    show_point(view, f, false, true);
    SP<drag_handler> handler(
        new text_drag_handler(this, point, button, f, subtractive, extend, by_lines, false, press_selection, r));
    // Out of a window nothing would end the drag: the edit closes with the handler here.
    give_to_window(this, handler.get());
    handler = nullptr;
    b->notifyUndo();
}

void vantrel_text_control::drag_select_words(vec2 point, int32_t button, bool additive, bool subtractive) {
    SP<vantrel_text_control> hold(this);
    TextBufferView* view = view_.get();
    TextBuffer* b = buffer();
    const rect area = text_area_in_window();
    // Left of the text area the whole buffer is selected, or, when subtracting, the selection
    // collapses to a caret at 0. No drag follows, so the edit is closed right here.
    if (point.x < area.left) {
        if (subtractive) {
            b->beginEdit("");
            view->mutableSel() = RegionSet(Region(0, 0));
        } else {
            b->beginEdit("select_all");
            select_all(view);
        }
        b->endEdit(false);
        return;
    }
    const int64_t f = view->textAtPoint(relative_to(area, point));
    // A press that find_result accepts ends here, before any edit is opened or the selection is
    // touched.
    if (find_result(view_, f, result_callback)) return;
    const Region r = word_region_at(view, f);
    b->beginEdit("");
    RegionSet& sel = view->mutableSel();
    if (subtractive) {
        sel.subtract(r);
    } else {
        if (!additive) sel.clear();
        sel.add(r);
    }
    show_point(view, r.a, false, true);
    // The selection handed over already includes r, or already lacks it when subtracting. That
    // does not hold a later drag back, since update covers the pressed word each time anyway.
    SP<drag_handler> handler(
        new text_drag_handler(this, point, button, f, subtractive, false, false, true, view->sel(), r));
    give_to_window(this, handler.get());
    handler = nullptr;
    b->notifyUndo();
}

void vantrel_text_control::drag_select_columns(vec2 point, int32_t button, bool additive, bool subtractive) {
    SP<vantrel_text_control> hold(this);
    TextBufferView* view = view_.get();
    TextBuffer* b = buffer();
    if (!control::is_focused(this)) control::focus(this);
    b->beginEdit("");
    if (!additive && !subtractive) view->mutableSel().clear();
    const vec2 q = relative_to(text_area_in_window(), point);
    const int64_t d = view->textAtPoint(q);
    show_point(view, d, false, true);
    const vec2 z = view->scaleByZoom(q);
    // Taken before the caret at d is added or subtracted. Each update makes the press row anew,
    // and a caret kept in this copy would remain even where a wide drag skips empty rows.
    const RegionSet press_selection = view->sel();
    RegionSet& sel = view->mutableSel();
    if (subtractive) sel.subtract(Region(d, d));
    else sel.add(Region(d, d));
    SP<drag_handler> handler(new rect_drag_handler(this, button, z, press_selection, subtractive, point));
    give_to_window(this, handler.get());
    handler = nullptr;
    b->notifyUndo();
}

void vantrel_text_control::paste_selection_clipboard_at(vec2 point) {
    SP<vantrel_text_control> hold(this);
    const rect area = text_area_in_window();
    if (point.x < area.left) return;
    TextBufferView* view = view_.get();
    const int64_t d = view->textAtPoint(relative_to(area, point));
    TextBuffer* b = buffer();
    b->beginEdit("");
    // The paste is given its own set with one caret under the pointer, not the view's selection.
    RegionSet at(Region(d, d));
    paste_from_clipboard(this, at, px_clipboard_selection, false, is_multi_line());
    b->endEdit(false);
    control::focus(this);
}

int32_t vantrel_text_control::text_cursor_at(vec2 point) {
    TextBufferView* view = view_.get();
    const vec2 q = relative_to(text_area_in_window(), point);
    // The same test as in drag_select, so the cursor differs from the text beam where a press
    // would drag the selected text out.
    if (view->style().drag_text && view->isInSelection(view->scaleByZoom(q))) return 0;
    const rect visible = control::visible_rect_in_window(this);
    return point.x - visible.left > view->gutterWidth() ? text_beam_cursor(view) : 0;
}

bool vantrel_text_control::cursor_at(vec2 point, int32_t* cursor) {
    // A null cursor skips the lookup; the answer is true for every point.
    if (cursor) *cursor = text_cursor_at(point);
    return true;
}
