// The progress bar: a themed control showing a fraction 0..1 as the width of its gauge child,
// optionally following a source of floats.
#pragma once

#include <memory>

#include "core/stream_source.h"
#include "ui/themed_control.h"

// A source of one float that tells its listeners when the value changes.
class float_source : public stream_source_base {
public:
    virtual float current() const = 0;
};

class progress_bar_control : public themed_control {
public:
    // Makes the gauge (theme class "progress_gauge_control") and marks itself for layout.
    progress_bar_control();
    ~progress_bar_control() override;

    // No properties of its own; parent "themed_control".
    static const ::property_class& class_properties();
    const ::property_class& property_class() const override;

    ::size_hints size_hints() override;
    void layout() override;

    // Follows the source: its value now and after each change, replacing an earlier source.
    // Null unbinds.
    void bind(float_source* source);
    // Clamped to 0..1, NaN as 0; a different value marks the bar for layout.
    void set_fraction(float x);
    float fraction() const { return fraction_; }

    control* gauge() const { return gauge_.get(); }

private:
    SP<themed_control> gauge_;
    float fraction_ = 0;
    std::unique_ptr<observer> listener_;
};
