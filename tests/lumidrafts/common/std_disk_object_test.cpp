/*
 * Checks folder making, copying and path qualifying on real files in temporary folders, along with
 * the status text that each failure leaves in the object. The text belongs to the object and lasts
 * until a success or ClearError empties it, so the order of calls on one CStdDiskObject matters.
 * CopyFileKeepingTimes is tested directly as well, since it hands its error number to the caller
 * instead.
 */
#include "lumidrafts/common/std_disk_object.h"

#include "lumidrafts/common/file_util.h"
#include "support/child_run.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Gives an empty string when getcwd fails.
std::string WorkingFolder() {
    char buffer[PATH_MAX];
    return getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string();
}

timespec Seconds(time_t s, long ns = 0) { return timespec{s, ns}; }

}  // namespace

TEST(CStdDiskObject, MakesTheMissingLevelsBelowAnExistingOne) {
    support::temp_dir dir;
    ASSERT_TRUE(CreateFolderPath(dir / "one"));
    std::string before = WorkingFolder();
    CStdDiskObject disk;
    EXPECT_TRUE(disk.CreateDirectory(dir / "one/two/three"));
    EXPECT_TRUE(FolderExists(dir / "one/two"));
    EXPECT_TRUE(FolderExists(dir / "one/two/three"));
    EXPECT_EQ(disk.GetStatusText(), "");
    EXPECT_EQ(WorkingFolder(), before) << "the working folder is never changed";
    EXPECT_TRUE(disk.CreateDirectory(dir / "one/two/three/")) << "an existing path is fine";
}

TEST(CStdDiskObject, StatusTextsOfFailures) {
    support::temp_dir dir;
    support::temp_dir::write(dir / "file", "1");
    CStdDiskObject disk;
    // A plain file stands where a folder is needed, so the error is ENOTDIR. The status text names
    // the level that blocked the way, "file", not the whole path asked for.
    EXPECT_FALSE(disk.CreateDirectory(dir / "file/sub/deeper"));
    EXPECT_EQ(disk.GetStatusText(), "errno: " + std::to_string(ENOTDIR) + " " + dir / "file");
    EXPECT_FALSE(FolderExists(dir / "file/sub"));

    EXPECT_FALSE(disk.CreateDirectory(""));
    EXPECT_EQ(disk.GetStatusText(), "CStdDiskObject internal error");
    // An empty source is refused before any work starts, so the target folder is not made; with a
    // missing source, further down, it is.
    EXPECT_FALSE(disk.CopyFile("", dir / "out"));
    EXPECT_EQ(disk.GetStatusText(), "CStdDiskObject internal error");
    EXPECT_FALSE(FolderExists(dir / "out"));

    EXPECT_FALSE(disk.CopyFile(dir / "missing.jpg", dir / "out"));
    EXPECT_EQ(disk.GetStatusText(), "errno: " + std::to_string(ENOENT) + " " + dir / "missing.jpg");
    EXPECT_TRUE(FolderExists(dir / "out")) << "folders made before a failure stay";

    // A success clears what an earlier failure left.
    support::temp_dir::write(dir / "p.jpg", "x");
    EXPECT_TRUE(disk.CopyFile(dir / "p.jpg", dir / "out"));
    EXPECT_EQ(disk.GetStatusText(), "");

    CStdDiskObject plain;
    // With no path to name, the text ends after the number, without a trailing blank.
    plain.ReportError(13, "");
    EXPECT_EQ(plain.GetStatusText(), "errno: 13");
    plain.ClearError();
    EXPECT_EQ(plain.GetStatusText(), "");
}

TEST(CStdDiskObject, CopyOverwritesAndKeepsTheSourceTimes) {
    support::temp_dir dir;
    support::temp_dir::write(dir / "p.jpg", std::string(150000, 'n'));
    support::temp_dir::write(dir / "out/p.jpg", "older copy");
    // The fractions, .25 and .5 seconds, make a copy that keeps only whole seconds fail.
    timespec access = Seconds(1000000000, 250000000), write = Seconds(1100000000, 500000000);
    ASSERT_TRUE(SetFileTimes(dir / "p.jpg", nullptr, &access, &write));

    CStdDiskObject disk;
    ASSERT_TRUE(disk.CopyFile(dir / "p.jpg", dir / "out"));
    timespec copyAccess{}, copyWrite{};
    // Before reading the copy, which moves its access time.
    ASSERT_TRUE(GetFileTimes(dir / "out/p.jpg", nullptr, &copyAccess, &copyWrite));
    EXPECT_EQ(copyAccess.tv_sec, access.tv_sec);
    EXPECT_EQ(copyAccess.tv_nsec, access.tv_nsec);
    EXPECT_EQ(copyWrite.tv_sec, write.tv_sec);
    EXPECT_EQ(copyWrite.tv_nsec, write.tv_nsec);
    EXPECT_EQ(support::temp_dir::read(dir / "out/p.jpg"), std::string(150000, 'n'));
}

