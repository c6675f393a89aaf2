#include "vantrel/text/lexer/plist.h"

#include <rapidxml/rapidxml.hpp>

#include <algorithm>
#include <climits>
#include <cstring>
#include <ostream>
#include <string>

#include "core/byte_reader.h"
#include "core/byte_writer.h"
#include "core/inline_buffer.h"
#include "core/log.h"
#include "core/parse_exception.h"
#include "core/utf.h"
#include "vantrel/text/lexer/cache_record.h"
#include "vantrel/text/lexer/resource_access.h"

namespace {

constexpr uint64_t plist_source_limit = 16777216;

enum plist_tag : uint32_t {
    tag_none = 0,
    tag_array = 1,
    tag_dict = 2,
    tag_string = 3,
    tag_integer = 4,
    tag_boolean = 5,
};

[[noreturn]] void fail(const std::string& message) { throw ParseException(message, -1, -1); }

using xml_node = rapidxml::xml_node<char>;

bool named(const xml_node* node, const char* name) {
    const size_t n = std::strlen(name);
    return node->name_size() == n && std::memcmp(node->name(), name, n) == 0;
}

// The first child's value; when that is empty and the child has a child, the grandchild's.
// False when the element has no child.
bool element_text(const xml_node* node, substring& out) {
    const xml_node* child = node->first_node();
    if (!child) return false;
    if (child->value_size() == 0 && child->first_node()) child = child->first_node();
    out = substring(child->value(), child->value() + child->value_size());
    return true;
}

// Reads like strtol with base 10 on a 32-bit long: blanks and a sign first, digits up to the
// first other character, clamped to the 32-bit range, 0 without digits.
int32_t read_integer(substring text) {
    const char* p = text.begin();
    const char* end = text.end();
    while (p != end && (*p == ' ' || (*p >= '\t' && *p <= '\r'))) ++p;
    bool negative = false;
    if (p != end && (*p == '+' || *p == '-')) negative = *p++ == '-';
    int64_t v = 0;
    for (; p != end && *p >= '0' && *p <= '9'; ++p) {
        v = v * 10 + (*p - '0');
        if (v > int64_t(INT32_MAX) + 1) v = int64_t(INT32_MAX) + 1;
    }
    if (negative) return v > INT32_MAX ? INT32_MIN : int32_t(-v);
    return v > INT32_MAX ? INT32_MAX : int32_t(v);
}

// RapidXML descends recursively, one level per open element; nesting that would exhaust the
// stack is refused before it parses. The scan walks the text by the parser's own rules (its
// default flags): where the parser would stop with an error the scan stops too, since the
// parser goes no deeper than that point.
class xml_depth_scan {
public:
    explicit xml_depth_scan(const char* text) : p_(text) {}

    bool too_deep() {
        if (uint8_t(p_[0]) == 0xEF && uint8_t(p_[1]) == 0xBB && uint8_t(p_[2]) == 0xBF) p_ += 3;
        int depth = 0;
        for (;;) {
            if (depth == 0) {
                skip_blanks();
                if (*p_ != '<') return false;  // the end, or an error
            } else {
                skip_blanks();
                while (*p_ && *p_ != '<') ++p_;  // text
                if (!*p_) return false;
                if (p_[1] == '/') {
                    p_ += 2;
                    while (name_char(*p_)) ++p_;
                    skip_blanks();
                    if (*p_ != '>') return false;
                    ++p_;
                    --depth;
                    continue;
                }
            }
            ++p_;
            switch (node()) {
            case node_kind::error: return false;
            case node_kind::other: break;
            case node_kind::empty_element:
                if (depth + 1 > max_plist_depth) return true;
                break;
            case node_kind::open_element:
                if (++depth > max_plist_depth) return true;
                break;
            }
        }
    }

private:
    enum class node_kind { error, other, empty_element, open_element };

    static bool blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
    static bool name_char(char c) { return c && !blank(c) && !std::strchr("/>?", c); }
    static bool attribute_name_char(char c) { return c && !blank(c) && !std::strchr("/<>=?!", c); }

    void skip_blanks() {
        while (blank(*p_)) ++p_;
    }

    bool skip_past(const char* terminator) {
        const char* found = std::strstr(p_, terminator);
        if (!found) return false;
        p_ = found + std::strlen(terminator);
        return true;
    }

