/*
 * Turns pattern text into program code, for a single pattern or for a list matched together. Both
 * paths parse into an arena that lives for the call, generate code from the tree and derive the
 * start skip last, from the finished program. A list becomes one alternation whose branches carry
 * their pattern numbers, and patterns that cannot be compiled are dropped and counted instead of
 * failing the list.
 */
#include "core/arena.h"
#include "vantrel/text/regex/regex_generators.h"
#include "vantrel/text/regex/regex_parser.h"
#include "vantrel/text/regex/regex_program.h"

#include <algorithm>

namespace {

constexpr const char* kTooComplex = "Pattern is too complex";

void setPatternNumber(RegexNode* root, int32_t number) {
    // An explicit stack keeps deep trees off the call stack.
    std::vector<RegexNode*> stack{root};
    while (!stack.empty()) {
        RegexNode* n = stack.back();
        stack.pop_back();
        n->patternNumber = number;
        if (n->kind == RegexNode::Char || n->kind == RegexNode::Set || n->kind == RegexNode::Assert) continue;
        if (n->left) stack.push_back(n->left);
        if (n->right) stack.push_back(n->right);
    }
}

// Where a refusal of the whole pattern points: its end.
void endPosition(substring pattern, int32_t& line, int32_t& column) {
    line = column = 0;
    for (char c : pattern) {
        if (c == '\n') {
            ++line;
            column = 0;
        } else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
            ++column;
        }
    }
}

}  // namespace

bool RegexProgram::compile(substring pattern, int options, std::string* errorMessage, int32_t* errorLine,
                           int32_t* errorColumn) {
    code.clear();
    sets.clear();
    patternSlots.clear();
    maxGroups = 0;
    startSkip = RegexStartSkip();
    arena mem(4096);
    int32_t groups = 0;
    RegexNode* root = parseRegex(pattern, 0, -1, &groups, sets, mem, errorMessage, errorLine, errorColumn);
    if (!root) return false;
    bool ok = (options & compileDirect) ? generateRegexDirect(root, code) : generateRegexOptimized(root, sets, code);
    if (!ok) {
        code.clear();
        if (errorMessage) *errorMessage = kTooComplex;
        int32_t line, column;
        endPosition(pattern, line, column);
        if (errorLine) *errorLine = line;
        if (errorColumn) *errorColumn = column;
        return false;
    }
    // Two slots for each group the parser counted.
    slotCount = 2 * groups;
    deriveStartSkip();
    return true;
}

int RegexProgram::compileList(const std::vector<RegexPatternSpec>& patterns) {
    // -1 marks a refused pattern and stays until the pattern parses.
    patternSlots.assign(patterns.size(), -1);
    maxGroups = 0;
    int refused = 0;
    arena mem(65536);
    std::vector<RegexNode*> trees(patterns.size(), nullptr);
    for (size_t i = 0; i < patterns.size(); ++i) {
        const RegexPatternSpec& spec = patterns[i];
        int32_t groups = 0;
        RegexNode* root = nullptr;
        if (i + 1 < kRegexOperandLimit)  // the pattern number must fit a Match operand
            root = parseRegex(substring(spec.text), spec.flags, spec.captureLimit, &groups, sets, mem, nullptr, nullptr,
                              nullptr);
        if (!root) {
            // A pattern that fails to parse or whose number is too large is skipped; later ones
            // keep the numbers of their list positions.
            ++refused;
            continue;
        }
        setPatternNumber(root, static_cast<int32_t>(i + 1));
        trees[i] = root;
        patternSlots[i] = 2 * groups;
    }

    auto generate = [&](const std::vector<size_t>& chosen, std::vector<uint32_t>& out) {
        out.clear();
        RegexNode* chain = nullptr;
        // Earlier patterns end up further left: indices 0, 2 and 3 give ((0|2)|3).
        for (size_t i : chosen) chain = chain ? newRegexNode(mem, RegexNode::Alternation, chain, trees[i]) : trees[i];
        return chain && generateRegexOptimized(chain, sets, out);
    };
    std::vector<size_t> chosen;
    for (size_t i = 0; i < trees.size(); ++i)
        if (trees[i]) chosen.push_back(i);
    code.clear();
    if (!chosen.empty() && !generate(chosen, code)) {
        // Too large together: leave out the patterns too large alone, then, from the end of
        // the list, as many as it takes.
        std::vector<uint32_t> alone;
        std::vector<size_t> kept;
        for (size_t i : chosen) {
            if (generate({i}, alone)) kept.push_back(i);
            else patternSlots[i] = -1, ++refused;
        }
        // Each round regenerates the whole program without the last kept pattern, so the front of
        // the list survives longest.
        while (!kept.empty() && !generate(kept, code)) {
            patternSlots[kept.back()] = -1;
            kept.pop_back();
            ++refused;
        }
        // The last failed attempt may have left partial code behind.
        if (kept.empty()) code.clear();
    }
    // Runs after the refusals, so dropped patterns do not enlarge the slots: -1 / 2 is 0.
    for (int32_t slots : patternSlots) maxGroups = std::max(maxGroups, slots / 2);
    slotCount = 2 * maxGroups;
    deriveStartSkip();
    return refused;
}
