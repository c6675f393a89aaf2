/*
 * Keeps one selection's offsets in step with its buffer's text and copies its state to and from
 * undo records. An insertion or erasure goes through adjust, which shifts the selection, field
 * regions, folds, named sets and marks, and marks the cached highlight matches stale. Changes to
 * the folds build a new set and swap it in, so a holder of the old one keeps what it had.
 * enterField turns marks into the selection and passes the field's transforms to the buffer. Folds
 * and highlights stay out of the undo records.
 */
#include "vantrel/text/text_buffer_selection.h"

#include <algorithm>

#include "vantrel/text/text_buffer.h"
#include "vantrel/text/undo_group.h"

bool is_unrecorded_region_name(substring name) {
    return name == "input_client" || name == "scroll_position" || name == "find" || name == "primary";
}

TextBufferSelection::TextBufferSelection(TextBuffer* buffer, uint64_t serial)
    : buffer_(buffer), fold_data_(new FoldData()), serial_(serial) {
    regions_.add(Region(0, 0));
}

TextBufferSelection::~TextBufferSelection() { buffer_->removeSelection(this); }

RegionSet& TextBufferSelection::mutableRegions() {
    buffer_->breakCoalescing();
    return regions_;
}

SnippetMarks& TextBufferSelection::mutableMarks() {
    buffer_->breakCoalescing();
    return marks_;
}

std::vector<SnippetField>& TextBufferSelection::mutableFields() {
    buffer_->breakCoalescing();
    return fields_;
}

// Keys are compared by text, so the caller needs no interned name. The result points into
// named_regions_ and goes stale when restoreState replaces that map.
const NamedRegions* TextBufferSelection::findNamedRegions(substring name) const {
    for (const auto& [key, regions] : named_regions_)
        if (key.text() == name) return &regions;
    return nullptr;
}

namespace {

// Field regions grow over text inserted at their start (an empty field) or anywhere from their
// start to their end.
void move_field_region(Region& r, int64_t offset, int64_t delta) {
    // An empty region at the offset keeps its start and takes in the new text: 5..5 with 3
    // characters inserted at 5 becomes 5..8.
    if (r.a == r.b) {
        if (offset < r.a) {
            r.a += delta;
            r.b += delta;
        } else if (offset == r.a) {
            r.b += delta;
        }
        return;
    }
    if (offset < r.a) {
        r.a += delta;
        r.b += delta;
    } else if (r.a <= offset && offset <= r.b) {
        r.b += delta;
    }
}

// Depends on the order of the list: once a mark that moves is met at the offset, later marks there
// move with it, so none falls behind an earlier one. With marks A, B and C at 10, B alone flagged
// and 2 characters inserted, A stays at 10 while B and C go to 12. With caret_stays all three
// stay.
void move_marks_for_insert(std::vector<SnippetMark>& marks, int64_t offset, int64_t delta, bool caret_stays) {
    bool moving = false;  // a mark at the offset that moves at insertion was seen
    for (SnippetMark& m : marks) {
        if (m.offset > offset) {
            m.offset += delta;
        } else if (m.offset == offset) {
            if (m.moves_at_insert) moving = true;
            if (moving && !caret_stays) m.offset += delta;
        }
    }
}

// Marks inside the erased text or at its end fall back to its start. Erasing 3 characters at 4
// brings marks at 6 and 7 to 4 and moves one at 9 to 6.
void move_marks_for_erase(std::vector<SnippetMark>& marks, int64_t offset, int64_t length) {
    for (SnippetMark& m : marks) {
        if (m.offset <= offset) continue;
        m.offset = m.offset <= offset + length ? offset : m.offset - length;
    }
}

}  // namespace

void TextBufferSelection::adjust(int64_t offset, int64_t delta, bool caret_stays) {
    if (delta < 0) {
        const Region erased(offset, offset - delta);
        regions_.shiftForErase(erased, true);
        field_regions_.shiftForErase(erased, true);
        if (RegionSet* folds = foldsToMove(offset, false)) {
            folds->shiftForErase(erased, true);
            folds->removeEmpty();
        }
        for (auto& [name, named] : named_regions_) named.regions.shiftForErase(erased, false);
        move_marks_for_erase(marks_.marks, offset, -delta);
    } else if (delta > 0) {
        regions_.shiftForInsert(offset, delta, caret_stays, true);
        field_regions_.countChanges(2);
        for (size_t i = 0; i < field_regions_.size(); ++i)
            move_field_region(field_regions_.editRegion(i), offset, delta);
        if (RegionSet* folds = foldsToMove(offset, true)) folds->shiftForInsert(offset, delta, caret_stays, true);
        for (auto& [name, named] : named_regions_)
            named.regions.shiftForInsert(offset, delta, (named.flags & 0x100) != 0, false);
        move_marks_for_insert(marks_.marks, offset, delta, caret_stays);
    }
    highlight_dirty_ = 1;
}

