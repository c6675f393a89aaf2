/*
 * Keeps registry keys and typed values in memory and turns them into line-based text and back.
 * LoadStore reads the whole file and hands it to ParseStore, which refuses the entire text at the
 * first malformed line; SaveStore builds the text with FormatStore and replaces the file.
 * AppendValue and ParseValueLine are two halves of one format, so a change to either needs its
 * match in the other. Keys sit in one flat vector under their full paths, parents are entered
 * before children, and names compare without ASCII case.
 */
#include "lumidrafts/platform/registry_store.h"

#include "lumidrafts/platform/imaging/file_replace.h"

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

namespace afx::registry {

namespace {

constexpr uint32_t kText = 1;         // REG_SZ
constexpr uint32_t kExpandText = 2;   // REG_EXPAND_SZ
constexpr uint32_t kNumber = 4;       // REG_DWORD
constexpr uint32_t kLongNumber = 11;  // REG_QWORD
// 16 MiB. ReadFile tests the sum before it appends a block, so the text in memory stays within
// this.
constexpr size_t kMaxFileBytes = 16u << 20;

// ASCII only and independent of the locale: bytes of multi-byte UTF-8 characters pass through
// unchanged.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string Lowered(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = Lower(c);
    return out;
}

// True for strict descendants only: "A\B" lies under "A", while "AB" and "A" itself do not. The
// size test comes first because it makes the index in the next test valid.
bool StartsWithKey(std::string_view path, std::string_view prefix) {
    return path.size() > prefix.size() && path[prefix.size()] == '\\' &&
           NamesEqual(path.substr(0, prefix.size()), prefix);
}

// --- text of the file

void AppendQuoted(std::string& out, std::string_view s) {
    static const char digits[] = "0123456789abcdef";
    out += '"';
    for (char c : s) {
        // Plain char may be signed; without the cast a UTF-8 byte such as 0xC3 would be negative
        // and count as a control character.
        auto u = static_cast<unsigned char>(c);
        if (c == '\\') out += "\\\\";
        else if (c == '"') out += "\\\"";
        else if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else if (c == '\t') out += "\\t";
        else if (u < 0x20 || u == 0x7F) {
            out += "\\x";
            out += digits[u >> 4];
            out += digits[u & 15];
        } else out += c;
    }
    out += '"';
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads a quoted string at the front of s and drops it from s.
std::optional<std::string> TakeQuoted(std::string_view& s) {
    // On any failure s is left as it was; it is shortened only once the closing quote has been
    // found.
    if (s.empty() || s.front() != '"') return std::nullopt;
    std::string out;
    size_t i = 1;
    for (; i < s.size(); ++i) {
        char c = s[i];
        if (c == '"') break;
        if (c != '\\') {
            out += c;
            continue;
        }
        if (++i == s.size()) return std::nullopt;
        switch (s[i]) {
        case '\\': out += '\\'; break;
        case '"': out += '"'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'x': {
            // i stands on the x, so both digits must lie inside s: for \x1b they are at i + 1 and
            // i + 2 and give 1 * 16 + 11 = 27.
            if (i + 2 >= s.size()) return std::nullopt;
            int hi = HexDigit(s[i + 1]), lo = HexDigit(s[i + 2]);
            if (hi < 0 || lo < 0) return std::nullopt;
            out += static_cast<char>(hi * 16 + lo);
            i += 2;
            break;
        }
        default: return std::nullopt;
        }
    }
    // The loop ran off the end without meeting a closing quote.
    if (i >= s.size()) return std::nullopt;
    s.remove_prefix(i + 1);
    return out;
}

template <typename T>
std::optional<T> ParseNumber(std::string_view s) {
    T value{};
    if (s.empty()) return std::nullopt;
    // from_chars takes no leading blanks or plus sign and reports overflow, so 4294967296 fails as
    // a uint32_t. The end test refuses trailing characters, as in "12x".
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return value;
}

std::optional<std::vector<uint8_t>> ParseHexBytes(std::string_view s) {
    std::vector<uint8_t> out;
    // A value may have a type and no bytes; it is written with nothing after the colon.
    if (s.empty()) return out;
    // Two digits a byte and a comma between bytes: the line's length bounds the vector.
    if ((s.size() + 1) % 3 != 0) return std::nullopt;
    out.reserve((s.size() + 1) / 3);
    for (size_t i = 0; i < s.size(); i += 3) {
        int hi = HexDigit(s[i]), lo = HexDigit(s[i + 1]);
        // The last pair has no comma after it. For "01,ff" the size is 5, (5 + 1) / 3 gives 2
        // bytes, and the pairs start at 0 and 3.
        if (hi < 0 || lo < 0 || (i + 2 < s.size() && s[i + 2] != ',')) return std::nullopt;
        out.push_back(static_cast<uint8_t>(hi * 16 + lo));
    }
    return out;
}

// Exactly one zero, at the very end. A lone zero byte passes and becomes an empty quoted string;
// empty data does not pass and goes to the hex form.
bool IsPlainText(const std::vector<uint8_t>& data) {
    if (data.empty() || data.back() != 0) return false;
    return std::memchr(data.data(), 0, data.size() - 1) == nullptr;
}

// Key paths in brackets: no empty component and no control characters, so a line holds one.
bool StorablePath(std::string_view path) {
    if (path.empty() || path.front() == '\\' || path.back() == '\\' || path.find("\\\\") != std::string_view::npos)
        return false;
    for (char c : path) {
        auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) return false;
    }
    return true;
}

// The readable forms are used only when both type and size fit. A kNumber value of three bytes
// falls through to hex(4), which keeps its odd length.
void AppendValue(std::string& out, const Value& v) {
    if (v.name.empty()) out += '@';
    else AppendQuoted(out, v.name);
    out += '=';
    if ((v.type == kText || v.type == kExpandText) && IsPlainText(v.data)) {
        out += v.type == kText ? "sz:" : "expand_sz:";
        // The terminating zero is left out here and put back by ParseValueLine.
        AppendQuoted(out, std::string_view(reinterpret_cast<const char*>(v.data.data()), v.data.size() - 1));
    } else if (v.type == kNumber && v.data.size() == 4) {
        uint32_t n = 0;
        std::memcpy(&n, v.data.data(), 4);
        out += "dword:" + std::to_string(n);
    } else if (v.type == kLongNumber && v.data.size() == 8) {
        uint64_t n = 0;
        std::memcpy(&n, v.data.data(), 8);
        out += "qword:" + std::to_string(n);
    } else {
        static const char digits[] = "0123456789abcdef";
        out += "hex(" + std::to_string(v.type) + "):";
        for (size_t i = 0; i < v.data.size(); ++i) {
            if (i != 0) out += ',';
            out += digits[v.data[i] >> 4];
            out += digits[v.data[i] & 15];
        }
    }
    out += '\n';
}

std::optional<Value> ParseValueLine(std::string_view line) {
    Value v;
    if (!line.empty() && line.front() == '@') {
        line.remove_prefix(1);
    } else {
        std::optional<std::string> name = TakeQuoted(line);
        // A quoted empty name is refused, so the unnamed value has one spelling, the @ sign.
        if (!name || name->empty()) return std::nullopt;
        v.name = std::move(*name);
    }
    if (line.empty() || line.front() != '=') return std::nullopt;
    line.remove_prefix(1);
    // Takes the prefix off line only when it matches, so a failed try leaves the line whole for
    // the next one.
    auto typed = [&](std::string_view prefix) {
        if (line.substr(0, prefix.size()) != prefix) return false;
        line.remove_prefix(prefix.size());
        return true;
    };
    bool text = false;
    if (typed("sz:")) v.type = kText, text = true;
    else if (typed("expand_sz:")) v.type = kExpandText, text = true;
    if (text) {
        std::optional<std::string> text = TakeQuoted(line);
        if (!text || !line.empty()) return std::nullopt;
        v.data.assign(text->begin(), text->end());
        v.data.push_back(0);
    } else if (typed("dword:")) {
        std::optional<uint32_t> n = ParseNumber<uint32_t>(line);
        if (!n) return std::nullopt;
        v.type = kNumber;
        v.data.resize(4);
        std::memcpy(v.data.data(), &*n, 4);
    } else if (typed("qword:")) {
        std::optional<uint64_t> n = ParseNumber<uint64_t>(line);
        if (!n) return std::nullopt;
        v.type = kLongNumber;
        v.data.resize(8);
        std::memcpy(v.data.data(), &*n, 8);
    } else if (typed("hex(")) {
        // With "hex(3):01,ff" the rest is now "3):01,ff": close is 1, the type is "3" and the
        // bytes start at close + 2.
        size_t close = line.find("):");
        if (close == std::string_view::npos) return std::nullopt;
        std::optional<uint32_t> type = ParseNumber<uint32_t>(line.substr(0, close));
        std::optional<std::vector<uint8_t>> bytes = ParseHexBytes(line.substr(close + 2));
        if (!type || !bytes) return std::nullopt;
        v.type = *type;
        v.data = std::move(*bytes);
    } else {
        return std::nullopt;
    }
    return v;
}

// --- the file

std::string ConfigFolder() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // An empty variable fails this test too, its first character being the terminator.
    if (config != nullptr && config[0] == '/') return config;
    const char* home = std::getenv("HOME");
    return std::string(home != nullptr && home[0] == '/' ? home : "") + "/.config";
}

