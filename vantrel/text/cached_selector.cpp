/*
 * Scores a scope once, then answers from a byte array indexed by scope id.
 */
#include "vantrel/text/cached_selector.h"

void CachedSelector::setSelector(const std::string& text) {
    text_ = text;
    selector_ = parse_selector(text_.c_str());
    answers_.clear();
}

bool CachedSelector::matches(InternedString scope) {
    if (!selector_) return false;
    const uint32_t id = scope.id();
    // Id 7 on an empty cache grows it to 8 unknown slots.
    if (id >= answers_.size()) answers_.resize(size_t(id) + 1, unknown);
    uint8_t& answer = answers_[id];
    if (answer == unknown) answer = selector_->matchScope(scope.text()) > 0 ? match : no_match;
    return answer == match;
}
