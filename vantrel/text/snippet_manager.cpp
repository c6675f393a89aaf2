#include "vantrel/text/snippet_manager.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <utility>

#include <rapidxml/rapidxml.hpp>

#include "core/arena.h"
#include "core/command.h"
#include "core/inline_buffer.h"
#include "core/menu_item.h"
#include "core/parse_exception.h"
#include "core/path.h"
#include "core/path_pattern.h"
#include "core/utf.h"
#include "vantrel/text/lexer/plist.h"
#include "vantrel/text/lexer/scope_selector.h"
#include "vantrel/text/line_endings.h"
#include "vantrel/text/notification_target.h"

SnippetRecord::SnippetRecord(const std::u32string& description, const std::u32string& content,
                             const std::u32string& path, const std::u32string& tab_trigger,
                             const std::u32string& scope) {
    const std::u32string* parts[] = {&description, &content, &path, &tab_trigger, &scope};
    usubstring* views[] = {&this->description, &this->content, &this->path, &this->tab_trigger, &this->scope};
    size_t total = 0;
    for (const std::u32string* s : parts) total += s->size() + 1;
    block_ = std::make_unique<char32_t[]>(total);
    char32_t* p = block_.get();
    for (size_t i = 0; i < 5; ++i) {
        std::copy(parts[i]->begin(), parts[i]->end(), p);
        *views[i] = usubstring(p, p + parts[i]->size());
        p += parts[i]->size();
        *p++ = 0;
    }
}

namespace {

bool ends_with_ignoring_case(substring text, const char* suffix) {
    const size_t n = std::strlen(suffix);
    if (text.size() < n) return false;
    for (size_t i = 0; i < n; ++i) {
        char c = text.begin()[text.size() - n + i];
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        char d = suffix[i];
        if (d >= 'A' && d <= 'Z') d = char(d - 'A' + 'a');
        if (c != d) return false;
    }
    return true;
}

bool is_snippet_path(substring path) {
    const substring name = path_filename(path);
    return ends_with_ignoring_case(name, ".quillet-snippet") || ends_with_ignoring_case(name, ".tmSnippet");
}

std::unique_ptr<SnippetRecord> parse_plist_snippet(substring path, substring data) {
    std::string text = data.str();
    PlistStorage storage;
    boost::any root;
    try {
        parse_plist_xml(path, text.data(), root, storage);
    } catch (const std::exception& e) {
        report_error_message(std::string("Error parsing snippet: ") + e.what() + " in file " + path.str());
        return nullptr;
    }
    try {
        const plist_dict* dict = boost::any_cast<plist_dict>(&root);
        if (!dict) throw ParseException("not a dictionary", -1);
        InternedStringPool& pool = storage.pool();
        std::u32string description = plist_get_u32string(*dict, pool.intern("name"));
        if (description.empty()) description = utf8_to_utf32(path_stem(path));
        return std::make_unique<SnippetRecord>(
            description, plist_get_u32string(*dict, pool.intern("content")), utf8_to_utf32(path),
            plist_get_u32string(*dict, pool.intern("tabTrigger")), plist_get_u32string(*dict, pool.intern("scope")));
    } catch (const ParseException&) {
        report_error_message("Invalid snippet in file " + path.str());
        return nullptr;
    }
}

using xml_node = rapidxml::xml_node<char>;

std::u32string child_text(const xml_node* root, const char* name) {
    const xml_node* child = root->first_node(name);
    if (!child) return std::u32string();
    substring text(child->value(), child->value() + child->value_size());
    if (text.empty()) {
        if (const xml_node* first = child->first_node())
            text = substring(first->value(), first->value() + first->value_size());
    }
    return utf8_to_utf32(text);
}

std::unique_ptr<SnippetRecord> parse_xml_snippet(substring path, substring data) {
    std::string text = data.str();
    if (xml_too_deep(text.c_str())) {
        report_error_message("Error parsing snippet xml: elements nested too deeply in file " + path.str());
        return nullptr;
    }
    // The parser rewrites the text in place; the line of an error counts in the original.
    const std::string original = text;
    rapidxml::xml_document<char> document;
    try {
        document.parse<0>(text.data());
    } catch (const rapidxml::parse_error& e) {
        std::string message = std::string("Error parsing snippet xml: ") + e.what() + " in file " + path.str();
        if (const char* where = e.where<char>()) {
            const size_t offset = std::min(size_t(where - text.data()), original.size());
            message += " on line: " + std::to_string(std::count(original.begin(), original.begin() + offset, '\n') + 1);
        }
        report_error_message(message);
        return nullptr;
    }
    const xml_node* root = document.first_node();
    if (!root) return nullptr;
    std::u32string description = child_text(root, "description");
    if (description.empty()) description = utf8_to_utf32(path_stem(path));
    std::u32string content = child_text(root, "content");
    int32_t state = 0;
    content.resize(
        size_t(normalise_line_endings(content.data(), content.data() + content.size(), state) - content.data()));
    if (!content.empty() && content.front() == U'\n') content.erase(0, 1);
    if (!content.empty() && content.back() == U'\n') content.pop_back();
    if (content.empty()) {
        report_error_message("No content for snippet " + path.str());
        return nullptr;
    }
    return std::make_unique<SnippetRecord>(description, content, utf8_to_utf32(path), child_text(root, "tabTrigger"),
                                           child_text(root, "scope"));
}

// Scores each distinct selector once per query.
class scope_cache {
public:
    explicit scope_cache(substring scope) : scope_(scope) {}
    bool matches(usubstring selector) {
        if (selector.empty()) return true;
        const std::u32string key = selector.str();
        auto found = seen_.find(key);
        if (found != seen_.end()) return found->second;
        const std::string text = utf32_to_utf8(selector);
        const bool m = selector_matches(text, scope_);
        seen_.emplace(key, m);
        return m;
    }

private:
    substring scope_;
    std::map<std::u32string, bool> seen_;
};

const char* arena_copy(arena& texts, const std::string& s) {
    char* p = static_cast<char*>(texts.alloc(s.size() + 1));
    std::memcpy(p, s.data(), s.size());
    p[s.size()] = 0;
    return p;
}

}  // namespace

