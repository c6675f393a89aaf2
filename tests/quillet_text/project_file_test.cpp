/*
 * Checks that a project file is read as commented JSON, that a write replaces it whole or leaves
 * it as it was, and that a failure gives an error box. Each test works in its own temporary
 * folder, calls read_project or write_project there, and compares the files and values that
 * result. A dialog hook set for the length of a test turns error boxes into entries of one list;
 * nothing empties it within a test, so the expected count grows with each failure. For a write
 * that fails midway, the process's own file size limit is lowered around the single call.
 */
#include "quillet_text/project_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "core/json.h"
#include "px/dialogs.h"
#include "quillet_text/state_file.h"
#include "support/temp_dir.h"

namespace {

// Error boxes are collected instead of shown.
class project_file_test : public ::testing::Test {
protected:
    void SetUp() override {
        // The hook captures this fixture, so TearDown must remove it before the fixture is
        // destroyed. Dialogs of other kinds get the same OK answer but leave no entry.
        px_set_dialog_hook([this](const px_dialog_request& r) {
            if (r.kind == px_dialog_error) errors.push_back(r.text);
            return px_dialog_answer{px_response_ok, {}};
        });
    }
    void TearDown() override { px_set_dialog_hook(nullptr); }

    support::temp_dir dir;
    std::vector<std::string> errors;
};

// Lowers the process's file size limit while it lives, so that a write beyond it fails
// half way (EFBIG) instead of ending the process.
class file_size_limit {
public:
    explicit file_size_limit(rlim_t bytes) {
        // The signal is ignored before the limit drops and gets its old handler back only after
        // the limit is restored, so no write meets the low limit with the default action, which
        // ends the process.
        old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &old_);
        rlimit low = old_;
        // Only the soft limit changes. An unprivileged process may raise that again up to the hard
        // limit, which the destructor relies on; a lowered hard limit could not be undone.
        low.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &low);
    }
    ~file_size_limit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, old_handler_);
    }

private:
    rlimit old_{};
    void (*old_handler_)(int);
};

TEST_F(project_file_test, ReadsCommentedJsonAndKeepsEveryKey) {
    // Besides the comment, the text has a comma before the closing brace, which strict JSON
    // refuses.
    support::temp_dir::write(dir / "p.quillet-project",
                             "{ // shared\n \"folders\": [{\"path\": \"src\"}], \"build_systems\": [], }\n");
    value data;
    ASSERT_TRUE(read_project(dir / "p.quillet-project", data));
    ASSERT_TRUE(data.is_object());
    EXPECT_EQ(data.as_object().count("folders"), 1u);
    EXPECT_EQ(data.as_object().count("build_systems"), 1u);
    EXPECT_TRUE(errors.empty());
}

TEST_F(project_file_test, UnreadableOrMalformedFileIsShownAndGivesNull) {
    // Starts with content, so that the null afterwards shows that a failed read clears the
    // caller's value.
    value data(value::object_t{{"old", value(1)}});
    EXPECT_FALSE(read_project(dir / "missing.quillet-project", data));
    EXPECT_TRUE(data.is_null());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Unable to read project " + (dir / "missing.quillet-project"));

    // What the parser got through before the fault never counts as the project.
    support::temp_dir::write(dir / "bad.quillet-project", "{\"folders\": [\n  {\"path\": }]}");
    // The first read left null, so the value is filled again to make the second check mean
    // something.
    data = value(value::object_t{{"old", value(1)}});
    EXPECT_FALSE(read_project(dir / "bad.quillet-project", data));
    EXPECT_TRUE(data.is_null());
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[1].find("parse project"), std::string::npos) << errors[1];
    EXPECT_NE(errors[1].find("bad.quillet-project"), std::string::npos) << errors[1];
}

TEST_F(project_file_test, WriteReadRoundTrip) {
    value data(value::object_t{{"folders", value(value::array_t{value(value::object_t{{"path", value("src")}})})},
                               {"settings", value(value::object_t{{"tab_size", value(3)}})},
                               {"extra", value("kept")}});
    ASSERT_TRUE(write_project(dir / "p.quillet-project", data));
    value back;
    ASSERT_TRUE(read_project(dir / "p.quillet-project", back));
    EXPECT_TRUE(back == data);
    EXPECT_TRUE(errors.empty());
}

TEST_F(project_file_test, WriteThroughLinkChainReplacesTheTargetAndKeepsTheLinks) {
    // repo/real.json <- repo/mid (relative) <- home/p.quillet-project (absolute)
    ASSERT_EQ(mkdir((dir / "repo").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((dir / "home").c_str(), 0755), 0);
    support::temp_dir::write(dir / "repo/real.json", "{}");
    // A relative link target counts from the folder that holds the link, so this leads to
    // repo/real.json even when it is reached through home.
    ASSERT_EQ(symlink("real.json", (dir / "repo/mid").c_str()), 0);
    ASSERT_EQ(symlink((dir / "repo/mid").c_str(), (dir / "home/p.quillet-project").c_str()), 0);

    // The expected folder goes through canonical because the temporary folder may itself lie
    // behind a link.
    EXPECT_EQ(resolve_link_target(dir / "home/p.quillet-project"),
              std::filesystem::canonical(dir / "repo").string() + "/real.json");
    ASSERT_TRUE(write_project(dir / "home/p.quillet-project", value(value::object_t{{"a", value(1)}})));

    // lstat describes the link itself, where stat would follow it and hide that a link had been
    // replaced by a regular file.
    struct stat st {};
    ASSERT_EQ(lstat((dir / "home/p.quillet-project").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    ASSERT_EQ(lstat((dir / "repo/mid").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    value back;
    ASSERT_TRUE(parse_json(support::temp_dir::read(dir / "repo/real.json"), back));
    EXPECT_TRUE(back == value(value::object_t{{"a", value(1)}}));
}

TEST_F(project_file_test, LinkLoopIsRefusedAndShown) {
    // Each link names the other, so following them never reaches a file; the resolver answers with
    // an empty path.
    ASSERT_EQ(symlink("b", (dir / "a").c_str()), 0);
    ASSERT_EQ(symlink("a", (dir / "b").c_str()), 0);
    EXPECT_EQ(resolve_link_target(dir / "a"), "");
    EXPECT_FALSE(write_project(dir / "a", value(value::object_t{})));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Unable to write project " + (dir / "a"));
}

TEST_F(project_file_test, WriteFailingHalfWayLeavesTheOldFileWholeAndReports) {
    const std::string old_text = "{\"folders\": [], \"note\": \"old\"}\n";
    support::temp_dir::write(dir / "p.quillet-project", old_text);
    // The text alone is 65536 bytes, so the write must cross the limit of 4096 bytes set below.
    value big(value::object_t{{"note", value(std::string(64 * 1024, 'x'))}});
    bool written;
    {
        // The limit holds for the whole process, so its scope covers the write and ends before the
        // checks read files or report.
        file_size_limit limit(4096);
        written = write_project(dir / "p.quillet-project", big);
    }
    EXPECT_FALSE(written);
    EXPECT_EQ(support::temp_dir::read(dir / "p.quillet-project"), old_text);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Unable to write project " + (dir / "p.quillet-project"));
    // No temporary file stays beside it.
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) names.push_back(e.path().filename());
    // A single expected name also keeps the comparison free of the order in which the directory is
    // listed.
    EXPECT_EQ(names, std::vector<std::string>{"p.quillet-project"});
}

}  // namespace
