// Tags found from the scopes a syntax gives them (never by parsing the markup), their pairing,
// and what is built on them and on brackets: closing the innermost open tag, expanding a
// selection to the enclosing element or brackets, folding tag attributes and moving to the
// matching bracket. UI thread only.
#pragma once

#include <cstdint>

#include "vantrel/text/region.h"

class TextBuffer;
class TextBufferView;

struct tag_info {
    Region tag;   // from the begin token to one past the first character of the end token
    Region name;  // the name's characters
    bool is_closing = false;
    bool is_self_closing = false;  // a "/" before the end token, or an HTML void element
};

// The first tag after p (forward) or before it, its begin token within limit characters.
bool find_tag(TextBuffer* buffer, int64_t p, bool forward, int64_t limit, tag_info& out);
// The innermost opening tag before p that is not closed before it.
bool find_enclosing_open_tag(TextBuffer* buffer, int64_t p, tag_info& out);
bool find_matching_close_tag(TextBuffer* buffer, int64_t limit, const tag_info& open, tag_info& close);
// The element around p; limit 0 means the whole text. In outer mode an opening tag that holds p
// is passed over.
bool find_enclosing_tag_pair(TextBuffer* buffer, int64_t p, int64_t limit, tag_info& open, tag_info& close, bool outer);
// One expansion step: the element's content, then the whole element, then the parent's content.
Region expand_region_to_tag(TextBuffer* buffer, const Region& region);
// Carets that lie in no element leave the selection.
void expand_selection_to_tag(TextBufferView* view);
// Closes the innermost open tag at every caret; otherwise, with insert_slash, types a "/".
void close_tag(TextBufferView* view, bool insert_slash);
void fold_tag_attributes(TextBufferView* view);

// Bracket kinds are the bracket_kind_bits of the text buffer.
void move_to_matching_bracket(TextBufferView* view, bool extend, bool force_outer);
// The next larger bracketed stretch around the region; (0, 0) when there is none.
Region expand_region_to_brackets(TextBuffer* buffer, const Region& region, uint32_t kinds);
void expand_selection_to_brackets(TextBufferView* view, uint32_t kinds);
