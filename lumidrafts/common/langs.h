// CLangs: the language table of every text the photo editor shows.
#pragma once

#include "lumidrafts/common/clean_up.h"
#include "lumidrafts/common/key_value_file.h"
#include "lumidrafts/common/system_language.h"

#include <string>

// Every text the photo editor shows, by dotted key ("filter.cartoon", "update.title"). The English
// table is read first and the chosen language over it, so a text missing from a translation
// falls back to English. Built once on first use; deleted by the clean-up registry.
class CLangs : public CCleanUp {
public:
    static constexpr int kCleanUpPriority = 2;
    static constexpr int kMaxEntries = 4000;

    static CLangs* GetInstance(bool create);
    // Builds the table once; null when it already exists.
    static CLangs* Create();

    // The text with backslash-n and backslash-t turned into line feed and tab; "<key-unknown>"
    // for a key no table holds.
    std::string GetText(const std::string& key) const;
    // Each key written between braces replaced by its text; unmatched braces stay as text.
    std::string ExpandText(const std::string& templateText) const;
    // The localised product name, a blank and the version.
    std::string GetProductTitle() const;
    // The localised name of the system's language; empty for an unknown code.
    std::string GetLanguageDisplayName() const;

    bool IsKorean() const { return m_korean; }
    const KeyValueMap& GetTable() const { return m_table; }

    // The language to use: the stored setting when it is "en" or the system's language, "file"
    // when the language file exists, else the system's language.
    static std::string GetLanguageCode();
    static std::string GetHomePageUrl();  // ends with "/"
    static std::string GetCopyrightText();
    // The about box's names for the two texts above.
    static std::string GetWebSiteUrl() { return GetHomePageUrl(); }
    static std::string GetCopyright() { return GetCopyrightText(); }
    // The text of a key that is used as a printf format: the table's text when its conversions
    // are those of the built-in format (CheckedFormat, string_format.h), else the built-in one.
    std::string GetFormatText(const std::string& key, const char* builtIn) const;

private:
    CLangs();
    ~CLangs() override;

    void FillMessagePool() const;

    bool m_korean = false;
    KeyValueMap m_table;
};

// The text of a key in the running language table; the key itself when there is no table.
std::string LangText(const std::string& key);
// GetFormatText of the running table; the built-in format when there is no table.
std::string LangFormat(const std::string& key, const char* builtIn);

// The program folder's optional translation, "lang_3_7.txt".
std::string GetLanguageFilePath();
bool LanguageFileExists();
