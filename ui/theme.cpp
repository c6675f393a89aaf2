/*
 * Gives back the texture ids a theme gathered and runs its rules over a control in order.
 */
#include "ui/theme.h"

#include "px/texture.h"

theme::~theme() {
    for (int32_t id : textures)
        if (id > 0) px_release_texture(id);
}

void theme::apply_rules(control* c, bool animate) const {
    for (const theme_rule& r : rules) apply_rule(r, c, animate);
}
