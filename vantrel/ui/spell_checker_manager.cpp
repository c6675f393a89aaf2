/*
 * Turns dictionary paths into local files, runs Hunspell on them and keeps the user's word lists
 * in step with the settings. The manager builds a checker at the first request for a path and
 * returns the same one afterwards. Added words are copied into each Hunspell instance, so a change
 * to them reloads the checkers; ignored words are looked up in the manager's own list through a
 * pointer, so a change there only needs the listeners told.
 */
#include "vantrel/ui/spell_checker_manager.h"

#include <hunspell/hunspell.hxx>

#include <algorithm>

#include "core/file.h"
#include "core/inline_buffer.h"
#include "core/io/url_registry.h"
#include "core/log.h"
#include "core/path.h"
#include "core/utf.h"

const char* const kSystemDictionaryFolder = "/usr/share/hunspell";

namespace {

constexpr const char* kDefaultDictionaryFolder = "Packages/Language - English/";
constexpr uint64_t kDictionaryReadLimit = 64u << 20;

bool is_file(const std::string& path) {
    file_info info;
    return !path.empty() && stat_file(path.c_str(), info);
}

// A package path whose components stay inside the folder they are joined to.
bool is_contained_path(const std::string& path) {
    if (path.empty() || path[0] == '/') return false;
    size_t start = 0;
    // The comparison includes the size so that a trailing slash is caught: for "a/" start reaches
    // 2, the last part is empty and the path is refused. For "a/b" start ends at 4 and the loop
    // stops.
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        const std::string part = path.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    return true;
}

// A single item that is no string discards the whole list; a missing value or one that is no array
// gives an empty list too.
std::vector<std::string> string_list(const value* v) {
    std::vector<std::string> out;
    if (!v || !v->is_array()) return out;
    for (const value& item : v->as_array()) {
        if (!item.is_string()) return {};
        out.push_back(item.as_string());
    }
    return out;
}

value string_array(const std::vector<std::string>& words) {
    value::array_t a;
    for (const std::string& w : words) a.emplace_back(w);
    return value(std::move(a));
}

}  // namespace

std::string local_dictionary_file(const std::string& path, const std::string& cache_folder) {
    const std::string url = "res://" + path;
    inline_buffer local;
    if (url_registry::to_local_path(url, local) && is_file(local.str())) return local.str();
    // Inside an archive: Hunspell opens files by path, so the file is copied out first.
    if (!cache_folder.empty() && is_contained_path(path)) {
        inline_buffer bytes;
        // The copy is written anew at each call, so it follows the archive's content. A failed
        // read or write falls through to the system dictionary.
        if (url_registry::read(url, bytes, kDictionaryReadLimit)) {
            const std::string copy = join_path(cache_folder, "Spelling/" + path);
            const std::string folder = copy.substr(0, copy.rfind('/'));
            create_directories(folder.c_str());  // false also when it exists
            if (write_file(copy.c_str(), bytes.data(), bytes.size(), write_atomic)) return copy;
        }
    }
    // No package ships the default dictionary yet; Debian's en_US stands in for it.
    if (path == std::string(kDefaultDictionaryFolder) + "en_US.dic" ||
        path == std::string(kDefaultDictionaryFolder) + "en_US.aff") {
        // The slash is kept from the path, giving "/usr/share/hunspell/en_US.dic".
        const std::string system = std::string(kSystemDictionaryFolder) + path.substr(path.rfind('/'));
        if (is_file(system)) return system;
    }
    return std::string();
}

DictionaryChecker::DictionaryChecker(const std::vector<std::string>* ignored_words, std::string cache_folder)
    : ignored_words_(ignored_words), cache_folder_(std::move(cache_folder)) {}

// Defined here because the header only declares Hunspell, and unique_ptr needs the complete type
// to delete it.
DictionaryChecker::~DictionaryChecker() = default;

// Starts from a fresh instance, so words that have left the added list are gone as well.
void DictionaryChecker::load(const std::string& path, const std::vector<std::string>& added_words) {
    hunspell_.reset();
    path_ = path;
    LOG << "loading dictionary " << path;
    // A missing file leaves an instance without words.
    const std::string aff = local_dictionary_file(replace_extension(path, "aff"), cache_folder_);
    const std::string dic = local_dictionary_file(path, cache_folder_);
    hunspell_ = std::make_unique<Hunspell>(aff.c_str(), dic.c_str());
    for (const std::string& w : added_words) hunspell_->add(w);
}

