#include "kestrap/system_language.h"

#include "kestrap/ascii.h"

#include <cstdlib>

namespace kestrap {

namespace {

struct LocaleId {
    const char* name;  // language, "_" territory, optional "@" modifier
    LangId id;
};

// The first entry of each language is its main identifier. Values are the published Windows
// language identifiers.
constexpr LocaleId localeIds[] = {
    {"af_ZA", 0x0436},          {"am_ET", 0x045E},       {"ar_SA", 0x0401},  {"ar_IQ", 0x0801},
    {"ar_EG", 0x0C01},          {"ar_LY", 0x1001},       {"ar_DZ", 0x1401},  {"ar_MA", 0x1801},
    {"ar_TN", 0x1C01},          {"ar_OM", 0x2001},       {"ar_YE", 0x2401},  {"ar_SY", 0x2801},
    {"ar_JO", 0x2C01},          {"ar_LB", 0x3001},       {"ar_KW", 0x3401},  {"ar_AE", 0x3801},
    {"ar_BH", 0x3C01},          {"ar_QA", 0x4001},       {"as_IN", 0x044D},  {"az_AZ", 0x042C},
    {"be_BY", 0x0423},          {"bg_BG", 0x0402},       {"bn_IN", 0x0445},  {"bn_BD", 0x0845},
    {"bo_CN", 0x0451},          {"br_FR", 0x047E},       {"bs_BA", 0x141A},  {"ca_ES", 0x0403},
    {"ca_ES@valencia", 0x0803}, {"co_FR", 0x0483},       {"cs_CZ", 0x0405},  {"cy_GB", 0x0452},
    {"da_DK", 0x0406},          {"de_DE", 0x0407},       {"de_CH", 0x0807},  {"de_AT", 0x0C07},
    {"de_LU", 0x1007},          {"de_LI", 0x1407},       {"dsb_DE", 0x082E}, {"dv_MV", 0x0465},
    {"el_GR", 0x0408},          {"en_US", 0x0409},       {"en_GB", 0x0809},  {"en_AU", 0x0C09},
    {"en_CA", 0x1009},          {"en_NZ", 0x1409},       {"en_IE", 0x1809},  {"en_ZA", 0x1C09},
    {"en_JM", 0x2009},          {"en_BZ", 0x2809},       {"en_TT", 0x2C09},  {"en_ZW", 0x3009},
    {"en_PH", 0x3409},          {"en_IN", 0x4009},       {"en_MY", 0x4409},  {"en_SG", 0x4809},
    {"es_ES", 0x0C0A},          {"es_MX", 0x080A},       {"es_GT", 0x100A},  {"es_CR", 0x140A},
    {"es_PA", 0x180A},          {"es_DO", 0x1C0A},       {"es_VE", 0x200A},  {"es_CO", 0x240A},
    {"es_PE", 0x280A},          {"es_AR", 0x2C0A},       {"es_EC", 0x300A},  {"es_CL", 0x340A},
    {"es_UY", 0x380A},          {"es_PY", 0x3C0A},       {"es_BO", 0x400A},  {"es_SV", 0x440A},
    {"es_HN", 0x480A},          {"es_NI", 0x4C0A},       {"es_PR", 0x500A},  {"es_US", 0x540A},
    {"et_EE", 0x0425},          {"eu_ES", 0x042D},       {"fa_IR", 0x0429},  {"fi_FI", 0x040B},
    {"fil_PH", 0x0464},         {"fo_FO", 0x0438},       {"fr_FR", 0x040C},  {"fr_BE", 0x080C},
    {"fr_CA", 0x0C0C},          {"fr_CH", 0x100C},       {"fr_LU", 0x140C},  {"fr_MC", 0x180C},
    {"fy_NL", 0x0462},          {"ga_IE", 0x083C},       {"gd_GB", 0x0491},  {"gl_ES", 0x0456},
    {"gu_IN", 0x0447},          {"ha_NG", 0x0468},       {"he_IL", 0x040D},  {"hi_IN", 0x0439},
    {"hr_HR", 0x041A},          {"hr_BA", 0x101A},       {"hsb_DE", 0x042E}, {"hu_HU", 0x040E},
    {"hy_AM", 0x042B},          {"id_ID", 0x0421},       {"ig_NG", 0x0470},  {"is_IS", 0x040F},
    {"it_IT", 0x0410},          {"it_CH", 0x0810},       {"ja_JP", 0x0411},  {"ka_GE", 0x0437},
    {"kk_KZ", 0x043F},          {"kl_GL", 0x046F},       {"km_KH", 0x0453},  {"kn_IN", 0x044B},
    {"ko_KR", 0x0412},          {"kok_IN", 0x0457},      {"ky_KG", 0x0440},  {"lb_LU", 0x046E},
    {"lo_LA", 0x0454},          {"lt_LT", 0x0427},       {"lv_LV", 0x0426},  {"mi_NZ", 0x0481},
    {"mk_MK", 0x042F},          {"ml_IN", 0x044C},       {"mn_MN", 0x0450},  {"mr_IN", 0x044E},
    {"ms_MY", 0x043E},          {"ms_BN", 0x083E},       {"mt_MT", 0x043A},  {"my_MM", 0x0455},
    {"nb_NO", 0x0414},          {"ne_NP", 0x0461},       {"nl_NL", 0x0413},  {"nl_BE", 0x0813},
    {"nn_NO", 0x0814},          {"no_NO", 0x0414},       {"oc_FR", 0x0482},  {"or_IN", 0x0448},
    {"pa_IN", 0x0446},          {"pa_PK", 0x0846},       {"pl_PL", 0x0415},  {"ps_AF", 0x0463},
    {"pt_BR", 0x0416},          {"pt_PT", 0x0816},       {"rm_CH", 0x0417},  {"ro_RO", 0x0418},
    {"ro_MD", 0x0818},          {"ru_RU", 0x0419},       {"rw_RW", 0x0487},  {"sa_IN", 0x044F},
    {"se_NO", 0x043B},          {"se_SE", 0x083B},       {"se_FI", 0x0C3B},  {"si_LK", 0x045B},
    {"sk_SK", 0x041B},          {"sl_SI", 0x0424},       {"so_SO", 0x0477},  {"sq_AL", 0x041C},
    {"sr_RS", 0x281A},          {"sr_RS@latin", 0x241A}, {"sv_SE", 0x041D},  {"sv_FI", 0x081D},
    {"sw_KE", 0x0441},          {"ta_IN", 0x0449},       {"ta_LK", 0x0849},  {"te_IN", 0x044A},
    {"tg_TJ", 0x0428},          {"th_TH", 0x041E},       {"tk_TM", 0x0442},  {"tl_PH", 0x0464},
    {"tn_ZA", 0x0432},          {"tr_TR", 0x041F},       {"tt_RU", 0x0444},  {"ug_CN", 0x0480},
    {"uk_UA", 0x0422},          {"ur_PK", 0x0420},       {"ur_IN", 0x0820},  {"uz_UZ", 0x0443},
    {"uz_UZ@cyrillic", 0x0843}, {"vi_VN", 0x042A},       {"wo_SN", 0x0488},  {"xh_ZA", 0x0434},
    {"yo_NG", 0x046A},          {"zh_CN", 0x0804},       {"zh_TW", 0x0404},  {"zh_HK", 0x0C04},
    {"zh_SG", 0x1004},          {"zh_MO", 0x1404},       {"zu_ZA", 0x0435},
};

struct LocaleParts {
    std::string_view language;
    std::string_view territory;
    std::string_view modifier;
};

// language[_territory][.codeset][@modifier]
LocaleParts splitLocale(std::string_view locale) {
    LocaleParts parts;
    size_t at = locale.find('@');
    if (at != std::string_view::npos) {
        parts.modifier = locale.substr(at + 1);
        locale = locale.substr(0, at);
    }
    size_t dot = locale.find('.');
    if (dot != std::string_view::npos) locale = locale.substr(0, dot);
    size_t underscore = locale.find('_');
    parts.language = locale.substr(0, underscore);
    if (underscore != std::string_view::npos) parts.territory = locale.substr(underscore + 1);
    return parts;
}

}  // namespace

LangId langIdForLocale(std::string_view locale) {
    LocaleParts wanted = splitLocale(locale);
    if (wanted.language.empty() || equalsNoCase(wanted.language, "C") || equalsNoCase(wanted.language, "POSIX"))
        return fallbackLangId;
    const LocaleId* sameTerritory = nullptr;
    const LocaleId* sameLanguage = nullptr;
    for (const LocaleId& entry : localeIds) {
        LocaleParts known = splitLocale(entry.name);
        if (!equalsNoCase(known.language, wanted.language)) continue;
        if (sameLanguage == nullptr) sameLanguage = &entry;
        if (!equalsNoCase(known.territory, wanted.territory)) continue;
        if (equalsNoCase(known.modifier, wanted.modifier)) return entry.id;
        if (known.modifier.empty() && sameTerritory == nullptr) sameTerritory = &entry;
    }
    if (sameTerritory != nullptr) return sameTerritory->id;
    if (sameLanguage != nullptr) return sameLanguage->id;
    return fallbackLangId;
}

std::string systemLocaleName(const std::function<const char*(const char*)>& getenv) {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = getenv(name);
        if (value != nullptr && *value != '\0') return value;
    }
    return "C";
}

LangId systemDefaultLangId() {
    return langIdForLocale(systemLocaleName([](const char* name) { return std::getenv(name); }));
}

}  // namespace kestrap
