/*
 * Packs file paths into one global memory block, a DROPFILES header followed by the strings, and
 * unpacks such blocks with bounds checks. AfxDropFiles builds a block and sends it to a window,
 * whose handler reads it through DragQueryFileA and DragQueryPoint and frees it with DragFinish. A
 * separate pair of functions converts between paths and URI lists.
 */
#include "lumidrafts/platform/drop_files.h"

#include <glib.h>

#include <cstring>

HGLOBAL AfxMakeDropFiles(const std::vector<std::string>& paths, POINT point) {
    // The extra byte is the zero that ends the list: "a/b" and "c" need 4 + 2 + 1 = 7 bytes after
    // the header. GHND zero-fills the block, so that last byte is never written.
    size_t bytes = sizeof(DROPFILES) + 1;
    size_t kept = 0;
    for (const std::string& p : paths)
        if (!p.empty() && p.size() <= kMaxDropPath && p.find('\0') == std::string::npos) bytes += p.size() + 1, ++kept;
    if (kept == 0) return nullptr;
    HGLOBAL memory = GlobalAlloc(GHND, bytes);
    auto* out = static_cast<char*>(GlobalLock(memory));
    if (out == nullptr) return nullptr;
    DROPFILES header;
    header.pt = point;
    std::memcpy(out, &header, sizeof header);
    char* at = out + sizeof header;
    for (const std::string& p : paths) {
        // This must refuse exactly the paths the counting loop refused, or the copies would run
        // past the block.
        if (p.empty() || p.size() > kMaxDropPath || p.find('\0') != std::string::npos) continue;
        std::memcpy(at, p.c_str(), p.size() + 1);
        at += p.size() + 1;
    }
    GlobalUnlock(memory);
    return memory;
}

std::vector<std::string> AfxReadDropFiles(HGLOBAL drop) {
    std::vector<std::string> paths;
    size_t size = GlobalSize(drop);
    const auto* bytes = static_cast<const char*>(GlobalLock(drop));
    if (bytes == nullptr) return paths;
    DROPFILES header;
    // Wide-character lists are not made here; a block that claims one is malformed.
    if (size >= sizeof header) std::memcpy(&header, bytes, sizeof header);
    // An offset inside the header or past the block yields no paths.
    if (size >= sizeof header && header.pFiles >= sizeof header && header.pFiles < size && !header.fWide) {
        const char* at = bytes + header.pFiles;
        const char* end = bytes + size;
        while (at < end && *at != '\0') {
            // The search stops at the block's end: in "ab", zero, "cd" the first path is kept, and
            // "cd" reaches the end without a zero and is dropped.
            size_t n = strnlen(at, static_cast<size_t>(end - at));
            if (at + n == end) break;  // no terminator: the rest is not a path
            paths.emplace_back(at, n);
            at += n + 1;
        }
    }
    GlobalUnlock(drop);
    return paths;
}

std::vector<std::string> AfxPathsOfUriList(const std::string& uris) {
    std::vector<std::string> paths;
    gchar** list = g_uri_list_extract_uris(uris.c_str());
    for (gchar** u = list; u != nullptr && *u != nullptr; ++u) {
        gchar* path = g_filename_from_uri(*u, nullptr, nullptr);
        if (path != nullptr) paths.emplace_back(path);
        g_free(path);
    }
    g_strfreev(list);
    return paths;
}

std::string AfxUriListOfPaths(const std::vector<std::string>& paths) {
    std::string list;
    for (const std::string& p : paths) {
        // A path that is not absolute has no file URI and is left out.
        gchar* uri = g_filename_to_uri(p.c_str(), nullptr, nullptr);
        if (uri == nullptr) continue;
        list += uri;
        list += "\r\n";
        g_free(uri);
    }
    return list;
}

UINT DragQueryFileA(HDROP drop, UINT index, char* buffer, UINT size) {
    // The whole block is parsed again on each call, so an index counts only the paths that parsing
    // accepts.
    std::vector<std::string> paths = AfxReadDropFiles(reinterpret_cast<HGLOBAL>(drop));
    if (index == 0xFFFFFFFF) return static_cast<UINT>(paths.size());
    if (index >= paths.size()) return 0;
    const std::string& path = paths[index];
    if (buffer == nullptr) return static_cast<UINT>(path.size());
    // A path of 5 bytes needs a size of 6. A size of 0 leaves no room even for the empty string.
    if (size < path.size() + 1) {
        if (size > 0) buffer[0] = '\0';
        return 0;
    }
    std::memcpy(buffer, path.c_str(), path.size() + 1);
    return static_cast<UINT>(path.size());
}

BOOL DragQueryPoint(HDROP drop, POINT* point) {
    auto memory = reinterpret_cast<HGLOBAL>(drop);
    const auto* bytes = static_cast<const char*>(GlobalLock(memory));
    if (bytes == nullptr || point == nullptr || GlobalSize(memory) < sizeof(DROPFILES)) {
        GlobalUnlock(memory);
        return FALSE;
    }
    DROPFILES header;
    std::memcpy(&header, bytes, sizeof header);
    GlobalUnlock(memory);
    *point = header.pt;
    // The point is filled in either way; FALSE says it lies outside the client area.
    return header.fNC ? FALSE : TRUE;
}

void DragFinish(HDROP drop) { GlobalFree(reinterpret_cast<HGLOBAL>(drop)); }

bool AfxDropFiles(CWnd* window, const std::vector<std::string>& paths, CPoint point) {
    if (window == nullptr || window->GetSafeHwnd() == nullptr || !window->AcceptsFiles()) return false;
    HGLOBAL drop = AfxMakeDropFiles(paths, point);
    if (drop == nullptr) return false;
    // The window's handler finishes the drop (DragFinish), as the default handler does.
    window->SendMessage(WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0);
    // The handler may have freed the block by now, so it must not be touched after the send.
    return true;
}
