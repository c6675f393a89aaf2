// A theme: the ordered rules that style a control tree.
#pragma once

#include <vector>

#include "core/ref_counted.h"
#include "ui/theme_rule.h"

class control;

class theme : public ref_counted {
public:
    std::vector<theme_rule> rules;

    // Hands the control to every rule in order, so a later rule overrides an earlier one.
    void apply_rules(control* c, bool animate) const;
};
