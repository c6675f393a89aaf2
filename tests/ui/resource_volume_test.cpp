/*
 * Checks how folder and archive volumes answer for their files, and in which order a removed
 * folder's files are reported. Each test writes packages to disk, mounts them through the shared
 * fixture, then either questions one volume directly or goes through the loader. Folder volumes
 * answer stat from a catalogue filled by scanning, so a file's presence on disk is not enough for
 * them to know it.
 */
#include "ui/resource_volume.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "package_fixture.h"

namespace fs = std::filesystem;

namespace {

using ResourceVolume = packages;

// Gives the first mount with this prefix, or null if there is none or its volume is of another
// type. The pointer is borrowed from the loader.
catalogue_resource_volume* folder_volume(resource_loader& loader, const std::string& prefix) {
    for (const resource_mount& m : loader.mounts())
        if (m.prefix == prefix) return dynamic_cast<catalogue_resource_volume*>(m.volume.get());
    return nullptr;
}

TEST_F(ResourceVolume, ARemovedFolderReportsItsOwnFilesFirst) {
    file(folders() + "/Foo/Gone/a.json", "a");
    file(folders() + "/Foo/Gone/b.json", "b");
    file(folders() + "/Foo/Gone/Sub/c.json", "c");
    // Without a watch, and listing only the parent: the emptied folders are not listed one by one.
    watch_folders = false;
    mount();
    // Drops the events logged so far, so that only those of the removal are compared.
    log.events.clear();
    fs::remove_all(folders() + "/Foo/Gone");
    folder_volume(*main, "Packages/")->folder_catalogue()->rescan(folders() + "/Foo", false, nullptr);
    // Waits for the event expected last; had it come before the others, the comparison below would
    // fail.
    ASSERT_TRUE(loop.run_until([&] { return log.saw("-Packages/Foo/Gone/Sub/c.json"); }));
    std::vector<std::string> deleted;
    for (const std::string& e : log.events)
        if (e[0] == '-') deleted.push_back(e);
    // Plain byte order would put "Sub/c.json" before "a.json", since 'S' sorts below 'a'. The
    // expected list therefore tells "own files first, then subfolders" from a simple sort of the
    // paths.
    EXPECT_EQ(deleted, (std::vector<std::string>{"-Packages/Foo/Gone/a.json", "-Packages/Foo/Gone/b.json",
                                                 "-Packages/Foo/Gone/Sub/c.json"}));
}

TEST_F(ResourceVolume, FolderVolumesAnswerFromTheirCatalogue) {
    file(folders() + "/Foo/a.json", "abc");
    mount();
    catalogue_resource_volume* v = folder_volume(*main, "Packages/");
    ASSERT_NE(v, nullptr);
    file_info info;
    ASSERT_TRUE(v->stat("Foo/a.json", info));
    EXPECT_EQ(info.size, 3);
    EXPECT_TRUE(info.path.empty());

    // On disk but not scanned yet: unknown, with every field cleared.
    file(folders() + "/Foo/late.json", "late");
    // A value no answer would give here, so a stat that fails without touching info is noticed.
    info.size = 99;
    EXPECT_FALSE(v->stat("Foo/late.json", info));
    EXPECT_EQ(info.size, 0);
    EXPECT_EQ(info.modification_time, 0);

    inline_buffer disk;
    // The path is composed without asking whether the file exists: never.json is neither written
    // nor scanned.
    ASSERT_TRUE(v->get_file_path("Foo/never.json", disk));
    EXPECT_EQ(disk.str(), folders() + "/Foo/never.json");
}

TEST_F(ResourceVolume, ArchiveVolumesRefuseWritesAndDiskPaths) {
    archive(shipped(), "Foo", {{"a.json", "abc"}});
    mount();
    // An archive's volume covers a single package, so its paths start inside it: "a.json", where
    // the folder volume above takes "Foo/a.json".
    resource_volume* v = main->mounts()[0].volume.get();
    inline_buffer out;
    EXPECT_TRUE(v->read("a.json", out, 100));
    // The file has 3 bytes: a limit of 2 makes the read fail instead of returning a shortened
    // result.
    EXPECT_FALSE(v->read("a.json", out, 2));
    EXPECT_FALSE(v->write("a.json", "x", 0));
    EXPECT_FALSE(v->create_dir("dir", true));
    EXPECT_FALSE(v->get_file_path("a.json", out));
    file_info info;
    ASSERT_TRUE(v->stat("a.json", info));
    EXPECT_EQ(info.path, substring("a.json"));
    EXPECT_EQ(info.size, 3);
}

TEST_F(ResourceVolume, AnArchiveThatCannotBeOpenedLoadsEmpty) {
    file(shipped() + "/Broken.quillet-package", "not a zip");
    // The folder has the same package name as the archive, so reading its file shows that an
    // unreadable archive does not hide it.
    file(folders() + "/Broken/a.json", "folder");
    mount();
    EXPECT_EQ(main->mounts().size(), 3u);
    EXPECT_EQ(read("Packages/Broken/a.json"), "folder");
}

}  // namespace
