/*
 * Turns a buffer's scoped runs of text into symbols. The constructor of symbol_parser reads the
 * preference files once into selector lists and transformation texts, with one set for the symbol
 * list and one for the index. Both extract functions then ask the buffer for the shown runs,
 * rewrite the text of each through the transformation its scope selects, and drop what ends up
 * empty. Transformation texts are compiled when a run first needs them, so a parser reused over
 * several buffers compiles each text once.
 */
#include "quillet_text/symbol_parser.h"

#include <utility>

#include "core/log.h"
#include "core/usubstring.h"
#include "core/utf.h"
#include "vantrel/text/lexer/interned_string.h"
#include "vantrel/text/lexer/plist.h"
#include "vantrel/text/meta_info.h"
#include "vantrel/text/text_buffer.h"

namespace {

// Interned once in the process-wide pool, so that lookups in the preference dictionaries
// compare by identity.
const InternedString show_in_symbol_list = interned_string_pool().intern("showInSymbolList");
const InternedString show_in_indexed_symbol_list = interned_string_pool().intern("showInIndexedSymbolList");
const InternedString symbol_transformation = interned_string_pool().intern("symbolTransformation");
const InternedString symbol_index_transformation = interned_string_pool().intern("symbolIndexTransformation");

// Accepts the integer 1 and the text "1". Other stored types, such as a bool or a double, count as
// not one, and read_visibility then treats the scope as hidden. The pointer form of any_cast
// yields null on a wrong type instead of throwing.
bool is_one(const boost::any& v) {
    if (const int* i = boost::any_cast<int>(&v)) return *i == 1;
    if (const substring* s = boost::any_cast<substring>(&v)) return *s == substring("1");
    return false;
}

// The result points into the dictionary itself, so it stays valid only while the settings it came
// from are alive and unchanged. Settings that are not a dictionary give null, the same as a
// missing key.
const boost::any* lookup(const boost::any& settings, InternedString key) {
    const plist_dict* dict = boost::any_cast<plist_dict>(&settings);
    if (!dict) return nullptr;
    auto found = dict->find(key);
    return found == dict->end() ? nullptr : &found->second;
}

// A file without the key has no say. One with the value 1 joins a single comma-separated selector,
// and one with another value is pushed to the hide list on its own. Files for "a" and "b" with 1
// and "c" with 0 give one show entry "a, b" and one hide entry "c".
void read_visibility(const MetaInfoManager& meta, InternedString key, selector_list& show, selector_list& hide) {
    std::string shown;
    for (const MetaInfoManager::preference_file& file : meta.files()) {
        const boost::any* v = lookup(file.settings, key);
        if (!v) continue;
        if (is_one(*v)) {
            if (!shown.empty()) shown += ", ";
            shown += file.scope;
        } else {
            push_parsed_selector(hide, file.scope.c_str());
        }
    }
    // With no shown scope nothing is pushed, rather than a selector parsed from empty text.
    if (!shown.empty()) push_parsed_selector(show, shown.c_str());
}

// A transformation that is not text is skipped: there is nothing to apply.
void read_transforms(const MetaInfoManager& meta, InternedString key, selector_list& selectors,
                     std::vector<std::string>& texts) {
    for (const MetaInfoManager::preference_file& file : meta.files()) {
        const boost::any* v = lookup(file.settings, key);
        if (!v) continue;
        const substring* text = boost::any_cast<substring>(v);
        if (!text) continue;
        // Selector and text are pushed as a pair: the index that best_matching_selector finds in
        // one list is used to pick from the other. Skipping one push without the other would give
        // scopes a wrong transformation.
        push_parsed_selector(selectors, file.scope.c_str());
        texts.push_back(text->str());
    }
}

// The slot is filled before parsing, so a text that fails to parse is logged once and not tried
// again on every run. The returned reference stays valid while the parser lives, because the list
// sits behind its own pointer.
const std::vector<regex_transform>& parse_slot(std::vector<std::unique_ptr<std::vector<regex_transform>>>& slots,
                                               const std::vector<std::string>& texts, size_t index) {
    std::unique_ptr<std::vector<regex_transform>>& slot = slots[index];
    if (!slot) {
        slot = std::make_unique<std::vector<regex_transform>>();
        const std::u32string text = utf8_to_utf32(texts[index]);
        try {
            parseRegexes(usubstring(text), *slot);
        } catch (const std::exception& e) {
            LOG << "regex error: " << e.what();
        }
    }
    return *slot;
}

// The transformation of each scope, looked up once per distinct scope of a run.
class transform_cache {
public:
    // The value -2 marks a scope not yet looked up. Results of the selector search are stored as
    // they come, and a negative one means that no transformation applies.
    explicit transform_cache(const selector_list& selectors) : selectors_(selectors), by_id_(64, -2) {}
    int32_t index_of(InternedString scope) {
        const size_t id = scope.id();
        // Scope ids index the table directly, so it grows to fit: id 100 in a table of 64 makes it
        // 101 entries long, the new ones marked as not looked up.
        if (id >= by_id_.size()) by_id_.resize(id + 1, -2);
        if (by_id_[id] == -2) by_id_[id] = best_matching_selector(selectors_, scope.text());
        return by_id_[id];
    }

private:
    // Held by reference: the selector list has to outlive the cache.
    const selector_list& selectors_;
    std::vector<int32_t> by_id_;
};

// The untransformed text is kept beside the result so that extract_index_symbols can find where
// the name stands in the run.
struct run_text {
    Region region;
    std::u32string original;
    std::u32string text;
};

// The parse callback chooses between the list's and the index's compiled transformations. It is
// called only when a run's scope has one, which keeps unused regexes uncompiled.
template <class Parse>
std::vector<run_text> transformed_runs(TextBuffer& buffer, const selector_list& show, const selector_list& hide,
                                       const selector_list& transform_selectors, Parse parse) {
    std::vector<std::pair<Region, InternedString>> runs;
    buffer.selectorScopeRegions(show, hide, runs);
    transform_cache cache(transform_selectors);
    std::vector<run_text> out;
    out.reserve(runs.size());
    for (const auto& [region, scope] : runs) {
        run_text r{region, buffer.substr(region), {}};
        r.text = r.original;
        const int32_t index = cache.index_of(scope);
        if (index >= 0) transform_symbol_text(parse(size_t(index)), r.text);
        // A transformation that leaves nothing removes the symbol altogether.
        if (!r.text.empty()) out.push_back(std::move(r));
    }
    return out;
}

}  // namespace

