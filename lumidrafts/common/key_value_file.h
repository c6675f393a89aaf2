// Reading and writing the photo editor's "key = value" text files.
#pragma once

#include "lumidrafts/platform/win_types.h"

#include <map>
#include <string>
#include <vector>

// The photo editor's "key = value" text files: entry lines, bracketed section lines and comment
// lines ("#" or "//" as the first bytes). Lines hold at most 1,023 bytes before their line feed.
//
// A key list is two parallel vectors, entry i being (keys[i], values[i]) in file order; a section
// line is kept as the entry (bracketed name, empty value). A key map holds "section.key" for
// entries inside a section; a later equal key replaces the earlier value.
//
// Readers append and never clear; they return true when the whole text was read. What was parsed
// before a failure (an over-long line, more than max entries) stays in the output. A name that
// begins with "IDR_" names a built-in text resource; any other name is a file path.

typedef std::vector<std::string> StringVector;
typedef std::map<std::string, std::string> KeyValueMap;

bool ReadKeyValueFile(const std::string& name, StringVector& keys, StringVector& values, int max);
bool ReadKeyValueFileW(const std::u16string& path, StringVector& keys, StringVector& values, int max);
// The same with quoted values decoded.
bool ReadKeyValueFileUnquoted(const std::string& name, StringVector& keys, StringVector& values, int max);
bool ReadKeyValueFileUnquotedW(const std::u16string& path, StringVector& keys, StringVector& values, int max);
// The long-line form: a file (never a resource) whose lines may be of any length, for values
// such as whole documents.
bool ReadKeyValueFileUnquotedLong(const std::string& path, StringVector& keys, StringVector& values, int max);
bool ReadKeyValueMap(const std::string& name, KeyValueMap& map, int max);

// Gets the text of a resource or file (the wide path, when not empty, instead of the narrow
// name) and parses it into the map, or into the key list when map is null.
bool ReadKeyValueSource(const std::string& name, const std::u16string& widePath, KeyValueMap* map, StringVector* keys,
                        StringVector* values, int max, bool decode);
// Parses text (up to its first NUL byte).
bool ParseKeyValueStream(const std::string& text, KeyValueMap* map, StringVector* keys, StringVector* values, int max,
                         bool decode);

// Writes the key list as a file. The lines go to a new file beside the target, which replaces
// the target only when everything was written; on failure the old file stays as it was.
bool WriteKeyValueFile(const std::string& path, const StringVector& keys, const StringVector& values);
bool WriteKeyValueFileW(const std::u16string& path, const StringVector& keys, const StringVector& values);
bool WriteKeyValueLines(const std::string& path, const std::u16string& widePath, const StringVector& keys,
                        const StringVector& values);
// The same lines as one string; empty when the vectors differ in length.
std::string FormatKeyValueText(const StringVector& keys, const StringVector& values);

// Lookups take the first entry whose key equals the asked key byte for byte; each returns false
// and leaves its output alone when the key is missing or the value does not parse.
bool GetKeyValueString(const StringVector& keys, const StringVector& values, const std::string& key, std::string& out);
bool GetKeyValueInt(const StringVector& keys, const StringVector& values, const std::string& key, int& out);
bool GetKeyValueFloat(const StringVector& keys, const StringVector& values, const std::string& key, float& out);
bool GetKeyValueDouble(const StringVector& keys, const StringVector& values, const std::string& key, double& out);
bool GetKeyValueBool(const StringVector& keys, const StringVector& values, const std::string& key, bool& out);
bool GetKeyValueEnum(const StringVector& keys, const StringVector& values, const std::string& key,
                     const char* const* names, int count, int& out);
bool GetKeyValuePair(const StringVector& keys, const StringVector& values, const std::string& key, int& first,
                     int& second);
bool GetKeyValueColour(const StringVector& keys, const StringVector& values, const std::string& key, COLORREF& out);
bool GetKeyValueRect(const StringVector& keys, const StringVector& values, const std::string& key, RECT& out);
// Appends the entries after the section line "[name]" up to the next section line.
bool GetKeyValueSection(const StringVector& keys, const StringVector& values, const std::string& name,
                        StringVector& outKeys, StringVector& outValues);

bool GetMapValue(const KeyValueMap& map, const std::string& key, std::string& out);

void AddKeyValueString(StringVector& keys, StringVector& values, const std::string& key, const std::string& value);
void AddKeyValueInt(StringVector& keys, StringVector& values, const std::string& key, int value);
void AddKeyValuePair(StringVector& keys, StringVector& values, const std::string& key, int first, int second);
void AddKeyValueDouble(StringVector& keys, StringVector& values, const std::string& key, double value);
void AddKeyValueBool(StringVector& keys, StringVector& values, const std::string& key, bool value);
void AddKeyValueColour(StringVector& keys, StringVector& values, const std::string& key, COLORREF value);
void AddKeyValueRect(StringVector& keys, StringVector& values, const std::string& key, const RECT& value);
// names[index]; false and nothing appended when the index is outside 0..count-1.
bool AddKeyValueEnum(StringVector& keys, StringVector& values, const std::string& key, int index,
                     const char* const* names, int count);

// The C library's reading of a leading decimal number: leading blanks, an optional sign and the
// digits; 0 when there are none. Values beyond the int range are held at its ends.
int ParseLeadingInt(const std::string& text);
