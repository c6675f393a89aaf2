/*
 * Carries selected text between a text control and the platform's drag and drop, in both
 * directions. Going out, start_text_drag_out hands a drag_drop_helper to the window, and the first
 * move event makes it run the platform drag with a text_drag_source, whose finish erases the
 * dragged regions if the outcome was a move. Coming in, platform_drop_data stores the offered
 * effects, the enter and over calls answer from them and track the drop point, and platform_drop
 * inserts the text. The last part collapses the selection when the control loses the primary
 * selection.
 */
#include "vantrel/ui/text_drag_drop.h"

#include <memory>
#include <string>

#include "core/clock.h"
#include "core/settings.h"
#include "core/utf.h"
#include "px/event.h"
#include "ui/window_impl.h"
#include "vantrel/text/text_buffer.h"
#include "vantrel/text/text_buffer_selection.h"
#include "vantrel/text/text_buffer_view.h"
#include "vantrel/ui/vantrel_text_control.h"

namespace {

constexpr const char* drag_area_name = "drag_area";

vec2 relative_to(const rect& area, vec2 p) { return vec2{p.x - area.left, p.y - area.top}; }

struct shared_data_deleter {
    void operator()(px_shared_data* d) const { delete d; }
};

}  // namespace

// ---- drag_drop_helper

drag_drop_helper::drag_drop_helper(vantrel_text_control* control, int32_t button, vec2 text_point)
    : control_(control), view_(control->view()), button_(button), press_point_(text_point) {}

int32_t drag_drop_helper::handle_event(const px_event& event) {
    if (event.type == px_event_button) {
        // The gesture ends only with the release, a click count of 0, of the button that started
        // it; other button events leave it running.
        if (event.button.clicks != 0 || event.button.button != button_) return goes_on;
        // A click on the selection without moving places a caret there.
        TextBuffer* b = view_->buffer();
        b->beginEdit("");
        // The caret goes to where the press was, not to where the release is reported.
        const int64_t offset = view_->textAtPoint(press_point_);
        RegionSet& sel = view_->mutableSel();
        sel.clear();
        sel.add(Region(offset, offset));
        b->endEdit(false);
        return over;
    }
    if (event.type == px_event_move) {
        drag_out();
        return over;
    }
    return not_used;
}

// Several regions go out as one text joined by newlines: "ab" and "cd" become "ab\ncd".
void drag_drop_helper::drag_out() {
    TextBuffer* b = view_->buffer();
    std::string text;
    bool first = true;
    for (const Region& r : view_->sel()) {
        if (!first) text += '\n';
        first = false;
        text += utf32_to_utf8(b->substr(r));
    }
    ::window* w = control_->window_;
    px_window* pw = w ? w->platform_window() : nullptr;
    b->beginEdit("");
    std::unique_ptr<px_shared_data, shared_data_deleter> data(px_create_shared_data());
    data->set_text(text);
    // The source is a local and the data is deleted right after the call, so neither may be used
    // once px_do_drag has returned.
    text_drag_source source(view_);
    px_do_drag(pw, data.get(), &source, px_drop_copy | px_drop_move);
    data.reset();
    b->endEdit(false);
}

// ---- text_drag_source

text_drag_source::text_drag_source(SP<TextBufferView> view) : view_(std::move(view)) {
    TextBufferSelection* selection = view_->selection();
    // The drag needs its own record of the regions, because a drop into the same view replaces the
    // selection with the inserted text before finish runs.
    selection->mutableNamedRegions()[view_->buffer()->regionName(drag_area_name)].regions = view_->sel();
}

void text_drag_source::finish(int32_t effect) {
    TextBuffer* b = view_->buffer();
    TextBufferSelection* selection = view_->selection();
    const InternedString name = b->regionName(drag_area_name);
    if (effect == px_drop_move) {
        auto it = selection->mutableNamedRegions().find(name);
        if (it != selection->mutableNamedRegions().end()) {
            // A copy, so that the loop's indexes and offsets stay put whatever the erasing does to
            // the set in the view. Going backwards keeps the remaining offsets valid: with 2-4 and
            // 8-10, erasing 2-4 first would shift the second region to 6-8.
            const RegionSet dragged = it->second.regions;
            b->beginEdit("");
            for (size_t i = dragged.size(); i-- > 0;) b->eraseCharacters(dragged[i]);
            b->endEdit(false);
        }
    }
    selection->mutableNamedRegions().erase(name);
}

