/*
 * Answers a buffer view's questions about tag pairs and word ends by passing them to the tag
 * matching and to the caret moves' word classes.
 */
#include "vantrel/ui/text_view_services.h"

#include "vantrel/text/text_buffer.h"
#include "vantrel/text/text_buffer_view.h"
#include "vantrel/ui/caret_moves.h"
#include "vantrel/ui/tag_matching.h"

bool text_view_services::matchTags(TextBuffer& buffer, int64_t offset, int64_t radius, Region& open_name,
                                   Region& close_name) {
    tag_info open, close;
    // The output regions are written only after a pair is found, so on false the caller's values
    // are unchanged.
    if (!find_enclosing_tag_pair(&buffer, offset, radius, open, close, false)) return false;
    open_name = open.name;
    close_name = close.name;
    return true;
}

int64_t text_view_services::wordEndAt(TextBufferView& view, int64_t offset) {
    // The bounds are tested first, so classify sees only offsets of existing characters; an offset
    // equal to the size gives -1.
    if (offset < 0 || offset >= view.buffer()->size() || !(classify(&view, offset) & class_word_begin)) return -1;
    return find_by_class(&view, offset, true, mask_word_end_from_begin);
}
