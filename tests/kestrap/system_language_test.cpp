#include "kestrap/system_language.h"

#include <gtest/gtest.h>

#include <cctype>
#include <map>

namespace {

struct LocaleCase {
    const char* locale;
    kestrap::LangId id;
};

void PrintTo(const LocaleCase& c, std::ostream* os) { *os << '"' << c.locale << '"'; }

class LangIdForLocale : public testing::TestWithParam<LocaleCase> {};

TEST_P(LangIdForLocale, PublishedIdentifier) {
    EXPECT_EQ(kestrap::langIdForLocale(GetParam().locale), GetParam().id) << GetParam().locale;
}

INSTANTIATE_TEST_SUITE_P(Locales, LangIdForLocale,
                         testing::Values(LocaleCase{"C", 0x0409}, LocaleCase{"POSIX", 0x0409},
                                         LocaleCase{"C.UTF-8", 0x0409}, LocaleCase{"", 0x0409},
                                         LocaleCase{"en_US.UTF-8", 0x0409}, LocaleCase{"en_GB", 0x0809},
                                         LocaleCase{"de_DE.UTF-8", 0x0407}, LocaleCase{"de_AT.ISO-8859-1", 0x0C07},
                                         LocaleCase{"de_DE@euro", 0x0407}, LocaleCase{"fr_CA.UTF-8", 0x0C0C},
                                         LocaleCase{"pt_BR.UTF-8", 0x0416}, LocaleCase{"pt_PT", 0x0816},
                                         LocaleCase{"es_ES.UTF-8", 0x0C0A}, LocaleCase{"es_MX", 0x080A},
                                         LocaleCase{"zh_CN.GB2312", 0x0804}, LocaleCase{"zh_TW.UTF-8", 0x0404},
                                         LocaleCase{"ja_JP.eucJP", 0x0411}, LocaleCase{"ko_KR.UTF-8", 0x0412},
                                         LocaleCase{"ru_RU.KOI8-R", 0x0419}, LocaleCase{"sr_RS", 0x281A},
                                         LocaleCase{"sr_RS@latin", 0x241A}, LocaleCase{"ca_ES@valencia", 0x0803},
                                         // A territory the table lacks falls back to the language's main identifier.
                                         LocaleCase{"de_BE.UTF-8", 0x0407}, LocaleCase{"fr", 0x040C},
                                         LocaleCase{"EN_us.utf8", 0x0409}, LocaleCase{"xx_YY.UTF-8", 0x0409}),
                         [](const testing::TestParamInfo<LocaleCase>& info) {
                             std::string name = std::to_string(info.index) + "_";
                             for (const char* p = info.param.locale; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

TEST(LanguageParts, PrimaryInLowTenBitsSubLanguageAbove) {
    EXPECT_EQ(kestrap::primaryLanguageOf(0x0C07), 0x07u);
    EXPECT_EQ(kestrap::subLanguageOf(0x0C07), 3u);
    EXPECT_EQ(kestrap::primaryLanguageOf(0x281A), 0x1Au);
    EXPECT_EQ(kestrap::subLanguageOf(0x281A), 10u);
}

TEST(SystemLocaleName, FirstSetAndNotEmptyOfLcAllLcMessagesLang) {
    struct {
        std::map<std::string, std::string> env;
        const char* expected;
    } cases[] = {
        {{}, "C"},
        {{{"LANG", "de_DE.UTF-8"}}, "de_DE.UTF-8"},
        {{{"LANG", "de_DE.UTF-8"}, {"LC_MESSAGES", "fr_FR"}}, "fr_FR"},
        {{{"LANG", "de_DE.UTF-8"}, {"LC_MESSAGES", "fr_FR"}, {"LC_ALL", "ja_JP"}}, "ja_JP"},
        {{{"LANG", "de_DE.UTF-8"}, {"LC_ALL", ""}}, "de_DE.UTF-8"},
        {{{"LC_CTYPE", "ko_KR"}}, "C"},
    };
    for (const auto& c : cases) {
        std::string name = kestrap::systemLocaleName([&](const char* variable) -> const char* {
            auto found = c.env.find(variable);
            return found == c.env.end() ? nullptr : found->second.c_str();
        });
        EXPECT_EQ(name, c.expected);
    }
}

}  // namespace
