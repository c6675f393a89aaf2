/*
 * Tests the helpers that rerun the current test in a child process. Each test body runs in both
 * processes, and in_test_child selects the child's part. The parent then checks what came back:
 * failure text, exit status, or a clean temporary folder.
 */
#include "support/child_run.h"
#include "support/temp_dir.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <pwd.h>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Points TMPDIR at a folder of the test's own while it lives.
class temporary_folder_here {
public:
    // folder_ is constructed before this body runs, so it lies under the previous temporary
    // folder.
    temporary_folder_here() {
        const char* old = getenv("TMPDIR");
        // Kept apart from old_, so that an unset variable is later unset again and not left as an
        // empty string.
        had_ = old != nullptr;
        old_ = old ? old : "";
        setenv("TMPDIR", folder_.path().c_str(), 1);
    }
    // The variable is restored before folder_ is destroyed, as members go after this body.
    ~temporary_folder_here() {
        if (had_) setenv("TMPDIR", old_.c_str(), 1);
        else unsetenv("TMPDIR");
    }
    const std::string& path() const { return folder_.path(); }

private:
    support::temp_dir folder_;
    bool had_ = false;
    std::string old_;
};

void run_child() { support::run_test_in_child(); }

TEST(RunTestInChild, AFailedExpectationThereFailsThisTestWithItsText) {
    if (support::in_test_child()) {
        EXPECT_EQ(std::string("seen"), "wanted") << "the child's own words";
        return;
    }
    // Catches the failure that the child's run raises here, so this test passes only if that
    // failure carries the child's text.
    EXPECT_NONFATAL_FAILURE(run_child(), "the child's own words");
}

TEST(RunTestInChild, AnEndBeforeTheRunnerFinishesIsAFailure) {
    // _exit ends the process at once, before gtest can finish the test or report a result.
    if (support::in_test_child()) _exit(3);
    EXPECT_NONFATAL_FAILURE(run_child(), "exit status 3");
}

TEST(RunTestInChild, ChildGetsItsVariablesAndWhatItLeavesIsRemoved) {
    if (support::in_test_child()) {
        EXPECT_STREQ(getenv("SUPPORT_PROBE"), "given");
        EXPECT_EQ(getenv("GTEST_SHUFFLE"), nullptr);
        // Left behind on purpose, as a child that ends early would.
        std::string pattern = (fs::temp_directory_path() / "left-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        support::temp_dir::write(pattern + "/file", "x");
        return;
    }
    temporary_folder_here tmp;
    // Set in the parent so that the child's check for its absence proves something.
    setenv("GTEST_SHUFFLE", "1", 1);
    support::child_options options;
    options.env = {"SUPPORT_PROBE=given"};
    EXPECT_TRUE(support::run_test_in_child(options));
    unsetenv("GTEST_SHUFFLE");
    EXPECT_TRUE(fs::is_empty(tmp.path()));
}

TEST(RunTestUnprivileged, RootRunsTheTestAsNobodyOthersRunItHere) {
    // True ends the body here; the checks below run in the child, or directly when no child was
    // needed.
    if (support::run_test_unprivileged()) return;
    const passwd* nobody = getpwnam("nobody");
    ASSERT_NE(nobody, nullptr);
    if (support::in_test_child()) {
        EXPECT_EQ(geteuid(), nobody->pw_uid);
        EXPECT_EQ(getegid(), nobody->pw_gid);
        support::temp_dir dir;  // the child's temporary folder is its own to write
        support::temp_dir::write(dir / "f", "x");
        EXPECT_EQ(support::temp_dir::read(dir / "f"), "x");
    } else {
        EXPECT_NE(geteuid(), 0u);
    }
}

}  // namespace
