/*
 * Runs resource loaders over temporary folders and archives to check which copy of a resource
 * wins, what searches list, where writes land and which change events come out. Most tests fill
 * the fixture's shipped, installed and folder locations, call mount(), then ask the main loader
 * for resources or the scan loader for the archives themselves. Scans and file changes finish
 * through the fixture's loop, so tests wait with run_until() before checking their results. The
 * last test builds its own file system, because it has to destroy it while a read is still queued.
 */
#include "ui/resource_loader.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <atomic>
#include <chrono>
#include <thread>

#include "core/log.h"
#include "package_fixture.h"
#include "support/held_io_workers.h"
#include "support/recording_listener.h"

namespace fs = std::filesystem;

namespace {

using ResourceLoader = packages;

// Folders are mounted after archives and the later mount wins, file by file: a.json comes from the
// folder, while only.json, which the folder lacks, still comes from the archive.
TEST_F(ResourceLoader, AFolderPackageShadowsItsArchive) {
    archive(shipped(), "Foo", {{"a.json", "from the archive"}, {"only.json", "zip only"}});
    file(folders() + "/Foo/a.json", "from the folder");
    mount();
    EXPECT_EQ(read("Packages/Foo/a.json"), "from the folder");
    EXPECT_EQ(read("Packages/Foo/only.json"), "zip only");
    file_info info;
    ASSERT_TRUE(main->stat_resource("Packages/Foo/a.json", info));
    // The size tells the copies apart, 15 bytes in the folder against 16 in the archive, so stat
    // and read must agree on the mount.
    EXPECT_EQ(info.size, int64_t(std::string("from the folder").size()));
    inline_buffer disk;
    ASSERT_TRUE(main->get_file_path("Packages/Foo/a.json", disk));
    EXPECT_EQ(disk.str(), folders() + "/Foo/a.json");

    std::vector<file_info> found;
    arena text(4096);
    main->find_resources("*.json", found, text);
    // a.json is in both mounts but is listed once, with the size of the copy that a read would
    // return.
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].path, substring("Packages/Foo/a.json"));
    EXPECT_EQ(found[0].size, int64_t(std::string("from the folder").size()));
    EXPECT_EQ(found[1].path, substring("Packages/Foo/only.json"));

    EXPECT_EQ(read_async("Packages/Foo/a.json").bytes, "from the folder");
    EXPECT_EQ(read_async("Packages/Foo/only.json").bytes, "zip only");
}

TEST_F(ResourceLoader, AnInstalledArchiveReplacesTheShippedOneOfTheSameName) {
    archive(shipped(), "Default", {{"d.json", "d"}});
    archive(shipped(), "Theme", {{"x.json", "shipped"}});
    archive(installed(), "Theme", {{"x.json", "installed"}});
    archive(installed(), "Extra", {{"e.json", "e"}});
    mount();
    std::vector<file_info> archives;
    arena text(4096);
    scan->find_resources("*.quillet-package", archives, text);
    std::vector<std::string> names;
    for (const file_info& a : archives) names.push_back(a.path.str());
    // Theme keeps the place of the shipped archive although the installed file now stands behind
    // it; Extra, which has no shipped counterpart, follows the shipped names.
    EXPECT_EQ(names, (std::vector<std::string>{"/Default.quillet-package", "/Theme.quillet-package",
                                               "/Extra.quillet-package"}));
    inline_buffer disk;
    ASSERT_TRUE(scan->get_file_path("/Theme.quillet-package", disk));
    EXPECT_EQ(disk.str(), installed() + "/Theme.quillet-package");
    EXPECT_EQ(read("Packages/Theme/x.json"), "installed");
}

