/*
 * Each dialog function fills a px_dialog_request, passes it to ask and turns the px_dialog_answer
 * into its own return value. ask is the one way out: the hook answers if set, otherwise the
 * current back end when it has a display. With neither, the answer is a default one, cancel
 * without paths, so questions return false or 0 and the file dialogs return false with out
 * untouched. The filter and name helpers prepare the file dialogs' requests, and their results
 * depend on one another's order.
 */
#include "px/dialogs.h"

#include <algorithm>

#include "core/file.h"
#include "core/log.h"
#include "core/path.h"
#include "core/stream_source.h"
#include "px/backend.h"

namespace {

// A local static is built on the first call, so the hook can be set during static initialisation
// too. The reference lets px_set_dialog_hook assign through it.
std::function<px_dialog_answer(const px_dialog_request&)>& hook() {
    static std::function<px_dialog_answer(const px_dialog_request&)> h;
    return h;
}

px_dialog_answer ask(const px_dialog_request& request) {
    // Tested before the back end, so a hook gets its requests even where there is no display.
    if (hook()) return hook()(request);
    px_backend* b = px_current_backend();
    if (b && b->has_display()) return b->run_dialog(request);
    LOG << "No display for the dialog: " << request.text;
    return {};
}

// Fills what message boxes and questions share. Buttons are left empty for the caller to add, and
// default_response stays px_response_ok unless the caller changes it.
px_dialog_request message(int32_t kind, px_window* owner, const char* text, const char* caption) {
    px_dialog_request r;
    r.kind = kind;
    r.owner = owner;
    r.text = text ? text : "";
    r.caption = caption ? caption : px_application_name();
    return r;
}

// Only null selects the fallback; an empty string is kept as the caption.
std::string or_default(const char* text, const char* fallback) { return text ? text : fallback; }

}  // namespace

void px_show_error_message(px_window* owner, const char* text) {
    px_dialog_request r = message(px_dialog_error, owner, text, nullptr);
    r.buttons = {{px_response_ok, "OK"}};
    ask(r);
}

void px_show_message(px_window* owner, const char* text) {
    px_dialog_request r = message(px_dialog_message, owner, text, nullptr);
    r.buttons = {{px_response_ok, "OK"}};
    ask(r);
}

bool px_show_ok_cancel_dialog(px_window* owner, const char* text, const char* caption, const char* ok_caption) {
    px_dialog_request r = message(px_dialog_ok_cancel, owner, text, caption);
    r.buttons = {{px_response_ok, or_default(ok_caption, "OK")}, {px_response_cancel, "Cancel"}};
    r.default_response = px_response_ok;
    return ask(r).response == px_response_ok;
}

int32_t px_show_yes_no_cancel_dialog(px_window* owner, const char* text, const char* caption, const char* yes_caption,
                                     const char* no_caption) {
    px_dialog_request r = message(px_dialog_yes_no_cancel, owner, text, caption);
    r.buttons = {{px_response_yes, or_default(yes_caption, "Yes")},
                 {px_response_no, or_default(no_caption, "No")},
                 {px_response_cancel, "Cancel"}};
    r.default_response = px_response_yes;
    int32_t response = ask(r).response;
    // Anything but yes or no, including a closed dialog, counts as cancel.
    return response == px_response_yes ? 1 : response == px_response_no ? 2 : 0;
}

int32_t px_ask_save_changes(px_window* owner, const char* document_name) {
    std::string text = std::string(document_name ? document_name : "") + " has been modified, save changes?";
    px_dialog_request r = message(px_dialog_save_changes, owner, text.c_str(), "Save Changes?");
    r.buttons = {{px_response_yes, "Yes"}, {px_response_no, "No"}, {px_response_cancel, "Cancel"}};
    r.default_response = px_response_yes;
    int32_t response = ask(r).response;
    // px_response_cancel is also the default answer, so a prompt that could not be shown returns 0
    // and is not mistaken for "do not save".
    return response == px_response_cancel ? 0 : response == px_response_yes ? 1 : 2;
}

std::vector<px_filter_entry> px_filter_entries(const std::vector<px_file_filter>& filters) {
    std::vector<px_filter_entry> out;
    // px_save_filter_index counts on this entry being first.
    out.push_back({"All Files (*.*)", {"*"}});
    for (const px_file_filter& f : filters) {
        px_filter_entry e;
        for (const std::string& ext : f.extensions) e.patterns.push_back("*." + ext);
        // Needs the patterns already filled in, since the caption is built from them.
        e.caption = f.name + " (" + px_filter_pattern_text(e) + ")";
        out.push_back(std::move(e));
    }
    return out;
}

