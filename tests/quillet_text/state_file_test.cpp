// State files moved aside and the temporaries of killed state-file writes, on real files in a
// temporary folder.
#include "quillet_text/state_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace {

// Sorted, because a directory iterator gives its entries in no fixed order and the tests compare
// whole lists. A link is listed under its own name, not its target's.
std::vector<std::string> names_in(const std::string& folder) {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(folder)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

// The id of a process that has ended (and been reaped).
pid_t ended_process() {
    // The child leaves through _exit, so it neither runs the exit handlers nor flushes the output
    // buffers it copied from the test process.
    const pid_t pid = fork();
    if (pid == 0) _exit(0);
    int status = 0;
    // Until it is waited for, an ended child still holds its process id. Reaping it here frees the
    // id.
    waitpid(pid, &status, 0);
    return pid;
}

std::string temporary_name(pid_t pid, int attempt) {
    char name[64];
    // The id is in hex and the attempt in decimal, with nothing between them: id 4660 (hex 1234)
    // and attempt 7 give ".12347.tmp". The last digit before ".tmp" is therefore the attempt.
    std::snprintf(name, sizeof name, ".%x%d.tmp", unsigned(pid), attempt);
    return name;
}

TEST(StateFile, MoveAsideTakesTheFirstFreeNumberAndNeverReplacesAFile) {
    support::temp_dir dir;
    const std::string path = dir / "Session.quillet_session";
    support::temp_dir::write(path + ".unreadable-1", "older");
    support::temp_dir::write(path, "first");
    // Number 1 is taken by the older file, so this move gets 2. The next one, after path is
    // written again, gets 3.
    EXPECT_EQ(move_aside(path, "unreadable"), path + ".unreadable-2");
    support::temp_dir::write(path, "second");
    EXPECT_EQ(move_aside(path, "unreadable"), path + ".unreadable-3");
    EXPECT_EQ(support::temp_dir::read(path + ".unreadable-1"), "older");
    EXPECT_EQ(support::temp_dir::read(path + ".unreadable-2"), "first");
    EXPECT_EQ(support::temp_dir::read(path + ".unreadable-3"), "second");
    EXPECT_FALSE(std::filesystem::exists(path));
    // Nothing to move: nothing named.
    EXPECT_EQ(move_aside(path, "unreadable"), "");
}

TEST(StateFile, WriteFilesTemporariesOfEndedWritersAreRemovedAndNothingElse) {
    support::temp_dir dir;
    const std::string folder = dir.path();
    const pid_t gone = ended_process();
    const std::string stale = temporary_name(gone, 0), stale_retry = temporary_name(gone, 7);
    // The test process is still running, so a file under its id counts as a write in progress and
    // has to stay.
    const std::string live = temporary_name(getpid(), 0);
    const std::string folder_named_so = temporary_name(gone, 1);
    const std::string link_named_so = temporary_name(gone, 2);
    const std::vector<std::string> kept = {
        live,
        ".quil1f.tmp",                         // a save's temporary: the saves clean those up themselves
        ".1.tmp",                              // no writer id
        ".g10.tmp",                            // not hex
        "notes.tmp",                           // not hidden
        "." + std::to_string(gone) + "x.tmp",  // no attempt digit
        "Session.quillet_session",
        "Auto Save Temp Session.quillet_session",
    };
    for (const std::string& name : kept) support::temp_dir::write(dir / name, "kept");
    support::temp_dir::write(dir / stale, "left by a killed write");
    support::temp_dir::write(dir / stale_retry, "left by a killed write");
    // A folder and a symbolic link also carry the ended writer's id. Both must stay: the name
    // alone does not make an entry removable.
    ASSERT_EQ(mkdir((dir / folder_named_so).c_str(), 0700), 0);
    support::temp_dir::write(dir / "target", "the link's target");
    ASSERT_EQ(symlink((dir / "target").c_str(), (dir / link_named_so).c_str()), 0);

    remove_stale_state_temporaries(folder);

    // The two stale files are the entries left out here. The list is sorted again to match the
    // order of names_in.
    std::vector<std::string> expected = kept;
    expected.push_back(folder_named_so);
    expected.push_back(link_named_so);
    expected.push_back("target");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names_in(folder), expected);
    EXPECT_EQ(support::temp_dir::read(dir / "target"), "the link's target");
    // A folder that cannot be listed is left alone.
    remove_stale_state_temporaries(dir / "missing");
}

}  // namespace
