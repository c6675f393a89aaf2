// The file behind the registry calls: typed values under key paths that start with the root's
// name, kept as one text file in the user's configuration folder.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace afx::registry {

// The store file's text:
//
//   [HKEY_CURRENT_USER\Control Panel\Desktop]
//   @=sz:"default value"
//   "TileWallpaper"=sz:"1"
//   "Until"=dword:20240131
//   "Blob"=hex(3):01,ff
//
// Strings are quoted with \\ \" \n \r \t and \xHH escapes. A text value is written as sz: or
// expand_sz: only when its bytes are the text and one terminating zero; any other bytes are
// written as hex(type), so every value reads back exactly as it was set.
struct Value {
    std::string name;  // empty: the key's unnamed value
    uint32_t type = 0;
    std::vector<uint8_t> data;
};

struct Key {
    std::string path;  // root name first, components joined by backslashes
    std::vector<Value> values;

    Value* FindValue(std::string_view name);
    const Value* FindValue(std::string_view name) const;
};

struct Store {
    std::vector<Key> keys;

    Key* FindKey(std::string_view path);
    const Key* FindKey(std::string_view path) const;
    // The key, made (with every missing key above it up to the root) when missing.
    Key& MakeKey(std::string_view path);
    // True when a key lies under the path.
    bool HasSubKeys(std::string_view path) const;
};

// Names compare without regard to ASCII case, as registry names do.
bool NamesEqual(std::string_view a, std::string_view b);

// Nothing when the text is not a well-formed store.
std::optional<Store> ParseStore(std::string_view text);
std::string FormatStore(const Store& store);

// $XDG_CONFIG_HOME/Lumidrafts/registry ($HOME/.config when the variable is unset or relative).
std::string StoreFilePath();

// The store as the file holds it now. A missing file is an empty store; a damaged or oversized
// one reads as empty too (and *damaged is set when given).
Store LoadStore(bool* damaged = nullptr);

// Replaces the file through a temporary file in the same folder and a rename, so that a reader
// never sees half a store; false (the old file left in place) when that fails. A damaged file
// is kept beside it as "registry.damaged" rather than overwritten unseen.
bool SaveStore(const Store& store);

}  // namespace afx::registry
