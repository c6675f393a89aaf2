/*
 * Takes the startup cache through whole runs against a file in a temporary directory and checks
 * what the next run finds there. A run begins with read_startup_cache(), which opens one table
 * shared by the whole process; startup_cache_store() and startup_cache_lookup() work on that
 * table, and write_startup_cache() or discard_startup_cache() closes it. A test of what was saved
 * therefore reads, stores, writes and reads again. Later tests build files byte by byte with
 * cache_file() and one_entry_payload(), to give the reader damaged input.
 */
#include "ui/startup_cache.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <thread>

#include "core/byte_writer.h"
#include "core/log.h"
#include "support/recording_listener.h"
#include "support/temp_dir.h"

namespace {

class StartupCache : public ::testing::Test {
protected:
    // The cache functions take no handle, so an open table would carry over into the next test.
    // TearDown() also runs before dir is destroyed.
    void TearDown() override { discard_startup_cache(); }

    std::string file() const { return dir / "Startup.cache"; }

    void store(const std::string& key, const std::string& bytes, int64_t time) {
        startup_cache_store(key, bytes.data(), bytes.size(), time, int64_t(bytes.size()));
    }

    // Contents of the key, or "<none>".
    static std::string lookup(const std::string& key) {
        SP<file_data> entry;
        if (!startup_cache_lookup(key, entry)) return "<none>";
        return entry->contents;
    }

    // Writes a cache file holding a and b, then starts a fresh run over it.
    void start_with_two_entries(std::vector<std::string> patterns = {}) {
        // Opens the table, since a store into a closed one is dropped; the file need not exist
        // yet.
        read_startup_cache(file().c_str(), {}, false);
        store("Packages/A/a.json", "aaa", 11);
        store("Packages/B/b.json", "bbbb", 22);
        write_startup_cache();
        // The 2 is not a count of entries: damaged files give 2 as well, and the same two entries
        // opened read-only give 1. On failure ASSERT_EQ leaves only this helper, not the calling
        // test.
        ASSERT_EQ(read_startup_cache(file().c_str(), patterns, false), 2);
    }

