// crawl_storage: the symbol index's records on disk, one per file, keyed by the file's path.
#pragma once
#include <atomic>
#include <memory>
#include <string>

#include "core/critical_section.h"
#include "core/ref_counted.h"
#include "core/substring.h"

namespace leveldb {
class Cache;
class DB;
class Env;
}  // namespace leveldb

class crawl_storage : public ref_counted {
public:
    ~crawl_storage() override = default;
    virtual substring path() const = 0;
    // Opens the database on first use.
    virtual bool is_available() = 0;
    virtual bool get(substring key, std::string& value) = 0;
    virtual bool put(substring key, substring value) = 0;
    virtual void erase(substring key) = 0;
};

// Over leveldb in a folder; a version file inside it says whether the database is current.
// A failed write stops the database for the rest of the process and removes the version file,
// so the next start recreates it.
class leveldb_crawl_storage : public crawl_storage {
public:
    // env: null for leveldb's own (tests give one that fails writes).
    explicit leveldb_crawl_storage(std::string folder, leveldb::Env* env = nullptr);
    ~leveldb_crawl_storage() override;
    substring path() const override { return substring(folder_); }
    bool is_available() override;
    bool get(substring key, std::string& value) override;
    bool put(substring key, substring value) override;
    void erase(substring key) override;

private:
    void init();
    std::shared_ptr<leveldb::DB> database();

    std::string folder_;
    std::shared_ptr<leveldb::DB> db_;
    std::unique_ptr<leveldb::Cache> cache_;
    std::atomic<bool> initialised_{false};
    critical_section lock_;
    leveldb::Env* env_;
};

// The one storage of the process, under the local data folder's "Index"; made on first call.
SP<crawl_storage> process_crawl_storage(const std::string& local_data_folder);
