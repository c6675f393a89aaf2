// Completion files read from a package tree: entries per scope in file order, element kinds,
// the prefix test, parse errors, and reloads when a file changes, also during a load.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/log.h"
#include "support/recording_listener.h"
#include "support/test_packages.h"
#include "support/ui_loop.h"
#include "vantrel/text/completion_loader.h"

namespace {

using pairs = std::vector<std::pair<std::string, std::string>>;

// Runs a completion_loader against a package folder, with a UI loop for its results and a log
// listener for its errors. Members are destroyed in reverse, so the loader goes first, while
// packages and ui still exist.
class CompletionFiles : public ::testing::Test {
protected:
    CompletionFiles() { add_log_listener(&log); }
    ~CompletionFiles() override { remove_log_listener(&log); }

    // Creates the loader and runs the UI loop until the load has finished. Files have to be
    // written before this call, or be announced afterwards. A failed ASSERT leaves only this
    // helper, not the test that called it.
    void start() {
        loader = std::make_unique<completion_loader>(&packages);
        ASSERT_TRUE(ui.drain());
        ASSERT_FALSE(loader->loading());
    }

    pairs query(const std::string& prefix, const std::string& scope) const {
        std::vector<completion_loader::entry> found;
        loader->query(prefix, scope, found);
        pairs out;
        for (const auto& e : found) out.emplace_back(e.trigger.str(), e.contents.str());
        return out;
    }

    std::vector<std::string> errors() const {
        std::vector<std::string> out;
        for (const std::string& t : log.texts())
            if (t.starts_with("Error loading completion: ")) out.push_back(t);
        return out;
    }

    test_ui_loop ui;
    recording_listener log;
    test_packages packages;
    std::unique_ptr<completion_loader> loader;
};

TEST(CompletionPrefix, SubsequenceIgnoringCase) {
    struct row {
        const char* prefix;
        const char* trigger;
        bool matches;
    };
    // The prefix letters must occur in the trigger in order but not side by side: fb is found in
    // FooBar, while in barfoo no b follows the f. Case is ignored beyond ASCII too, but accents
    // count, and a byte that is not valid UTF-8 is passed over.
    const row rows[] = {
        {"fb", "FooBar", true}, {"fb", "barfoo", false}, {"", "anything", true}, {"", "", true},
        {"FOO", "foo", true},   {"fooo", "foo", false},  {"a", "", false},       {"éb", "ÉtaBlé", true},
        {"ÉÉ", "étè", false},   {"xz", "x\xffz", true},
    };
    for (const row& r : rows)
        EXPECT_EQ(completion_prefix_matches(r.prefix, r.trigger), r.matches) << r.prefix << " in " << r.trigger;
}

TEST_F(CompletionFiles, SameScopeFilesShareOneListInFileOrder) {
    // The B file is written first, yet its entries come out after those of A, so the order follows
    // the paths and not the time of writing.
    packages.write("Packages/B/b.quillet-completions",
                   R"({"scope": "source.c", "completions": ["beta", {"trigger": "bold", "contents": "<b>$1</b>"}]})");
    packages.write("Packages/A/a.quillet-completions",
                   R"({ // comments and trailing commas are fine
                       "scope": "source.c", "completions": ["alpha", "bar",], })");
    // Without a scope the entries apply everywhere, and they come ahead of those of source.c.
    packages.write("Packages/A/any.quillet-completions", R"({"completions": ["anywhere"]})");
    packages.write("Packages/A/py.quillet-completions", R"({"scope": "source.python", "completions": ["pyb"]})");
    start();

    EXPECT_EQ(query("", "source.c"),
              (pairs{{"anywhere", ""}, {"alpha", ""}, {"bar", ""}, {"beta", ""}, {"bold", "<b>$1</b>"}}));
    EXPECT_EQ(query("b", "source.c meta.block"), (pairs{{"bar", ""}, {"beta", ""}, {"bold", "<b>$1</b>"}}));
    EXPECT_EQ(query("b", "source.python"), (pairs{{"pyb", ""}}));
    EXPECT_EQ(query("fb", "text.plain"), pairs{});
    EXPECT_TRUE(errors().empty());
}

