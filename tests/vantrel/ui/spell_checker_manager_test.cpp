/*
 * Checks that spelling checkers find misspelt words, follow changes to the added and ignored
 * words, and get their dictionary files from the system or a cache copy. The fixture ties a
 * manager to a settings object, and its change handler writes those settings to a file that
 * saved() reads back, so persistence is tested through real JSON. A listener counts how often the
 * manager announces a change. Checks for English words need the system's English dictionary, while
 * a protocol serving files from memory stands in for an archive.
 */
#include "vantrel/ui/spell_checker_manager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include "core/inline_buffer.h"
#include "core/io/url_registry.h"
#include "core/json.h"
#include "core/utf.h"
#include "support/temp_dir.h"

namespace {

constexpr const char* kEnglish = "Packages/Language - English/en_US.dic";

struct counting_listener : SpellingListener {
    int changes = 0;
    void spellingChanged() override { ++changes; }
};

// "res://" served from memory, as from an archive: no local path.
class memory_protocol : public url_protocol {
public:
    explicit memory_protocol(std::map<std::string, std::string> files) : files_(std::move(files)) {}
    const char* prefix() override { return "res://"; }
    bool read(substring url, inline_buffer& out, uint64_t) override {
        auto f = files_.find(url.str().substr(6));
        if (f == files_.end()) return false;
        out.resize(f->second.size());
        std::memcpy(out.data(), f->second.data(), f->second.size());
        return true;
    }
    void read_async(substring, read_file_callback*, uint64_t) override {}
    // Refusing a local path makes the dictionary code read the contents and write its own copy.
    bool to_local_path(substring, inline_buffer&) override { return false; }

private:
    std::map<std::string, std::string> files_;
};

// Members are built in order and destroyed in reverse: tmp comes first because the manager's cache
// lies inside it. listener goes before manager does, so the destructor unregisters it, and it also
// clears the registry so that no protocol reaches the next test.
class SpellCheckerManagerTest : public ::testing::Test {
protected:
    SpellCheckerManagerTest() : manager(tmp / "cache"), prefs(new settings) {
        manager.setSettings(prefs);
        manager.setChangeHandler([this] {
            inline_buffer out;
            write_json(prefs->own_values(), out);
            support::temp_dir::write(prefs_file(), out.str());
        });
        manager.addSpellingListener(&listener);
    }
    ~SpellCheckerManagerTest() override {
        manager.removeSpellingListener(&listener);
        url_registry::clear();
    }

    std::string prefs_file() const { return tmp / "Preferences.quillet-settings"; }
    // The preferences as written by the change handler.
    SP<settings> saved() const {
        value v;
        parse_json(support::temp_dir::read(prefs_file()), v);
        return SP<settings>(new settings(v));
    }
    // Bit i of the result stands for word i of the text, counted from 0: in "The hosue is grean"
    // words 1 and 3 are wrong, giving 0b1010.
    static uint16_t mask(SpellChecker& c, const char* text) {
        const std::u32string t = utf8_to_utf32(text);
        return c.misspelledMask(t);
    }

