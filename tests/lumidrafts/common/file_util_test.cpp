/*
 * Checks file helpers on a real file system: existence, size, times, write permission, renaming,
 * creating folders, copying, backup and listing. The tests work in temporary folders of their own
 * and read the outcome back through stat, other helpers or the file's content. Failures show in
 * the return value, such as -1 for a size and 0 for a creation time, and the disk object also
 * keeps the path or error number of its last failure.
 */
#include "lumidrafts/common/file_util.h"
#include "lumidrafts/common/std_disk_object.h"

#include "support/child_run.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sys/stat.h>

TEST(FileStatus, FilesAndFolders) {
    support::temp_dir dir;
    support::temp_dir::write(dir / "a.jpg", "12345");
    EXPECT_TRUE(FileExists(dir / "a.jpg"));
    // FileExists rejects folders just as FolderExists rejects files, so neither alone tells
    // whether a name is free.
    EXPECT_FALSE(FileExists(dir.path()));
    EXPECT_FALSE(FileExists(dir / "missing"));
    EXPECT_TRUE(FolderExists(dir.path()));
    EXPECT_TRUE(FolderExists(dir.path() + "/"));
    EXPECT_TRUE(FolderExists("/"));
    EXPECT_FALSE(FolderExists(dir / "a.jpg"));
    EXPECT_EQ(GetFileSize(dir / "a.jpg"), 5);
    EXPECT_EQ(GetFileSize(dir / "missing"), -1);
    EXPECT_EQ(GetFileSizeW(u"/no/such/file"), -1);
    EXPECT_GT(GetFileCreationTime(dir / "a.jpg"), 0);
    EXPECT_EQ(GetFileCreationTime(dir / "missing"), 0);
    EXPECT_FALSE(IsSystemFile(dir / "a.jpg"));
}

TEST(FileStatus, WritableFlagAndReadOnlyTest) {
    if (support::run_test_unprivileged()) return;  // access() answers "writable" to the superuser
    support::temp_dir dir;
    std::string f = dir / "r.txt";
    support::temp_dir::write(f, "x");
    EXPECT_FALSE(IsFileReadOnly(f));
    ASSERT_TRUE(SetFileWritable(f, false));
    EXPECT_TRUE(IsFileReadOnly(f));
    ASSERT_TRUE(SetFileWritable(f, true));
    EXPECT_FALSE(IsFileReadOnly(f));
    // A missing file doesn't count as read-only, so false is no proof that the file can be
    // written.
    EXPECT_FALSE(IsFileReadOnly(dir / "missing"));
}

// Runs as whoever runs the tests, root included: no write bit at all means read-only.
TEST(FileStatus, FileWithoutWriteBitIsReadOnlyForEveryone) {
    support::temp_dir dir;
    std::string f = dir / "r.txt";
    support::temp_dir::write(f, "x");
    const struct {
        mode_t mode;
        bool readOnly;
    } cases[] = {{0444, true}, {0400, true}, {0, true}, {0600, false}, {0644, false}};
    for (const auto& c : cases) {
        ASSERT_EQ(chmod(f.c_str(), c.mode), 0);
        EXPECT_EQ(IsFileReadOnly(f), c.readOnly) << std::oct << c.mode;
    }
}

TEST(FileStatus, PermissionBitsFollowWritableFlag) {
    support::temp_dir dir;
    std::string f = dir / "r.txt";
    support::temp_dir::write(f, "x");
    struct stat st;
    ASSERT_TRUE(SetFileWritable(f, false));
    ASSERT_EQ(stat(f.c_str(), &st), 0);
    // 0222 covers the write bits of owner, group and others. Making a file read-only has to clear
    // all three, while making it writable only has to give the owner's back.
    EXPECT_EQ(st.st_mode & 0222, 0u);
    ASSERT_TRUE(SetFileWritable(f, true));
    ASSERT_EQ(stat(f.c_str(), &st), 0);
    EXPECT_NE(st.st_mode & S_IWUSR, 0u);
    EXPECT_FALSE(SetFileWritable(dir / "missing", true));
}

TEST(FileTimes, WriteTimeRoundTripsAndNullLeavesAlone) {
    support::temp_dir dir;
    std::string f = dir / "t.txt";
    support::temp_dir::write(f, "x");
    timespec creation{}, access{}, write{};
    ASSERT_TRUE(GetFileTimes(f, &creation, &access, &write));
    // The odd 500 nanoseconds show that the time isn't cut to whole seconds on its way to the file
    // and back.
    timespec old{1000000000, 500};
    // A null time is left as it is when setting, and simply not reported when getting. The access
    // time read before and after therefore has to agree.
    ASSERT_TRUE(SetFileTimes(f, nullptr, nullptr, &old));
    timespec access2{}, write2{};
    ASSERT_TRUE(GetFileTimes(f, nullptr, &access2, &write2));
    EXPECT_EQ(write2.tv_sec, old.tv_sec);
    EXPECT_EQ(write2.tv_nsec, old.tv_nsec);
    EXPECT_EQ(access2.tv_sec, access.tv_sec);
    EXPECT_TRUE(GetFileTimes(dir.path(), nullptr, nullptr, &write));
    EXPECT_FALSE(GetFileTimes(dir / "missing", nullptr, nullptr, &write));
    EXPECT_FALSE(SetFileTimes(dir / "missing", nullptr, nullptr, &old));
}

