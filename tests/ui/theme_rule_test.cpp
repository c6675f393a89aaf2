/*
 * Runs animations at explicit times counted from a fixed start, and applies theme rules to small
 * trees of probe_control to see which values arrive. An animation changes its control only when it
 * is stepped, so the tests pick the moment instead of waiting. A rule first has to match the
 * control and its ancestors; its plain values are then set at once, while targets and keyframes
 * may become animations that the control holds. A window keeps a list of the controls that have
 * animations, and that list must follow as they start, end or are destroyed.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "control_fixture.h"
#include "core/clock.h"
#include "support/recording_listener.h"
#include "ui/control_animation.h"
#include "ui/theme.h"

namespace {

// The callers use the result without a check, so the name must be one of the properties
// probe_control declares.
const property* prop(const char* name) { return probe_control::class_properties().find(name); }

// Seconds since 2000 at which the tests start their animations.
constexpr double t0 = 1000.0;

TEST(animations, property_animation_steps_through_time) {
    struct step_case {
        const char* property;
        value from, to;
        float speed;
        int32_t interpolation;
        double at;  // seconds after the start
        value expected;
        bool goes_on;
    };
    const step_case cases[] = {
        {"ratio", value(0.0), value(1.0), 2, 0, 0.25, value(0.5), true},
        {"ratio", value(0.0), value(1.0), 2, 0, 0.5, value(1.0), false},
        {"ratio", value(0.0), value(1.0), 2, 0, 9.0, value(1.0), false},
        {"ratio", value(0.0), value(1.0), 2, 1, 0.25, value(0.5), true},
        {"ratio", value(0.0), value(1.0), 2, 1, 0.125, value(0.15625), true},
        {"ratio", value(0.0), value(1.0), 2, 0, -1.0, value(0.0), true},  // before the start: the start value
        {"count", value(int64_t(0)), value(int64_t(10)), 10, 0, 0.35, value(int64_t(3)), true},
        // Not blended: switches at the half-way point.
        {"tint", value(value::array_t{0, 0, 0, 255}), value(value::array_t{255, 0, 0, 255}), 1, 0, 0.4,
         value(value::array_t{0, 0, 0, 255}), true},
        {"tint", value(value::array_t{0, 0, 0, 255}), value(value::array_t{255, 0, 0, 255}), 1, 0, 0.6,
         value(value::array_t{255, 0, 0, 255}), true},
        // Speeds that would never finish set the target at once.
        {"ratio", value(0.0), value(1.0), 0, 0, 0.0, value(1.0), false},
        {"ratio", value(0.0), value(1.0), -3, 0, 0.0, value(1.0), false},
        {"ratio", value(0.0), value(INFINITY), 1, 0, 0.0, value(INFINITY), false},
    };
    for (const auto& k : cases) {
        SP<probe_control> c(new probe_control);
        // The animation is told only the target, so the start value has to be on the control
        // before it is created.
        prop(k.property)->set(c.get(), k.from);
        property_animation a(t0, k.speed, k.interpolation, c.get(), prop(k.property), k.to);
        EXPECT_EQ(a.step(t0 + k.at), k.goes_on) << k.property << " at " << k.at;
        EXPECT_EQ(prop(k.property)->get(c.get()), k.expected) << k.property << " at " << k.at;
        EXPECT_STREQ(a.property_name(), k.property);
    }
}

// Three keys of 0.1 s last 0.3 s. At 0.25 s the frame is 2, which is 30; at 0.3 s a single run
// ends and keeps 30, while a loop wraps to frame 0. The time 1e9 gives frame 10,000,000,000, more
// than 32 bits hold, and its remainder by 3 is 1, which is 20. Before the start nothing is set and
// count keeps its 0.
TEST(animations, keyframes_step_once_or_loop) {
    std::vector<value> keys{value(int64_t(10)), value(int64_t(20)), value(int64_t(30))};
    struct {
        bool loop;
        double at;
        int32_t expected;
        bool goes_on;
    } cases[] = {{false, -0.5, 0, true},  {false, 0.0, 10, true}, {false, 0.1, 20, true}, {false, 0.25, 30, true},
                 {false, 0.3, 30, false}, {true, 0.3, 10, true},  {true, 0.45, 20, true}, {true, 1e9, 20, true}};
    for (const auto& k : cases) {
        SP<probe_control> c(new probe_control);
        keyframed_property_animation a(t0, 0.1, k.loop, keys, c.get(), prop("count"));
        // The extra nanosecond carries the time past the frame boundary, since t0 + 0.3 - t0 can
        // come out slightly below 0.3 in floating point and would then pick the frame before.
        EXPECT_EQ(a.step(t0 + k.at + 1e-9), k.goes_on) << k.at;
        EXPECT_EQ(c->count_, k.expected) << k.at << (k.loop ? " loop" : "");
    }
    SP<probe_control> c(new probe_control);
    // With no keys there is no frame to choose, so the animation ends on its first step even
    // though it is set to loop.
    keyframed_property_animation empty(t0, 0.1, true, {}, c.get(), prop("count"));
    EXPECT_FALSE(empty.step(t0));
}

TEST(animations, a_control_keeps_one_animation_per_property_and_drops_finished_ones) {
    recording_window w;
    SP<probe_control> c(new probe_control);
    w.attach(c.get());
    control::add_animation(c.get(), new property_animation(t0, 1, 0, c.get(), prop("ratio"), value(1.5)));
    EXPECT_EQ(w.animated, (std::vector<control*>{c.get()}));
    // Takes the place of the animation towards 1.5. The control holds the object from
    // add_animation on, so the test keeps the pointer only to compare it.
    auto* replacement = new property_animation(t0, 1, 0, c.get(), prop("ratio"), value(0.0));
    control::add_animation(c.get(), replacement);
    control::add_animation(c.get(),
                           new keyframed_property_animation(t0, 1, true, {value(int64_t(1))}, c.get(), prop("count")));
    EXPECT_EQ(c->animations.size(), 2u);
    EXPECT_EQ(control::find_animation(c.get(), "ratio"), replacement);
    // The window lists controls, not animations: three additions still make one entry.
    EXPECT_EQ(w.animated.size(), 1u);

    EXPECT_TRUE(control::step_animations(c.get(), t0 + 10));  // the ratio one ends, the loop goes on
    EXPECT_EQ(c->animations.size(), 1u);
    EXPECT_EQ(c->ratio_, 0.0);
    // This was the last animation, so removing it also takes the control off the window's list.
    control::remove_animation(c.get(), "count");
    EXPECT_TRUE(c->animations.empty());
    EXPECT_TRUE(w.animated.empty());
}

TEST(animations, a_control_destroyed_while_animating_leaves_its_window_list) {
    recording_window w;
    SP<probe_control> root(new probe_control);
    w.attach(root.get());
    auto* child = new probe_control;
    control::add_child(root.get(), child);
    control::add_animation(child, new property_animation(t0, 1, 0, child, prop("ratio"), value(2.0)));
    ASSERT_EQ(w.animated, (std::vector<control*>{child}));
    // Destroyed without leaving the tree first: the parent lets go of its children.
    root->first_child = nullptr;
    // Both links are cut by hand, without the control functions that would normally detach the
    // child. Its destruction alone therefore has to clear the window's entry, which would
    // otherwise point at a freed control.
    child->parent = nullptr;
    child->release();
    EXPECT_TRUE(w.animated.empty());
}

theme_rule rule_for(const char* cls, uint64_t attributes = 0) {
    theme_rule r;
    r.selector.class_name = cls;
    r.selector.attributes = attributes;
    return r;
}

// The tree is A, then B, then the control. All attributes a selector names must be set, and extra
// ones on the control do no harm, so selected matches while selected with pressed does not. An
// empty class name matches any class. matches() looks at the control alone, so the ancestor cases
// go through apply_rule.
TEST(theme_rules, selectors_match_class_attributes_and_ordered_ancestors) {
    SP<probe_control> outer(new probe_control), middle(new probe_control), c(new probe_control);
    control::set_theme_class(outer.get(), "A");
    control::set_theme_class(middle.get(), "B");
    control::add_child(outer.get(), middle.get());
    control::add_child(middle.get(), c.get());
    c->attributes = attribute_selected | attribute_hover;

    struct {
        theme_rule rule;
        bool applies;
    } cases[] = {
        {rule_for("probe_control", attribute_selected), true},
        {rule_for("probe_control", attribute_selected | attribute_pressed), false},
        {rule_for("other"), false},
        {rule_for(""), true},
    };
    // Parents are listed from the outermost inwards. "A, B" fits the tree and "B, A" does not.
    theme_rule ab = rule_for("probe_control"), ba = rule_for("probe_control"), skip = rule_for("probe_control");
    ab.parents = {{"A", 0}, {"B", 0}};
    ba.parents = {{"B", 0}, {"A", 0}};
    skip.parents = {{"A", 0}};  // not a direct parent: still an ancestor
    for (auto& k : cases) EXPECT_EQ(k.rule.selector.matches(c.get()), k.applies) << k.rule.selector.class_name;

    for (auto [rule, applies] : {std::pair{ab, true}, std::pair{ba, false}, std::pair{skip, true}}) {
        // Cleared for each case, or the 5 set by a rule that applied would still be there when the
        // next one should not apply.
        c->count_ = 0;
        rule.values.push_back({"count", value(int64_t(5))});
        apply_rule(rule, c.get(), false);
        EXPECT_EQ(c->count_, applies ? 5 : 0);
    }
}

// A plain value ends the running animation of its property even when animating is allowed; the
// next step would otherwise overwrite 0.25. The unknown name sits in the middle to show that the
// values after it are still set.
TEST(theme_rules, plain_values_cancel_animations_and_unknown_names_are_logged) {
    recording_listener log;
    add_log_listener(&log);
    SP<probe_control> c(new probe_control);
    control::add_animation(c.get(), new property_animation(t0, 1, 0, c.get(), prop("ratio"), value(2.0)));
    theme_rule r = rule_for("probe_control");
    r.values = {{"ratio", value(0.25)}, {"bogus", value(1)}, {"count", value(int64_t(3))}};
    apply_rule(r, c.get(), true);
    EXPECT_EQ(c->ratio_, 0.25);
    EXPECT_EQ(c->count_, 3);
    EXPECT_EQ(control::find_animation(c.get(), "ratio"), nullptr);
    remove_log_listener(&log);
    EXPECT_EQ(log.texts(), (std::vector<std::string>{"no such prop bogus"}));
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].function, "apply_rule");
}

TEST(theme_rules, targets_animate_only_when_asked_and_when_different) {
    // apply_rule takes the start time from the clock, so the clock is set to t0 to make the later
    // step at t0 + 0.5 exactly half a second in.
    set_test_time_us(int64_t(t0 * 1e6));
    SP<probe_control> c(new probe_control);
    theme_rule r = rule_for("probe_control");
    r.targets = {{"ratio", value(0.5 + 1e-9), 1.0f, false}};  // nearly the current 0.5
    apply_rule(r, c.get(), true);
    EXPECT_TRUE(c->animations.empty());

    // From 0.5 to 1.5 at speed 1 takes one second, and smoothstep passes through the middle value,
    // 1.0, at half time.
    r.targets = {{"ratio", value(1.5), 1.0f, true}};
    apply_rule(r, c.get(), true);
    ASSERT_EQ(c->animations.size(), 1u);
    EXPECT_TRUE(control::step_animations(c.get(), t0 + 0.5));
    EXPECT_DOUBLE_EQ(c->ratio_, 1.0);  // smoothstep half way

    apply_rule(r, c.get(), false);  // without animation: at once
    EXPECT_TRUE(c->animations.empty());
    EXPECT_EQ(c->ratio_, 1.5);

    // A looping keyframe animates even without the flag; a non-looping one jumps to its end.
    r.targets.clear();
    r.keyframed = {{"count", {value(int64_t(1)), value(int64_t(2))}, 0.1, true}};
    apply_rule(r, c.get(), false);
    EXPECT_NE(control::find_animation(c.get(), "count"), nullptr);
    r.keyframed[0].loop = false;
    apply_rule(r, c.get(), false);
    EXPECT_EQ(control::find_animation(c.get(), "count"), nullptr);
    EXPECT_EQ(c->count_, 2);
    clear_test_time();
}

// The theme is set on the parent and reaches the child through the tree. Of two matching rules the
// later overwrites only what it names: count becomes 2, and flag stays true from the first.
TEST(theme_rules, a_theme_applies_its_rules_in_order_and_resets_on_change) {
    SP<theme> first(new theme), second(new theme);
    theme_rule a = rule_for("probe_control"), b = rule_for("probe_control");
    a.values = {{"count", value(int64_t(1))}, {"flag", value(true)}};
    b.values = {{"count", value(int64_t(2))}};
    first->rules = {a, b};  // the later rule wins
    SP<probe_control> parent(new probe_control), child(new probe_control);
    control::add_child(parent.get(), child.get());
    control::set_theme(parent.get(), first);
    EXPECT_EQ(child->count_, 2);
    EXPECT_TRUE(child->flag_);

    second->rules = {b};
    control::set_theme(parent.get(), second);
    EXPECT_FALSE(child->flag_);  // reset to its default, no rule sets it now
    EXPECT_EQ(child->count_, 2);

    // Attribute changes re-apply the theme.
    theme_rule hover = rule_for("probe_control", attribute_hover);
    hover.values = {{"count", value(int64_t(9))}};
    // The rule is added to a theme already in use and changes nothing by itself. It takes effect
    // when the new attribute makes the child apply the theme again.
    second->rules.push_back(hover);
    control::add_theme_attributes(child.get(), attribute_hover, false);
    EXPECT_EQ(child->count_, 9);
}

}  // namespace
