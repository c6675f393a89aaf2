// The file-backed registry hive: typed values under case-insensitive key paths.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrap {

// A small typed key/value store that stands in for the machine's registry hive. The hive is
// one text file, "machine.hive", in the hive folder:
//
//   [SOFTWARE\Some\Key]
//   Name=dword:20240131
//   Other=sz:text with \\ and \n escaped
//
// Key paths and value names compare without regard to ASCII case, as registry names do.

struct HiveValue {
    enum class Type { dword, sz };
    std::string name;
    Type type = Type::dword;
    std::uint32_t dword = 0;
    std::string text;
};

struct HiveKey {
    std::string path;
    std::vector<HiveValue> values;
};

struct Hive {
    std::vector<HiveKey> keys;

    HiveKey* findKey(std::string_view path);
    const HiveKey* findKey(std::string_view path) const;
};

// Parses a hive file's text; nothing when the text is not a well-formed hive.
std::optional<Hive> parseHive(std::string_view text);
std::string formatHive(const Hive& hive);

// The hive folder: $KESTRAP_MACHINE_HIVE when set and not empty, else /var/lib/kestrap.
std::filesystem::path machineHiveFolder();
std::filesystem::path hiveFileIn(const std::filesystem::path& folder);

// An existing key opened for query and set. Opening never creates a key or a hive file.
class RegistryKey {
public:
    // Nothing when the hive file is missing, unreadable or malformed, when the key is not in it,
    // or when the hive cannot be written (the key could not be opened for setting): a hive with
    // no write bit counts as read-only for root too. A symlinked hive is read and written at its
    // target, and the link stays.
    static std::optional<RegistryKey> open(const std::filesystem::path& hiveFolder, std::string_view keyPath);

    // The value as a four-byte number; nothing when it is missing or of another type.
    std::optional<std::uint32_t> queryDword(std::string_view name) const;

    // Writes the value (replacing one of any type) and stores the hive atomically; false on
    // failure, and then the hive file is left as it was.
    bool setDword(std::string_view name, std::uint32_t value);

private:
    RegistryKey(std::filesystem::path hiveFile, std::string keyPath, HiveKey key)
        : hiveFile_(std::move(hiveFile)), keyPath_(std::move(keyPath)), key_(std::move(key)) {}

    std::filesystem::path hiveFile_;
    std::string keyPath_;
    HiveKey key_;
};

}  // namespace kestrap