    // The node after a '<'.
    node_kind node() {
        if (*p_ == '?') {
            ++p_;
            return skip_past("?>") ? node_kind::other : node_kind::error;
        }
        if (*p_ == '!') {
            if (std::strncmp(p_, "!--", 3) == 0) {
                p_ += 3;
                return skip_past("-->") ? node_kind::other : node_kind::error;
            }
            if (std::strncmp(p_, "![CDATA[", 8) == 0) {
                p_ += 8;
                return skip_past("]]>") ? node_kind::other : node_kind::error;
            }
            if (std::strncmp(p_, "!DOCTYPE", 8) == 0 && blank(p_[8])) {
                p_ += 9;
                return doctype() ? node_kind::other : node_kind::error;
            }
            // Any other declaration ends at its first '>', brackets or not.
            return skip_past(">") ? node_kind::other : node_kind::error;
        }
        return element();
    }

    // Brackets nest only inside the DOCTYPE; a ']' outside them is plain text.
    bool doctype() {
        while (*p_ != '>') {
            if (!*p_) return false;
            if (*p_++ == '[') {
                for (int brackets = 1; brackets > 0; ++p_) {
                    if (!*p_) return false;
                    if (*p_ == '[') ++brackets;
                    if (*p_ == ']') --brackets;
                }
            }
        }
        ++p_;
        return true;
    }

    node_kind element() {
        const char* name = p_;
        while (name_char(*p_)) ++p_;
        if (p_ == name) return node_kind::error;
        skip_blanks();
        while (attribute_name_char(*p_)) {
            while (attribute_name_char(*p_)) ++p_;
            skip_blanks();
            if (*p_ != '=') return node_kind::error;
            ++p_;
            skip_blanks();
            const char quote = *p_;
            if (quote != '"' && quote != '\'') return node_kind::error;
            ++p_;
            while (*p_ && *p_ != quote) ++p_;
            if (!*p_) return node_kind::error;
            ++p_;
            skip_blanks();
        }
        if (*p_ == '>') {
            ++p_;
            return node_kind::open_element;
        }
        if (p_[0] == '/' && p_[1] == '>') {
            p_ += 2;
            return node_kind::empty_element;
        }
        return node_kind::error;
    }

    const char* p_;
};

class xml_reader {
public:
    explicit xml_reader(PlistStorage& storage) : storage_(storage) {}

    void convert(const xml_node* node, boost::any& out, int depth) {
        if (depth > max_plist_depth) fail("Plist nested too deeply");
        if (named(node, "dict")) {
            plist_dict dict;
            for (const xml_node* key = node->first_node(); key;) {
                if (!named(key, "key")) fail("Expected element key");
                const xml_node* entry = key->next_sibling();
                if (!entry) fail("Expected value");
                substring text;
                if (!element_text(key, text) || text.empty()) fail("Empty key");
                const InternedString k = storage_.pool().intern(text);
                if (dict.count(k)) fail("Duplicate key: [" + text.str() + "]");
                convert(entry, dict[k], depth + 1);
                key = entry->next_sibling();
            }
            out = std::move(dict);
        } else if (named(node, "array")) {
            plist_array array;
            size_t count = 0;
            for (const xml_node* c = node->first_node(); c; c = c->next_sibling()) ++count;
            array.reserve(count);
            for (const xml_node* c = node->first_node(); c; c = c->next_sibling()) {
                array.emplace_back();
                convert(c, array.back(), depth + 1);
            }
            out = std::move(array);
        } else if (named(node, "string")) {
            substring text;
            out = element_text(node, text) ? text.copy(storage_.text()) : substring();
        } else if (named(node, "integer")) {
            substring text;
            out = element_text(node, text) ? read_integer(text) : 0;
        } else if (named(node, "true")) {
            out = true;
        } else if (named(node, "false")) {
            out = false;
        } else {
            fail("Unrecognised plist element " + std::string(node->name(), node->name_size()));
        }
    }

private:
    PlistStorage& storage_;
};

// Reads the binary form. Every value takes at least its 4-byte tag, so the input's size bounds
// the values one read makes, charged to one budget across all levels: a damaged count costs
// nothing past the end of the input, and no level sizes an array from its count.
class binary_reader {
public:
    binary_reader(byte_reader& in, PlistStorage& storage)
        : in_(in), storage_(storage), values_left_(in.remaining() / 4 + 1) {}

