// Snippet files read from a package tree: the two formats, their errors, the full load through
// the asynchronous reads, single-file changes, the queries and the menu.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/arena.h"
#include "core/command.h"
#include "core/menu_item.h"
#include "core/utf.h"
#include "core/value.h"
#include "support/test_packages.h"
#include "support/ui_loop.h"
#include "vantrel/text/notification_target.h"
#include "vantrel/text/snippet_manager.h"

namespace {

// The lock lets errorMessage be called from several threads. The tests read errors without it,
// which holds as long as they do so after their parse calls have returned.
struct recording_target : notification_target {
    void errorMessage(const std::string& text) override {
        std::lock_guard<std::mutex> lock(mutex);
        errors.push_back(text);
    }
    std::mutex mutex;
    std::vector<std::string> errors;
};

// Arguments go in unescaped, which lets a caller pass a CDATA section or raw markup. An empty
// argument still writes its element, so the parser sees an empty tag and not a missing one.
std::string xml(const std::string& content, const std::string& trigger = "", const std::string& scope = "",
                const std::string& description = "") {
    return "<snippet><content>" + content + "</content><tabTrigger>" + trigger + "</tabTrigger><scope>" + scope +
           "</scope><description>" + description + "</description></snippet>";
}

std::string plist(const std::string& body) {
    return "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>" + body + "</dict></plist>";
}

std::string u8(usubstring s) { return utf32_to_utf8(s); }

// The notification target is global and points into this fixture. The destructor body clears it
// before reports is destroyed, and the members of a derived fixture are gone by then, so an error
// raised during their teardown still has somewhere to go.
class SnippetFiles : public ::testing::Test {
protected:
    SnippetFiles() { set_notification_target(&reports); }
    ~SnippetFiles() override { set_notification_target(nullptr); }

    std::unique_ptr<SnippetRecord> parse(const std::string& path, const std::string& data) {
        return parseSnippetFile(path, data);
    }

