#include "lumidrafts/common/key_value_file.h"

#include "lumidrafts/common/code_page.h"
#include "lumidrafts/common/config_value.h"
#include "lumidrafts/common/file_util.h"
#include "lumidrafts/common/resources.h"
#include "lumidrafts/common/string_format.h"
#include "lumidrafts/common/string_util.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const char* const kBlanks = " \t\r\n";
const size_t kLineBuffer = 1024;

bool IsSectionKey(const std::string& key) { return key.size() >= 2 && key.front() == '[' && key.back() == ']'; }

// Reads the whole file named by the wide path, or else the narrow one.
bool ReadSourceFile(const std::string& name, const std::u16string& widePath, std::string& text) {
    std::string path = widePath.empty() ? name : WideToMultiByte(widePath);
    int32_t size = widePath.empty() ? GetFileSize(name) : GetFileSizeW(widePath);
    if (size <= 0 || path.empty()) return false;
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) return false;
    text.resize(static_cast<size_t>(size));
    size_t got = fread(text.data(), 1, text.size(), f);
    fclose(f);
    return got == text.size();
}

std::string Join(const StringVector& keys, const StringVector& values) {
    std::string text;
    for (size_t i = 0; i < keys.size(); ++i) {
        if (values[i].empty() && IsSectionKey(keys[i])) {
            text += keys[i];
        } else {
            text += keys[i];
            text += " = ";
            text += QuoteConfigValue(values[i]);
        }
        text += '\n';
    }
    return text;
}

int FindKey(const StringVector& keys, const StringVector& values, const std::string& key) {
    size_t n = std::min(keys.size(), values.size());
    for (size_t i = 0; i < n; ++i)
        if (keys[i] == key) return static_cast<int>(i);
    return -1;
}

// Exactly count numbers separated by blanks, tabs and line breaks.
bool ParseNumbers(const std::string& value, int count, int* out) {
    StringVector pieces;
    SplitString(value, pieces, kBlanks);
    if (static_cast<int>(pieces.size()) != count) return false;
    for (int i = 0; i < count; ++i) out[i] = ParseLeadingInt(pieces[static_cast<size_t>(i)]);
    return true;
}

}  // namespace