    void read(boost::any& out, int depth) {
        uint32_t tag = 0;
        in_.read_u32(tag);
        if (depth > max_plist_depth) {
            LOG << "Plist nested too deeply";
            in_ = byte_reader(in_.end(), in_.end());
            return;
        }
        switch (tag) {
        case tag_none: return;
        case tag_array: {
            uint32_t count = 0;
            in_.read_u32(count);
            plist_array array;
            for (uint32_t i = 0; i < count && take_value(); ++i) {
                array.emplace_back();
                read(array.back(), depth + 1);
            }
            out = std::move(array);
            return;
        }
        case tag_dict: {
            uint32_t count = 0;
            in_.read_u32(count);
            plist_dict dict;
            for (uint32_t i = 0; i < count && take_value(); ++i) {
                std::string key;
                in_.read_string(key);
                boost::any v;
                read(v, depth + 1);
                dict[storage_.pool().intern(key)] = std::move(v);
            }
            out = std::move(dict);
            return;
        }
        case tag_string: {
            uint32_t length = 0;
            in_.read_u32(length);
            const size_t n = std::min<size_t>(length, in_.remaining());
            char* bytes = static_cast<char*>(storage_.text().alloc(n ? n : 1));
            in_.read_bytes(bytes, n);
            out = substring(bytes, bytes + n);
            return;
        }
        case tag_integer: {
            uint32_t v = 0;
            in_.read_u32(v);
            out = int32_t(v);
            return;
        }
        case tag_boolean: {
            uint8_t v = 0;
            in_.read_u8(v);
            out = v != 0;
            return;
        }
        default: LOG << "Unknown plist type!"; return;
        }
    }

private:
    // Whether another element may be read: not past the end of the input, nor beyond the budget.
    bool take_value() {
        if (in_.at_end() || values_left_ == 0) return false;
        --values_left_;
        return true;
    }

    byte_reader& in_;
    PlistStorage& storage_;
    size_t values_left_;
};

const boost::any* find(const plist_dict& dict, InternedString key) {
    auto found = dict.find(key);
    return found == dict.end() ? nullptr : &found->second;
}

substring string_entry(const plist_dict& dict, InternedString key, bool required) {
    const boost::any* v = find(dict, key);
    if (!v) {
        if (required) fail("Expected key " + key.text().str());
        return substring();
    }
    const substring* s = boost::any_cast<substring>(v);
    if (!s) fail("Wrong type for key " + key.text().str() + " expected string");
    return *s;
}

}  // namespace

PlistStorage::PlistStorage() : arena_(16384) { reset(); }

void PlistStorage::reset() {
    pool_.reset();
    arena_.clear();
    arena_.set_block_sizes(16384, 65536);
    pool_ = std::make_unique<InternedStringPool>(interned_string_pool(), arena_);
}

void parse_plist_xml(substring path, char* text, boost::any& out, PlistStorage& storage) {
    if (xml_depth_scan(text).too_deep())
        fail("Error parsing plist xml: elements nested too deeply in file " + path.str());
    auto document = std::make_unique<rapidxml::xml_document<char>>();
    // The parser rewrites text in place (entities shrink, so line feeds move up), but nothing
    // moves across elements: an error's offset counts its line in the text as it was.
    const std::string original(text);
    try {
        document->parse<0>(text);
    } catch (const rapidxml::parse_error& e) {
        std::string message = std::string("Error parsing plist xml: ") + e.what() + " in file " + path.str();
        if (const char* where = e.where<char>()) {
            const size_t offset = std::min(static_cast<size_t>(where - text), original.size());
            message += " on line: " + std::to_string(std::count(original.begin(), original.begin() + offset, '\n') + 1);
        }
        fail(message);
    }
    const xml_node* element = document->first_node();
    const xml_node* root = element ? element->first_node() : nullptr;
    if (!root) fail("Bad XML");
    xml_reader(storage).convert(root, out, 1);
}

std::string plist_cache_path(substring path) {
    const substring packages("Packages/");
    if (path.starts_with(packages)) return "Cache/" + path.substr(packages.size()).str() + ".cache";
    return path.str() + ".cache";
}

