// The side bar's context menu commands on a headless window: where each is enabled, the names a
// user may type for a new or renamed entry, and Delete, which asks first and moves to the trash.
#include "quillet_text/side_bar_commands.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/io/default_file_system.h"
#include "core/json.h"
#include "core/utf.h"
#include "px/dialogs.h"
#include "px/headless/headless.h"
#include "quillet_text/edit_window.h"
#include "support/temp_dir.h"
#include "support/ui_loop.h"

namespace {

// Runs the side bar's commands on a real edit_window over the headless back end and checks their
// enabled state, the names they accept and what happens to files on disk. args_of turns JSON text
// into command arguments; a parse failure is recorded but the test goes on. Dialogs are answered
// by the hook that answer() installs, which also keeps each text in asked. XDG_DATA_HOME points
// into the temporary directory, so deleted files can be looked up there.
value args_of(const std::string& json) {
    value v;
    EXPECT_TRUE(parse_json(substring(json), v)) << json;
    return v;
}

class SideBarCommandsTest : public ::testing::Test {
protected:
    SideBarCommandsTest() {
        px_headless_install();
        edit_window_services s;
        s.file_system = &files;
        s.shared_settings = SP<settings>(new settings);
        // The desktop's trash of this test's own.
        if (const char* old = std::getenv("XDG_DATA_HOME")) old_data_home = old, had_data_home = true;
        // The old value was copied into a string first, because this call may invalidate the
        // pointer getenv returned.
        setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
        window = SP<edit_window>(new edit_window(s, edit_window_parts{}));
    }
    ~SideBarCommandsTest() override {
        // The hook captures this, so it is removed before the fixture goes. The window is then
        // released by hand while the back end is still installed; left to member destruction, it
        // would outlive the uninstall.
        px_set_dialog_hook(nullptr);
        window = nullptr;
        px_headless_uninstall();
        ui.drain();
        // The environment belongs to the whole process, so later tests would see a leftover value.
        // The flag tells a variable that was set but empty from one that was not set.
        if (had_data_home) setenv("XDG_DATA_HOME", old_data_home.c_str(), 1);
        else unsetenv("XDG_DATA_HOME");
    }
    bool enabled(const char* name, const std::string& json) {
        command* c = window->find_window_command(name);
        EXPECT_NE(c, nullptr) << name;
        // EXPECT_NE does not stop the test, so the null check keeps an unknown command name from
        // crashing it.
        return c && c->is_enabled(args_of(json));
    }
    // Answers every question with the answer, and keeps what was asked.
    void answer(int32_t response) {
        // Each call replaces the previous hook but leaves asked as it is, so indexes into it run
        // on through the whole test.
        px_set_dialog_hook([this, response](const px_dialog_request& r) {
            asked.push_back(r.text);
            px_dialog_answer a;
            a.response = response;
            return a;
        });
    }
    static bool exists(const std::string& path) {
        struct stat st;
        // lstat does not follow links, so a link with a missing target still counts as existing.
        return lstat(path.c_str(), &st) == 0;
    }

