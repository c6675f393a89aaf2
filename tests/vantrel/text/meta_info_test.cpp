/*
 * Runs a MetaInfoManager over a set of test packages and checks which settings a scope gets, how
 * broken preference files are reported, and when the cached summary is rebuilt. Each test builds
 * its manager in its own body, after the fixture has hooked up the log, so that messages from
 * loading are caught. Results are compared as text, and log lines are counted by how they start.
 * These counts add up over a whole test, so an unchanged count means that nothing new was logged.
 */
#include "vantrel/text/meta_info.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "core/log.h"
#include "core/stream_source.h"
#include "memory_source.h"
#include "support/lines.h"
#include "support/recording_listener.h"
#include "support/test_packages.h"

namespace {

using support::lines_starting;

const char* const plist_head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n";

// A preference file of one scope that sets one string.
std::string preference(const std::string& scope, const std::string& key, const std::string& text) {
    // The first operand has to be a std::string, as two character pointers cannot be added. Scope,
    // key and text go in unescaped, so they must not hold markup characters such as & or <.
    return std::string(plist_head) + "<dict><key>scope</key><string>" + scope +
           "</string><key>settings</key><dict><key>" + key + "</key><string>" + text +
           "</string></dict></dict></plist>\n";
}

// Registers the log before the test body and removes it afterwards, while the member still exists.
// The managers take a pointer to packages, which as a fixture member outlives them.
struct MetaInfo : ::testing::Test {
    void SetUp() override { add_log_listener(&log); }
    void TearDown() override { remove_log_listener(&log); }

    static std::string text_of(const boost::any* v) {
        if (!v) return "<none>";
        if (const substring* s = boost::any_cast<substring>(v)) return s->str();
        if (const int* i = boost::any_cast<int>(v)) return std::to_string(*i);
        return "<other>";
    }