std::unique_ptr<SnippetRecord> parseSnippetFile(substring path, substring data) {
    if (ends_with_ignoring_case(path, ".tmSnippet")) return parse_plist_snippet(path, data);
    return parse_xml_snippet(path, data);
}

// One full load: the records read so far and the reads still out.
struct SnippetManager::load_operation {
    SnippetManager* manager = nullptr;  // null once the manager is gone
    int32_t pending = 1;
    snippet_map snippets;
};

SnippetManager::SnippetManager(package_resources* resources) : resources_(resources) {}

SnippetManager::~SnippetManager() {
    resources_->remove_listener(this);
    for (const auto& op : loads_) op->manager = nullptr;
    menu_callback_ = nullptr;
}

void SnippetManager::load() {
    auto op = std::make_shared<load_operation>();
    op->manager = this;
    loads_.push_back(op);
    std::vector<file_info> files;
    arena paths(4096);
    resources_->find_resources("*.quillet-snippet", files, paths);
    resources_->find_resources("*.tmSnippet", files, paths);
    for (const file_info& f : files) {
        ++op->pending;
        // The parse runs on the io side and only touches its own record and path.
        auto path = std::make_shared<std::string>(f.path.str());
        auto record = std::make_shared<std::unique_ptr<SnippetRecord>>();
        resources_->read_resource_async(
            *path, snippet_file_limit,
            [path, record](const inline_buffer* data) {
                if (data) *record = parseSnippetFile(*path, data->view());
            },
            [op, path, record]() {
                if (*record) op->snippets[*path] = std::move(*record);
                if (--op->pending == 0 && op->manager) op->manager->finish(*op);
            });
    }
    if (--op->pending == 0) finish(*op);
}

void SnippetManager::finish(load_operation& op) {
    resources_->remove_listener(this);
    resources_->add_listener(this, this);
    snippets_.swap(op.snippets);
    op.snippets.clear();
    op.manager = nullptr;
    std::erase_if(loads_, [&op](const std::shared_ptr<load_operation>& p) { return p.get() == &op; });
    if (menu_callback_) {
        std::vector<const SnippetRecord*> all;
        for (const auto& [path, record] : snippets_) all.push_back(record.get());
        auto texts = std::make_unique<arena>(4096);
        px_menu_item* root = build_snippet_menu(all, *texts);
        menu_callback_(root, texts.release());
    }
}

