// The spelling commands the context menu and key bindings run: replacing a misspelt word by a
// correction, adding a word to the user's dictionary or ignoring it, and selecting the next or
// previous misspelt word.
#pragma once

#include "vantrel/ui/text_command.h"

// "correct_spelling": "correction" (empty by default) in place of "begin".."end" (0 by default),
// then "end" scrolled into view.
class correct_spelling_command : public text_command {
public:
    using text_command::text_command;
    const char* name() const override { return "correct_spelling"; }
    void run_(const SP<TextBufferView>& view, const value& args) override;
};

// "add_word": "word" joins the added words of the buffer's spell checker.
class add_word_command : public text_command {
public:
    using text_command::text_command;
    const char* name() const override { return "add_word"; }
    void run_(const SP<TextBufferView>& view, const value& args) override;
};

// "ignore_word": "word" joins the ignored words of the buffer's spell checker.
class ignore_word_command : public text_command {
public:
    using text_command::text_command;
    const char* name() const override { return "ignore_word"; }
    void run_(const SP<TextBufferView>& view, const value& args) override;
};

// Enabled while the buffer holds misspelt words.
class next_misspelling_command : public text_command {
public:
    using text_command::text_command;
    const char* name() const override { return "next_misspelling"; }
    bool is_enabled(const value& args) override;
    void run_(const SP<TextBufferView>& view, const value& args) override;
};

class prev_misspelling_command : public text_command {
public:
    using text_command::text_command;
    const char* name() const override { return "prev_misspelling"; }
    bool is_enabled(const value& args) override;
    void run_(const SP<TextBufferView>& view, const value& args) override;
};
