/*
 * Keeps registry keys and values in a saved store and hands out handles that carry a path and
 * access rights, not a pointer into the store. A call that reads or changes keys takes the one
 * lock, resolves its handle and loads the store, and a change is saved before success is reported.
 * CRegistry sits on top: Open obtains a handle, Refresh copies the key's values into entries, and
 * an entry writes back through RegSetValueEx and RegDeleteValue. The lock is not recursive, so
 * code that holds it must not call another function that takes it.
 */
#include "lumidrafts/platform/registry.h"

#include "lumidrafts/platform/registry_store.h"

#include <cstring>
#include <mutex>
#include <optional>
#include <set>

using afx::registry::Key;
using afx::registry::Store;
using afx::registry::Value;

// What an opened handle points to: the full path from the root name down, joined by backslashes,
// and the access asked for at opening. The predefined roots are bare numbers and must never be
// dereferenced.
struct HKEY__ {
    std::string path;
    REGSAM access = 0;
};

namespace {

constexpr size_t kMaxNameBytes = 255;
constexpr size_t kMaxValueNameBytes = 16383;
constexpr DWORD kMaxDataBytes = 1u << 20;

// The open keys, and the one lock every change of the store is made under.
std::mutex& StoreLock() {
    static std::mutex lock;
    return lock;
}

// Read and changed only with the store lock held. A handle is looked up here before its memory is
// touched.
std::set<HKEY>& OpenKeys() {
    static std::set<HKEY> keys;
    return keys;
}

const char* RootName(HKEY key) {
    if (key == HKEY_CLASSES_ROOT) return "HKEY_CLASSES_ROOT";
    if (key == HKEY_CURRENT_USER) return "HKEY_CURRENT_USER";
    if (key == HKEY_LOCAL_MACHINE) return "HKEY_LOCAL_MACHINE";
    if (key == HKEY_USERS) return "HKEY_USERS";
    return nullptr;
}

struct Resolved {
    std::string path;
    REGSAM access = 0;
};

// The path and access of a handle; nothing for a closed or unknown one. Store lock held.
std::optional<Resolved> Resolve(HKEY key) {
    // Roots are tested first since they are never in the table; they carry full access.
    if (const char* root = RootName(key)) return Resolved{root, KEY_ALL_ACCESS};
    if (key == nullptr || OpenKeys().count(key) == 0) return std::nullopt;
    return Resolved{key->path, key->access};
}

// The path of subKey below base; false when a component is empty, too long or holds a control
// character.
bool JoinSubKey(std::string& path, const char* subKey) {
    // No subkey means the base key itself, so the path stays as it is.
    if (subKey == nullptr || *subKey == '\0') return true;
    std::string_view rest(subKey);
    while (true) {
        size_t slash = rest.find('\\');
        std::string_view part = rest.substr(0, slash);
        // A leading, trailing or doubled backslash yields an empty part: "a\" fails on the nothing
        // after its backslash. The limit counts bytes, not characters. On failure the path may
        // already be partly extended, so callers pass a copy and drop it.
        if (part.empty() || part.size() > kMaxNameBytes) return false;
        for (char c : part)
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
        // From "HKEY_CURRENT_USER", the subkey "Software\Demo" gives
        // "HKEY_CURRENT_USER\Software\Demo" in two rounds.
        path += '\\';
        path += part;
        if (slash == std::string_view::npos) return true;
        rest.remove_prefix(slash + 1);
    }
}

bool IsRootPath(const std::string& path) { return path.find('\\') == std::string::npos; }

// Roots exist even when the store has no record of them.
bool KeyExists(const Store& store, const std::string& path) {
    return IsRootPath(path) || store.FindKey(path) != nullptr;
}

// Needs the store lock. The handle belongs to the table until RegCloseKey deletes it; opening the
// same key twice gives two handles, each to be closed.
HKEY NewHandle(std::string path, REGSAM access) {
    auto* key = new HKEY__{std::move(path), access};
    OpenKeys().insert(key);
    return key;
}

std::string ValueName(const char* name) { return name != nullptr ? std::string(name) : std::string(); }

}  // namespace

LONG RegOpenKeyEx(HKEY key, const char* subKey, DWORD, REGSAM access, PHKEY result) {
    if (result == nullptr) return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    std::lock_guard<std::mutex> guard(StoreLock());
    std::optional<Resolved> base = Resolve(key);
    if (!base) return ERROR_INVALID_HANDLE;
    std::string path = base->path;
    if (!JoinSubKey(path, subKey)) return ERROR_INVALID_PARAMETER;
    if (!KeyExists(afx::registry::LoadStore(), path)) return ERROR_FILE_NOT_FOUND;
    *result = NewHandle(std::move(path), access);
    return ERROR_SUCCESS;
}