    support::temp_dir dir;
};

TEST_F(StartupCache, EntriesStoredInOneRunAreServedInTheNext) {
    start_with_two_entries();
    SP<file_data> entry;
    ASSERT_TRUE(startup_cache_lookup("Packages/B/b.json", entry));
    EXPECT_EQ(entry->contents, "bbbb");
    EXPECT_EQ(entry->modification_time, 22);
    EXPECT_EQ(entry->size, 4);
    EXPECT_EQ(entry->stored, 0);
    EXPECT_EQ(lookup("Packages/A/a.json"), "aaa");
    EXPECT_EQ(lookup("Packages/C/c.json"), "<none>");
}

TEST_F(StartupCache, ARunThatUsedEverythingAndStoredNothingLeavesTheFileAlone) {
    start_with_two_entries();
    for (const char* key : {"Packages/A/a.json", "Packages/B/b.json"}) {
        SP<file_data> entry;
        ASSERT_TRUE(startup_cache_lookup(key, entry));
        // The user of an entry marks it by raising hit_count; the write sees the mark because the
        // entry is shared.
        entry->hit_count++;
    }
    // With the file gone, a skipped write shows as a file still missing; a real write would bring
    // it back.
    std::remove(file().c_str());
    write_startup_cache();
    EXPECT_FALSE(std::filesystem::exists(file()));
}

// Use counts per run: B was read from the file but gets no hit in this run, so the rewrite leaves
// it out while A is carried over.
TEST_F(StartupCache, AnEntryNobodyUsedIsDroppedAtTheWrite) {
    start_with_two_entries();
    SP<file_data> entry;
    ASSERT_TRUE(startup_cache_lookup("Packages/A/a.json", entry));
    entry->hit_count++;
    write_startup_cache();

    read_startup_cache(file().c_str(), {}, false);
    EXPECT_EQ(lookup("Packages/A/a.json"), "aaa");
    EXPECT_EQ(lookup("Packages/B/b.json"), "<none>");
}

TEST_F(StartupCache, ANewerStoreReplacesTheEntryOfItsKey) {
    start_with_two_entries();
    // A stored entry needs no hit to survive the write: this one is not looked up before it, yet
    // the next run finds it.
    store("Packages/A/a.json", "changed", 99);
    write_startup_cache();
    read_startup_cache(file().c_str(), {}, false);
    SP<file_data> entry;
    ASSERT_TRUE(startup_cache_lookup("Packages/A/a.json", entry));
    EXPECT_EQ(entry->contents, "changed");
    EXPECT_EQ(entry->modification_time, 99);
}

TEST_F(StartupCache, ExcludedKeysAreNotStoredButOldEntriesStillAnswer) {
    read_startup_cache(file().c_str(), {}, false);
    store("Packages/A/old.tmLanguage", "old", 1);
    write_startup_cache();

    // The upper-case pattern matches the key's .tmLanguage, so case is ignored. Patterns bind
    // wants and store only: the old entry, saved by a run without patterns, is still read and
    // found.
    read_startup_cache(file().c_str(), {"*.TMLANGUAGE", "*.quillet_session"}, false);
    EXPECT_FALSE(startup_cache_wants("Packages/A/new.tmLanguage"));
    EXPECT_TRUE(startup_cache_wants("Packages/A/new.json"));
    store("Packages/A/new.tmLanguage", "new", 2);
    EXPECT_EQ(lookup("Packages/A/new.tmLanguage"), "<none>");
    EXPECT_EQ(lookup("Packages/A/old.tmLanguage"), "old");
}

TEST_F(StartupCache, AReadOnlyCacheAnswersButNeverStores) {
    start_with_two_entries();
    // Reading again without a write or discard starts over from the file, where both entries still
    // are.
    ASSERT_EQ(read_startup_cache(file().c_str(), {}, true), 1);
    EXPECT_FALSE(startup_cache_wants("Packages/C/c.json"));
    store("Packages/C/c.json", "c", 3);
    EXPECT_EQ(lookup("Packages/C/c.json"), "<none>");
    EXPECT_EQ(lookup("Packages/A/a.json"), "aaa");
}

TEST_F(StartupCache, AfterWritingOrDiscardingNothingIsFoundOrStored) {
    // Either ending closes the table until the next read. start_with_two_entries() stores both
    // entries anew, so the second pass does not depend on the file that the first one emptied.
    for (bool write : {true, false}) {
        SCOPED_TRACE(write ? "write" : "discard");
        start_with_two_entries();
        if (write) write_startup_cache();
        else discard_startup_cache();
        EXPECT_EQ(lookup("Packages/A/a.json"), "<none>");
        EXPECT_FALSE(startup_cache_wants("Packages/C/c.json"));
        store("Packages/C/c.json", "c", 3);
        EXPECT_EQ(lookup("Packages/C/c.json"), "<none>");
    }
}

TEST_F(StartupCache, AnEmptiedTableIsWrittenAsAZeroCount) {
    start_with_two_entries();
    write_startup_cache();  // neither entry was used
    std::string bytes = support::temp_dir::read(file());
    ASSERT_GT(bytes.size(), 8u);
    // Four bytes of magic are followed by the uncompressed length, 4, low byte first; the zlib
    // stream starts at offset 8. The explicit 8 keeps the zero bytes, at which a plain literal
    // would end.
    EXPECT_EQ(bytes.substr(0, 8), std::string("\xCE\xCA\x6E\x55\x04\x00\x00\x00", 8));
    // The filler makes sure that the zeros compared below come from the stream.
    std::string payload(4, 'x');
    uLongf length = 4;
    ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(payload.data()), &length,
                         reinterpret_cast<const Bytef*>(bytes.data() + 8), uLong(bytes.size() - 8)),
              Z_OK);
    EXPECT_EQ(payload, std::string(4, '\0'));
}

// The declared length is the caller's and not measured here, so that a test can make it disagree
// with the payload.
std::string cache_file(uint32_t magic, uint32_t declared, const std::string& payload) {
    // compressBound() gives the worst case; compress() then sets size to the bytes really written,
    // and the resize cuts the unused tail.
    std::string compressed(compressBound(uLong(payload.size())), '\0');
    uLongf size = compressed.size();
    compress(reinterpret_cast<Bytef*>(compressed.data()), &size, reinterpret_cast<const Bytef*>(payload.data()),
             uLong(payload.size()));
    compressed.resize(size);
    byte_writer w;
    w.write_u32(magic);
    w.write_u32(declared);
    w.write(compressed.data(), compressed.size());
    return std::string(reinterpret_cast<const char*>(w.data()), w.size());
}

// One entry in the file's order: the count, then key, two 64-bit numbers and contents. The numbers
// are 11 and 3, the time and length that start_with_two_entries() gives the same key.
std::string one_entry_payload() {
    byte_writer w;
    w.write_u32(1);
    w.write_string("Packages/A/a.json");
    w.write_u64(11);
    w.write_u64(3);
    w.write_string("aaa");
    return std::string(reinterpret_cast<const char*>(w.data()), w.size());
}

