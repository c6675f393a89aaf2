/*
 * Checks how the program picks its language and finds its texts. The fixture gives each test its
 * own settings folder and system language, and drops the global objects before and after, because
 * these read their settings when they are created. A test therefore calls UseSetting first and
 * asks for CLangs second. Other tests scan the source tree for text keys, run this program again
 * beside a language file, and check the tables that lead from a locale name to a language code.
 */
#include "lumidrafts/common/clean_up.h"
#include "lumidrafts/common/langs.h"
#include "lumidrafts/common/message_pool.h"
#include "lumidrafts/common/options.h"
#include "lumidrafts/common/shell_folders.h"

#include "support/child_run.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <vector>

namespace {

// Settings in a temporary data folder and a chosen system language.
class LanguageTable : public ::testing::Test {
protected:
    void SetUp() override {
        // Objects left from an earlier test would still hold its settings. In a child run the
        // parent has already set the data folder, so it must not be changed here.
        CCleanUp::DeleteAll();
        if (!support::in_test_child()) setenv(kDataFolderEnv, dir.path().c_str(), 1);
        const char* old = getenv("LC_ALL");
        // The text is copied because a later setenv can invalidate the pointer from getenv. The
        // flag below keeps an unset variable apart from an empty one, so that TearDown can restore
        // either.
        m_oldLcAll = old ? old : "";
        m_hadLcAll = old != nullptr;
    }
    void TearDown() override {
        CCleanUp::DeleteAll();
        if (m_hadLcAll) setenv("LC_ALL", m_oldLcAll.c_str(), 1);
        else unsetenv("LC_ALL");
        if (!support::in_test_child()) unsetenv(kDataFolderEnv);
    }
    // Takes effect only for objects created afterwards. A test that changes the setting twice has
    // to call CCleanUp::DeleteAll in between.
    void UseSetting(const std::string& lang, const std::string& system) {
        setenv("LC_ALL", system.c_str(), 1);
        support::temp_dir::write(std::string(getenv(kDataFolderEnv)) + "/lumidrafts.cfg",
                                 "language.lang = " + lang + "\n");
    }
    support::temp_dir dir;

private:
    std::string m_oldLcAll;
    bool m_hadLcAll = false;
};

// Two one-letter words in a row ("R e size", "Auto w b") mark a text cut out of its key at the
// wrong places; placeholders and other words between single letters ("T %d, B %d") break the run.
bool HasSplitLetters(const std::string& text) {
    std::istringstream words(text);
    int run = 0;
    for (std::string word; words >> word;) {
        // For "R e sol" the count goes 1, 2 and the text is caught; in "T %d, B %d" the
        // placeholder sets it back to 0. The cast is needed because isalpha is undefined for
        // negative char values.
        run = word.size() == 1 && std::isalpha(static_cast<unsigned char>(word[0])) ? run + 1 : 0;
        if (run == 2) return true;
    }
    return false;
}

// The keys named outright as the whole argument of LangText or LangFormat in a source text;
// keys built from a prefix ("x" + n) are not whole and are left out.
std::vector<std::string> LiteralKeys(const std::string& source) {
    std::vector<std::string> keys;
    // The keys of LangText come first and those of LangFormat after them, with repeated keys kept.
    for (const char* call : {"LangText(", "LangFormat("}) {
        for (size_t at = source.find(call); at != std::string::npos; at = source.find(call, at + 1)) {
            // A letter, digit or underscore in front means that the match is the tail of a longer
            // name, such as MyLangText.
            if (at > 0 && (std::isalnum(static_cast<unsigned char>(source[at - 1])) || source[at - 1] == '_')) continue;
            size_t i = source.find_first_not_of(" \t\n", at + std::strlen(call));
            if (i == std::string::npos || source[i] != '"') continue;
            const size_t close = source.find('"', i + 1);
            if (close == std::string::npos) continue;
            // After the closing quote only a comma or a bracket shows that the key is complete; a
            // plus sign means that more is joined to it.
            const size_t next = source.find_first_not_of(" \t\n", close + 1);
            if (next != std::string::npos && (source[next] == ',' || source[next] == ')'))
                keys.push_back(source.substr(i + 1, close - i - 1));
        }
    }
    return keys;
}

}  // namespace

