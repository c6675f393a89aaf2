/*
 * Checks which folders are computed from the program's path, the environment and what lies beside
 * the program, and which of them are then created. The fixture points HOME into a temporary folder
 * and clears the other variables, so the user's real settings play no part. A test changes one
 * more variable by declaring a further scoped_env, which puts the former value back at the end of
 * its scope.
 */
#include "quillet_text/app_paths.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "core/file.h"
#include "support/temp_dir.h"

namespace {

// Points HOME and the XDG folders into a temporary folder for one test, and puts them back.
class scoped_env {
public:
    // An empty value removes the variable instead of setting it to an empty string. The name is
    // kept as a pointer and has to outlive the object.
    scoped_env(const char* name, const std::string& v) : name_(name) {
        // Copied before the change, which may invalidate what getenv returned. had_ tells a
        // variable that was set but empty from one that was not set.
        if (const char* old = std::getenv(name)) old_ = old, had_ = true;
        if (v.empty()) unsetenv(name);
        else setenv(name, v.c_str(), 1);
    }
    // Objects for the same variable unwind in reverse, so an inner one restores what the outer one
    // had set.
    ~scoped_env() {
        if (had_) setenv(name_, old_.c_str(), 1);
        else unsetenv(name_);
    }

private:
    const char* name_;
    std::string old_;
    bool had_ = false;
};

struct app_paths_fixture : ::testing::Test {
    // Declared first: the variables below take its path, and they are put back before the folder
    // is removed.
    support::temp_dir home;
    scoped_env h{"HOME", home.path()};
    scoped_env c{"XDG_CONFIG_HOME", ""};
    scoped_env k{"XDG_CACHE_HOME", ""};
    scoped_env d{data_folder_variable, ""};

    std::string program_folder() {
        std::string folder = home / "opt/qt";
        // The folder is enough; the program file named by the tests is not written.
        create_directories(folder.c_str());
        return folder;
    }
};

TEST_F(app_paths_fixture, installed_layout_uses_the_xdg_folders) {
    const std::string exe = program_folder() + "/quillet_text";
    app_folders f = compute_app_folders(exe, "Quillet Text 3");
    EXPECT_EQ(f.executable_folder, home / "opt/qt");
    EXPECT_FALSE(f.development);
    EXPECT_EQ(f.data, home / ".config/Quillet Text 3");
    EXPECT_EQ(f.local, home / ".cache/Quillet Text 3");
    EXPECT_EQ(f.packages, f.data + "/Packages");
    EXPECT_EQ(f.state, f.data + "/Local");
    EXPECT_EQ(f.cache, f.local + "/Cache");
    EXPECT_FALSE(is_directory(f.data.c_str())) << "computing creates nothing";

    create_app_folders(f);
    for (const std::string& dir : {f.data, f.local, f.packages, f.packages + "/User", f.state,
                                   f.data + "/Installed Packages", f.cache, f.cache + "/Default"})
        EXPECT_TRUE(is_directory(dir.c_str())) << dir;

    scoped_env c2{"XDG_CONFIG_HOME", home / "conf"};
    // The XDG base directory rules have relative paths ignored, so the cache falls back to .cache
    // under HOME.
    scoped_env k2{"XDG_CACHE_HOME", "relative/ignored"};
    f = compute_app_folders(exe, "Quillet Text 3");
    EXPECT_EQ(f.data, home / "conf/Quillet Text 3");
    EXPECT_EQ(f.local, home / ".cache/Quillet Text 3");
}

TEST_F(app_paths_fixture, portable_data_folder_and_override_replace_both) {
    const std::string folder = program_folder();
    // The mere presence of Data beside the program moves settings and cache into it.
    create_directory((folder + "/Data").c_str());
    app_folders f = compute_app_folders(folder + "/quillet_text", "Quillet Text 3");
    EXPECT_EQ(f.data, folder + "/Data");
    EXPECT_EQ(f.local, folder + "/Data");
    EXPECT_EQ(f.packages, folder + "/Data/Packages");
    EXPECT_EQ(f.state, folder + "/Data/Local");
    EXPECT_EQ(f.cache, folder + "/Data/Cache");

    // Data is still there, so this also shows that the variable wins over it.
    scoped_env d2{data_folder_variable, home / "override"};
    f = compute_app_folders(folder + "/quillet_text", "Quillet Text 3");
    EXPECT_EQ(f.data, home / "override");
    EXPECT_EQ(f.cache, home / "override/Cache");
}

TEST_F(app_paths_fixture, development_layout_takes_packages_from_the_source_tree) {
    const std::string folder = program_folder();
    const std::string tree = home / "src/tree";
    // The marker holds the path of the source tree. Its line end must not become part of the
    // packages path expected below.
    support::temp_dir::write(folder + "/" + development_marker_name, tree + "\n");
    app_folders f = compute_app_folders(folder + "/quillet_text", "Quillet Text 3");
    EXPECT_TRUE(f.development);
    EXPECT_EQ(f.data, home / ".config/Quillet Text 3 Development");
    EXPECT_EQ(f.local, home / ".cache/Quillet Text 3 Development");
    EXPECT_EQ(f.packages, tree + "/packages");
    // A tree without its packages folder is left alone.
    create_app_folders(f);
    EXPECT_FALSE(is_directory((tree + "/packages").c_str()));
    EXPECT_TRUE(is_directory((f.cache + "/Default").c_str()));
    // A fresh clone's packages get the User package, where user settings are saved.
    ASSERT_TRUE(create_directories((tree + "/packages").c_str()));
    create_app_folders(f);
    EXPECT_TRUE(is_directory((tree + "/packages/User").c_str()));

    // A marker that names no tree does not make a development layout.
    support::temp_dir::write(folder + "/" + development_marker_name, "");
    EXPECT_FALSE(compute_app_folders(folder + "/quillet_text", "Quillet Text 3").development);
}

}  // namespace
