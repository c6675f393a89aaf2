// Icon toggle buttons: a boolean that tells its listeners when it changes, the themed button that
// shows it as its selected look and flips it when clicked, and the panel that lines such buttons
// up left to right, each in a themed container that knows whether it is at an end of the row.
#pragma once

#include <memory>
#include <string>

#include "core/stream_source.h"
#include "core/value.h"
#include "ui/button.h"
#include "ui/control.h"

// A boolean that tells its listeners when it changes.
class bool_source : public stream_source_base {
public:
    explicit bool_source(bool initial = false) : value_(initial) {}

    bool current() const { return value_; }
    // Stores the value and, when it differs from the current one, tells the listeners.
    void set(bool v);
    // The same, the listeners told when the batch is flushed.
    void set(bool v, change_batch& batch);

private:
    bool value_;
};

class icon_toggle_button_control : public button_control {
public:
    // Follows the model (not owned): selected while it is true. A click sets it to the opposite
    // of its current value. A model destroyed first is let go of.
    explicit icon_toggle_button_control(bool_source* model);
    ~icon_toggle_button_control() override;

    // No properties of its own; parent "button_control".
    static const ::property_class& class_properties();
    const ::property_class& property_class() const override;

    // Null once the model has gone.
    bool_source* model() const;

    // Given by the creator, kept for it.
    const ::value& value() const { return value_; }
    void set_value(::value v) { value_ = std::move(v); }

private:
    void show_model();

    bool_source* model_;
    std::unique_ptr<observer> listener_;
    ::value value_;
};

// A row of themed containers, each holding one control: laid out left to right at their
// preferred sizes from the top, the first marked left, the last right.
class icon_button_panel : public control {
public:
    icon_button_panel();
    ~icon_button_panel() override;

    // No properties of its own; parent "control".
    static const ::property_class& class_properties();
    const ::property_class& property_class() const override;

    // Minimum, maximum and preferred: the children's preferred widths summed, their largest
    // preferred height.
    ::size_hints size_hints() override;
    void layout() override;
    void child_size_hints_changed(control* child) override;

    // A toggle button over the model with the tool tip text and the creator's value, wrapped in
    // a container of the theme class.
    icon_toggle_button_control* add_button(bool_source* model, const std::string& tooltip, ::value v,
                                           const std::string& theme_class);
    // Adds a container of the theme class holding the control and answers the container; every
    // container's edge attributes are set again.
    control* add_wrapped(control* c, const std::string& theme_class);
};
