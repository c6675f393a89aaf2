// What the token storage asks of a spell checker, and the word rule shared by the checker and
// the storage's misspelling queries. The dictionary-backed checker implements the two
// operations.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/ref_counted.h"
#include "core/usubstring.h"

// Told when a spell checker's word lists change.
class SpellingListener {
public:
    virtual ~SpellingListener() = default;
    virtual void spellingChanged() = 0;
};

class SpellChecker : public ref_counted {
public:
    // Bit i set when word i (of the first 16 words of the text, next_spell_word) is misspelled;
    // 0 for a text without words.
    virtual uint16_t misspelledMask(usubstring text) const = 0;
    // Appends the dictionary's suggestions for the word.
    virtual void suggestions(usubstring word, std::vector<std::u32string>& out) const = 0;
    // The checker of one dictionary (a package path), made on first request and kept by the
    // checker that owns the dictionaries; none when there is no such dictionary.
    virtual SP<SpellChecker> dictionaryChecker(const std::string& path) {
        (void)path;
        return nullptr;
    }

    // Listeners are not owned; each removes itself before it goes.
    void addSpellingListener(SpellingListener* listener) { spelling_listeners_.push_back(listener); }
    void removeSpellingListener(SpellingListener* listener);
    // After the word lists changed.
    void notifySpellingListeners();

private:
    std::vector<SpellingListener*> spelling_listeners_;
};

// The next checkable word of [range.begin, range.end): runs of letters, digits and "_" (with
// apostrophes between letters), that contain a letter and are neither in mixed case (an
// upper-case letter after the first character) nor contain "_". The empty range at the end when
// there is none.
usubstring next_spell_word(usubstring range);

// A word inside a token: character indices of its first character and just past its last.
struct word_span {
    uint8_t start;
    uint8_t end;
};

// The spans of the words whose bit is set in mask (of the first 16 words); returns the count.
size_t misspelled_word_spans(usubstring text, uint16_t mask, word_span spans[16]);
