#include "kestrap/registry_store.h"

#include "kestrap/ascii.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kestrap {

namespace {

constexpr const char* hiveFileName = "machine.hive";
constexpr const char* defaultHiveFolder = "/var/lib/kestrap";

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

std::optional<std::uint32_t> parseDword(std::string_view s) {
    if (s.empty() || s.size() > 10) return std::nullopt;
    std::uint64_t value = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    if (value > 0xFFFFFFFFull) return std::nullopt;
    return static_cast<std::uint32_t>(value);
}

std::optional<std::string> unescape(std::string_view s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\\') {
            out += s[i];
            continue;
        }
        if (++i == s.size()) return std::nullopt;
        if (s[i] == '\\') out += '\\';
        else if (s[i] == 'n') out += '\n';
        else if (s[i] == 'r') out += '\r';
        else return std::nullopt;
    }
    return out;
}

std::string escape(std::string_view s) {
    std::string out;
    for (char c : s) {
        if (c == '\\') out += "\\\\";
        else if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else out += c;
    }
    return out;
}

// Names that the line format can carry unchanged.
bool storableName(std::string_view name) {
    if (name.empty() || name != trimmed(name)) return false;
    for (char c : name) {
        if (c == '=' || c == '\n' || c == '\r') return false;
    }
    return name.front() != '[' && name.front() != '#';
}

bool readWholeFile(const std::filesystem::path& file, std::string& out) {
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    out.clear();
    char buffer[4096];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            return false;
        }
        if (n == 0) break;
        out.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return true;
}

bool writeAll(int fd, std::string_view data) {
    while (!data.empty()) {
        ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

// The file a hive path stands for: a symlinked hive is written at its target, so that the link
// stays a link. Empty when the path cannot be resolved.
std::filesystem::path resolvedHive(const std::filesystem::path& file) {
    char* real = ::realpath(file.c_str(), nullptr);
    if (real == nullptr) return {};
    std::filesystem::path out(real);
    std::free(real);
    return out;
}

// A hive without any write bit is read-only for everyone, root included; otherwise the
// caller's own access decides, and the replacement needs the folder that holds the hive.
bool hiveWritable(const std::filesystem::path& real, const struct stat& info) {
    if (!S_ISREG(info.st_mode) || (info.st_mode & 0222) == 0) return false;
    return ::access(real.c_str(), W_OK) == 0 && ::access(real.parent_path().c_str(), W_OK) == 0;
}

// Writes through a temporary file in the same folder that then replaces the hive, so that a
// reader never sees half a hive and a failed write leaves the old one in place.
bool replaceFile(const std::filesystem::path& file, std::string_view data) {
    std::filesystem::path real = resolvedHive(file);
    struct stat old {};
    if (real.empty() || ::stat(real.c_str(), &old) != 0 || !hiveWritable(real, old)) return false;
    std::string temp = real.string() + ".XXXXXX";
    int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = writeAll(fd, data) && ::fchmod(fd, old.st_mode & 07777) == 0 && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (ok) ok = ::rename(temp.c_str(), real.c_str()) == 0;
    if (!ok) ::unlink(temp.c_str());
    return ok;
}

std::optional<Hive> loadHive(const std::filesystem::path& file) {
    std::string text;
    if (!readWholeFile(file, text)) return std::nullopt;
    return parseHive(text);
}

}  // namespace

HiveKey* Hive::findKey(std::string_view path) {
    for (HiveKey& key : keys) {
        if (equalsNoCase(key.path, path)) return &key;
    }
    return nullptr;
}

const HiveKey* Hive::findKey(std::string_view path) const { return const_cast<Hive*>(this)->findKey(path); }

std::optional<Hive> parseHive(std::string_view text) {
    Hive hive;
    HiveKey* current = nullptr;
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        std::string_view body = trimmed(line);
        if (body.empty() || body.front() == '#') continue;
        if (body.front() == '[') {
            if (body.back() != ']' || body.size() < 3) return std::nullopt;
            std::string_view path = body.substr(1, body.size() - 2);
            current = hive.findKey(path);
            if (current == nullptr) {
                hive.keys.push_back(HiveKey{std::string(path), {}});
                current = &hive.keys.back();
            }
            continue;
        }
        if (current == nullptr) return std::nullopt;
        // Text values keep their trailing blanks: only the line end comes off.
        body = line;
        while (!body.empty() && (body.front() == ' ' || body.front() == '\t')) body.remove_prefix(1);
        if (!body.empty() && body.back() == '\r') body.remove_suffix(1);
        size_t eq = body.find('=');
        if (eq == std::string_view::npos) return std::nullopt;
        std::string_view name = trimmed(body.substr(0, eq));
        std::string_view typed = body.substr(eq + 1);
        while (!typed.empty() && (typed.front() == ' ' || typed.front() == '\t')) typed.remove_prefix(1);
        size_t colon = typed.find(':');
        if (name.empty() || colon == std::string_view::npos) return std::nullopt;
        std::string_view type = typed.substr(0, colon);
        std::string_view data = typed.substr(colon + 1);
        HiveValue value;
        value.name = std::string(name);
        if (type == "dword") {
            std::optional<std::uint32_t> number = parseDword(trimmed(data));
            if (!number) return std::nullopt;
            value.type = HiveValue::Type::dword;
            value.dword = *number;
        } else if (type == "sz") {
            std::optional<std::string> unescaped = unescape(data);
            if (!unescaped) return std::nullopt;
            value.type = HiveValue::Type::sz;
            value.text = std::move(*unescaped);
        } else {
            return std::nullopt;
        }
        bool replaced = false;
        for (HiveValue& existing : current->values) {
            if (equalsNoCase(existing.name, value.name)) {
                existing = value;
                replaced = true;
            }
        }
        if (!replaced) current->values.push_back(std::move(value));
    }
    return hive;
}

