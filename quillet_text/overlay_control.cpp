/*
 * Builds the overlay property class once, on first use, with control's as parent, and shares it
 * between both accessors.
 */
#include "quillet_text/overlay_control.h"

const property_class& overlay_control::class_properties() {
    static ::property_class d = [] {
        ::property_class c;
        ::property_class::init(c, "overlay_control", nullptr, &control::class_properties());
        return c;
    }();
    return d;
}

const property_class& overlay_control::property_class() const { return class_properties(); }
