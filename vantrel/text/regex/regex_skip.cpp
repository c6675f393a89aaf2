// The start skip of a program: which characters a thread started at pc 0 can get past, found
// by walking the instructions it may run before its first consuming one.
#include "core/utf.h"
#include "vantrel/text/regex/regex_program.h"

#include "core/unicode_category.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <set>
#include <string>
#include <utility>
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

// Visits each instruction reachable from pc 0 once, the last found first: visit(pc, go) calls
// go(target) for each instruction the one at pc leads to, and returns false to end the walk.
// Returns whether the walk came to its end. A target outside the code is a thread that dies
// (read() refuses such programs anyway).
template <class Visit>
bool walkFromStart(const std::vector<uint32_t>& code, Visit visit) {
    const size_t n = code.size();
    std::vector<bool> seen(n, false);
    std::vector<uint32_t> work{0};
    seen[0] = true;
    auto go = [&](uint64_t pc) {
        if (pc < n && !seen[pc]) {
            seen[pc] = true;
            work.push_back(static_cast<uint32_t>(pc));
        }
    };
    while (!work.empty()) {
        const uint32_t pc = work.back();
        work.pop_back();
        if (!visit(pc, go)) return false;
    }
    return true;
}

// The characters a thread started at pc 0 can get past. A superset of the real paths: tests and
// look-aheads are assumed to hold, and an instruction reached again in the same step (where the
// thread would die) is not walked again. Away from the text begin a \A kills the thread.
RegexCandidates candidates(const std::vector<uint32_t>& code, const std::vector<RegexCharSet>& sets, bool atBegin) {
    const size_t n = code.size();
    RegexCandidates s;
    auto everything = [&s] {
        addRange(s, 0, 0x110000);
        return false;
    };
    walkFromStart(code, [&](uint32_t pc, auto& go) {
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
        return true;
    });
    return s;
}

// Whether every path from pc 0 meets an assert that wants a line start (or the text start)
// before it consumes a character or matches. Look-aheads are passed over as if they held, so
// only the pattern's own asserts count; anything the walk does not know says no.
bool assertsLineStart(const std::vector<uint32_t>& code) {
    return walkFromStart(code, [&](uint32_t pc, auto& go) {
        const uint32_t w = code[pc];
        switch (regexOp(w)) {
        case RegexOpAssert:
            if (regexFirst(w) & regexSecond(w) & (RegexAtLineStart | RegexAtTextStart)) break;
            go(uint64_t(pc) + 1);
            break;
        case RegexOpTable:
        case RegexOpTableOr:
            for (uint32_t k = 0; k < regexSecond(w); ++k) go(uint64_t(pc) + 1 + k);
            if (regexOp(w) == RegexOpTableOr) go(uint64_t(pc) + 1 + regexSecond(w));
            break;
        case RegexOpLookAhead:
        case RegexOpNegativeLookAhead:
        case RegexOpJump: go(regexOperand(w)); break;
        case RegexOpSplit:
            go(uint64_t(pc) + 1);
            go(regexOperand(w));
            break;
        case RegexOpTestChar:
        case RegexOpTestNotNewline:
        case RegexOpTestSet:
        case RegexOpMarkEnd:
        case RegexOpSave: go(uint64_t(pc) + 1); break;
        case RegexOpFail: break;
        default: return false;  // it consumes or matches first
        }
        return true;
    });
}

// Programs up to this size get run-ahead sets; the derivation walks every resting pc once per
// ASCII character.
constexpr size_t kLoopCodeLimit = 4096;
constexpr int kLoopWalkLimit = 48;      // instructions one walk may visit
constexpr int kLoopWalkBudget = 12000;  // walks one program may take; later pcs get no set

// The pc a consuming thread rests at: the step's jump hops, as the search takes them.
uint32_t restingPc(const std::vector<uint32_t>& code, uint32_t pc) {
    for (int hops = 0; hops < 4 && pc < code.size() && regexOp(code[pc]) == RegexOpJump; ++hops)
        pc = regexOperand(code[pc]);
    return pc;
}

