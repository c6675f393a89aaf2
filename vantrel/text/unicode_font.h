// The font interface of the text engine: every measurement of text goes through it. A font has
// a fixed line height and caches the advance of every code point it was asked for, so that
// layouts can ask millions of times without calling the platform.
#pragma once

#include <cstdint>

#include "core/geometry.h"
#include "core/usubstring.h"

class UnicodeFont {
public:
    explicit UnicodeFont(float line_height);
    virtual ~UnicodeFont();
    UnicodeFont(const UnicodeFont&) = delete;
    UnicodeFont& operator=(const UnicodeFont&) = delete;

    // Width of the whole run in pixels.
    virtual float measure(usubstring text) = 0;
    // colour: red in the low byte, then green, blue, alpha.
    virtual void draw(vec2 origin, double width, usubstring text, uint32_t colour, bool visible_white_space) = 0;
    virtual void begin_drawing(int32_t) {}
    virtual void end_drawing() {}
    virtual void flush_drawing() {}
    // The advance of one code point, computed without the cache.
    virtual float advance(uint32_t code_point) = 0;

    float lineHeight() const { return line_height_; }
    // The cached advance, measured on the first request.
    float charWidth(uint32_t code_point);
    float cacheWidth(uint32_t code_point);
    // The width stored for the key, inserted with width 0 when missing.
    float& widthSlot(uint32_t code_point);

    // The width table as it stands, for checks of its growth and probing.
    uint32_t widthTableCapacity() const { return capacity_; }
    uint32_t widthTableCount() const { return count_; }
    // The slot holding the code point, or -1 when it is not in the table.
    int64_t widthTableSlotOf(uint32_t code_point) const;

private:
    struct width_entry {
        uint32_t key;  // kEmpty for a free slot
        float width;
    };
    static constexpr uint32_t kEmpty = 0xFFFFFFFFu;
    static constexpr uint32_t kAsciiFirst = 32, kAsciiCount = 96;

    // The slot of the key, or the empty slot where it would go.
    uint32_t probe(uint32_t code_point) const;

    float line_height_;
    width_entry* entries_ = nullptr;
    uint32_t capacity_ = 0;
    uint32_t count_ = 0;
    float ascii_widths_[kAsciiCount];
};