    support::temp_dir tmp;
    SpellCheckerManager manager;
    SP<settings> prefs;
    counting_listener listener;
};

TEST_F(SpellCheckerManagerTest, ChecksWordsWithTheSystemEnglishDictionary) {
    SP<SpellChecker> en = manager.dictionaryChecker(kEnglish);
    ASSERT_TRUE(en);
    // Both lookups have to return the same object for one path, so a reload reaches every holder.
    EXPECT_EQ(en.get(), manager.checkerFor(kEnglish).get());
    struct {
        const char* text;
        uint16_t mask;
    } cases[] = {
        {"the house is green", 0},
        {"The hosue is grean", 0b1010},
        {"Helo wrold", 0b11},
        {"don't", 0},
        {"HTTPX camelCaes snake_caes", 0},  // never checked
        {"", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(mask(*en, c.text), c.mask) << c.text;
}

TEST_F(SpellCheckerManagerTest, MarksOnlyTheFirstSixteenWordsOfAToken) {
    SP<SpellChecker> en = manager.dictionaryChecker(kEnglish);
    // Words 2 and 16 misspelled, then four more misspelled past the cap.
    EXPECT_EQ(mask(*en, "a hosue b c d e f g h i j k l m n wrold qzxv qzxw qzxy qzxz"), (1u << 1) | (1u << 15));
}

TEST_F(SpellCheckerManagerTest, SuggestsDictionaryWords) {
    SP<SpellChecker> en = manager.dictionaryChecker(kEnglish);
    std::vector<std::u32string> out;
    en->suggestions(std::u32string(U"hosue"), out);
    // Only the presence of the word is tested, since the other suggestions and their order depend
    // on the installed dictionary.
    EXPECT_NE(std::find(out.begin(), out.end(), U"house"), out.end());
}

TEST_F(SpellCheckerManagerTest, AddedWordReloadsCheckersAndIsSaved) {
    SP<SpellChecker> en = manager.dictionaryChecker(kEnglish);
    ASSERT_EQ(mask(*en, "vantrelish"), 1);
    manager.addWord(std::u32string(U"vantrelish"));
    // en was obtained before the word was added and is not fetched again, so the reload has to
    // work in place.
    EXPECT_EQ(mask(*en, "vantrelish"), 0);
    EXPECT_EQ(mask(*en, "hosue"), 1);  // the reloaded dictionary still has its own words
    EXPECT_EQ(listener.changes, 1);
    const SP<settings> v = saved();
    ASSERT_TRUE(v->get("added_words"));
    EXPECT_EQ(v->get("added_words")->as_array().size(), 1u);
    EXPECT_EQ(v->get("added_words")->as_array()[0].as_string(), "vantrelish");
    EXPECT_FALSE(v->get("ignored_words"));  // an empty list is never written

    // A later start reads the list back and its checkers know the word.
    SpellCheckerManager next(tmp / "cache");
    next.setSettings(saved());
    EXPECT_EQ(mask(*next.checkerFor(kEnglish), "vantrelish"), 0);
}

TEST_F(SpellCheckerManagerTest, IgnoredWordsAreSortedAndSaved) {
    SP<SpellChecker> en = manager.dictionaryChecker(kEnglish);
    manager.ignoreWord(std::u32string(U"zzqword"));
    manager.ignoreWord(std::u32string(U"aaqword"));
    // Only word 2 stays marked. The words are ignored in reverse order, which shows that the list
    // is sorted and not just kept as entered.
    EXPECT_EQ(mask(*en, "zzqword aaqword hosue"), 0b100);
    EXPECT_EQ(listener.changes, 2);
    EXPECT_EQ(manager.ignoredWords(), (std::vector<std::string>{"aaqword", "zzqword"}));
    const SP<settings> v = saved();
    ASSERT_TRUE(v->get("ignored_words"));
    EXPECT_EQ(v->get("ignored_words")->as_array()[0].as_string(), "aaqword");
    EXPECT_FALSE(v->get("added_words"));
}

TEST_F(SpellCheckerManagerTest, SettingsChangesReloadTheWordLists) {
    SP<SpellChecker> en = manager.dictionaryChecker(kEnglish);
    prefs->set("added_words", value(value::array_t{value("vantrelish")}));
    prefs->set("ignored_words", value(value::array_t{value("hosue")}));
    // set alone is not enough here; the manager acts on the notification. Both lists changed
    // before it, yet the listener is told once.
    prefs->notify_observers();
    EXPECT_EQ(mask(*en, "vantrelish hosue"), 0);
    EXPECT_EQ(listener.changes, 1);
    prefs->notify_observers();  // nothing changed: buffers are not told
    EXPECT_EQ(listener.changes, 1);
    // A value of the wrong type counts as an empty list, so the word added earlier is misspelt
    // again.
    prefs->set("added_words", value("not a list"));
    prefs->notify_observers();
    EXPECT_EQ(mask(*en, "vantrelish"), 1);
    EXPECT_TRUE(manager.addedWords().empty());
}

TEST_F(SpellCheckerManagerTest, ArchivedDictionaryIsCopiedToTheCache) {
    // The .aff file sits beside the .dic file under the same name. In the .dic file the first line
    // is the word count and not a word.
    url_registry::register_protocol(new memory_protocol(std::map<std::string, std::string>{
        {"Packages/Tiny/tiny.aff", "SET UTF-8\n"},
        {"Packages/Tiny/tiny.dic", "2\nquill\nvellum\n"},
    }));
    SP<SpellChecker> tiny = manager.dictionaryChecker("Packages/Tiny/tiny.dic");
    EXPECT_EQ(mask(*tiny, "quill vellum parchment"), 0b100);
    // The copy keeps the whole resource path below the cache's Spelling folder.
    EXPECT_EQ(support::temp_dir::read(tmp / "cache/Spelling/Packages/Tiny/tiny.dic"), "2\nquill\nvellum\n");
}

TEST(LocalDictionaryFile, NeverLeavesTheCacheFolder) {
    support::temp_dir tmp;
    url_registry::register_protocol(
        new memory_protocol(std::map<std::string, std::string>{{"Packages/../../x.dic", "1\nx\n"}}));
    // The protocol does hold this file, so the empty result comes from the ".." parts of the path
    // and not from a failed read. The next check covers a file that cannot be read.
    EXPECT_EQ(local_dictionary_file("Packages/../../x.dic", tmp / "cache"), "");
    EXPECT_EQ(local_dictionary_file("Packages/None/none.dic", tmp / "cache"), "");
    // The system folder is searched by file name alone, without the package path, and its file is
    // used where it lies.
    EXPECT_EQ(local_dictionary_file(kEnglish, tmp / "cache"), std::string(kSystemDictionaryFolder) + "/en_US.dic");
    // This test has no fixture to clear the registry, so it does so itself.
    url_registry::clear();
}

}  // namespace