// Whether some consuming instruction reachable in one step from start, every test assumed to
// pass, leaves its thread at start again: without one no character can run ahead there.
bool mayLoop(const std::vector<uint32_t>& code, uint32_t start, std::vector<uint32_t>& seen, uint32_t mark,
             std::vector<uint32_t>& work) {
    const size_t n = code.size();
    work.assign(1, start);
    auto go = [&](uint64_t pc) {
        if (pc < n && seen[pc] != mark) {
            seen[pc] = mark;
            work.push_back(static_cast<uint32_t>(pc));
        }
    };
    seen[start] = mark;
    for (int visited = 0; !work.empty() && visited <= kLoopWalkLimit; ++visited) {
        const uint32_t pc = work.back();
        work.pop_back();
        const uint32_t w = code[pc];
        switch (regexOp(w)) {
        case RegexOpChar:
        case RegexOpAny:
        case RegexOpAnyButNewline:
        case RegexOpSet:
            if (pc + 1 < n && restingPc(code, pc + 1) == start) return true;
            break;
        case RegexOpRangeStep:
        case RegexOpRangeStepOr:
            for (uint32_t k = 0; k < regexSecond(w); ++k)
                if (uint64_t(pc) + 1 + k < n && restingPc(code, pc + 1 + k) == start) return true;
            if (regexOp(w) == RegexOpRangeStepOr) go(uint64_t(pc) + 1 + regexSecond(w));
            break;
        case RegexOpTable:
        case RegexOpTableOr:
            for (uint32_t k = 0; k <= regexSecond(w); ++k)
                if (k < regexSecond(w) || regexOp(w) == RegexOpTableOr) go(uint64_t(pc) + 1 + k);
            break;
        case RegexOpTestChar:
        case RegexOpTestNotNewline:
        case RegexOpTestSet:
        case RegexOpAssert:
        case RegexOpSave:
        case RegexOpMarkEnd: go(uint64_t(pc) + 1); break;
        case RegexOpJump: go(regexOperand(w)); break;
        case RegexOpSplit:
            go(uint64_t(pc) + 1);
            go(regexOperand(w));
            break;
        default: break;  // a match, a look-ahead, a failure: nothing consumes past them
        }
    }
    return false;
}

