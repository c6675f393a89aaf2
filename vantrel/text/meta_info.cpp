/*
 * Gathers the *.tmPreferences files into a table from setting key to scope selectors and values,
 * and answers lookups by scope. load_meta_info takes the parsed values from a cached summary while
 * the files' modification times match, and otherwise parses the files and writes a new summary.
 * MetaInfoManager loads when built and again when its listener fires; reload fills keys_ and
 * files_, whose entries point into storage_, so a pointer returned by find lasts only until the
 * next reload.
 */
#include "vantrel/text/meta_info.h"

#include "core/arena.h"
#include "core/byte_reader.h"
#include "core/byte_writer.h"
#include "core/file_info.h"
#include "core/inline_buffer.h"
#include "core/log.h"
#include "core/md5.h"
#include "core/parse_exception.h"
#include "vantrel/text/lexer/cache_record.h"
#include "vantrel/text/lexer/interned_string.h"
#include "vantrel/text/notification_target.h"

const char* const meta_info_cache_path = "Cache/Default/Meta Info Summary.cache";

namespace {

// Throws boost::bad_any_cast for a value of another type, which reload and collectShellVariables
// catch.
const plist_dict& as_dict(const boost::any& v) { return boost::any_cast<const plist_dict&>(v); }

const substring* string_member(const plist_dict& dict, InternedString key) {
    auto found = dict.find(key);
    return found == dict.end() ? nullptr : &boost::any_cast<const substring&>(found->second);
}

}  // namespace

// False makes load_meta_info rebuild the summary; the false returns come before values is touched.
// Times are compared by position, so the files must be listed in the same order as when it was
// written.
bool read_meta_info_summary(substring payload, const std::vector<uint64_t>& times, std::vector<boost::any>& values,
                            PlistStorage& storage) {
    byte_reader in(payload.begin(), payload.end());
    uint32_t count;
    in.read_u32(count);
    // Dividing the bytes left bounds the count without overflow: with 20 bytes left, 20 / 8 = 2,
    // so a count of 3 is refused.
    if (count != times.size() || count > in.remaining() / 8) return false;
    for (uint64_t t : times) {
        uint64_t stored;
        in.read_u64(stored);
        if (stored != t) return false;
    }
    in.read_u32(count);
    // Every stored value takes at least its 4-byte tag.
    if (count > in.remaining() / 4) return false;
    values.clear();
    for (uint32_t i = 0; i < count && !in.at_end(); ++i) {
        values.emplace_back();
        readFromStream(in, values.back(), storage);
    }
    return true;
}

// Must match what read_meta_info_summary reads: a 4-byte count, 8 bytes per time, a 4-byte count,
// then the values. With two files the first value starts at byte 24.
void write_meta_info_summary(const std::vector<uint64_t>& times, const std::vector<boost::any>& values,
                             byte_writer& out) {
    out.write_u32(static_cast<uint32_t>(times.size()));
    for (uint64_t t : times) out.write_u64(t);
    out.write_u32(static_cast<uint32_t>(values.size()));
    for (const boost::any& v : values) write_plist_value(out, v);
}

void load_meta_info(package_resources& resources, std::vector<boost::any>& values, uint64_t& digest,
                    PlistStorage& storage) {
    arena texts(4096);
    std::vector<file_info> files;
    resources.find_resources("*.tmPreferences", files, texts);
    std::vector<uint64_t> times;
    for (const file_info& f : files) times.push_back(static_cast<uint64_t>(f.modification_time));

    inline_buffer cached;
    if (read_cache_record(resources, meta_info_cache_path, meta_info_summary_cache_version, 0, 0, cached,
                          cache_read_limit)) {
        if (read_meta_info_summary(substring(cached.data(), cached.data() + cached.size()), times, values, storage)) {
            // The digest covers the whole payload here and after a rebuild, times included, so a
            // new modification time changes it even if the content is the same.
            digest = md5_u64(cached.data(), cached.size());
            return;
        }
        // The values go first, as they may point into the storage.
        values.clear();
        storage.reset();
    }

    LOG << "generating meta info summary";
    for (const file_info& f : files) {
        boost::any v;
        try {
            load_plist(resources, f.path, v, storage, false);
        } catch (const ParseException& e) {
            report_error_message("error loading meta info from " + f.path.str() + ": " + e.what());
            // The file's time stays in times although it adds no value: three files, one of them
            // broken, are stored as three times and two values. The broken file is not parsed
            // again while that summary is in use.
            continue;
        }
        values.push_back(std::move(v));
    }

    byte_writer out;
    write_meta_info_summary(times, values, out);
    digest = md5_u64(out.data(), out.size());
    const char* bytes = reinterpret_cast<const char*>(out.data());
    write_cache_record(resources, meta_info_cache_path, meta_info_summary_cache_version, 0, 0,
                       substring(bytes, bytes + out.size()));
}