    recording_target reports;
};

TEST_F(SnippetFiles, XmlRecord) {
    // Line ends become \n and one newline is cut from each end, so the text starts at "first" and
    // ends at "second".
    auto r =
        parse("Packages/P/a.quillet-snippet", xml("\r\nfirst\r\nsecond\r\n", "<![CDATA[tr<>]]>", "source.c", "Desc"));
    ASSERT_TRUE(r);
    EXPECT_EQ(u8(r->content), "first\nsecond");
    EXPECT_EQ(u8(r->tab_trigger), "tr<>");
    EXPECT_EQ(u8(r->scope), "source.c");
    EXPECT_EQ(u8(r->description), "Desc");
    EXPECT_EQ(u8(r->path), "Packages/P/a.quillet-snippet");
    // A zero follows the last character, outside the length, so end()[0] may be read here.
    EXPECT_EQ(r->content.end()[0], U'\0');

    // No more than one newline goes from each end: of the two at the back, one stays. The empty
    // description is replaced by the file name without its extension.
    auto cdata = parse("Packages/P/Named.quillet-snippet", xml("<![CDATA[\n<b>$1</b>\n\n]]>"));
    ASSERT_TRUE(cdata);
    EXPECT_EQ(u8(cdata->content), "<b>$1</b>\n");
    EXPECT_EQ(u8(cdata->description), "Named");
    EXPECT_TRUE(reports.errors.empty());
}

TEST_F(SnippetFiles, XmlErrors) {
    // A lone newline is trimmed away to nothing, which is then reported as missing content.
    EXPECT_FALSE(parse("Packages/P/e.quillet-snippet", xml("\n")));
    EXPECT_FALSE(parse("Packages/P/n.quillet-snippet", "<snippet>\n<content>x</content>\n<oops"));
    EXPECT_FALSE(parse("Packages/P/none.quillet-snippet", ""));
    // Two thousand elements opened and none closed: the parser still has to come back with null.
    std::string deep;
    for (int i = 0; i < 2000; ++i) deep += "<a>";
    EXPECT_FALSE(parse("Packages/P/deep.quillet-snippet", deep));
    // Four inputs fail but three reports are expected, so one failure is silent.
    ASSERT_EQ(reports.errors.size(), 3u);
    EXPECT_EQ(reports.errors[0], "No content for snippet Packages/P/e.quillet-snippet");
    EXPECT_TRUE(reports.errors[1].starts_with("Error parsing snippet xml: ")) << reports.errors[1];
    EXPECT_TRUE(reports.errors[1].ends_with(" in file Packages/P/n.quillet-snippet on line: 3")) << reports.errors[1];
    EXPECT_TRUE(reports.errors[2].starts_with("Error parsing snippet xml: ")) << reports.errors[2];
}

TEST_F(SnippetFiles, PropertyList) {
    const std::string body = "<key>name</key><string>Loop</string><key>content</key><string>\nfor $1\n</string>"
                             "<key>tabTrigger</key><string>for</string><key>scope</key><string>source</string>";
    // The extension picks the format whatever its case, so .TMSNIPPET is read as a property list
    // too.
    for (const char* path : {"Packages/P/a.tmSnippet", "Packages/P/Foo.TMSNIPPET"}) {
        auto r = parse(path, plist(body));
        ASSERT_TRUE(r) << path;
        EXPECT_EQ(u8(r->description), "Loop");
        EXPECT_EQ(u8(r->content), "\nfor $1\n");  // kept as written
        EXPECT_EQ(u8(r->tab_trigger), "for");
        EXPECT_EQ(u8(r->scope), "source");
    }
    // A dictionary without a content key is accepted with empty content, whereas the XML format
    // refuses a snippet that has none.
    auto unnamed = parse("Packages/P/Bare.tmSnippet", plist(""));
    ASSERT_TRUE(unnamed);
    EXPECT_EQ(u8(unnamed->description), "Bare");
    EXPECT_TRUE(unnamed->content.empty());
    EXPECT_TRUE(reports.errors.empty());

    EXPECT_FALSE(parse("Packages/P/bad.tmSnippet", "<plist><dict><key>x</key>"));
    // This and the array below are well-formed lists of the wrong shape, so they get the "Invalid
    // snippet" message, which carries no parser text.
    EXPECT_FALSE(parse("Packages/P/type.tmSnippet", plist("<key>content</key><integer>3</integer>")));
    EXPECT_FALSE(parse("Packages/P/arr.tmSnippet", "<plist><array/></plist>"));
    ASSERT_EQ(reports.errors.size(), 3u);
    EXPECT_TRUE(reports.errors[0].starts_with("Error parsing snippet: ")) << reports.errors[0];
    EXPECT_TRUE(reports.errors[0].ends_with(" in file Packages/P/bad.tmSnippet")) << reports.errors[0];
    EXPECT_EQ(reports.errors[1], "Invalid snippet in file Packages/P/type.tmSnippet");
    EXPECT_EQ(reports.errors[2], "Invalid snippet in file Packages/P/arr.tmSnippet");
}

// Five files on four paths to a record: one in Default, one in a subfolder, one property list with
// no scope or name, and one that is broken and must not stop the others. They are written before
// any manager exists, so a test sees them through load.
class SnippetStore : public SnippetFiles {
protected:
    SnippetStore() {
        packages.write("Packages/Default/d.quillet-snippet", xml("dflt", "dd", "source"));
        packages.write("Packages/B/sub/b.quillet-snippet", xml("bee", "b.x", "text"));
        packages.write("Packages/A/a.quillet-snippet", xml("ay", "a", "source.c", "Ay \"q\""));
        packages.write("Packages/A/t.tmSnippet",
                       plist("<key>content</key><string>tee</string><key>tabTrigger</key><string>ab</string>"));
        packages.write("Packages/A/broken.quillet-snippet", "<snippet>");
    }

    // Reading goes on after m.load() returns; the records can be relied on once drain has run the
    // pending work. A failed ASSERT leaves this helper but not the test that called it.
    void load(SnippetManager& m) {
        m.load();
        ASSERT_TRUE(ui.drain());
    }

    static std::vector<std::string> paths(const std::vector<const SnippetRecord*>& records) {
        std::vector<std::string> out;
        for (const SnippetRecord* r : records) out.push_back(u8(r->path));
        return out;
    }

