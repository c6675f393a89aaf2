/*
 * Looks up advances in two stores: a flat array for code points 32 to 127 and an open-addressed
 * hash table for the others. A miss in charWidth goes on to cacheWidth, which calls the virtual
 * advance and files the answer, for the table through widthSlot.
 */
#include "vantrel/text/unicode_font.h"

#include <algorithm>

UnicodeFont::UnicodeFont(float line_height) : line_height_(line_height) {
    // -1 marks a width that has not been measured yet.
    std::fill(std::begin(ascii_widths_), std::end(ascii_widths_), -1.0f);
}

UnicodeFont::~UnicodeFont() { delete[] entries_; }

uint32_t UnicodeFont::probe(uint32_t code_point) const {
    const uint32_t mask = capacity_ - 1;
    uint32_t slot = code_point & mask;
    // The step grows by one each time (offsets 0, 1, 3, 6), which reaches every slot of a
    // power-of-two table. A missing key ends the loop at a free slot, so the table must exist and
    // never be full.
    for (uint32_t k = 1; entries_[slot].key != code_point && entries_[slot].key != kEmpty; ++k)
        slot = (slot + k) & mask;
    return slot;
}

int64_t UnicodeFont::widthTableSlotOf(uint32_t code_point) const {
    if (!entries_ || code_point == kEmpty) return -1;
    const uint32_t slot = probe(code_point);
    return entries_[slot].key == code_point ? int64_t(slot) : -1;
}

float UnicodeFont::charWidth(uint32_t code_point) {
    if (code_point >= kAsciiFirst && code_point < kAsciiFirst + kAsciiCount) {
        const float w = ascii_widths_[code_point - kAsciiFirst];
        return w != -1.0f ? w : cacheWidth(code_point);
    }
    if (entries_) {
        const width_entry& e = entries_[probe(code_point)];
        if (e.key == code_point) return e.width;
    }
    return cacheWidth(code_point);
}

float UnicodeFont::cacheWidth(uint32_t code_point) {
    const float w = advance(code_point);
    if (code_point >= kAsciiFirst && code_point < kAsciiFirst + kAsciiCount)
        ascii_widths_[code_point - kAsciiFirst] = w;
    else if (code_point != kEmpty) widthSlot(code_point) = w;
    return w;
}

float& UnicodeFont::widthSlot(uint32_t code_point) {
    if (entries_) {
        width_entry& e = entries_[probe(code_point)];
        if (e.key == code_point) return e.width;
    }
    // Growing before the insert keeps at least half the slots free: capacity runs 0, 2, 4, 8, and
    // a fourth key still fits in 8. Growth moves the entries, so a reference returned earlier does
    // not outlive it.
    if (2 * count_ + 2 > capacity_) {
        const uint32_t capacity = std::max<uint32_t>(2 * capacity_, 2);
        width_entry* old = entries_;
        const uint32_t old_capacity = capacity_;
        entries_ = new width_entry[capacity];
        std::fill(entries_, entries_ + capacity, width_entry{kEmpty, 0.0f});
        capacity_ = capacity;
        count_ = 0;
        for (uint32_t i = 0; i < old_capacity; ++i) {
            if (old[i].key == kEmpty) continue;
            entries_[probe(old[i].key)] = old[i];
            ++count_;
        }
        delete[] old;
    }
    width_entry& e = entries_[probe(code_point)];
    ++count_;
    e = width_entry{code_point, 0.0f};
    return e.width;
}
