/*
 * Saves through FileOutStream onto real files in a temporary folder and checks what the disk holds
 * afterwards: text, mode, owner, inode and leftover temporary files. The save() helper cuts a text
 * into blocks, writes them, finishes the stream and hands back its result. A hook set with
 * set_save_test_hook sees the steps of a save and can fail one by returning an errno value; it
 * stays set until cleared, which the fixture does after its tests. The kill test starts this same
 * program as a child whose hook kills it at a chosen step, then checks the target's text.
 */
#include "vantrel/ui/atomic_save.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "support/child_run.h"
#include "support/temp_dir.h"

extern char** environ;

namespace {

using support::temp_dir;

struct save_outcome {
    bool saved = false;
    std::string message;
    int32_t code = -1;
    int refreshes = 0;
};

// A block of 0 writes the whole text in one call. An empty text makes no write call at all and
// goes straight to finish().
save_outcome save(const std::string& path, const std::string& text, int32_t atomic, int32_t clear_read_only = 0,
                  size_t block = 0) {
    save_outcome out;
    FileOutStream stream([&] { ++out.refreshes; }, path, atomic, clear_read_only);
    if (block == 0) block = text.size() ? text.size() : 1;
    for (size_t at = 0; at < text.size(); at += block)
        stream.write(text.data() + at, std::min(block, text.size() - at));
    // The loop does not look at what write() reports, so a failed block has to come out here,
    // through finish().
    out.saved = stream.finish(out.message, out.code);
    return out;
}

// Goes by the prefix alone, so a name such as ".quilt" is returned too, although it is no
// temporary file of a save.
std::vector<std::string> temporaries(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) {
        const std::string name = e.path().filename().string();
        if (name.rfind(".quil", 0) == 0) names.push_back(name);
    }
    return names;
}

// The mask drops the file type bits and keeps the permissions with setuid, setgid and sticky.
// stat() follows a symlink, so a link reports the mode of its target.
mode_t mode_of(const std::string& path) {
    struct stat st {};
    stat(path.c_str(), &st);
    return st.st_mode & 07777;
}

class AtomicSave : public ::testing::Test {
protected:
    // TearDown also runs when an ASSERT leaves the test early, so a failing hook cannot leak into
    // the next test.
    void TearDown() override { set_save_test_hook(nullptr); }
    temp_dir dir;
};

TEST_F(AtomicSave, ReplacesTheFileAndKeepsItsModeAndOwner) {
    const std::string target = dir / "a.txt";
    temp_dir::write(target, "old text");
    chmod(target.c_str(), 0640);
    // As root the owner to keep can be anyone's; otherwise our own.
    const uid_t uid = geteuid() == 0 ? 4321 : geteuid();
    const gid_t gid = geteuid() == 0 ? 4322 : getegid();
    ASSERT_EQ(chown(target.c_str(), uid, gid), 0);
    struct stat before {};
    stat(target.c_str(), &before);

    // The text has 28 characters, so blocks of 5 make five full writes and a last one of 3.
    save_outcome out = save(target, "new text, longer than before", 1, 0, 5);
    EXPECT_TRUE(out.saved) << out.message;
    EXPECT_EQ(out.code, save_ok);
    EXPECT_EQ(out.refreshes, 1);
    EXPECT_EQ(temp_dir::read(target), "new text, longer than before");
    struct stat after {};
    stat(target.c_str(), &after);
    // The old file and the temporary one exist side by side until the rename, so the new file
    // cannot have been given the old inode number by reuse.
    EXPECT_NE(after.st_ino, before.st_ino);  // replaced, not rewritten
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    EXPECT_EQ(after.st_uid, uid);
    EXPECT_EQ(after.st_gid, gid);
    EXPECT_TRUE(temporaries(dir.path()).empty());
}

TEST_F(AtomicSave, TheTemporaryFileIsHiddenLockedAndPrivateWhileWritten) {
    const std::string target = dir / "a.txt";
    temp_dir::write(target, "old");
    FileOutStream stream(nullptr, target, 1, 0);
    // Asked for before the first write: the temporary file is there as soon as the stream has been
    // constructed.
    const std::string temp = stream.temporaryPath();
    ASSERT_FALSE(temp.empty());
    const std::string name = std::filesystem::path(temp).filename().string();
    EXPECT_EQ(name.rfind(".quil", 0), 0u);
    EXPECT_EQ(name.substr(name.size() - 4), ".tmp");
    // Until the save is finished only the owner may read the new text, whatever mode the target
    // has.
    EXPECT_EQ(mode_of(temp), 0600u);
    // Another save of the folder meanwhile leaves a file that is being written alone.
    remove_stale_save_files(dir.path());
    EXPECT_TRUE(std::filesystem::exists(temp));
    stream.write("new", 3);
    std::string message;
    int32_t code = -1;
    EXPECT_TRUE(stream.finish(message, code));
    EXPECT_EQ(temp_dir::read(target), "new");
    EXPECT_FALSE(std::filesystem::exists(temp));
}

