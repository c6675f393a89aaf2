/*
 * Implements three ways to jump within a sheet from typed text: to a line, to a symbol and to a
 * word. The symbol and word plugins collect their entries once, in the constructor, and turn them
 * into filter rows in the same order, so an item number also indexes the plugin's own list. After
 * that, update takes the typed text, choose_row names the row to start on, and row_changed moves
 * the view's selection. The line plugin has no rows and moves the view straight from update.
 */
#include <algorithm>
#include <cstdlib>
#include <utility>

#include "core/arena.h"
#include "core/usubstring.h"
#include "core/utf.h"
#include "quillet_text/goto_anything_overlay.h"
#include "quillet_text/quick_panel_source.h"
#include "quillet_text/sheet.h"
#include "quillet_text/symbol_parser.h"
#include "quillet_text/text_sheet.h"
#include "ui/fuzzy.h"
#include "vantrel/text/text_buffer.h"
#include "vantrel/text/text_buffer_view.h"
#include "vantrel/ui/find_in_view.h"
#include "vantrel/ui/show_region.h"

namespace {

// Reads blanks, an optional sign and then digits, and ignores the rest: " +12abc" gives 12, "-3"
// gives -3, and "abc" or an empty text gives 0.
int32_t leading_number(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    int64_t n = 0;
    // The cap of 1073741824 is applied at each digit, so neither the int64_t sum nor the final
    // cast can overflow however many digits are typed.
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        n = std::min<int64_t>(n * 10 + (text[i] - '0'), 1 << 30);
    return int32_t(negative ? -n : n);
}

SP<filter_source> rows_over(const std::vector<std::string>& texts) {
    auto storage = std::make_unique<arena>(4096);
    std::vector<fuzzy_candidate> items;
    items.reserve(texts.size());
    for (const std::string& t : texts) items.push_back(fuzzy_prepare_candidate(t, *storage, true));
    return SP<filter_source>(new quick_panel_source(std::move(items), {}, false, "quick_panel", std::move(storage)));
}

// The caret becomes the region, shown in the middle, as after a command.
void select_and_show(TextBufferView* view, const Region& region) {
    RegionSet& sel = view->mutableSel();
    // Drops other carets as well, leaving the region as the sole selection.
    sel.clear();
    sel.add(region);
    show_region(view, region, true);
    view->buffer()->notifyUndo();
}

class goto_line_plugin : public location_plugin {
public:
    explicit goto_line_plugin(sheet* s) : sheet_(s) {}
    std::string update(const std::string& text) override {
        auto* t = dynamic_cast<text_sheet*>(sheet_.get());
        if (text.empty() || !t) return {};
        int32_t line = 0, column = 1;
        parse_goto_line(text, line, column);
        // Typed numbers count from 1 and the position from 0: "12:5" goes to row 11, column 4.
        // Zero and negative numbers land on the first row or column.
        t->goto_position(std::max(line - 1, 0), std::max(column - 1, 0));
        return {};
    }

private:
    SP<sheet> sheet_;
};

class goto_symbol_plugin : public location_plugin {
public:
    explicit goto_symbol_plugin(sheet* s) : sheet_(s) {
        std::vector<std::string> names;
        if (TextBufferView* view = sheet_text_view(s)) {
            auto* t = dynamic_cast<text_sheet*>(s);
            MetaInfoManager* meta =
                t && t->text_control() ? t->text_control()->environment().meta_info_manager : nullptr;
            // Without a text sheet and its meta info the list stays empty, and so do the rows.
            if (meta) symbols_ = buffer_symbols(*view->buffer(), *meta);
            const RegionSet& sel = view->sel();
            // With several carets the last region decides, by its b end.
            const int64_t caret = sel.empty() ? 0 : sel[sel.size() - 1].b;
            // Finds the last symbol that begins at or before the caret; stopping early relies on
            // the symbols being in buffer order. With beginnings 0, 120 and 300 and the caret at
            // 150, caret_row_ becomes 1. A caret before the first symbol leaves it at 0.
            for (size_t i = 0; i < symbols_.size(); ++i) {
                if (symbols_[i].region.begin() > caret) break;
                caret_row_ = int32_t(i);
            }
        }
        for (const symbol_entry& e : symbols_) names.push_back(e.name);
        rows_ = rows_over(names);
    }
    SP<filter_source> rows() override { return rows_; }
    std::string update(const std::string& text) override {
        query_empty_ = text.empty();
        return text;
    }
    // Starts on the symbol around the caret until something is typed, then on the first row.
    int32_t choose_row(int32_t) override { return query_empty_ ? caret_row_ : 0; }
    void row_changed(int32_t item) override {
        TextBufferView* view = sheet_text_view(sheet_.get());
        if (view && item >= 0 && size_t(item) < symbols_.size()) select_and_show(view, symbols_[size_t(item)].region);
    }

private:
    SP<sheet> sheet_;
    std::vector<symbol_entry> symbols_;
    SP<filter_source> rows_;
    int32_t caret_row_ = 0;
    bool query_empty_ = true;
};

class goto_word_plugin : public location_plugin {
public:
    goto_word_plugin(sheet* s, goto_anything_file_handler* files) : sheet_(s), files_(files) {
        if (TextBufferView* view = sheet_text_view(s)) {
            std::vector<usubstring> found;
            arena storage(4096);
            view->buffer()->bufferWords(3, 0, found, storage);
            // Converted to owned strings while the arena is still alive.
            for (usubstring w : found) words_.push_back(utf32_to_utf8(w));
        }
        rows_ = rows_over(words_);
    }
    SP<filter_source> rows() override { return rows_; }
    // Splits the text into separators before, the word, and separators after, and returns the word
    // alone. With "(" as a separator, "(foo" gives prefix "(" and word "foo". Separators inside
    // are kept, so "foo bar" is one word. Text made of separators alone goes into the prefix.
    std::string update(const std::string& text) override {
        TextBufferView* view = sheet_text_view(sheet_.get());
        if (!view) return {};
        const std::u32string separators = view->buffer()->wordSeparators() + U" \n\t";
        const std::u32string all = utf8_to_utf32(text);
        const size_t first = all.find_first_not_of(separators);
        if (first == std::u32string::npos) {
            prefix_ = all;
            suffix_.clear();
            word_.clear();
        } else {
            const size_t last = all.find_last_not_of(separators);
            prefix_ = all.substr(0, first);
            word_ = all.substr(first, last - first + 1);
            suffix_ = all.substr(last + 1);
        }
        return utf32_to_utf8(word_);
    }
    // No row while no word is typed.
    int32_t choose_row(int32_t) override { return word_.empty() ? -1 : 0; }
    // Puts the typed surroundings back around the row's word: "(foo" with the row foobar searches
    // for "(foobar". An item outside the list, such as -1, contributes no word, so the separators
    // are searched for by themselves.
    void row_changed(int32_t item) override {
        std::u32string word;
        if (item >= 0 && size_t(item) < words_.size()) word = utf8_to_utf32(words_[size_t(item)]);
        const std::u32string text = prefix_ + word + suffix_;
        // Literal and with case; a whole word only when nothing was trimmed around it.
        const uint32_t flags =
            find_case_sensitive | find_wrap | (prefix_.empty() && suffix_.empty() ? uint32_t(find_whole_word) : 0u);
        if (TextBufferView* view = sheet_text_view(sheet_.get())) {
            // Keeps the view alive for the length of the search.
            SP<TextBufferView> hold(view);
            find_and_select_from(hold, RegionSet(), text, 0, true, flags);
        }
        // The window's find-next goes on with it once the overlay has gone.
        if (files_) files_->set_find_text(utf32_to_utf8(text));
    }

private:
    SP<sheet> sheet_;
    goto_anything_file_handler* files_;
    std::vector<std::string> words_;
    SP<filter_source> rows_;
    std::u32string prefix_, word_, suffix_;
};

}  // namespace

void parse_goto_line(const std::string& text, int32_t& line, int32_t& column) {
    const size_t colon = text.find(':');
    if (colon == std::string::npos) {
        line = leading_number(text);
        column = 1;
    } else {
        line = leading_number(text.substr(0, colon));
        column = leading_number(text.substr(colon + 1));
    }
}

std::unique_ptr<location_plugin> make_goto_line_plugin(sheet* s) { return std::make_unique<goto_line_plugin>(s); }
std::unique_ptr<location_plugin> make_goto_symbol_plugin(sheet* s) { return std::make_unique<goto_symbol_plugin>(s); }
// files may be null, in which case the find text is not passed on; otherwise it is kept as a plain
// pointer and must outlive the plugin.
std::unique_ptr<location_plugin> make_goto_word_plugin(sheet* s, goto_anything_file_handler* files) {
    return std::make_unique<goto_word_plugin>(s, files);
}
