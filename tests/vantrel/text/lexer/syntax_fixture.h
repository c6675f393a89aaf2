#pragma once

// Syntax files in a temporary package tree, loaded, linked and compiled into lexers, and lines
// lexed into readable token lists.

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/utf.h"
#include "support/temp_dir.h"
#include "vantrel/text/lexer/lexer.h"
#include "vantrel/text/lexer/quillet_lexer.h"
#include "vantrel/text/lexer/resource_access.h"

// A token as text and its scope stack, "text|stack".
using token_list = std::vector<std::string>;

struct syntax_fixture {
    support::temp_dir dir;
    folder_resources resources{dir.path()};
    syntax_scope_map scopes;
    std::vector<std::string> dependencies;

    // Writes a package file; a .quillet-syntax body without its YAML header gets one.
    void write(const std::string& path, const std::string& body) {
        const std::string file = dir / path;
        std::filesystem::create_directories(std::filesystem::path(file).parent_path());
        const bool yaml = path.size() > 15 && path.compare(path.size() - 15, 15, ".quillet-syntax") == 0 &&
                          body.rfind("%YAML", 0) != 0;
        support::temp_dir::write(file, yaml ? "%YAML 1.2\n---\n" + body : body);
    }

    ResolvedDefinition resolve(const std::string& path) {
        ResolvedDefinition definition;
        dependencies.clear();
        load_syntax_definition(resources, path, scopes, definition, &dependencies, false);
        return definition;
    }

    std::unique_ptr<Lexer> compile(const std::string& path) {
        ResolvedDefinition definition = resolve(path);
        LinkArena links;
        return compile_lexer(load_quillet_lexer_contexts(definition, links), "", nullptr);
    }

    // Writes the syntax as Packages/Test/Test.quillet-syntax and compiles it.
    std::unique_ptr<Lexer> compile_text(const std::string& body) {
        write("Packages/Test/Test.quillet-syntax", body);
        return compile("Packages/Test/Test.quillet-syntax");
    }
};

// Lexes lines one after another from the initial state, each given without its line feed.
struct line_lexer_run {
    explicit line_lexer_run(Lexer& lexer) : lexer(lexer), state(lexer.initial_frame) {}

    // Tokens of one line, adjacent tokens of one stack merged unless split is set.
    token_list lex(const std::string& line, bool split = false) {
        text = utf8_to_utf32(line + "\n");
        std::vector<LexedToken> tokens;
        state = lex_line(scratch, state, text.data(), text.data() + text.size(), tokens);
        token_list out;
        InternedString last;
        for (const LexedToken& t : tokens) {
            const std::string piece = utf32_to_utf8(usubstring(t.begin, t.end));
            if (!split && !out.empty() && t.scopes == last) {
                out.back().insert(out.back().rfind('|'), piece);
            } else {
                out.push_back(piece + "|" + t.scopes.text().str());
            }
            last = t.scopes;
        }
        return out;
    }

    Lexer& lexer;
    LexerFrame* state;
    LexerScratch scratch;
    std::u32string text;
};
