// Syntax records: the handle a text buffer holds for its syntax, whose lexer is built when the
// buffer first needs tokens. The loader hands out one record per syntax path, remembers which
// resources each lexer was built from and drops the records of a changed resource, so that
// buffers ask again and get fresh lexers. A definition that fails to load gives plain text.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/critical_section.h"
#include "core/ref_counted.h"
#include "core/stream_source.h"
#include "core/substring.h"
#include "vantrel/text/lexer/lexer.h"
#include "vantrel/text/lexer/quillet_lexer.h"
#include "vantrel/text/syntax/package_resources.h"

class SyntaxLoader;
class SyntaxManager;

// Intrusively counted without a virtual table; held through SP<Syntax>.
class Syntax {
public:
    Syntax(std::string path, std::string name, SyntaxLoader* loader);
    Syntax(const Syntax&) = delete;
    Syntax& operator=(const Syntax&) = delete;

    void add_ref() const { count_.fetch_add(1, std::memory_order_relaxed); }
    void release() const;

    // Called with lock held when there is no lexer yet; afterwards the record always has one.
    void realise();

    std::string path;              // "default" for the plain-text record
    std::string name;              // "default" for the plain-text record
    std::unique_ptr<Lexer> lexer;  // set once, never replaced
    critical_section lock;         // guards the lexer and every lexing run over it
    SyntaxLoader* loader;          // null for the plain-text record, whose lexer exists from the start

private:
    ~Syntax();
    mutable std::atomic<int32_t> count_{0};
};

// Path and name "default", a lexer without rules in "text.plain".
SP<Syntax> make_plain_text_syntax();

// Where a syntax's compiled matchers are cached: "Cache/" + the path without "Packages/" +
// ".rcache", or the path + ".rcache" outside "Packages/".
std::string matcher_cache_path(substring syntax_path);

class SyntaxLoader : public package_resources::change_listener {
public:
    SyntaxLoader(package_resources* resources, SyntaxManager* manager);
    ~SyntaxLoader() override;
    SyntaxLoader(const SyntaxLoader&) = delete;
    SyntaxLoader& operator=(const SyntaxLoader&) = delete;

    // One record per path, never null; a .tmLanguage path known only as .quillet-syntax gives
    // the record of the latter. UI thread.
    SP<Syntax> getSyntax(const std::string& path);
    SP<Syntax> defaultSyntax();
    // Gives the record its lexer; the caller holds the record's lock. Any thread.
    void realiseSyntax(Syntax& syntax);
    std::string scopeForPath(const std::string& path) const;
    SyntaxManager* manager() const { return manager_; }

    void begin_changes() override;
    void end_changes() override;
    void on_resource_modified(substring path) override { resourceChanged(path); }
    void on_resource_added(substring path) override { resourceChanged(path); }
    void on_resource_deleted(substring path) override { resourceChanged(path); }

private:
    void resourceChanged(substring path);
    // Drops the records built from the resource; true when it had dependents.
    bool dropDependents(const std::string& resource);
    void scopeMapChanged();

    package_resources* resources_;
    SyntaxManager* manager_;
    std::map<std::string, std::vector<std::string>> dependents_;  // under lock_
    std::map<std::string, SP<Syntax>> syntaxes_;
    SP<Syntax> plain_text_;
    critical_section lock_;
    syntax_scope_map scopes_;  // under lock_
    int32_t batch_depth_ = 0;
    bool pending_ = false;
    observer manager_observer_;
};
