// Knows every syntax definition of the packages without compiling any: a summary per file (name,
// top-level scope, first-line pattern, file extensions, hidden flag), kept in one cache file,
// from which it answers which syntax a file name or a first line calls for, builds the menu of
// syntaxes and assigns extensions on the user's request. Its observed value is a digest of what
// it loaded; listeners hear when that changes. UI thread only.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/file_info.h"
#include "core/ref_counted.h"
#include "core/settings.h"
#include "core/substring.h"
#include "core/usubstring.h"
#include "vantrel/text/lexer/oniguruma_regex.h"
#include "vantrel/text/lexer/quillet_lexer.h"
#include "vantrel/text/syntax/observable.h"
#include "vantrel/text/syntax/package_resources.h"

class arena;
class byte_writer;
struct px_menu_item;

// The settings chains of settings files by file name ("Demo.quillet-settings").
class settings_files {
public:
    virtual ~settings_files() = default;
    // The chain's top layer, built on first use.
    virtual SP<settings> load_settings(const char* name) = 0;
    // Writes the own values of the chain's top layer to the user's package.
    virtual void flush_mutable_settings(const char* name) = 0;
};

// Keeps generated menus by name.
class menu_registry {
public:
    virtual ~menu_registry() = default;
    // Adds or replaces the named menu; takes ownership of the root and of the arena of its texts.
    virtual void set_menu(const char* name, px_menu_item* root, arena* texts) = 0;
};

// One definition file as summarised, also the record of the summary cache.
struct syntax_summary {
    std::string path;  // empty when the file failed to load
    std::string name;
    std::string scope;
    std::string first_line_match;
    std::vector<std::string> file_extensions;
    bool hidden = false;

    bool operator==(const syntax_summary&) const = default;
};

// The payload of the summary cache: the listed paths with their modification times, and one
// summary per path.
struct syntax_summary_cache {
    std::vector<std::string> paths;
    std::vector<uint64_t> times;
    std::vector<syntax_summary> summaries;
};

// False for a payload whose counts exceed its bytes.
bool read_syntax_summary_cache(substring payload, syntax_summary_cache& out);
void write_syntax_summary_cache(const syntax_summary_cache& cache, byte_writer& out);

struct syntax_extension {
    std::string extension;
    bool hidden = false;

    bool operator==(const syntax_extension&) const = default;
};

struct syntax_info {
    std::string name;
    bool hidden = false;
    std::vector<syntax_extension> extensions;
};

// The cache of summaries, and the syntax every unmatched file falls back to.
extern const char* const syntax_summary_cache_path;
extern const char* const plain_text_syntax_path;

// Summaries of the listed files, one per file in order, and the digest of their cache payload.
// The cache is used when it lists the same paths with the same modification times; otherwise
// every file is read and the cache rewritten.
void loadSummaries(package_resources& resources, const std::vector<file_info>& files,
                   std::vector<syntax_summary>& summaries, uint64_t& digest);

class SyntaxManager : public observable<uint64_t> {
public:
    // settings and menus may be null.
    SyntaxManager(package_resources* resources, settings_files* settings, menu_registry* menus);
    ~SyntaxManager() override;
    SyntaxManager(const SyntaxManager&) = delete;
    SyntaxManager& operator=(const SyntaxManager&) = delete;

    void reload();

    std::string findSyntaxForExtension(substring extension) const;
    std::string findSyntaxForFileName(substring path) const;
    // As findSyntaxForFileName, else the plain-text syntax.
    std::string findSyntaxForFile(substring path) const;
    std::string findSyntaxForFirstLine(usubstring line) const;

    const std::map<std::string, syntax_info>& summaries() const { return summaries_; }
    const syntax_scope_map& scopeMap() const { return scope_map_; }
    // The syntax's name, else its file name without extension.
    std::string nameForPath(substring path) const;
    // The syntax's top-level scope, else empty.
    std::string scopeForPath(substring path) const;

    // The user's choice to open every file with the extension in the syntax; remembered in the
    // settings files of the old and the new syntax.
    void assignExtensionToSyntax(const std::string& extension, const std::string& path);

    void addExtension(const std::string& path, const std::string& extension, bool hidden);

private:
    struct first_line_matcher {
        oniguruma::regex_ptr regex;
        std::string path;
    };

    uint64_t applySettings(const std::vector<std::string>& paths);
    void buildMenu(const std::vector<std::string>& paths);

    package_resources* resources_;
    std::map<std::string, std::string> extensions_;
    std::map<std::string, std::string> folded_extensions_;
    std::map<std::string, syntax_info> summaries_;
    syntax_scope_map scope_map_;
    std::vector<first_line_matcher> first_line_matchers_;
    settings_files* settings_;
    menu_registry* menus_;
    std::map<std::string, std::string> names_;
    std::map<std::string, std::string> scopes_;
};