// The pointer is used again in the destructor, so resources must outlive the manager.
MetaInfoManager::MetaInfoManager(package_resources* resources) : resources_(resources) {
    resources_->add_coalesced_listener(this, {"*.tmPreferences"}, [this] { reload(); });
    reload();
}

// The listener holds this, so it has to go before the manager does.
MetaInfoManager::~MetaInfoManager() { resources_->remove_and_delete_listeners(this); }

void MetaInfoManager::reload() {
    // The old entries point into the storage, so they go before it is reset.
    keys_.clear();
    files_.clear();
    storage_.reset();

    std::vector<boost::any> loaded;
    uint64_t digest = 0;
    load_meta_info(*resources_, loaded, digest, storage_);
    for (const boost::any& v : loaded) {
        // Caught per file, so that one bad file does not keep the others out.
        try {
            addPreferences(v);
        } catch (const ParseException& e) {
            report_error_message(std::string("Error loading meta info: ") + e.what());
        } catch (const boost::bad_any_cast& e) {
            report_error_message(std::string("Error loading meta info: ") + e.what());
        }
    }
    set(digest);
}

// The checks for scope and settings come before keys_ is changed, so a file that fails them adds
// nothing.
void MetaInfoManager::addPreferences(const boost::any& loaded) {
    const plist_dict& file = as_dict(loaded);
    const std::string scope = plist_require_string(file, interned_keys::scope).str();
    auto found = file.find(interned_keys::settings);
    if (found == file.end()) throw ParseException("No settings key", -1, -1);
    const plist_dict& preferences = as_dict(found->second);
    for (const auto& [key, v] : preferences) {
        std::unique_ptr<entry>& e = keys_[key.text().str()];
        if (!e) e = std::make_unique<entry>();
        // selectors and values grow in step, because find and collectShellVariables use a
        // selector's index to pick its value.
        push_parsed_selector(e->selectors, scope.c_str());
        e->values.push_back(v);
    }
    files_.push_back({scope, found->second});
}

const boost::any* MetaInfoManager::find(const std::string& key, substring scope) const {
    auto found = keys_.find(key);
    if (found == keys_.end()) return nullptr;
    int32_t best = best_matching_selector(found->second->selectors, scope);
    return best < 0 ? nullptr : &found->second->values[static_cast<size_t>(best)];
}

std::map<std::string, std::string> MetaInfoManager::collectShellVariables(const std::string& key,
                                                                          substring scope) const {
    std::map<std::string, std::string> variables;
    auto found = keys_.find(key);
    if (found == keys_.end()) return variables;
    std::vector<int32_t> indices;
    matching_selectors(found->second->selectors, scope, indices);

    static const char* const starts[3] = {"TM_COMMENT_START", "TM_COMMENT_START_2", "TM_COMMENT_START_3"};
    static const char* const ends[3] = {"TM_COMMENT_END", "TM_COMMENT_END_2", "TM_COMMENT_END_3"};
    // Lists are applied in the order of indices, a later one overriding an earlier one name by
    // name.
    for (int32_t index : indices) {
        try {
            const plist_array& list =
                boost::any_cast<const plist_array&>(found->second->values[static_cast<size_t>(index)]);
            // A list that sets a comment start first drops the matching end left by an earlier
            // list. If one list gave "<!--" and "-->" and a later one gives just "//" as
            // TM_COMMENT_START, the old "-->" must not be paired with it.
            for (const boost::any& item : list) {
                const substring* name = string_member(as_dict(item), interned_keys::name);
                if (!name) continue;
                for (int i = 0; i < 3; ++i) {
                    if (*name == substring(starts[i])) variables.erase(ends[i]);
                }
            }
            // A second pass, since erasing and storing in one would lose an end listed before its
            // start in the same list.
            for (const boost::any& item : list) {
                const plist_dict& dict = as_dict(item);
                const substring* name = string_member(dict, interned_keys::name);
                const substring* text = string_member(dict, interned_keys::value);
                if (name && text) variables[name->str()] = text->str();
            }
        } catch (const boost::bad_any_cast&) {
            // A value of another shape costs only this file's variables.
        }
    }
    return variables;
}
