// The registry calls over the store file (registry_store.h), and CRegistry, the key wrapper
// with its list of values.
#pragma once

#include "lumidrafts/platform/win_defs.h"

#include <memory>
#include <string>
#include <vector>

// A key handle: one of the predefined roots, or a key opened by RegOpenKeyEx/RegCreateKeyEx and
// kept in a table until RegCloseKey, so that a closed or made-up handle is refused, never read.
struct HKEY__;
typedef HKEY__* HKEY;
typedef HKEY* PHKEY;
typedef long LONG;
typedef DWORD REGSAM;

#define HKEY_CLASSES_ROOT (reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x80000000u)))
#define HKEY_CURRENT_USER (reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x80000001u)))
#define HKEY_LOCAL_MACHINE (reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x80000002u)))
#define HKEY_USERS (reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x80000003u)))

enum : LONG {
    ERROR_SUCCESS = 0,
    ERROR_FILE_NOT_FOUND = 2,
    ERROR_ACCESS_DENIED = 5,
    ERROR_INVALID_HANDLE = 6,
    ERROR_WRITE_FAULT = 29,
    ERROR_INVALID_PARAMETER = 87,
    ERROR_MORE_DATA = 234,
    ERROR_KEY_DELETED = 1018
};

enum : DWORD {
    REG_NONE = 0,
    REG_SZ = 1,
    REG_EXPAND_SZ = 2,
    REG_BINARY = 3,
    REG_DWORD = 4,
    REG_MULTI_SZ = 7,
    REG_QWORD = 11
};

enum : REGSAM {
    KEY_QUERY_VALUE = 0x1,
    KEY_SET_VALUE = 0x2,
    KEY_CREATE_SUB_KEY = 0x4,
    KEY_ENUMERATE_SUB_KEYS = 0x8,
    KEY_NOTIFY = 0x10,
    KEY_WOW64_64KEY = 0x100,
    KEY_WOW64_32KEY = 0x200,
    KEY_READ = 0x20019,
    KEY_WRITE = 0x20006,
    KEY_ALL_ACCESS = 0xF003F
};

enum : DWORD { REG_OPTION_NON_VOLATILE = 0, REG_CREATED_NEW_KEY = 1, REG_OPENED_EXISTING_KEY = 2 };

// Opens an existing key below key (subKey null or empty: the key itself) with the given access.
LONG RegOpenKeyEx(HKEY key, const char* subKey, DWORD options, REGSAM access, PHKEY result);
// Opens the key below key, made with every missing key above it when missing.
LONG RegCreateKeyEx(HKEY key, const char* subKey, DWORD reserved, char* className, DWORD options, REGSAM access,
                    void* security, PHKEY result, DWORD* disposition);
// Stores size bytes of data as the named value (null or empty name: the unnamed value) with its
// type. Needs KEY_SET_VALUE.
LONG RegSetValueEx(HKEY key, const char* name, DWORD reserved, DWORD type, const BYTE* data, DWORD size);
// The named value's type and bytes. Without data, *size is set to the value's length; with a
// buffer too small, *size is set to it and the result is ERROR_MORE_DATA. Needs KEY_QUERY_VALUE.
LONG RegQueryValueEx(HKEY key, const char* name, DWORD* reserved, DWORD* type, BYTE* data, DWORD* size);
LONG RegDeleteValue(HKEY key, const char* name);
// Deletes a key that has no subkeys.
LONG RegDeleteKey(HKEY key, const char* subKey);
LONG RegCloseKey(HKEY key);

class CRegistry;

// One value of an open key, as the wrapper's list holds it. Assigning writes it to the key.
class CRegEntry {
public:
    const std::string& GetName() const { return m_name; }
    bool Exists() const { return m_exists; }
    DWORD GetType() const { return m_type; }
    bool IsString() const { return m_exists && (m_type == REG_SZ || m_type == REG_EXPAND_SZ); }
    bool IsDWORD() const { return m_exists && m_type == REG_DWORD && m_data.size() == 4; }
    bool IsBinary() const { return m_exists && m_type == REG_BINARY; }

    // The text up to its terminating zero; empty when the value is missing or not text.
    std::string GetString() const;
    operator std::string() const { return GetString(); }
    // 0 when the value is missing or not a four-byte number.
    DWORD GetDWORD() const;
    operator DWORD() const { return GetDWORD(); }
    const std::vector<BYTE>& GetBinary() const { return m_data; }

    // Each writes the value to the key; false (the entry as it was) when the key is not open
    // for setting or the write fails.
    bool SetString(const std::string& text);
    bool SetDWORD(DWORD value);
    bool SetBinary(const BYTE* data, DWORD size);
    CRegEntry& operator=(const std::string& text) {
        SetString(text);
        return *this;
    }
    CRegEntry& operator=(const char* text) {
        SetString(text != nullptr ? text : "");
        return *this;
    }
    CRegEntry& operator=(DWORD value) {
        SetDWORD(value);
        return *this;
    }
    // Removes the value from the key.
    bool Delete();

private:
    friend class CRegistry;
    bool Write(DWORD type, std::vector<BYTE> data);
    CRegistry* m_owner = nullptr;
    std::string m_name;
    bool m_exists = false;
    DWORD m_type = REG_NONE;
    std::vector<BYTE> m_data;
};

enum : DWORD { CREG_CREATE = 0x1 };

// A key and its values, read when it opens.
class CRegistry {
public:
    // CREG_CREATE: Open makes a missing key (and needs write access to do so).
    explicit CRegistry(DWORD flags = 0) : m_flags(flags) {}
    ~CRegistry() { Close(); }
    CRegistry(const CRegistry&) = delete;
    CRegistry& operator=(const CRegistry&) = delete;

    bool Open(const char* subKey, HKEY root = HKEY_LOCAL_MACHINE, REGSAM access = KEY_QUERY_VALUE | KEY_SET_VALUE);
    void Close();
    bool IsOpen() const { return m_key != nullptr; }
    HKEY GetKey() const { return m_key; }
    // Reads the value list again.
    bool Refresh();

    // The values the key holds, in their order.
    size_t Count() const;
    CRegEntry* GetAt(size_t index);
    // The entry of a name (found without regard to case); a missing value gives an entry that
    // does not exist and that an assignment writes.
    CRegEntry& operator[](const std::string& name);
    bool SubKeyExists(const char* subKey) const;

private:
    friend class CRegEntry;
    DWORD m_flags;
    HKEY m_key = nullptr;
    std::vector<std::unique_ptr<CRegEntry>> m_entries;
};
