// The language packages YAML, Rust, Go, Java, Ruby, Perl, Lua, SQL, INI and Diff as the editor
// ships them: every grammar loads cleanly and runs on the own regex engine, its syntax tests
// pass, files open in it by extension and first line, and its preferences give comment
// markers and symbol-list settings.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <boost/any.hpp>

#include "core/log.h"
#include "core/parse_exception.h"
#include "core/utf.h"
#include "support/recording_listener.h"
#include "support/test_data.h"
#include "support/test_packages.h"
#include "support/test_settings_files.h"
#include "vantrel/text/lexer/lexer.h"
#include "vantrel/text/lexer/quillet_lexer.h"
#include "vantrel/text/lexer/scope_selector.h"
#include "vantrel/text/meta_info.h"
#include "vantrel/text/syntax/syntax_manager.h"
#include "vantrel/text/syntax_loader.h"
#include "vantrel/text/syntax_test.h"
#include "vantrel/text/text_buffer.h"

namespace {

// One package under test: the folder name below Packages, used to add the package and to find its
// syntax tests, and the path its grammar is loaded by.
struct language {
    const char* package;
    const char* grammar;  // resource path
};

// The loading test and the syntax test both loop over this list, so a language added here must
// load without log output and bring exactly one syntax test file, unless it is exempted there as
// Diff is.
const std::vector<language> kLanguages = {
    {"YAML", "Packages/YAML/YAML.quillet-syntax"}, {"Rust", "Packages/Rust/Rust.quillet-syntax"},
    {"Go", "Packages/Go/Go.quillet-syntax"},       {"Java", "Packages/Java/Java.quillet-syntax"},
    {"Ruby", "Packages/Ruby/Ruby.quillet-syntax"}, {"Perl", "Packages/Perl/Perl.quillet-syntax"},
    {"Lua", "Packages/Lua/Lua.quillet-syntax"},    {"SQL", "Packages/SQL/SQL.quillet-syntax"},
    {"INI", "Packages/INI/INI.quillet-syntax"},    {"Diff", "Packages/Diff/Diff.quillet-syntax"},
};

// Sets up a package folder with the shipped languages and a syntax manager and loader over it,
// anew for each test. The members are declared so that each comes after those it is given: the
// manager takes the addresses of packages and settings, the loader those of packages and manager.
// Destruction runs the other way round, so none of them outlives what it was given.
struct LanguagePackagesB : testing::Test {
    LanguagePackagesB() {
        std::filesystem::create_directories(packages.disk_path("Packages"));
        for (const language& l : kLanguages) packages.add_shipped_package(l.package);
        // Added apart from the list, so that the loops over the languages do not demand a grammar
        // check or a syntax test of it.
        packages.add_shipped_package("Text");
        // Built only after the packages are in place, so their grammars are there to be found
        // however early the manager looks for them.
        manager = std::make_unique<SyntaxManager>(&packages, &settings, nullptr);
        loader = std::make_unique<SyntaxLoader>(&packages, manager.get());
    }
    // The listener is added after the constructor has run, so the log holds nothing from setting
    // up the packages and the manager.
    void SetUp() override { add_log_listener(&log); }
    // The log is a member of the fixture and is destroyed with it, so it must be taken off the
    // listeners first.
    void TearDown() override { remove_log_listener(&log); }

    // The scope text at the first character of each line of the text, lexed with the grammar.
    std::vector<std::string> scopes_at(const std::string& grammar, const std::u32string& text,
                                       const std::vector<std::pair<int32_t, int32_t>>& points) {
        SP<TextBuffer> buffer(new TextBuffer(loader.get(), nullptr, nullptr, nullptr));
        // The grammar is set on the storage while the buffer is still empty, so the text goes in
        // with its syntax already chosen.
        buffer->storage().setSyntax(loader->getSyntax(grammar));
        buffer->insertCharacters(0, text, true);
        std::vector<std::string> out;
        // Rows and columns count from zero. The result has one entry for each point, in the order
        // of the points, and a caller can match the two by index; several points may lie on one
        // line.
        for (const auto& [row, column] : points)
            out.push_back(buffer->scopeNameAt(buffer->textPoint(row, column)).str());
        return out;
    }

