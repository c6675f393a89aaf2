// The start skip of a program: which characters a thread started at pc 0 can get past, found
// by walking the instructions it may run before its first consuming one.
#include "vantrel/text/regex/regex_program.h"

#include <vector>

namespace {

void addRange(RegexCandidates& s, uint32_t first, uint32_t end) {
    for (uint32_t c = first; c < end && c < 128; ++c) s.ascii[c >> 5] |= 1u << (c & 31);
    if (end > 128) s.nonAscii = true;
}

void addSet(RegexCandidates& s, const RegexCharSet& set) {
    for (int k = 0; k < 4; ++k) s.ascii[k] |= set.ascii[k];
    // Whatever lies above ASCII counts as a candidate as a whole.
    if (set.categoryMask != 0 || !set.ranges.empty()) s.nonAscii = true;
}

// The characters a thread started at pc 0 can get past. A superset of the real paths: tests and
// look-aheads are assumed to hold, and an instruction reached again in the same step (where the
// thread would die) is not walked again. Away from the text begin a \A kills the thread.
RegexCandidates candidates(const std::vector<uint32_t>& code, const std::vector<RegexCharSet>& sets, bool atBegin) {
    const size_t n = code.size();
    RegexCandidates s;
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
    auto everything = [&s] {
        addRange(s, 0, 0x110000);
        return s;
    };
    while (!work.empty()) {
        const uint32_t pc = work.back();
        work.pop_back();
        const uint32_t w = code[pc];
        switch (regexOp(w)) {
        case RegexOpChar: addRange(s, regexOperand(w), regexOperand(w) + 1); break;
        case RegexOpAny:
        case RegexOpMatch: return everything();
        case RegexOpAnyButNewline:
            addRange(s, 0, 10);
            addRange(s, 11, 0x110000);
            break;
        case RegexOpSet:
            if (regexOperand(w) < sets.size()) addSet(s, sets[regexOperand(w)]);
            break;
        case RegexOpRangeStep: addRange(s, regexFirst(w), regexFirst(w) + regexSecond(w)); break;
        case RegexOpRangeStepOr:
            addRange(s, regexFirst(w), regexFirst(w) + regexSecond(w));
            go(uint64_t(pc) + 1 + regexSecond(w));
            break;
        case RegexOpTable:
        case RegexOpTableOr:
            // The table has tested the character already: its entries may go on to an Any.
            for (uint32_t k = 1; k <= regexSecond(w); ++k)
                if (pc + k < n && regexOp(code[pc + k]) != RegexOpFail)
                    addRange(s, regexFirst(w) + k - 1, regexFirst(w) + k);
            if (regexOp(w) == RegexOpTableOr) go(uint64_t(pc) + 1 + regexSecond(w));
            break;
        case RegexOpAssert:
            if (!atBegin && (regexFirst(w) & regexSecond(w) & RegexAtTextStart)) break;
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
        default: return everything();
        }
    }
    return s;
}

}  // namespace

void RegexProgram::deriveStartSkip() {
    startSkip = RegexStartSkip();
    if (code.empty()) return;
    RegexStartSkip s;
    s.elsewhere = candidates(code, sets, false);
    s.atBegin = candidates(code, sets, true);
    s.active = !s.elsewhere.all();
    s.beginActive = !s.atBegin.all();
    int count = 0;
    for (uint32_t c = 0; c < 128; ++c)
        if (s.elsewhere.contains(c)) {
            ++count;
            s.single = static_cast<int32_t>(c);
        }
    if (count != 1 || s.elsewhere.nonAscii) s.single = -1;
    s.none = s.elsewhere.empty();
    startSkip = s;
}
