/*
 * Exercises the packed index record and the leveldb storage that keeps such records between runs.
 * The storage tests work in a fresh temporary folder and often open it twice: one storage writes
 * and is closed, something is changed on disk or made to fail, and a second storage then shows
 * what survived. The first must be gone before the second opens, because leveldb lets a database
 * be open once at a time. A file wrapper with a switch supplies the disk failures.
 */
#include <gtest/gtest.h>
#include <leveldb/env.h>

#include <atomic>
#include <filesystem>
#include <memory>

#include "quillet_text/index/crawl_storage.h"
#include "quillet_text/index/index_record.h"
#include "support/recording_listener.h"
#include "support/temp_dir.h"

namespace {

using support::temp_dir;

// Collects log lines for as long as it lives. Create it before the storage under test, so that a
// message logged while the storage opens is caught too.
struct logged {
    logged() { add_log_listener(&lines); }
    ~logged() { remove_log_listener(&lines); }
    bool has(const std::string& part) const {
        for (const std::string& t : lines.texts())
            if (t.find(part) != std::string::npos) return true;
        return false;
    }
    recording_listener lines;
};

TEST(crawl_storage, records_round_trip_and_short_values_read_as_zeros) {
    std::string record;
    append_index_record(record, {10, 20, index_record_stamp(0xabcd00, 0x11)}, {});
    EXPECT_EQ(record.size(), index_record_header_size);  // no symbols: 28 bytes
    record.clear();
    // The second name is two characters but three bytes of UTF-8, so a reader that counted
    // characters would cut it short.
    append_index_record(record, {10, 20, 0x103}, {{1, 2, "main"}, {3, 4, "f\xc3\xa9"}});
    std::vector<indexed_symbol> symbols;
    const index_record_header h = read_index_record(record, &symbols);
    EXPECT_EQ(h.size, 10u);
    EXPECT_EQ(h.modification_time, 20u);
    EXPECT_EQ(h.stamp, 0x103u);
    ASSERT_EQ(symbols.size(), 2u);
    EXPECT_EQ(symbols[1].name, "f\xc3\xa9");
    EXPECT_EQ(symbols[1].row, 3u);
    // The upper bytes of the first argument pass through, while the low byte is derived from the
    // second and is not a plain copy of it: 0x11 gives 0x03.
    EXPECT_EQ(index_record_stamp(0xabcd00, 0x11), 0xabcd03u);

    // The two symbols read above are dropped first, so emptiness afterwards shows that the empty
    // value added none.
    symbols.clear();
    const index_record_header empty = read_index_record(substring(""), &symbols);
    EXPECT_EQ(empty.size + empty.modification_time + empty.stamp, 0u);
    EXPECT_TRUE(symbols.empty());
    // A count larger than the bytes that follow reads only what is there.
    std::string damaged = record.substr(0, 24) + std::string("\xff\xff\xff\x7f", 4);
    // The first 24 bytes of the 28-byte header are kept and the last four, the count, become a
    // huge number with no symbol data behind it.
    read_index_record(damaged, &symbols);
    EXPECT_TRUE(symbols.empty());
}

TEST(crawl_storage, the_version_file_decides_whether_the_index_is_recreated) {
    struct {
        const char* version;  // null: no version file
        bool recreated;
    } cases[] = {{nullptr, true}, {"1", false}, {"1\n", true}, {"2", true}};
    // The version must match exactly: "1" keeps the data, while "1" with a newline after it counts
    // as different.
    for (const auto& c : cases) {
        temp_dir dir;
        const std::string folder = dir / "Index";
        {
            // The block closes this storage, releasing leveldb's lock before the version file is
            // altered and the folder opened again.
            leveldb_crawl_storage first(folder);
            ASSERT_TRUE(first.put("/p/a.c", "kept"));
        }
        if (c.version) temp_dir::write(folder + "/index_version", c.version);
        else std::filesystem::remove(folder + "/index_version");
        logged log;
        leveldb_crawl_storage storage(folder);
        std::string value;
        EXPECT_EQ(storage.get("/p/a.c", value), !c.recreated) << (c.version ? c.version : "none");
        EXPECT_EQ(log.has("recreating index"), c.recreated);
        // A recreated index gets a new version file. The null version is not used here, since the
        // one case that keeps the index is "1".
        EXPECT_EQ(temp_dir::read(folder + "/index_version"), c.recreated ? "1" : c.version);
    }
}

TEST(crawl_storage, a_folder_that_cannot_hold_a_database_leaves_indexing_unavailable) {
    temp_dir dir;
    // A plain file stands where the parent folder would be, so creating "file/Index" fails
    // whatever rights the test runs with.
    temp_dir::write(dir / "file", "x");
    logged log;
    leveldb_crawl_storage storage(dir / "file/Index");
    std::string value;
    EXPECT_FALSE(storage.is_available());
    EXPECT_FALSE(storage.put("k", "v"));
    EXPECT_FALSE(storage.get("k", value));
    EXPECT_TRUE(log.has("error: unable to open crawldb ("));
}

// Files leveldb writes fail while the switch is on.
class failing_env : public leveldb::EnvWrapper {
public:
    failing_env() : EnvWrapper(leveldb::Env::Default()) {}
    // Atomic because leveldb writes from a background thread as well as from the caller of put().
    std::atomic<bool> fail{false};