    test_packages packages;
    test_settings_files settings{packages};
    std::unique_ptr<SyntaxManager> manager;
    std::unique_ptr<SyntaxLoader> loader;
    recording_listener log;
};

TEST_F(LanguagePackagesB, GrammarsLoadWithoutErrorsOnTheOwnEngine) {
    for (const language& l : kLanguages) {
        SCOPED_TRACE(l.grammar);
        // Drops what the grammar before this one logged, so a message is reported under the
        // language that caused it.
        log.lines.clear();
        ResolvedDefinition definition;
        // Declared outside the try block so that it can be checked after it: when loading or
        // compiling throws, it is still null.
        std::unique_ptr<Lexer> lexer;
        try {
            load_syntax_definition(packages, l.grammar, manager->scopeMap(), definition, nullptr, false);
            // The arena is handed to the step that makes the contexts and has to last until
            // compile_lexer has read them, so it shares their block.
            LinkArena links(4096);
            std::vector<LinkedContext*> contexts = load_quillet_lexer_contexts(definition, links);
            // A failed ASSERT leaves the whole test, so the languages after this one are not
            // tried. The other checks in the loop only record a failure and go on.
            ASSERT_FALSE(contexts.empty());
            lexer = compile_lexer(contexts, std::string(), nullptr);
        } catch (const ParseException& e) {
            // Records the message and carries on below, where the null lexer adds a second failure
            // for the same grammar.
            ADD_FAILURE() << e.what();
        }
        EXPECT_TRUE(lexer);
        // Comparing with an empty list, and not just testing for emptiness, makes a failure print
        // the logged messages themselves.
        EXPECT_EQ(log.texts(), std::vector<std::string>{});
        for (const incompatible_pattern& p : incompatible_syntax_patterns(packages, l.grammar))
            ADD_FAILURE() << "line " << p.line + 1 << " column " << p.column + 1 << ": " << p.message;
    }
}

TEST_F(LanguagePackagesB, SyntaxTestsPass) {
    for (const language& l : kLanguages) {
        const std::string folder = packages.disk_path(std::string("Packages/") + l.package);
        // Counts the test files found, because a folder without any would otherwise pass with
        // nothing run.
        int files = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            // Searching backwards from position 0 can only match at the start of the name, so this
            // is a prefix test: "syntax_test_lua.lua" goes on, "Lua.quillet-syntax" is skipped.
            if (name.rfind("syntax_test_", 0) != 0) continue;
            ++files;
            const syntax_test_result result = run_syntax_test_file(entry.path().string(), loader.get(), nullptr);
            // Demands at least 21 checks, so a test file whose assertions are not recognised
            // cannot pass by having no failures.
            EXPECT_GT(result.checks, 20) << name;
            for (const std::string& failure : result.failures) ADD_FAILURE() << failure;
        }
        // Every other package must have exactly one test file. A second file has to be allowed for
        // here, even if it passes.
        if (std::string(l.package) != "Diff") {
            EXPECT_EQ(files, 1) << l.package;
        }
    }
}

TEST_F(LanguagePackagesB, FilesOpenByExtensionAndFirstLine) {
    struct row {
        // The prefix only tells the two kinds of row apart and is cut off before the lookup.
        const char* file;  // a file name, or a first line after "first:"
        const char* grammar;
    };
    const std::vector<row> rows = {
        {"ci.yml", "Packages/YAML/YAML.quillet-syntax"},
        {"config.yaml", "Packages/YAML/YAML.quillet-syntax"},
        {"first:%YAML 1.2", "Packages/YAML/YAML.quillet-syntax"},
        {"main.rs", "Packages/Rust/Rust.quillet-syntax"},
        {"server.go", "Packages/Go/Go.quillet-syntax"},
        {"Main.java", "Packages/Java/Java.quillet-syntax"},
        {"app.rb", "Packages/Ruby/Ruby.quillet-syntax"},
        {"Rakefile", "Packages/Ruby/Ruby.quillet-syntax"},
        {"first:#!/usr/bin/env ruby", "Packages/Ruby/Ruby.quillet-syntax"},
        {"Module.pm", "Packages/Perl/Perl.quillet-syntax"},
        {"first:#!/usr/bin/perl -w", "Packages/Perl/Perl.quillet-syntax"},
        {"init.lua", "Packages/Lua/Lua.quillet-syntax"},
        {"first:#!/usr/bin/env lua5.4", "Packages/Lua/Lua.quillet-syntax"},
        {"schema.sql", "Packages/SQL/SQL.quillet-syntax"},
        {"php.ini", "Packages/INI/INI.quillet-syntax"},
        {"setup.cfg", "Packages/INI/INI.quillet-syntax"},
        {".editorconfig", "Packages/INI/INI.quillet-syntax"},
        {"fix.patch", "Packages/Diff/Diff.quillet-syntax"},
        {"changes.diff", "Packages/Diff/Diff.quillet-syntax"},
        {"first:diff --git a/main.c b/main.c", "Packages/Diff/Diff.quillet-syntax"},
        {"first:From 0123456789abcdef0123456789abcdef01234567 Mon Sep 17 00:00:00 2001",
         "Packages/Diff/Diff.quillet-syntax"},
    };
    for (const row& r : rows) {
        const std::string file = r.file;
        if (file.rfind("first:", 0) == 0) {
            // The prefix is six characters long, so "first:%YAML 1.2" is looked up as "%YAML 1.2".
            EXPECT_EQ(manager->findSyntaxForFirstLine(utf8_to_utf32(file.substr(6))), r.grammar) << file;
            // Anchored at the line start: the same text later in the line selects nothing.
            EXPECT_EQ(manager->findSyntaxForFirstLine(utf8_to_utf32("x " + file.substr(6))), "") << file;
        } else {
            // The lookup gets a full path, so it has to find the extension or, for names such as
            // "Rakefile", the file name behind the folders by itself.
            EXPECT_EQ(manager->findSyntaxForFileName("/home/u/" + file), r.grammar) << file;
        }
    }
}