TEST_F(CompletionFiles, ElementKinds) {
    // Elements without a non-empty string trigger are skipped without an error. Contents that are
    // not a string count as missing, so num stays with empty contents.
    packages.write("Packages/A/a.quillet-completions", R"({"completions": [
        {"trigger": "FooBar"},
        {"trigger": "barfoo", "contents": "x"},
        {"contents": "no trigger"}, {"trigger": "", "contents": "empty"}, "",
        {"trigger": 7, "contents": "number"}, {"trigger": "num", "contents": 7},
        42, null, ["nested"], true
    ]})");
    // A scope that is not a string is treated as no scope, so scoped appears under source.c; the
    // next two files have no array under completions and add nothing.
    packages.write("Packages/A/bad_scope.quillet-completions", R"({"scope": 3, "completions": ["scoped"]})");
    packages.write("Packages/A/no_list.quillet-completions", R"({"scope": "", "completions": {"a": "b"}})");
    packages.write("Packages/A/array.quillet-completions", R"(["top"])");
    start();

    // An object without contents inserts its trigger: the contents stay empty.
    EXPECT_EQ(query("", "source.c"), (pairs{{"FooBar", ""}, {"barfoo", "x"}, {"num", ""}, {"scoped", ""}}));
    EXPECT_EQ(query("fb", "source.c"), (pairs{{"FooBar", ""}}));
    EXPECT_TRUE(errors().empty());
}

TEST_F(CompletionFiles, BadFileIsLoggedAndTheOthersStillLoad) {
    packages.write("Packages/A/a.quillet-completions", R"({"completions": ["first"]})");
    // The comma between the two strings is missing, so this file fails to parse as a whole and not
    // even x is kept.
    packages.write("Packages/B/broken.quillet-completions", "{\"completions\": [\n  \"x\" \"y\"]}");
    packages.write("Packages/C/c.quillet-completions", R"({"completions": ["last"]})");
    start();

    EXPECT_EQ(query("", "source.c"), (pairs{{"first", ""}, {"last", ""}}));
    const std::vector<std::string> logged = errors();
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("Packages/B/broken.quillet-completions"), std::string::npos) << logged[0];
    EXPECT_NE(logged[0].find("parse file"), std::string::npos) << logged[0];
    for (const auto& l : log.lines) {
        if (l.text == logged[0]) {
            EXPECT_EQ(l.function, "load_completions_operation::read_callback::main_file_read");
        }
    }
}

TEST_F(CompletionFiles, NoFilesFinishAtOnce) {
    loader = std::make_unique<completion_loader>(&packages);
    // No drain is needed: with nothing to read, the constructor itself ends the load.
    EXPECT_FALSE(loader->loading());
    EXPECT_EQ(query("", "source.c"), pairs{});
}

TEST_F(CompletionFiles, ChangedFilesReplaceTheEntries) {
    packages.write("Packages/A/a.quillet-completions", R"({"completions": ["old"]})");
    start();

    // Only a change to a completion file starts a load.
    packages.write("Packages/A/a.quillet-completions", R"({"completions": ["new"]})");
    packages.announce({{'m', "Packages/A/notes.txt"}});
    EXPECT_FALSE(loader->loading());
    packages.announce({{'m', "Packages/A/a.quillet-completions"}});
    EXPECT_TRUE(loader->loading());
    // A query during a load sees the previous entries.
    EXPECT_EQ(query("", "source.c"), (pairs{{"old", ""}}));
    ASSERT_TRUE(ui.drain());
    EXPECT_EQ(query("", "source.c"), (pairs{{"new", ""}}));

    packages.remove("Packages/A/a.quillet-completions");
    // Removing the last file has to empty the list as well, so a load that finds no files must
    // still replace the old entries.
    packages.announce({{'d', "Packages/A/a.quillet-completions"}});
    ASSERT_TRUE(ui.drain());
    EXPECT_EQ(query("", "source.c"), pairs{});
}

TEST_F(CompletionFiles, FileEditedDuringALoadShowsAfterTheRerun) {
    packages.write("Packages/A/a.quillet-completions", R"({"completions": ["before"]})");
    packages.write("Packages/B/b.quillet-completions", R"({"completions": ["other"]})");
    // The first load has read both files; its results are still on their way to the UI thread.
    loader = std::make_unique<completion_loader>(&packages);
    ASSERT_TRUE(loader->loading());

    packages.write("Packages/A/a.quillet-completions", R"({"completions": ["after"]})");
    packages.announce({{'m', "Packages/A/a.quillet-completions"}});
    // Both changes arrive while the first load is pending. Its results still hold the old text of
    // the A file, so one more read has to follow, and a single drain must cover both.
    packages.announce({{'m', "Packages/B/b.quillet-completions"}});
    ASSERT_TRUE(ui.drain());
    EXPECT_FALSE(loader->loading());
    EXPECT_EQ(query("", "source.c"), (pairs{{"after", ""}, {"other", ""}}));
}

TEST_F(CompletionFiles, LoaderGoneBeforeItsReadsFinish) {
    packages.write("Packages/A/a.quillet-completions", R"({"completions": ["x"]})");
    loader = std::make_unique<completion_loader>(&packages);
    // Destroying the loader unregisters its listener at once. Results of its reads may still be
    // queued, and the drain below runs them without the loader, so they must not touch it.
    loader.reset();
    EXPECT_EQ(packages.listener_count(), 0u);
    ASSERT_TRUE(ui.drain());
}

}  // namespace
