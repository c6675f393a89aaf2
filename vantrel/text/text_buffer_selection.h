// The editable state a view keeps on top of a buffer besides the text: the selection, named
// region sets, the snippet field state, the fold set and the cache of selection-match
// highlights. The buffer moves all of it on every edit.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/ref_counted.h"
#include "core/safe_ptr_list.h"
#include "core/substring.h"
#include "vantrel/text/fold_data.h"
#include "vantrel/text/named_regions.h"
#include "vantrel/text/region.h"
#include "vantrel/text/snippet_fields.h"

class TextBuffer;
struct SelectionRecord;

class TextBufferSelection : public ref_counted {
public:
    ~TextBufferSelection() override;
    TextBufferSelection(const TextBufferSelection&) = delete;
    TextBufferSelection& operator=(const TextBufferSelection&) = delete;

    TextBuffer* buffer() const { return buffer_.get(); }

    const RegionSet& regions() const { return regions_; }
    const SnippetMarks& marks() const { return marks_; }
    const std::vector<SnippetField>& fields() const { return fields_; }
    const RegionSet& fieldRegions() const { return field_regions_; }
    int32_t currentField() const { return current_field_; }
    void setCurrentField(int32_t index) { current_field_ = index; }

    // For change; each first breaks the buffer's coalescing, so the next typed text starts a
    // new undo group.
    RegionSet& mutableRegions();
    SnippetMarks& mutableMarks();
    std::vector<SnippetField>& mutableFields();

    // Named region sets; names are interned in the buffer.
    const NamedRegionMap& namedRegions() const { return named_regions_; }
    NamedRegionMap& mutableNamedRegions() { return named_regions_; }
    const NamedRegions* findNamedRegions(substring name) const;

    // Moves everything after an insertion (delta > 0) or erasure (delta < 0) at offset.
    void adjust(int64_t offset, int64_t delta, bool caret_stays);

    // Snippet fields.
    void addFieldRegions(const RegionSet& set);
    // Makes the current field the selection and hands its transforms to the buffer.
    void enterField();
    // Clears the snippet state when a selection region has left every field region.
    void dropFieldsIfLeft();
    void clearFields();

    // Selection listeners.
    void addListener(const void* owner, std::function<void()> callback);
    void removeListener(const void* owner);
    void notifyListeners();

    // The selection-match highlight cache.
    const std::u32string& highlightPattern() const { return highlight_pattern_; }
    void setHighlightPattern(const std::u32string& pattern);
    const RegionSet& highlightMatches(const Region& visible);

    // Folds. Every change installs a new FoldData; one that anybody else holds is never
    // changed: an edit moves the folds in place only while the selection alone holds them.
    SP<FoldData> foldData() const { return fold_data_; }
    void setFoldData(SP<FoldData> fold_data) { fold_data_ = std::move(fold_data); }
    RegionSet folds() const { return fold_data_->folds; }
    bool fold(const RegionSet& regions);
    bool fold(const Region& region);
    // Removes the folds that intersect; collected, when given, receives every removed fold.
    bool unfold(const Region& region, RegionSet* collected = nullptr);
    bool unfold(const RegionSet& regions, RegionSet* collected = nullptr);
    bool isFolded(const Region& region) const { return fold_data_->folds.covers(region); }

    // The undo history's view of the state.
    void saveState(SelectionRecord& record) const;
    void restoreState(const SelectionRecord& record);
    uint64_t serial() const { return serial_; }

private:
    friend class TextBuffer;
    TextBufferSelection(TextBuffer* buffer, uint64_t serial);

    struct listener_entry {
        const void* owner;
        std::function<void()> callback;
    };

    // Installs the new fold set when it differs from the current one.
    bool installFolds(SP<FoldData> fold_data);
    // The folds an edit at offset moves, copied first when others hold them; null when the
    // edit moves none.
    RegionSet* foldsToMove(int64_t offset, bool insert);

    SP<TextBuffer> buffer_;
    RegionSet regions_;
    SnippetMarks marks_;
    std::vector<SnippetField> fields_;
    int32_t current_field_ = 0;
    RegionSet field_regions_;
    NamedRegionMap named_regions_;
    safe_ptr_list<listener_entry> listeners_;
    SP<FoldData> fold_data_;
    std::u32string highlight_pattern_;
    uint8_t highlight_dirty_ = 1;
    RegionSet highlight_matches_;
    Region highlight_span_;
    uint64_t serial_;
};

// Whether a named set with this name stays out of undo snapshots (it follows the find panel,
// the input method or the scroll position, not the edits).
bool is_unrecorded_region_name(substring name);