// Diff has no comment to write a syntax test in, so its scopes are checked by selectors.
TEST_F(LanguagePackagesB, DiffScopesBySelector) {
    const std::u32string text = U"From 0123456789abcdef0123456789abcdef01234567 Mon Sep 17 00:00:00 2001\n"  // 0
                                U"Subject: [PATCH] Keep comments\n"                                          // 1
                                U"---\n"                                                                     // 2
                                U"diff --git a/init.lua b/init.lua\n"                                        // 3
                                U"index 83db48f..bf269f4 100644\n"                                           // 4
                                U"--- a/init.lua\n"                                                          // 5
                                U"+++ b/init.lua\n"                                                          // 6
                                U"@@ -1,4 +1,4 @@ local M = {}\n"                                            // 7
                                U" local x = 1\n"                                                            // 8
                                U"+++ an added line that starts with pluses\n"                               // 9
                                U"--- a removed Lua comment\n"                                               // 10
                                U"-old()\n"                                                                  // 11
                                U"+new()\n"                                                                  // 12
                                U"\\ No newline at end of file\n"                                            // 13
                                U"--- second.lua\n"                                                          // 14
                                U"+++ second.lua\n"                                                          // 15
                                U"@@ -3 +3 @@\n"                                                             // 16
                                U"--- third file.lua\n"                                                      // 17
                                U"+++ third file.lua\n"                                                      // 18
                                U"@@ -5 +5 @@\n"                                                             // 19
                                U"-gone\n"                                                                   // 20
                                U"diff --git a/b.txt b/b.txt\n"                                              // 21
                                U"new file mode 100644\n"                                                    // 22
                                U"*** a/c.txt\t2024-01-01\n"                                                 // 23
                                U"--- b/c.txt\t2024-01-02\n"                                                 // 24
                                U"***************\n"                                                         // 25
                                U"*** 1,3 ****\n"                                                            // 26
                                U"! changed here\n"                                                          // 27
                                U"- --- removed\n"                                                           // 28
                                U"--- 1,3 ----\n"                                                            // 29
                                U"+ added\n"                                                                 // 30
                                U"*** a/d.txt\n"                                                             // 31
                                U"2,3c2,4\n"                                                                 // 32
                                U"< before\n"                                                                // 33
                                U"---\n"                                                                     // 34
                                U"> after\n";                                                                // 35
    struct row {
        int32_t line, column;
        // A minus excludes what follows it: "meta.diff.header - markup" needs the header scope and
        // fails if any markup scope is present as well.
        const char* selector;
    };
    const std::vector<row> rows = {
        {0, 0, "source.diff - meta.diff - markup"},
        {1, 5, "source.diff - meta.diff - markup"},
        {2, 1, "meta.separator - markup"},
        {3, 0, "meta.diff.header"},
        {3, 20, "meta.diff.header - markup"},
        {4, 8, "meta.diff.header"},
        {5, 0, "meta.diff.header.from-file punctuation.definition.from-file"},
        {5, 6, "meta.diff.header.from-file - markup"},
        {6, 0, "meta.diff.header.to-file punctuation.definition.to-file"},
        {7, 0, "meta.diff.range.unified punctuation.definition.range"},
        {7, 5, "meta.diff.range.unified"},
        {8, 3, "source.diff - markup - meta.diff"},
        {9, 10, "markup.inserted - meta.diff.header"},
        {10, 0, "markup.deleted punctuation.definition.deleted"},
        {10, 10, "markup.deleted - meta.diff.header"},
        {11, 2, "markup.deleted"},
        {12, 2, "markup.inserted"},
        {13, 4, "meta.diff.no-newline - markup"},
        {14, 6, "meta.diff.header.from-file - markup"},
        {15, 6, "meta.diff.header.to-file - markup"},
        {16, 1, "meta.diff.range.unified"},
        {17, 6, "markup.deleted"},
        {18, 6, "meta.diff.header.to-file - markup"},
        {19, 1, "meta.diff.range.unified"},
        {20, 2, "markup.deleted"},
        {21, 4, "meta.diff.header - markup"},
        {22, 4, "meta.diff.header"},
        {23, 5, "meta.diff.header.from-file"},
        {24, 5, "meta.diff.header.from-file"},
        {25, 3, "meta.separator"},
        {26, 4, "meta.diff.range.context"},
        {27, 0, "markup.changed punctuation.definition.changed"},
        {27, 5, "markup.changed"},
        {28, 4, "markup.deleted - meta.diff"},
        {29, 4, "meta.diff.range.context"},
        {30, 3, "markup.inserted"},
        {31, 5, "meta.diff.header.from-file - markup"},
        {32, 2, "meta.diff.range.normal"},
        {33, 3, "markup.deleted"},
        {34, 1, "meta.separator - markup"},
        {35, 3, "markup.inserted"},
    };

    std::vector<std::pair<int32_t, int32_t>> points;
    // Filled in the order of the rows, which is what lets the loop below pair scopes[i] with
    // rows[i]. The text is lexed once for all points.
    for (const row& r : rows) points.emplace_back(r.line, r.column);
    const std::vector<std::string> scopes = scopes_at("Packages/Diff/Diff.quillet-syntax", text, points);
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_TRUE(selector_matches(substring(rows[i].selector), substring(scopes[i])))
            << "line " << rows[i].line << " column " << rows[i].column << ": [" << rows[i].selector
            << "] does not match [" << scopes[i] << "]";
}

