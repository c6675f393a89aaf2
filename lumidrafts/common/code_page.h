// Conversions between code-page multibyte text, UTF-8 and UTF-16 over iconv.
#pragma once

#include "lumidrafts/platform/bstr.h"

#include <string>

// The program keeps text as multibyte strings in the ANSI code page, which is UTF-8 on this
// platform; wide text is UTF-16. Conversions are all or nothing: a text that does not convert
// completely gives an empty result, never a partial one.

constexpr unsigned CP_ACP = 0;
constexpr unsigned CP_UTF8 = 65001;

// The converter's name for a code page: CP_ACP and CP_UTF8 give "UTF-8", any other number
// "CP" followed by it (1251, 932, 949, ...).
std::string CodePageCharset(unsigned codePage);

// Multibyte text of a code page to UTF-16 and back; false (output emptied) when any byte
// sequence is invalid or a character has no form in the target code page.
bool CodePageToWide(unsigned codePage, const std::string& text, std::u16string& out);
bool WideToCodePage(unsigned codePage, const std::u16string& text, std::string& out);

// Holds the wide form of a multibyte string for the length of a call that needs wide text.
class mbstowcs_conv {
public:
    explicit mbstowcs_conv(const char* text) { Convert(text); }
    explicit mbstowcs_conv(const std::string& text) { Convert(text.c_str()); }
    virtual ~mbstowcs_conv() = default;

    // The converted text, or the empty wide string when the conversion failed.
    const char16_t* c_str() const { return m_wide.c_str(); }
    const std::u16string& str() const { return m_wide; }
    operator const char16_t*() const { return m_wide.c_str(); }

private:
    void Convert(const char* text);
    std::u16string m_wide;
};

// Wide text (may be null) to the ANSI code page; empty on failure.
std::string WideToMultiByte(const char16_t* wide);
std::string WideToMultiByte(const std::u16string& wide);

// NUL-terminated UTF-16 to newly allocated NUL-terminated UTF-8 (free it with free); null when
// memory is short. A surrogate pair becomes one four-byte sequence.
char* EncodeUtf8(const char16_t* wide);

// ANSI text (may be null) to UTF-8; empty on failure.
std::string AnsiToUtf8(const char* text);

// ANSI text to a newly allocated counted wide string for the imaging layer's wide paths (free
// it with SysFreeString). Its length counts the closing NUL too, one more than the text. Null
// for a null text or one that does not convert.
BSTR AnsiToBstr(const char* text);
