/*
 * Exercises the property tables that let code read and write a control's members by name with
 * JSON-like values. A class has one table, linked to its parent's, and find walks that chain to a
 * property object. The same property object serves all instances, so get, set and reset take the
 * control as an argument. The tests cover conversion to the member's type, defaults, names hidden
 * by a subclass, and properties that reach into a member object.
 */
#include <gtest/gtest.h>

#include "control_fixture.h"
#include "core/json.h"

namespace {

value json(const char* text) {
    value v;
    EXPECT_TRUE(parse_json(text, v)) << text;
    return v;
}

// One write by name and the value read back afterwards. The result is compared as a parsed value,
// so spacing in the JSON text does not matter.
struct conversion_case {
    const char* property;
    const char* input;     // JSON
    const char* expected;  // JSON of what get answers afterwards
};

// Each case starts from a fresh control; a refused value leaves the default.
const conversion_case conversions[] = {
    {"tint", "[255, 0, 0]", "[255, 0, 0, 255]"},
    {"tint", "[1.9, 0, 0, 128]", "[1, 0, 0, 128]"},
    {"tint", "[256, 513, -1]", "[0, 1, 255, 255]"},
    {"tint", "\"red\"", "[255, 255, 255, 255]"},
    {"tint", "[1, 2]", "[255, 255, 255, 255]"},
    {"tint", "[1, 2, \"x\"]", "[255, 255, 255, 255]"},
    {"margin", "4", "[4.0, 4.0, 4.0, 4.0]"},
    {"margin", "[0, 6]", "[0.0, 6.0, 0.0, 6.0]"},
    {"margin", "[1, 2, 3.5, 4]", "[1.0, 2.0, 3.5, 4.0]"},
    {"margin", "[1, 2, 3]", "[0.0, 0.0, 0.0, 0.0]"},
    {"offset", "3", "[3.0, 3.0]"},
    {"offset", "[1, 2.5]", "[1.0, 2.5]"},
    {"offset", "[1, 2, 3]", "[0.0, 0.0]"},
    {"count", "2.7", "2"},
    {"count", "-2.7", "-2"},
    {"count", "4294967297", "1"},
    {"count", "true", "0"},
    {"flag", "1", "false"},
    {"flag", "true", "true"},
    {"opacity", "0.25", "0.25"},
    {"opacity", "3", "3.0"},
    {"opacity", "\"1\"", "1.0"},
    {"ratio", "2", "2.0"},
    {"ratio", "null", "0.5"},
};

// Colour parts are cut to whole numbers and wrapped to 8 bits, so 513 becomes 1 and -1 becomes
// 255, and a missing alpha is 255. An integer wraps at 32 bits: 4294967297 is 2^32 + 1 and becomes
// 1. One number fills all sides of a margin, and two repeat as a pair, while a list of the wrong
// length is refused.
TEST(properties, convert_values_by_member_type) {
    for (const auto& c : conversions) {
        SP<probe_control> p(new probe_control);
        property* prop = p->property_class().find(c.property);
        ASSERT_NE(prop, nullptr) << c.property;
        prop->set(p.get(), json(c.input));
        EXPECT_EQ(prop->get(p.get()), json(c.expected)) << c.property << " from " << c.input;
    }
}

TEST(properties, default_and_reset) {
    SP<probe_control> p(new probe_control);
    property* opacity = p->property_class().find("opacity");
    EXPECT_TRUE(opacity->is_default(p.get()));
    opacity->set(p.get(), value(0.5));
    EXPECT_FALSE(opacity->is_default(p.get()));
    opacity->reset(p.get());
    EXPECT_EQ(p->opacity_, 1.0f);
    // Written straight to the member to skip any conversion. NaN equals nothing, itself included,
    // so it never passes for the default.
    p->opacity_ = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(opacity->is_default(p.get()));
}

// The search starts at the class itself and goes on to its parent only when the name is missing
// there.
TEST(properties, lookup_walks_parent_classes) {
    static ::property_class child;
    static bool made = false;
    // The class object is static and the test body can run more than once in a process, so the
    // table is filled the first time only.
    if (!made) {
        // A subclass whose own "count" hides the parent's.
        property_map* m = property_map::create();
        add_property<probe_control, int32_t, int32_t>(m, "count", &probe_control::count, &probe_control::set_count, 7);
        ::property_class::init(child, "probe_child", m, &probe_control::class_properties());
        made = true;
    }
    property* own = child.find("count");
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, probe_control::class_properties().find("count"));
    // The same object, not a copy: an inherited property is the parent's own.
    EXPECT_EQ(child.find("tint"), probe_control::class_properties().find("tint"));
    EXPECT_EQ(child.find("nothing"), nullptr);
    // The search goes upwards only, so a base class does not see what a subclass adds.
    EXPECT_EQ(control::class_properties().find("tint"), nullptr);
}

// A sub-object with properties of its own, held by a control.
struct box {
    float alpha_ = 1.0f;
    // Counts setter calls, which shows whether a write was skipped or merely stored the same value
    // again.
    int32_t sets = 0;
    float alpha() const { return alpha_; }
    void set_alpha(float a) {
        alpha_ = a;
        ++sets;
    }
    static const ::property_class& class_properties() {
        // The lambda runs on the first call and its result is kept, so every caller gets the same
        // table.
        static ::property_class d = [] {
            ::property_class c;
            property_map* m = property_map::create();
            add_property<box, float, float>(m, "alpha", &box::alpha, &box::set_alpha, 1.0f);
            ::property_class::init(c, "box", m, nullptr);
            return c;
        }();
        return d;
    }
};

class boxed_control : public control {
public:
    box layer0;
    // Reading goes through this const access and writing through the other, so a control can tell
    // when its sub-object is about to change.
    const box& layer() const { return layer0; }
    box& layer_for_writing() { return layer0; }
    static const ::property_class& class_properties() {
        static ::property_class d = [] {
            ::property_class c;
            property_map* m = property_map::create();
            // The box's properties are offered on the control under the prefix, so its "alpha" is
            // found as "layer0.alpha".
            add_compound_properties<boxed_control, box>(m, "layer0", box::class_properties(), &boxed_control::layer,
                                                        &boxed_control::layer_for_writing);
            ::property_class::init(c, "boxed_control", m, &control::class_properties());
            return c;
        }();
        return d;
    }
    // Without this override, a lookup through the instance would start at the base class and miss
    // the layer's properties.
    const ::property_class& property_class() const override { return class_properties(); }
};

// A write goes from the control to its box and on to the box's setter, but only if the value
// differs from the current one.
TEST(properties, compound_properties_reach_the_sub_object_and_skip_equal_values) {
    SP<boxed_control> c(new boxed_control);
    property* alpha = c->property_class().find("layer0.alpha");
    ASSERT_NE(alpha, nullptr);
    EXPECT_STREQ(alpha->name(), "layer0.alpha");
    alpha->set(c.get(), value(1.0));  // already so: the setter is not called
    EXPECT_EQ(c->layer0.sets, 0);
    alpha->set(c.get(), value(0.5));
    EXPECT_EQ(c->layer0.alpha_, 0.5f);
    EXPECT_EQ(c->layer0.sets, 1);
    EXPECT_FALSE(alpha->is_default(c.get()));
    // Goes back to 1.0, the default registered with the box's own property.
    alpha->reset(c.get());
    EXPECT_EQ(c->layer0.alpha_, 1.0f);
}

}  // namespace
