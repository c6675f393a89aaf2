// Auto-complete of one text control: the word being completed, the candidates gathered from
// snippets, the control's handler, completion files and the buffer's words, the choice between
// showing the list and inserting at once, the list kept filtered while typing, and putting a
// completion in at every caret. UI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/geometry.h"
#include "core/ref_counted.h"
#include "ui/table.h"
#include "vantrel/text/region.h"
#include "vantrel/ui/vantrel_text_control.h"

class MetaInfoManager;
class SnippetManager;
class TextBuffer;
class TextBufferView;
class auto_complete_source;
class auto_complete_window;
class completion_loader;
class filter_source;
class selection_history;

// Not a blank, tab or line feed and not a word separator; a hyphen always counts.
bool is_completion_word_char(char32_t c, const std::u32string& separators);
// The completion word ending at p, without hyphens at its start.
Region completion_word_before(TextBuffer* buffer, int64_t p);
// The word before p extended forward over the word characters after p.
Region completion_word_around(TextBuffer* buffer, int64_t p);
// The trigger without its trailing run of word characters; hyphens that begin the run stay.
std::u32string completion_trigger_head(const std::u32string& trigger, const std::u32string& separators);

// Replaces the word before every caret (and the trigger's head when it is typed before it) by the
// completion, or inserts the snippet at every caret when there is one. Runs inside an edit.
void apply_completion(const SP<TextBufferView>& view, MetaInfoManager* meta, const std::u32string& trigger,
                      const std::u32string& snippet, const std::u32string& completion);

class auto_complete_handler : public table_control_handler {
public:
    // Flags of run.
    enum : int32_t {
        disable_auto_insert_flag = 0x1,
        exact_flag = 0x2,
        api_completions_only_flag = 0x4,
    };
    // Results of run.
    enum : int32_t {
        shown = 0,
        inserted = 1,
        nothing = 2,
    };

    auto_complete_handler(vantrel_text_control* control, selection_history* history, SnippetManager* snippets,
                          completion_loader* completions, vantrel_text_control::handler* handler,
                          void* application_context);
    ~auto_complete_handler() override;
    auto_complete_handler(const auto_complete_handler&) = delete;
    auto_complete_handler& operator=(const auto_complete_handler&) = delete;

    // Gathers the candidates and shows the list, inserts one or gives up. An index of -1 means
    // the selected row.
    int32_t run(bool insert_best, int32_t index, int32_t flags);
    // Inserts the completion of the row (-1: the selected one; beyond the list it wraps).
    void commit(bool remember, int32_t row);
    void close();
    // Refilters for the word before the caret; false means the list should close.
    bool update_filter(bool use_history);
    // After an edit while the list shows: false means close.
    bool still_valid();
    bool is_visible() const;
    // Shows the popup again at its place; false when there is none or it cannot be placed.
    bool reshow();
    void select_next();
    void select_previous();
    bool first_row_selected() const;
    bool last_row_selected() const;
    bool primed() const;
    // The popup's frame while it shows, else an empty rectangle.
    rect popup_rect() const;

    void set_handler(vantrel_text_control::handler* handler) { handler_ = handler; }
    void set_history(selection_history* history) { history_ = history; }
    bool disable_auto_insert() const { return disable_auto_insert_; }

    // The open list's candidates, one per item: what each replaces and its snippet.
    const std::vector<std::string>& triggers() const { return triggers_; }
    const std::vector<std::string>& snippet_contents() const { return snippet_contents_; }
    // The open list's rows, best first, its table and its popup; null while nothing is open.
    filter_source* source() const;
    table_control* table() const { return table_.get(); }
    auto_complete_window* popup() const { return popup_.get(); }

    // table_control_handler: a release of button 1 commits the selected row through the control.
    bool row_event(int32_t item, const px_event& event) override;

private:
    // The word before the caret where the list opened.
    std::u32string prefix_at_start();
    int32_t row_count() const;
    int32_t current_row() const;

    vantrel_text_control* control_;
    vantrel_text_control::handler* handler_;
    SP<TextBufferView> view_;
    void* application_context_;
    selection_history* history_;
    SnippetManager* snippets_;
    completion_loader* completions_;
    SP<auto_complete_window> popup_;
    SP<auto_complete_source> source_;
    SP<table_control> table_;
    bool navigated_ = false;
    bool prefix_was_empty_ = false;
    bool disable_auto_insert_ = false;
    std::vector<std::string> triggers_;
    std::vector<std::string> snippet_contents_;
};