void SnippetManager::reloadOne(substring path, bool load) {
    snippets_.erase(path.str());
    if (!load) return;
    inline_buffer data;
    if (!resources_->read_resource(path, data, snippet_file_limit)) return;
    if (std::unique_ptr<SnippetRecord> record = parseSnippetFile(path, data.view()))
        snippets_[path.str()] = std::move(record);
}

void SnippetManager::on_resource_modified(substring path) {
    if (is_snippet_path(path)) reloadOne(path, true);
}

void SnippetManager::on_resource_deleted(substring path) {
    if (is_snippet_path(path)) reloadOne(path, false);
}

template <class Filter>
void SnippetManager::collect(substring scope, Filter filter, std::vector<const SnippetRecord*>& out) const {
    scope_cache cache(scope);
    for (const auto& [path, record] : snippets_)
        if (filter(*record) && cache.matches(record->scope)) out.push_back(record.get());
}

void SnippetManager::snippetsForLineEnd(usubstring text, usubstring word_separators, substring scope,
                                        std::vector<const SnippetRecord*>& out) const {
    collect(
        scope,
        [&](const SnippetRecord& r) {
            const usubstring t = r.tab_trigger;
            if (t.empty() || t.size() > text.size()) return false;
            if (std::none_of(t.begin(), t.end(), [&](char32_t c) {
                    return std::find(word_separators.begin(), word_separators.end(), c) != word_separators.end();
                }))
                return false;
            return std::equal(t.begin(), t.end(), text.end() - t.size());
        },
        out);
}

void SnippetManager::snippetsForPrefix(usubstring prefix, substring scope, bool exact,
                                       std::vector<const SnippetRecord*>& out) const {
    collect(
        scope,
        [&](const SnippetRecord& r) {
            const usubstring t = r.tab_trigger;
            if (t.empty() || t.size() < prefix.size()) return false;
            if (exact && t.size() != prefix.size()) return false;
            return std::equal(prefix.begin(), prefix.end(), t.begin());
        },
        out);
}

void SnippetManager::snippetsForScope(substring scope, std::vector<const SnippetRecord*>& out) const {
    collect(
        scope, [](const SnippetRecord&) { return true; }, out);
}

bool SnippetManager::findContent(substring path, std::u32string& out) const {
    auto found = snippets_.find(path.str());
    if (found == snippets_.end()) return false;
    out = found->second->content.str();
    return true;
}

px_menu_item* build_snippet_menu(const std::vector<const SnippetRecord*>& snippets, arena& texts) {
    auto* root = new px_menu_item;
    for (const SnippetRecord* r : snippets) {
        const std::string path = utf32_to_utf8(r->path);
        std::vector<std::string> parts;
        size_t start = 0;
        while (start <= path.size()) {
            size_t end = path.find('/', start);
            if (end == std::string::npos) end = path.size();
            if (end > start) parts.push_back(path.substr(start, end - start));
            start = end + 1;
        }
        if (parts.size() < 3 || parts[1] == "Default") continue;
        px_menu_item* item = root;
        for (size_t i = 1; i + 1 < parts.size(); ++i) {
            auto found = std::find_if(item->children.begin(), item->children.end(),
                                      [&](const px_menu_item& c) { return parts[i] == c.caption; });
            if (found == item->children.end()) {
                px_menu_item folder;
                folder.caption = arena_copy(texts, parts[i]);
                item->children.push_back(std::move(folder));
                item = &item->children.back();
            } else {
                item = &*found;
            }
        }
        inline_buffer command;
        format_command("insert_snippet", value(value::object_t{{"name", value(path)}}), command);
        px_menu_item leaf;
        leaf.caption = arena_copy(texts, utf32_to_utf8(r->description));
        leaf.command = arena_copy(texts, command.view().str());
        item->children.push_back(std::move(leaf));
    }
    return root;
}