TEST_F(AtomicSave, ANewFileGetsTheUmaskModeNotThePrivateOne) {
    // A new file starts from 0666, and 0666 without the bits of 027 is 0640. The mask belongs to
    // the whole process, so it is put back before anything is checked.
    const mode_t old_mask = umask(027);
    save_outcome out = save(dir / "new.txt", "hello", 1);
    umask(old_mask);
    EXPECT_TRUE(out.saved) << out.message;
    EXPECT_EQ(temp_dir::read(dir / "new.txt"), "hello");
    EXPECT_EQ(mode_of(dir / "new.txt"), 0640u);
}

TEST_F(AtomicSave, ReadOnlyTargets) {
    struct row {
        int32_t atomic, clear;
        bool saved;
        int32_t code;
        const char* message;  // "%" stands for the target path
    };
    const row rows[] = {
        {0, 0, false, save_write_protected, "% is write-protected"},
        {1, 0, false, save_write_protected, "Access Denied"},
        {0, 1, true, save_ok, ""},
        {1, 1, true, save_ok, ""},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(::testing::Message() << "atomic " << r.atomic << " clear " << r.clear);
        const std::string target = dir / "ro.txt";
        // A row that was refused leaves the file at 0444, which would stop the next write of
        // "old". In the first row there is no file yet and the failing chmod does no harm.
        chmod(target.c_str(), 0644);
        temp_dir::write(target, "old");
        chmod(target.c_str(), 0444);
        save_outcome out = save(target, "new", r.atomic, r.clear);
        EXPECT_EQ(out.saved, r.saved);
        EXPECT_EQ(out.code, r.code);
        std::string expected = r.message;
        // "Access Denied" has no "%" and is compared as it stands.
        if (const size_t at = expected.find('%'); at != std::string::npos) expected.replace(at, 1, target);
        EXPECT_EQ(out.message, expected);
        EXPECT_EQ(temp_dir::read(target), r.saved ? "new" : "old");
        // Cleared once, the file stays writable.
        EXPECT_EQ(mode_of(target), r.saved ? 0644u : 0444u);
        // A refused direct write did not touch the file, so its state needs no refresh.
        EXPECT_EQ(out.refreshes, r.atomic == 0 && !r.saved ? 0 : 1);
        EXPECT_TRUE(temporaries(dir.path()).empty());
    }
}

TEST_F(AtomicSave, ASymlinkStaysAndTheFileItNamesIsReplaced) {
    std::filesystem::create_directory(dir / "real");
    const std::string real = dir / "real/file.txt";
    temp_dir::write(real, "old");
    std::filesystem::create_symlink(real, dir / "link.txt");
    save_outcome out = save(dir / "link.txt", "new", 1);
    EXPECT_TRUE(out.saved) << out.message;
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.txt"));
    EXPECT_EQ(temp_dir::read(real), "new");
    // The temporary file belongs beside the real file, since a rename works only within one file
    // system. Both folders are searched, so one left next to the link would be noticed as well.
    EXPECT_TRUE(temporaries(dir / "real").empty());
    EXPECT_TRUE(temporaries(dir.path()).empty());
}

TEST_F(AtomicSave, AnUnresolvableSymlinkIsCodeThreeAndWritesNothing) {
    std::filesystem::create_symlink(dir / "missing.txt", dir / "dangling.txt");
    // Two links that name each other never lead to a file, so resolving them fails in another way
    // than a missing target does.
    std::filesystem::create_symlink(dir / "loop2.txt", dir / "loop1.txt");
    std::filesystem::create_symlink(dir / "loop1.txt", dir / "loop2.txt");
    for (const char* name : {"dangling.txt", "loop1.txt"}) {
        SCOPED_TRACE(name);
        save_outcome out = save(dir / name, "new", 1);
        EXPECT_FALSE(out.saved);
        EXPECT_EQ(out.code, save_symlink);
        EXPECT_EQ(out.message, (dir / name) + " is a symlink");
        EXPECT_EQ(out.refreshes, 1);
    }
    // An open for writing that followed the dangling link would have created this file.
    EXPECT_FALSE(std::filesystem::exists(dir / "missing.txt"));
    EXPECT_TRUE(temporaries(dir.path()).empty());
    // The retry without the atomic option writes through the link.
    EXPECT_TRUE(save(dir / "dangling.txt", "new", 0).saved);
    EXPECT_EQ(temp_dir::read(dir / "missing.txt"), "new");
}

