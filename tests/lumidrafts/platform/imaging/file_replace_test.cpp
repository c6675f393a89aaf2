// Replacing a file through a temporary file beside it: links, modes, owners and the umask, and
// failures that must be reported, leave the old file as it was and no temporary file behind.
#include "lumidrafts/platform/imaging/file_replace.h"

#include "support/child_run.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;
using support::temp_dir;

mode_t ModeOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : mode_t(-1);
}

// Everything under the folder by relative name: folders end in '/', links in '@'.
std::set<std::string> Tree(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(folder)) {
        std::string name = e.path().lexically_relative(folder).string();
        if (e.is_symlink()) name += "@";
        else if (e.is_directory()) name += "/";
        names.insert(name);
    }
    return names;
}

void WriteFile(const std::string& path, const std::string& text, mode_t mode) {
    temp_dir::write(path, text);
    ASSERT_EQ(::chmod(path.c_str(), mode), 0) << path;
}

// What a folder holds before a case: each returns the path handed to the writer.
std::string NewFile(const temp_dir& d) { return d / "new.txt"; }
template <mode_t kMode>
std::string OldFile(const temp_dir& d) {
    WriteFile(d / "f", "old", kMode);
    return d / "f";
}
std::string LinkToOldFile(const temp_dir& d) {
    fs::create_directory(d / "real");
    WriteFile(d / "real/photo", "old", 0640);
    fs::create_symlink("real/photo", d / "link");
    return d / "link";
}
std::string LinkToNothing(const temp_dir& d) {
    fs::create_symlink("made", d / "link");
    return d / "link";
}
std::string FileInUnwritableFolder(const temp_dir& d) {
    fs::create_directory(d / "ro");
    WriteFile(d / "ro/f", "old", 0644);
    EXPECT_EQ(::chmod((d / "ro").c_str(), 0555), 0);
    return d / "ro/f";
}
std::string FileInMissingFolder(const temp_dir& d) { return d / "none/f"; }
std::string Folder(const temp_dir& d) {
    fs::create_directory(d / "sub");
    return d / "sub";
}

// Writers handed the temporary file's descriptor.
bool WriteNew(int fd) { return WriteFully(fd, "new", 3); }
bool WritePartThenRunOutOfSpace(int fd) {
    WriteFully(fd, "partial", 7);
    errno = ENOSPC;
    return false;
}
bool FailWithoutErrorNumber(int) { return false; }

struct Case {
    const char* name;
    mode_t umask;
    std::string (*setUp)(const temp_dir&);
    bool (*write)(int fd);
    int error;  // 0 when the replacement succeeds
    // The file checked afterwards, what it holds and its mode; and all the folder holds then.
    const char* file;
    const char* content;
    mode_t mode;
    std::set<std::string> tree;
};

// clang-format off
const Case kCases[] = {
    {"a new file gets the umask's mode", 027, NewFile, WriteNew, 0, "new.txt", "new", 0640, {"new.txt"}},
    {"a new file under another umask", 002, NewFile, WriteNew, 0, "new.txt", "new", 0664, {"new.txt"}},
    {"an existing file keeps its mode", 077, OldFile<0604>, WriteNew, 0, "f", "new", 0604, {"f"}},
    {"a setgid file keeps the bit", 022, OldFile<02640>, WriteNew, 0, "f", "new", 02640, {"f"}},
    {"a link is followed and stays a link", 022, LinkToOldFile, WriteNew, 0, "real/photo", "new", 0640,
     {"link@", "real/", "real/photo"}},
    {"a link to nothing yet makes the file it names", 022, LinkToNothing, WriteNew, 0, "made", "new", 0644,
     {"link@", "made"}},
    {"an unwritable folder fails", 022, FileInUnwritableFolder, WriteNew, EACCES, "ro/f", "old", 0644,
     {"ro/", "ro/f"}},
    {"a missing folder fails", 022, FileInMissingFolder, WriteNew, ENOENT, nullptr, nullptr, 0, {}},
    {"a read-only file is refused", 022, OldFile<0444>, WriteNew, EACCES, "f", "old", 0444, {"f"}},
    {"a folder is refused", 022, Folder, WriteNew, EISDIR, nullptr, nullptr, 0, {"sub/"}},
    {"a write that reports failure fails with its error", 022, OldFile<0640>, WritePartThenRunOutOfSpace, ENOSPC,
     "f", "old", 0640, {"f"}},
    {"a write that fails without an error number still fails", 022, OldFile<0640>, FailWithoutErrorNumber, EIO,
     "f", "old", 0640, {"f"}},
};
// clang-format on

