/*
 * Applies updates to a real program folder on disk and checks the result code, the contents and
 * the file modes that come out. The update folder lies inside the program folder, under
 * Data/Update. Each scenario builds its own pair of folders, has the new files staged there
 * together with a completion list, and then calls apply_update; the failing scenarios spoil one
 * thing between the staging and the call. The last test checks the wait for another process, with
 * a forked child in the editor's place.
 */
#include "tools/update_installer/installer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "support/temp_dir.h"
#include "update/completion_list.h"
#include "update/digest.h"

namespace {

using support::temp_dir;

// Size and digest come from the bytes given, not from the disk, so a staged file that is altered
// later no longer agrees with its entry.
manifest_file listed(const std::string& name, const std::string& bytes) {
    return manifest_file{name, bytes.size(), sha256_hex(bytes), 0};
}

struct install_folders {
    temp_dir dir;
    // Both paths are built from dir, so dir has to stay declared before them.
    std::string program = dir / "program", update = dir / "program/Data/Update";
    install_folders() {
        std::filesystem::create_directories(update);
        std::filesystem::create_directories(program + "/Data/Packages/User");
        temp_dir::write(program + "/quillet_text", "old program");
        ::chmod((program + "/quillet_text").c_str(), 0755);
        temp_dir::write(program + "/changelog.txt", "old log");
        temp_dir::write(program + "/Data/Packages/User/prefs.json", "{\"mine\": 1}");
    }
    void offer(const std::vector<std::pair<std::string, std::string>>& files) {
        std::vector<manifest_file> list;
        for (const auto& [name, bytes] : files) {
            // A name may contain folders: docs/new.txt needs update/docs to exist before the
            // write.
            std::filesystem::create_directories(std::filesystem::path(update + "/" + name).parent_path());
            temp_dir::write(update + "/" + name, bytes);
            list.push_back(listed(name, bytes));
        }
        // The list goes in last, when the files it names are in place.
        temp_dir::write(update + "/" + completion_list_name, completion_list_text(list));
    }
};

TEST(Installer, ReplacesOnlyTheListedFilesAndKeepsTheirModes) {
    install_folders f;
    // docs/new.txt has no counterpart in the program folder, so the installer has to create the
    // folder as well as the file.
    f.offer({{"quillet_text", "new program"}, {"changelog.txt", "new log"}, {"docs/new.txt", "added"}});
    std::string error;
    ASSERT_EQ(apply_update(f.program, f.update, error), installer_ok) << error;
    EXPECT_EQ(temp_dir::read(f.program + "/quillet_text"), "new program");
    EXPECT_EQ(temp_dir::read(f.program + "/changelog.txt"), "new log");
    EXPECT_EQ(temp_dir::read(f.program + "/docs/new.txt"), "added");
    EXPECT_EQ(temp_dir::read(f.program + "/Data/Packages/User/prefs.json"), "{\"mine\": 1}");
    EXPECT_TRUE(std::filesystem::exists(f.update + "/changelog.txt")) << "the update folder is not touched";
    struct stat st {};
    ASSERT_EQ(::stat((f.program + "/quillet_text").c_str(), &st), 0);
    // The staged program was given no mode of its own, so 0755 has to come from the file it
    // replaced. The mask drops the file type bits.
    EXPECT_EQ(st.st_mode & 0777, 0755u);
    for (const auto& e : std::filesystem::recursive_directory_iterator(f.program))
        EXPECT_EQ(e.path().string().find(".update-new"), std::string::npos) << e.path();
}

TEST(Installer, AnIncompleteUpdateChangesNothing) {
    // Each case breaks one thing in an update that is otherwise complete. "new loG" has the same
    // seven bytes in length as "new log", so the size still agrees and only the digest tells them
    // apart.
    struct {
        const char* what;
        void (*spoil)(install_folders&);
    } cases[] = {
        {"no completion list",
         [](install_folders& f) { std::filesystem::remove(f.update + "/" + completion_list_name); }},
        {"a file changed after the list",
         [](install_folders& f) { temp_dir::write(f.update + "/changelog.txt", "new loG"); }},
        {"a file missing", [](install_folders& f) { std::filesystem::remove(f.update + "/changelog.txt"); }},
        {"a file replaced by a link",
         [](install_folders& f) {
             std::filesystem::remove(f.update + "/changelog.txt");
             // The link leads to a file that exists, so merely asking whether the name can be
             // opened would not notice the swap.
             std::filesystem::create_symlink(f.program + "/Data/Packages/User/prefs.json", f.update + "/changelog.txt");
         }},
        {"a list cut short",
         [](install_folders& f) {
             std::string list = temp_dir::read(f.update + "/" + completion_list_name);
             temp_dir::write(f.update + "/" + completion_list_name, list.substr(0, list.size() - 3));
         }},
        {"a traversal name",
         [](install_folders& f) {
             // This replaces the whole list with one entry. Joined to the program folder,
             // "../escape" would land beside it, which is where the last check of the loop looks.
             temp_dir::write(f.update + "/" + completion_list_name, completion_list_text({listed("../escape", "x")}));
         }},
    };
    for (const auto& c : cases) {
        install_folders f;
        f.offer({{"quillet_text", "new program"}, {"changelog.txt", "new log"}});
        c.spoil(f);
        std::string error;
        EXPECT_EQ(apply_update(f.program, f.update, error), installer_incomplete_update) << c.what;
        // In the cases that spoil only changelog.txt, the staged quillet_text is still good. Its
        // old contents show that everything is checked before the first file is replaced.
        EXPECT_EQ(temp_dir::read(f.program + "/quillet_text"), "old program") << c.what;
        EXPECT_EQ(temp_dir::read(f.program + "/changelog.txt"), "old log") << c.what;
        EXPECT_FALSE(std::filesystem::exists(f.dir / "escape")) << c.what;
    }
}

TEST(Installer, WaitsForTheEditorToEnd) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {  // ends when the test closes its end of the pipe
        ::close(fds[1]);
        char c;
        // read blocks while a write end is open and returns 0 once the last one is closed. The
        // child therefore closes its inherited copy first; with that copy open it would wait for
        // itself forever.
        while (::read(fds[0], &c, 1) > 0) {}
        ::_exit(0);
    }
    ::close(fds[0]);
    EXPECT_FALSE(wait_for_editor(static_cast<uint32_t>(child), 0)) << "still running";
    ::close(fds[1]);
    // The child is not reaped until the waitpid below, so its process id still exists as a zombie.
    // The wait has to count that as ended.
    EXPECT_TRUE(wait_for_editor(static_cast<uint32_t>(child), 60000));
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(wait_for_editor(static_cast<uint32_t>(child), 0)) << "gone and reaped";
}

}  // namespace
