// Spelling in buffers of the shipped grammars with the English dictionary, which the system's
// Hunspell files stand in for: words in comments, strings, prose and inline code are checked,
// code is not.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/settings.h"
#include "core/utf.h"
#include "support/shipped_packages.h"
#include "support/temp_dir.h"
#include "support/test_settings_files.h"
#include "vantrel/text/syntax/syntax_manager.h"
#include "vantrel/text/syntax_loader.h"
#include "vantrel/text/text_buffer.h"
#include "vantrel/text/token_storage.h"
#include "vantrel/ui/spell_checker_manager.h"

namespace {

// The locals are declared so that an object holding a pointer to another comes after it: the
// loader points at the manager and both point at the packages. Destruction runs in reverse, so no
// pointer outlives its target.
TEST(ShippedSpelling, MisspeltWordsInCommentsStringsAndProseAreMarked) {
    test_packages packages;
    support::add_every_shipped_package(packages);
    test_settings_files settings_files{packages};
    SyntaxManager manager(&packages, &settings_files, nullptr);
    SyntaxLoader loader(&packages, &manager);
    support::temp_dir cache;
    SpellCheckerManager spelling(cache.path());
    // The manager gets default-constructed settings before the checker is requested, and that one
    // checker then serves every row.
    spelling.setSettings(SP<settings>(new settings));
    SP<SpellChecker> english = spelling.checkerFor("Packages/Language - English/en_US.dic");

    struct row {
        std::string syntax, text;
        std::vector<std::string> misspelt;
    };
    // Several rows repeat a misspelling as an identifier. In the Python row "wrod" occurs three
    // times, once in the comment and twice in code, and is expected once.
    const std::vector<row> rows = {
        {"Python/Python.quillet-syntax",
         "# the wrod is here\nwrod = \"a speling mistake\"\nprint(wrod)\n",
         {"wrod", "speling"}},
        {"C++/C++.quillet-syntax", "// Retrun the valeu\nint valeu = 0; /* fine words */\n", {"Retrun", "valeu"}},
        {"Markdown/Markdown.quillet-syntax",
         "# A headnig\n\nSome misspeled prose and `codde`.\n",
         {"headnig", "misspeled", "codde"}},
        {"ShellScript/Bash.quillet-syntax", "echo \"helo world\" # all good here\n", {"helo"}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.syntax);
        SP<TextBuffer> buffer(new TextBuffer(&loader, nullptr, nullptr, nullptr));
        // The grammar and the checker are both in place before the text is inserted.
        buffer->storage().setSyntax(loader.getSyntax("Packages/" + r.syntax));
        buffer->storage().setSpelling(english, kDefaultSpellingSelector);
        buffer->insertCharacters(0, utf8_to_utf32(r.text), true);
        RegionSet regions;
        buffer->misspeltRegions(regions);
        std::vector<std::string> words;
        for (const Region& region : regions) words.push_back(utf32_to_utf8(buffer->substr(region)));
        // Comparing whole lists checks order and number too, so a marked identifier fails the row
        // just as a missed word does.
        EXPECT_EQ(words, r.misspelt);
    }
}

}  // namespace