LONG RegCreateKeyEx(HKEY key, const char* subKey, DWORD, char*, DWORD, REGSAM access, void*, PHKEY result,
                    DWORD* disposition) {
    if (result == nullptr) return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    std::lock_guard<std::mutex> guard(StoreLock());
    std::optional<Resolved> base = Resolve(key);
    if (!base) return ERROR_INVALID_HANDLE;
    std::string path = base->path;
    if (!JoinSubKey(path, subKey)) return ERROR_INVALID_PARAMETER;
    // Loading, changing and saving happen under one hold of the lock; otherwise a save by another
    // thread in between would be overwritten.
    Store store = afx::registry::LoadStore();
    bool exists = KeyExists(store, path);
    if (!exists) {
        // The right to create is needed only when the key is missing; an existing key opens
        // without it.
        if ((base->access & KEY_CREATE_SUB_KEY) == 0) return ERROR_ACCESS_DENIED;
        store.MakeKey(path);
        if (!afx::registry::SaveStore(store)) return ERROR_WRITE_FAULT;
    }
    // Reached only once a new key has been saved, so a failed save leaves the caller with a null
    // handle and the disposition untouched.
    if (disposition != nullptr) *disposition = exists ? REG_OPENED_EXISTING_KEY : REG_CREATED_NEW_KEY;
    *result = NewHandle(std::move(path), access);
    return ERROR_SUCCESS;
}

LONG RegSetValueEx(HKEY key, const char* name, DWORD, DWORD type, const BYTE* data, DWORD size) {
    // Null data is accepted with a size of 0 and stores an empty value. The largest value is 1u <<
    // 20, that is 1048576 bytes.
    if ((data == nullptr && size != 0) || size > kMaxDataBytes) return ERROR_INVALID_PARAMETER;
    std::string valueName = ValueName(name);
    if (valueName.size() > kMaxValueNameBytes) return ERROR_INVALID_PARAMETER;
    std::lock_guard<std::mutex> guard(StoreLock());
    std::optional<Resolved> target = Resolve(key);
    if (!target) return ERROR_INVALID_HANDLE;
    if ((target->access & KEY_SET_VALUE) == 0) return ERROR_ACCESS_DENIED;
    if (IsRootPath(target->path)) return ERROR_ACCESS_DENIED;  // roots hold keys only
    Store store = afx::registry::LoadStore();
    Key* k = store.FindKey(target->path);
    // The handle outlived its key, which RegDeleteKey can remove while handles to it are open.
    if (k == nullptr) return ERROR_KEY_DELETED;
    Value* v = k->FindValue(valueName);
    if (v == nullptr) {
        k->values.push_back(Value{valueName, 0, {}});
        // Taken after the push, which may move the values to new memory. An existing value keeps
        // its place and the spelling of its name, as only type and data are replaced.
        v = &k->values.back();
    }
    v->type = type;
    v->data.assign(data, data + size);
    // The changes are made to a local copy, so they are dropped with it when the save fails.
    return afx::registry::SaveStore(store) ? ERROR_SUCCESS : ERROR_WRITE_FAULT;
}

LONG RegQueryValueEx(HKEY key, const char* name, DWORD*, DWORD* type, BYTE* data, DWORD* size) {
    if (data != nullptr && size == nullptr) return ERROR_INVALID_PARAMETER;
    std::lock_guard<std::mutex> guard(StoreLock());
    std::optional<Resolved> target = Resolve(key);
    if (!target) return ERROR_INVALID_HANDLE;
    if ((target->access & KEY_QUERY_VALUE) == 0) return ERROR_ACCESS_DENIED;
    // Roots hold no values, so every name is missing there.
    if (IsRootPath(target->path)) return ERROR_FILE_NOT_FOUND;
    Store store = afx::registry::LoadStore();
    const Key* k = store.FindKey(target->path);
    if (k == nullptr) return ERROR_KEY_DELETED;
    const Value* v = k->FindValue(ValueName(name));
    if (v == nullptr) return ERROR_FILE_NOT_FOUND;
    // Set before the buffer is checked, so the caller learns the type even with ERROR_MORE_DATA.
    if (type != nullptr) *type = v->type;
    auto length = static_cast<DWORD>(v->data.size());
    if (data == nullptr) {
        if (size != nullptr) *size = length;
        return ERROR_SUCCESS;
    }
    // With a 6-byte value and a *size of 4, the buffer stays untouched and *size becomes 6, which
    // the caller can allocate for a second call.
    if (*size < length) {
        *size = length;
        return ERROR_MORE_DATA;
    }
    // An empty vector may have a null data pointer, which memcpy must not be given.
    if (length != 0) std::memcpy(data, v->data.data(), length);
    *size = length;
    return ERROR_SUCCESS;
}

