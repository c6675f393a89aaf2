/*
 * Builds a lexer by hand and wraps it in a syntax, so that a token storage can be given scopes
 * without reading a grammar. The unnamed context holds the keywords and the opening tokens; an
 * opening token pushes a comment or string context, whose own closing rule pops it again.
 */
#pragma once

// A small C-like grammar for driving the token storage: block and line comments, strings with
// escapes, a few keywords.

#include <memory>

#include "vantrel/text/lexer/lexer.h"
#include "vantrel/text/syntax_loader.h"

inline std::unique_ptr<Lexer> make_demo_lexer() {
    auto lexer = std::make_unique<Lexer>("source.demo");
    LexerContext* main = lexer->addContext("", "");
    LexerContext* block = lexer->addContext("comment.block.demo", "");
    LexerContext* line = lexer->addContext("comment.line.demo", "");
    LexerContext* string = lexer->addContext("string.quoted.double.demo", "");
    lexer->addRule(main, U"/*", "punctuation.definition.comment.begin.demo", action_push, {block});
    lexer->addRule(main, U"//", "punctuation.definition.comment.demo", action_push, {line});
    lexer->addRule(main, U"\"", "punctuation.definition.string.begin.demo", action_push, {string});
    for (const char32_t* keyword : {U"if", U"else", U"return", U"while"})
        lexer->addRule(main, keyword, "keyword.control.demo", action_none, {}, true);
    lexer->addRule(main, U"int", "storage.type.demo", action_none, {}, true);
    lexer->addRule(block, U"*/", "punctuation.definition.comment.end.demo", action_pop);
    lexer->addRule(line, U"\n", "", action_pop);
    // Takes the backslash and the quote together, so that the quote cannot pop the context: "a\"b"
    // stays one string.
    lexer->addRule(string, U"\\\"", "constant.character.escape.demo", action_none);
    lexer->addRule(string, U"\"", "punctuation.definition.string.end.demo", action_pop);
    return lexer;
}

inline SP<Syntax> make_demo_syntax() {
    SP<Syntax> syntax(new Syntax("Packages/Demo/Demo.quillet-syntax", "Demo", nullptr));
    syntax->lexer = make_demo_lexer();
    return syntax;
}