    test_packages packages{"syntaxreg/meta"};
    recording_listener log;
};

TEST_F(MetaInfo, FindTakesTheBestScoringFileThatDefinesTheKey) {
    MetaInfoManager meta(&packages);
    struct Case {
        const char* key;
        const char* scope;
        const char* expected;
    };
    const Case cases[] = {
        {"increaseIndentPattern", "source.demo ", "^\\s*begin\\b"},  // source.demo beats source
        {"increaseIndentPattern", "source.demo meta.block.demo ", "^\\s*begin\\b"},
        {"increaseIndentPattern", "source.other ", "^.*\\{\\s*$"},
        {"increaseIndentPattern", "text.plain ", "<none>"},
        {"showInSymbolList", "source.demo ", "1"},  // equal selectors: the first loaded
        {"orphanKey", "source.demo ", "<none>"},    // its file has no settings
        {"noSuchKey", "source.demo ", "<none>"},
    };
    for (const Case& c : cases) EXPECT_EQ(text_of(meta.find(c.key, c.scope)), c.expected) << c.key << " " << c.scope;
}

TEST_F(MetaInfo, ShellVariablesLetBetterScoresAndLaterFilesWin) {
    MetaInfoManager meta(&packages);
    using variables = std::map<std::string, std::string>;
    struct Case {
        const char* scope;
        variables expected;
    };
    // Unlike find, which gives one value, this merges variables from several files: "source.demo "
    // gets its comment start and its indent unit together, while a scope that nothing matches gets
    // an empty map.
    const Case cases[] = {
        // The strong comment start drops the weak end; of equal selectors the last loaded wins.
        {"source.demo ", {{"TM_COMMENT_START", "-- "}, {"TM_INDENT_UNIT", "four blanks"}}},
        {"source.other ", {{"TM_COMMENT_START", "/* "}, {"TM_COMMENT_END", " */"}, {"TM_INDENT_UNIT", "tab"}}},
        {"text.plain ", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(meta.collectShellVariables("shellVariables", c.scope), c.expected) << c.scope;
    EXPECT_TRUE(meta.collectShellVariables("noSuchKey", "source.demo ").empty());
}

TEST_F(MetaInfo, BrokenFilesCostOnlyTheirOwnSettings) {
    // The text stops inside the dictionary, so this file fails as XML. The next one is well formed
    // but has an array at its root, so it fails later, on its shape.
    packages.write("Packages/Demo/Broken.tmPreferences", std::string(plist_head) + "<dict><key>scope</key>");
    packages.write("Packages/Demo/Wrong Shape.tmPreferences", std::string(plist_head) + "<array/></plist>\n");
    MetaInfoManager meta(&packages);

    // The two kinds of failure have different messages: "error ... from" names the file, while
    // "Error ...:" gives only the reason. Neither prefix matches the other's lines.
    EXPECT_EQ(lines_starting(log.texts(), "error loading meta info from Packages/Demo/Broken.tmPreferences: "), 1);
    EXPECT_EQ(lines_starting(log.texts(), "Error loading meta info: No settings key"), 1);
    // The one above and the file that is no dictionary.
    EXPECT_EQ(lines_starting(log.texts(), "Error loading meta info: "), 2);
    EXPECT_EQ(meta.files().size(), 4u);
    EXPECT_EQ(text_of(meta.find("increaseIndentPattern", "source.demo ")), "^\\s*begin\\b");
}

TEST_F(MetaInfo, BrokenFilesAreReportedToTheNotificationTarget) {
    packages.write("Packages/Demo/Broken.tmPreferences", std::string(plist_head) + "<dict><key>scope</key>");
    // Must exist before the manager, which reports broken files while it is being constructed.
    recorded_messages notices;
    MetaInfoManager meta(&packages);
    const auto told = [&](const std::string& prefix) {
        // rfind with position 0 can match only at the very start, so this tests for a prefix
        // without searching the rest of the message.
        return std::count_if(notices.messages.begin(), notices.messages.end(),
                             [&](const std::string& m) { return m.rfind(prefix, 0) == 0; });
    };
    EXPECT_EQ(told("error loading meta info from Packages/Demo/Broken.tmPreferences: "), 1);
    EXPECT_EQ(told("Error loading meta info: No settings key"), 1);
    // With a target set, the messages go there instead of to the log; the test before this one
    // sets none and finds them in the log.
    EXPECT_EQ(lines_starting(log.texts(), "error loading meta info from "), 0);
    EXPECT_EQ(lines_starting(log.texts(), "Error loading meta info: "), 0);
}

TEST_F(MetaInfo, SummaryCacheIsKeptWhileTheTimesStayAndChangesReload) {
    // The first manager is gone before the second is made, so the digest compared below can only
    // have come through the cache file.
    uint64_t digest;
    {
        MetaInfoManager first(&packages);
        digest = first.get();
    }
    EXPECT_EQ(lines_starting(log.texts(), "generating meta info summary"), 1);
    EXPECT_TRUE(packages.exists(meta_info_cache_path));

    MetaInfoManager meta(&packages);
    EXPECT_EQ(lines_starting(log.texts(), "generating meta info summary"), 1);  // read from the cache
    EXPECT_EQ(meta.get(), digest);
    EXPECT_EQ(text_of(meta.find("increaseIndentPattern", "source.demo ")), "^\\s*begin\\b");

    int notified = 0;
    observer watch;
    watch.set_callback([&] { ++notified; });
    meta.add_listener(&watch);
    // Nothing on disk has changed since loading, so a reload must not disturb the listeners.
    meta.reload();
    EXPECT_EQ(notified, 0);

    // A new file changes the time list.
    packages.write("Packages/Demo/Folding.tmPreferences", preference("source.demo", "foldingStartMarker", "begin"));
    // The new preference file is already on disk here, yet announcing only a text file does not
    // lead to a reload: the announced paths decide.
    packages.announce({{'m', "Packages/Demo/notes.txt"}});
    EXPECT_EQ(notified, 0);
    // One relevant path among others is enough, and the whole batch leads to a single
    // notification.
    packages.announce({{'a', "Packages/Demo/Folding.tmPreferences"}, {'m', "Packages/Demo/notes.txt"}});
    EXPECT_EQ(lines_starting(log.texts(), "generating meta info summary"), 2);
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(text_of(meta.find("foldingStartMarker", "source.demo ")), "begin");

    // So does an edit in place.
    packages.write("Packages/Demo/Folding.tmPreferences", preference("source.demo", "foldingStartMarker", "start"));
    // "begin" and "start" are equally long, so the file keeps its size and the edit has to be
    // noticed by other means, here its time.
    packages.announce({{'m', "Packages/Demo/Folding.tmPreferences"}});
    EXPECT_EQ(lines_starting(log.texts(), "generating meta info summary"), 3);
    EXPECT_EQ(notified, 2);
    EXPECT_EQ(text_of(meta.find("foldingStartMarker", "source.demo ")), "start");
}

}  // namespace