void load_plist(resource_access& resources, substring path, boost::any& out, PlistStorage& storage, bool use_cache) {
    std::string cache;
    file_info source;
    if (use_cache) {
        cache = plist_cache_path(path);
        if (!resources.stat_resource(path, source)) source.size = source.modification_time = -1;
        inline_buffer payload;
        if (read_cache_record(resources, cache, plist_cache_version, uint64_t(source.size),
                              uint64_t(source.modification_time), payload, cache_read_limit)) {
            byte_reader in(payload.data(), payload.data() + payload.size());
            readFromStream(in, out, storage);
            return;
        }
    }
    inline_buffer text;
    if (!resources.read_resource(path, text, plist_source_limit)) fail("Unable to open " + path.str());
    const size_t size = text.size();
    text.resize(size + 1);
    text.data()[size] = '\0';
    parse_plist_xml(path, text.data(), out, storage);
    if (use_cache) {
        byte_writer payload;
        payload << out;
        const char* bytes = reinterpret_cast<const char*>(payload.data());
        write_cache_record(resources, cache, plist_cache_version, uint64_t(source.size),
                           uint64_t(source.modification_time), substring(bytes, bytes + payload.size()));
    }
}

void write_plist_value(byte_writer& out, const boost::any& v) {
    if (v.empty()) {
        out.write_u32(tag_none);
    } else if (const plist_array* array = boost::any_cast<plist_array>(&v)) {
        out.write_u32(tag_array);
        out.write_u32(uint32_t(array->size()));
        for (const boost::any& element : *array) write_plist_value(out, element);
    } else if (const plist_dict* dict = boost::any_cast<plist_dict>(&v)) {
        out.write_u32(tag_dict);
        out.write_u32(uint32_t(dict->size()));
        for (const auto& entry : *dict) {
            out.write_substring(entry.first.text());
            write_plist_value(out, entry.second);
        }
    } else if (const substring* s = boost::any_cast<substring>(&v)) {
        out.write_u32(tag_string);
        out.write_substring(*s);
    } else if (const int* i = boost::any_cast<int>(&v)) {
        out.write_u32(tag_integer);
        out.write_u32(uint32_t(*i));
    } else if (const bool* b = boost::any_cast<bool>(&v)) {
        out.write_u32(tag_boolean);
        out.write_u8(*b ? 1 : 0);
    } else {
        LOG << "Unknown plist value!";
        out.write_u32(tag_none);
    }
}

void readFromStream(byte_reader& in, boost::any& out, PlistStorage& storage) {
    binary_reader(in, storage).read(out, 1);
}

value to_value(const boost::any& v) {
    if (v.empty()) return value();
    if (const plist_array* array = boost::any_cast<plist_array>(&v)) {
        value::array_t result;
        result.reserve(array->size());
        for (const boost::any& element : *array) result.push_back(to_value(element));
        return value(std::move(result));
    }
    if (const plist_dict* dict = boost::any_cast<plist_dict>(&v)) {
        value::object_t result;
        for (const auto& entry : *dict) result.emplace(entry.first.text().str(), to_value(entry.second));
        return value(std::move(result));
    }
    if (const substring* s = boost::any_cast<substring>(&v)) return value(*s);
    if (const int* i = boost::any_cast<int>(&v)) return value(*i);
    if (const bool* b = boost::any_cast<bool>(&v)) return value(*b);
    LOG << "unknown plist value!";
    return value();
}

std::ostream& operator<<(std::ostream& out, const boost::any& v) { return out << to_value(v); }

substring plist_get_string(const plist_dict& dict, InternedString key) { return string_entry(dict, key, false); }

substring plist_require_string(const plist_dict& dict, InternedString key) { return string_entry(dict, key, true); }

std::u32string plist_get_u32string(const plist_dict& dict, InternedString key) {
    return utf8_to_utf32(string_entry(dict, key, false));
}

std::u32string plist_require_u32string(const plist_dict& dict, InternedString key) {
    return utf8_to_utf32(string_entry(dict, key, true));
}

bool plist_get_bool(const plist_dict& dict, InternedString key, bool default_value) {
    const boost::any* v = find(dict, key);
    if (!v) return default_value;
    const bool* b = boost::any_cast<bool>(v);
    if (!b) fail("Wrong type for key " + key.text().str() + " expected bool");
    return *b;
}

bool xml_too_deep(const char* text) { return xml_depth_scan(text).too_deep(); }