TEST_F(LanguagePackagesB, CommentMarkersAtAScope) {
    // The fixture has no metadata manager, so the tests that read preferences build their own over
    // the same packages.
    MetaInfoManager meta(&packages);
    struct row {
        const char* scope;
        // The whole map is compared, so a variable too many fails as surely as a missing one.
        // Blanks count too: the line comment markers end in one, the block markers do not.
        std::map<std::string, std::string> expected;
    };
    const std::vector<row> rows = {
        {"source.yaml ", {{"TM_COMMENT_START", "# "}}},
        {"source.rust ", {{"TM_COMMENT_START", "// "}, {"TM_COMMENT_START_2", "/*"}, {"TM_COMMENT_END_2", "*/"}}},
        {"source.go ", {{"TM_COMMENT_START", "// "}, {"TM_COMMENT_START_2", "/*"}, {"TM_COMMENT_END_2", "*/"}}},
        {"source.java ", {{"TM_COMMENT_START", "// "}, {"TM_COMMENT_START_2", "/*"}, {"TM_COMMENT_END_2", "*/"}}},
        {"source.ruby ", {{"TM_COMMENT_START", "# "}}},
        {"source.perl ", {{"TM_COMMENT_START", "# "}}},
        {"source.lua ", {{"TM_COMMENT_START", "-- "}, {"TM_COMMENT_START_2", "--[["}, {"TM_COMMENT_END_2", "]]"}}},
        {"source.sql ", {{"TM_COMMENT_START", "-- "}, {"TM_COMMENT_START_2", "/*"}, {"TM_COMMENT_END_2", "*/"}}},
    };
    for (const row& r : rows) EXPECT_EQ(meta.collectShellVariables("shellVariables", r.scope), r.expected) << r.scope;
}

TEST_F(LanguagePackagesB, SymbolListSettings) {
    MetaInfoManager meta(&packages);
    struct row {
        const char* scope;
        bool shown;
    };
    // Function and type definitions are listed, while uses and builtin names are not. An
    // entity.name scope alone does not decide it: YAML keys have one and are still expected to
    // stay out of the list.
    const std::vector<row> rows = {
        {"source.yaml entity.name.tag.yaml ", false},        {"source.rust entity.name.function.rust ", true},
        {"source.rust entity.name.type.rust ", true},        {"source.rust support.type.rust ", false},
        {"source.go entity.name.function.go ", true},        {"source.go entity.name.type.go ", true},
        {"source.go variable.function.go ", false},          {"source.java entity.name.function.java ", true},
        {"source.java entity.name.class.java ", true},       {"source.java support.type.java ", false},
        {"source.lua entity.name.function.lua ", true},      {"source.lua support.function.builtin.lua ", false},
        {"source.sql entity.name.function.sql ", true},      {"source.sql entity.name.type.sql ", true},
        {"source.sql support.function.sql ", false},         {"source.ini entity.name.section.group-title.ini ", true},
        {"source.ini keyword.other.definition.ini ", false},
    };
    for (const row& r : rows) {
        const boost::any* v = meta.find("showInSymbolList", r.scope);
        // The pointer form of any_cast gives null for a value of another type and does not throw.
        // A missing setting, one that is not an int and an int other than 1 therefore all count as
        // not shown, so a false row does not tell which of them applies.
        const int* i = v ? boost::any_cast<int>(v) : nullptr;
        EXPECT_EQ(i && *i == 1, r.shown) << r.scope;
    }
}

}  // namespace
