// Moving the selection to the next or previous misspelt word of the buffer, wrapping at the ends.
#pragma once

#include "core/ref_counted.h"

class TextBufferView;

// From the a end of the last selection region (0 without one): the first misspelt word that
// starts after it, else the first of the buffer. It becomes the only selection region, centred.
// Nothing without misspelt words.
void select_next_misspelling(const SP<TextBufferView>& view);
// The last misspelt word that ends at or before the point, else the last of the buffer.
void select_prev_misspelling(const SP<TextBufferView>& view);
