/*
 * Covers the command line given to the installer and the private folder its copy is put in. The
 * folder test works under a TMPDIR of its own and goes from a folder that is accepted to two that
 * are refused.
 */
#include "quillet_text/update_install.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "support/temp_dir.h"

namespace {

TEST(UpdateInstall, InstallerArgumentVector) {
    EXPECT_EQ(installer_arguments("/opt/Quillet Text", 4242, "3114", "/opt/Quillet Text/Data/Update"),
              (std::vector<std::string>{"/opt/Quillet Text/update_installer", "4242", "3114", "/opt/Quillet Text",
                                        "/opt/Quillet Text/Data/Update"}));
}

// The copy's folder lies under TMPDIR, which the test points at a folder of its own.
struct tmpdir_override {
    // The old value is copied into a string, because the pointer from getenv() may no longer be
    // valid after setenv().
    explicit tmpdir_override(const std::string& path) {
        if (const char* old = std::getenv("TMPDIR")) saved = old, had = true;
        setenv("TMPDIR", path.c_str(), 1);
    }
    ~tmpdir_override() {
        if (had) setenv("TMPDIR", saved.c_str(), 1);
        else unsetenv("TMPDIR");
    }
    std::string saved;
    // Tells a TMPDIR that was not set from one set to an empty string, so the destructor can
    // restore either.
    bool had = false;
};

TEST(UpdateInstall, TheCopyFolderIsPrivateAndALinkIsRefused) {
    support::temp_dir dir;
    {
        // The inner scope restores TMPDIR before the folder it points at is removed.
        tmpdir_override tmp(dir.path());
        const std::string folder = installer_copy_folder();
        ASSERT_FALSE(folder.empty());
        struct stat st {};
        ASSERT_EQ(::lstat(folder.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        const std::string copy = installer_copy_path();
        support::temp_dir::write(copy, "copy");
        delete_installer_copy();
        EXPECT_FALSE(std::filesystem::exists(copy));
        delete_installer_copy();  // missing: nothing happens

        std::filesystem::remove(folder);
        std::filesystem::create_directory(dir / "elsewhere");
        // The link leads to a real directory, so a check that followed links would accept it.
        std::filesystem::create_directory_symlink(dir / "elsewhere", folder);
        EXPECT_EQ(installer_copy_folder(), "");
        EXPECT_EQ(installer_copy_path(), "");
        std::filesystem::remove(folder);
        std::filesystem::create_directory(folder);
        // The folder now has mode 0777 instead of the 0700 seen above. It is a real directory this
        // time, so the mode is the reason for the refusal.
        std::filesystem::permissions(folder, std::filesystem::perms::all);
        EXPECT_EQ(installer_copy_folder(), "") << "a folder others may write";
    }
}

}  // namespace
