/*
 * Builds a panel around one text control, nested in a scroll area, a one-cell grid and a themed
 * frame. Layout gives the frame the whole panel, and the panel's size hints come back up from that
 * same child. Gaining focus and being reset both hand the text control to the window's callback.
 */
#include "quillet_text/output_panel.h"

#include <utility>

#include "quillet_text/text_line_control.h"
#include "ui/grid_container.h"
#include "ui/themed_control.h"
#include "vantrel/text/text_buffer.h"
#include "vantrel/text/text_buffer_selection.h"
#include "vantrel/text/text_buffer_view.h"
#include "vantrel/ui/text_environment.h"

size_hints output_scroll_area_control::size_hints() {
    ::size_hints h = scroll_area_control::size_hints();
    // Only the preferred height changes: a minimum of 20 gives a preferred height of 120.
    h.preferred.y = 6 * h.min.y;
    return h;
}

// The frame starts at 0,0 because a child is placed relative to its panel. Children after the
// first are not placed.
void fill_with_content(control* panel) {
    if (control* content = panel->first_child)
        control::set_frame(content, rect{0, 0, panel->frame.width(), panel->frame.height()});
}

output_panel::output_panel(std::string name, bool unlisted, result_view_callback on_result_view,
                           const panel_text_environment& text)
    : name_(std::move(name)), unlisted_(unlisted), on_result_view_(std::move(on_result_view)) {
    text_ = create_widget_control(*text.environment, text.canvas, text.services, true);
    SP<themed_container_control> frame(new themed_container_control);
    control::set_theme_class(frame.get(), "panel_control");
    SP<grid_container_control> grid(new grid_container_control(1, 1));
    grid->row_weights = {1.0f};
    grid->column_weights = {1.0f};
    SP<output_scroll_area_control> area(new output_scroll_area_control(text_.get(), text_.get()));
    grid->add_child_at(area.get(), 0, 0, grid_align_top | grid_align_left);
    control::add_child(frame.get(), grid.get());
    control::add_child(this, frame.get());
    control::focus(text_.get(), this);
}

// Defined here because the header only forward-declares the type that text_ refers to.
output_panel::~output_panel() = default;

size_hints output_panel::size_hints() { return first_child ? first_child->size_hints() : control::size_hints(); }

void output_panel::layout() { fill_with_content(this); }

void output_panel::focus_gained() {
    // The callback may be empty, and calling an empty std::function throws.
    if (on_result_view_) on_result_view_(text_.get());
}

SP<TextBufferView> output_panel::text_view() const { return text_->view(); }

void output_panel::reset() {
    TextBufferView* view = text_->view().get();
    view->buffer()->clear(true);
    view->setViewportPosition(vec2{0, 0}, false);
    // Regions are keyed by the buffer's own id for a name, so "match" is translated through the
    // buffer first.
    view->selection()->mutableNamedRegions().erase(view->buffer()->regionName("match"));
    if (on_result_view_) on_result_view_(text_.get());
}