TEST_F(ResourceLoader, FindsListArchivesThenFoldersInPackageOrder) {
    const std::string keymap = "Default.quillet-keymap";
    archive(shipped(), "User", {{keymap, "zu"}});
    archive(shipped(), "zeta", {{keymap, "zz"}});
    archive(shipped(), "Alpha", {{keymap, "za"}});
    archive(shipped(), "Default", {{keymap, "zd"}});
    // Beta and beta are separate packages here, which takes a file system that tells case apart.
    for (const char* p : {"User", "beta", "Default", "Beta", "alpha"}) file(folders() + "/" + p + "/" + keymap, p);
    mount();
    // Within each group Default comes first and User last, with the rest sorted without regard to
    // case; Beta precedes beta where that leaves a tie. The Default and User folders have no
    // entries of their own at the end, since their paths are already listed among the archives.
    EXPECT_EQ(
        find("*.quillet-keymap"),
        (std::vector<std::string>{"Packages/Default/" + keymap, "Packages/Alpha/" + keymap, "Packages/zeta/" + keymap,
                                  "Packages/User/" + keymap, "Packages/alpha/" + keymap, "Packages/Beta/" + keymap,
                                  "Packages/beta/" + keymap}));
    // A lookup takes the last mount that has the path.
    EXPECT_EQ(read("Packages/Default/" + keymap), "Default");
    EXPECT_EQ(read("Packages/zeta/" + keymap), "zz");
}

TEST_F(ResourceLoader, PackageFilesComeWithTheirPlatformVariants) {
    const std::string name = "Preferences.quillet-settings";
    for (const char* package : {"Default", "User"}) {
        file(folders() + "/" + package + "/" + name, "{}");
        file(folders() + "/" + package + "/Preferences (Linux).quillet-settings", "{}");
        file(folders() + "/" + package + "/Preferences (OSX).quillet-settings", "{}");
    }
    // The name with something added after its extension must not count as a variant.
    file(folders() + "/Default/Preferences.quillet-settings.bak", "{}");
    mount();
    auto paths = [&](bool user) {
        std::vector<file_info> out;
        arena text(4096);
        find_package_resources(*main, name, user, out, text);
        std::vector<std::string> p;
        // The paths are copied into strings because the arena given to the search ends with this
        // lambda.
        for (const file_info& f : out) p.push_back(f.path.str());
        return p;
    };
    // Without the user flag the User package gives just its plain file, while Default still brings
    // its Linux variant. The OSX variants are left out in both cases, so this expectation holds on
    // Linux.
    EXPECT_EQ(paths(false), (std::vector<std::string>{"Packages/Default/" + name,
                                                      "Packages/Default/Preferences (Linux).quillet-settings",
                                                      "Packages/User/" + name}));
    EXPECT_EQ(paths(true), (std::vector<std::string>{
                               "Packages/Default/" + name, "Packages/Default/Preferences (Linux).quillet-settings",
                               "Packages/User/" + name, "Packages/User/Preferences (Linux).quillet-settings"}));
    std::vector<file_info> none;
    arena text(4096);
    // A name without its extension is not treated as a prefix, so nothing is found.
    find_package_resources(*main, "Preferences", true, none, text);
    EXPECT_TRUE(none.empty());
}

TEST_F(ResourceLoader, WritesLandInTheLastFolderMountThatCoversThePath) {
    archive(shipped(), "Foo", {{"a.json", "archive"}});
    fs::create_directories(folders() + "/User");
    mount();
    inline_buffer disk;
    // The path is answered before the file exists, which lets a caller learn where a new file
    // would go.
    ASSERT_TRUE(main->get_file_path("Packages/User/new.json", disk));
    EXPECT_EQ(disk.str(), folders() + "/User/new.json");
    ASSERT_TRUE(main->write_resource("Packages/User/new.json", "{}", write_atomic));
    EXPECT_EQ(support::temp_dir::read(folders() + "/User/new.json"), "{}");

    // A file only in an archive maps to where its folder copy would be; writing it hides the
    // archive's copy.
    ASSERT_TRUE(main->get_file_path("Packages/Foo/a.json", disk));
    EXPECT_EQ(disk.str(), folders() + "/Foo/a.json");
    // Foo exists only as an archive so far, so its folder has to be made before the file can be
    // written into it.
    ASSERT_TRUE(main->create_dir("Packages/Foo", false));
    ASSERT_TRUE(main->write_resource("Packages/Foo/a.json", "folder", 0));
    EXPECT_EQ(read("Packages/Foo/a.json"), "folder");

    // No mount has a prefix that covers this path, so there is nowhere to write.
    EXPECT_FALSE(main->write_resource("Elsewhere/a.json", "x", 0));
    EXPECT_FALSE(main->get_file_path("Elsewhere/a.json", disk));
}