TEST(FileChanges, RemoveRenameHidden) {
    support::temp_dir dir;
    support::temp_dir::write(dir / "a", "1");
    // Renaming a file to its own name counts as success and must not lose it, since the next line
    // needs it.
    EXPECT_TRUE(RenameFile(dir / "a", dir / "a"));
    EXPECT_TRUE(RenameFile(dir / "a", dir / "b"));
    EXPECT_TRUE(FileExists(dir / "b"));
    EXPECT_FALSE(RenameFile(dir / "a", dir / "c"));
    EXPECT_TRUE(RemoveFile(dir / "b"));
    EXPECT_FALSE(RemoveFile(dir / "b"));
    support::temp_dir::write(dir / ".db", "1");
    support::temp_dir::write(dir / "db", "1");
    // A file is hidden when its name starts with a dot. The call succeeds where the name already
    // agrees with the wish and fails for "db", which would need another name to become hidden.
    EXPECT_TRUE(SetFileHidden(dir / ".db", true));
    EXPECT_TRUE(SetFileHidden(dir / "db", false));
    EXPECT_FALSE(SetFileHidden(dir / "db", true));
    EXPECT_FALSE(SetFileHidden(dir / "none", false));
}

TEST(CreateFolderPath, MakesEveryMissingLevel) {
    support::temp_dir dir;
    std::string deep = dir / "x/y/z";
    EXPECT_TRUE(CreateFolderPath(deep));
    EXPECT_TRUE(FolderExists(deep));
    // A folder that exists already counts as created, and a slash at the end does no harm.
    EXPECT_TRUE(CreateFolderPath(deep + "/"));
    support::temp_dir::write(dir / "file", "1");
    CStdDiskObject disk;
    EXPECT_FALSE(disk.CreateDirectory(dir / "file/sub"));
    // The reported path is the level that stood in the way, here the plain file, and not the
    // folder that was asked for.
    EXPECT_EQ(disk.GetLastErrorPath(), dir / "file");
    EXPECT_FALSE(CreateFolderPath(""));
}

TEST(CopyFileIntoFolder, CopiesUnderOwnNameAndReportsMissingSource) {
    support::temp_dir dir;
    support::temp_dir::write(dir / "p.jpg", std::string(200000, 'q'));
    CStdDiskObject disk;
    // The target names a folder, not a file: both of its levels are created and the copy keeps the
    // name p.jpg.
    ASSERT_TRUE(disk.CopyFile(dir / "p.jpg", dir / "out/deeper"));
    EXPECT_EQ(support::temp_dir::read(dir / "out/deeper/p.jpg"), std::string(200000, 'q'));
    EXPECT_FALSE(disk.CopyFile(dir / "missing.jpg", dir / "out"));
    EXPECT_EQ(disk.GetLastErrorNumber(), ENOENT);
    EXPECT_FALSE(disk.CopyFile("", dir / "out"));
    std::vector<std::string> names;
    ListFilesInFolder(dir / "out/deeper", "*", names);
    // The copy has to be alone in its folder, with no temporary file left beside it.
    EXPECT_EQ(names, std::vector<std::string>{"p.jpg"});
}

TEST(BackupFileToSubfolder, CopiesOnceAndNeverOverwrites) {
    support::temp_dir dir;
    support::temp_dir::write(dir / "p.jpg", "first");
    EXPECT_TRUE(BackupFileToSubfolder(dir / "p.jpg", "Originals"));
    EXPECT_EQ(support::temp_dir::read(dir / "Originals/p.jpg"), "first");
    support::temp_dir::write(dir / "p.jpg", "second");
    // The backup exists by now, so the call succeeds without copying. Replacing it would lose the
    // first content, which is the one worth keeping.
    EXPECT_TRUE(BackupFileToSubfolder(dir / "p.jpg", "Originals"));
    EXPECT_EQ(support::temp_dir::read(dir / "Originals/p.jpg"), "first");
    // A missing source also counts as success, so true doesn't prove that there is a backup.
    EXPECT_TRUE(BackupFileToSubfolder(dir / "absent.jpg", "Originals"));
    EXPECT_FALSE(FileExists(dir / "Originals/absent.jpg"));
}

TEST(ListFilesInFolder, MatchesFilesOnly) {
    support::temp_dir dir;
    support::temp_dir::write(dir / "a.jpg", "");
    support::temp_dir::write(dir / "b.JPG", "");
    support::temp_dir::write(dir / "c.png", "");
    ASSERT_TRUE(CreateFolderPath(dir / "d.jpg"));
    // The entry shows that names are added to the list and don't replace it. Of the four names in
    // the folder only a.jpg may join: b.JPG differs in case, c.png doesn't match and d.jpg is a
    // folder.
    std::vector<std::string> names{"kept"};
    ListFilesInFolder(dir.path(), "*.jpg", names);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"a.jpg", "kept"}));
    std::vector<std::string> none;
    ListFilesInFolder(dir / "missing", "*", none);
    EXPECT_TRUE(none.empty());
}
