// The spell-check service: one Hunspell checker per dictionary, and the user's added and ignored
// word lists kept in a settings object.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/settings.h"
#include "vantrel/text/spell_checker.h"

class Hunspell;

// Where Debian's en_US dictionary lies; the default dictionary path maps to it while no package
// holds that dictionary.
extern const char* const kSystemDictionaryFolder;

// The checker of one dictionary file (a package path such as
// "Packages/Language - English/en_US.dic").
class DictionaryChecker : public SpellChecker {
public:
    // ignored_words is the manager's sorted list, not owned.
    DictionaryChecker(const std::vector<std::string>* ignored_words, std::string cache_folder);
    ~DictionaryChecker() override;

    // Makes a new Hunspell instance from the dictionary and its affix file, with the added words.
    void load(const std::string& path, const std::vector<std::string>& added_words);
    const std::string& path() const { return path_; }

    uint16_t misspelledMask(usubstring text) const override;
    void suggestions(usubstring word, std::vector<std::u32string>& out) const override;

private:
    std::unique_ptr<Hunspell> hunspell_;
    const std::vector<std::string>* ignored_words_;
    std::string cache_folder_;
    std::string path_;
};

// The local file Hunspell opens for a package path: a folder package's own file, a copy in
// cache_folder of a file inside an archive, or Debian's en_US files for the default dictionary;
// empty when there is none.
std::string local_dictionary_file(const std::string& path, const std::string& cache_folder);

class SpellCheckerManager : public SpellChecker {
public:
    // Archived dictionaries are copied below cache_folder.
    explicit SpellCheckerManager(std::string cache_folder = std::string());
    ~SpellCheckerManager() override;

    // Observes the settings; any change rereads the word lists.
    void setSettings(SP<settings> s);
    // Called after the word lists were written into the settings.
    void setChangeHandler(std::function<void()> handler) { change_handler_ = std::move(handler); }

    SP<DictionaryChecker> checkerFor(const std::string& path);
    SP<SpellChecker> dictionaryChecker(const std::string& path) override { return checkerFor(path); }

    void addWord(usubstring word);
    void ignoreWord(usubstring word);
    void reloadWordLists();

    const std::vector<std::string>& addedWords() const { return added_words_; }
    const std::vector<std::string>& ignoredWords() const { return ignored_words_; }

    // The manager itself checks nothing; buffers ask it for a dictionary's checker.
    uint16_t misspelledMask(usubstring) const override { return 0; }
    void suggestions(usubstring, std::vector<std::u32string>&) const override {}

private:
    void writeWordLists();

    std::string cache_folder_;
    SP<settings> settings_;
    std::map<std::string, SP<DictionaryChecker>> checkers_;
    std::vector<std::string> ignored_words_;  // sorted by bytes
    std::vector<std::string> added_words_;    // in the order added
    std::function<void()> change_handler_;
};
