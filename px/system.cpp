// Small system queries and shell operations. Shell operations go through GIO and D-Bus, never
// through a shell, so no path or URL can change what runs.
#include <gio/gio.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/arena.h"
#include "core/log.h"
#include "px/platform.h"

// Empty when the file cannot be opened or holds nothing, so callers must cope with an empty id. At
// most 255 bytes are read.
std::string px_machine_guid() {
    FILE* f = std::fopen("/etc/machine-id", "re");
    if (!f) return {};
    char buf[256] = {};
    size_t n = std::fread(buf, 1, sizeof buf - 1, f);
    std::fclose(f);
    // The file normally ends with a newline, which would otherwise become part of the id and break
    // comparisons.
    std::string id(buf, n);
    while (!id.empty() && (id.back() == '\n' || id.back() == ' ')) id.pop_back();
    return id;
}

// The strings and the pointer array both come from the arena, so the result must not outlive its
// memory. A failed or empty read gives an empty list.
px_argument_list px_command_line_arguments(arena& memory) {
    // The kernel keeps the arguments as they were passed: each one ends with a NUL.
    FILE* f = std::fopen("/proc/self/cmdline", "re");
    if (!f) return {};
    std::string bytes;
    // Files under /proc report a size of zero, so the length is found only by reading until
    // nothing more comes.
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.append(buf, n);
    bool failed = std::ferror(f);
    std::fclose(f);
    if (failed || bytes.empty()) return {};
    // A process that rewrote its arguments may have left the last one unterminated.
    if (bytes.back() != '\0') bytes.push_back('\0');
    // Each NUL ends one argument, so empty arguments count too: "a\0\0b\0" gives three, the second
    // being "".
    int32_t count = int32_t(std::count(bytes.begin(), bytes.end(), '\0'));
    auto* text = static_cast<char*>(memory.alloc(bytes.size()));
    std::memcpy(text, bytes.data(), bytes.size());
    // One slot more than the count holds the closing null pointer, as in argv.
    auto** values = static_cast<char**>(memory.alloc_aligned(alignof(char*), sizeof(char*) * (size_t(count) + 1)));
    for (int32_t i = 0; i < count; ++i) {
        // The terminator ensured above keeps strlen inside the block for the last argument.
        values[i] = text;
        text += std::strlen(text) + 1;
    }
    values[count] = nullptr;
    return {count, values};
}

// POSIX paths have no short forms to expand.
std::string px_long_path_name(const char* path) { return path ? path : ""; }

namespace {

// Executables and desktop entries are never launched from here: opening one would run it.
bool refused_for_opening(GFile* file) {
    // A web address, for instance, is not native: there is no local file to check, so it passes.
    if (!g_file_is_native(file)) return false;
    char* path = g_file_get_path(file);
    if (!path) return true;
    std::string p = path;
    g_free(path);
    // The size test comes first because size() - 8 would wrap around for a shorter path.
    if (p.size() >= 8 && p.compare(p.size() - 8, 8, ".desktop") == 0) return true;
    // The query follows symbolic links, so a link to a program is judged by its target.
    GFileInfo* info = g_file_query_info(file, G_FILE_ATTRIBUTE_ACCESS_CAN_EXECUTE "," G_FILE_ATTRIBUTE_STANDARD_TYPE,
                                        G_FILE_QUERY_INFO_NONE, nullptr, nullptr);
    if (!info) return false;
    // Directories usually carry the execute bit as well, meaning they may be entered, so only
    // regular files are refused for it.
    bool refused = g_file_info_get_file_type(info) == G_FILE_TYPE_REGULAR &&
                   g_file_info_get_attribute_boolean(info, G_FILE_ATTRIBUTE_ACCESS_CAN_EXECUTE);
    g_object_unref(info);
    return refused;
}

}  // namespace

// Takes a path or a URI; a relative path is resolved against the current directory. True means the
// launch succeeded, not that the handler could show the content.
bool px_shell_open(const char* path_or_url) {
    if (!path_or_url || !*path_or_url) return false;
    GFile* file = g_file_new_for_commandline_arg(path_or_url);
    if (refused_for_opening(file)) {
        LOG << "Refusing to open " << path_or_url;
        g_object_unref(file);
        return false;
    }
    char* uri = g_file_get_uri(file);
    g_object_unref(file);
    GError* error = nullptr;
    bool ok = g_app_info_launch_default_for_uri(uri, nullptr, &error);
    if (!ok) {
        LOG << "Unable to open " << uri << ": " << (error ? error->message : "");
        g_clear_error(&error);
    }
    g_free(uri);
    return ok;
}

// With a file name, the file manager is asked over D-Bus to show that item; without one, the
// folder itself opens in its default handler.
bool px_show_in_folder(const char* folder, const char* file_name) {
    if (!folder || !*folder) return false;
    std::string target = folder;
    if (file_name && *file_name) {
        // Both "/a" and "/a/" with "b" give "/a/b".
        if (target.back() != '/') target += '/';
        target += file_name;
    }
    GFile* file = g_file_new_for_path(target.c_str());
    char* uri = g_file_get_uri(file);
    g_object_unref(file);
    bool ok = false;
    if (file_name && *file_name) {
        GError* error = nullptr;
        GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
        if (bus) {
            const char* uris[] = {uri, nullptr};
            // The call blocks for up to 5000 ms. "^as" needs the null that ends uris, and the call
            // takes over the floating parameters, so they are not released here.
            GVariant* reply = g_dbus_connection_call_sync(
                bus, "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1", "org.freedesktop.FileManager1",
                "ShowItems", g_variant_new("(^ass)", uris, ""), nullptr, G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &error);
            if (reply) {
                g_variant_unref(reply);
                ok = true;
            }
            g_object_unref(bus);
        }
        if (!ok) {
            LOG << "Unable to show " << target << " in its folder: " << (error ? error->message : "");
            g_clear_error(&error);
        }
    } else {
        GError* error = nullptr;
        ok = g_app_info_launch_default_for_uri(uri, nullptr, &error);
        if (!ok) {
            LOG << "Unable to open " << target << ": " << (error ? error->message : "");
            g_clear_error(&error);
        }
    }
    g_free(uri);
    return ok;
}

// The error text is optional and written only on failure; after success it keeps its old content.
bool px_move_to_trash(const char* path, std::string* error) {
    if (!path || !*path) {
        if (error) *error = "no path";
        return false;
    }
    GFile* file = g_file_new_for_path(path);
    GError* failure = nullptr;
    const bool ok = g_file_trash(file, nullptr, &failure);
    g_object_unref(file);
    if (!ok) {
        LOG << "Unable to move " << path << " to the trash: " << (failure ? failure->message : "");
        // The message is copied before g_clear_error frees it.
        if (error) *error = failure ? failure->message : "unknown error";
        g_clear_error(&failure);
    }
    return ok;
}