std::string px_filter_pattern_text(const px_filter_entry& entry) {
    std::string out;
    for (const std::string& p : entry.patterns) {
        if (!out.empty()) out += ';';
        out += p;
    }
    return out;
}

int32_t px_save_filter_index(const std::vector<px_file_filter>& filters, substring default_extension) {
    for (size_t i = 0; i < filters.size(); ++i)
        for (const std::string& ext : filters[i].extensions)
            if (!default_extension.empty() && substring(ext).compare(default_extension) == 0) return int32_t(i) + 2;
    return 1;
}

bool px_save_name_usable(substring name) {
    // Must come first: the last character is read next, and an empty name has none.
    if (name.empty()) return false;
    char last = name[name.size() - 1];
    if (last == '.' || last == ' ') return false;
    for (char c : name)
        if (std::string_view("\t\n\r\\/:*?\"|<>").find(c) != std::string_view::npos) return false;
    return true;
}

std::string px_dialog_start_folder(const char* start_folder) {
    // Null and "" are treated alike.
    if (start_folder && *start_folder) return start_folder;
    std::string dir = get_default_dir();
    return dir.empty() ? current_directory() : dir;
}

bool px_show_open_dialog(px_window* owner, const std::vector<px_file_filter>& filters, const char* start_folder,
                         int32_t flags, std::vector<std::string>& out) {
    px_dialog_request r;
    r.kind = px_dialog_open;
    r.owner = owner;
    r.caption = "Open";
    r.filters = px_filter_entries(filters);
    r.start_folder = px_dialog_start_folder(start_folder);
    r.multiple = flags & px_open_multiple;
    px_dialog_answer a = ask(r);
    if (a.response != px_response_ok || a.paths.empty()) return false;
    // An answer may hold several paths though one was asked for; only the first is kept. The empty
    // check above matters, as resize(1) would otherwise add an empty path.
    if (!r.multiple) a.paths.resize(1);
    out.insert(out.end(), a.paths.begin(), a.paths.end());
    return true;
}

bool px_show_save_dialog(px_window* owner, const std::vector<px_file_filter>& filters, const char* start_folder,
                         const char* proposed_name, const char* default_extension, std::string& out) {
    px_dialog_request r;
    r.kind = px_dialog_save;
    r.owner = owner;
    r.caption = "Save As";
    r.filters = px_filter_entries(filters);
    r.filter_index = px_save_filter_index(filters, default_extension);
    r.start_folder = px_dialog_start_folder(start_folder);
    // An unusable name is dropped without notice and the dialog opens with no proposal.
    if (proposed_name && px_save_name_usable(proposed_name)) r.proposed_name = proposed_name;
    px_dialog_answer a = ask(r);
    if (a.response != px_response_ok || a.paths.empty()) return false;
    std::string path = a.paths[0];
    // A name typed without an extension gets the default one.
    size_t slash = path.rfind('/');
    // Only the part after the last slash is searched for a dot, so folder names don't count: with
    // "txt", "/a.b/notes" becomes "/a.b/notes.txt", while "/a.b/notes.v2" stays as it is. Without
    // a slash the whole path is the name.
    std::string_view name = std::string_view(path).substr(slash == std::string::npos ? 0 : slash + 1);
    if (default_extension && *default_extension && name.find('.') == std::string_view::npos)
        path += std::string(".") + default_extension;
    out = path;
    return true;
}

bool px_show_folder_dialog(px_window*, const char* start_folder, int32_t flags, std::vector<std::string>& out) {
    px_dialog_request r;
    r.kind = px_dialog_folder;
    r.caption = "Select Folder";
    r.start_folder = px_dialog_start_folder(start_folder);
    r.multiple = flags & px_open_multiple;
    px_dialog_answer a = ask(r);
    if (a.response != px_response_ok || a.paths.empty()) return false;
    // Same trimming as in px_show_open_dialog, again relying on a non-empty list.
    if (!r.multiple) a.paths.resize(1);
    out.insert(out.end(), a.paths.begin(), a.paths.end());
    return true;
}

// An empty function tests false in ask, which then goes back to the back end.
void px_set_dialog_hook(std::function<px_dialog_answer(const px_dialog_request&)> h) { hook() = std::move(h); }
