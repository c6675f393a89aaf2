/*
 * Carries out the spelling commands: replacing a word, adding or ignoring one, and moving between
 * misspellings. Arguments are checked before anything changes, and one of the wrong type makes the
 * command do nothing. The word commands reach the word lists through the buffer's spell checker.
 */
#include "vantrel/ui/spelling_commands.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/utf.h"
#include "core/value.h"
#include "vantrel/text/text_buffer.h"
#include "vantrel/text/text_buffer_view.h"
#include "vantrel/ui/edit_operations.h"
#include "vantrel/ui/misspelling_selection.h"
#include "vantrel/ui/show_region.h"
#include "vantrel/ui/spell_checker_manager.h"
#include "vantrel/ui/vantrel_text_control.h"

namespace {

// A missing member gives the fallback; false when the member is there but no finite number.
bool arg_integer(const value& args, const char* key, int64_t& out) {
    const value* v = nullptr;
    if (!args.get_member(key, v)) return true;
    if (!v->is_number()) return false;
    const double d = v->is_int() ? double(v->as_int()) : v->as_double();
    if (!std::isfinite(d)) return false;
    // Clamped before the cast, as converting a double outside the int64_t range is undefined. The
    // fraction is dropped towards zero: 2.9 gives 2 and -2.9 gives -2.
    out = int64_t(std::trunc(std::clamp(d, -9.0e18, 9.0e18)));
    return true;
}

// The word of "word", or false when it is missing, no string or empty.
bool arg_word(const value& args, std::u32string& out) {
    const value* v = nullptr;
    if (!args.get_member("word", v) || !v->is_string()) return false;
    out = utf8_to_utf32(v->as_string());
    return !out.empty();
}

// Null when the buffer has no spell checker or one of another type; the word commands then do
// nothing.
SpellCheckerManager* word_lists(TextBufferView* view) {
    return dynamic_cast<SpellCheckerManager*>(view->buffer()->spellChecker());
}

}  // namespace

void correct_spelling_command::run_(const SP<TextBufferView>& view, const value& args) {
    // Missing offsets count as 0, and a missing correction stays empty, which deletes the range.
    int64_t begin = 0, end = 0;
    if (!arg_integer(args, "begin", begin) || !arg_integer(args, "end", end)) return;
    std::string correction;
    const value* v = nullptr;
    if (args.get_member("correction", v)) {
        if (!v->is_string()) return;
        correction = v->as_string();
    }
    TextBuffer* buffer = view->buffer();
    // Offsets from a menu built before the text changed may lie past its end.
    begin = std::clamp<int64_t>(begin, 0, buffer->size());
    end = std::clamp<int64_t>(end, 0, buffer->size());
    replace_region(view, Region(begin, end), utf8_to_utf32(correction));
    // The replacement can shorten the text, so end is limited again: correcting "helloo" to
    // "hello" in a buffer holding just that word shows offset 5, not 6.
    show_point(view.get(), std::min(end, buffer->size()), false, true);
}

void add_word_command::run_(const SP<TextBufferView>& view, const value& args) {
    std::u32string word;
    SpellCheckerManager* lists = word_lists(view.get());
    if (lists && arg_word(args, word)) lists->addWord(word);
}

void ignore_word_command::run_(const SP<TextBufferView>& view, const value& args) {
    std::u32string word;
    SpellCheckerManager* lists = word_lists(view.get());
    if (lists && arg_word(args, word)) lists->ignoreWord(word);
}

bool next_misspelling_command::is_enabled(const value&) { return text_control()->view()->buffer()->hasMisspellings(); }
void next_misspelling_command::run_(const SP<TextBufferView>& view, const value&) { select_next_misspelling(view); }

bool prev_misspelling_command::is_enabled(const value&) { return text_control()->view()->buffer()->hasMisspellings(); }
void prev_misspelling_command::run_(const SP<TextBufferView>& view, const value&) { select_prev_misspelling(view); }
