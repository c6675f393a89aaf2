/*
 * Exercises the functions of core/file.h on real files below a temporary folder and compares what
 * is left on disk. The ordinary tests call a function and read the result back through
 * support::temp_dir or names_in. The test of an interrupted atomic write needs two processes: the
 * child arms rename_pause_fd, so its write_file stops in the interposed rename below, and a byte
 * through a pipe tells the parent when to look at the temporary file and kill it.
 */
#include "core/file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "support/temp_dir.h"

namespace fs = std::filesystem;

// The atomic-write test stops a child process between its write and its rename. rename is
// interposed for this test program: unarmed it is the system call itself.
namespace {
// Below zero means unarmed. The child sets it after the fork, so only its own copy changes and
// renames in the parent go on as usual.
int rename_pause_fd = -1;  // armed in the child only
}

// A definition in the program is found before the C library's, so the rename inside write_file
// lands here. That needs the plain C symbol name, hence extern "C".
extern "C" int rename(const char* from, const char* to) {
    if (rename_pause_fd >= 0) {
        // The value of the byte carries nothing; its arrival tells the parent that write_file has
        // got as far as the rename.
        char c = 1;
        (void)!::write(rename_pause_fd, &c, 1);
        // pause returns after a handled signal, so it is repeated: once armed, this function never
        // returns.
        for (;;) pause();
    }
    // The system call is made directly, because calling rename by name would come back to this
    // function.
    return int(syscall(SYS_rename, from, to));
}

namespace {

// Directory order is not fixed, so the names are sorted before a comparison. Names with a leading
// dot are included, which is what makes a forgotten temporary file show up; subfolders are listed
// but not entered.
std::vector<std::string> names_in(const std::string& dir) {
    std::vector<std::string> names;
    for (auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// GoogleTest builds a new fixture object for each test, so a test can compare the whole folder
// listing with just the names it made itself.
struct Files : ::testing::Test {
    support::temp_dir dir;
};

TEST_F(Files, BoundedReadAtAndPastTheLimit) {
    std::string path = dir / "ten";
    support::temp_dir::write(path, "0123456789");
    support::temp_dir::write(dir / "empty", "");
    struct read_case {
        std::string path;
        uint64_t limit;
        bool ok;
    };
    // The limit is inclusive: ten bytes pass with a limit of 10 and fail with 9, and an empty file
    // passes even with 0. A folder fails however large the limit is.
    const read_case cases[] = {
        {path, 10, true},
        {path, 11, true},
        {path, 9, false},
        {path, 0, false},
        {dir / "empty", 0, true},
        {dir / "missing", 100, false},
        {dir.path(), 1 << 20, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path + " limit " + std::to_string(c.limit));
        // A failed read must leave the caller's string as it was, so it starts with recognisable
        // text.
        std::string s = "untouched";
        EXPECT_EQ(read_file(c.path.c_str(), s, c.limit), c.ok);
        if (c.ok) EXPECT_EQ(s, support::temp_dir::read(c.path));
        else EXPECT_EQ(s, "untouched");

        inline_buffer b;
        EXPECT_EQ(read_file(c.path.c_str(), b, c.limit), c.ok);
        // Both outputs start with values that are no valid result, so the checks for null and 0
        // show that a failure sets them too.
        char* data = reinterpret_cast<char*>(1);
        uint64_t size = 1;
        EXPECT_EQ(read_whole_file(c.path.c_str(), c.limit, data, size), c.ok);
        if (c.ok) {
            EXPECT_EQ(std::string(data, size), support::temp_dir::read(c.path));
        } else {
            EXPECT_EQ(data, nullptr);
            EXPECT_EQ(size, 0u);
        }
        // The caller owns the array. After a failure the pointer is null, which delete[] accepts.
        delete[] data;
    }
}

// Opening a FIFO for reading normally blocks until a writer opens it, so a mistake here would
// appear as a hanging test, not as a failed check.
TEST_F(Files, FifoIsNeitherOpenedByStatNorRead) {
    std::string fifo = dir / "pipe";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    file_info info;
    EXPECT_TRUE(stat_file(fifo.c_str(), info));  // returns at once: no writer is ever coming
    std::string s;
    EXPECT_FALSE(read_file(fifo.c_str(), s));
}

TEST_F(Files, Stat) {
    std::string file = dir / ".hidden";
    support::temp_dir::write(file, "abc");
    file_info info;
    ASSERT_TRUE(stat_file(file.c_str(), info));
    EXPECT_EQ(info.path, substring(file));
    EXPECT_EQ(info.size, 3);
    EXPECT_EQ(info.flags, uint32_t(file_info::hidden));
    EXPECT_EQ(info.file_index, 0u);
    // FILETIME of a file written now lies well after 2020-01-01 (132223104000000000).
    EXPECT_GT(info.modification_time, 132223104000000000LL);
    EXPECT_GT(info.creation_time, 132223104000000000LL);

    // The record still holds the hidden flag from the call above; exact equality shows that old
    // flags do not survive.
    ASSERT_TRUE(stat_file(dir.path().c_str(), info));
    EXPECT_EQ(info.flags, uint32_t(file_info::directory));
    EXPECT_FALSE(stat_file((dir / "missing").c_str(), info));
}

TEST_F(Files, WritePlainAndAtomic) {
    std::string target = dir / "t.txt";
    EXPECT_TRUE(write_file(target.c_str(), "first", 5, 0));
    EXPECT_EQ(support::temp_dir::read(target), "first");
    chmod(target.c_str(), 0640);
    // The text contains the flags, so the second round cannot pass on content left by the first.
    for (uint32_t flags : {uint32_t(write_atomic), uint32_t(write_atomic | write_flush)}) {
        std::string text = "atomic " + std::to_string(flags);
        EXPECT_TRUE(write_file(target.c_str(), text.data(), text.size(), flags));
        EXPECT_EQ(support::temp_dir::read(target), text);
    }
    struct stat st {};
    ASSERT_EQ(stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);                                 // the replacement keeps the permissions
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"t.txt"});  // no temporary file left
}

TEST_F(Files, AtomicWriteFailureLeavesOldFileAndNoTemporary) {
    std::string target = dir / "t.txt";
    support::temp_dir::write(target, "old");
    // Every temporary name taken: nothing is written.
    std::vector<std::string> taken;
    // These are the names that write_file tries: a dot, the process id in hex, the attempt from 0
    // to 9 and ".tmp". Process 4660 would use ".12340.tmp" first.
    for (int attempt = 0; attempt < 10; ++attempt) {
        char name[64];
        std::snprintf(name, sizeof name, ".%x%d.tmp", unsigned(getpid()), attempt);
        support::temp_dir::write(dir / name, "");
        taken.push_back(name);
    }
    EXPECT_FALSE(write_file(target.c_str(), "new", 3, write_atomic));
    EXPECT_EQ(support::temp_dir::read(target), "old");
    // The names must be free again, or the next write would fail before it reached its rename.
    for (auto& t : taken) fs::remove(dir / t);

    // The rename cannot replace a folder: the temporary file goes again.
    std::string folder = dir / "sub";
    fs::create_directory(folder);
    support::temp_dir::write(folder + "/keep", "k");
    EXPECT_FALSE(write_file(folder.c_str(), "new", 3, write_atomic));
    EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"sub", "t.txt"}));
    // The temporary file belongs beside its target, so a missing parent folder already stops its
    // creation.
    EXPECT_FALSE(write_file((dir / "no/such/folder").c_str(), "x", 1, write_atomic));
}