TEST(FileReplace, EachCaseReplacesOrFailsLeavingTheOldFile) {
    // Access rights do not bind the superuser: the folder and read-only cases run as nobody.
    if (support::run_test_unprivileged()) return;
    const mode_t kept = ::umask(022);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        temp_dir dir;
        std::string path = c.setUp(dir);
        ::umask(c.umask);
        int error = -1;
        bool ok = ReplaceFileThrough(path, c.write, &error);
        ::umask(022);
        if (c.error == 0) {
            EXPECT_TRUE(ok);
        } else {
            EXPECT_FALSE(ok);
            EXPECT_EQ(error, c.error) << std::strerror(error);
        }
        if (c.file != nullptr) {
            EXPECT_EQ(temp_dir::read(dir / c.file), c.content);
            EXPECT_EQ(ModeOf(dir / c.file), c.mode) << std::oct << ModeOf(dir / c.file);
        }
        for (const auto& e : fs::recursive_directory_iterator(dir.path()))
            if (e.is_directory() && !e.is_symlink()) ::chmod(e.path().c_str(), 0755);
        EXPECT_EQ(Tree(dir.path()), c.tree);  // no temporary file is left, a link stays a link
    }
    ::umask(kept);
}

// A file system that takes only part of the bytes: the writer goes on after a short write and
// reports the failure that ends it.
TEST(FileReplace, AShortWriteThatCannotBeFinishedFails) {
    temp_dir dir;
    std::string path = dir / "f";
    WriteFile(path, "old", 0640);
    rlimit before{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    rlimit small = before;
    small.rlim_cur = 4096;
    struct sigaction ignore {
    }, previous{};
    ignore.sa_handler = SIG_IGN;
    ASSERT_EQ(::sigaction(SIGXFSZ, &ignore, &previous), 0);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    int error = 0;
    bool ok = ReplaceFileContents(path, std::string(10000, 'x'), &error);
    ::setrlimit(RLIMIT_FSIZE, &before);
    ::sigaction(SIGXFSZ, &previous, nullptr);
    EXPECT_FALSE(ok);
    EXPECT_EQ(error, EFBIG);
    EXPECT_EQ(temp_dir::read(path), "old");
    EXPECT_EQ(Tree(dir.path()), std::set<std::string>{"f"});
}

// The superuser replacing another user's file gives it back to that user, set-id bits kept
// (a change of owner clears them, so the mode must come after it).
TEST(FileReplace, AnotherUsersFileKeepsItsOwnerGroupAndSetgidBit) {
    if (::geteuid() != 0) GTEST_SKIP() << "only the superuser may give a file to another user";
    const passwd* nobody = ::getpwnam("nobody");
    ASSERT_NE(nobody, nullptr);
    temp_dir dir;
    std::string path = dir / "f";
    temp_dir::write(path, "old");
    ASSERT_EQ(::chown(path.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    ASSERT_EQ(::chmod(path.c_str(), 02775), 0);
    ASSERT_TRUE(ReplaceFileContents(path, "new"));
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, nobody->pw_uid);
    EXPECT_EQ(st.st_gid, nobody->pw_gid);
    EXPECT_EQ(st.st_mode & 07777, 02775u);
    EXPECT_EQ(temp_dir::read(path), "new");
}

// Writers that open the temporary file by name may make it anew with a mode of their own; the
// replacement gives it the target's mode again. One never committed leaves nothing behind.
TEST(FileReplacement, AWriterByNameGetsTheTargetsModeAndAnUncommittedOneLeavesNothing) {
    temp_dir dir;
    std::string path = dir / "f";
    WriteFile(path, "old", 0640);
    {
        CFileReplacement discarded(path);
        ASSERT_TRUE(discarded.IsOpen());
        ASSERT_TRUE(discarded.Write("never", 5));
    }
    EXPECT_EQ(temp_dir::read(path), "old");
    EXPECT_EQ(Tree(dir.path()), std::set<std::string>{"f"});

    CFileReplacement replacement(path);
    ASSERT_TRUE(replacement.IsOpen());
    EXPECT_EQ(ModeOf(replacement.TempPath()), 0600u);  // private while half-written
    ASSERT_TRUE(replacement.CloseFile());
    ASSERT_EQ(::unlink(replacement.TempPath().c_str()), 0);
    WriteFile(replacement.TempPath(), "by name", 0666);
    ASSERT_TRUE(replacement.Commit());
    EXPECT_EQ(temp_dir::read(path), "by name");
    EXPECT_EQ(ModeOf(path), 0640u);
    EXPECT_EQ(Tree(dir.path()), std::set<std::string>{"f"});
}

}  // namespace