// Whether one step of a lone thread at pc on ASCII character c (not a newline, not the final
// step) has exactly one surviving branch, which consumes back to pc without a save or end mark
// on its way, while every other branch dies without a match. Anything the walk cannot decide
// (a look-ahead, an assert that may hold, an instruction met twice, a long walk) says no.
bool loopsOn(const std::vector<uint32_t>& code, const std::vector<RegexCharSet>& sets, uint32_t start, uint32_t c,
             std::vector<uint32_t>& seen, uint32_t mark) {
    const size_t n = code.size();
    struct Branch {
        uint32_t pc;
        bool changed;  // a save or end mark ran on the way here
    };
    Branch work[kLoopWalkLimit + 2];
    int top = 0, visited = 0, survivors = 0;
    work[top++] = {start, false};
    while (top > 0) {
        const Branch b = work[--top];
        if (b.pc >= n || seen[b.pc] == mark || ++visited > kLoopWalkLimit) return false;
        seen[b.pc] = mark;
        const uint32_t w = code[b.pc];
        auto go = [&](uint64_t pc, bool changed) {
            work[top++] = {static_cast<uint32_t>(std::min<uint64_t>(pc, n)), changed};
        };
        uint64_t consumed = n;  // where the branch consumes to; n for a branch that dies or goes on
        bool consumes = false;
        switch (regexOp(w)) {
        case RegexOpChar:
            consumes = c == regexOperand(w);
            consumed = uint64_t(b.pc) + 1;
            break;
        case RegexOpTestChar:
            if (c == regexOperand(w)) go(uint64_t(b.pc) + 1, b.changed);
            break;
        case RegexOpAny:
        case RegexOpAnyButNewline:
            consumes = true;
            consumed = uint64_t(b.pc) + 1;
            break;
        case RegexOpTestNotNewline: go(uint64_t(b.pc) + 1, b.changed); break;
        case RegexOpSet:
            if (regexOperand(w) >= sets.size()) return false;
            consumes = sets[regexOperand(w)].contains(c, ucat_Cn);
            consumed = uint64_t(b.pc) + 1;
            break;
        case RegexOpTestSet:
            if (regexOperand(w) >= sets.size()) return false;
            if (sets[regexOperand(w)].contains(c, ucat_Cn)) go(uint64_t(b.pc) + 1, b.changed);
            break;
        case RegexOpRangeStep:
        case RegexOpRangeStepOr:
            if (c - regexFirst(w) < regexSecond(w)) {
                consumes = true;
                consumed = uint64_t(b.pc) + 1 + (c - regexFirst(w));
            } else if (regexOp(w) == RegexOpRangeStepOr) {
                go(uint64_t(b.pc) + 1 + regexSecond(w), b.changed);
            }
            break;
        case RegexOpTable:
        case RegexOpTableOr:
            if (c - regexFirst(w) < regexSecond(w)) go(uint64_t(b.pc) + 1 + (c - regexFirst(w)), b.changed);
            else if (regexOp(w) == RegexOpTableOr) go(uint64_t(b.pc) + 1 + regexSecond(w), b.changed);
            break;
        case RegexOpAssert:
            // Away from the range end and a newline, no line end or text end holds: an assert
            // that wants one fails. Any other may hold.
            if (!(regexSecond(w) & (RegexAtLineEnd | RegexAtTextEnd))) return false;
            break;
        case RegexOpSave:
        case RegexOpMarkEnd: go(uint64_t(b.pc) + 1, true); break;
        case RegexOpJump: go(regexOperand(w), b.changed); break;
        case RegexOpSplit:
            go(uint64_t(b.pc) + 1, b.changed);
            go(regexOperand(w), b.changed);
            break;
        case RegexOpFail: break;
        default: return false;  // a match, a look-ahead
        }
        if (consumes) {
            if (b.changed || ++survivors > 1 || consumed >= n) return false;
            if (restingPc(code, static_cast<uint32_t>(consumed)) != start) return false;
        }
    }
    return survivors == 1;
}