TEST_F(ResourceLoader, PathsThatCouldLeaveAMountAreRefused) {
    file(folders() + "/Foo/a.json", "inside");
    file(dir / "data/secret.json", "outside");
    mount();
    const char* refused[] = {"Packages/Foo/../../secret.json",
                             "Packages/../secret.json",
                             "Packages//etc/passwd",
                             "Packages/Foo/./a.json",
                             "Packages/Foo//a.json",
                             "Packages/",
                             "Packages/Foo/"};
    // Every path goes through reading, stat, path lookup, writing and the asynchronous read, so no
    // single entry point can skip the check. Paths with "." or an empty part are refused for their
    // form, even where they would resolve to a file inside the mount.
    for (const char* path : refused) {
        SCOPED_TRACE(path);
        inline_buffer out;
        file_info info;
        EXPECT_FALSE(main->read_resource(path, out));
        EXPECT_FALSE(main->stat_resource(path, info));
        EXPECT_FALSE(main->get_file_path(path, out));
        EXPECT_FALSE(main->write_resource(path, "x", 0));
        EXPECT_TRUE(read_async(path).failed);
    }
    // Folders are made only inside a mount, also when every missing folder is made.
    for (const char* path : {"Packages/Foo/../../escaped", "Packages/../escaped", "Packages//escaped",
                             "Packages/Foo/./made", "Packages/Foo//made", "Packages/"}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(main->create_dir(path, false));
        // With the second argument true missing parents are made too, so a check made too late
        // could leave folders behind; the exists() checks below look for them.
        EXPECT_FALSE(main->create_dir(path, true));
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "data/escaped"));
    EXPECT_FALSE(std::filesystem::exists(dir / "escaped"));
    EXPECT_FALSE(std::filesystem::exists(folders() + "/Foo/made"));
    EXPECT_FALSE(std::filesystem::exists(folders() + "/escaped"));
    // The length of 24 keeps the zero byte after the 19 characters of the path and the 4 behind
    // it. Passed on as a C string, the path would end at the zero and name the real a.json.
    std::string with_nul("Packages/Foo/a.json\0.txt", 24);
    EXPECT_EQ(read(with_nul), "<failed>");
    EXPECT_EQ(read("Packages/Foo/a.json"), "inside");
    // The refused writes above carried "x", so the old contents show that none of them got
    // through.
    EXPECT_EQ(support::temp_dir::read(dir / "data/secret.json"), "outside");
}

TEST_F(ResourceLoader, AsynchronousReadsFallBackToEarlierMountsAndAlwaysEnd) {
    archive(shipped(), "Foo", {{"a.json", "archive"}});
    mount();
    // The folder mount covers this path but has no such file, so the read has to go on to the
    // archive mounted before it.
    read_result r = read_async("Packages/Foo/a.json");
    EXPECT_EQ(r.bytes, "archive");
    EXPECT_EQ(r.path, "Packages/Foo/a.json");
    EXPECT_TRUE(r.async_called);

    r = read_async("Packages/Foo/missing.json");
    EXPECT_TRUE(r.failed);
    EXPECT_EQ(r.path, "Packages/Foo/missing.json");

    // No mount covers it: both calls before the read returns.
    read_result uncovered;
    main->read_resource_async("Elsewhere/a.json", new recording_read(&uncovered));
    // There is no loop run between the request and this check, so both callbacks must have
    // happened inside the call.
    EXPECT_TRUE(uncovered.done && uncovered.async_called && uncovered.failed);
}

