#pragma once

// Syntax records: the handle a text buffer holds for its syntax, with the lexer built on first
// need. The loader here realises records through a lexer maker given at construction; the
// package-backed loader (definition files, caches, change tracking) takes its place later with
// the same record and the same realise path.

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "core/critical_section.h"
#include "core/ref_counted.h"
#include "vantrel/text/lexer/lexer.h"

class SyntaxLoader;

// Intrusively counted without a virtual table; held through SP<Syntax>.
class Syntax {
public:
    Syntax(std::string path, std::string name, SyntaxLoader* loader);
    Syntax(const Syntax&) = delete;
    Syntax& operator=(const Syntax&) = delete;

    void add_ref() const { count_.fetch_add(1, std::memory_order_relaxed); }
    void release() const;

    // Called with lock held when lexer is null; afterwards the record always has a lexer.
    void realise();

    std::string path;
    std::string name;
    std::unique_ptr<Lexer> lexer;  // set once, never replaced
    critical_section lock;         // guards realising the lexer and every lexing run over it
    SyntaxLoader* loader;          // null for the plain-text record, whose lexer exists from the start

private:
    ~Syntax() = default;
    mutable std::atomic<int32_t> count_{0};
};

// The plain-text record: path and name "default", a lexer without rules in "text.plain".
SP<Syntax> make_plain_text_syntax();

class SyntaxLoader {
public:
    // Builds the lexer of a syntax path; null (or a throw) falls back to plain text.
    using lexer_maker = std::function<std::unique_ptr<Lexer>(const std::string& path)>;

    explicit SyntaxLoader(lexer_maker maker);

    // One record per path; never null.
    SP<Syntax> getSyntax(const std::string& path);
    SP<Syntax> defaultSyntax();
    // Gives the record its lexer; the caller holds the record's lock.
    void realiseSyntax(const SP<Syntax>& syntax);

private:
    lexer_maker maker_;
    std::map<std::string, SP<Syntax>> syntaxes_;
    SP<Syntax> plain_text_;
    critical_section lock_;
};
