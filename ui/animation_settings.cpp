/*
 * Keeps two independent atomic flags, both on until first set, so readers on other threads need no
 * lock.
 */
#include "ui/animation_settings.h"

#include <atomic>

namespace {

std::atomic<bool> rows_on{true};
std::atomic<bool> trees_on{true};

}  // namespace

void set_animation_settings(bool rows, bool trees) {
    rows_on = rows;
    trees_on = trees;
}

bool row_animations_enabled() { return rows_on; }

bool tree_animations_enabled() { return trees_on; }
