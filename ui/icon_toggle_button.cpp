#include "ui/icon_toggle_button.h"

#include <algorithm>
#include <utility>

#include "ui/themed_control.h"

namespace {

// A themed container that owns the name of its theme class (the control keeps only a pointer).
class icon_button_container : public themed_container_control {
public:
    explicit icon_button_container(std::string theme_class) : class_name_(std::move(theme_class)) {
        control::set_theme_class(this, class_name_.c_str());
    }

private:
    std::string class_name_;
};

}  // namespace

void bool_source::set(bool v) {
    if (v == value_) return;
    value_ = v;
    notify();
}

void bool_source::set(bool v, change_batch& batch) {
    if (v == value_) return;
    value_ = v;
    batch.add_listeners_of(listeners());
}

icon_toggle_button_control::icon_toggle_button_control(bool_source* model) : model_(model) {
    if (model_) {
        listener_ = std::make_unique<observer>();
        listener_->set_callback([this] { show_model(); });
        model_->add_listener(listener_.get());
    }
    set_on_click([this] {
        if (bool_source* m = this->model()) m->set(!m->current());
    });
    show_model();
}

icon_toggle_button_control::~icon_toggle_button_control() = default;

const property_class& icon_toggle_button_control::class_properties() {
    static ::property_class d = [] {
        ::property_class c;
        ::property_class::init(c, "icon_button_control", nullptr, &button_control::class_properties());
        return c;
    }();
    return d;
}

const property_class& icon_toggle_button_control::property_class() const { return class_properties(); }

bool_source* icon_toggle_button_control::model() const {
    // The observer leaves a source that is destroyed, so it still listens only while the model lives.
    return listener_ && !listener_->sources().empty() ? model_ : nullptr;
}

void icon_toggle_button_control::show_model() {
    const bool_source* m = model();
    if (m && m->current()) control::add_theme_attributes(this, attribute_selected, true);
    else control::remove_theme_attributes(this, attribute_selected, true);
}

icon_button_panel::icon_button_panel() = default;

icon_button_panel::~icon_button_panel() = default;

const property_class& icon_button_panel::class_properties() {
    static ::property_class d = [] {
        ::property_class c;
        ::property_class::init(c, "icon_button_panel", nullptr, &control::class_properties());
        return c;
    }();
    return d;
}

const property_class& icon_button_panel::property_class() const { return class_properties(); }

::size_hints icon_button_panel::size_hints() {
    vec2 size;
    for (control* c = first_child; c; c = c->next_sibling) {
        const vec2 p = c->size_hints().preferred;
        size.x += p.x;
        size.y = std::max(size.y, p.y);
    }
    ::size_hints h;
    h.min = h.max = h.preferred = size;
    return h;
}

void icon_button_panel::layout() {
    double x = 0;
    for (control* c = first_child; c; c = c->next_sibling) {
        const vec2 p = c->size_hints().preferred;
        control::set_frame(c, {x, 0, x + p.x, p.y});
        x += p.x;
    }
}

void icon_button_panel::child_size_hints_changed(control*) {
    if (frame.width() != 0 || frame.height() != 0) control::set_needs_layout(this);
    if (parent) parent->child_size_hints_changed(this);
}

icon_toggle_button_control* icon_button_panel::add_button(bool_source* model, const std::string& tooltip, ::value v,
                                                          const std::string& theme_class) {
    SP<icon_toggle_button_control> button(new icon_toggle_button_control(model));
    button->set_tooltip_text(tooltip);
    button->set_value(std::move(v));
    add_wrapped(button.get(), theme_class);
    return button.get();
}

control* icon_button_panel::add_wrapped(control* c, const std::string& theme_class) {
    SP<icon_button_container> container(new icon_button_container(theme_class));
    if (c) control::add_child(container.get(), c);
    control::add_child(this, container.get());
    for (control* k = first_child; k; k = k->next_sibling) {
        uint64_t bits = k->attributes & ~uint64_t(attribute_left | attribute_right);
        if (!k->previous_sibling) bits |= attribute_left;
        if (!k->next_sibling) bits |= attribute_right;
        control::set_attributes(k, bits, true);
    }
    // The row has grown.
    child_size_hints_changed(container.get());
    return container.get();
}
