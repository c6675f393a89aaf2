/*
 * Runs a SyntaxManager over a tree of test packages and checks what it answers for file names,
 * extensions and first lines, which menu it builds and when it tells its observers. The tests
 * build their managers on the packages, settings files and menu keeper of one fixture. To change a
 * syntax, a test writes the file first and then announces it; the manager has taken it in by the
 * time announce returns.
 */
#include "vantrel/text/syntax/syntax_manager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/arena.h"
#include "core/json.h"
#include "core/log.h"
#include "core/menu_item.h"
#include "core/stream_source.h"
#include "core/substring.h"
#include "core/utf.h"
#include "support/lines.h"
#include "support/recording_listener.h"
#include "support/test_packages.h"
#include "support/test_settings_files.h"

namespace {

using support::lines_starting;

// Keeps the last menu it was given.
struct kept_menus : menu_registry {
    // Takes ownership of both pointers, so the menu kept from an earlier call is deleted here.
    void set_menu(const char* name_, px_menu_item* root_, arena* texts_) override {
        name = name_;
        root.reset(root_);
        texts.reset(texts_);
    }
    std::string name;
    std::unique_ptr<px_menu_item> root;
    std::unique_ptr<arena> texts;
};

// One line per item: indentation by depth, the caption, the command and "[x]" for a checkbox.
void render(const px_menu_item& item, int depth, std::string& out) {
    // The item passed in gets no line itself: the root stays out of the text and its children
    // start at depth 0.
    for (const px_menu_item& child : item.children) {
        out += std::string(2 * depth, ' ') + child.caption;
        if (child.command[0]) out += std::string(" = ") + child.command;
        if (child.checkbox) out += " [x]";
        out += "\n";
        render(child, depth + 1, out);
    }
}

// The package loader's order as far as these tests need it: the user's package after every other,
// the rest by their bytes.
int32_t user_package_last(substring a, substring b) {
    const bool a_user = a == "User", b_user = b == "User";
    // By bytes "User" would come before "XML". Putting it last makes the user's Mine syntax the
    // later one for style.xsl, and the later one wins.
    if (a_user != b_user) return a_user ? 1 : -1;
    return a.compare(b);
}

// Settings are built from packages, so packages must be declared first. The log listener is added
// after the packages are in place but before a test builds its manager, so the messages of the
// manager's first load are recorded.
struct SyntaxManagerTest : ::testing::Test {
    SyntaxManagerTest() { packages.add_shipped_package("Text"); }
    void SetUp() override { add_log_listener(&log); }
    void TearDown() override { remove_log_listener(&log); }

    static value json(const std::string& text) {
        value v;
        // ASSERT cannot be used in a function that returns a value, so text that does not parse
        // fails the test but still returns.
        EXPECT_TRUE(parse_json(text, v)) << text;
        return v;
    }
    value user_file(const std::string& name) const {
        // Reads the file back from disk, so a test sees what was written out and not what the
        // settings hold in memory.
        return json(support::temp_dir::read(packages.disk_path("Packages/User/" + name)));
    }