TEST(CopyFileKeepingTimes, AFailedCopyLeavesTheTargetAndTellsWhy) {
    support::temp_dir dir;
    support::temp_dir::write(dir / "target.jpg", "kept");
    int error = 0;
    // The target must not be opened for writing until the source is known to be readable, because
    // opening it with truncation would already lose "kept".
    EXPECT_FALSE(CopyFileKeepingTimes(dir / "none.jpg", dir / "target.jpg", &error));
    EXPECT_EQ(error, ENOENT);
    EXPECT_EQ(support::temp_dir::read(dir / "target.jpg"), "kept");
    // A folder cannot be read as a file: nothing is half-written over the target.
    ASSERT_TRUE(CreateFolderPath(dir / "folder"));
    // Cleared so that the number left by the previous case cannot satisfy the next check.
    error = 0;
    // Linux lets a folder be opened for reading and reports EISDIR only at the first read, so a
    // successful open does not yet prove that the source is usable.
    EXPECT_FALSE(CopyFileKeepingTimes(dir / "folder", dir / "target.jpg", &error));
    EXPECT_EQ(error, EISDIR);
    EXPECT_EQ(support::temp_dir::read(dir / "target.jpg"), "kept");
    // A pipe named like a photo would block a reader for ever: refused at once.
    ASSERT_EQ(mkfifo((dir / "pipe.jpg").c_str(), 0600), 0);
    error = 0;
    EXPECT_FALSE(CopyFileKeepingTimes(dir / "pipe.jpg", dir / "target.jpg", &error));
    EXPECT_EQ(error, EINVAL);
    EXPECT_EQ(support::temp_dir::read(dir / "target.jpg"), "kept");
}

// Relative paths resolve against the working folder, which only a fresh process may change.
TEST(CStdDiskObject, QualifiesRelativePathsAgainstTheWorkingFolder) {
    if (support::run_test_in_child()) return;
    support::temp_dir dir;
    ASSERT_TRUE(CreateFolderPath(dir / "top/work"));
    ASSERT_EQ(chdir((dir / "top/work").c_str()), 0);
    // Each rfind cuts one level: with /tmp/t/top/work as the working folder, top is /tmp/t/top and
    // root is /tmp/t. The expected paths are built from these and not from dir, whose spelling may
    // differ where links are involved.
    std::string here = WorkingFolder();  // the temporary folder with its links resolved
    std::string top = here.substr(0, here.rfind('/'));
    std::string root = top.substr(0, top.rfind('/'));

    CStdDiskObject disk;
    struct Case {
        const char* path;
        std::string want;
    } cases[] = {
        {"a/b.jpg", here + "/a/b.jpg"}, {"../x/y.jpg", top + "/x/y.jpg"}, {"../../z.jpg", root + "/z.jpg"},
        {"/abs/p.jpg", "/abs/p.jpg"},   {"b.jpg", here + "/b.jpg"},
    };
    // None of the relative paths exists at this point, so qualifying them cannot depend on the
    // file being there.
    for (const Case& c : cases) {
        std::string path = c.path;
        disk.QualifyPath(path);
        EXPECT_EQ(path, c.want) << c.path;
    }
    std::string folder = "../made";
    // Unlike QualifyPath, the folder form ends its result with a slash. An empty name stays empty
    // and does not turn into the working folder.
    disk.QualifyDirectory(folder);
    EXPECT_EQ(folder, top + "/made/");
    std::string empty;
    disk.QualifyDirectory(empty);
    EXPECT_EQ(empty, "");
    EXPECT_EQ(disk.GetFileName("../x/y.jpg"), "y.jpg");
    // Nothing follows the last slash, so there is no file name.
    EXPECT_EQ(disk.GetFileName("x/"), "");

    // Made and copied through relative paths, the working folder stays where it was.
    support::temp_dir::write(here + "/photo.jpg", "p");
    EXPECT_TRUE(disk.CreateDirectory("../level1/level2"));
    EXPECT_TRUE(FolderExists(top + "/level1/level2"));
    EXPECT_TRUE(disk.CopyFile("photo.jpg", "../level1/level2"));
    EXPECT_EQ(support::temp_dir::read(top + "/level1/level2/photo.jpg"), "p");
    EXPECT_EQ(WorkingFolder(), here);
}