void deriveLoops(const std::vector<uint32_t>& code, const std::vector<RegexCharSet>& sets, RegexStartSkip& s) {
    const size_t n = code.size();
    if (n > kLoopCodeLimit) return;
    // Resting pcs: where a consuming instruction leaves its thread.
    std::vector<bool> resting(n, false);
    for (uint32_t pc = 0; pc < n; ++pc) {
        const uint32_t w = code[pc];
        switch (regexOp(w)) {
        case RegexOpChar:
        case RegexOpAny:
        case RegexOpAnyButNewline:
        case RegexOpSet:
            if (pc + 1 < n) resting[restingPc(code, pc + 1)] = true;
            break;
        case RegexOpRangeStep:
        case RegexOpRangeStepOr:
            for (uint32_t k = 0; k < regexSecond(w); ++k)
                if (uint64_t(pc) + 1 + k < n) resting[restingPc(code, pc + 1 + k)] = true;
            break;
        default: break;
        }
    }
    // Characters no instruction tells apart walk alike: one walk per class of them. Classes
    // are split by each distinct test in turn.
    int classOf[128] = {};
    auto refine = [&](auto&& value) {
        std::array<std::pair<uint64_t, uint32_t>, 128> keyed;  // (class, value), character
        for (uint32_t c = 0; c < 128; ++c) keyed[c] = {uint64_t(classOf[c]) << 32 | value(c), c};
        std::sort(keyed.begin(), keyed.end());
        int next = -1;
        for (size_t i = 0; i < 128; ++i) {
            if (i == 0 || keyed[i].first != keyed[i - 1].first) ++next;
            classOf[keyed[i].second] = next;
        }
    };
    std::vector<bool> charTested(128, false), setTested(sets.size(), false);
    std::set<std::pair<uint32_t, uint32_t>> rangesTested;
    for (uint32_t pc = 0; pc < n; ++pc) {
        const uint32_t w = code[pc];
        switch (regexOp(w)) {
        case RegexOpChar:
        case RegexOpTestChar:
            if (regexOperand(w) < 128) charTested[regexOperand(w)] = true;
            break;
        case RegexOpSet:
        case RegexOpTestSet:
            if (regexOperand(w) < sets.size()) setTested[regexOperand(w)] = true;
            break;
        case RegexOpRangeStep:
        case RegexOpRangeStepOr:
        case RegexOpTable:
        case RegexOpTableOr: rangesTested.insert({regexFirst(w), regexSecond(w)}); break;
        default: break;
        }
    }
    refine([&](uint32_t c) { return charTested[c] ? c + 1 : 0; });
    refine([](uint32_t c) { return c == 10 ? 1u : 0u; });
    for (size_t k = 0; k < sets.size(); ++k)
        if (setTested[k]) refine([&](uint32_t c) { return sets[k].contains(c, ucat_Cn) ? 1u : 0u; });
    // Each entry of a range leads elsewhere.
    // Captured by value: clang before 16 cannot capture structured bindings.
    for (const auto& range : rangesTested)
        refine(
            [first = range.first, count = range.second](uint32_t c) { return c - first < count ? c - first + 1 : 0; });
    std::vector<uint32_t> firstOf;  // per class its first character
    for (uint32_t c = 0; c < 128; ++c) {
        if (static_cast<size_t>(classOf[c]) >= firstOf.size()) firstOf.resize(static_cast<size_t>(classOf[c]) + 1, 128);
        if (firstOf[static_cast<size_t>(classOf[c])] == 128) firstOf[static_cast<size_t>(classOf[c])] = c;
    }
    std::vector<uint32_t> seen(n, 0), work;
    uint32_t mark = 0;
    int walks = 0;
    std::vector<bool> loops(firstOf.size());
    for (uint32_t pc = 0; pc < n; ++pc) {
        if (!resting[pc] || !mayLoop(code, pc, seen, ++mark, work)) continue;
        bool any = false;
        walks += static_cast<int>(firstOf.size());
        if (walks > kLoopWalkBudget) break;
        for (size_t k = 0; k < firstOf.size(); ++k) {
            // The newline's class holds it alone and never runs ahead.
            loops[k] = firstOf[k] != 10 && loopsOn(code, sets, pc, firstOf[k], seen, ++mark);
            any = any || loops[k];
        }
        if (!any) continue;
        RegexCandidates loop;
        for (uint32_t c = 0; c < 128; ++c)
            if (c != 10 && loops[static_cast<size_t>(classOf[c])]) loop.ascii[c >> 5] |= 1u << (c & 31);
        if (loop.empty()) continue;
        if (s.loopAt.empty()) s.loopAt.assign(n, -1);
        s.loopAt[pc] = static_cast<int32_t>(s.loops.size());
        s.loops.push_back(loop);
    }
}

// The literal prefix walk: the code points every path from an instruction consumes first on its
// way to a Match, with tests and look-aheads assumed to hold as above. Paths that die leave the
// rest alone; where paths part, only what they share is kept. The walk is cut at a length and a
// step budget, where it keeps what it has: a shorter prefix is still one every match holds.
constexpr size_t kMaxPrefix = 16;
constexpr int kPrefixBudget = 2048;
constexpr int kPrefixDepth = 256;

struct Prefix {
    bool dead = false;  // no path from here reaches a Match
    std::u32string text;
};

Prefix shared(Prefix a, const Prefix& b) {
    if (a.dead) return b;
    if (b.dead) return a;
    size_t n = 0;
    while (n < a.text.size() && n < b.text.size() && a.text[n] == b.text[n]) ++n;
    a.text.resize(n);
    return a;
}

class PrefixWalk {
public:
    PrefixWalk(const std::vector<uint32_t>& code, const std::vector<RegexCharSet>& sets, bool atBegin)
        : code_(code), sets_(sets), atBegin_(atBegin), onPath_(code.size(), 0) {}

