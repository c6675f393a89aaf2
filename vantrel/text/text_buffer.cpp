/*
 * Edits the text in storage_ and keeps what lies on it in step: selections, folds, field
 * transformations and the undo record. An edit method clamps its range, opens an edit, marks the
 * transformations it touches, changes the storage, shifts the selections, refreshes the views of
 * moved folds and closes the edit. Old text has to be recorded before the storage loses it. clear
 * takes a path of its own, which empties the history instead of adding to it. Views and selections
 * are listed by plain pointer and kept alive by the references handed to callers.
 */
#include "vantrel/text/text_buffer.h"

#include <algorithm>

#include "core/log.h"
#include "core/utf.h"
#include "vantrel/text/object_id.h"
#include "vantrel/text/syntax_loader.h"
#include "vantrel/text/text_buffer_selection.h"
#include "vantrel/text/text_buffer_view.h"

// The underscore is absent, so foo_bar is one word.
const char32_t* const kDefaultWordSeparators = U"\n\t ./\\()\"'-:,.;<>~!@#$%^&*|+=[]{}`~?";

TextBuffer::TextBuffer(SyntaxLoader* syntax_loader, StylerManager* styler_manager, MetaInfoManager* meta_info,
                       SpellChecker* spell_checker)
    : id_(next_object_id()), source_selector_("-source"), syntax_loader_(syntax_loader),
      styler_manager_(styler_manager), meta_info_(meta_info), spell_checker_(spell_checker),
      storage_(
          std::make_unique<TokenStorage>(syntax_loader ? syntax_loader->defaultSyntax() : make_plain_text_syntax())),
      word_separators_(kDefaultWordSeparators), clock_(now_ms) {
    indentation_rules_.setManager(meta_info_);
    if (spell_checker_) spell_checker_->addSpellingListener(this);
}

TextBuffer::~TextBuffer() {
    if (spell_checker_) spell_checker_->removeSpellingListener(this);
}

// Views.

SP<TextBufferView> TextBuffer::createView(Canvas* canvas, ViewServices* services) {
    SP<TextBufferView> view(new TextBufferView(this, canvas, services));
    // The list does not own the view, so removeView has to take it out before the view is gone.
    views_.push_back(view.get());
    return view;
}

void TextBuffer::removeView(TextBufferView* view) { std::erase(views_, view); }

void TextBuffer::foldsChanged(TextBufferSelection* selection) {
    std::vector<TextBufferView*> sharing;
    for (TextBufferView* v : views_)
        if (v->selection() == selection) sharing.push_back(v);
    // All first let go of the renderer built with the old set, so that they share a new one.
    for (TextBufferView* v : sharing) v->releaseRenderer();
    for (TextBufferView* v : sharing) {
        v->ensureRenderer();
        v->notifyLayout();
    }
}

void TextBuffer::refreshMovedFolds() {
    std::vector<TextBufferSelection*> moved;
    // The swap empties the member before any view is refreshed, so an entry added meanwhile waits
    // for the next call.
    moved.swap(moved_folds_);
    // A listed selection may have been removed since. Its pointer is looked up before it is
    // followed.
    for (TextBufferSelection* selection : moved)
        if (std::find(selections_.begin(), selections_.end(), selection) != selections_.end()) foldsChanged(selection);
}

// Selections.

SP<TextBufferSelection> TextBuffer::createSelection() {
    SP<TextBufferSelection> selection(new TextBufferSelection(this, next_selection_serial_++));
    selections_.push_back(selection.get());
    return selection;
}

void TextBuffer::removeSelection(TextBufferSelection* selection) { std::erase(selections_, selection); }

// Listeners.

void TextBuffer::notify(listener_list& list) {
    for (auto it = list.begin(); it != list.end(); ++it) {
        // The entry may be removed while its callback runs.
        callback f = it->f;
        if (f) f();
    }
}

void TextBuffer::notifyLoaded() {
    // Early listeners all run before the others. Both lists are emptied after their run, so a
    // listener is told of one load and must register again for the next.
    notify(early_loaded_);
    while (!early_loaded_.empty()) early_loaded_.erase_at(early_loaded_.size() - 1);
    notify(loaded_);
    while (!loaded_.empty()) loaded_.erase_at(loaded_.size() - 1);
}

// Takes the owner out of every list, however many entries it has. Going backwards keeps the
// remaining indexes valid as entries are erased.
void TextBuffer::removeListener(const void* owner) {
    for (listener_list* list :
         {&early_loaded_, &loaded_, &pre_save_, &post_save_, &modified_, &undo_listeners_, &source_, &status_}) {
        for (size_t i = list->size(); i-- > 0;)
            if ((*list)[i].owner == owner) list->erase_at(i);
    }
}