TEST_F(ResourceLoader, RemountingKeepsUnchangedVolumesAndAnnouncesTheRest) {
    archive(shipped(), "Foo", {{"z.json", "z"}});
    file(folders() + "/Bar/b.json", "b");
    file(folders() + "/Bar/sub/c.json", "c");
    mount();
    EXPECT_TRUE(log.saw("+Packages/Foo/z.json"));
    EXPECT_TRUE(log.saw("+Packages/Bar/sub/c.json"));

    log.events.clear();
    int done = 0;
    main->set_mounts(main_mounts(), new scanned_flag(&done));
    // With nothing to rescan, completion is reported before set_mounts() returns; the loop is not
    // run here.
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(log.events.empty());

    std::vector<std::pair<std::string, std::string>> without_archive = main_mounts();
    // The archive is the first mount, ahead of the folders, so this drops Foo and keeps the rest.
    without_archive.erase(without_archive.begin());
    main->set_mounts(without_archive, new scanned_flag(&done));
    EXPECT_EQ(done, 2);
    // Only the resource that went away is announced, in one batch. Bar stays mounted and its files
    // are not announced again.
    EXPECT_EQ(log.events, (std::vector<std::string>{"begin", "-Packages/Foo/z.json", "end"}));
    EXPECT_EQ(read("Packages/Foo/z.json"), "<failed>");
}

TEST_F(ResourceLoader, IgnoredPackagesAreLeftOut) {
    archive(shipped(), "Skip", {{"s.json", "s"}});
    file(folders() + "/Gone/g.json", "g");
    file(folders() + "/Kept/k.json", "k");
    // The filter goes by package name at the top of the package folders: a Gone folder inside Kept
    // stays, and so does Cache/Gone.
    file(folders() + "/Kept/Gone/inside.json", "a folder that only shares the name");
    file(cache() + "/Gone/cached.json", "c");
    recording_listener zip_paths;
    add_log_listener(&zip_paths);
    mount({"Skip", "Gone"});
    remove_log_listener(&zip_paths);
    EXPECT_EQ(zip_paths.texts(), (std::vector<std::string>{"zip path: " + shipped(), "zip path: " + installed()}));
    EXPECT_EQ(find("*.json"), (std::vector<std::string>{"Packages/Kept/k.json", "Packages/Kept/Gone/inside.json",
                                                        "Cache/Gone/cached.json"}));
    // No longer ignoring a folder package rescans it in.
    main->set_filter(path_filter());
    // The rescan goes on after set_filter() returns, so the new file is awaited through the loop.
    ASSERT_TRUE(loop.run_until([&] { return log.saw("+Packages/Gone/g.json"); }));
}

TEST_F(ResourceLoader, FolderChangesReachTheListenersAsResourcePaths) {
    file(folders() + "/Foo/Default.quillet-keymap", "[]");
    mount();
    // Drops the events of the first mount, so that what follows comes from the change alone.
    log.events.clear();
    file(folders() + "/Foo/Default.quillet-keymap", "[1]");
    ASSERT_TRUE(loop.run_until([&] { return log.saw("~Packages/Foo/Default.quillet-keymap"); }));

    // The archive scan loader's prefix "/" gives paths with a leading '/'.
    resource_log scan_log;
    scan->add_listener(&scan_log, &scan_log);
    archive(installed(), "New", {{"n.json", "n"}});
    ASSERT_TRUE(loop.run_until([&] { return scan_log.saw("+/New.quillet-package"); }));
    // The listener is a local that the loader would outlive, so it has to be removed before the
    // test ends.
    scan->remove_listener(&scan_log);

    log.events.clear();
    // Removing the whole folder must still be reported for the file that was in it.
    fs::remove_all(folders() + "/Foo");
    ASSERT_TRUE(loop.run_until([&] { return log.saw("-Packages/Foo/Default.quillet-keymap"); }));
}

TEST_F(ResourceLoader, ListenersAreRemovedByOwner) {
    mount();
    int calls = 0;
    // These serve just as distinct addresses to identify owners; their values are not read.
    int owner_a, owner_b;
    main->add_coalesced_listener(&owner_a, "*.json", [&] { ++calls; });
    main->add_coalesced_listener(&owner_b, "*.json", [&] { calls += 10; });
    main->remove_listener(&calls);  // an owner without listeners: nothing
    main->begin_changes();
    main->resource_added("Packages/A/a.json");
    main->end_changes();
    // One batch calls each listener once: 1 from the first and 10 from the second.
    EXPECT_EQ(calls, 11);
    main->remove_and_delete_listeners(&owner_b);
    main->begin_changes();
    main->resource_added("Packages/A/a.json");
    main->end_changes();
    // With the second owner's listener gone, the batch adds 1 to 11.
    EXPECT_EQ(calls, 12);
    // The callback refers to calls, a local, so it must be gone before the test returns.
    main->remove_and_delete_listeners(&owner_a);
}

