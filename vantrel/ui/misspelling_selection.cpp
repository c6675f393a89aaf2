/*
 * Selects a misspelt word relative to the last selection region and scrolls it into view, with one
 * function serving both directions. The region's a end is the reference point, and the choice
 * starts as the wrapped one, which stands unless a loop finds a nearer word.
 */
#include "vantrel/ui/misspelling_selection.h"

#include "vantrel/text/region.h"
#include "vantrel/text/text_buffer.h"
#include "vantrel/text/text_buffer_view.h"
#include "vantrel/ui/edit_operations.h"
#include "vantrel/ui/show_region.h"

namespace {

void select_misspelling(const SP<TextBufferView>& view, bool forward) {
    TextBuffer* buffer = view->buffer();
    buffer->beginEdit(forward ? "next_misspelling" : "prev_misspelling");
    edit_guard guard(buffer, true);
    RegionSet words;
    buffer->misspeltRegions(words);
    if (words.empty()) return;
    const RegionSet& sel = view->sel();
    const int64_t point = sel.empty() ? 0 : sel[sel.size() - 1].a;
    Region chosen = forward ? words[0] : words[words.size() - 1];
    if (forward) {
        // The test is strict so that repeated calls advance: with a word from 5 to 9 selected the
        // point is 5, and the word starting at 5 is passed over.
        for (const Region& w : words)
            if (w.begin() > point) {
                chosen = w;
                break;
            }
    } else {
        for (size_t i = words.size(); i-- > 0;)
            if (words[i].end() <= point) {
                chosen = words[i];
                break;
            }
    }
    RegionSet& out = view->mutableSel();
    out.clear();
    out.add(Region(chosen.begin(), chosen.end()));
    show_region(view.get(), chosen, true);
}

}  // namespace

void select_next_misspelling(const SP<TextBufferView>& view) { select_misspelling(view, true); }
void select_prev_misspelling(const SP<TextBufferView>& view) { select_misspelling(view, false); }
