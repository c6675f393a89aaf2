#include "ui/progress_bar.h"

#include <algorithm>
#include <cmath>

#include "ui/property.h"

progress_bar_control::progress_bar_control() : gauge_(new themed_control) {
    control::set_theme_class(gauge_.get(), "progress_gauge_control");
    control::add_child(this, gauge_.get());
    control::set_needs_layout(this);
}

progress_bar_control::~progress_bar_control() = default;

const property_class& progress_bar_control::class_properties() {
    static ::property_class d = [] {
        ::property_class c;
        ::property_class::init(c, "progress_bar_control", nullptr, &themed_control::class_properties());
        return c;
    }();
    return d;
}

const property_class& progress_bar_control::property_class() const { return class_properties(); }

::size_hints progress_bar_control::size_hints() {
    ::size_hints h;
    if (first_child) h = first_child->size_hints();
    const rect m = content_margin();
    const double dx = m.left + m.right, dy = m.top + m.bottom;
    h.min = {h.min.x + dx, h.min.y + dy};
    h.max = {h.max.x + dx, h.max.y + dy};
    h.preferred = {h.preferred.x + dx, h.preferred.y + dy};
    return h;
}

void progress_bar_control::layout() {
    if (first_child) {
        const rect m = content_margin();
        // At small fractions the scaled right edge would fall left of the margin; the gauge then
        // stays empty instead of turning inside out.
        const double right = std::max(m.left, (frame.width() - m.right) * double(fraction_));
        control::set_frame(first_child, {m.left, m.top, right, frame.height() - m.bottom});
    }
    themed_control::layout();
}

void progress_bar_control::bind(float_source* source) {
    listener_.reset();
    if (!source) return;
    listener_ = std::make_unique<observer>();
    listener_->set_callback([this, source] { set_fraction(source->current()); });
    source->add_listener(listener_.get());
    set_fraction(source->current());
}

void progress_bar_control::set_fraction(float x) {
    x = std::isnan(x) ? 0.0f : std::clamp(x, 0.0f, 1.0f);
    if (x == fraction_) return;
    fraction_ = x;
    control::set_needs_layout(this);
}