// ---- the text control's side

void vantrel_text_control::start_text_drag_out(vec2 text_point, int32_t button) {
    auto* w = dynamic_cast<window_impl*>(window_);
    if (!w) return;
    SP<drag_handler> helper(new drag_drop_helper(this, button, text_point));
    w->start_drag(helper.get());
}

bool vantrel_text_control::platform_drop_data(px_shared_data* data, int32_t effect) {
    // The effects are kept for the platform_drag_over calls that follow, even when the data has no
    // text and the answer is false.
    drop_effects_ = effect;
    return data && data->has_text();
}

int32_t vantrel_text_control::platform_drag_enter(vec2 point, px_shared_data* data) {
    drop_hovering_ = true;
    return platform_drag_over(point, data);
}

int32_t vantrel_text_control::platform_drag_over(vec2 point, px_shared_data*) {
    drop_point_ = point;
    caret_blink_start_ = now_seconds();
    refresh_carets();
    // A move is preferred: with both bits set the answer is move, and copy is given only when move
    // is not on offer.
    if (drop_effects_ & px_drop_move) return px_drop_move;
    if (drop_effects_ & px_drop_copy) return px_drop_copy;
    return px_drop_none;
}

void vantrel_text_control::platform_drag_leave(px_shared_data*) {
    drop_hovering_ = false;
    refresh_carets();
}

bool vantrel_text_control::platform_drop(vec2 point, px_shared_data* data) {
    SP<vantrel_text_control> hold(this);
    drop_hovering_ = false;
    refresh_carets();
    TextBufferView* view = view_.get();
    const vec2 q = view->scaleByZoom(relative_to(text_area_in_window(), point));
    // Text dropped onto the selection is refused before any edit begins, so dragging a selection
    // onto itself changes nothing.
    if (view->isInSelection(q)) return false;
    const int64_t at = view->layoutToText(q);
    if (!data || !data->has_text()) return true;
    TextBuffer* b = buffer();
    b->beginEdit("");
    const int64_t n = b->insertCharacters(at, utf8_to_utf32(data->get_text()));
    RegionSet& sel = view->mutableSel();
    sel.clear();
    // The dropped text ends up selected: 3 characters inserted at 5 give the region 5-8.
    sel.add(Region(at, at + n));
    b->endEdit(false);
    return true;
}

// ---- the primary selection

void vantrel_text_control::primary_owner::release() {
    // The release below may give up the last other reference to the control, which the line after
    // it still reads.
    SP<vantrel_text_control> hold(control_);
    control_->release();
    // While the control is taking the primary selection again itself, letting go of the old claim
    // does not count as a loss.
    if (!control_->retaking_primary_) control_->primary_selection_lost();
}

void vantrel_text_control::primary_selection_lost() {
    // The platform may let go of a control long after it left its window, when what it was made
    // with (canvas, view services) may be gone; such a control shows no selection to collapse.
    if (!torn_down_ && window_) {
        const settings* s = view_->viewSettings().get();
        const value* v = s ? s->get("clear_selection") : nullptr;
        // Only an explicit false keeps the selection; a missing setting or one that is not a
        // boolean counts as true.
        if (!(v && v->is_bool() && !v->as_bool())) {
            TextBuffer* b = buffer();
            b->beginEdit("clear_selection");
            RegionSet& sel = view_->mutableSel();
            // Each region shrinks to its b end, so (3, 7) becomes a caret at 7 and (7, 3) one at
            // 3. Regions sharing that end, such as (3, 7) and (9, 7), turn into equal carets,
            // which removeDuplicates then merges.
            for (size_t i = 0; i < sel.size(); ++i) sel.set(i, Region(sel[i].b, sel[i].b));
            sel.removeDuplicates();
            b->endEdit(true);
        }
    }
}