    // From pc, with known the character at the current position when an earlier test fixed it
    // (-1 when none did), and room the code points still wanted.
    Prefix from(uint64_t pc, int64_t known, size_t room) {
        if (pc >= code_.size()) return dead();
        // Back at an instruction of this step: the machine kills such a thread.
        if (onPath_[pc] == step_) return dead();
        if (room == 0 || --budget_ < 0 || depth_ >= kPrefixDepth) return Prefix();
        const uint32_t outer = onPath_[pc];
        onPath_[pc] = step_;
        ++depth_;
        Prefix p = at(pc, known, room);
        --depth_;
        onPath_[pc] = outer;
        return p;
    }

private:
    Prefix at(uint64_t pc, int64_t known, size_t room) {
        const uint32_t w = code_[pc];
        const uint32_t first = regexFirst(w), count = regexSecond(w);
        const bool knownInRange = known >= 0 && uint64_t(known) - first < count;
        switch (regexOp(w)) {
        case RegexOpChar:
            if (known >= 0 && known != regexOperand(w)) return dead();
            return consumed(regexOperand(w), pc + 1, room);
        case RegexOpTestChar:
            if (known >= 0 && known != regexOperand(w)) return dead();
            return from(pc + 1, regexOperand(w), room);
        case RegexOpAny: return known >= 0 ? consumed(uint32_t(known), pc + 1, room) : Prefix();
        case RegexOpAnyButNewline:
            if (known == 10) return dead();
            return known >= 0 ? consumed(uint32_t(known), pc + 1, room) : Prefix();
        case RegexOpTestNotNewline:
            if (known == 10) return dead();
            return from(pc + 1, known, room);
        case RegexOpSet: {
            if (regexOperand(w) >= sets_.size()) return dead();
            const RegexCharSet& set = sets_[regexOperand(w)];
            // Only an ASCII character is looked up: its category plays no part.
            if (known >= 0 && known < 128)
                return set.contains(uint32_t(known), 0) ? consumed(uint32_t(known), pc + 1, room) : dead();
            const int32_t only = onlyMember(set);
            if (known < 0 && only >= 0) return consumed(uint32_t(only), pc + 1, room);
            return Prefix();
        }
        case RegexOpTestSet: return from(pc + 1, known, room);
        case RegexOpRangeStep:
            if (known >= 0) return knownInRange ? consumed(uint32_t(known), pc + 1 + (known - first), room) : dead();
            return count == 1 ? consumed(first, pc + 1, room) : Prefix();
        case RegexOpRangeStepOr:
            if (known >= 0)
                return knownInRange ? consumed(uint32_t(known), pc + 1 + (known - first), room)
                                    : from(pc + 1 + count, known, room);
            return count == 1 ? shared(consumed(first, pc + 1, room), from(pc + 1 + count, -1, room)) : Prefix();
        case RegexOpTable:
        case RegexOpTableOr: {
            const bool orElse = regexOp(w) == RegexOpTableOr;
            if (known >= 0) {
                if (knownInRange) return from(pc + 1 + (known - first), known, room);
                return orElse ? from(pc + 1 + count, known, room) : dead();
            }
            Prefix p = orElse ? from(pc + 1 + count, -1, room) : dead();
            for (uint32_t k = 0; k < count && !(!p.dead && p.text.empty()); ++k)
                p = shared(p, from(pc + 1 + k, first + k, room));
            return p;
        }
        case RegexOpAssert:
            if (!atBegin_ && (first & count & RegexAtTextStart)) return dead();
            return from(pc + 1, known, room);
        case RegexOpLookAhead:
        case RegexOpNegativeLookAhead:
        case RegexOpJump: return from(regexOperand(w), known, room);
        case RegexOpSplit: {
            Prefix p = from(pc + 1, known, room);
            if (!p.dead && p.text.empty()) return p;
            return shared(p, from(regexOperand(w), known, room));
        }
        case RegexOpMarkEnd:
        case RegexOpSave: return from(pc + 1, known, room);
        case RegexOpFail: return dead();
        default: return Prefix();
        }
    }

    static Prefix dead() { return Prefix{true, {}}; }

