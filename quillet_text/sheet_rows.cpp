/*
 * Builds the controls that show a sheet in the side bar and in a tab strip, and reads the sheet
 * back out of a drag payload. Side bar rows and tab labels both take their text from
 * sheet_label_text and read the sheet's dirty and semi-transient state while they are being built.
 * A side bar row also places its own button and label, and closes its sheet through the list: it
 * asks first, then removes, then forgets the sheet.
 */
#include "quillet_text/sheet_rows.h"

#include <algorithm>
#include <cmath>

#include "quillet_text/sheet_list.h"

namespace {

vec2 preferred(control* c) { return c->size_hints().preferred; }

void size_to_preferred(control* c) {
    const vec2 p = preferred(c);
    control::set_frame(c, {0, 0, p.x, p.y});
}

}  // namespace

sheet* sheet_drag_data::query(substring type) const {
    return type == substring(sheet_drag_type) ? sheet_.get() : nullptr;
}

// The dynamic_cast gives null both for a null payload and for one of another type, so callers need
// a single test. The result is a bare pointer kept alive by the payload; callers that go on to
// change the list wrap it in an SP first.
sheet* dragged_sheet(drag_data* data) {
    auto* d = dynamic_cast<sheet_drag_data*>(data);
    return d ? d->query(sheet_drag_type) : nullptr;
}

std::string sheet_label_text(const sheet* s) {
    std::string text = s->name();
    // A sheet named "a.txt" with the detail "src" reads "a.txt — src"; without a detail the name
    // stands alone.
    if (!s->get_label_detail().empty()) text += " \u2014 " + s->get_label_detail();
    return text;
}

SP<fading_label_control> make_tab_label(sheet* s) {
    SP<fading_label_control> label(new fading_label_control(sheet_label_text(s)));
    control::set_theme_class(label.get(), "tab_label");
    label->set_tooltip_text(s->display_path());
    size_to_preferred(label.get());
    // sheet_tab_control copies these bits and the background colour when it wraps the label, so
    // both have to be set before the label is returned.
    uint64_t bits = 0;
    if (s->is_dirty()) bits |= attribute_dirty;
    if (sheet_list::is_semi_transient(s)) bits |= attribute_transient;
    if (bits) control::add_theme_attributes(label.get(), bits, false);
    label->set_background_color(color(s->tab_background()));
    label->set_color(color(s->tab_foreground()));
    return label;
}

SP<label_control> make_open_files_header(int32_t group, int32_t group_count) {
    SP<label_control> label(
        new label_control(group_count == 1 ? std::string("OPEN FILES") : "GROUP " + std::to_string(group + 1)));
    control::set_theme_class(label.get(), "sidebar_heading");
    size_to_preferred(label.get());
    return label;
}

// ---- meta_info_control

meta_info_control::meta_info_control(sheet_list* list, SP<sheet> s)
    : list_(list), sheet_(std::move(s)), button_(new button_control),
      label_(new label_control(sheet_label_text(sheet_.get()))) {
    control::set_theme_class(label_.get(), "sidebar_label");
    label_->set_tooltip_text(sheet_->display_path());
    size_to_preferred(label_.get());
    if (sheet_list::is_semi_transient(sheet_.get())) add_theme_attributes(label_.get(), attribute_transient, false);

    control::set_theme_class(button_.get(), "close_button");
    const rect m = button_->content_margin();
    // The button is given no content here, so its margins alone make its size: 8 on each side
    // gives a width of 16.
    set_frame(button_.get(), {0, 0, m.left + m.right, m.top + m.bottom});
    if (sheet_->is_dirty()) add_theme_attributes(button_.get(), attribute_dirty, false);

    const double button_h = button_->frame.height(), label_h = label_->frame.height();
    const double height = std::max(button_h, label_h);
    const double left = button_->frame.right + 1;
    // The lower of the two is centred against the taller, rounded to whole pixels. With a button
    // 16 high and a label 21 high, the button's top is round(2.5) = 3.
    if (label_h < height) {
        const double top = std::round((height - label_h) / 2);
        set_frame(label_.get(), {left, top, left + label_->frame.width(), top + label_h});
    } else {
        set_frame(label_.get(), {left, 0, left + label_->frame.width(), label_h});
        const double top = std::round((height - button_h) / 2);
        set_frame(button_.get(), {0, top, button_->frame.width(), top + button_h});
    }
    frame = {0, 0, label_->frame.right, height};
    add_child(this, button_.get());
    add_child(this, label_.get());

    // The button belongs to the row, so a counted reference in its click closure would form a
    // cycle and neither would be freed. The weak one also turns a click after the row's end into
    // nothing.
    weak_ref<meta_info_control> self(this);
    button_->set_on_click([self] {
        if (meta_info_control* row = self.get()) row->close_clicked();
    });
}

meta_info_control::~meta_info_control() = default;

// Removing the sheet may make the list's tables drop this very row, so hold keeps it alive until
// sheet_ has been cleared, and s keeps the sheet alive through the removal. A refused confirmation
// leaves row and list as they are. Once sheet_ is null, a second click ends at the first test.
void meta_info_control::close_clicked() {
    SP<control> hold(this);
    SP<sheet> s = sheet_;
    if (!s || !list_) return;
    // Any question about unsaved changes then refers to the visible tab.
    if (s->needs_save()) list_->focus_sheet(s.get());
    if (!s->confirm_close(control::px_window(this))) return;
    list_->remove_sheet(s.get(), remove_sheet_close);
    sheet_ = nullptr;
}

// Places the children left to right at their preferred sizes, then fits the row around them:
// widths of 16 and 80 make 16 + 1 + 80 = 97. The row's own left and top are kept.
void meta_info_control::layout() {
    double x = 0, height = 0;
    for (control* c = first_child; c; c = c->next_sibling) {
        const vec2 p = preferred(c);
        if (c != first_child) x += 1;
        set_frame(c, {x, 0, x + p.x, p.y});
        x += p.x;
        height = std::max(height, p.y);
    }
    const rect r{frame.left, frame.top, frame.left + x, frame.top + height};
    // The parent is told only of a real change in size; telling it after every layout could set
    // off another layout without end.
    if (r == frame) return;
    set_frame(this, r);
    if (parent) parent->child_size_hints_changed(this);
}

// Only marks the row; the next layout measures the children again and passes a changed size on to
// the parent.
void meta_info_control::child_size_hints_changed(control*) { set_needs_layout(this); }
