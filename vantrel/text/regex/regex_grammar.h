// What the pattern parser's files share: the token constructor of the lexer, and the grammar over
// one parse's state (sequences, groups, quantifiers, character classes) that builds arena nodes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "vantrel/text/regex/regex_char_set.h"
#include "vantrel/text/regex/regex_parser.h"

inline RegexToken regexToken(int32_t kind, size_t start, int32_t value = 0) {
    RegexToken t;
    t.kind = kind;
    t.value = value;
    t.start = static_cast<uint32_t>(start);
    return t;
}

class RegexGrammar {
public:
    explicit RegexGrammar(RegexParser& p) : p_(p) {}

    RegexNode* node(int32_t kind, RegexNode* left = nullptr, RegexNode* right = nullptr, uint32_t a = 0,
                    uint32_t b = 0) {
        return newRegexNode(*p_.mem, kind, left, right, a, b);
    }

    // Re-reckons a node whose operands changed.
    static void resize(RegexNode& n);
    // Refuses a pattern whose expansion passes the cap.
    bool checkSize(const RegexNode* n, size_t position);

    RegexNode* charNode(uint32_t c, bool ignoreCase);
    RegexNode* assertNode(uint32_t mask, uint32_t expected);
    RegexNode* setNode(const RegexCharSet& set);
    // Combines the items from the back.
    RegexNode* reduce(std::vector<RegexNode*>& items);

    // One level deeper in groups and classes; false (and the error) past the limit.
    bool enter(size_t position);
    RegexNode* parseGroupBody(int32_t options, size_t open);

    RegexNode* parseSequence(int32_t options, int32_t terminator);
    bool parseClass(const RegexToken& open, bool ignoreCase, RegexCharSet& out);

private:
    RegexParser& p_;
};
