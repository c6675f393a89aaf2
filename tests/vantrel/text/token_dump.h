#pragma once

// A storage's tokens as plain records (text, scope text, line state), for comparing the tokens
// two ways of lexing leave.

#include <string>
#include <vector>

#include "vantrel/text/token_storage.h"

struct token_record {
    std::u32string text;
    std::string scope;
    const LexerFrame* state;
    bool operator==(const token_record&) const = default;
};

inline std::vector<token_record> tokens_of(TokenStorage& s) {
    std::vector<token_record> out;
    for (TokenNode* node = s.tree().first; node; node = node->next)
        for (uint32_t i = 0; i < node->count; ++i) {
            const Token* t = node->token(i);
            out.push_back({TokenChars(t).text().str(), t->scope.text().str(), t->line_state});
        }
    return out;
}

// Tokens after every pending line has been lexed.
inline std::vector<token_record> settled_tokens(TokenStorage& s) {
    s.ensureLexed(s.size());
    return tokens_of(s);
}