TEST_F(LanguageTable, EnglishTextsAreWrittenOutInWords) {
    // Tries the detector on known texts first, so that a clean pass over the table means
    // something. The lone x in "%d x %d" and a single closing X are allowed.
    struct Case {
        const char* text;
        bool split;
    } cases[] = {
        {"R e sol u t ion", true},      {"Auto w b", true},
        {"Fail tore a d", true},        {"Margin: T %d, B %d, L %d, R %d", false},
        {"Canvas size %d x %d", false}, {"Anchor X", false},
    };
    for (const Case& c : cases) EXPECT_EQ(HasSplitLetters(c.text), c.split) << c.text;
    UseSetting("en", "en_US.UTF-8");
    const KeyValueMap& table = CLangs::GetInstance(true)->GetTable();
    // Keeps the loop from passing on an empty or barely filled table.
    EXPECT_GT(table.size(), 900u);
    for (const auto& [key, text] : table) EXPECT_FALSE(HasSplitLetters(text)) << key << " = " << text;
}

TEST_F(LanguageTable, EnglishTextsAndUnknownKeys) {
    UseSetting("en", "en_US.UTF-8");
    CLangs* langs = CLangs::GetInstance(true);
    ASSERT_NE(langs, nullptr);
    // Create gives null once the language table exists, so there is one at most.
    EXPECT_EQ(CLangs::Create(), nullptr);
    EXPECT_EQ(langs->GetText("lumidrafts"), "Lumidrafts");
    EXPECT_EQ(langs->GetProductTitle(), "Lumidrafts v3.7");
    EXPECT_EQ(langs->GetText("no.such.key"), "<no.such.key-unknown>");
    EXPECT_FALSE(langs->IsKorean());
    EXPECT_EQ(CLangs::GetLanguageCode(), "en");
    // The test has not made the settings object itself; it came into being along with the language
    // table.
    EXPECT_NE(COptions::GetInstance(false), nullptr);
}

// A key the code names but the table lacks shows as "<key-unknown>" on the screen.
TEST_F(LanguageTable, EveryKeyTheCodeNamesHasAnEnglishText) {
    // Checks the scanner first: d is only a prefix, and e belongs to a function with another name.
    EXPECT_EQ(LiteralKeys("LangText(\"a.b\") + LangFormat( \"c\", \"%d\") + LangText(\"d\" + n) + MyLangText(\"e\")"),
              (std::vector<std::string>{"a.b", "c"}));
    UseSetting("en", "en_US.UTF-8");
    CLangs* langs = CLangs::GetInstance(true);
    ASSERT_NE(langs, nullptr);
    // The set lists a key once per file, however often that file uses it, and in a steady order.
    // All missing keys are gathered before reporting, so one run shows them together.
    std::set<std::string> unknown;
    size_t named = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(LUMIDRAFTS_SOURCE_DIR)) {
        if (entry.path().extension() != ".cpp") continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        for (const std::string& key : LiteralKeys(text.str())) {
            ++named;
            if (langs->GetText(key) == "<" + key + "-unknown>")
                unknown.insert(key + " (" + entry.path().filename().string() + ")");
        }
    }
    // A wrong folder or a broken scanner would find few keys and no errors, so a minimum is
    // required.
    EXPECT_GT(named, 300u);
    for (const std::string& key : unknown) ADD_FAILURE() << "no text for " << key;
}

