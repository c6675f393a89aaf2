/*
 * Keeps registered layouts alive by counting the handles on them. A handle holds an iterator into
 * the identifier list, whose entry holds the index into the settings vector, so a removal can
 * renumber layouts without touching the handles. Releasing the last count calls removeLayout.
 */
#include "vantrel/text/layout_tracker.h"

#include <algorithm>
#include <utility>

#include "vantrel/text/unicode_font.h"

bool LayoutState::agrees(const LayoutState& o) const {
    if (x != o.x || line_x != o.line_x || wrap_indent != o.wrap_indent || line_started != o.line_started ||
        indent_level != o.indent_level)
        return false;
    // indent_level can reach 65535 but only 32 counts are stored, so the compare stops at the
    // array's end.
    const int n = std::min<int>(indent_level, kIndentLevels);
    return std::equal(indent_counts, indent_counts + n, o.indent_counts);
}

double LayoutSettings::lineHeight() const {
    return double(font ? font->lineHeight() : 0.0f) + line_padding_top + line_padding_bottom;
}

LayoutHandle::LayoutHandle(LayoutTracker* tracker, std::list<int32_t>::iterator entry)
    : tracker_(tracker), entry_(entry) {
    tracker_->retainLayout(*entry_);
}

LayoutHandle::LayoutHandle(const LayoutHandle& other) : tracker_(other.tracker_), entry_(other.entry_) {
    if (tracker_) tracker_->retainLayout(*entry_);
}

LayoutHandle& LayoutHandle::operator=(const LayoutHandle& other) {
    if (this != &other) {
        // The copy takes its count before the old one is released, so assigning between two
        // handles on one layout cannot drop its count to zero.
        LayoutHandle copy(other);
        *this = std::move(copy);
    }
    return *this;
}

LayoutHandle::LayoutHandle(LayoutHandle&& other) noexcept : tracker_(other.tracker_), entry_(other.entry_) {
    other.tracker_ = nullptr;
}

LayoutHandle& LayoutHandle::operator=(LayoutHandle&& other) noexcept {
    if (this != &other) {
        reset();
        tracker_ = other.tracker_;
        entry_ = other.entry_;
        other.tracker_ = nullptr;
    }
    return *this;
}

void LayoutHandle::reset() {
    if (!tracker_) return;
    LayoutTracker* tracker = tracker_;
    tracker_ = nullptr;
    tracker->releaseLayout(*entry_);
}

LayoutTracker::LayoutTracker(SP<Syntax> syntax, SP<Styler> styler)
    : syntax_(std::move(syntax)), styler_(std::move(styler)) {}

LayoutTracker::~LayoutTracker() = default;

std::list<int32_t>::iterator LayoutTracker::registerLayout(const LayoutSettings& settings) {
    layouts_.push_back(settings);
    // The settings passed in may carry a count; the caller's handle adds the first one.
    layouts_.back().use_count = 0;
    layout_ids_.push_back(int32_t(layouts_.size() - 1));
    return std::prev(layout_ids_.end());
}

void LayoutTracker::unregisterLayout(int32_t index) {
    layouts_.erase(layouts_.begin() + index);
    for (auto it = layout_ids_.begin(); it != layout_ids_.end();) {
        if (*it == index) it = layout_ids_.erase(it);
        else {
            // With identifiers 0, 1, 2, removing 1 leaves 0, 1: the handle that read 2 now reads
            // 1.
            if (*it > index) --*it;
            ++it;
        }
    }
}