// 0: read, 1: missing, -1: unreadable or too large.
int ReadFile(const std::string& path, std::string& out) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT ? 1 : -1;
    out.clear();
    char buffer[8192];
    int result = 0;
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        // The sign is tested first, so the cast never sees a negative count.
        if (n < 0 || out.size() + static_cast<size_t>(n) > kMaxFileBytes) {
            result = -1;
            break;
        }
        if (n == 0) break;
        out.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return result;
}

bool MakeFolders(const std::string& folder) {
    // Makes each leading part in turn: for "/a/b/c" that is "/a", "/a/b" and then, when find gives
    // npos, the whole path. The search starts past the leading slash so that no empty name reaches
    // mkdir.
    for (size_t slash = 1; slash != std::string::npos;) {
        slash = folder.find('/', slash + 1);
        std::string part = folder.substr(0, slash);
        // EEXIST also comes back when a plain file has the name, which is why the stat below
        // checks for a folder.
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    struct stat info {};
    return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

bool NamesEqual(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

// The pointer goes into values and is good only until that vector grows or shrinks. An empty name
// finds the unnamed value.
Value* Key::FindValue(std::string_view name) {
    for (Value& v : values)
        if (NamesEqual(v.name, name)) return &v;
    return nullptr;
}

const Value* Key::FindValue(std::string_view name) const { return const_cast<Key*>(this)->FindValue(name); }

Key* Store::FindKey(std::string_view path) {
    for (Key& k : keys)
        if (NamesEqual(k.path, path)) return &k;
    return nullptr;
}

const Key* Store::FindKey(std::string_view path) const { return const_cast<Store*>(this)->FindKey(path); }

// For "A\B\C" this adds "A" and "A\B" where missing, then the key itself. Adding a key may move
// the others, so earlier pointers and references into keys end here, and path must not be a view
// of a path held in this store.
Key& Store::MakeKey(std::string_view path) {
    // Keys above it first, so that each key has its parent.
    for (size_t slash = path.find('\\'); slash != std::string_view::npos; slash = path.find('\\', slash + 1))
        if (FindKey(path.substr(0, slash)) == nullptr) keys.push_back(Key{std::string(path.substr(0, slash)), {}});
    if (Key* k = FindKey(path)) return *k;
    keys.push_back(Key{std::string(path), {}});
    return keys.back();
}

bool Store::HasSubKeys(std::string_view path) const {
    for (const Key& k : keys)
        if (StartsWithKey(k.path, path)) return true;
    return false;
}

std::optional<Store> ParseStore(std::string_view text) {
    // Indexes by lower-cased name keep a long file linear to read.
    Store store;
    // Holds positions, not pointers, because store.keys moves as it grows.
    std::unordered_map<std::string, size_t> keyIndex;
    std::unordered_map<std::string, size_t> valueIndex;  // of the current key
    size_t current = std::string::npos;
    auto makeKey = [&](std::string_view path) {
        std::string lowered = Lowered(path);
        // The size before the push is the new key's position. For a known name emplace changes
        // nothing, so the first spelling stays.
        auto [it, made] = keyIndex.emplace(lowered, store.keys.size());
        if (made) store.keys.push_back(Key{std::string(path), {}});
        return it->second;
    };
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line.front() == '#') continue;
        if (line.front() == '[') {
            if (line.size() < 3 || line.back() != ']') return std::nullopt;
            std::string_view path = line.substr(1, line.size() - 2);
            if (!StorablePath(path)) return std::nullopt;
            for (size_t slash = path.find('\\'); slash != std::string_view::npos; slash = path.find('\\', slash + 1))
                makeKey(path.substr(0, slash));
            current = makeKey(path);
            // A section may appear twice, so the index is rebuilt from the values the key already
            // has; otherwise a repeated name would be added a second time.
            valueIndex.clear();
            for (size_t i = 0; i < store.keys[current].values.size(); ++i)
                valueIndex.emplace(Lowered(store.keys[current].values[i].name), i);
            continue;
        }
        if (current == std::string::npos) return std::nullopt;
        std::optional<Value> value = ParseValueLine(line);
        if (!value) return std::nullopt;
        std::vector<Value>& values = store.keys[current].values;
        // For a repeated name the later line wins but keeps the earlier one's place.
        auto [it, made] = valueIndex.emplace(Lowered(value->name), values.size());
        if (made) values.push_back(std::move(*value));
        else values[it->second] = std::move(*value);
    }
    return store;
}

std::string FormatStore(const Store& store) {
    std::string out = "# Registry store of Lumidrafts; rewritten whole on every change.\n";
    for (const Key& key : store.keys) {
        // ParseStore would refuse the whole text over one such path, so the key is left out.
        if (!StorablePath(key.path)) continue;
        out += "\n[" + key.path + "]\n";
        for (const Value& v : key.values) AppendValue(out, v);
    }
    return out;
}

std::string StoreFilePath() { return ConfigFolder() + "/Lumidrafts/registry"; }

Store LoadStore(bool* damaged) {
    if (damaged != nullptr) *damaged = false;
    std::string text;
    int read = ReadFile(StoreFilePath(), text);
    if (read == 1) return Store{};
    // A file that could not be read is treated like one that could not be parsed; only a missing
    // file counts as a normal empty store.
    std::optional<Store> store = read == 0 ? ParseStore(text) : std::nullopt;
    if (!store) {
        if (damaged != nullptr) *damaged = true;
        return Store{};
    }
    return std::move(*store);
}

bool SaveStore(const Store& store) {
    std::string file = StoreFilePath();
    std::string folder = file.substr(0, file.rfind('/'));
    if (!MakeFolders(folder)) return false;
    bool damaged = false;
    // The old file is read just for its damage flag. It must be moved aside before the
    // replacement, and if the move fails nothing is written.
    LoadStore(&damaged);
    if (damaged && ::rename(file.c_str(), (file + ".damaged").c_str()) != 0) return false;
    return ReplaceFileContents(file, FormatStore(store));
}

}  // namespace afx::registry