    // Members are destroyed in reverse order, so packages goes before ui. A manager local to a
    // test goes before both, which it needs since it holds a pointer to packages.
    test_ui_loop ui;
    test_packages packages;
};

TEST_F(SnippetStore, FullLoadAndQueries) {
    SnippetManager m(&packages);
    px_menu_item* menu = nullptr;
    std::unique_ptr<arena> texts;
    // The callback takes over both the tree and the arena. The old tree is deleted before the
    // arena that came with it is replaced.
    m.setMenuCallback([&](px_menu_item* root, arena* a) {
        delete menu;
        menu = root;
        texts.reset(a);
    });
    // Constructing a manager does not register it; the first load does.
    EXPECT_EQ(packages.listener_count(), 0u);
    load(m);
    // Five files were written, and the broken one adds no record.
    EXPECT_EQ(m.size(), 4u);
    EXPECT_EQ(packages.listener_count(), 1u);

    std::vector<const SnippetRecord*> out;
    // A snippet without a scope fits everywhere, and "source" covers "source.c"; the one for
    // "text" drops out. The result is in path order: t, which has no scope, comes before d, whose
    // scope fits more closely.
    m.snippetsForScope("source.c", out);
    EXPECT_EQ(paths(out), (std::vector<std::string>{"Packages/A/a.quillet-snippet", "Packages/A/t.tmSnippet",
                                                    "Packages/Default/d.quillet-snippet"}));
    out.clear();
    m.snippetsForPrefix(std::u32string(U"a"), "source.c", false, out);
    EXPECT_EQ(paths(out), (std::vector<std::string>{"Packages/A/a.quillet-snippet", "Packages/A/t.tmSnippet"}));
    out.clear();
    // True asks for the whole trigger, so "ab" no longer answers to "a".
    m.snippetsForPrefix(std::u32string(U"a"), "source.c", true, out);
    EXPECT_EQ(paths(out), (std::vector<std::string>{"Packages/A/a.quillet-snippet"}));
    out.clear();
    // This query serves triggers that hold a separator themselves: "b.x" contains the dot and the
    // line ends with it.
    m.snippetsForLineEnd(std::u32string(U"word b.x"), std::u32string(U"./"), "text.plain", out);
    EXPECT_EQ(paths(out), (std::vector<std::string>{"Packages/B/sub/b.quillet-snippet"}));
    out.clear();
    m.snippetsForLineEnd(std::u32string(U"xx a"), std::u32string(U"./"), "source.c", out);  // "a" holds no separator
    EXPECT_TRUE(out.empty());
    std::u32string content;
    EXPECT_TRUE(m.findContent("Packages/A/t.tmSnippet", content));
    EXPECT_EQ(content, U"tee");
    EXPECT_FALSE(m.findContent("Packages/A/none.tmSnippet", content));

    // The menu: by package and folder, without Default, descriptions as captions.
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->children.size(), 2u);
    EXPECT_STREQ(menu->children[0].caption, "A");
    ASSERT_EQ(menu->children[0].children.size(), 2u);
    EXPECT_STREQ(menu->children[0].children[0].caption, "Ay \"q\"");
    // The command names the snippet by its full path, the same key findContent takes.
    EXPECT_STREQ(menu->children[0].children[0].command, "insert_snippet {\"name\": \"Packages/A/a.quillet-snippet\"}");
    // The property list gave no name, so the caption falls back to the file name.
    EXPECT_STREQ(menu->children[0].children[1].caption, "t");
    EXPECT_STREQ(menu->children[1].caption, "B");
    ASSERT_EQ(menu->children[1].children.size(), 1u);
    EXPECT_STREQ(menu->children[1].children[0].caption, "sub");
    EXPECT_STREQ(menu->children[1].children[0].children[0].caption, "b");
    // The test owns the last tree handed over and must delete it while texts is still alive.
    delete menu;
}

