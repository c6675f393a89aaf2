/*
 * Checks that workspace_list reads and writes workspace files on disk and keeps its list of recent
 * paths in step. The fixture gives every test a fresh folder, a new list and a dialog hook that
 * gathers error texts, so a test can tell a silent failure from one shown to the user. Successful
 * reads and writes both put the path at the head of the list; failed ones leave the list alone.
 */
#include "quillet_text/workspace_list.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "core/json.h"
#include "px/dialogs.h"
#include "support/temp_dir.h"

namespace {

class workspace_list_test : public ::testing::Test {
protected:
    void SetUp() override {
        // Each request is answered with ok at once, and only error texts are kept for the checks.
        px_set_dialog_hook([this](const px_dialog_request& r) {
            if (r.kind == px_dialog_error) errors.push_back(r.text);
            return px_dialog_answer{px_response_ok, {}};
        });
    }
    // The hook holds a pointer to this fixture, so it has to go before the fixture does.
    void TearDown() override { px_set_dialog_hook(nullptr); }

    std::vector<std::string> recent() const {
        std::vector<std::string> out;
        for (size_t i = 0; i < list.recent().size(); ++i) out.push_back(list.recent()[i]);
        return out;
    }

    support::temp_dir dir;
    workspace_list list;
    std::vector<std::string> errors;
};

TEST_F(workspace_list_test, FailedReadsLeaveTheListAndShowOnlyFormatFaults) {
    support::temp_dir::write(dir / "bad.quillet-workspace", "{\"groups\": [\n");
    support::temp_dir::write(dir / "array.quillet-workspace", "[1, 2]");
    // Paths that cannot be read fail quietly; files that were read but hold the wrong content are
    // named in an error.
    struct case_t {
        std::string path;
        std::string error;  // a part of the text shown; empty: nothing shown
    } cases[] = {
        {"", ""},
        {"relative/w.quillet-workspace", ""},
        {dir / "missing.quillet-workspace", ""},
        {dir / "bad.quillet-workspace", "parse workspace"},
        {dir / "array.quillet-workspace", "invalid workspace format, expected a map"},
    };
    for (const case_t& c : cases) {
        errors.clear();
        value out(value::object_t{{"stale", value(1)}});
        EXPECT_FALSE(list.read_workspace(c.path, out)) << c.path;
        if (c.error.empty()) {
            EXPECT_TRUE(errors.empty()) << c.path;
        } else {
            ASSERT_EQ(errors.size(), 1u) << c.path;
            EXPECT_NE(errors[0].find(c.error), std::string::npos) << errors[0];
            EXPECT_NE(errors[0].find(c.path), std::string::npos) << errors[0];
        }
    }
    EXPECT_EQ(list.recent().size(), 0u);
}

TEST_F(workspace_list_test, MissingProjectNamesTheProjectBesideIt) {
    support::temp_dir::write(dir / "a.quillet-workspace", "{\"layout\": {}}");
    support::temp_dir::write(dir / "b.quillet-workspace", "{\"project\": \"x.quillet-project\"}");
    value a, b;
    ASSERT_TRUE(list.read_workspace(dir / "a.quillet-workspace", a));
    ASSERT_TRUE(list.read_workspace(dir / "b.quillet-workspace", b));
    // a.quillet-workspace has no project, so the reader fills in the same path with the project
    // ending; b's own relative name comes back as written.
    EXPECT_EQ(a.as_object().at("project").as_string(), dir / "a.quillet-project");
    EXPECT_EQ(b.as_object().at("project").as_string(), "x.quillet-project");
    EXPECT_EQ(recent(), (std::vector<std::string>{dir / "b.quillet-workspace", dir / "a.quillet-workspace"}));
}

TEST_F(workspace_list_test, WritesAreReadBackAndListedOnceNewestFirst) {
    value state(value::object_t{{"project", value("p.quillet-project")}, {"buffers", value(value::array_t{})}});
    ASSERT_TRUE(list.write_workspace(dir / "one.quillet-workspace", state));
    ASSERT_TRUE(list.write_workspace(dir / "two.quillet-workspace", state));
    ASSERT_TRUE(list.write_workspace(dir / "one.quillet-workspace", state));
    // Three writes, two entries: writing one again moves it to the head instead of adding it
    // twice.
    EXPECT_EQ(recent(), (std::vector<std::string>{dir / "one.quillet-workspace", dir / "two.quillet-workspace"}));
    value back;
    ASSERT_TRUE(list.read_workspace(dir / "one.quillet-workspace", back));
    // Equality holds because state names a project; without one the read would have added it.
    EXPECT_TRUE(back == state);

    value stored = list.to_value();
    workspace_list other;
    other.load(stored);
    EXPECT_TRUE(other.to_value() == stored);
    // A value of the wrong type leaves the loaded list as it was.
    other.load(value("not an object"));
    EXPECT_TRUE(other.to_value() == stored);
    other.set_current(std::string());
    EXPECT_EQ(other.recent().size(), 0u);
    other.set_current(dir / "two.quillet-workspace");
    ASSERT_EQ(other.recent().size(), 1u);
    EXPECT_EQ(other.recent()[0], dir / "two.quillet-workspace");
}

TEST_F(workspace_list_test, WorkspaceReachedThroughALinkIsStillALinkAfterASave) {
    ASSERT_EQ(mkdir((dir / "repo").c_str(), 0755), 0);
    support::temp_dir::write(dir / "repo/w.quillet-workspace", "{}");
    // A relative target is resolved from the folder that holds the link.
    ASSERT_EQ(symlink("repo/w.quillet-workspace", (dir / "w.quillet-workspace").c_str()), 0);

    value state(value::object_t{{"buffers", value(value::array_t{value("unsaved text")})}});
    ASSERT_TRUE(list.write_workspace(dir / "w.quillet-workspace", state));
    struct stat st {};
    // lstat looks at the link itself, where stat would follow it. A save that put a new file in
    // the link's place would fail here.
    ASSERT_EQ(lstat((dir / "w.quillet-workspace").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    value back;
    // Read with parse_json, since read_workspace would add the missing project and break the
    // comparison.
    ASSERT_TRUE(parse_json(support::temp_dir::read(dir / "repo/w.quillet-workspace"), back));
    EXPECT_TRUE(back == state);
    // The list keeps the path the user opened, not the link's target.
    EXPECT_EQ(recent(), std::vector<std::string>{dir / "w.quillet-workspace"});
}

TEST_F(workspace_list_test, FailedWriteIsShownAndNotListed) {
    // The folder the file should go into is a file: nothing can be made beside the target.
    support::temp_dir::write(dir / "blocker", "x");
    // A path through a regular file fails for root as well, which taking away write permission
    // would not.
    EXPECT_FALSE(list.write_workspace(dir / "blocker/w.quillet-workspace", value(value::object_t{})));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Unable to write workspace " + (dir / "blocker/w.quillet-workspace"));
    EXPECT_EQ(support::temp_dir::read(dir / "blocker"), "x");
    EXPECT_EQ(list.recent().size(), 0u);
}

}  // namespace
