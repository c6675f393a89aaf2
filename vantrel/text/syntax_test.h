// Syntax tests: a source file in the language under test whose comments state the scope that
// each marked character must have. The first line names the syntax:
//     // SYNTAX TEST "Packages/Demo/Demo.quillet-syntax"
// and each assertion line marks characters of the line above it, with carets below them or
// with "<-" for the character under the comment start:
//     int x;
//     //  ^ variable
//     // <- storage.type
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/substring.h"

class StylerManager;
class SyntaxLoader;

struct syntax_test_header {
    substring comment_start;
    substring syntax_path;
    substring comment_end;  // often empty
};

struct syntax_test_assertion {
    substring selector;
    int32_t line = 0;    // the tested line, from 1
    int32_t column = 0;  // of the first marked character, from 1, in bytes of the assertion line
    int32_t count = 0;   // marked characters
};

struct syntax_test_result {
    int32_t checks = 0;
    std::vector<std::string> failures;
};

// False with a message when the first line is not a header.
bool parse_syntax_test_header(substring first_line, syntax_test_header& header, std::string& message);

// The header's syntax path and every assertion; false with a message and its line number (from 1).
bool parse_syntax_test(substring text, substring& syntax_path, std::vector<syntax_test_assertion>& assertions,
                       std::string& message, int32_t& line);

// Lexes the text with the syntax its header names and checks every assertion.
syntax_test_result run_syntax_test(const std::string& path, substring text, SyntaxLoader* loader,
                                   StylerManager* styler_manager);

// Test files larger than this are not read.
constexpr uint64_t kSyntaxTestReadLimit = uint64_t(16) << 20;

// Reads the file and runs it; a file that cannot be read is one failed check.
syntax_test_result run_syntax_test_file(const std::string& path, SyntaxLoader* loader, StylerManager* styler_manager);
