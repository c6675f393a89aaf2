#include "ui/theme.h"

void theme::apply_rules(control* c, bool animate) const {
    for (const theme_rule& r : rules) apply_rule(r, c, animate);
}
