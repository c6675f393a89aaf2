/*
 * Carries out file operations and desktop requests through GIO. The copy, move, delete and rename
 * entry points all end in ShellFileOperationMany, which prepares the target folder and gives each
 * source to RunOne. RunOne refuses an existing target and picks the trash, CopyTree or MoveOne.
 * Opening goes through LaunchUri, with web addresses checked first. BrowseForFolder depends on a
 * chooser that must have been installed through SetFolderChooser.
 */
#include "lumidrafts/common/shell_util.h"

#include "lumidrafts/common/file_util.h"
#include "lumidrafts/common/path_util.h"

#include <gio/gio.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

// Null until SetFolderChooser is called, and BrowseForFolder fails as long as it is.
FolderChooser g_folderChooser = nullptr;

// The GFile of a path for one scope.
struct GFileRef {
    // One owned reference, dropped by the destructor; a copied GFileRef would drop it twice, so
    // use it as a plain local.
    GFile* file;
    explicit GFileRef(const std::string& path) : file(g_file_new_for_path(path.c_str())) {}
    ~GFileRef() { g_object_unref(file); }
};

// Declared ahead because CopyTree and CopyFolderContents call each other, once per folder level.
bool CopyTree(GFile* source, GFile* target);

// Copies a folder level by level and stops at the first failure; what was copied up to then stays
// in the target.
bool CopyFolderContents(GFile* source, GFile* target) {
    GError* error = nullptr;
    // Creating the folder fails when it already exists, so two folders are not merged.
    if (!g_file_make_directory(target, nullptr, &error)) {
        g_error_free(error);
        return false;
    }
    GFileEnumerator* children = g_file_enumerate_children(source, G_FILE_ATTRIBUTE_STANDARD_NAME,
                                                          G_FILE_QUERY_INFO_NOFOLLOW_SYMLINKS, nullptr, &error);
    if (!children) {
        g_error_free(error);
        return false;
    }
    bool ok = true;
    while (ok) {
        GFileInfo* info = g_file_enumerator_next_file(children, nullptr, &error);
        // Null means either the end of the list or a failure; only a set error tells them apart.
        if (!info) {
            if (error) {
                g_error_free(error);
                ok = false;
            }
            break;
        }
        const char* name = g_file_info_get_name(info);
        GFile* from = g_file_get_child(source, name);
        GFile* to = g_file_get_child(target, name);
        ok = CopyTree(from, to);
        g_object_unref(from);
        g_object_unref(to);
        g_object_unref(info);
    }
    g_object_unref(children);
    return ok;
}

// Symbolic links are copied as links, even those to folders, so a link that points back up the
// tree cannot cause endless recursion. There is no overwrite flag, so an existing target file
// makes the copy fail.
bool CopyTree(GFile* source, GFile* target) {
    if (g_file_query_file_type(source, G_FILE_QUERY_INFO_NOFOLLOW_SYMLINKS, nullptr) == G_FILE_TYPE_DIRECTORY)
        return CopyFolderContents(source, target);
    GError* error = nullptr;
    bool ok = g_file_copy(source, target,
                          static_cast<GFileCopyFlags>(G_FILE_COPY_NOFOLLOW_SYMLINKS | G_FILE_COPY_ALL_METADATA),
                          nullptr, nullptr, nullptr, &error);
    if (error) g_error_free(error);
    return ok;
}

// Deletes for good, not to the trash; MoveOne uses it on the original after a complete copy.
// Children go first because a folder must be empty to be deleted, and a link to a folder is
// removed without entering it.
bool DeleteTree(GFile* file) {
    if (g_file_query_file_type(file, G_FILE_QUERY_INFO_NOFOLLOW_SYMLINKS, nullptr) == G_FILE_TYPE_DIRECTORY) {
        GFileEnumerator* children = g_file_enumerate_children(file, G_FILE_ATTRIBUTE_STANDARD_NAME,
                                                              G_FILE_QUERY_INFO_NOFOLLOW_SYMLINKS, nullptr, nullptr);
        if (!children) return false;
        // A read error ends this loop just like the end of the list; if entries remain, the final
        // g_file_delete refuses the folder and the result is false.
        while (GFileInfo* info = g_file_enumerator_next_file(children, nullptr, nullptr)) {
            GFile* child = g_file_get_child(file, g_file_info_get_name(info));
            bool ok = DeleteTree(child);
            g_object_unref(child);
            g_object_unref(info);
            if (!ok) {
                g_object_unref(children);
                return false;
            }
        }
        g_object_unref(children);
    }
    return g_file_delete(file, nullptr, nullptr);
}