    support::temp_dir dir;
    std::string old_data_home;
    bool had_data_home = false;
    test_ui_loop ui;
    default_file_system files{px_ui_work_queue(), 2};
    SP<edit_window> window;
    std::vector<std::string> asked;
};

TEST_F(SideBarCommandsTest, EachIsEnabledOnlyWhereItApplies) {
    const std::string one_file = R"({"paths": ["/p/a.txt"], "files": ["/p/a.txt"], "dirs": []})";
    const std::string one_dir = R"({"paths": ["/p/d"], "files": [], "dirs": ["/p/d"]})";
    const std::string two = R"({"paths": ["/p/a.txt", "/p/d"], "files": ["/p/a.txt"], "dirs": ["/p/d"]})";
    const std::string none = R"({"paths": [], "files": [], "dirs": []})";
    struct row {
        const char* name;
        bool on_file, on_dir, on_both, on_none;
    };
    // rename_path needs exactly one entry, so it is off for the file and folder together. Each
    // delete command looks for its own kind, so both are on for that mixed selection.
    const row rows[] = {
        {"new_file_at", false, true, true, false},   {"new_folder", false, true, true, false},
        {"rename_path", true, true, false, false},   {"delete_file", true, false, true, false},
        {"delete_folder", false, true, true, false}, {"open_containing_folder", true, false, true, false},
        {"copy_path", true, true, true, false},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(enabled(r.name, one_file), r.on_file);
        EXPECT_EQ(enabled(r.name, one_dir), r.on_dir);
        EXPECT_EQ(enabled(r.name, two), r.on_both);
        EXPECT_EQ(enabled(r.name, none), r.on_none);
    }
    // Arguments that are not lists of paths apply nowhere.
    EXPECT_FALSE(enabled("rename_path", R"({"paths": "/p/a.txt"})"));
    // Here the list itself is well formed but its element is a number.
    EXPECT_FALSE(enabled("delete_file", R"({"files": [3]})"));
}

TEST_F(SideBarCommandsTest, TypedNamesStayInTheirFolder) {
    EXPECT_EQ(name_in_folder("/p", U"new.txt"), "/p/new.txt");
    EXPECT_EQ(name_in_folder("/p", U"  spaced name.txt \n"), "/p/spaced name.txt");
    // An empty result means the name was refused. The three spaces fall here too, since trimming
    // leaves nothing of them.
    for (const char32_t* refused : {U"", U"   ", U".", U"..", U"../escape.txt", U"sub/inner.txt", U"/etc/passwd"})
        EXPECT_EQ(name_in_folder("/p", refused), "") << utf32_to_utf8(std::u32string(refused));
}

TEST_F(SideBarCommandsTest, DeleteAsksThenMovesToTheTrash) {
    const std::string file = dir / "a.txt", folder = dir / "d";
    support::temp_dir::write(file, "a\n");
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    support::temp_dir::write(folder + "/inner.txt", "inner\n");

    // Cancelled: nothing goes.
    answer(px_response_cancel);
    // The path is pasted into the JSON unescaped, so it must hold no quote or backslash. The
    // command counts as run even when the user cancels.
    ASSERT_TRUE(window->try_run_command("delete_file", args_of(R"({"files": [")" + file + R"("]})")));
    ASSERT_TRUE(window->try_run_command("delete_folder", args_of(R"({"dirs": [")" + folder + R"("]})")));
    // This is fatal on failure because the next lines index asked.
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_NE(asked[0].find(file), std::string::npos) << asked[0];
    EXPECT_NE(asked[1].find(folder), std::string::npos) << asked[1];
    EXPECT_TRUE(exists(file));
    EXPECT_TRUE(exists(folder + "/inner.txt"));

    // Agreed: both are in the trash, where the user can restore them.
    answer(px_response_ok);
    ASSERT_TRUE(window->try_run_command("delete_file", args_of(R"({"files": [")" + file + R"("]})")));
    ASSERT_TRUE(window->try_run_command("delete_folder", args_of(R"({"dirs": [")" + folder + R"("]})")));
    EXPECT_FALSE(exists(file));
    EXPECT_FALSE(exists(folder));
    EXPECT_EQ(support::temp_dir::read(dir / "data/Trash/files/a.txt"), "a\n");
    EXPECT_EQ(support::temp_dir::read(dir / "data/Trash/files/d/inner.txt"), "inner\n");

    // What is gone already is reported, not passed over.
    ASSERT_TRUE(window->try_run_command("delete_file", args_of(R"({"files": [")" + file + R"("]})")));
    // Two questions were cancelled and two agreed to, which makes four. Deleting the missing file
    // still asks, as asked[4], and the failure message then comes through the same hook as
    // asked[5].
    ASSERT_EQ(asked.size(), 6u);
    EXPECT_NE(asked[5].find("Unable to move to the trash:"), std::string::npos) << asked[5];
}

}  // namespace
