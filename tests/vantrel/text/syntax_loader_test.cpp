/*
 * Checks the records a SyntaxLoader hands out: one per path, with a lexer that is built on first
 * need and that falls back to plain text when the grammar cannot be loaded. When a package change
 * touches a grammar, the records built from it are dropped and "reload_file_settings" is called,
 * which the fixture counts in reloads. The helper lex builds the lexer if needed and shows what a
 * record makes of a line.
 */
#include "vantrel/text/syntax_loader.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "core/log.h"
#include "core/settings.h"
#include "core/utf.h"
#include "memory_source.h"
#include "support/lines.h"
#include "support/recording_listener.h"
#include "support/test_packages.h"
#include "support/test_settings_files.h"
#include "vantrel/text/syntax/syntax_manager.h"

namespace {

using support::lines_starting;

// main_rules becomes the body of the main context, so it has to bring its own indentation of four
// blanks and its line ends.
std::string quillet_syntax(const std::string& scope, const std::string& main_rules) {
    return "%YAML 1.2\n---\nscope: " + scope + "\ncontexts:\n  main:\n" + main_rules;
}

// The scope stack of each token of one line, as "text|stack", adjacent tokens of one stack merged
// and the line feed left out.
std::vector<std::string> lex(Syntax& syntax, const std::string& line) {
    // The record's lock is held from the check for a lexer, through building it, to the last use
    // of it.
    critical_section_lock hold(syntax.lock);
    if (!syntax.lexer) syntax.realise();
    // The tokens point into this text, so it must live until they have been turned into strings.
    // The line feed is part of what the lexer sees.
    const std::u32string text = utf8_to_utf32(line + "\n");
    LexerScratch scratch;
    std::vector<LexedToken> tokens;
    lex_line(scratch, syntax.lexer->initial_frame, text.data(), text.data() + text.size(), tokens);
    std::vector<std::string> out;
    InternedString last;
    for (const LexedToken& t : tokens) {
        std::string piece = utf32_to_utf8(usubstring(t.begin, t.end));
        // The line feed may be a token of its own, which is then empty and skipped, or the end of
        // a longer one, which just loses it.
        if (piece.back() == '\n') piece.pop_back();
        if (piece.empty()) continue;
        if (!out.empty() && t.scopes == last) {
            // The text goes in front of the last '|': with "be|s" in the list, a token "gin" of
            // the same stack gives "begin|s".
            out.back().insert(out.back().rfind('|'), piece);
        } else {
            out.push_back(piece + "|" + t.scopes.text().str());
        }
        last = t.scopes;
    }
    return out;
}

struct SyntaxLoaderTest : ::testing::Test {
    SyntaxLoaderTest() {
        packages.add_shipped_package("Text");
        // Outer includes Demo by its scope, which makes Demo.quillet-syntax a file that Outer's
        // lexer depends on.
        packages.write("Packages/Demo/Outer.quillet-syntax",
                       quillet_syntax("source.outer", "    - match: '\\bouter\\b'\n      scope: keyword.outer\n"
                                                      "    - include: 'scope:source.demo'\n"));
        packages.write("Packages/Faulty/Faulty.quillet-syntax",
                       quillet_syntax("source.faulty", "    - match: '(begin'\n      scope: keyword.faulty\n"));
        // The files above are written before the manager exists, so its first summary has them.
        // The loader takes a pointer to the manager and is declared after it, so that it is
        // destroyed first.
        manager = std::make_unique<SyntaxManager>(&packages, &settings, nullptr);
        loader = std::make_unique<SyntaxLoader>(&packages, manager.get());
    }
    void SetUp() override {
        add_log_listener(&log);
        add_named_callback(this, "reload_file_settings", [this](const value&) { ++reloads; });
    }
    void TearDown() override {
        // The callback captures this and counts into a member, so it has to go before the fixture
        // does.
        remove_named_callbacks(this);
        remove_log_listener(&log);
    }

