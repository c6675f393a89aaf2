// Dialogs over GTK: GtkMessageDialog for message boxes and questions, GtkFileChooserDialog for
// opening, saving and choosing folders. Each runs GTK's own modal loop.
#include <algorithm>

#include "px/backend.h"
#include "px/dialogs.h"
#include "px/linux/gtk_backend.h"

namespace {

// The owner's address is looked up among the live windows before its handle is asked for, so a
// null owner or a window that has since closed gives a dialog without a parent.
GtkWindow* parent_of(px_window* owner) {
    const auto& list = px_windows();
    if (!owner || std::find(list.begin(), list.end(), owner) == list.end()) return nullptr;
    return GTK_WINDOW(px_window_handle(owner));
}

// The way back is px_response. A button whose response has no case here acts as a cancel.
int gtk_response(int32_t response) {
    switch (response) {
    case px_response_ok: return GTK_RESPONSE_OK;
    case px_response_yes: return GTK_RESPONSE_YES;
    case px_response_no: return GTK_RESPONSE_NO;
    default: return GTK_RESPONSE_CANCEL;
    }
}

// Closing the dialog, Escape and anything unknown are a cancel.
int32_t px_response(int response) {
    switch (response) {
    // A message box's OK button answers OK and the file chooser's accept button answers ACCEPT.
    // Folding both into one value lets file_chooser test for px_response_ok alone.
    case GTK_RESPONSE_OK:
    case GTK_RESPONSE_ACCEPT: return px_response_ok;
    case GTK_RESPONSE_YES: return px_response_yes;
    case GTK_RESPONSE_NO: return px_response_no;
    default: return px_response_cancel;
    }
}

GtkMessageType message_type(int32_t kind) {
    switch (kind) {
    case px_dialog_error: return GTK_MESSAGE_ERROR;
    case px_dialog_save_changes: return GTK_MESSAGE_WARNING;
    case px_dialog_message: return GTK_MESSAGE_INFO;
    default: return GTK_MESSAGE_QUESTION;
    }
}

// Shared last step of both kinds of dialog. It returns GTK's raw response and leaves the dialog
// alive, so that file_chooser can still read the chosen names; the caller destroys it.
int run(GtkWidget* dialog, GtkWindow* parent) {
    px_gtk_use_default_visual(dialog);
    gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
    if (parent) gtk_window_set_transient_for(GTK_WINDOW(dialog), parent);
    gtk_window_set_position(GTK_WINDOW(dialog), parent ? GTK_WIN_POS_CENTER_ON_PARENT : GTK_WIN_POS_CENTER);
    // This has to come before gtk_dialog_run, which does not return until the dialog is answered.
    // The hook may be empty, and calling an empty std::function would throw.
    if (px_gtk_dialog_shown_hook()) px_gtk_dialog_shown_hook()(GTK_DIALOG(dialog));
    return gtk_dialog_run(GTK_DIALOG(dialog));
}

px_dialog_answer message_box(const px_dialog_request& r) {
    GtkWindow* parent = parent_of(r.owner);
    // The text goes in as an argument of "%s", so a percent sign in it is shown as it is and not
    // read as a format.
    GtkWidget* dialog = gtk_message_dialog_new(parent, GTK_DIALOG_DESTROY_WITH_PARENT, message_type(r.kind),
                                               GTK_BUTTONS_NONE, "%s", r.text.c_str());
    gtk_window_set_title(GTK_WINDOW(dialog), r.caption.c_str());
    // GTK reads an underscore in a button's label as its mnemonic mark, so captions marked with
    // '&' are converted first.
    for (const px_dialog_button& b : r.buttons)
        gtk_dialog_add_button(GTK_DIALOG(dialog), px_gtk_mnemonic_caption(b.caption).c_str(), gtk_response(b.response));
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), gtk_response(r.default_response));
    px_dialog_answer a;
    a.response = px_response(run(dialog, parent));
    gtk_widget_destroy(dialog);
    return a;
}