TEST_F(Files, AtomicWriteKilledBeforeTheRenameLeavesTheOldContent) {
    std::string target = dir / "doc.txt";
    support::temp_dir::write(target, "old content");
    std::string big(1 << 20, 'n');
    int pipe_fds[2];
    ASSERT_EQ(pipe(pipe_fds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child must end inside this block. If it returned, it would run the remaining tests a
    // second time.
    if (child == 0) {
        close(pipe_fds[0]);
        rename_pause_fd = pipe_fds[1];
        write_file(target.c_str(), big.data(), big.size(), write_atomic);
        _exit(3);  // not reached: the child is killed inside the rename
    }
    // With the parent's copy of the write end closed, a child that dies early makes the read below
    // return 0 instead of blocking for good.
    close(pipe_fds[1]);
    char c = 0;
    ASSERT_EQ(read(pipe_fds[0], &c, 1), 1);  // the new bytes are written; the rename waits
    close(pipe_fds[0]);
    char temp_name[64];
    // The name carries the child's process id, and 0 for the first attempt.
    std::snprintf(temp_name, sizeof temp_name, ".%x0.tmp", unsigned(child));
    EXPECT_EQ(fs::file_size(dir / temp_name), big.size());
    // SIGKILL cannot be caught, so no cleanup code runs in the child and the folder stays as the
    // interrupted write left it.
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(support::temp_dir::read(target), "old content");
}

TEST_F(Files, CreateDirectories) {
    std::string deep = dir / "a/b";
    EXPECT_TRUE(create_directories(deep.c_str()));
    EXPECT_TRUE(is_directory(deep.c_str()));
    EXPECT_FALSE(create_directories(deep.c_str()));  // it exists now
    // A trailing slash is accepted, and both missing levels are made.
    EXPECT_TRUE(create_directories((dir / "c/d/").c_str()));
    EXPECT_FALSE(create_directories("relative/path"));
}

TEST_F(Files, SmallOperations) {
    std::string a = dir / "a", b = dir / "b", sub = dir / "sub";
    support::temp_dir::write(a, "A");
    support::temp_dir::write(b, "B");
    EXPECT_TRUE(is_file(a.c_str()));
    EXPECT_FALSE(is_directory(a.c_str()));
    EXPECT_TRUE(rename_file(a.c_str(), b.c_str()));  // replaces b
    EXPECT_EQ(support::temp_dir::read(b), "A");
    EXPECT_TRUE(create_directory(sub.c_str()));
    EXPECT_FALSE(create_directory(sub.c_str()));
    EXPECT_FALSE(is_file(sub.c_str()));
    EXPECT_TRUE(delete_file(b.c_str()));
    EXPECT_FALSE(delete_file(b.c_str()));
    EXPECT_TRUE(remove_directory(sub.c_str()));
    // real_path appends to the string it is given and accepts a path that does not exist.
    std::string resolved = "x:";
    EXPECT_TRUE(real_path("/some/where", resolved));
    EXPECT_EQ(resolved, "x:/some/where");
    // The working folder belongs to the whole process, so it is put back for the tests that
    // follow.
    std::string here = current_directory();
    EXPECT_TRUE(set_current_directory(dir.path().c_str()));
    // The system reports the working folder with symbolic links resolved, so the expected path is
    // resolved as well.
    EXPECT_EQ(fs::path(current_directory()), fs::canonical(dir.path()));
    EXPECT_TRUE(set_current_directory(here.c_str()));
}

}  // namespace
