// A theme rule: which controls it selects and the property values it sets, animates or steps
// through; and applying one rule to one control.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/value.h"

class control;

struct theme_selector {
    std::string class_name;   // empty matches every class
    uint64_t attributes = 0;  // every bit must be set on the control

    bool matches(const control* c) const;
};

struct theme_rule {
    theme_selector selector;
    std::vector<theme_selector> parents;  // outermost first

    struct plain_value {
        std::string property;
        value v;
    };
    struct target_value {
        std::string property;
        value target;
        float speed = 0;
        bool smoothstep = false;
    };
    struct keyframed_value {
        std::string property;
        std::vector<value> keyframes;
        double frame_time = 0;
        bool loop = false;
    };
    std::vector<plain_value> values;
    std::vector<target_value> targets;
    std::vector<keyframed_value> keyframed;
};

// Sets or animates the rule's properties on the control when the rule selects it.
void apply_rule(const theme_rule& rule, control* c, bool animate);