TEST_F(LanguageTable, ExpandText) {
    UseSetting("en", "en_US.UTF-8");
    CLangs* langs = CLangs::GetInstance(true);
    // A name runs from the last opening brace to the closing one, so in "{{lumidrafts}" the first
    // brace is plain text. A brace that is never closed stays as it is. An empty pair stays too
    // when it ends the text, but before other text it is looked up as an empty key.
    struct Case {
        const char* in;
        const char* want;
    } cases[] = {
        {"{lumidrafts} - {lumidrafts}", "Lumidrafts - Lumidrafts"},
        {"a {missing} b", "a <missing-unknown> b"},
        {"open {brace", "open {brace"},
        {"{{lumidrafts}", "{Lumidrafts"},
        {"tail {x", "tail {x"},
        {"end{", "end{"},
        {"x{}", "x{}"},
        {"{}{lumidrafts}", "<-unknown>Lumidrafts"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(langs->ExpandText(c.in), c.want) << c.in;
}

TEST_F(LanguageTable, FillsMessagePool) {
    UseSetting("en", "en_US.UTF-8");
    CLangs* langs = CLangs::GetInstance(true);
    // Creating the language table has already filled the pool; the test does not fill it itself.
    CMessagePool* pool = CMessagePool::GetInstance(false);
    ASSERT_NE(pool, nullptr);
    // The pool's key need not equal the table's: frame.none takes the text of frame.empty, and
    // menu.rename that of rename.title.
    EXPECT_EQ(pool->Lookup("frame.none"), langs->GetText("frame.empty"));
    EXPECT_EQ(pool->Lookup("menu.rename"), langs->GetText("rename.title"));
    EXPECT_EQ(pool->Lookup("exif.comment"), langs->GetText("exif.comment"));
    EXPECT_EQ(pool->Lookup("slideshow.menuzoomoriginal"), langs->GetText("slideshow.menuzoomoriginal"));
    for (const char* key : {"frame.none", "shortcut.mydocuments", "menu.rotate180", "slideshow.menubgmautoplay",
                            "photoedit.menumirror", "exif.make", "exif.exposuremode", "query.wallpaper"})
        EXPECT_EQ(pool->Lookup(key).find("-unknown>"), std::string::npos) << key;
    // Deleted before the language table and the settings.
    std::vector<CCleanUp*>& list = CCleanUp::GetList();
    // A later place in the list means an earlier deletion.
    EXPECT_GT(std::find(list.begin(), list.end(), pool), std::find(list.begin(), list.end(), langs));
}

TEST_F(LanguageTable, StoredCodeOtherThanEnglishOrSystemIsNotUsed) {
    // The stored "de" is passed over and the system's French decides. The same holds below for
    // "file" when no language file is there.
    UseSetting("de", "fr_FR.UTF-8");
    EXPECT_EQ(CLangs::GetLanguageCode(), "fr");
    CCleanUp::DeleteAll();
    UseSetting("fr", "fr_FR.UTF-8");
    EXPECT_EQ(CLangs::GetLanguageCode(), "fr");
    CCleanUp::DeleteAll();
    UseSetting("file", "ko_KR.UTF-8");
    EXPECT_EQ(CLangs::GetLanguageCode(), "ko");
    CLangs* langs = CLangs::GetInstance(true);
    EXPECT_TRUE(langs->IsKorean());
    // Without a Korean table every text falls back to English.
    EXPECT_EQ(langs->GetText("lumidrafts"), "Lumidrafts");
}

TEST_F(LanguageTable, LanguageFileBesideProgramReplacesEnglish) {
    // The same test plays two parts. The parent writes the files and starts this test again in a
    // child, and the child must return before it reaches the code that would start another.
    if (support::in_test_child()) {  // a copy of this program, beside the language file
        setenv("LC_ALL", "de_DE.UTF-8", 1);
        ASSERT_TRUE(LanguageFileExists());
        // The language file wins although the system language is German.
        EXPECT_EQ(CLangs::GetLanguageCode(), "file");
        CLangs* langs = CLangs::GetInstance(true);
        EXPECT_EQ(langs->GetText("lumidrafts"), "Bildwerk");
        EXPECT_EQ(langs->GetText("update.title"), "Zeile eins\nZeile zwei\tEnde");
        // The file has no such key, so the text of the built-in table remains.
        EXPECT_EQ(langs->GetText("zoom.zoomin"), langs->GetTable().at("zoom.zoomin"));
        EXPECT_EQ(langs->GetText("only.file"), "<only.file-unknown>");
        EXPECT_EQ(langs->GetProductTitle(), "Bildwerk v3.7");
        EXPECT_EQ(langs->GetLanguageDisplayName(), langs->GetText("language.german"));
        // A translated format is used only with the built-in format's conversions.
        EXPECT_EQ(langs->GetFormatText("batch.margin", "Margin: T %d, B %d, L %d, R %d"),
                  "Rand: O %d, U %d, L %d, R %d");
        // The file's text asks for %s and %n where the built-in one has two %d. Filling it with
        // two integers would be undefined behaviour, so the built-in format is returned.
        EXPECT_EQ(langs->GetFormatText("anigif.outofdisplaytimerange", "between %d and %d"), "between %d and %d");
        EXPECT_EQ(langs->GetFormatText("only.file", "%d files"), "%d files");
        return;
    }
    // The doubled backslashes put the two characters \n and \t into the file, which reading must
    // turn into a line break and a tab. The CRLF line ends must not show up in the texts.
    support::temp_dir::write(dir / "lang_3_7.txt",
                             "lumidrafts = Bildwerk\r\n[update]\r\ntitle = Zeile eins\\nZeile zwei\\tEnde\r\n"
                             "[batch]\r\nmargin = Rand: O %d, U %d, L %d, R %d\r\n"
                             "[anigif]\r\noutofdisplaytimerange = zwischen %s und %n\r\n");
    support::temp_dir::write(dir / "lumidrafts.cfg", "language.lang = \n");
    // The child's SetUp leaves the data folder alone, so it has to be passed in here. The program
    // folder is the one that holds the language file, as the file is looked for beside the
    // program.
    const support::child_options copy{.env = {std::string(kDataFolderEnv) + "=" + dir.path()},
                                      .program_folder = dir.path()};
    support::run_test_in_child(copy);
    // An empty setting and an explicit "file" must both lead to the language file, hence the two
    // runs.
    support::temp_dir::write(dir / "lumidrafts.cfg", "language.lang = file\n");
    support::run_test_in_child(copy);
}

TEST(SystemLanguage, LocaleToIdentifier) {
    // The country selects the variant, so zh_CN and zh_SG differ, and "@latin" separates the two
    // Serbian scripts. The encoding after the point plays no part, Austrian German shares 1031
    // with German, and "C" or an empty name falls back to US English, 0x0409.
    struct Case {
        const char* locale;
        uint16_t id;
    } cases[] = {
        {"ko_KR.UTF-8", 1042}, {"zh_CN.UTF-8", 2052}, {"zh_SG", 4100},       {"zh_TW.UTF-8", 1028},
        {"zh_HK", 3076},       {"es_ES.UTF-8", 3082}, {"es_CO", 9226},       {"es_MX", 2058},
        {"pt_PT", 2070},       {"pt_BR.UTF-8", 1046}, {"sr_RS@latin", 2074}, {"sr_RS.UTF-8", 3098},
        {"de_AT.UTF-8", 1031}, {"C", 0x0409},         {"", 0x0409},          {"gl_ES", 1110},
    };
    for (const Case& c : cases) EXPECT_EQ(LangIdFromLocale(c.locale), c.id) << c.locale;
}

TEST(SystemLanguage, IdentifierToCode) {
    // The low ten bits of an identifier name the language and the higher ones the variant: 1031
    // and 2055 both leave 7 and give "de". Spanish, Portuguese, Chinese and Serbian also depend on
    // the variant, so 3082 gives "es" but 2058 gives "mx". The codes are the program's own, such
    // as "jp" and "cn", and identifiers without one, such as 1050, give "en".
    struct Case {
        uint16_t id;
        const char* code;
    } cases[] = {
        {1042, "ko"},   {2052, "cn"},   {4100, "cn"}, {1028, "tw"}, {3076, "tw"}, {5124, "tw"}, {1031, "de"},
        {2055, "de"},   {1043, "nl"},   {1034, "es"}, {3082, "es"}, {9226, "cb"}, {2058, "mx"}, {11274, "mx"},
        {1036, "fr"},   {1041, "jp"},   {1049, "ru"}, {1045, "pl"}, {1040, "it"}, {2070, "pt"}, {1046, "br"},
        {1054, "ts"},   {1038, "hu"},   {1055, "tr"}, {1027, "ca"}, {1051, "sk"}, {1029, "cs"}, {1044, "no"},
        {2068, "no"},   {1026, "bg"},   {1058, "uk"}, {1032, "gr"}, {1053, "se"}, {1061, "ee"}, {1030, "dk"},
        {1048, "ro"},   {1037, "he"},   {1110, "gl"}, {1035, "fi"}, {1057, "id"}, {1025, "ar"}, {2074, "srla"},
        {6170, "srla"}, {3098, "srcy"}, {1050, "en"}, {1033, "en"}, {1039, "en"},
    };
    for (const Case& c : cases) EXPECT_EQ(LanguageCodeFromLangId(c.id), c.code) << c.id;
}
