/*
 * Decides whether a rule selects a control and then writes its plain values, its targets and its
 * keyframes, in that order. Properties the control lacks or doesn't report as themed are skipped.
 * Without animation targets are set at once, while looping keyframes still run.
 */
#include "ui/theme_rule.h"

#include <cstring>

#include "core/clock.h"
#include "core/log.h"
#include "ui/control.h"
#include "ui/control_animation.h"
#include "ui/property.h"

bool theme_selector::matches(const control* c) const {
    if (!class_name.empty() && class_name != control::theme_class(c)) return false;
    // Extra bits on the control do no harm: a selector of 0x9 matches 0xB but not 0x1.
    return (c->attributes & attributes) == attributes;
}

void apply_rule(const theme_rule& rule, control* c, bool animate) {
    if (!rule.selector.matches(c)) return;
    // Parent selectors name an ordered chain of ancestors, innermost last.
    const control* from = c->parent;
    // Other ancestors may lie between the named ones: parents [A, B] match A > X > B > control.
    // Taking the nearest match leaves the most ancestors for the outer selectors, so no
    // backtracking is needed.
    for (auto it = rule.parents.rbegin(); it != rule.parents.rend(); ++it) {
        while (from && !it->matches(from)) from = from->parent;
        if (!from) return;
        from = from->parent;
    }

    const ::property_class& pc = c->property_class();
    for (const auto& pv : rule.values) {
        property* p = pc.find(pv.property);
        if (!p) {
            LOG << "no such prop " << pv.property;
            continue;
        }
        if (!c->is_property_themed(pv.property)) continue;
        // Removed first, so that a running animation can't overwrite the new value.
        control::remove_animation(c, pv.property);
        p->set(c, pv.v);
    }

    // Every animation this rule starts shares one start time.
    bool have_time = false;
    double start = 0;
    auto start_time = [&] {
        if (!have_time) {
            start = now_seconds();
            have_time = true;
        }
        return start;
    };

    for (const auto& tv : rule.targets) {
        property* p = pc.find(tv.property);
        if (!p || !c->is_property_themed(tv.property)) continue;
        if (!animate) {
            control::remove_animation(c, tv.property);
            p->set(c, tv.target);
            continue;
        }
        // While an animation runs, the value may only be passing the target, so equality counts
        // only when none is running.
        if (!control::find_animation(c, tv.property) && values_nearly_equal(p->get(c), tv.target)) continue;
        control::add_animation(c,
                               new property_animation(start_time(), tv.speed, tv.smoothstep ? 1 : 0, c, p, tv.target));
    }

    for (const auto& kv : rule.keyframed) {
        property* p = pc.find(kv.property);
        if (!p || !c->is_property_themed(kv.property)) continue;
        // One-shot keyframes jump to their last frame; a loop has no final frame and is started
        // anyway.
        if (!animate && !kv.loop) {
            control::remove_animation(c, kv.property);
            if (!kv.keyframes.empty()) p->set(c, kv.keyframes.back());
            continue;
        }
        control::add_animation(
            c, new keyframed_property_animation(start_time(), kv.frame_time, kv.loop, kv.keyframes, c, p));
    }
}
