// The view services of text controls: the part a buffer view asks of the text commands, its tag
// pair and word tests, answered from tag matching and the caret moves' word classes. The
// platform's part (style, schemes, posting, gutter textures) stays with whoever makes the
// services.
#pragma once

#include <cstdint>

#include "vantrel/text/region.h"
#include "vantrel/text/view_services.h"

class TextBuffer;
class TextBufferView;

class text_view_services : public ViewServices {
public:
    // The names of the opening and closing tag of the element around the offset.
    bool matchTags(TextBuffer& buffer, int64_t offset, int64_t radius, Region& open_name, Region& close_name) override;
    // The end of the word that starts at the offset, -1 when no word starts there.
    int64_t wordEndAt(TextBufferView& view, int64_t offset) override;
};
