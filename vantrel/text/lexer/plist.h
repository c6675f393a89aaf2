// XML property lists (.tmLanguage, .tmPreferences, .tmTheme, .tmSnippet) as trees of dynamically
// typed values whose dictionary keys are interned, with a binary form for caches and a
// conversion into values.
//
// A plist value is a boost::any holding nothing, a plist_array, a plist_dict, a substring (bytes
// in the storage's arena), an int or a bool.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include <boost/any.hpp>
#include <boost/unordered_map.hpp>

#include "core/arena.h"
#include "core/substring.h"
#include "core/value.h"
#include "vantrel/text/lexer/interned_string.h"

class byte_reader;
class byte_writer;
class resource_access;

// Keys hash by their record's id; equal keys are the same record.
struct plist_hash {
    size_t operator()(InternedString key) const { return key.id(); }
};

using plist_dict = boost::unordered_map<InternedString, boost::any, plist_hash, std::equal_to<InternedString>>;
using plist_array = std::vector<boost::any>;

// Owns the string bytes and the new keys of the trees read with it; a tree must not outlive its
// storage. Its pool starts as a copy of the process-wide pool, so the start-up keys find
// entries in every tree by identity.
class PlistStorage {
public:
    PlistStorage();
    PlistStorage(const PlistStorage&) = delete;
    PlistStorage& operator=(const PlistStorage&) = delete;

    // Frees every tree read with this storage.
    void reset();

    arena& text() { return arena_; }
    InternedStringPool& pool() { return *pool_; }

private:
    arena arena_;
    std::unique_ptr<InternedStringPool> pool_;
};

// Elements nested deeper than this are refused, in the XML and in the binary form.
constexpr int max_plist_depth = 512;

// Whether RapidXML, reading the NUL-terminated XML, would nest elements deeper than
// max_plist_depth (and so recurse too deep for the stack).
bool xml_too_deep(const char* text);

// Reads the property list at a resource path into out, through its cache when use_cache is set.
// Throws ParseException.
void load_plist(resource_access& resources, substring path, boost::any& out, PlistStorage& storage, bool use_cache);

// Parses NUL-terminated XML, modifying it in place; path serves the error messages only.
// Throws ParseException.
void parse_plist_xml(substring path, char* text, boost::any& out, PlistStorage& storage);

// The binary form: a 32-bit kind tag (0 none, 1 array, 2 dictionary, 3 string, 4 integer,
// 5 boolean) followed by the body.
void write_plist_value(byte_writer& out, const boost::any& v);
inline byte_writer& operator<<(byte_writer& out, const boost::any& v) {
    write_plist_value(out, v);
    return out;
}
// Tags 0 and unknown tags leave out as it was.
void readFromStream(byte_reader& in, boost::any& out, PlistStorage& storage);

value to_value(const boost::any& v);
// The text form of to_value, for messages.
std::ostream& operator<<(std::ostream& out, const boost::any& v);

// Typed lookups; a present key of another kind throws ParseException naming the key.
substring plist_get_string(const plist_dict& dict, InternedString key);  // empty when missing
substring plist_require_string(const plist_dict& dict, InternedString key);
std::u32string plist_get_u32string(const plist_dict& dict, InternedString key);
std::u32string plist_require_u32string(const plist_dict& dict, InternedString key);
bool plist_get_bool(const plist_dict& dict, InternedString key, bool default_value);

// The cache resource of a property list: "Cache/" + the path without "Packages/" + ".cache", or
// the path + ".cache" outside "Packages/".
std::string plist_cache_path(substring path);
