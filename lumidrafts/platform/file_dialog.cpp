/*
 * Turns the settings in m_ofn into a GTK file chooser, runs it and keeps the picked paths in
 * m_paths. RunChooser reads m_ofn only when the dialog is shown, so the program can change the
 * structure after construction. It passes the paths to SetChosenFiles, and AcceptAnswer then
 * prunes and completes them. The path getters all read m_paths, so they give empty strings until
 * there is an answer.
 */
#include "lumidrafts/platform/file_dialog.h"

#include <gtk/gtk.h>

#include <cstring>

namespace {

std::string trim(const std::string& s) {
    // Strips blanks and tabs only. Text made of nothing else gives an empty string, which
    // GetFilters then drops when it is a pattern.
    size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return std::string();
    size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

// The desktop's file names keep their case; a pattern matches either case of its letters, as
// the program's users expect "*.jpg" to show "IMG_1.JPG".
std::string caseFreePattern(const std::string& pattern) {
    // Each ASCII letter becomes a two-letter set: "*.jpg" gives "*.[jJ][pP][gG]". Other bytes,
    // including those of UTF-8 names, pass through unchanged.
    std::string out;
    for (char c : pattern) {
        if (g_ascii_isalpha(c)) {
            out += '[';
            out += g_ascii_tolower(c);
            out += g_ascii_toupper(c);
            out += ']';
        } else {
            out += c;
        }
    }
    return out;
}

std::string baseName(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string extensionOf(const std::string& name) {
    // Expects a bare name, since a dot in a folder name would count too. "a.tar.gz" gives "gz";
    // ".profile" gives nothing, because a leading dot marks a hidden file, not an extension.
    size_t dot = name.find_last_of('.');
    return dot == std::string::npos || dot == 0 ? std::string() : name.substr(dot + 1);
}

}  // namespace

CFileDialog::CFileDialog(BOOL openFileDialog, const char* defaultExt, const char* fileName, DWORD flags,
                         const char* filter, CWnd* parent, DWORD, BOOL)
    : CCommonDialog(parent), m_open(openFileDialog != FALSE) {
    if (defaultExt != nullptr) m_defaultExt = defaultExt;
    if (filter != nullptr) m_filter = filter;
    // The buffer is zeroed and at most 4095 bytes are copied in, so the name stays terminated even
    // when it is cut.
    m_fileBuffer.assign(4096, '\0');
    if (fileName != nullptr) std::strncpy(m_fileBuffer.data(), fileName, m_fileBuffer.size() - 1);
    m_ofn.hwndOwner = parent != nullptr ? parent->GetSafeHwnd() : nullptr;
    // m_ofn points into this object's own strings and buffer, so these must be filled before this
    // point and not reassigned while m_ofn still refers to them. An empty filter becomes null,
    // which GetFilters reads as no filters.
    m_ofn.lpstrFilter = m_filter.empty() ? nullptr : m_filter.c_str();
    m_ofn.lpstrFile = m_fileBuffer.data();
    m_ofn.nMaxFile = static_cast<DWORD>(m_fileBuffer.size());
    m_ofn.lpstrDefExt = m_defaultExt.empty() ? nullptr : m_defaultExt.c_str();
    m_ofn.Flags = flags | OFN_EXPLORER;
}

std::vector<CFileDialog::FilterEntry> CFileDialog::GetFilters() const {
    std::vector<FilterEntry> entries;
    if (m_ofn.lpstrFilter == nullptr) return entries;
    // "label|patterns|label|patterns||": pairs until an empty label.
    std::vector<std::string> parts;
    std::string text = m_ofn.lpstrFilter;
    size_t start = 0;
    // The <= also takes the piece after the last bar, even an empty one: "A|*.a||" splits into
    // "A", "*.a", "" and "". The first pair becomes an entry and the empty label then ends the
    // list.
    while (start <= text.size()) {
        size_t bar = text.find('|', start);
        if (bar == std::string::npos) bar = text.size();
        parts.push_back(text.substr(start, bar - start));
        start = bar + 1;
    }
    // A last label without a pattern part is ignored. An entry whose patterns are all blank is
    // still kept, so positions here stay in step with nFilterIndex.
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].empty()) break;
        FilterEntry entry{trim(parts[i]), {}};
        size_t p = 0;
        const std::string& patterns = parts[i + 1];
        while (p <= patterns.size()) {
            size_t semi = patterns.find(';', p);
            if (semi == std::string::npos) semi = patterns.size();
            std::string one = trim(patterns.substr(p, semi - p));
            // Skips the empty pieces that "*.jpg;;*.png" or a trailing semicolon leaves.
            if (!one.empty()) entry.patterns.push_back(one);
            p = semi + 1;
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::string CFileDialog::GetInitialFileName() const {
    if (m_ofn.lpstrFile == nullptr || m_ofn.nMaxFile == 0) return std::string();
    // The length is bounded by nMaxFile, so a buffer the program supplied need not be terminated.
    return std::string(m_ofn.lpstrFile, strnlen(m_ofn.lpstrFile, m_ofn.nMaxFile));
}

std::string CFileDialog::GetPathName() const { return m_paths.empty() ? std::string() : m_paths.front(); }
std::string CFileDialog::GetFileName() const { return baseName(GetPathName()); }
std::string CFileDialog::GetFileExt() const { return extensionOf(GetFileName()); }

std::string CFileDialog::GetFileTitle() const {
    std::string name = GetFileName();
    std::string ext = extensionOf(name);
    // The extra 1 removes the dot: "photo.jpg" keeps 9 - 3 - 1 = 5 characters, "photo".
    return ext.empty() ? name : name.substr(0, name.size() - ext.size() - 1);
}

std::string CFileDialog::GetFolderPath() const {
    std::string path = GetPathName();
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return std::string();
    // A file directly under the root, such as "/a.jpg", gives "/" rather than an empty string.
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

POSITION CFileDialog::GetStartPosition() const {
    // The position is not a real pointer but an index counted from 1, which leaves null free to
    // mean the end.
    return m_paths.empty() ? nullptr : reinterpret_cast<POSITION>(static_cast<uintptr_t>(1));
}

std::string CFileDialog::GetNextPathName(POSITION& position) const {
    size_t index = reinterpret_cast<uintptr_t>(position);
    if (index == 0 || index > m_paths.size()) {
        position = nullptr;
        return std::string();
    }
    // With two paths, position 1 gives the first and becomes 2; position 2 gives the second and
    // becomes null. A position past the end was already turned into null and an empty string
    // above.
    position = index < m_paths.size() ? reinterpret_cast<POSITION>(index + 1) : nullptr;
    return m_paths[index - 1];
}

void CFileDialog::SetChosenFiles(std::vector<std::string> paths, int filterIndex) {
    m_paths = std::move(paths);
    if (filterIndex > 0) m_ofn.nFilterIndex = static_cast<DWORD>(filterIndex);
}

bool CFileDialog::AcceptAnswer() {
    // Empty paths go first, so that m_paths[0] below is a real path and the resize can only
    // shorten the list.
    std::erase_if(m_paths, [](const std::string& p) { return p.empty(); });
    if (m_paths.empty()) return false;
    // A save dialog keeps one path whatever the flags say.
    if (!(m_ofn.Flags & OFN_ALLOWMULTISELECT) || !m_open) m_paths.resize(1);
    // A save name typed without an extension takes the default one.
    if (!m_open && m_ofn.lpstrDefExt != nullptr && *m_ofn.lpstrDefExt != '\0' &&
        extensionOf(baseName(m_paths[0])).empty())
        m_paths[0] += std::string(".") + m_ofn.lpstrDefExt;
    // Runs after the default extension is added, so the buffer gets the final path. The strict
    // comparison leaves room for the terminator: 4095 bytes fit a buffer of 4096, while 4096 bytes
    // do not and leave the buffer as it was.
    if (m_ofn.lpstrFile != nullptr && m_ofn.nMaxFile > m_paths[0].size()) {
        std::memset(m_ofn.lpstrFile, 0, m_ofn.nMaxFile);
        std::memcpy(m_ofn.lpstrFile, m_paths[0].data(), m_paths[0].size());
    }
    return true;
}

INT_PTR CFileDialog::RunChooser(GtkWindow* owner) {
    // Without this, a cancelled second run would still show the paths of the first.
    m_paths.clear();
    GtkFileChooserAction action = m_open ? GTK_FILE_CHOOSER_ACTION_OPEN : GTK_FILE_CHOOSER_ACTION_SAVE;
    const char* title = m_ofn.lpstrTitle != nullptr ? m_ofn.lpstrTitle : (m_open ? "Open" : "Save As");
    GtkWidget* dialog = gtk_file_chooser_dialog_new(title, owner, action, "_Cancel", GTK_RESPONSE_CANCEL,
                                                    m_open ? "_Open" : "_Save", GTK_RESPONSE_ACCEPT, nullptr);
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
    gtk_file_chooser_set_local_only(chooser, TRUE);
    gtk_file_chooser_set_select_multiple(chooser, m_open && (m_ofn.Flags & OFN_ALLOWMULTISELECT) ? TRUE : FALSE);
    // GTK asks about overwriting only in save mode, so the flag has no effect on an open dialog.
    gtk_file_chooser_set_do_overwrite_confirmation(chooser, (m_ofn.Flags & OFN_OVERWRITEPROMPT) ? TRUE : FALSE);
    // Kept in the order of GetFilters, to turn an index into a filter and, after the run, a filter
    // back into an index. The chooser owns the filters, so they are not released here.
    std::vector<GtkFileFilter*> filters;
    for (const FilterEntry& entry : GetFilters()) {
        GtkFileFilter* filter = gtk_file_filter_new();
        gtk_file_filter_set_name(filter, entry.label.c_str());
        for (const std::string& pattern : entry.patterns)
            gtk_file_filter_add_pattern(filter, caseFreePattern(pattern).c_str());
        gtk_file_chooser_add_filter(chooser, filter);
        filters.push_back(filter);
    }
    if (!filters.empty()) {
        // nFilterIndex counts from 1: 2 picks filters[1], while 0 or a number past the end picks
        // filters[0].
        size_t index = m_ofn.nFilterIndex >= 1 && m_ofn.nFilterIndex <= filters.size() ? m_ofn.nFilterIndex - 1 : 0;
        gtk_file_chooser_set_filter(chooser, filters[index]);
    }
    std::string initial = GetInitialFileName();
    std::string folder = m_ofn.lpstrInitialDir != nullptr ? m_ofn.lpstrInitialDir : "";
    size_t slash = initial.find_last_of('/');
    if (slash != std::string::npos) {
        // An absolute folder in the file name wins over lpstrInitialDir; a relative one is used
        // only when no initial folder is set. "/home/a/b.jpg" gives folder "/home/a" and name
        // "b.jpg".
        if (folder.empty() || initial.front() == '/') folder = slash == 0 ? "/" : initial.substr(0, slash);
        initial = initial.substr(slash + 1);
    }
    if (!folder.empty()) gtk_file_chooser_set_current_folder(chooser, folder.c_str());
    if (!initial.empty()) {
        // Opening selects an existing file, which GTK wants as a whole path. Saving only suggests
        // a name, which need not exist yet.
        if (m_open) {
            std::string whole = folder.empty() ? initial : folder + "/" + initial;
            gtk_file_chooser_set_filename(chooser, whole.c_str());
        } else {
            gtk_file_chooser_set_current_name(chooser, initial.c_str());
        }
    }
    INT_PTR result = IDCANCEL;
    if (gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_ACCEPT) {
        std::vector<std::string> paths;
        // The caller owns both the list and its strings, so each string is freed once copied and
        // the list afterwards.
        GSList* names = gtk_file_chooser_get_filenames(chooser);
        for (GSList* l = names; l != nullptr; l = l->next) {
            paths.emplace_back(static_cast<const char*>(l->data));
            g_free(l->data);
        }
        g_slist_free(names);
        // Stays 0 when there are no filters, and SetChosenFiles then leaves nFilterIndex alone.
        int chosenType = 0;
        GtkFileFilter* current = gtk_file_chooser_get_filter(chooser);
        for (size_t i = 0; i < filters.size(); ++i)
            if (filters[i] == current) chosenType = static_cast<int>(i) + 1;
        SetChosenFiles(std::move(paths), chosenType);
        result = IDOK;
    }
    // Must come after the last use of chooser and filters, as chooser is this same widget and the
    // filters belong to it.
    gtk_widget_destroy(dialog);
    return result;
}