px_dialog_answer file_chooser(const px_dialog_request& r) {
    // A folder chooser gets no parent even when the owner is live, so run centres it on the screen
    // and does not make it transient.
    GtkWindow* parent = r.kind == px_dialog_folder ? nullptr : parent_of(r.owner);
    GtkFileChooserAction action = r.kind == px_dialog_save     ? GTK_FILE_CHOOSER_ACTION_SAVE
                                  : r.kind == px_dialog_folder ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER
                                                               : GTK_FILE_CHOOSER_ACTION_OPEN;
    const char* accept = r.kind == px_dialog_save ? "_Save" : r.kind == px_dialog_folder ? "_Select" : "_Open";
    GtkWidget* dialog = gtk_file_chooser_dialog_new(r.caption.c_str(), parent, action, "_Cancel", GTK_RESPONSE_CANCEL,
                                                    accept, GTK_RESPONSE_ACCEPT, nullptr);
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
    // The answer is made of file names, which GTK can give for local files but not for remote
    // locations.
    gtk_file_chooser_set_local_only(chooser, TRUE);
    gtk_file_chooser_set_select_multiple(chooser, r.multiple);
    // GTK asks about an existing file inside its own loop, so an ok for a save already includes
    // the user's consent to overwrite.
    if (r.kind == px_dialog_save) gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
    if (!r.start_folder.empty()) gtk_file_chooser_set_current_folder(chooser, r.start_folder.c_str());
    if (!r.proposed_name.empty()) gtk_file_chooser_set_current_name(chooser, r.proposed_name.c_str());
    for (size_t i = 0; i < r.filters.size(); ++i) {
        GtkFileFilter* filter = gtk_file_filter_new();
        gtk_file_filter_set_name(filter, r.filters[i].caption.c_str());
        for (const std::string& p : r.filters[i].patterns) gtk_file_filter_add_pattern(filter, p.c_str());
        gtk_file_chooser_add_filter(chooser, filter);  // takes the floating reference
        // filter_index counts from one: with 2, the test holds at i = 1 and picks the second
        // filter. With 0 no filter matches and the choice is left to GTK.
        if (int32_t(i) + 1 == r.filter_index) gtk_file_chooser_set_filter(chooser, filter);
    }
    px_dialog_answer a;
    a.response = px_response(run(dialog, parent));
    // After a cancel the paths stay empty.
    if (a.response == px_response_ok) {
        GSList* names = gtk_file_chooser_get_filenames(chooser);
        for (GSList* n = names; n; n = n->next) {
            // The list and its strings belong to the caller: each name is copied into the answer
            // before it is freed, and the list's cells go last.
            a.paths.push_back(static_cast<char*>(n->data));
            g_free(n->data);
        }
        g_slist_free(names);
    }
    gtk_widget_destroy(dialog);
    return a;
}

}  // namespace

// One hook for the whole process, made on first use and returned by reference so that it can be
// assigned through the call.
std::function<void(GtkDialog*)>& px_gtk_dialog_shown_hook() {
    static std::function<void(GtkDialog*)> hook;
    return hook;
}

// Turns '&' marks into GTK's '_' marks and doubles underscores that are plain text: "Save &&
// &Exit_now" becomes "Save & _Exit__now".
std::string px_gtk_mnemonic_caption(const std::string& caption) {
    std::string out;
    for (size_t i = 0; i < caption.size(); ++i) {
        char c = caption[i];
        // The pair is tested before the single mark, or "&&" would come out as two mnemonic marks.
        // An '&' at the very end has no partner and becomes '_'.
        if (c == '&' && i + 1 < caption.size() && caption[i + 1] == '&') {
            out += '&';
            ++i;
        } else if (c == '&') {
            out += '_';
        } else if (c == '_') {
            out += "__";
        } else {
            out += c;
        }
    }
    return out;
}

// Relies on the order of the kinds' values: px_dialog_open and whatever lies above it go to the
// file chooser, and lower values become message boxes.
px_dialog_answer px_gtk_run_dialog(const px_dialog_request& r) {
    return r.kind >= px_dialog_open ? file_chooser(r) : message_box(r);
}