    // Holds a reference to the switch, not a copy, so turning it on also affects files that are
    // already open. The env must therefore outlive them.
    class file : public leveldb::WritableFile {
    public:
        file(leveldb::WritableFile* real, const std::atomic<bool>& fail) : real_(real), fail_(fail) {}
        // Append and Flush obey the switch, which is enough to fail a put. Sync and Close go to
        // the real file either way.
        leveldb::Status Append(const leveldb::Slice& data) override {
            return fail_ ? leveldb::Status::IOError("disk full") : real_->Append(data);
        }
        leveldb::Status Close() override { return real_->Close(); }
        leveldb::Status Flush() override { return fail_ ? leveldb::Status::IOError("disk full") : real_->Flush(); }
        leveldb::Status Sync() override { return real_->Sync(); }

    private:
        std::unique_ptr<leveldb::WritableFile> real_;
        const std::atomic<bool>& fail_;
    };
    leveldb::Status NewWritableFile(const std::string& name, leveldb::WritableFile** out) override {
        leveldb::WritableFile* real = nullptr;
        leveldb::Status s = target()->NewWritableFile(name, &real);
        // The wrapper takes over the real file, and leveldb in turn owns the wrapper. On failure
        // *out is left alone.
        if (s.ok()) *out = new file(real, fail);
        return s;
    }
    leveldb::Status NewAppendableFile(const std::string& name, leveldb::WritableFile** out) override {
        leveldb::WritableFile* real = nullptr;
        leveldb::Status s = target()->NewAppendableFile(name, &real);
        if (s.ok()) *out = new file(real, fail);
        return s;
    }
};

TEST(crawl_storage, a_failed_put_makes_the_index_unavailable_and_recreated_next_time) {
    temp_dir dir;
    const std::string folder = dir / "Index";
    // Declared outside the block so that it outlives the storage, which uses it until its database
    // is closed.
    failing_env env;
    {
        leveldb_crawl_storage storage(folder, &env);
        ASSERT_TRUE(storage.put("/p/a.c", "one"));
        env.fail = true;
        EXPECT_FALSE(storage.put("/p/b.c", "two"));
        // With the disk working again, the failures below can come only from the storage's own
        // decision to stay off.
        env.fail = false;
        std::string value;
        EXPECT_FALSE(storage.put("/p/c.c", "three"));  // stays off for the rest of the process
        EXPECT_FALSE(storage.get("/p/a.c", value));
        EXPECT_FALSE(storage.is_available());
        // The missing version file is what carries the failure over to the next run: the next open
        // finds none and recreates the index.
        EXPECT_FALSE(std::filesystem::exists(folder + "/index_version"));
    }
    logged log;
    leveldb_crawl_storage next(folder);
    std::string value;
    EXPECT_TRUE(next.is_available());
    EXPECT_TRUE(log.has("recreating index"));
    // Even the value that was stored successfully is gone, as the whole database was started over.
    EXPECT_FALSE(next.get("/p/a.c", value));
}

}  // namespace