LONG RegDeleteValue(HKEY key, const char* name) {
    std::lock_guard<std::mutex> guard(StoreLock());
    std::optional<Resolved> target = Resolve(key);
    if (!target) return ERROR_INVALID_HANDLE;
    if ((target->access & KEY_SET_VALUE) == 0) return ERROR_ACCESS_DENIED;
    Store store = afx::registry::LoadStore();
    Key* k = store.FindKey(target->path);
    // A root without a record in the store reports a missing value, not a deleted key.
    if (k == nullptr) return IsRootPath(target->path) ? ERROR_FILE_NOT_FOUND : ERROR_KEY_DELETED;
    std::string valueName = ValueName(name);
    size_t before = k->values.size();
    std::erase_if(k->values, [&](const Value& v) { return afx::registry::NamesEqual(v.name, valueName); });
    // An unchanged count means no name matched, and the store is then not saved.
    if (k->values.size() == before) return ERROR_FILE_NOT_FOUND;
    return afx::registry::SaveStore(store) ? ERROR_SUCCESS : ERROR_WRITE_FAULT;
}

LONG RegDeleteKey(HKEY key, const char* subKey) {
    // Without a subkey name the path would be that of the base key itself, so this is refused.
    if (subKey == nullptr || *subKey == '\0') return ERROR_INVALID_PARAMETER;
    std::lock_guard<std::mutex> guard(StoreLock());
    std::optional<Resolved> base = Resolve(key);
    if (!base) return ERROR_INVALID_HANDLE;
    std::string path = base->path;
    if (!JoinSubKey(path, subKey)) return ERROR_INVALID_PARAMETER;
    Store store = afx::registry::LoadStore();
    if (store.FindKey(path) == nullptr) return ERROR_FILE_NOT_FOUND;
    if (store.HasSubKeys(path)) return ERROR_ACCESS_DENIED;
    // The key's values go with it. Open handles stay in the table and hold only the path, so they
    // report ERROR_KEY_DELETED until a key of that path is made again, and then work once more.
    std::erase_if(store.keys, [&](const Key& k) { return afx::registry::NamesEqual(k.path, path); });
    return afx::registry::SaveStore(store) ? ERROR_SUCCESS : ERROR_WRITE_FAULT;
}

LONG RegCloseKey(HKEY key) {
    if (RootName(key) != nullptr) return ERROR_SUCCESS;
    std::lock_guard<std::mutex> guard(StoreLock());
    // The handle leaves the table before it is freed, so closing it a second time finds nothing
    // and is refused.
    if (key == nullptr || OpenKeys().erase(key) == 0) return ERROR_INVALID_HANDLE;
    delete key;
    return ERROR_SUCCESS;
}

// --- the wrapper

std::string CRegEntry::GetString() const {
    if (!IsString()) return std::string();
    const char* text = reinterpret_cast<const char*>(m_data.data());
    // The length is bounded by the data, since stored text need not end in a zero. The bytes 'a',
    // 'b', 0, 'c' give "ab".
    return std::string(text, strnlen(text, m_data.size()));
}

DWORD CRegEntry::GetDWORD() const {
    if (!IsDWORD()) return 0;
    DWORD n = 0;
    // IsDWORD has already made sure of exactly four bytes. Copying them avoids reading a number
    // from a byte buffer by cast.
    std::memcpy(&n, m_data.data(), 4);
    return n;
}

// The common path of the three setters. The entry changes only after the store has accepted the
// value, so a failure leaves it matching what was last read or written.
bool CRegEntry::Write(DWORD type, std::vector<BYTE> data) {
    if (m_owner == nullptr || m_owner->m_key == nullptr) return false;
    if (RegSetValueEx(m_owner->m_key, m_name.c_str(), 0, type, data.data(), static_cast<DWORD>(data.size())) !=
        ERROR_SUCCESS)
        return false;
    m_exists = true;
    m_type = type;
    m_data = std::move(data);
    return true;
}

bool CRegEntry::SetString(const std::string& text) {
    std::vector<BYTE> bytes(text.begin(), text.end());
    // The terminating zero is stored as part of the value: "ab" takes 3 bytes.
    bytes.push_back(0);
    return Write(REG_SZ, std::move(bytes));
}

