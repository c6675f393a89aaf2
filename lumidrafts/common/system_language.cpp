/*
 * Turns the locale name found in the environment into a numeric language identifier, and such an
 * identifier into the program's short code. GetSystemLanguageCode chains both steps: the name is
 * cut into parts, looked up in kFull and then in kPrimaries, and the number is run through the
 * test list in LanguageCodeFromLangId. In each list the first match wins, so the order of rows is
 * part of the logic. The environment is read again on every call.
 */
#include "lumidrafts/common/system_language.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Several codes may share one number, as "nb", "nn" and "no" do with 20.
struct PrimaryLanguage {
    const char* iso;
    uint16_t primary;
};

const PrimaryLanguage kPrimaries[] = {
    {"ar", 1},  {"bg", 2},  {"ca", 3},  {"zh", 4},  {"cs", 5},  {"da", 6},  {"de", 7},  {"el", 8},  {"en", 9},
    {"es", 10}, {"fi", 11}, {"fr", 12}, {"he", 13}, {"iw", 13}, {"hu", 14}, {"is", 15}, {"it", 16}, {"ja", 17},
    {"ko", 18}, {"nl", 19}, {"nb", 20}, {"nn", 20}, {"no", 20}, {"pl", 21}, {"pt", 22}, {"ro", 24}, {"ru", 25},
    {"hr", 26}, {"sr", 26}, {"sk", 27}, {"sq", 28}, {"sv", 29}, {"th", 30}, {"tr", 31}, {"ur", 32}, {"id", 33},
    {"uk", 34}, {"be", 35}, {"sl", 36}, {"et", 37}, {"lv", 38}, {"lt", 39}, {"fa", 41}, {"vi", 42}, {"gl", 86},
};

// Locales whose full identifier the language codes tell apart.
struct FullLocale {
    const char* language;
    // A null territory or modifier matches whatever the locale name holds there.
    const char* territory;
    const char* modifier;
    uint16_t id;
};

// The "latin" row must stay before the bare "sr" row, which would otherwise take "sr_RS@latin" as
// well.
const FullLocale kFull[] = {
    {"zh", "CN", nullptr, 2052},    {"zh", "SG", nullptr, 4100},    {"zh", "TW", nullptr, 1028},
    {"zh", "HK", nullptr, 3076},    {"zh", "MO", nullptr, 5124},    {"es", "ES", nullptr, 3082},
    {"es", "MX", nullptr, 2058},    {"es", "CO", nullptr, 9226},    {"pt", "PT", nullptr, 2070},
    {"pt", "BR", nullptr, 1046},    {"sr", nullptr, "latin", 2074}, {"sr", nullptr, nullptr, 3098},
    {"hr", nullptr, nullptr, 1050}, {"ko", nullptr, nullptr, 1042},
};

}  // namespace

uint16_t LangIdFromLocale(const std::string& locale) {
    // language[_territory][.codeset][@modifier]
    std::string language, territory, modifier;
    size_t at = locale.find('@');
    if (at != std::string::npos) modifier = locale.substr(at + 1);
    // npos is the largest size_t, so min picks whichever mark comes first, or the whole name
    // without one: "sr_RS.UTF-8@latin" leaves "sr_RS".
    std::string head = locale.substr(0, std::min(at, locale.find('.')));
    size_t underscore = head.find('_');
    language = head.substr(0, underscore);
    if (underscore != std::string::npos) territory = head.substr(underscore + 1);
    for (const FullLocale& f : kFull) {
        if (language != f.language) continue;
        if (f.territory && territory != f.territory) continue;
        if (f.modifier && modifier != f.modifier) continue;
        return f.id;
    }
    // Reached when no full row fits; sublanguage 1 is assumed, so "de_AT" gives 1024 + 7 = 1031
    // and "es_AR" gives 1034.
    for (const PrimaryLanguage& p : kPrimaries)
        if (language == p.iso) return static_cast<uint16_t>((1 << 10) | p.primary);
    return 0x0409;
}

uint16_t GetSystemDefaultLangID() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = getenv(name);
        // An empty variable counts as unset, but "C" ends the search with English even when a
        // later variable names another language.
        if (value && *value) return LangIdFromLocale(value);
    }
    return 0x0409;
}

std::string LanguageCodeFromLangId(uint16_t id) {
    // Drops the sublanguage: 3082 becomes 10.
    unsigned primary = id & 0x3FF;
    struct Test {
        // True compares the whole identifier with a, b and c, where 0 marks an unused b or c;
        // false compares only the primary language with a.
        bool full;
        uint16_t a, b, c;
        const char* code;
    };
    // Full identifiers are tested before primary languages where the order says so.
    const Test tests[] = {
        {true, 1042, 0, 0, "ko"}, {true, 2052, 4100, 0, "cn"},   {true, 1028, 3076, 5124, "tw"},
        {false, 7, 0, 0, "de"},   {false, 19, 0, 0, "nl"},       {true, 1034, 3082, 0, "es"},
        {true, 9226, 0, 0, "cb"}, {false, 10, 0, 0, "mx"},       {false, 12, 0, 0, "fr"},
        {false, 17, 0, 0, "jp"},  {false, 25, 0, 0, "ru"},       {false, 21, 0, 0, "pl"},
        {false, 16, 0, 0, "it"},  {true, 2070, 0, 0, "pt"},      {false, 22, 0, 0, "br"},
        {false, 30, 0, 0, "ts"},  {false, 14, 0, 0, "hu"},       {false, 31, 0, 0, "tr"},
        {false, 3, 0, 0, "ca"},   {false, 27, 0, 0, "sk"},       {false, 5, 0, 0, "cs"},
        {false, 20, 0, 0, "no"},  {false, 2, 0, 0, "bg"},        {false, 34, 0, 0, "uk"},
        {false, 8, 0, 0, "gr"},   {false, 29, 0, 0, "se"},       {false, 37, 0, 0, "ee"},
        {false, 6, 0, 0, "dk"},   {false, 24, 0, 0, "ro"},       {false, 13, 0, 0, "he"},
        {false, 86, 0, 0, "gl"},  {false, 11, 0, 0, "fi"},       {false, 33, 0, 0, "id"},
        {false, 1, 0, 0, "ar"},   {true, 2074, 6170, 0, "srla"}, {true, 3098, 0, 0, "srcy"},
    };
    // Exact rows must precede the row of their primary language: 9226 gives "cb", while 2058
    // passes the exact Spanish rows and gives "mx" through primary 10.
    for (const Test& t : tests) {
        if (t.full ? (id == t.a || (t.b && id == t.b) || (t.c && id == t.c)) : primary == t.a) return t.code;
    }
    // Croatian, 1050, also ends here, because primary 26 is listed only by the full Serbian
    // identifiers.
    return "en";
}

std::string GetSystemLanguageCode() { return LanguageCodeFromLangId(GetSystemDefaultLangID()); }