// Looks before copying, so an edit behind the last fold leaves a shared set alone. With a fold at
// 5..9, an insertion at 9 moves nothing, while one at 8 does. The begin test adds the case of an
// empty fold exactly at an insertion's offset.
RegionSet* TextBufferSelection::foldsToMove(int64_t offset, bool insert) {
    bool moves = false;
    for (const Region& r : fold_data_->folds)
        if (r.end() > offset || (insert && r.begin() >= offset)) {
            moves = true;
            break;
        }
    if (!moves) return nullptr;
    // A renderer or a layout that holds the set relies on it as it was built.
    if (fold_data_->ref_count() > 1) fold_data_ = SP<FoldData>(new FoldData(fold_data_->folds));
    return &fold_data_->folds;
}

// Snippet fields.

void TextBufferSelection::addFieldRegions(const RegionSet& set) {
    for (const Region& r : set) field_regions_.add(r);
}

void TextBufferSelection::enterField() {
    if (current_field_ < 0 || size_t(current_field_) >= fields_.size()) return;
    const SnippetField& field = fields_[size_t(current_field_)];
    RegionSet set;
    for (const auto& [start_id, end_id] : field.places) {
        int64_t start = 0, end = 0;
        if (marks_.offsetOf(start_id, start) && marks_.offsetOf(end_id, end)) set.add(Region(start, end));
    }
    // regions_ is assigned without mutableRegions, so coalescing has to be broken here. The
    // previous field's transformations go before the new ones are added.
    buffer_->breakCoalescing();
    regions_ = set;
    buffer_->clearFieldTransformations();
    for (const FieldTransform& t : field.transforms) {
        int64_t ss = 0, se = 0, ts = 0, te = 0;
        if (!marks_.offsetOf(t.source_start, ss) || !marks_.offsetOf(t.source_end, se) ||
            !marks_.offsetOf(t.target_start, ts) || !marks_.offsetOf(t.target_end, te))
            continue;
        // The order comes from places in the mark list, not from offsets, so it is still decided
        // when both marks sit at the same offset.
        const bool target_before_source = marks_.indexOf(t.target_start) < marks_.indexOf(t.source_start);
        buffer_->addFieldTransformation(Region(ss, se), Region(ts, te), t.pattern, t.format, t.options,
                                        target_before_source);
    }
}

// One selection region that touches no field is enough to end the snippet. endEdit calls this
// before it applies the transformations, so those of a field just left no longer run.
void TextBufferSelection::dropFieldsIfLeft() {
    if (field_regions_.empty()) return;
    for (const Region& r : regions_) {
        const bool meets = std::any_of(field_regions_.begin(), field_regions_.end(),
                                       [&r](const Region& field) { return r.touches(field); });
        if (!meets) {
            clearFields();
            return;
        }
    }
}

void TextBufferSelection::clearFields() {
    buffer_->clearFieldTransformations();
    field_regions_.clear();
    fields_.clear();
    marks_.marks.clear();
    marks_.counter = 0;
    current_field_ = 0;
}

// Listeners.

void TextBufferSelection::addListener(const void* owner, std::function<void()> callback) {
    listeners_.push_back(listener_entry{owner, std::move(callback)});
}

void TextBufferSelection::removeListener(const void* owner) {
    // Goes from the back, so that erasing an entry does not shift the ones still to be checked.
    for (size_t i = listeners_.size(); i-- > 0;)
        if (listeners_[i].owner == owner) listeners_.erase_at(i);
}

void TextBufferSelection::notifyListeners() {
    for (auto it = listeners_.begin(); it != listeners_.end(); ++it) {
        std::function<void()> f = it->callback;  // the entry may go while it runs
        if (f) f();
    }
}

// Highlights.

void TextBufferSelection::setHighlightPattern(const std::u32string& pattern) {
    if (pattern == highlight_pattern_) return;
    highlight_pattern_ = pattern;
    highlight_dirty_ = 1;
}