// GIO moves a single file across file systems by itself but answers a folder with WOULD_RECURSE.
// That one error leads to the copy; any other is final. The original is deleted only after
// CopyTree succeeded in full.
bool MoveOne(GFile* source, GFile* target) {
    GError* error = nullptr;
    if (g_file_move(source, target, G_FILE_COPY_NOFOLLOW_SYMLINKS, nullptr, nullptr, nullptr, &error)) return true;
    // Read the error's kind before it is freed on the next line.
    bool acrossDevices = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_WOULD_RECURSE);
    g_error_free(error);
    // A folder on another file system: copy it whole, then remove the original.
    if (!acrossDevices || !CopyTree(source, target)) return false;
    return DeleteTree(source);
}

// For rename the target is the full new path, for copy and move a folder: "/a/x.jpg" with target
// "/b" becomes "/b/x.jpg". An existing target gives false.
bool RunOne(const std::string& source, const std::string& target, int operation) {
    GFileRef from(source);
    switch (operation) {
    case FO_DELETE: {
        GError* error = nullptr;
        // Where the file system offers no trash this fails, and the file stays in place rather
        // than being deleted for good.
        bool ok = g_file_trash(from.file, nullptr, &error);
        if (error) g_error_free(error);
        return ok;
    }
    case FO_RENAME: {
        if (target.empty()) return false;
        GFileRef to(target);
        if (g_file_query_exists(to.file, nullptr)) return false;
        return MoveOne(from.file, to.file);
    }
    case FO_COPY:
    case FO_MOVE: {
        if (target.empty()) return false;
        GFileRef to(JoinPath(target, GetFileName(source)));
        if (g_file_query_exists(to.file, nullptr)) return false;
        return operation == FO_COPY ? CopyTree(from.file, to.file) : MoveOne(from.file, to.file);
    }
    default: return false;
    }
}

}  // namespace

bool ShellFileOperation(const std::string& source, const std::string& target, CWnd* owner, int operation) {
    if (source.empty()) return false;
    return ShellFileOperationMany(std::vector<std::string>{source}, target, owner, operation);
}

bool RecycleFile(const std::string& path, CWnd* owner) { return ShellFileOperation(path, "", owner, FO_DELETE); }

// The folder is made once, before the loop, and only for copy and move, as a rename target is a
// path. An empty target passes this test but then fails per source in RunOne.
bool ShellFileOperationMany(const std::vector<std::string>& sources, const std::string& target, CWnd*, int operation) {
    if (sources.empty()) return false;
    if ((operation == FO_COPY || operation == FO_MOVE) && !target.empty() && !FolderExists(target) &&
        !CreateFolderPath(target))
        return false;
    // One failed source does not stop the rest; false can therefore mean that some of the files
    // were handled.
    bool ok = true;
    for (const std::string& source : sources)
        if (source.empty() || !RunOne(source, target, operation)) ok = false;
    return ok;
}

bool RecycleFiles(const std::vector<std::string>& paths, CWnd* owner) {
    return ShellFileOperationMany(paths, "", owner, FO_DELETE);
}

bool CopyFilesTo(const std::vector<std::string>& paths, const std::string& folder, CWnd* owner) {
    return ShellFileOperationMany(paths, folder, owner, FO_COPY);
}

bool MoveFilesTo(const std::vector<std::string>& paths, const std::string& folder, CWnd* owner) {
    return ShellFileOperationMany(paths, folder, owner, FO_MOVE);
}