// Edits.

std::u32string TextBuffer::expandTabs(const std::u32string& text, int64_t point) {
    int64_t column = 0;
    // The column matters only with tab stops; otherwise each tab gives the full tab_size_ and the
    // row lookup is saved.
    if (use_tab_stops_) {
        int32_t row = 0, col = 0;
        storage_->rowcol(point, row, col);
        column = col;
    }
    std::u32string out;
    out.reserve(text.size());
    for (char32_t c : text) {
        if (c == U'\t') {
            int64_t n = tab_size_;
            // With tab size 4 and column 6 this leaves 4 - 6 % 4 = 2 spaces, ending at column 8.
            if (use_tab_stops_) n -= column % tab_size_;
            out.append(size_t(n), U' ');
            column += n;
        } else {
            out += c;
            column = c == U'\n' ? 0 : column + 1;
        }
    }
    return out;
}

// region is where the new text lies after the edit, old_text what stood there before. Without an
// open change nothing is recorded.
void TextBuffer::recordModification(const Region& region, std::u32string old_text) {
    if (!open_) return;
    open_->modifications.push_back(Modification{Region(region.a, region.b), compact_text(old_text)});
}

// Must run before the storage is changed, as it reads the removed text from there. region is the
// place the replacement will take, empty for a plain erase.
void TextBuffer::recordRemoval(const Region& region, const Region& removed) {
    if (!open_) return;
    // Read in pieces: a whole file's text erased at once is never copied out whole.
    compact_text old(removed.size(), [&](int64_t at, int64_t count) {
        return storage_->substr(Region(removed.begin() + at, removed.begin() + at + count));
    });
    open_->modifications.push_back(Modification{Region(region.a, region.b), std::move(old)});
}

int64_t TextBuffer::insertCharacters(int64_t point, const std::u32string& text, bool raw) {
    // An empty insertion changes nothing and must not leave a change in the history.
    if (editBlocked() || text.empty()) return 0;
    point = std::clamp<int64_t>(point, 0, size());
    beginEdit("insertCharacters");
    // Text taken as it is goes in without a copy of its own.
    std::u32string expanded;
    if (!raw && translate_tabs_to_spaces_) expanded = expandTabs(text, point);
    const std::u32string& inserted = raw || !translate_tabs_to_spaces_ ? text : expanded;
    const int64_t n = int64_t(inserted.size());
    // Has to precede adjustSelections: the edited range is in positions from before the edit, and
    // so must the regions be that it is compared with.
    markTransformations(Region(point, point));
    adjustSelections(point, n);
    storage_->insert(point, usubstring(inserted));
    // Waits until the storage has changed, because it rebuilds renderers, which would otherwise be
    // laid over the old text.
    refreshMovedFolds();
    recordModification(Region(point, point + n), std::u32string());
    endEdit(false, false);
    ++edit_count_;
    return n;
}

// Puts recorded text in exactly as it is, without expanding tabs. The result is the number of
// characters inserted.
int64_t TextBuffer::insertRecorded(int64_t point, const compact_text& text) {
    if (editBlocked()) return 0;
    point = std::clamp<int64_t>(point, 0, size());
    beginEdit("replaceCharacters");
    markTransformations(Region(point, point));
    // The storage takes the text piece by piece, as the loader gives it a file's.
    const bool at_end = point == size();
    int64_t n = 0;
    text.forEachPiece([&](const std::u32string& piece) {
        if (at_end) storage_->append(usubstring(piece));
        else storage_->insert(point + n, usubstring(piece));
        n += int64_t(piece.size());
    });
    storage_->endAppend();
    // Comes after the storage change here, since n is summed up while the pieces go in.
    adjustSelections(point, n);
    refreshMovedFolds();
    recordModification(Region(point, point + n), std::u32string());
    endEdit(false, false);
    ++edit_count_;
    return n;
}

void TextBuffer::eraseCharacters(const Region& region) {
    if (editBlocked()) return;
    const int64_t lo = std::max<int64_t>(region.begin(), 0);
    const int64_t hi = std::min<int64_t>(region.end(), size());
    // A range that is empty, or lies wholly past the end, leaves no change in the history.
    if (!(lo < hi)) return;
    beginEdit("eraseCharacters");
    recordRemoval(Region(lo, lo), Region(lo, hi));
    markTransformations(Region(lo, hi));
    adjustSelections(lo, -(hi - lo));
    storage_->erase(Region(lo, hi));
    refreshMovedFolds();
    endEdit(false, false);
    ++edit_count_;
}