TEST_F(AtomicSave, FilesWrittenInPlace) {
    // A second hard link, and a target whose owner cannot be kept, both stay the same file.
    const std::string target = dir / "a.txt";
    temp_dir::write(target, "old");
    std::filesystem::create_hard_link(target, dir / "b.txt");
    struct stat before {};
    stat(target.c_str(), &before);
    save_outcome out = save(target, "new", 1);
    EXPECT_TRUE(out.saved) << out.message;
    // Both names share one inode. Replacing a.txt would have left "old" behind under b.txt, so
    // "new" here shows that the file itself was written.
    EXPECT_EQ(temp_dir::read(dir / "b.txt"), "new");
    struct stat after {};
    stat(target.c_str(), &after);
    EXPECT_EQ(after.st_ino, before.st_ino);

    const std::string other = dir / "other.txt";
    temp_dir::write(other, "old");
    stat(other.c_str(), &before);
    // Failing the keep_owner step with EPERM stands in for a file of another user, so the test
    // needs no second account. The save must still succeed, by writing into the existing file.
    set_save_test_hook([](save_step step, int64_t) { return step == save_step::keep_owner ? EPERM : 0; });
    out = save(other, "new", 1);
    EXPECT_TRUE(out.saved) << out.message;
    EXPECT_EQ(temp_dir::read(other), "new");
    stat(other.c_str(), &after);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_TRUE(temporaries(dir.path()).empty());
}

TEST_F(AtomicSave, AWriteFailureLeavesTheTargetAndNoTemporaryFile) {
    const std::string target = dir / "a.txt";
    temp_dir::write(target, "old text");
    // The 19 characters in blocks of 4 make five writes, and the second one fails. save() goes on
    // writing after that, so the first error has to last until finish() and must not be covered by
    // the later blocks.
    set_save_test_hook(
        [](save_step step, int64_t n) { return step == save_step::block_written && n == 2 ? ENOSPC : 0; });
    save_outcome out = save(target, "new text that fails", 1, 0, 4);
    EXPECT_FALSE(out.saved);
    EXPECT_EQ(out.code, save_failed);
    EXPECT_EQ(out.message, std::strerror(ENOSPC));
    EXPECT_EQ(out.refreshes, 1);
    EXPECT_EQ(temp_dir::read(target), "old text");
    EXPECT_TRUE(temporaries(dir.path()).empty());
}

TEST_F(AtomicSave, AFolderThatTakesNoNewFilesIsWrittenDirectly) {
    // A writable file in a folder without write access: there is no room for a temporary file.
    if (support::run_test_unprivileged()) return;
    const std::string target = dir / "a.txt";
    temp_dir::write(target, "old");
    // Without write permission the folder takes no new names, but the file in it can still be
    // written. These bits do not hold root back, hence the unprivileged run.
    chmod(dir.path().c_str(), 0500);
    save_outcome out = save(target, "new", 1);
    // Given back before the checks, so that the temporary folder can be emptied and removed even
    // when one of them fails.
    chmod(dir.path().c_str(), 0700);
    EXPECT_TRUE(out.saved) << out.message;
    EXPECT_EQ(temp_dir::read(target), "new");
}

TEST_F(AtomicSave, StaleTemporaryFilesOfAKilledSaveAreRemovedByTheNextSave) {
    temp_dir::write(dir / ".quil1f.tmp", "left over");
    // Shares the prefix but lacks the ".tmp" ending, so the clean-up has to leave it alone.
    temp_dir::write(dir / ".quilt", "not a temporary name");
    EXPECT_TRUE(save(dir / "a.txt", "new", 1).saved);
    EXPECT_EQ(temporaries(dir.path()), std::vector<std::string>{".quilt"});
}

// The kill test: a child saves a large file and is killed at a fixed point of the save.

