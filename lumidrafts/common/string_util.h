// Byte-string helpers: trimming, case, slicing, searching and splitting.
#pragma once

#include <string>
#include <vector>

// Byte-string helpers. Every function returns a new string and leaves its arguments alone; the
// split functions append to the caller's vector.

// The text without the bytes of the set at its end, then at its start.
std::string TrimString(const std::string& text, const std::string& set);
// The text without the bytes of the set at its end only.
std::string TrimRight(const std::string& text, const std::string& set);

// ASCII letters change case; the bytes of multibyte characters are left intact.
std::string ToUpper(const std::string& text);
std::string ToLower(const std::string& text);

// The first n bytes; a negative n drops the last -n bytes.
std::string LeftString(const std::string& text, int n);
// count bytes from start; a count of -1 takes the rest.
std::string MidString(const std::string& text, int start, int count = -1);
// The last n bytes.
std::string RightString(const std::string& text, int n);

bool StartsWith(const std::string& text, const std::string& prefix);
bool EndsWith(const std::string& text, const std::string& suffix);

// Replacement text is never searched again; an empty from leaves the text unchanged.
std::string ReplaceAll(const std::string& text, const std::string& from, const std::string& to);
// The text without any byte that occurs in the set.
std::string RemoveChars(const std::string& text, const std::string& set);

// Appends every maximal run without a delimiter byte; empty pieces are skipped.
void SplitString(const std::string& text, std::vector<std::string>& out, const std::string& delimiters);
// Appends the piece before each delimiter and the piece after the last one; empty pieces count.
void SplitStringByChar(const std::string& text, std::vector<std::string>& out, char delimiter);
