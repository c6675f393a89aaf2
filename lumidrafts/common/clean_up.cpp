/*
 * Keeps one process-wide list in ascending priority and empties it from the back, so equal
 * priorities are cleaned up in reverse order of registration.
 */
#include "lumidrafts/common/clean_up.h"

#include <algorithm>

std::vector<CCleanUp*>& CCleanUp::GetList() {
    static std::vector<CCleanUp*> list;
    return list;
}

void CCleanUp::Register(CCleanUp* object) {
    if (!object) return;
    std::vector<CCleanUp*>& list = GetList();
    auto at = std::upper_bound(list.begin(), list.end(), object->m_priority,
                               [](int priority, const CCleanUp* entry) { return priority < entry->m_priority; });
    list.insert(at, object);
}

void CCleanUp::DeleteAll() {
    std::vector<CCleanUp*>& list = GetList();
    while (!list.empty()) {
        CCleanUp* last = list.back();
        // Removed before the call, because CleanUp may delete the object or register another one.
        list.pop_back();
        last->CleanUp();
    }
}

CCleanUpFunctionAutoDelete::CCleanUpFunctionAutoDelete(int priority, Function function)
    : CCleanUpFuntion(priority), m_function(function) {
    Register(this);
}

void CCleanUpFunctionAutoDelete::CleanUp() {
    if (m_function) m_function();
    delete this;
}