std::string formatHive(const Hive& hive) {
    std::string out;
    for (const HiveKey& key : hive.keys) {
        if (!out.empty()) out += '\n';
        out += '[' + key.path + "]\n";
        for (const HiveValue& value : key.values) {
            out += value.name;
            if (value.type == HiveValue::Type::dword) out += "=dword:" + std::to_string(value.dword);
            else out += "=sz:" + escape(value.text);
            out += '\n';
        }
    }
    return out;
}

std::filesystem::path machineHiveFolder() {
    const char* overridden = std::getenv("KESTRAP_MACHINE_HIVE");
    if (overridden != nullptr && *overridden != '\0') return overridden;
    return defaultHiveFolder;
}

std::filesystem::path hiveFileIn(const std::filesystem::path& folder) { return folder / hiveFileName; }

std::optional<RegistryKey> RegistryKey::open(const std::filesystem::path& hiveFolder, std::string_view keyPath) {
    std::filesystem::path file = hiveFileIn(hiveFolder);
    std::optional<Hive> hive = loadHive(file);
    if (!hive) return std::nullopt;
    const HiveKey* key = hive->findKey(keyPath);
    if (key == nullptr) return std::nullopt;
    // Setting replaces the file, which needs a writable hive and write access to its folder.
    std::filesystem::path real = resolvedHive(file);
    struct stat info {};
    if (real.empty() || ::stat(real.c_str(), &info) != 0 || !hiveWritable(real, info)) return std::nullopt;
    return RegistryKey(std::move(file), std::string(keyPath), *key);
}

std::optional<std::uint32_t> RegistryKey::queryDword(std::string_view name) const {
    for (const HiveValue& value : key_.values) {
        if (equalsNoCase(value.name, name))
            return value.type == HiveValue::Type::dword ? std::optional<std::uint32_t>(value.dword) : std::nullopt;
    }
    return std::nullopt;
}

bool RegistryKey::setDword(std::string_view name, std::uint32_t value) {
    if (!storableName(name)) return false;
    // Start again from the file as it is now, so that what others wrote meanwhile is kept.
    std::optional<Hive> hive = loadHive(hiveFile_);
    if (!hive) return false;
    HiveKey* key = hive->findKey(keyPath_);
    if (key == nullptr) return false;
    HiveValue* target = nullptr;
    for (HiveValue& existing : key->values) {
        if (equalsNoCase(existing.name, name)) target = &existing;
    }
    if (target == nullptr) {
        key->values.push_back(HiveValue{std::string(name), HiveValue::Type::dword, 0, {}});
        target = &key->values.back();
    }
    target->type = HiveValue::Type::dword;
    target->dword = value;
    target->text.clear();
    if (!replaceFile(hiveFile_, formatHive(*hive))) return false;
    key_ = *key;
    return true;
}

}  // namespace kestrap
