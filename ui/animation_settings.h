// The process-wide switches of table row and tree animations ("animation_enabled",
// "tree_animation_enabled"), set by the application whenever the global settings change.
#pragma once

void set_animation_settings(bool rows, bool trees);
// Tables animate their rows only while this is on (and their own switch allows it).
bool row_animations_enabled();
// Trees animate expanding and collapsing only while this is on.
bool tree_animations_enabled();