    // The one member of a set of one ASCII character, -1 for any other set.
    static int32_t onlyMember(const RegexCharSet& set) {
        if (set.categoryMask != 0 || !set.ranges.empty()) return -1;
        int32_t only = -1;
        for (uint32_t c = 0; c < 128; ++c)
            if ((set.ascii[c >> 5] >> (c & 31)) & 1) {
                if (only >= 0) return -1;
                only = static_cast<int32_t>(c);
            }
        return only;
    }

    Prefix consumed(uint32_t c, uint64_t pc, size_t room) {
        const uint32_t outer = step_;
        step_ = ++steps_;
        Prefix rest = from(pc, -1, room - 1);
        step_ = outer;
        if (rest.dead) return rest;
        rest.text.insert(rest.text.begin(), static_cast<char32_t>(c));
        return rest;
    }

    const std::vector<uint32_t>& code_;
    const std::vector<RegexCharSet>& sets_;
    bool atBegin_;
    // Per instruction the step (a count of characters consumed on the way, told apart by path)
    // in which the walk is inside it; 0 for none.
    std::vector<uint32_t> onPath_;
    uint32_t step_ = 1;
    uint32_t steps_ = 1;
    int budget_ = kPrefixBudget;
    int depth_ = 0;
};

std::u32string literalPrefix(const std::vector<uint32_t>& code, const std::vector<RegexCharSet>& sets, bool atBegin) {
    Prefix p = PrefixWalk(code, sets, atBegin).from(0, -1, kMaxPrefix);
    return p.dead ? std::u32string() : p.text;
}

std::string utf8Prefix(const std::u32string& prefix) {
    std::string out;
    for (char32_t c : prefix) {
        char bytes[4];
        bool invalid = false;
        const int n = utf8_encode(static_cast<uint32_t>(c), bytes, invalid);
        if (invalid) break;  // no UTF-8 text holds it
        out.append(bytes, static_cast<size_t>(n));
    }
    return out;
}

// Candidates of a match that starts with prefix: its first code point, where c holds it.
void narrow(RegexCandidates& c, const std::u32string& prefix) {
    if (prefix.empty()) return;
    const uint32_t first = static_cast<uint32_t>(prefix[0]);
    RegexCandidates n;
    if (first >= 128) n.nonAscii = c.nonAscii;
    else if (c.contains(first)) n.ascii[first >> 5] = 1u << (first & 31);
    c = n;
}

}  // namespace

void RegexProgram::deriveStartSkip() {
    static std::atomic<uint64_t> ids{0};
    startId = ++ids;
    startSkip = RegexStartSkip();
    if (code.empty()) return;
    RegexStartSkip s;
    s.elsewhere = candidates(code, sets, false);
    s.atBegin = candidates(code, sets, true);
    // The walks see different things (a table's own characters, the character a test or a
    // look-ahead fixes), and a match start must pass both.
    s.prefix = literalPrefix(code, sets, false);
    s.beginPrefix = literalPrefix(code, sets, true);
    narrow(s.elsewhere, s.prefix);
    narrow(s.atBegin, s.beginPrefix);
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
    s.lineStart = !s.none && assertsLineStart(code);
    s.depthFirst = s.lineStart && std::none_of(code.begin(), code.end(), [](uint32_t w) {
                       return regexOp(w) == RegexOpLookAhead || regexOp(w) == RegexOpNegativeLookAhead;
                   });
    // A prefix of one code point says no more than the candidates.
    if (!s.active || s.prefix.size() < 2) s.prefix.clear();
    if (!s.beginActive || s.beginPrefix.size() < 2) s.beginPrefix.clear();
    s.prefix8 = utf8Prefix(s.prefix);
    s.beginPrefix8 = utf8Prefix(s.beginPrefix);
    if (code.size() >= 2 && regexOp(code.back()) == RegexOpMatch) {
        for (size_t pc = 0; pc + 1 < code.size() && regexOp(code[pc]) == RegexOpChar; ++pc)
            s.literal += static_cast<char32_t>(regexOperand(code[pc]));
        if (s.literal.size() + 1 == code.size()) s.literalNumber = regexOperand(code.back());
        else s.literal.clear();
    }
    deriveLoops(code, sets, s);
    startSkip = std::move(s);
}