constexpr size_t kBlock = 65536;
// 64 blocks of 65536 bytes make a text of 4 MiB.
constexpr size_t kBlocks = 64;

// One letter throughout: a target that is cut short or mixes 'o' and 'n' equals neither whole
// text.
std::string big_text(char fill) { return std::string(kBlock * kBlocks, fill); }

// Both variables must be set before the first call, which reads them once and keeps the values.
// The count matters for block_written alone; the other steps match whatever n is. SIGKILL cannot
// be caught, so no destructor or clean-up code runs, just as in a real kill.
int kill_at(save_step step, int64_t n) {
    static const int want_step = std::atoi(std::getenv("SAVE_KILL_STEP"));
    static const int64_t want_n = std::atoll(std::getenv("SAVE_KILL_COUNT"));
    if (static_cast<int>(step) == want_step && (step != save_step::block_written || n == want_n)) raise(SIGKILL);
    return 0;
}

// The DISABLED_ prefix keeps this out of a normal run; the parent test below asks for it by name.
// Started by hand without a target it skips itself.
TEST(AtomicSaveKill, DISABLED_SaveChild) {
    const char* target = std::getenv("SAVE_KILL_TARGET");
    if (!target) GTEST_SKIP();
    set_save_test_hook(kill_at);
    save(target, big_text('n'), 1, 0, kBlock);
    // Reached when the wanted step never came. The child then exits normally, which the parent
    // reports as a failure.
    set_save_test_hook(nullptr);
}

TEST(AtomicSaveKill, TheTargetIsAlwaysTheWholeOldOrTheWholeNewText) {
    temp_dir dir;
    const std::string target = dir / "big.txt";
    const std::string old_text = big_text('o');
    struct point {
        save_step step;
        int64_t count;
        bool expect_new;
    };
    const point points[] = {
        {save_step::block_written, 1, false},       {save_step::block_written, kBlocks / 2, false},
        {save_step::block_written, kBlocks, false}, {save_step::synced, 0, false},
        {save_step::before_rename, 0, false},       {save_step::after_rename, 0, true},
    };
    const std::string program = std::filesystem::read_symlink("/proc/self/exe").string();
    for (const point& p : points) {
        SCOPED_TRACE(::testing::Message() << "step " << static_cast<int>(p.step) << " count " << p.count);
        // Each round starts from the old text again, because the round before it ended by saving
        // "after".
        temp_dir::write(target, old_text);
        std::vector<std::string> env;
        // Test settings inherited from the parent, such as a filter, sharding or a report file,
        // would change what the child runs or overwrite the parent's report.
        for (char** e = environ; *e; ++e)
            if (std::strncmp(*e, "GTEST_", 6) != 0) env.push_back(*e);
        env.push_back("SAVE_KILL_TARGET=" + target);
        env.push_back("SAVE_KILL_STEP=" + std::to_string(static_cast<int>(p.step)));
        env.push_back("SAVE_KILL_COUNT=" + std::to_string(p.count));
        std::vector<std::string> args{program, "--gtest_filter=AtomicSaveKill.DISABLED_SaveChild",
                                      "--gtest_also_run_disabled_tests"};
        // These hold pointers into the strings of args and env, so neither may change from here
        // until execve. Both arrays need the closing null pointer.
        std::vector<char*> argv, envp;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        for (std::string& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        // Everything that allocates is done before the fork, so the child makes nothing but plain
        // system calls until execve.
        const pid_t pid = fork();
        if (pid == 0) {
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, 1);
            dup2(null, 2);
            execve(program.c_str(), argv.data(), envp.data());
            // Reached only when execve fails. _exit skips the exit handlers and buffered output
            // copied from the parent, and the parent sees a normal exit instead of the kill.
            _exit(127);
        }
        ASSERT_GT(pid, 0);
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
        // Proves that the save really got to the chosen step; otherwise the text check could pass
        // without testing anything.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
        const std::string now = temp_dir::read(target);
        // Compared inside EXPECT_TRUE, so a failure prints the size and not two texts of 4 MiB.
        EXPECT_TRUE(now == (p.expect_new ? big_text('n') : old_text)) << "size " << now.size();
        // The killed save's temporary file goes with the next save of the folder.
        EXPECT_TRUE(save(target, "after", 1).saved);
        EXPECT_TRUE(temporaries(dir.path()).empty());
    }
}

}  // namespace