TEST_F(StartupCache, AForeignOrDamagedFileStartsEmptyAndIsRebuilt) {
    const std::string payload = one_entry_payload();
    const std::string good = cache_file(startup_cache_magic, uint32_t(payload.size()), payload);
    // The declared length has to match exactly: one byte off in either direction is refused.
    // Cutting 3 bytes hits the 4-byte checksum that ends a zlib stream, so the data is whole but
    // the stream is not.
    struct damaged {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"other magic", cache_file(0x12345678, uint32_t(payload.size()), payload)},
        {"length too short", cache_file(startup_cache_magic, uint32_t(payload.size() - 1), payload)},
        {"length too long", cache_file(startup_cache_magic, uint32_t(payload.size() + 1), payload)},
        {"huge length", cache_file(startup_cache_magic, 0xFFFFFFF0u, payload)},
        {"truncated stream", good.substr(0, good.size() - 3)},
        {"header only", good.substr(0, 8)},
        {"not compressed", good.substr(0, 8) + payload},
        {"too short for a header", "\xCE\xCA"},
    };
    for (const damaged& c : cases) {
        SCOPED_TRACE(c.what);
        support::temp_dir::write(file(), c.bytes);
        ASSERT_EQ(read_startup_cache(file().c_str(), {}, false), 2);
        EXPECT_EQ(lookup("Packages/A/a.json"), "<none>");
        store("Packages/A/a.json", "new", 5);
        write_startup_cache();
        read_startup_cache(file().c_str(), {}, false);
        EXPECT_EQ(lookup("Packages/A/a.json"), "new");
        discard_startup_cache();
    }
    // The well-formed file reads.
    support::temp_dir::write(file(), good);
    // Shows that the cases above fail through their damage and not because cache_file() builds
    // something unreadable.
    read_startup_cache(file().c_str(), {}, false);
    EXPECT_EQ(lookup("Packages/A/a.json"), "aaa");
}

TEST_F(StartupCache, APayloadCountBeyondItsEntriesEndsAtTheLastEntry) {
    std::string payload = one_entry_payload();
    // Four bytes of 0xFF make a count of 4294967295 in any byte order. The payload keeps its size,
    // so the declared length still matches and only the count is wrong.
    payload[0] = payload[1] = payload[2] = payload[3] = '\xFF';
    support::temp_dir::write(file(), cache_file(startup_cache_magic, uint32_t(payload.size()), payload));
    read_startup_cache(file().c_str(), {}, false);
    EXPECT_EQ(lookup("Packages/A/a.json"), "aaa");
}

TEST_F(StartupCache, AFailedWriteIsLoggedAndLeavesNoFile) {
    std::string unwritable = dir / "missing/Startup.cache";
    read_startup_cache(unwritable.c_str(), {}, false);
    store("Packages/A/a.json", "aaa", 1);
    recording_listener log;
    // Added only now, so the one expected line has to come from the write and not from the read.
    add_log_listener(&log);
    write_startup_cache();
    // Comes before the ASSERT_EQ, whose early return would otherwise leave a pointer to a
    // destroyed local registered.
    remove_log_listener(&log);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].text, "unable to write startup cache to " + unwritable);
    EXPECT_EQ(log.lines[0].function, "write_startup_cache");
    EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
}

TEST_F(StartupCache, StoresAndLookupsFromSeveralThreadsReachTheFile) {
    read_startup_cache(file().c_str(), {}, false);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 50; ++i) {
                std::string key = "Packages/T" + std::to_string(t) + "/" + std::to_string(i);
                startup_cache_store(key, key.data(), key.size(), i, int64_t(key.size()));
                SP<file_data> entry;
                // Each thread uses only keys under its own T number, so no two threads raise the
                // same hit_count.
                if (startup_cache_lookup(key, entry)) entry->hit_count++;
            }
        });
    // The write closes the table, so a store running after it would be lost. Destroying a
    // std::thread that was not joined also ends the program.
    for (std::thread& t : threads) t.join();
    write_startup_cache();
    read_startup_cache(file().c_str(), {}, false);
    EXPECT_EQ(lookup("Packages/T3/49"), "Packages/T3/49");
    EXPECT_EQ(lookup("Packages/T0/0"), "Packages/T0/0");
}

}  // namespace
