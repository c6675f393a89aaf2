// Saving a text sheet's buffer: save and save as with their dialogs, the retries of a refused
// write (a write-protected file, a link an atomic save cannot replace) and the two commands the
// sheet's container registers. UI thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/command.h"
#include "px/dialogs.h"

class SyntaxManager;
class TextBuffer;
class TextBufferView;
class sheet_text_control;
class text_sheet;
struct px_window;

// Writes the buffer's file; on success "Saved <path>" in the status and the sheet's handler
// hears on_saved. A buffer without a file goes to prompt_save_as. encoding 0 keeps the buffer's.
bool save(TextBufferView* view, px_window* parent, text_sheet* sheet, int32_t encoding);
// Asks for a path, points the buffer at it (kept even when the write then fails) and writes it.
bool prompt_save_as(TextBufferView* view, px_window* parent, text_sheet* sheet, int32_t encoding);
// One write, then the one retry a refusal allows: overwriting a write-protected file when the
// user agrees, or a direct write where an atomic one met a link. error gets the write's text.
bool write_with_retries(TextBuffer* buffer, px_window* parent, int32_t encoding, bool atomic, std::string& error);

// The save dialog's filters: one per syntax with a visible extension, by name, then extensions.
std::vector<px_file_filter> save_dialog_filters(const SyntaxManager& manager);

class save_command : public command {
public:
    save_command(text_sheet* sheet, sheet_text_control* text) : sheet_(sheet), text_(text) {}
    const char* name() const override { return "save"; }
    void run(const value& args) override;

private:
    text_sheet* sheet_;
    sheet_text_control* text_;
};

class prompt_save_as_command : public command {
public:
    prompt_save_as_command(text_sheet* sheet, sheet_text_control* text) : sheet_(sheet), text_(text) {}
    const char* name() const override { return "prompt_save_as"; }
    const char* description(const value& args, inline_buffer& buf) override;
    void run(const value& args) override;

private:
    text_sheet* sheet_;
    sheet_text_control* text_;
};
