// The start skip of a program: which characters a thread started at pc 0 can get past, found
// by walking the instructions it may run before its first consuming one.
#include "vantrel/text/regex/regex_program.h"

#include <vector>

namespace {

void addAsciiRange(RegexStartSkip& s, uint32_t first, uint32_t end) {
    for (uint32_t c = first; c < end && c < 128; ++c) s.ascii[c >> 5] |= 1u << (c & 31);
    if (end > 128) s.nonAscii = true;
}

void addSet(RegexStartSkip& s, const RegexCharSet& set) {
    for (int k = 0; k < 4; ++k) s.ascii[k] |= set.ascii[k];
    // Whatever lies above ASCII counts as a candidate as a whole.
    if (set.categoryMask != 0 || !set.ranges.empty()) s.nonAscii = true;
}

}  // namespace

void RegexProgram::deriveStartSkip() {
    startSkip = RegexStartSkip();
    const size_t n = code.size();
    if (n == 0) return;
    RegexStartSkip s;
    bool everything = false;
    std::vector<bool> seen(n, false);
    std::vector<uint32_t> work{0};
    seen[0] = true;
    auto go = [&](uint64_t pc) {
        // A target outside the code is a thread that dies (read() refuses such programs anyway).
        if (pc < n && !seen[pc]) {
            seen[pc] = true;
            work.push_back(static_cast<uint32_t>(pc));
        }
    };
    // A superset of the real paths: tests and look-aheads are assumed to hold, and a step that
    // comes back to an instruction it already ran (where the thread would die) is simply not taken again.
    while (!work.empty() && !everything) {
        const uint32_t pc = work.back();
        work.pop_back();
        const uint32_t w = code[pc];
        switch (regexOp(w)) {
        case RegexOpChar: addAsciiRange(s, regexOperand(w), regexOperand(w) + 1); break;
        case RegexOpAny:
        case RegexOpMatch: everything = true; break;
        case RegexOpAnyButNewline:
            addAsciiRange(s, 0, 10);
            addAsciiRange(s, 11, 0x110000);
            break;
        case RegexOpSet:
            if (regexOperand(w) < sets.size()) addSet(s, sets[regexOperand(w)]);
            break;
        case RegexOpRangeStep: addAsciiRange(s, regexFirst(w), regexFirst(w) + regexSecond(w)); break;
        case RegexOpRangeStepOr:
            addAsciiRange(s, regexFirst(w), regexFirst(w) + regexSecond(w));
            go(uint64_t(pc) + 1 + regexSecond(w));
            break;
        case RegexOpTable:
        case RegexOpTableOr:
            for (uint32_t k = 1; k <= regexSecond(w); ++k) go(uint64_t(pc) + k);
            if (regexOp(w) == RegexOpTableOr) go(uint64_t(pc) + 1 + regexSecond(w));
            break;
        case RegexOpAssert:
            // \A: the thread lives only at the text begin, which is never stepped over.
            if (regexFirst(w) & regexSecond(w) & RegexAtTextStart) break;
            go(uint64_t(pc) + 1);
            break;
        case RegexOpLookAhead:
        case RegexOpNegativeLookAhead:
        case RegexOpJump: go(regexOperand(w)); break;
        case RegexOpSplit:
            go(uint64_t(pc) + 1);
            go(regexOperand(w));
            break;
        case RegexOpFail: break;
        case RegexOpTestChar:
        case RegexOpTestNotNewline:
        case RegexOpTestSet:
        case RegexOpMarkEnd:
        case RegexOpSave: go(uint64_t(pc) + 1); break;
        default: everything = true; break;
        }
    }
    if (everything || (s.nonAscii && s.ascii[0] == ~0u && s.ascii[1] == ~0u && s.ascii[2] == ~0u && s.ascii[3] == ~0u))
        return;
    s.active = true;
    int count = 0;
    for (uint32_t c = 0; c < 128; ++c)
        if ((s.ascii[c >> 5] >> (c & 31)) & 1) {
            ++count;
            s.single = static_cast<int32_t>(c);
        }
    if (count != 1 || s.nonAscii) s.single = -1;
    startSkip = s;
}