int64_t TextBuffer::replaceCharacters(const Region& region, const std::u32string& text, bool raw) {
    if (editBlocked()) return 0;
    const int64_t lo = std::max<int64_t>(region.begin(), 0);
    const int64_t hi = std::min<int64_t>(region.end(), size());
    // lo exceeds hi when the region starts past the end: 20 to 25 in a text of 10 gives lo 20 and
    // hi 10.
    if (lo > hi || (lo == hi && text.empty())) return 0;
    const std::u32string replacement = raw || !translate_tabs_to_spaces_ ? text : expandTabs(text, lo);
    const int64_t n = int64_t(replacement.size());
    beginEdit("replaceCharacters");
    recordRemoval(Region(lo, lo + n), Region(lo, hi));
    markTransformations(Region(lo, lo));
    // The change in length, which is also the result: 2 characters in place of 5 give -3. At 0 no
    // selection moves.
    const int64_t d = n - (hi - lo);
    adjustSelections(lo, d);
    storage_->replace(Region(lo, hi), usubstring(replacement));
    refreshMovedFolds();
    endEdit(false, false);
    ++edit_count_;
    return d;
}

void TextBuffer::clear(bool notify) {
    stopLoading();
    if (in_source_load_) {
        // While its load is running the source is not destroyed here but only marked to be
        // dropped.
        drop_source_ = true;
    } else {
        buffer_source_.reset();
    }
    load_failed_ = false;
    const int64_t length = size();
    clearUndo();
    // Each selection is put back to a single caret at 0 directly, without relying on the shift
    // below.
    for (TextBufferSelection* selection : selections_) {
        selection->regions_.clear();
        selection->regions_.append(Region(0, 0));
        selection->named_regions_.clear();
    }
    // Folds, fields and transformations must not outlive the text they lay on.
    adjustSelections(0, -length);
    // Erases straight from the storage with no edit opened, so the emptied history stays empty.
    storage_->erase(Region(0, length));
    refreshMovedFolds();
    if (length > 0 && notify) {
        notifyModified();
        notifyUndo();
    }
}

namespace {

// The insertion shift of a region set, for one region without caret-stays.
void shift_for_insert(Region& r, int64_t point, int64_t count) {
    // An insertion at the start pushes a region along; one at its end does not extend it. For 3 to
    // 6 and 2 characters: at 3 it becomes 5 to 8, at 4 it becomes 3 to 8, at 6 it stays. A caret
    // at the point moves behind the new text.
    if (r.empty()) {
        if (r.a >= point) r.a = r.b = r.a + count;
        return;
    }
    // Working on the lower and upper end by reference keeps a reversed region reversed.
    int64_t& lower = r.a < r.b ? r.a : r.b;
    int64_t& upper = r.a < r.b ? r.b : r.a;
    if (lower >= point) lower += count;
    if (upper > point) upper += count;
}

void shift_for_erase(Region& r, int64_t lo, int64_t hi) {
    // Positions inside the erased range fall to its start, later ones move down. Erasing 3 to 7
    // takes 5 and 7 to 3, and 9 to 5.
    auto move = [lo, hi](int64_t p) {
        if (p >= lo && p <= hi) return lo;
        return p > hi ? p - (hi - lo) : p;
    };
    r.a = move(r.a);
    r.b = move(r.b);
}

}  // namespace

void TextBuffer::adjustSelections(int64_t point, int64_t delta) {
    if (delta == 0) return;
    for (TextBufferSelection* selection : selections_) {
        const FoldData* folds = selection->foldData().get();
        selection->adjust(point, delta, applying_transformations_);
        // A different fold data pointer shows that the folds moved. The selection is only queued
        // here, as the storage may not have been edited yet.
        if (selection->foldData().get() != folds) moved_folds_.push_back(selection);
    }
    for (FieldTransformation& t : transformations_) {
        if (delta < 0) {
            // delta is negative, so point - delta is the end of the erased range.
            shift_for_erase(t.source, point, point - delta);
            shift_for_erase(t.target, point, point - delta);
        } else if (applying_transformations_) {
            shift_for_insert(t.source, point, delta);
            shift_for_insert(t.target, point, delta);
        } else {
            // Typed text grows the source it touches.
            Region& s = t.source;
            // A source of 4 to 6 becomes 4 to 7 when one character is typed at 4, 5 or 6. Only the
            // upper end moves, so text typed at either edge belongs to the source.
            if ((s.empty() && s.a == point) || (!s.empty() && s.begin() <= point && s.end() >= point)) {
                (s.a <= s.b ? s.b : s.a) += delta;
            } else if (s.begin() > point) {
                s.a += delta;
                s.b += delta;
            }
            // An empty target directly before the source stays put; shifted, it would end up
            // behind text that was typed into the source.
            if (!(t.target.empty() && t.target.a == point && t.target_before_source))
                shift_for_insert(t.target, point, delta);
        }
    }
}