    test_packages packages{"syntaxreg/syntaxes"};
    test_settings_files settings{packages};
    std::unique_ptr<SyntaxManager> manager;
    std::unique_ptr<SyntaxLoader> loader;
    recording_listener log;
    int reloads = 0;
};

using tokens = std::vector<std::string>;

TEST_F(SyntaxLoaderTest, OneRecordPerPathAndQuilletSyntaxBeforeTmLanguage) {
    // Demo has a definition in both formats, so asking for the .tmLanguage path gives the record
    // of the .quillet-syntax. Outline is found under its .tmLanguage path and keeps it.
    SP<Syntax> demo = loader->getSyntax("Packages/Demo/Demo.tmLanguage");
    EXPECT_EQ(demo->path, "Packages/Demo/Demo.quillet-syntax");
    EXPECT_EQ(demo->name, "Demo");
    EXPECT_EQ(demo->loader, loader.get());
    EXPECT_FALSE(demo->lexer);  // built on first need
    EXPECT_EQ(loader->getSyntax("Packages/Demo/Demo.tmLanguage"), demo);
    EXPECT_EQ(loader->getSyntax("Packages/Demo/Demo.quillet-syntax"), demo);
    EXPECT_EQ(loader->getSyntax("Packages/Demo/Outline.tmLanguage")->path, "Packages/Demo/Outline.tmLanguage");
    EXPECT_EQ(loader->scopeForPath("Packages/Demo/Demo.quillet-syntax"), "source.demo");

    EXPECT_EQ(lex(*demo, "begin here"), (tokens{"begin|source.demo keyword.control.demo ", " here|source.demo "}));
    EXPECT_EQ(lex(*loader->getSyntax("Packages/Demo/Outline.tmLanguage"), "the end"),
              (tokens{"the |text.outline ", "end|text.outline keyword.control.old "}));
    EXPECT_EQ(lex(*loader->getSyntax("Packages/Text/Plain text.tmLanguage"), "begin"), (tokens{"begin|text.plain "}));

    SP<Syntax> plain = loader->defaultSyntax();
    EXPECT_EQ(loader->defaultSyntax(), plain);
    EXPECT_EQ(plain->path, "default");
    EXPECT_EQ(plain->name, "default");
    EXPECT_EQ(plain->loader, nullptr);
    ASSERT_TRUE(plain->lexer);
    EXPECT_EQ(lex(*plain, "begin"), (tokens{"begin|text.plain "}));
    EXPECT_EQ(lines_starting(log.texts(), "Error loading syntax file "), 0);
}

TEST_F(SyntaxLoaderTest, BrokenGrammarGivesPlainTextUntilItIsFixed) {
    SP<Syntax> faulty = loader->getSyntax("Packages/Faulty/Faulty.quillet-syntax");
    // The grammar is compiled here, on first need, and not in getSyntax. When that fails, the
    // record gets a plain text lexer instead of none.
    EXPECT_EQ(lex(*faulty, "begin"), (tokens{"begin|text.plain "}));
    EXPECT_EQ(lines_starting(log.texts(), "Error loading syntax file \"Packages/Faulty/Faulty.quillet-syntax\": "), 1);
    // Kept, so the failure is not retried while nothing changed.
    EXPECT_EQ(loader->getSyntax("Packages/Faulty/Faulty.quillet-syntax"), faulty);
    EXPECT_EQ(lines_starting(log.texts(), "Error loading syntax file "), 1);

    packages.write("Packages/Faulty/Faulty.quillet-syntax",
                   quillet_syntax("source.faulty", "    - match: '\\bbegin\\b'\n      scope: keyword.faulty\n"));
    packages.announce({{'m', "Packages/Faulty/Faulty.quillet-syntax"}});
    EXPECT_EQ(reloads, 1);
    SP<Syntax> fixed = loader->getSyntax("Packages/Faulty/Faulty.quillet-syntax");
    // faulty still holds the old record, so its address cannot be reused, and unequal pointers do
    // mean a new record.
    EXPECT_NE(fixed, faulty);
    EXPECT_EQ(lex(*fixed, "begin"), (tokens{"begin|source.faulty keyword.faulty "}));
    EXPECT_EQ(lex(*faulty, "begin"), (tokens{"begin|text.plain "}));  // the old record lives on for its holders
    EXPECT_EQ(lines_starting(log.texts(), "Error loading syntax file "), 1);
}

// With a notification target the user is told instead of the log.
TEST_F(SyntaxLoaderTest, LoadErrorsGoToTheNotificationTarget) {
    // Being alive is enough to make this the target, so it must exist before the lexer is built.
    recorded_messages notices;
    EXPECT_EQ(lex(*loader->getSyntax("Packages/Faulty/Faulty.quillet-syntax"), "begin"), (tokens{"begin|text.plain "}));
    ASSERT_EQ(notices.messages.size(), 1u);
    EXPECT_EQ(notices.messages[0].rfind("Error loading syntax file \"Packages/Faulty/Faulty.quillet-syntax\": ", 0),
              0u);
    EXPECT_EQ(lines_starting(log.texts(), "Error loading syntax file "), 0);
}

TEST_F(SyntaxLoaderTest, MissingFileGivesPlainTextAndOneMessage) {
    SP<Syntax> missing = loader->getSyntax("Packages/Nowhere/Gone.tmLanguage");
    EXPECT_EQ(missing->path, "Packages/Nowhere/Gone.tmLanguage");
    EXPECT_EQ(missing->name, "Gone");
    EXPECT_EQ(lex(*missing, "text"), (tokens{"text|text.plain "}));
    EXPECT_EQ(lines_starting(log.texts(), "Error loading syntax file \"Packages/Nowhere/Gone.tmLanguage\": "), 1);
}

TEST_F(SyntaxLoaderTest, ChangedDependencyDropsEveryRecordBuiltFromIt) {
    SP<Syntax> outer = loader->getSyntax("Packages/Demo/Outer.quillet-syntax");
    SP<Syntax> demo = loader->getSyntax("Packages/Demo/Demo.quillet-syntax");
    SP<Syntax> notes = loader->getSyntax("Packages/Notes/Notes.quillet-syntax");
    EXPECT_EQ(lex(*outer, "outer begin"), (tokens{"outer|source.outer keyword.outer ", " |source.outer ",
                                                  "begin|source.outer keyword.control.demo "}));
    // Lexed just to build the lexers before the changes; the results do not matter.
    lex(*demo, "begin");
    lex(*notes, "begin");

    packages.announce({{'m', "Packages/Basic/Shell.quillet-syntax"}});  // built into nothing
    EXPECT_EQ(reloads, 0);
    EXPECT_EQ(loader->getSyntax("Packages/Demo/Outer.quillet-syntax"), outer);

    // Two changes in one batch, inside an enclosing batch: one reload, at the very end.
    loader->begin_changes();
    // The batch of announce lies inside the one opened above, so its end triggers nothing; the
    // outer end_changes makes the one call.
    packages.announce({{'m', "Packages/Demo/Demo.quillet-syntax"}, {'d', "Packages/Notes/Notes.quillet-syntax"}});
    EXPECT_EQ(reloads, 0);
    loader->end_changes();
    EXPECT_EQ(reloads, 1);
    EXPECT_NE(loader->getSyntax("Packages/Demo/Outer.quillet-syntax"), outer);
    EXPECT_NE(loader->getSyntax("Packages/Demo/Demo.quillet-syntax"), demo);
    EXPECT_NE(loader->getSyntax("Packages/Notes/Notes.quillet-syntax"), notes);
}

TEST_F(SyntaxLoaderTest, NewScopesDropEveryRecord) {
    SP<Syntax> demo = loader->getSyntax("Packages/Demo/Demo.quillet-syntax");
    packages.write("Packages/Extra/Extra.quillet-syntax",
                   quillet_syntax("source.extra", "    - include: 'scope:source.demo'\n"));
    packages.announce({{'a', "Packages/Extra/Extra.quillet-syntax"}});
    EXPECT_EQ(reloads, 1);
    // Demo does not use Extra and was never lexed, yet its record is dropped too. Grammars include
    // each other by scope, so a new scope can change what an include leads to.
    EXPECT_NE(loader->getSyntax("Packages/Demo/Demo.quillet-syntax"), demo);
    EXPECT_EQ(lex(*loader->getSyntax("Packages/Extra/Extra.quillet-syntax"), "begin"),
              (tokens{"begin|source.extra keyword.control.demo "}));
}

TEST_F(SyntaxLoaderTest, RecordsRealiseOnSeveralThreadsAtOnce) {
    const char* const paths[] = {"Packages/Demo/Outer.quillet-syntax", "Packages/Demo/Demo.quillet-syntax",
                                 "Packages/Notes/Notes.quillet-syntax", "Packages/Demo/Outline.tmLanguage",
                                 "Packages/Basic/Shell.quillet-syntax"};
    std::vector<SP<Syntax>> records;
    for (const char* path : paths) records.push_back(loader->getSyntax(path));
    std::vector<std::thread> threads;
    for (const SP<Syntax>& record : records) {
        // A thread takes just the lock of its own record, so Outer and Demo may both need Demo's
        // grammar at the same time. The captured reference is to an element of records, which does
        // not grow while the threads run.
        threads.emplace_back([&record] {
            critical_section_lock hold(record->lock);
            if (!record->lexer) record->realise();
        });
    }
    for (std::thread& t : threads) t.join();
    for (const SP<Syntax>& record : records) EXPECT_TRUE(record->lexer) << record->path;

    // What the threads recorded drops the right records.
    packages.announce({{'m', "Packages/Demo/Demo.quillet-syntax"}});
    EXPECT_EQ(reloads, 1);
    // Demo's file is built into Outer and Demo, so records 0 and 1 go, while Notes, record 2,
    // stays.
    EXPECT_NE(loader->getSyntax(paths[0]), records[0]);
    EXPECT_NE(loader->getSyntax(paths[1]), records[1]);
    EXPECT_EQ(loader->getSyntax(paths[2]), records[2]);
}

TEST(SyntaxMatcherCache, BesideTheCacheFolderOrTheFile) {
    // A leading "Packages/" becomes "Cache/", and ".rcache" is added behind the full name, so the
    // two formats of one syntax get different cache files. A path outside Packages keeps its
    // folder.
    EXPECT_EQ(matcher_cache_path("Packages/Demo/Demo.quillet-syntax"), "Cache/Demo/Demo.quillet-syntax.rcache");
    EXPECT_EQ(matcher_cache_path("Packages/Text/Plain text.tmLanguage"), "Cache/Text/Plain text.tmLanguage.rcache");
    EXPECT_EQ(matcher_cache_path("Local/Demo.quillet-syntax"), "Local/Demo.quillet-syntax.rcache");
}

}  // namespace
