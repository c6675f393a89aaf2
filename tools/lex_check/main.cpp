// lex_check: lexes files with one grammar of a packages folder and reports each file whose
// lexing ends inside a context (an open string, comment, block, ...), with the scopes in force
// at its end. The file names come from the arguments or, one per line, from standard input.
//   lex_check <packages folder> <grammar resource path> [file...]
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "core/file.h"
#include "core/utf.h"
#include "tools/lex_check/grammar_loading.h"

namespace {

constexpr uint64_t kReadLimit = uint64_t(16) << 20;

// The frame in force after the last line of the text.
LexerFrame* final_state(Lexer& lexer, const std::string& text) {
    LexerScratch scratch;
    std::vector<LexedToken> tokens;
    tokens.reserve(2048);
    LexerFrame* frame = lexer.initial_frame;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        end = end == std::string::npos ? text.size() : end + 1;
        const std::u32string line = utf8_to_utf32(substring(text.data() + start, text.data() + end));
        tokens.clear();
        frame = lex_line(scratch, frame, line.data(), line.data() + line.size(), tokens);
        start = end;
    }
    return frame;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: lex_check <packages folder> <grammar resource path> [file...]\n");
        return 2;
    }
    std::unique_ptr<Lexer> lexer;
    grammar_folder grammars(argv[1]);
    try {
        lexer = grammars.compile(argv[2]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", argv[2], e.what());
        return 2;
    }
    std::vector<std::string> files(argv + 3, argv + argc);
    if (files.empty())
        for (std::string line; std::getline(std::cin, line);)
            if (!line.empty()) files.push_back(line);

    int unclosed = 0, read = 0;
    for (const std::string& file : files) {
        std::string text;
        if (!read_file(file.c_str(), text, kReadLimit)) {
            std::fprintf(stderr, "%s: unable to read file\n", file.c_str());
            continue;
        }
        ++read;
        const LexerFrame* end = final_state(*lexer, text);
        if (end == lexer->initial_frame) continue;
        ++unclosed;
        std::printf("%s: ends inside [%s]\n", file.c_str(), end->scopes.text().str().c_str());
    }
    std::printf("%s: %d files lexed, %d end inside a context\n", argv[2], read, unclosed);
    return unclosed ? 1 : 0;
}