// Reuses the cache when it already covers the visible range. A search reaches one pattern length
// beyond both ends, within the text, so that a match cut by an edge is found: 100..200 with a
// pattern of 4 searches 96..204.
const RegionSet& TextBufferSelection::highlightMatches(const Region& visible) {
    // A range that does not meet the searched span starts over; covering both would count the
    // unsearched gap between them as searched.
    if (!visible.intersects(highlight_span_)) highlight_dirty_ = 1;
    const int64_t length = int64_t(highlight_pattern_.size());
    const Region searched(std::max<int64_t>(visible.begin() - length, 0),
                          std::min<int64_t>(visible.end() + length, buffer_->size()));
    const usubstring pattern(highlight_pattern_);
    if (highlight_dirty_) {
        highlight_matches_.clear();
        if (!highlight_pattern_.empty()) buffer_->findAllInRegions(pattern, 0, {searched}, highlight_matches_);
        highlight_span_ = Region(visible.begin(), visible.end());
        highlight_dirty_ = 0;
    } else if (!highlight_pattern_.empty() && !highlight_span_.contains(visible)) {
        RegionSet found;
        buffer_->findAllInRegions(pattern, 0, {searched}, found);
        for (const Region& r : found) highlight_matches_.add(r);
        highlight_span_ = Region(visible.begin(), visible.end()).cover(highlight_span_);
    }
    return highlight_matches_;
}

// Folds.

namespace {

bool same_ends(const RegionSet& a, const RegionSet& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!a[i].sameEnds(b[i])) return false;
    return true;
}

// Ordered, clamped to the text, without a remembered x.
Region fold_span(const Region& r, int64_t size) {
    // With 10 characters of text, 12..7 becomes 7..10, and a region wholly past the end becomes
    // 10..10, which fold skips as empty.
    return Region(std::clamp<int64_t>(r.begin(), 0, size), std::clamp<int64_t>(r.end(), 0, size));
}

}  // namespace

bool TextBufferSelection::installFolds(SP<FoldData> fold_data) {
    if (same_ends(fold_data->folds, fold_data_->folds)) return false;
    setFoldData(std::move(fold_data));
    buffer_->foldsChanged(this);
    return true;
}

bool TextBufferSelection::fold(const RegionSet& regions) {
    SP<FoldData> next(new FoldData(fold_data_->folds));
    const int64_t size = buffer_->size();
    for (const Region& r : regions) {
        const Region span = fold_span(r, size);
        if (!span.empty()) next->folds.add(span);
    }
    return installFolds(std::move(next));
}

bool TextBufferSelection::fold(const Region& region) {
    if (region.empty()) return false;
    return fold(RegionSet(region));
}

bool TextBufferSelection::unfold(const Region& region, RegionSet* collected) {
    return unfold(RegionSet(region), collected);
}

bool TextBufferSelection::unfold(const RegionSet& regions, RegionSet* collected) {
    SP<FoldData> next(new FoldData(fold_data_->folds));
    for (const Region& region : regions) {
        // After an erase the next fold sits at i, so i advances only past folds that stay.
        for (size_t i = 0; i < next->folds.size();) {
            if (next->folds[i].intersects(region)) {
                if (collected) collected->append(next->folds[i]);
                next->folds.erase(i);
            } else {
                ++i;
            }
        }
    }
    return installFolds(std::move(next));
}

// Undo snapshots.

void TextBufferSelection::saveState(SelectionRecord& record) const {
    record.selection = const_cast<TextBufferSelection*>(this);
    record.serial = serial_;
    record.regions = regions_;
    record.marks = marks_;
    record.fields = fields_;
    record.current_field = current_field_;
    record.field_regions = field_regions_;
    record.named_regions.clear();
    for (const auto& [name, named] : named_regions_)
        if (!is_unrecorded_region_name(name.text())) record.named_regions.emplace(name, named);
}

void TextBufferSelection::restoreState(const SelectionRecord& record) {
    regions_ = record.regions;
    marks_ = record.marks;
    fields_ = record.fields;
    current_field_ = record.current_field;
    field_regions_ = record.field_regions;
    // The sets that undo does not record stay as they are.
    NamedRegionMap named = record.named_regions;
    // Reads the current map, which therefore must not be replaced until the loop is done.
    // saveState left these names out, so emplace meets no recorded entry.
    for (const auto& [name, regions] : named_regions_)
        if (is_unrecorded_region_name(name.text())) named.emplace(name, regions);
    named_regions_ = std::move(named);
}
