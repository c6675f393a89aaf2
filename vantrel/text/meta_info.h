// Settings that preference files (.tmPreferences) attach to scopes: each file names a scope
// selector and a dictionary of settings. Indexed by key, they answer which value of a key
// applies to a scope by scoring every selector of the files that define the key. The loaded
// files are cached in one summary file. UI thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <boost/any.hpp>

#include "core/byte_writer.h"
#include "core/substring.h"
#include "vantrel/text/lexer/plist.h"
#include "vantrel/text/lexer/selector_list.h"
#include "vantrel/text/syntax/observable.h"
#include "vantrel/text/syntax/package_resources.h"

extern const char* const meta_info_cache_path;

// The property lists of every preference file, in the loader's order, through the summary cache
// (valid while the files' modification times are unchanged), and the digest of its payload.
void load_meta_info(package_resources& resources, std::vector<boost::any>& values, uint64_t& digest,
                    PlistStorage& storage);

// The summary cache payload: the files' modification times, then the property lists. Reading
// refuses a payload whose time list differs from times; values are read into storage.
bool read_meta_info_summary(substring payload, const std::vector<uint64_t>& times, std::vector<boost::any>& values,
                            PlistStorage& storage);
void write_meta_info_summary(const std::vector<uint64_t>& times, const std::vector<boost::any>& values,
                             byte_writer& out);

class MetaInfoManager : public observable<uint64_t> {
public:
    explicit MetaInfoManager(package_resources* resources);
    ~MetaInfoManager() override;
    MetaInfoManager(const MetaInfoManager&) = delete;
    MetaInfoManager& operator=(const MetaInfoManager&) = delete;

    void reload();

    // The value of the best-scoring file that defines the key, the first loaded of equal scores;
    // null when none matches. Valid until the next reload.
    const boost::any* find(const std::string& key, substring scope) const;

    // Variables from the key's arrays of {name, value} dictionaries, the better-scoring files
    // applied last; a comment start without its end drops the end a weaker file defined.
    std::map<std::string, std::string> collectShellVariables(const std::string& key, substring scope) const;

    struct preference_file {
        std::string scope;
        boost::any settings;
    };
    const std::vector<preference_file>& files() const { return files_; }

private:
    struct entry {
        selector_list selectors;
        std::vector<boost::any> values;
    };

    void addPreferences(const boost::any& loaded);

    PlistStorage storage_;
    std::map<std::string, std::unique_ptr<entry>> keys_;
    std::vector<preference_file> files_;
    package_resources* resources_;
};