TEST_F(ResourceLoader, ALoaderThatGoesWhileItsFoldersAreScanningTakesTheirCatalogues) {
    file(folders() + "/Bar/b.json", "b");
    file(folders() + "/Bar/sub/c.json", "c");
    int scanned = 0;
    scan = std::make_unique<resource_loader>(".zip", &files, compare_package_archive_names);
    scan->set_mounts(archive_scan_mounts(dir / "app", dir / "data"), new scanned_flag(&scanned));
    ASSERT_TRUE(loop.run_until([&] { return scanned == 1; }));
    main = std::make_unique<resource_loader>(".quillet-package", &files, compare_package_names);
    main->set_mounts(main_mounts(), new scanned_flag(&scanned));
    // Weak references watch the catalogues without keeping them alive.
    std::vector<weak_ref<catalogue>> catalogues;
    for (const resource_mount& m : main->mounts())
        if (auto* folder = dynamic_cast<catalogue_resource_volume*>(m.volume.get())) {
            // The scan must still be under way, or destroying the loader would not test the case
            // in question.
            ASSERT_TRUE(folder->folder_catalogue()->busy());
            catalogues.emplace_back(folder->folder_catalogue());
        }
    // Without a folder mount the check after the reset would loop over nothing and pass.
    ASSERT_FALSE(catalogues.empty());
    main.reset();
    for (const weak_ref<catalogue>& c : catalogues) EXPECT_EQ(c.get(), nullptr);
    // Lets any work left over from the scan run out, so that a late completion would show as a
    // count of 2.
    ASSERT_TRUE(loop.drain());
    EXPECT_EQ(scanned, 1) << "a loader that has gone is not called back";
}

// A read still queued when its file system goes is dropped unrun: the caller's callback goes with
// it, told nothing, and so does the read's own state (it stayed behind, lost). Should the read run
// after all (the held worker let go before the pool began to stop), the callback goes too.
TEST(ResourceLoaderRead, AReadDroppedWithItsFileSystemDeletesItsCallback) {
    support::temp_dir dir;
    support::temp_dir::write(dir / "Packages/Foo/a.json", "a");
    test_ui_loop loop;
    // The pool has one worker, so holding that one is enough to keep the read in the queue.
    auto files = std::make_unique<default_file_system>(px_ui_work_queue(), 1);
    {
        resource_loader loader(".quillet-package", files.get(), compare_package_names);
        int scanned = 0;
        loader.set_mounts({{"Packages/", dir / "Packages"}}, new scanned_flag(&scanned));
        ASSERT_TRUE(loop.run_until([&] { return scanned == 1; }));
        struct watched_read : read_file_callback {
            explicit watched_read(std::atomic<bool>* gone) : gone(gone) {}
            ~watched_read() override { gone->store(true); }
            void async_file_read(substring, const char*, uint64_t) override {}
            void file_read(substring, const char*, uint64_t) override {}
            // Atomic because the destructor may run on another thread than the one that checks it.
            std::atomic<bool>* gone;
        };
        std::atomic<bool> gone{false};
        // The worker is held before the read is requested; otherwise the read could finish at
        // once.
        auto held = std::make_unique<held_workers>(files->worker_pool(), 1);
        loader.read_resource_async("Packages/Foo/a.json", new watched_read(&gone));
        ASSERT_FALSE(gone.load());
        // The pool stops its worker, waits for it and then drops its queue; the worker is let go
        // once the pool has had the time to begin stopping.
        std::thread drop([&] { files.reset(); });
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        held.reset();
        // The join comes before the check so that the file system is fully gone by then, and a
        // std::thread destroyed while still joinable would end the program.
        drop.join();
        EXPECT_TRUE(gone.load()) << "the dropped read kept its callback";
    }
    loop.drain();
}

}  // namespace
