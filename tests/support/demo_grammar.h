/*
 * Turns a syntax text held in memory into a compiled lexer, and on request into a Syntax that
 * carries one. The loader asks demo_resources for the syntax by its package path and gets
 * demo_syntax_text; the definition it fills is then linked into contexts and compiled.
 */
#pragma once

// A small C-like grammar for driving the token storage: block and line comments, strings with
// escapes, a few keywords. It is compiled from its syntax file text the way package syntaxes are.

#include <memory>
#include <string>
#include <vector>

#include "core/inline_buffer.h"
#include "vantrel/text/lexer/lexer.h"
#include "vantrel/text/lexer/quillet_lexer.h"
#include "vantrel/text/lexer/resource_access.h"
#include "vantrel/text/syntax_loader.h"

// Block comments and strings have no newline rule, so they run on over lines until their closing
// mark; a line comment pops at the newline, which must therefore be part of the text given to the
// lexer. In "a\"b" the escape rule takes the inner quote, so the string ends at the last one.
inline const char* demo_syntax_text() {
    return "%YAML 1.2\n"
           "---\n"
           "scope: source.demo\n"
           "contexts:\n"
           "  main:\n"
           "    - match: '/\\*'\n"
           "      scope: punctuation.definition.comment.begin.demo\n"
           "      push: block\n"
           "    - match: '//'\n"
           "      scope: punctuation.definition.comment.demo\n"
           "      push: line\n"
           "    - match: '\"'\n"
           "      scope: punctuation.definition.string.begin.demo\n"
           "      push: string\n"
           "    - match: '\\b(?:if|else|return|while)\\b'\n"
           "      scope: keyword.control.demo\n"
           "    - match: '\\bint\\b'\n"
           "      scope: storage.type.demo\n"
           "  block:\n"
           "    - meta_scope: comment.block.demo\n"
           "    - match: '\\*/'\n"
           "      scope: punctuation.definition.comment.end.demo\n"
           "      pop: true\n"
           "  line:\n"
           "    - meta_scope: comment.line.demo\n"
           "    - match: '\\n'\n"
           "      pop: true\n"
           "  string:\n"
           "    - meta_scope: string.quoted.double.demo\n"
           "    - match: '\\\\\"'\n"
           "      scope: constant.character.escape.demo\n"
           "    - match: '\"'\n"
           "      scope: punctuation.definition.string.end.demo\n"
           "      pop: true\n";
}

// Serves the one syntax file from memory; caches are neither read nor written.
class demo_resources : public resource_access {
public:
    bool read_resource(substring path, inline_buffer& out, uint64_t) override {
        // Any other path counts as missing, so the path given to the loader has to match this one
        // exactly.
        if (path != substring("Packages/Demo/Demo.quillet-syntax")) return false;
        const substring text(demo_syntax_text());
        out.resize(text.size());
        std::copy(text.begin(), text.end(), out.data());
        return true;
    }
    bool stat_resource(substring, file_info&) override { return false; }
    bool write_resource(substring, substring, uint32_t) override { return false; }
    bool create_dir(substring, bool) override { return false; }
    void find_resources(substring, std::vector<file_info>&, arena&) override {}
};

// resources, definition and links last only for this call; the compiled lexer is all that leaves
// it.
inline std::unique_ptr<Lexer> make_demo_lexer() {
    demo_resources resources;
    ResolvedDefinition definition;
    load_syntax_definition(resources, "Packages/Demo/Demo.quillet-syntax", syntax_scope_map(), definition, nullptr,
                           false);
    LinkArena links;
    return compile_lexer(load_quillet_lexer_contexts(definition, links), "", nullptr);
}

// Compiles anew on each call, so two results share no lexer.
inline SP<Syntax> make_demo_syntax() {
    SP<Syntax> syntax(new Syntax("Packages/Demo/Demo.quillet-syntax", "Demo", nullptr));
    syntax->lexer = make_demo_lexer();
    return syntax;
}