    test_packages packages{user_package_last, "syntaxreg/syntaxes"};
    test_settings_files settings{packages};
    kept_menus menus;
    recording_listener log;
};

TEST_F(SyntaxManagerTest, FileNamesFindTheirSyntax) {
    SyntaxManager manager(&packages, &settings, &menus);
    struct Case {
        const char* file;
        const char* expected;  // the package and file name below "Packages/"
    };
    const Case cases[] = {
        {"/home/me/README.TXT", "Notes/Notes.quillet-syntax"},  // lower-cased; the user's setting beats both
        {"notes.notes", "Notes/Notes.quillet-syntax"},
        {"DATA.ÄBC", "Notes/Notes.quillet-syntax"},    // lower-cased beyond ASCII
        {"x.Über", "Notes/Notes.quillet-syntax"},      // through the folded entry of ÜBER
        {"setup.ini", "Notes/Notes.quillet-syntax"},   // İNI lowers to ini, though İ does not fold
        {"server.log", "Notes/Notes.quillet-syntax"},  // a hidden extension still maps
        {"a.tar.gz", "Archive/Tar.quillet-syntax"},    // tar.gz before gz
        {"b.gz", "Archive/GZip.quillet-syntax"},
        {"/src/Makefile", "Make/Makefile.quillet-syntax"},  // a whole name as extension
        {"makefile", "Make/Makefile.quillet-syntax"},
        {"x.profile", "Basic/Shell.quillet-syntax"},
        {"run.demo", "Demo/Demo.quillet-syntax"},
        {"old.olddemo", ""},  // its .tmLanguage is hidden by the .quillet-syntax
        {"plan.outline", "Demo/Outline.tmLanguage"},
        {"secret.hiddendemo", "Demo/Demo Hidden.quillet-syntax"},
        {"a.brk", "Broken/Broken.quillet-syntax"},  // settings apply to a file that fails to load
        {"a.broken", "Broken/Broken.quillet-syntax"},
        {"page.html", ""},  // deprecated definition
        {".profile", ""},   // tried only whole
        {"a..gz", "Archive/GZip.quillet-syntax"},
        {"trailing.", ""},
        {"style.xsl", "User/Mine.quillet-syntax"},  // the user's package comes last
        {"nothing.unknown", ""},
    };
    for (const Case& c : cases) {
        const std::string expected = c.expected[0] ? std::string("Packages/") + c.expected : "";
        EXPECT_EQ(manager.findSyntaxForFileName(c.file), expected) << c.file;
    }
    // For a name without a known syntax, findSyntaxForFile falls back to plain text, where
    // findSyntaxForFileName above answers with an empty string.
    EXPECT_EQ(manager.findSyntaxForFile("nothing.unknown"), "Packages/Text/Plain text.tmLanguage");
    EXPECT_EQ(manager.findSyntaxForFile("a.gz"), "Packages/Archive/GZip.quillet-syntax");
}

TEST_F(SyntaxManagerTest, SummariesNamesAndScopes) {
    SyntaxManager manager(&packages, &settings, &menus);
    const auto& summaries = manager.summaries();
    EXPECT_EQ(summaries.count("Packages/Demo/Demo.quillet-syntax"), 1u);
    EXPECT_EQ(summaries.count("Packages/Demo/Demo.tmLanguage"), 0u);
    EXPECT_EQ(summaries.count("Packages/Web/HTML.tmLanguage"), 0u);
    EXPECT_TRUE(summaries.at("Packages/Demo/Demo Hidden.quillet-syntax").hidden);
    // The summary keeps the spelling of the entries, as in "ÜBER", while lookups ignore its case.
    // The flag is true for a hidden extension.
    const std::vector<syntax_extension> notes = {{"txt", false},  {"notes", false}, {"äbc", false},
                                                 {"ÜBER", false}, {"İNI", false},   {"log", true}};
    EXPECT_EQ(summaries.at("Packages/Notes/Notes.quillet-syntax").extensions, notes);

    EXPECT_EQ(manager.nameForPath("Packages/Demo/Demo.quillet-syntax"), "Demo");
    EXPECT_EQ(manager.nameForPath("Packages/Archive/GZip.quillet-syntax"), "GZip");  // no name in the file
    EXPECT_EQ(manager.nameForPath("Packages/Nowhere/Thing.tmLanguage"), "Thing");
    EXPECT_EQ(manager.scopeForPath("Packages/Demo/Demo.quillet-syntax"), "source.demo");
    EXPECT_EQ(manager.scopeForPath("Packages/Nowhere/Thing.tmLanguage"), "");
    EXPECT_EQ(manager.scopeMap().at("text.plain"), "Packages/Text/Plain text.tmLanguage");
    EXPECT_EQ(manager.scopeMap().count("source.demo.old"), 0u);

    // One line each, although many lookups came before: the summary is built once. The prefixes
    // stop before the detail of an error, which stays open.
    EXPECT_EQ(lines_starting(log.texts(), "generating syntax summary"), 1);
    EXPECT_EQ(lines_starting(log.texts(), "error parsing lexer: Packages/Broken/Broken.quillet-syntax: "), 1);
    EXPECT_EQ(lines_starting(log.texts(), "ignoring deprecated syntax definition: Packages/Web/HTML.tmLanguage"), 1);
    EXPECT_EQ(lines_starting(log.texts(), "unable to parse firstLineMatch \"(\":"), 1);
}

TEST_F(SyntaxManagerTest, FirstLinesFindTheLaterOfMatchingSyntaxes) {
    SyntaxManager manager(&packages, &settings, &menus);
    struct Case {
        const char* line;
        const char* expected;
    };
    // The package order decides between several matches, and the last one wins: Basic sorts before
    // Demo, so Demo gets a line that both patterns accept, while "#!/bin/sh" is left to Shell. An
    // empty line finds nothing.
    const Case cases[] = {
        {"#!/usr/bin/demo -x", "Packages/Demo/Demo.quillet-syntax"},  // Shell matches too but comes first
        {"#!/bin/sh", "Packages/Basic/Shell.quillet-syntax"},
        {"begin (", ""},  // the pattern Oniguruma refused matches nothing
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(manager.findSyntaxForFirstLine(utf8_to_utf32(c.line)), c.expected) << c.line;
    EXPECT_EQ(manager.findSyntaxForFileName("a.odd"), "Packages/Basic/Odd.quillet-syntax");  // its other entries stay
}

TEST_F(SyntaxManagerTest, SyntaxMenuGroupsPackagesAndSortsCaptions) {
    SyntaxManager manager(&packages, &settings, &menus);
    // Fatal on failure, because without a menu the root would be null and render would dereference
    // it.
    ASSERT_EQ(menus.name, "file_types");
    std::string text;
    render(*menus.root, 0, text);
    auto set = [](const char* caption, const char* path) {
        return std::string(caption) + " = set_file_type {\"syntax\": \"Packages/" + path + "\"} [x]\n";
    };
    auto assign = [](const char* caption, const char* path) {
        return std::string(caption) + " = assign_file_type {\"syntax\": \"Packages/" + path + "\"} [x]\n";
    };
    // The expected menu has the same list twice: first indented under this caption with
    // assign_file_type commands, then, after a "-" separator, at the top level with set_file_type.
    std::string expected = "Open all with current extension as...\n";
    // Group, caption and path. An empty group means that the caption stands in the list without a
    // heading. Headings and such captions are sorted together, which is why Broken comes between
    // Basic and Demo. The quotes in the caption of Shell are expected with a backslash before
    // them.
    const char* const groups[][3] = {
        {"Archive", "GZip", "Archive/GZip.quillet-syntax"},
        {"Archive", "Tar listing", "Archive/Tar.quillet-syntax"},
        {"Basic", "Odd", "Basic/Odd.quillet-syntax"},
        {"Basic", "Shell \\\"Basic\\\"", "Basic/Shell.quillet-syntax"},
        {"", "Broken", "Broken/Broken.quillet-syntax"},
        {"Demo", "Demo", "Demo/Demo.quillet-syntax"},
        {"Demo", "Outline", "Demo/Outline.tmLanguage"},
        {"", "Makefile", "Make/Makefile.quillet-syntax"},
        {"", "Mine", "User/Mine.quillet-syntax"},
        {"", "Notes", "Notes/Notes.quillet-syntax"},
        {"", "Plain Text", "Text/Plain text.tmLanguage"},
        {"", "XML", "XML/XML.quillet-syntax"},
        {"", "XSL", "XML/XSL.quillet-syntax"},
    };
    for (bool assigning : {true, false}) {
        const std::string indent = assigning ? "  " : "";
        std::string last_group;
        for (const auto& g : groups) {
            if (g[0][0] && last_group != g[0]) expected += indent + g[0] + "\n";
            last_group = g[0];
            // GZip is indented by four blanks in the first pass, two for the submenu and two for
            // its group, and by two in the second, as render does by depth.
            expected += indent + (g[0][0] ? "  " : "") + (assigning ? assign(g[1], g[2]) : set(g[1], g[2]));
        }
        if (assigning) expected += "-\n";
    }
    EXPECT_EQ(text, expected);
}

TEST_F(SyntaxManagerTest, AssigningAnExtensionMovesItBetweenSettingsFiles) {
    SyntaxManager manager(&packages, &settings, &menus);
    manager.assignExtensionToSyntax("", "Packages/Demo/Demo.quillet-syntax");
    EXPECT_EQ(settings.flushes, 0);

    manager.assignExtensionToSyntax("txt", "Packages/Demo/Demo.quillet-syntax");
    // The new mapping holds at once, before any change of the settings files is announced.
    EXPECT_EQ(manager.findSyntaxForExtension("txt"), "Packages/Demo/Demo.quillet-syntax");
    EXPECT_EQ(lines_starting(log.texts(), "Assigning txt to syntax Packages/Demo/Demo.quillet-syntax"), 1);
    // txt is taken out of the list it stood in and the other entries stay. The emptied list is
    // kept as [], not removed.
    EXPECT_EQ(user_file("Notes.quillet-settings"), json(R"({"extensions": [], "hidden_extensions": ["log"]})"));
    EXPECT_EQ(user_file("Demo.quillet-settings"), json(R"({"extensions": ["txt"]})"));

    // The written settings files come back as a change, and the reload keeps the choice.
    packages.announce({{'m', "Packages/User/Notes.quillet-settings"}, {'a', "Packages/User/Demo.quillet-settings"}});
    EXPECT_EQ(manager.findSyntaxForFileName("README.TXT"), "Packages/Demo/Demo.quillet-syntax");
    EXPECT_EQ(manager.findSyntaxForFileName("a.notes"), "Packages/Notes/Notes.quillet-syntax");
}

TEST_F(SyntaxManagerTest, ObservedValueChangesOnlyWithTheData) {
    int notified = 0;
    observer watch;
    watch.set_callback([&] { ++notified; });
    { SyntaxManager first(&packages, &settings, &menus); }
    SyntaxManager manager(&packages, &settings, &menus);
    manager.add_listener(&watch);
    EXPECT_EQ(lines_starting(log.texts(), "generating syntax summary"), 1);  // the second one read the cache
    // Reading the same data again leaves the observed value as it was, so nobody is notified.
    manager.reload();
    EXPECT_EQ(notified, 0);

    packages.announce({{'m', "Packages/Demo/notes.txt"}});
    EXPECT_EQ(notified, 0);
    // The new text gives Demo another scope and extension, so the cached summary no longer fits:
    // it is generated a second time, the observer hears of it once, and the old scope source.demo
    // disappears from the map.
    packages.write("Packages/Demo/Demo.quillet-syntax",
                   "%YAML 1.2\n---\nname: Demo\nscope: source.demo.new\nfile_extensions: [demo2]\n"
                   "contexts:\n  main: []\n");
    packages.announce({{'m', "Packages/Demo/Demo.quillet-syntax"}});
    EXPECT_EQ(lines_starting(log.texts(), "generating syntax summary"), 2);
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(manager.findSyntaxForExtension("demo2"), "Packages/Demo/Demo.quillet-syntax");
    EXPECT_EQ(manager.scopeMap().count("source.demo"), 0u);

    // Two managers were built on these packages, and the first took its listener with it when it
    // was destroyed.
    EXPECT_EQ(packages.listener_count(), 1u);
}

TEST_F(SyntaxManagerTest, WithoutSettingsTheValueStaysZero) {
    // Settings and menus may both be null. Lookups and package changes still work, but the
    // observed value stays 0, so the syntax added below is found without a notification.
    SyntaxManager manager(&packages, nullptr, nullptr);
    int notified = 0;
    observer watch;
    watch.set_callback([&] { ++notified; });
    manager.add_listener(&watch);
    EXPECT_EQ(manager.get(), 0u);
    EXPECT_EQ(manager.findSyntaxForFileName("README.TXT"), "Packages/Text/Plain text.tmLanguage");

    packages.write("Packages/Demo/More.quillet-syntax", "%YAML 1.2\n---\nscope: source.more\ncontexts:\n  main: []\n");
    packages.announce({{'a', "Packages/Demo/More.quillet-syntax"}});
    EXPECT_EQ(manager.scopeForPath("Packages/Demo/More.quillet-syntax"), "source.more");
    EXPECT_EQ(notified, 0);
}

}  // namespace
