// Modal questions and file choosers: message boxes, OK/Cancel and Yes/No/Cancel questions with
// captions of the caller's, the "Save Changes?" prompt, open, save and folder dialogs with
// filters. Every text is UTF-8; every owner is a window or null. The layer builds a request and
// the back end (or the test hook) answers it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/substring.h"

struct px_window;

struct px_file_filter {
    std::string name;
    std::vector<std::string> extensions;  // without the dot
};

void px_show_error_message(px_window* owner, const char* text);
void px_show_message(px_window* owner, const char* text);
// caption null: the application name; ok_caption null: "OK". True for OK.
bool px_show_ok_cancel_dialog(px_window* owner, const char* text, const char* caption = nullptr,
                              const char* ok_caption = nullptr);
// 1 yes, 2 no, 0 cancel.
int32_t px_show_yes_no_cancel_dialog(px_window* owner, const char* text, const char* caption = nullptr,
                                     const char* yes_caption = nullptr, const char* no_caption = nullptr);
// 1 save, 2 do not save, 0 cancel.
int32_t px_ask_save_changes(px_window* owner, const char* document_name);

enum : int32_t { px_open_multiple = 0x1 };
// An empty start folder: the dialogs' default folder (core's default directory, else the
// process's current one). Paths chosen are appended to out; true when any was chosen.
bool px_show_open_dialog(px_window* owner, const std::vector<px_file_filter>& filters, const char* start_folder,
                         int32_t flags, std::vector<std::string>& out);
// The proposed name is offered only when px_save_name_usable; a name typed without an extension
// gets the default extension. The chosen path replaces out.
bool px_show_save_dialog(px_window* owner, const std::vector<px_file_filter>& filters, const char* start_folder,
                         const char* proposed_name, const char* default_extension, std::string& out);
// The owner is not used. With px_open_multiple several folders may be chosen; all are appended.
bool px_show_folder_dialog(px_window* owner, const char* start_folder, int32_t flags, std::vector<std::string>& out);
// One folder.
inline bool px_show_folder_dialog(px_window* owner, const char* start_folder, std::vector<std::string>& out) {
    return px_show_folder_dialog(owner, start_folder, 0, out);
}

// One entry of a dialog's filter list: its caption and its patterns.
struct px_filter_entry {
    std::string caption;                // "Text (*.txt;*.md)"
    std::vector<std::string> patterns;  // "*.txt", "*.md"
};
// "All Files (*.*)" (every file) first, then one entry per filter.
std::vector<px_filter_entry> px_filter_entries(const std::vector<px_file_filter>& filters);
// The patterns of an entry joined by ";".
std::string px_filter_pattern_text(const px_filter_entry& entry);
// The entry a save dialog starts on, counted from 1 (All Files): that of the first filter whose
// extensions include the default extension, else 1.
int32_t px_save_filter_index(const std::vector<px_file_filter>& filters, substring default_extension);
// A proposed file name the save dialog can offer: not empty, not ending in "." or a blank, and
// without tab, line breaks, \ / : * ? " | < >.
bool px_save_name_usable(substring name);
// The start folder of a dialog: the given one, else the default directory, else the current one.
std::string px_dialog_start_folder(const char* start_folder);

// What a dialog asks, as the back end or the test hook sees it.
enum : int32_t {
    px_dialog_message = 0,
    px_dialog_error = 1,
    px_dialog_ok_cancel = 2,
    px_dialog_yes_no_cancel = 3,
    px_dialog_save_changes = 4,
    px_dialog_open = 5,
    px_dialog_save = 6,
    px_dialog_folder = 7,
};
enum : int32_t {
    px_response_cancel = 0,  // also a dialog closed without a button
    px_response_ok = 1,
    px_response_yes = 2,
    px_response_no = 3,
};
struct px_dialog_button {
    int32_t response;
    std::string caption;  // "&" marks the access key, "&&" is a literal "&"
};
struct px_dialog_request {
    int32_t kind = px_dialog_message;
    px_window* owner = nullptr;
    std::string caption, text;
    std::vector<px_dialog_button> buttons;  // message boxes and questions, in order
    int32_t default_response = px_response_ok;
    // File dialogs.
    std::vector<px_filter_entry> filters;
    int32_t filter_index = 1;  // from 1
    std::string start_folder, proposed_name;
    bool multiple = false;
};
struct px_dialog_answer {
    int32_t response = px_response_cancel;
    std::vector<std::string> paths;  // file dialogs: absolute paths chosen
};

// Answers every dialog instead of the back end while set (tests); null removes it.
void px_set_dialog_hook(std::function<px_dialog_answer(const px_dialog_request&)> hook);
