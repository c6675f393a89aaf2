// Language identifiers and the user's language from the locale.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace kestrap {

// Windows language identifiers: the primary language in the low 10 bits, the sub-language above.
using LangId = std::uint16_t;

constexpr unsigned primaryLanguageOf(LangId id) { return id & 0x3FFu; }
constexpr unsigned subLanguageOf(LangId id) { return static_cast<unsigned>(id) >> 10; }

// English (United States): the answer for the "C" and "POSIX" locales and for languages the
// table does not know.
constexpr LangId fallbackLangId = 0x0409;

// The identifier for a POSIX locale name such as "de_AT.UTF-8" or "sr_RS@latin". A territory
// the table lacks falls back to the language's main identifier.
LangId langIdForLocale(std::string_view locale);

// The locale that names the message language: the first of LC_ALL, LC_MESSAGES and LANG that is
// set and not empty, else "C".
std::string systemLocaleName(const std::function<const char*(const char*)>& getenv);

// The system's default language identifier, from the process environment.
LangId systemDefaultLangId();

}  // namespace kestrap
