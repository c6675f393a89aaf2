// Every snippet file of every package: one record per file, read in the background and kept
// current file by file, with the queries of completion and the palette and the snippet menu.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/substring.h"
#include "core/usubstring.h"
#include "vantrel/text/syntax/package_resources.h"

class arena;
struct px_menu_item;

// One snippet file in one block: description, content, path, tab trigger and scope, UTF-32.
class SnippetRecord {
public:
    SnippetRecord(const std::u32string& description, const std::u32string& content, const std::u32string& path,
                  const std::u32string& tab_trigger, const std::u32string& scope);
    SnippetRecord(const SnippetRecord&) = delete;
    SnippetRecord& operator=(const SnippetRecord&) = delete;

    usubstring description;
    usubstring content;
    usubstring path;
    usubstring tab_trigger;
    usubstring scope;

private:
    std::unique_ptr<char32_t[]> block_;
};

// Reads one snippet file: a property list when the path ends with ".tmSnippet" in any case,
// XML otherwise. Errors go to the user; the result is null then.
std::unique_ptr<SnippetRecord> parseSnippetFile(substring path, substring data);

// Resource reads of snippet files stop at this size.
constexpr uint64_t snippet_file_limit = 16777216;

class SnippetManager : public package_resources::change_listener {
public:
    // Receives the menu root and the arena of its texts, both then its own.
    using menu_callback = std::function<void(px_menu_item* root, arena* texts)>;

    explicit SnippetManager(package_resources* resources);
    ~SnippetManager() override;
    SnippetManager(const SnippetManager&) = delete;
    SnippetManager& operator=(const SnippetManager&) = delete;

    // Starts a full load; the new set replaces the old when every file has been read.
    void load();
    // Drops the path's record and, when load is set, reads the file again at once.
    void reloadOne(substring path, bool load);

    void snippetsForLineEnd(usubstring text, usubstring word_separators, substring scope,
                            std::vector<const SnippetRecord*>& out) const;
    void snippetsForPrefix(usubstring prefix, substring scope, bool exact,
                           std::vector<const SnippetRecord*>& out) const;
    void snippetsForScope(substring scope, std::vector<const SnippetRecord*>& out) const;
    bool findContent(substring path, std::u32string& out) const;

    void setMenuCallback(menu_callback callback) { menu_callback_ = std::move(callback); }
    size_t size() const { return snippets_.size(); }

    void begin_changes() override {}
    void end_changes() override {}
    void on_resource_modified(substring path) override;
    void on_resource_added(substring path) override { on_resource_modified(path); }
    void on_resource_deleted(substring path) override;

private:
    struct load_operation;
    using snippet_map = std::map<std::string, std::unique_ptr<SnippetRecord>>;

    void finish(load_operation& op);
    template <class Filter>
    void collect(substring scope, Filter filter, std::vector<const SnippetRecord*>& out) const;

    package_resources* resources_;
    snippet_map snippets_;
    menu_callback menu_callback_;
    std::vector<std::shared_ptr<load_operation>> loads_;
};

// The menu of the snippets grouped by package and folder, without the "Default" package; the
// texts are in the arena.
px_menu_item* build_snippet_menu(const std::vector<const SnippetRecord*>& snippets, arena& texts);