// Bit i stands for the word at index i, and words after the sixteenth are not looked at. If the
// first and third words are misspelled, the mask is 1 + 4 = 5.
uint16_t DictionaryChecker::misspelledMask(usubstring text) const {
    uint16_t mask = 0;
    const char32_t* p = text.begin();
    for (int i = 0; i < 16; ++i) {
        const usubstring word = next_spell_word(usubstring(p, text.end()));
        if (word.empty()) break;
        p = word.end();
        const std::string utf8 = utf32_to_utf8(word);
        // The search needs the list sorted by bytes. An ignored word still uses up its index; its
        // bit just stays 0.
        if (std::binary_search(ignored_words_->begin(), ignored_words_->end(), utf8)) continue;
        if (hunspell_ && !hunspell_->spell(utf8)) mask |= uint16_t(1u << i);
    }
    return mask;
}

void DictionaryChecker::suggestions(usubstring word, std::vector<std::u32string>& out) const {
    if (!hunspell_) return;
    for (const std::string& s : hunspell_->suggest(utf32_to_utf8(word))) out.push_back(utf8_to_utf32(s));
}

SpellCheckerManager::SpellCheckerManager(std::string cache_folder) : cache_folder_(std::move(cache_folder)) {}

// The observer captures this, so it must be removed before the manager goes away.
SpellCheckerManager::~SpellCheckerManager() {
    if (settings_) settings_->remove_observers(this);
}

// The old settings are released from observation before the pointer is replaced. Null settings are
// accepted and empty both word lists.
void SpellCheckerManager::setSettings(SP<settings> s) {
    if (settings_) settings_->remove_observers(this);
    settings_ = std::move(s);
    if (settings_) settings_->add_observer(this, [this] { reloadWordLists(); });
    reloadWordLists();
}

SP<DictionaryChecker> SpellCheckerManager::checkerFor(const std::string& path) {
    auto found = checkers_.find(path);
    if (found != checkers_.end()) return found->second;
    SP<DictionaryChecker> checker(new DictionaryChecker(&ignored_words_, cache_folder_));
    checker->load(path, added_words_);
    checkers_.emplace(path, checker);
    return checker;
}

void SpellCheckerManager::addWord(usubstring word) {
    added_words_.push_back(utf32_to_utf8(word));
    for (auto& [path, checker] : checkers_) checker->load(path, added_words_);
    notifySpellingListeners();
    writeWordLists();
}

// Sorting again keeps the binary search in the checkers valid; they see the new word without a
// reload.
void SpellCheckerManager::ignoreWord(usubstring word) {
    ignored_words_.push_back(utf32_to_utf8(word));
    std::sort(ignored_words_.begin(), ignored_words_.end());
    notifySpellingListeners();
    writeWordLists();
}

// An empty list is not written, and the change handler runs even without settings.
void SpellCheckerManager::writeWordLists() {
    if (settings_) {
        if (!added_words_.empty()) settings_->set("added_words", string_array(added_words_));
        if (!ignored_words_.empty()) settings_->set("ignored_words", string_array(ignored_words_));
    }
    if (change_handler_) change_handler_();
}

void SpellCheckerManager::reloadWordLists() {
    std::vector<std::string> added;
    std::vector<std::string> ignored;
    if (settings_) {
        added = string_list(settings_->get("added_words"));
        ignored = string_list(settings_->get("ignored_words"));
    }
    // Sorted before the comparison, so a mere change of order in the settings does not count as a
    // change.
    std::sort(ignored.begin(), ignored.end());
    bool changed = false;
    // The observer fires for any setting; comparing first avoids reloading every dictionary for an
    // unrelated one.
    if (added != added_words_) {
        added_words_ = std::move(added);
        for (auto& [path, checker] : checkers_) checker->load(path, added_words_);
        changed = true;
    }
    if (ignored != ignored_words_) {
        ignored_words_ = std::move(ignored);
        changed = true;
    }
    if (changed) notifySpellingListeners();
}