bool CRegEntry::SetDWORD(DWORD value) {
    std::vector<BYTE> bytes(4);
    std::memcpy(bytes.data(), &value, 4);
    return Write(REG_DWORD, std::move(bytes));
}

bool CRegEntry::SetBinary(const BYTE* data, DWORD size) {
    if (data == nullptr && size != 0) return false;
    return Write(REG_BINARY, std::vector<BYTE>(data, data + size));
}

bool CRegEntry::Delete() {
    if (m_owner == nullptr || m_owner->m_key == nullptr || !m_exists) return false;
    if (RegDeleteValue(m_owner->m_key, m_name.c_str()) != ERROR_SUCCESS) return false;
    // The entry stays in the owner's list, marked as missing, so references to it remain valid and
    // a later assignment can write the value again.
    m_exists = false;
    m_type = REG_NONE;
    m_data.clear();
    return true;
}

bool CRegistry::Open(const char* subKey, HKEY root, REGSAM access) {
    // Any key held before is given up first, so a failed Open leaves the object closed and not on
    // its old key.
    Close();
    HKEY key = nullptr;
    LONG status = (m_flags & CREG_CREATE) ? RegCreateKeyEx(root, subKey, 0, nullptr, REG_OPTION_NON_VOLATILE, access,
                                                           nullptr, &key, nullptr)
                                          : RegOpenKeyEx(root, subKey, 0, access, &key);
    if (status != ERROR_SUCCESS) return false;
    m_key = key;
    // The lock is released between opening and reading, so the key can be deleted in that gap; the
    // new handle is then closed again.
    if (Refresh()) return true;
    Close();
    return false;
}

void CRegistry::Close() {
    // Also destroys the entries, which ends every reference obtained from GetAt or operator[].
    if (m_key != nullptr) RegCloseKey(m_key);
    m_key = nullptr;
    m_entries.clear();
}

bool CRegistry::Refresh() {
    // Earlier entries are destroyed even when the read below fails, so callers must fetch them
    // again after a refresh.
    m_entries.clear();
    if (m_key == nullptr) return false;
    std::optional<Key> key;
    {
        std::lock_guard<std::mutex> guard(StoreLock());
        Store store = afx::registry::LoadStore();
        // Copied out because the store, and any pointer into it, ends with this block. Reading
        // m_key->path relies on Open always storing a handle of its own, even for a root, and on
        // nobody closing it through GetKey.
        if (const Key* k = store.FindKey(m_key->path)) key = *k;
    }
    if (!key) return IsRootPath(m_key->path);
    // Values are listed only for a key opened to read them.
    if ((m_key->access & KEY_QUERY_VALUE) == 0) return true;
    for (Value& v : key->values) {
        auto entry = std::make_unique<CRegEntry>();
        // The entry writes through this pointer, which holds because a CRegistry cannot be copied.
        entry->m_owner = this;
        entry->m_name = std::move(v.name);
        entry->m_exists = true;
        entry->m_type = v.type;
        entry->m_data = std::move(v.data);
        m_entries.push_back(std::move(entry));
    }
    return true;
}

size_t CRegistry::Count() const {
    size_t n = 0;
    for (const auto& e : m_entries) n += e->m_exists ? 1 : 0;
    return n;
}

CRegEntry* CRegistry::GetAt(size_t index) {
    for (const auto& e : m_entries) {
        if (!e->m_exists) continue;
        // Counts down over existing entries only. With A, a deleted B, and C in the list, index 1
        // passes A, skips B and returns C; an index past the end gives null.
        if (index-- == 0) return e.get();
    }
    return nullptr;
}

CRegEntry& CRegistry::operator[](const std::string& name) {
    for (const auto& e : m_entries)
        if (afx::registry::NamesEqual(e->m_name, name)) return *e;
    // A name not found is added as a missing entry, which Count and GetAt skip until it is
    // written. Entries are held by pointer, so references handed out earlier survive the growth of
    // the list.
    auto entry = std::make_unique<CRegEntry>();
    entry->m_owner = this;
    entry->m_name = name;
    m_entries.push_back(std::move(entry));
    return *m_entries.back();
}

bool CRegistry::SubKeyExists(const char* subKey) const {
    if (m_key == nullptr) return false;
    HKEY sub = nullptr;
    // A null or empty name tests the key itself. The temporary handle must be closed, or it would
    // stay in the table.
    if (RegOpenKeyEx(m_key, subKey, 0, KEY_QUERY_VALUE, &sub) != ERROR_SUCCESS) return false;
    RegCloseKey(sub);
    return true;
}
