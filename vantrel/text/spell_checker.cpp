#include "vantrel/text/spell_checker.h"

#include "core/unicode_category.h"
#include "vantrel/text/utf32_text.h"

#include <algorithm>

namespace {

bool is_letter(uint32_t c) { return unicode_general_category(c) <= ucat_Lo; }

bool is_digit(uint32_t c) {
    int cat = unicode_general_category(c);
    return cat == ucat_Nd || cat == ucat_Nl;
}

bool is_apostrophe(uint32_t c) { return c == 0x27 || c == 0x2019; }

}  // namespace

void SpellChecker::removeSpellingListener(SpellingListener* listener) { std::erase(spelling_listeners_, listener); }

void SpellChecker::notifySpellingListeners() {
    // A listener may remove itself while being told.
    const std::vector<SpellingListener*> listeners = spelling_listeners_;
    for (SpellingListener* listener : listeners)
        if (std::find(spelling_listeners_.begin(), spelling_listeners_.end(), listener) != spelling_listeners_.end())
            listener->spellingChanged();
}

usubstring next_spell_word(usubstring range) {
    const char32_t* run = range.begin();
    bool letter_seen = false;
    bool checkable = true;
    const char32_t* p = range.begin();
    const char32_t* end = range.end();
    while (p < end) {
        const char32_t c = *p;
        if (is_apostrophe(c) && p > range.begin() && p + 1 < end && is_letter(p[-1]) && is_letter(p[1])) {
            p += 2;  // the apostrophe and the letter after it
            continue;
        }
        if (is_letter(c) || is_digit(c) || c == U'_') {
            if (is_letter(c)) letter_seen = true;
            if (c == U'_' || (p > run && is_upper_case(c))) checkable = false;
            ++p;
            continue;
        }
        if (p > run && checkable && letter_seen) return usubstring(run, p);
        ++p;
        run = p;
        letter_seen = false;
        checkable = true;
    }
    if (end > run && checkable && letter_seen) return usubstring(run, end);
    return usubstring(end, end);
}

size_t misspelled_word_spans(usubstring text, uint16_t mask, word_span spans[16]) {
    size_t count = 0;
    usubstring rest = text;
    for (int i = 0; i < 16 && !rest.empty(); ++i) {
        usubstring word = next_spell_word(rest);
        if (word.empty()) break;
        if (mask & (1u << i)) {
            spans[count++] = word_span{static_cast<uint8_t>(word.begin() - text.begin()),
                                       static_cast<uint8_t>(word.end() - text.begin())};
        }
        rest = usubstring(word.end(), text.end());
    }
    return count;
}