namespace {

// True means that a handler was launched, not that the page was shown.
bool LaunchUri(const char* uri) {
    GError* error = nullptr;
    bool ok = g_app_info_launch_default_for_uri(uri, nullptr, &error);
    if (error) g_error_free(error);
    return ok;
}

// True when the address begins with the scheme "http:" or "https:", in any case.
bool IsWebAddress(const std::string& address) {
    size_t colon = address.find(':');
    if (colon == std::string::npos) return false;
    std::string scheme = address.substr(0, colon);
    // The cast keeps bytes above 127 from reaching tolower as negative values, which is undefined.
    // "HTTPS" becomes "https" and passes.
    for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return scheme == "http" || scheme == "https";
}

}  // namespace

// Only web pages: addresses reach here from downloaded content, and any other scheme would
// start whatever program the desktop registered for it.
bool OpenUrl(const std::string& address, int) {
    if (!IsWebAddress(address)) return false;
    return LaunchUri(address.c_str());
}

bool OpenInBrowser(const std::string& address) { return OpenUrl(address, SW_SHOW); }

// Calls LaunchUri directly, because OpenUrl would refuse the file: scheme. GIO escapes special
// characters such as spaces in the address.
bool OpenFileInBrowser(const std::string& path) {
    if (path.empty()) return false;
    GFileRef file(path);
    char* uri = g_file_get_uri(file.file);
    bool ok = uri && LaunchUri(uri);
    g_free(uri);
    return ok;
}

bool OpenItemIdList(const ITEMIDLIST* item) {
    if (!item || item->path.empty()) return false;
    const ITEMIDLIST copy = *item;
    GFileRef file(copy.path);
    char* uri = g_file_get_uri(file.file);
    bool ok = uri && LaunchUri(uri);
    g_free(uri);
    return ok;
}

bool SetDesktopWallpaper(const char* path, int style) {
    if (!path || !IsBmpExt(GetFileExt(path))) return false;
    const char* schemaId = "org.gnome.desktop.background";
    // Looked up first because GSettings aborts the program when it is asked for a schema that is
    // not installed.
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    GSettingsSchema* schema = source ? g_settings_schema_source_lookup(source, schemaId, TRUE) : nullptr;
    if (!schema) return false;
    GSettings* settings = g_settings_new_full(schema, nullptr, nullptr);
    GFileRef file(path);
    char* uri = g_file_get_uri(file.file);
    bool ok = g_settings_set_string(settings, "picture-uri", uri);
    // Not every installed schema has the dark variant, and writing a key that is missing is a
    // programming error in GSettings.
    if (ok && g_settings_schema_has_key(schema, "picture-uri-dark"))
        ok = g_settings_set_string(settings, "picture-uri-dark", uri);
    if (ok && style != -1)
        ok = g_settings_set_string(settings, "picture-options",
                                   style == 1   ? "wallpaper"
                                   : style == 2 ? "stretched"
                                                : "centered");
    // GSettings writes are asynchronous; this waits until they are done, so that they are not lost
    // if the program ends soon after.
    g_settings_sync();
    g_free(uri);
    g_object_unref(settings);
    g_settings_schema_unref(schema);
    return ok;
}

void SetFolderChooser(FolderChooser chooser) { g_folderChooser = chooser; }

bool BrowseForFolder(CWnd* owner, const char* start, char* output, int size, const char* title, unsigned flagsToAdd,
                     unsigned flagsToRemove) {
    // Also keeps zero and negative sizes away from the cast to size_t below.
    if (!output || size < 260) return false;
    memset(output, 0, static_cast<size_t>(size));
    std::string from = start ? std::string(start) : std::string();
    if (from.empty()) {
        char* cwd = getcwd(nullptr, 0);
        if (cwd) from = cwd;
        free(cwd);
    }
    if (!g_folderChooser) return false;
    std::string chosen;
    if (!g_folderChooser(owner, from, title ? title : "", flagsToAdd, flagsToRemove, chosen) || chosen.empty())
        return false;
    // A cut path would name another folder: refuse one that does not fit.
    if (chosen.size() > static_cast<size_t>(size - 1)) return false;
    // No NUL is added here: at most size - 1 bytes are copied into the zeroed buffer, so at least
    // one zero remains.
    memcpy(output, chosen.data(), chosen.size());
    return true;
}
