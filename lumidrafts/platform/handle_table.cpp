/*
 * Keeps one process-wide map from numeric handles to windows behind a mutex. Adding takes the next
 * number and removing erases its entry, while the lookup and the liveness test share one find, so
 * a removed handle gives null.
 */
#include "lumidrafts/platform/handle_table.h"

#include <mutex>
#include <unordered_map>

namespace afx::detail {

namespace {

struct Table {
    std::mutex mutex;
    std::unordered_map<uintptr_t, CWnd*> windows;
    uintptr_t next = 0x10000;
};

Table& table() {
    static Table* t = new Table;  // outlives every window, also those of static objects
    return *t;
}

}  // namespace

HWND AddWindowHandle(CWnd* window) {
    Table& t = table();
    std::lock_guard<std::mutex> lock(t.mutex);
    // The number is read and advanced under the lock, so two threads cannot get the same one: the
    // first windows get 0x10000 and 0x10004.
    uintptr_t id = t.next;
    t.next += 4;
    t.windows.emplace(id, window);
    return reinterpret_cast<HWND>(id);
}

void RemoveWindowHandle(HWND handle) {
    Table& t = table();
    std::lock_guard<std::mutex> lock(t.mutex);
    t.windows.erase(reinterpret_cast<uintptr_t>(handle));
}

CWnd* LookupWindowHandle(HWND handle) {
    if (handle == nullptr) return nullptr;
    Table& t = table();
    std::lock_guard<std::mutex> lock(t.mutex);
    auto it = t.windows.find(reinterpret_cast<uintptr_t>(handle));
    return it == t.windows.end() ? nullptr : it->second;
}

bool IsLiveWindowHandle(HWND handle) { return LookupWindowHandle(handle) != nullptr; }

}  // namespace afx::detail