int ParseLeadingInt(const std::string& text) {
    errno = 0;
    long long v = strtoll(text.c_str(), nullptr, 10);
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

namespace {

bool ParseLines(const std::string& input, KeyValueMap* map, StringVector* keys, StringVector* values, int max,
                bool decode, size_t lineLimit) {
    // What follows a NUL byte is never seen.
    size_t length = strnlen(input.data(), input.size());
    std::string section;
    bool inSection = false;
    size_t pos = 0;
    while (pos < length) {
        size_t nl = input.find('\n', pos);
        size_t end = (nl == std::string::npos || nl > length) ? length : nl;
        if (lineLimit && end - pos >= lineLimit) return false;
        std::string line = input.substr(pos, end - pos);
        pos = end < length ? end + 1 : length;

        if (line.empty() || line[0] == '#' || StartsWith(line, "//")) continue;
        std::string key, value;
        bool sectionLine = false;
        size_t eq = line.find('=');
        if (eq != std::string::npos) {
            key = TrimString(line.substr(0, eq), kBlanks);
            value = TrimString(line.substr(eq + 1), kBlanks);
            if (decode) value = UnquoteConfigValue(value);
            if (value.empty()) continue;
        } else {
            key = TrimString(line, kBlanks);
            if (!IsSectionKey(key)) continue;
            sectionLine = true;
        }
        if (map) {
            if (sectionLine) {
                section = key.substr(1, key.size() - 2);
                inSection = true;
                continue;
            }
            if (static_cast<int>(map->size()) >= max) return false;
            (*map)[inSection ? section + "." + key : key] = value;
        } else {
            if (static_cast<int>(keys->size()) >= max) return false;
            keys->push_back(key);
            values->push_back(value);
        }
    }
    return true;
}

}  // namespace

bool ParseKeyValueStream(const std::string& input, KeyValueMap* map, StringVector* keys, StringVector* values, int max,
                         bool decode) {
    return ParseLines(input, map, keys, values, max, decode, kLineBuffer);
}

bool ReadKeyValueFileUnquotedLong(const std::string& path, StringVector& keys, StringVector& values, int max) {
    std::string text;
    if (path.empty() || StartsWith(path, "IDR_") || !ReadSourceFile(path, std::u16string(), text)) return false;
    return ParseLines(text, nullptr, &keys, &values, max, true, 0);
}

bool ReadKeyValueSource(const std::string& name, const std::u16string& widePath, KeyValueMap* map, StringVector* keys,
                        StringVector* values, int max, bool decode) {
    if (!map && (!keys || !values)) return false;
    std::string text;
    if (widePath.empty() && StartsWith(name, "IDR_")) {
        const unsigned char* data = nullptr;
        size_t size = 0;
        if (!FindBuiltInResource(name, "TXT", data, size)) return false;
        text.assign(reinterpret_cast<const char*>(data), size);
    } else if (!ReadSourceFile(name, widePath, text)) {
        return false;
    }
    return ParseKeyValueStream(text, map, keys, values, max, decode);
}

bool ReadKeyValueFile(const std::string& name, StringVector& keys, StringVector& values, int max) {
    return ReadKeyValueSource(name, std::u16string(), nullptr, &keys, &values, max, false);
}

bool ReadKeyValueFileW(const std::u16string& path, StringVector& keys, StringVector& values, int max) {
    return !path.empty() && ReadKeyValueSource(std::string(), path, nullptr, &keys, &values, max, false);
}

bool ReadKeyValueFileUnquoted(const std::string& name, StringVector& keys, StringVector& values, int max) {
    return ReadKeyValueSource(name, std::u16string(), nullptr, &keys, &values, max, true);
}

bool ReadKeyValueFileUnquotedW(const std::u16string& path, StringVector& keys, StringVector& values, int max) {
    return !path.empty() && ReadKeyValueSource(std::string(), path, nullptr, &keys, &values, max, true);
}

bool ReadKeyValueMap(const std::string& name, KeyValueMap& map, int max) {
    return ReadKeyValueSource(name, std::u16string(), &map, nullptr, nullptr, max, false);
}

std::string FormatKeyValueText(const StringVector& keys, const StringVector& values) {
    if (keys.size() != values.size()) return std::string();
    return Join(keys, values);
}

bool WriteKeyValueLines(const std::string& name, const std::u16string& widePath, const StringVector& keys,
                        const StringVector& values) {
    if (keys.size() != values.size()) return false;
    std::string path = widePath.empty() ? name : WideToMultiByte(widePath);
    if (path.empty()) return false;
    std::string text = Join(keys, values);

    return WriteFileReplacing(path, text);
}

bool WriteKeyValueFile(const std::string& path, const StringVector& keys, const StringVector& values) {
    return WriteKeyValueLines(path, std::u16string(), keys, values);
}

bool WriteKeyValueFileW(const std::u16string& path, const StringVector& keys, const StringVector& values) {
    return !path.empty() && WriteKeyValueLines(std::string(), path, keys, values);
}

bool GetKeyValueString(const StringVector& keys, const StringVector& values, const std::string& key, std::string& out) {
    int i = FindKey(keys, values, key);
    if (i < 0) return false;
    out = values[static_cast<size_t>(i)];
    return true;
}

bool GetKeyValueInt(const StringVector& keys, const StringVector& values, const std::string& key, int& out) {
    std::string v;
    if (!GetKeyValueString(keys, values, key, v)) return false;
    out = ParseLeadingInt(v);
    return true;
}

bool GetKeyValueFloat(const StringVector& keys, const StringVector& values, const std::string& key, float& out) {
    std::string v;
    if (!GetKeyValueString(keys, values, key, v)) return false;
    out = static_cast<float>(StringToDouble(v.c_str()));
    return true;
}

bool GetKeyValueDouble(const StringVector& keys, const StringVector& values, const std::string& key, double& out) {
    std::string v;
    if (!GetKeyValueString(keys, values, key, v)) return false;
    out = StringToDouble(v.c_str());
    return true;
}

bool GetKeyValueBool(const StringVector& keys, const StringVector& values, const std::string& key, bool& out) {
    std::string v;
    if (!GetKeyValueString(keys, values, key, v)) return false;
    if (v == "on") out = true;
    else if (v == "off") out = false;
    else return false;
    return true;
}

bool GetKeyValueEnum(const StringVector& keys, const StringVector& values, const std::string& key,
                     const char* const* names, int count, int& out) {
    std::string v;
    if (!names || !GetKeyValueString(keys, values, key, v)) return false;
    for (int i = 0; i < count; ++i) {
        if (names[i] && v == names[i]) {
            out = i;
            return true;
        }
    }
    return false;
}

bool GetKeyValuePair(const StringVector& keys, const StringVector& values, const std::string& key, int& first,
                     int& second) {
    std::string v;
    int n[2];
    if (!GetKeyValueString(keys, values, key, v) || !ParseNumbers(v, 2, n)) return false;
    first = n[0];
    second = n[1];
    return true;
}

bool GetKeyValueColour(const StringVector& keys, const StringVector& values, const std::string& key, COLORREF& out) {
    std::string v;
    int n[3];
    if (!GetKeyValueString(keys, values, key, v) || !ParseNumbers(v, 3, n)) return false;
    out = RGB(n[0] & 0xFF, n[1] & 0xFF, n[2] & 0xFF);
    return true;
}

bool GetKeyValueRect(const StringVector& keys, const StringVector& values, const std::string& key, RECT& out) {
    std::string v;
    int n[4];
    if (!GetKeyValueString(keys, values, key, v) || !ParseNumbers(v, 4, n)) return false;
    out = RECT{n[0], n[1], n[2], n[3]};
    return true;
}

bool GetKeyValueSection(const StringVector& keys, const StringVector& values, const std::string& name,
                        StringVector& outKeys, StringVector& outValues) {
    int start = FindKey(keys, values, "[" + name + "]");
    if (start < 0) return false;
    size_t n = std::min(keys.size(), values.size());
    for (size_t i = static_cast<size_t>(start) + 1; i < n; ++i) {
        if (values[i].empty() && IsSectionKey(keys[i])) break;
        outKeys.push_back(keys[i]);
        outValues.push_back(values[i]);
    }
    return true;
}

bool GetMapValue(const KeyValueMap& map, const std::string& key, std::string& out) {
    auto it = map.find(key);
    if (it == map.end()) return false;
    out = it->second;
    return true;
}

void AddKeyValueString(StringVector& keys, StringVector& values, const std::string& key, const std::string& value) {
    keys.push_back(key);
    values.push_back(value);
}

void AddKeyValueInt(StringVector& keys, StringVector& values, const std::string& key, int value) {
    AddKeyValueString(keys, values, key, IntToString(value));
}

void AddKeyValuePair(StringVector& keys, StringVector& values, const std::string& key, int first, int second) {
    AddKeyValueString(keys, values, key, FormatString("%d %d", first, second));
}

void AddKeyValueDouble(StringVector& keys, StringVector& values, const std::string& key, double value) {
    AddKeyValueString(keys, values, key, FloatToString(value));
}

void AddKeyValueBool(StringVector& keys, StringVector& values, const std::string& key, bool value) {
    AddKeyValueString(keys, values, key, value ? "on" : "off");
}

void AddKeyValueColour(StringVector& keys, StringVector& values, const std::string& key, COLORREF value) {
    AddKeyValueString(keys, values, key,
                      FormatString("%d %d %d", GetRValue(value), GetGValue(value), GetBValue(value)));
}

void AddKeyValueRect(StringVector& keys, StringVector& values, const std::string& key, const RECT& value) {
    AddKeyValueString(keys, values, key, FormatString("%d %d %d %d", value.left, value.top, value.right, value.bottom));
}

bool AddKeyValueEnum(StringVector& keys, StringVector& values, const std::string& key, int index,
                     const char* const* names, int count) {
    if (!names || index < 0 || index >= count || !names[index]) return false;
    AddKeyValueString(keys, values, key, names[index]);
    return true;
}
