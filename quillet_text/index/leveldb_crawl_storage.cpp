/*
 * Keeps index records in a leveldb database that is opened on first use and given up after a
 * failed write. get and put go through database(), which runs init once and returns a shared copy
 * of db_, so a call under way keeps the database alive when put drops the member. lock_ guards
 * init and db_, while reads, writes and deletes run outside it.
 */
#include <leveldb/cache.h>
#include <leveldb/db.h>
#include <leveldb/env.h>
#include <leveldb/options.h>
#include <leveldb/write_batch.h>
#include <unistd.h>

#include "core/file.h"
#include "core/log.h"
#include "quillet_text/index/crawl_storage.h"

leveldb_crawl_storage::leveldb_crawl_storage(std::string folder, leveldb::Env* env)
    : folder_(std::move(folder)), env_(env) {}

leveldb_crawl_storage::~leveldb_crawl_storage() {
    db_.reset();  // before the cache it reads through
}

void leveldb_crawl_storage::init() {
    critical_section_lock hold(lock_);
    // Two threads may both find initialised_ false in database(); the one that waited for the lock
    // returns here.
    if (initialised_) return;
    const std::string version_path = folder_ + "/index_version";
    std::string version;
    const bool current = read_file(version_path.c_str(), version) && version == "1";

    leveldb::Options options;
    options.create_if_missing = true;
    if (env_) options.env = env_;
    if (!current) {
        LOG << "recreating index";
        (void)leveldb::DestroyDB(folder_, options);
    }
    cache_.reset(leveldb::NewLRUCache(0x80000));
    options.block_cache = cache_.get();
    leveldb::DB* opened = nullptr;
    const leveldb::Status status = leveldb::DB::Open(options, folder_, &opened);
    if (!status.ok()) {
        LOG << "error: unable to open crawldb (" << status.ToString() << "), indexing is unavailable";
    } else {
        db_.reset(opened);
        // Written only after a successful open, so a failed one leaves the folder marked as
        // outdated and the next start recreates it.
        if (!current) write_file(version_path.c_str(), "1", 1, 0);
    }
    // Set after a failure too, so the open is not retried and db_ stays null. It comes last
    // because database() tests it without the lock.
    initialised_ = true;
}

std::shared_ptr<leveldb::DB> leveldb_crawl_storage::database() {
    if (!initialised_) init();
    critical_section_lock hold(lock_);
    return db_;
}

bool leveldb_crawl_storage::is_available() { return database() != nullptr; }

bool leveldb_crawl_storage::get(substring key, std::string& value) {
    std::shared_ptr<leveldb::DB> db = database();
    if (!db) return false;
    return db->Get(leveldb::ReadOptions(), leveldb::Slice(key.data(), key.size()), &value).ok();
}

bool leveldb_crawl_storage::put(substring key, substring value) {
    std::shared_ptr<leveldb::DB> db = database();
    if (!db) return false;
    const leveldb::Status status = db->Put(leveldb::WriteOptions(), leveldb::Slice(key.data(), key.size()),
                                           leveldb::Slice(value.data(), value.size()));
    if (status.ok()) return true;
    critical_section_lock hold(lock_);
    // Only the member is dropped; the local copies here and in other calls keep the database open
    // until they return. initialised_ stays true, so init does not open it again.
    db_.reset();
    unlink((folder_ + "/index_version").c_str());
    return false;
}

void leveldb_crawl_storage::erase(substring key) {
    // Takes db_ directly and never opens the database, so an erase before first use does nothing.
    std::shared_ptr<leveldb::DB> db;
    {
        critical_section_lock hold(lock_);
        db = db_;
    }
    if (db) (void)db->Delete(leveldb::WriteOptions(), leveldb::Slice(key.data(), key.size()));
}

SP<crawl_storage> process_crawl_storage(const std::string& local_data_folder) {
    static critical_section lock;
    static SP<crawl_storage>* storage = nullptr;  // kept until the process ends
    critical_section_lock hold(lock);
    // The folder of the first call decides; later calls get the same storage whatever they pass.
    if (!storage) storage = new SP<crawl_storage>(new leveldb_crawl_storage(local_data_folder + "/Index"));
    return *storage;
}
