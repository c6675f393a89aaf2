// The startup cache as the resource loader and the archive volumes use it.
#include <gtest/gtest.h>

#include <filesystem>

#include "package_fixture.h"
#include "ui/startup_cache.h"

namespace fs = std::filesystem;

namespace {

class ResourceCache : public packages {
protected:
    void SetUp() override {
        packages::SetUp();
        fs::create_directories(cache() + "/Default");
        archive(shipped(), "Zip", {{"b.json", "archived"}});
        file(folders() + "/Foo/a.json", "version 1");
    }
    void TearDown() override {
        packages::TearDown();
        discard_startup_cache();
    }
    std::string cache_file() const { return cache() + "/Default/Startup.cache"; }

    // One run: read the cache, mount, do the work, then write the cache as the editor does
    // once it is ready.
    template <class F>
    void run(F work) {
        read_startup_cache(cache_file().c_str(), {"*.tmLanguage"}, false);
        mount();
        work();
        write_startup_cache();
        ASSERT_TRUE(loop.run_until([&] { return idle(); }));
        main.reset();
        scan.reset();
    }

    static int32_t hits(const std::string& key) {
        SP<file_data> entry;
        return startup_cache_lookup(key, entry) ? entry->hit_count.load() : -1;
    }
};

TEST_F(ResourceCache, ASecondStartIsServedFromTheCacheUntilAFileChanges) {
    std::string archive_path = shipped() + "/Zip.quillet-package";
    run([&] {
        EXPECT_EQ(read("Packages/Foo/a.json"), "version 1");
        EXPECT_EQ(read_async("Packages/Zip/b.json").bytes, "archived");
    });
    ASSERT_TRUE(fs::exists(cache_file()));

    // Same size and time, other bytes: only a cache hit still gives the old ones.
    auto time = fs::last_write_time(folders() + "/Foo/a.json");
    support::temp_dir::write(folders() + "/Foo/a.json", "version X");
    fs::last_write_time(folders() + "/Foo/a.json", time);
    run([&] {
        EXPECT_EQ(hits(archive_path), 1);  // the archive's directory came from the cache
        EXPECT_EQ(read("Packages/Foo/a.json"), "version 1");
        EXPECT_EQ(read_async("Packages/Foo/a.json").bytes, "version 1");
        EXPECT_EQ(hits("Packages/Foo/a.json"), 2);

        // A real change is read from the disk and replaces the entry.
        log.events.clear();
        support::temp_dir::write(folders() + "/Foo/a.json", "version 2, longer");
        ASSERT_TRUE(loop.run_until([&] { return log.saw("~Packages/Foo/a.json"); }));
        EXPECT_EQ(read("Packages/Foo/a.json"), "version 2, longer");
    });

    read_startup_cache(cache_file().c_str(), {}, false);
    SP<file_data> entry;
    ASSERT_TRUE(startup_cache_lookup("Packages/Foo/a.json", entry));
    EXPECT_EQ(entry->contents, "version 2, longer");
}

TEST_F(ResourceCache, ARunThatReadsOnlyCachedFilesLeavesTheFileAlone) {
    run([&] { EXPECT_EQ(read("Packages/Foo/a.json"), "version 1"); });
    run([&] {
        fs::remove(cache_file());  // rewriting it would bring it back
        EXPECT_EQ(read("Packages/Foo/a.json"), "version 1");
    });
    EXPECT_FALSE(fs::exists(cache_file()));
}

}  // namespace