symbol_parser::symbol_parser(const MetaInfoManager& meta) {
    read_visibility(meta, show_in_symbol_list, list_show, list_hide);
    read_visibility(meta, show_in_indexed_symbol_list, index_show, index_hide);
    read_transforms(meta, symbol_transformation, list_transform_selectors, list_transform_texts);
    read_transforms(meta, symbol_index_transformation, index_transform_selectors, index_transform_texts);
    // One slot per text, sized once here, so an index valid for the texts is valid for the slots
    // too.
    parsed_list_.resize(list_transform_texts.size());
    parsed_index_.resize(index_transform_texts.size());
}

const std::vector<regex_transform>& symbol_parser::parsed_transform(size_t index) {
    return parse_slot(parsed_list_, list_transform_texts, index);
}

const std::vector<regex_transform>& symbol_parser::parsed_index_transform(size_t index) {
    return parse_slot(parsed_index_, index_transform_texts, index);
}

void transform_symbol_text(const std::vector<regex_transform>& transforms, std::u32string& text) {
    for (const regex_transform& t : transforms) {
        try {
            // The replacement reads from the text while it writes, so it needs a separate target.
            // Moving it over only at the end means a throw halfway loses nothing.
            std::u32string out;
            boost::regex_replace(std::back_inserter(out), text.begin(), text.end(), t.regex, t.format, t.flags);
            text = std::move(out);
        } catch (const std::exception& e) {
            LOG << "regex error: " << e.what();
        }
    }
}

std::vector<symbol_entry> extract_symbols(TextBuffer& buffer, symbol_parser& parser) {
    SP<TextBuffer> hold(&buffer);
    std::vector<symbol_entry> out;
    for (run_text& r :
         transformed_runs(buffer, parser.list_show, parser.list_hide, parser.list_transform_selectors,
                          [&](size_t i) -> const std::vector<regex_transform>& { return parser.parsed_transform(i); }))
        out.push_back({r.region, utf32_to_utf8(r.text)});
    return out;
}

// Previous contents of the output are discarded, so a caller can reuse one vector from file to
// file.
void extract_index_symbols(TextBuffer& buffer, symbol_parser& parser, std::vector<symbol_entry>& out) {
    SP<TextBuffer> hold(&buffer);
    out.clear();
    for (run_text& r : transformed_runs(
             buffer, parser.index_show, parser.index_hide, parser.index_transform_selectors,
             [&](size_t i) -> const std::vector<regex_transform>& { return parser.parsed_index_transform(i); })) {
        const size_t first = r.text.find_first_not_of(U" \t");
        // A name of nothing but blanks and tabs is not a symbol.
        if (first == std::u32string::npos) continue;
        const size_t last = r.text.find_last_not_of(U" \t");
        const std::u32string name = r.text.substr(first, last - first + 1);
        Region region = r.region;
        // The first place where the name occurs in the original run is taken. A run starting at
        // offset 10 whose name is found at 4 gets a region starting at 14. When the transformation
        // changed the name so that it no longer occurs, the region stays at the run.
        const size_t at = r.original.find(name);
        if (at != std::u32string::npos) {
            region.a += int64_t(at);
            region.b += int64_t(at);
        }
        out.push_back({region, utf32_to_utf8(name)});
    }
}

// Builds a parser for this one call, so the preference files are read and the regexes compiled
// again each time. For many buffers, keep one symbol_parser and call extract_symbols.
std::vector<symbol_entry> buffer_symbols(TextBuffer& buffer, const MetaInfoManager& meta) {
    symbol_parser parser(meta);
    return extract_symbols(buffer, parser);
}
