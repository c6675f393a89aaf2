/*
 * Runs GTK's chooser in folder mode and keeps the pick in m_chosen, which AcceptAnswer approves
 * only if it names an existing directory.
 */
#include "lumidrafts/platform/folder_dialog.h"

#include <gtk/gtk.h>

#include <sys/stat.h>

CFolderPickerDialog::CFolderPickerDialog(const std::string& startFolder, const std::string& title, CWnd* parent)
    : CCommonDialog(parent), m_start(startFolder), m_title(title) {}

bool CFolderPickerDialog::AcceptAnswer() {
    // stat follows symbolic links, so a link to a folder is accepted; a plain file or a path that
    // can't be read is refused.
    struct stat st {};
    return !m_chosen.empty() && stat(m_chosen.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

INT_PTR CFolderPickerDialog::RunChooser(GtkWindow* owner) {
    m_chosen.clear();
    GtkWidget* dialog = gtk_file_chooser_dialog_new(m_title.empty() ? "Select Folder" : m_title.c_str(), owner,
                                                    GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, "_Cancel",
                                                    GTK_RESPONSE_CANCEL, "_Select", GTK_RESPONSE_ACCEPT, nullptr);
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
    gtk_file_chooser_set_local_only(chooser, TRUE);
    gtk_file_chooser_set_create_folders(chooser, TRUE);
    if (!m_start.empty()) gtk_file_chooser_set_current_folder(chooser, m_start.c_str());
    INT_PTR result = IDCANCEL;
    if (gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_ACCEPT) {
        // GTK may give no local path even after Select; the result then stays IDCANCEL. The string
        // is ours to free once copied.
        if (gchar* name = gtk_file_chooser_get_filename(chooser)) {
            m_chosen = name;
            g_free(name);
            result = IDOK;
        }
    }
    gtk_widget_destroy(dialog);
    return result;
}

bool AfxBrowseForFolder(CWnd* owner, const std::string& start, const std::string& title, unsigned, unsigned,
                        std::string& chosen) {
    CFolderPickerDialog dialog(start, title, owner);
    if (dialog.DoModal() != IDOK) return false;
    // Written only on IDOK, so a cancelled dialog leaves the caller's value as it was.
    chosen = dialog.GetPathName();
    return true;
}
