/*
 * Builds a complete syntax object for a tiny tag language without touching the disk. The grammar
 * is YAML text made for the wanted scope; a resource access that knows a single path hands it to
 * the syntax loader, and the loaded definition is compiled into the lexer of a new Syntax. The
 * resource access and the loader have to be given the same path, or the read fails.
 */
#pragma once

// Two small markup grammars for the tag tests, one under "text.html" and one under "text.xml":
// tags whose begin token is "<" or "</" and whose end token is ">" or "/>", attribute strings,
// comments, and a doctype that is no tag.

#include <memory>
#include <string>
#include <vector>

#include "core/inline_buffer.h"
#include "vantrel/text/lexer/lexer.h"
#include "vantrel/text/lexer/quillet_lexer.h"
#include "vantrel/text/lexer/resource_access.h"
#include "vantrel/text/syntax_loader.h"

inline std::string markup_syntax_text(const std::string& scope) {
    // The tag rule needs a letter right after the bracket, so "<!" can't start a tag and a lone
    // "<" stays plain text. Inside a tag the string rule takes a quoted value whole: with the
    // attribute b="x>y" the ">" between the quotes goes with the string and doesn't pop the
    // context.
    return "%YAML 1.2\n"
           "---\n"
           "scope: " +
           scope +
           "\n"
           "contexts:\n"
           "  main:\n"
           "    - match: '<!DOCTYPE'\n"
           "      scope: punctuation.definition.tag.begin.mini\n"
           "      push: doctype\n"
           "    - match: '<!--'\n"
           "      scope: punctuation.definition.comment.begin.mini\n"
           "      push: comment\n"
           "    - match: '(</?)([A-Za-z][A-Za-z0-9-]*)'\n"
           "      captures:\n"
           "        1: punctuation.definition.tag.begin.mini\n"
           "        2: entity.name.tag.mini\n"
           "      push: tag\n"
           "  doctype:\n"
           "    - meta_scope: meta.tag.sgml.doctype.mini\n"
           "    - match: '>'\n"
           "      scope: punctuation.definition.tag.end.mini\n"
           "      pop: true\n"
           "  comment:\n"
           "    - meta_scope: comment.block.mini\n"
           "    - match: '-->'\n"
           "      pop: true\n"
           "  tag:\n"
           "    - meta_scope: meta.tag.mini\n"
           "    - match: '/?>'\n"
           "      scope: punctuation.definition.tag.end.mini\n"
           "      pop: true\n"
           "    - match: '\"[^\"]*\"'\n"
           "      scope: string.quoted.double.mini\n";
}

// Serves the one syntax file from memory.
class markup_resources : public resource_access {
public:
    markup_resources(std::string path, std::string text) : path_(std::move(path)), text_(std::move(text)) {}
    bool read_resource(substring path, inline_buffer& out, uint64_t) override {
        if (path != substring(path_)) return false;
        // std::copy writes through out.data() and doesn't grow the buffer, so the size has to be
        // set first.
        out.resize(text_.size());
        std::copy(text_.begin(), text_.end(), out.data());
        return true;
    }
    bool stat_resource(substring, file_info&) override { return false; }
    bool write_resource(substring, substring, uint32_t) override { return false; }
    bool create_dir(substring, bool) override { return false; }
    void find_resources(substring, std::vector<file_info>&, arena&) override {}

private:
    std::string path_, text_;
};

// scope is "text.html.mini" or "text.xml.mini".
inline SP<Syntax> make_markup_syntax(const std::string& scope) {
    const std::string path = "Packages/Mini/" + scope + ".quillet-syntax";
    markup_resources resources(path, markup_syntax_text(scope));
    ResolvedDefinition definition;
    load_syntax_definition(resources, path, syntax_scope_map(), definition, nullptr, false);
    LinkArena links;
    SP<Syntax> syntax(new Syntax(path, scope, nullptr));
    syntax->lexer = compile_lexer(load_quillet_lexer_contexts(definition, links), "", nullptr);
    return syntax;
}
