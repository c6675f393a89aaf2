// Language identifiers from locale names and the user's interface language.
#pragma once

#include <cstdint>
#include <string>

// The language identifier of a locale name such as "ko_KR.UTF-8" or "sr_RS@latin", in the
// classic numbering (primary language in the low ten bits, sublanguage above); 0x0409 (English)
// for "C", "POSIX", empty and unknown names.
uint16_t LangIdFromLocale(const std::string& locale);

// The identifier of the user's interface language, from LC_ALL, LC_MESSAGES or LANG.
uint16_t GetSystemDefaultLangID();

// The program's code for a language identifier ("ko", "cn", "de", ... "en" for anything else).
std::string LanguageCodeFromLangId(uint16_t langId);

// LanguageCodeFromLangId(GetSystemDefaultLangID()).
std::string GetSystemLanguageCode();