void TextBuffer::addFieldTransformation(const Region& source, const Region& target, shared_pattern pattern,
                                        std::u32string format, int32_t options, bool target_before_source) {
    FieldTransformation t;
    t.source = Region(source.a, source.b);
    t.target = Region(target.a, target.b);
    t.pattern = std::move(pattern);
    t.format = std::move(format);
    t.options = options;
    // Starts dirty, so that the target is filled at the next run without waiting for an edit.
    t.dirty = true;
    t.target_before_source = target_before_source;
    transformations_.push_back(std::move(t));
}

void TextBuffer::markTransformations(const Region& edited) {
    // The writes of applyTransformations must not drop or mark entries, least of all the one being
    // applied.
    if (applying_transformations_) return;
    for (size_t i = transformations_.size(); i-- > 0;) {
        FieldTransformation& t = transformations_[i];
        // An edit that overlaps the target by at least one character ends the transformation, so
        // the text there is no longer overwritten. An insertion passes an empty range and does not
        // count as overlap.
        if (!t.target.intersection(edited).empty()) {
            transformations_.erase(transformations_.begin() + ptrdiff_t(i));
            continue;
        }
        // Both ends count: an edit that merely touches the source makes it dirty.
        if (t.source.begin() <= edited.end() && edited.begin() <= t.source.end()) t.dirty = true;
    }
}

void TextBuffer::applyTransformations() {
    applying_transformations_ = true;
    for (size_t i = 0; i < transformations_.size(); ++i) {
        if (!transformations_[i].dirty) continue;
        const FieldTransformation& t = transformations_[i];
        const std::u32string text = storage_->substr(t.source);
        // Also the result when there is no pattern or the pattern throws: the target then mirrors
        // the source.
        std::u32string result = text;
        if (t.pattern) {
            try {
                result = transform_field_text(text, *t.pattern, t.format, t.options);
            } catch (const std::exception& e) {
                LOG << "Unable to transform field: " << e.what();
            }
        }
        const int64_t at = t.target.a;
        ++depth_;
        // New text goes in before the old is erased. With a target of 10 to 13 and 5 new
        // characters, the insertion shifts the target to 15 to 18, that range is erased, and the
        // target is set to 10 to 15. n comes from the insertion because expanded tabs can make it
        // longer than result.
        const int64_t n = insertCharacters(at, result, false);
        eraseCharacters(transformations_[i].target);
        --depth_;
        transformations_[i].target = Region(at, at + n);
        transformations_[i].dirty = false;
    }
    applying_transformations_ = false;
}

// Settings.

void TextBuffer::setScratch(bool scratch) {
    if (scratch == scratch_) return;
    scratch_ = scratch;
    notifyStatus();
}

// At least 1, because expandTabs takes the column modulo this size.
void TextBuffer::setTabSize(int32_t size) { tab_size_ = std::clamp(size, 1, 1024); }

void TextBuffer::setEncoding(uint32_t index) {
    storage_->setEncoding(index);
    notifyStatus();
}

void TextBuffer::setLineEnding(uint32_t kind) {
    storage_->setLineEnding(kind);
    // An explicit choice must no longer change along with the default.
    storage_->setLineEndingFollowsDefault(false);
    notifyStatus();
}

// Reads.

int32_t TextBuffer::lineCount() {
    // The row of the end position counts from 0, so an empty text has one line.
    int32_t row = 0, column = 0;
    storage_->rowcol(size(), row, column);
    return row + 1;
}

// The line holding the end counts even if the region stops at its start: 0 to 3 in "ab\ncd" spans
// 2 lines.
int32_t TextBuffer::linesSpanned(const Region& region) {
    int32_t first = 0, last = 0, column = 0;
    storage_->rowcol(region.begin(), first, column);
    storage_->rowcol(region.end(), last, column);
    return last - first + 1;
}

void TextBuffer::completionWords(int64_t point, usubstring prefix, std::vector<std::string>& out) {
    storage_->completionWords(point, prefix, utf32_to_utf8(usubstring(word_separators_)), out);
}

void TextBuffer::bufferWords(int32_t minimum_length, int64_t point, std::vector<usubstring>& out, arena& words) {
    std::u32string separators = word_separators_;
    // Without the hyphen among the separators, foo-bar is collected as one word; completionWords
    // above still splits it.
    std::erase(separators, U'-');
    storage_->bufferWords(utf32_to_utf8(usubstring(separators)), minimum_length, point, out, words);
}

void TextBuffer::spellingChanged() {
    if (loading_) return;
    storage_->recheckSpelling();
    notifyStatus();
}
