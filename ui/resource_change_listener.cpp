#include "ui/resource_change_listener.h"

coalesced_change_listener::coalesced_change_listener(const std::vector<substring>& patterns, std::function<void()> fn)
    : fn_(std::move(fn)) {
    for (substring p : patterns) patterns_.emplace_back(p);
}

coalesced_change_listener::coalesced_change_listener(substring pattern, std::function<void()> fn) : fn_(std::move(fn)) {
    patterns_.emplace_back(pattern);
}

void coalesced_change_listener::note(substring path) {
    if (!dirty_ && any_pattern_matches_name(patterns_, path)) dirty_ = true;
}

void coalesced_change_listener::end_changes() {
    if (dirty_ && fn_) fn_();
    dirty_ = false;
}

immediate_change_listener::immediate_change_listener(substring pattern, std::function<void(substring)> fn)
    : fn_(std::move(fn)) {
    patterns_.emplace_back(pattern);
}

void immediate_change_listener::note(substring path) {
    if (any_pattern_matches_name(patterns_, path) && fn_) fn_(path);
}