TEST_F(SnippetStore, SingleFileChanges) {
    SnippetManager m(&packages);
    int menus = 0;
    // Both pointers are handed over with each call, so a callback that has no use for them still
    // has to free them, the tree first.
    m.setMenuCallback([&](px_menu_item* root, arena* a) {
        ++menus;
        delete root;
        delete a;
    });
    load(m);
    EXPECT_EQ(menus, 1);
    packages.write("Packages/A/a.quillet-snippet", xml("changed", "a"));
    packages.write("Packages/A/new.quillet-snippet", xml("new"));
    packages.remove("Packages/A/t.tmSnippet");
    // Writing or removing a file tells the manager nothing until it is announced: 'm' for
    // modified, 'a' for added, 'd' for deleted. The .txt entry is no snippet format and has to be
    // passed over.
    packages.announce({{'m', "Packages/A/a.quillet-snippet"},
                       {'a', "Packages/A/new.quillet-snippet"},
                       {'d', "Packages/A/t.tmSnippet"},
                       {'m', "Packages/A/other.txt"}});
    std::u32string content;
    // No drain comes between announce and these lookups, so single-file changes must take effect
    // before announce returns.
    EXPECT_TRUE(m.findContent("Packages/A/a.quillet-snippet", content));
    EXPECT_EQ(content, U"changed");
    EXPECT_TRUE(m.findContent("Packages/A/new.quillet-snippet", content));
    EXPECT_FALSE(m.findContent("Packages/A/t.tmSnippet", content));
    // Single-file changes do not rebuild the menu; a full load does, as the count of 2 below
    // shows.
    EXPECT_EQ(menus, 1);

    // A second full load replaces the set and listens once.
    load(m);
    EXPECT_EQ(menus, 2);
    EXPECT_EQ(packages.listener_count(), 1u);
}

TEST_F(SnippetStore, ManagerGoneBeforeTheReadsComplete) {
    {
        // The block destroys the manager while its reads are still pending. The drain after it
        // then runs their completions, which must not touch the dead manager or register a
        // listener for it.
        SnippetManager m(&packages);
        m.load();
    }
    EXPECT_TRUE(ui.drain());
    EXPECT_EQ(packages.listener_count(), 0u);
}

}  // namespace

// Any file name makes a command of strict JSON arguments that read back as that name.
TEST(SnippetMenu, CommandsNameTheirFileWhateverItsCharacters) {
    // The names cover a quote and a backslash, control characters with and without a short JSON
    // escape, and text beyond ASCII, including a character that needs a surrogate pair in UTF-16.
    const std::u32string names[] = {U"Packages/A/plain.quillet-snippet", U"Packages/A/q\"uote\\d.quillet-snippet",
                                    U"Packages/A/tab\there\nand\x01.quillet-snippet",
                                    U"Packages/A/\u00e9t\u00e9 \U0001F600.quillet-snippet"};
    // The unique pointers own the records and keep their addresses fixed as the vector grows, so
    // the raw pointers in list stay valid.
    std::vector<std::unique_ptr<SnippetRecord>> records;
    std::vector<const SnippetRecord*> list;
    for (const std::u32string& name : names) {
        records.push_back(std::make_unique<SnippetRecord>(U"d", U"c", name, U"", U""));
        list.push_back(records.back().get());
    }
    // Declared before menu so that it is destroyed after it.
    arena texts(256);
    std::unique_ptr<px_menu_item> menu(build_snippet_menu(list, texts));
    ASSERT_EQ(menu->children.size(), 1u);
    // All four records share the description "d", yet each keeps an entry of its own, in the order
    // of list.
    ASSERT_EQ(menu->children[0].children.size(), std::size(names));
    for (size_t i = 0; i < std::size(names); ++i) {
        // The cast to uint8_t in the check below matters where char is signed: é is 0xC3 0xA9 in
        // UTF-8, and both bytes would be negative and so count as less than 0x20.
        const std::string command = menu->children[0].children[i].command;
        // Strict JSON: control characters only as escapes, so that every reader takes it.
        EXPECT_TRUE(std::none_of(command.begin(), command.end(), [](char c) { return uint8_t(c) < 0x20; })) << command;
        substring name;
        value args;
        ASSERT_TRUE(parse_command(substring(command), name, args)) << i;
        EXPECT_EQ(name.str(), "insert_snippet");
        const value* file = nullptr;
        // ASSERT, because file stays null if the member is missing and the next line reads through
        // it.
        ASSERT_TRUE(args.get_member("name", file) && file->is_string()) << i;
        EXPECT_EQ(file->as_string(), utf32_to_utf8(names[i])) << i;
    }
}
