// Hearing every load and revert of a buffer.
#pragma once

#include "vantrel/text/text_buffer.h"

// Calls f after every load and revert of buffer completes, not only the next one: the loaded
// list is emptied after each notification, so the status notification that ends every load
// puts f back on it. Both entries belong to owner; removeListener(owner) ends them.
void addEveryLoadListener(TextBuffer& buffer, const void* owner, TextBuffer::callback f);
