/*
 * Stores pattern specs and compiled programs in binary form and loads them back, refusing a
 * program record that is too short or breaks a structural rule. Loading a program runs in a fixed
 * order: the words are read with each count held against the bytes left, then sets, slots and
 * instruction targets are checked, then the nesting of look-aheads, and last the start skip is
 * derived, since the record does not carry it. The look-ahead check uses jump targets as indexes,
 * so it depends on the target checks before it. A refused program is left empty.
 */
#include "core/byte_reader.h"
#include "core/byte_writer.h"
#include "vantrel/text/regex/regex_program.h"

#include <algorithm>

namespace {

// Reads one stored word; false once the record runs short.
bool readWord(byte_reader& r, uint32_t& v) {
    if (r.remaining() < 4) return false;
    r.read_u32(v);
    return true;
}

// Ranges must be non-empty, ascending and apart from each other: after one that ends at 70 the
// next may start at 71 but not at 70. The first range has no predecessor, so it may start at 0.
bool validSet(const RegexCharSet& s) {
    uint32_t last = 0;
    for (size_t i = 0; i < s.ranges.size(); ++i) {
        const RegexRange& x = s.ranges[i];
        if (x.first >= x.end || x.end > 0x200000 || (i > 0 && x.first <= last)) return false;
        last = x.end;
    }
    return true;
}

// Where control can go from pc within one search level (a look-ahead's body is a level of its
// own and is entered at pc + 1).
template <class F>
void forEachSuccessor(const std::vector<uint32_t>& code, size_t pc, F&& f) {
    // Targets are handed on unchecked, so the caller must know they lie inside the code; valid()
    // settles that before lookAheadsNest() gets here.
    const uint32_t w = code[pc];
    switch (regexOp(w)) {
    case RegexOpJump: f(regexOperand(w)); break;
    case RegexOpSplit:
        f(pc + 1);
        f(regexOperand(w));
        break;
    case RegexOpLookAhead:
    case RegexOpNegativeLookAhead: f(regexOperand(w)); break;
    case RegexOpRangeStep:
    case RegexOpRangeStepOr:
    case RegexOpTable:
    case RegexOpTableOr: {
        uint32_t count = regexSecond(w);
        // With count 3 at pc 10 the entries are 11, 12 and 13, and the Or forms add 14 for a
        // character outside the range. A count of 0 leaves the plain forms without a successor.
        for (uint32_t k = 1; k <= count; ++k) f(pc + k);
        if (regexOp(w) == RegexOpRangeStepOr || regexOp(w) == RegexOpTableOr) f(pc + 1 + count);
        break;
    }
    case RegexOpMatch:
    case RegexOpFail: break;
    default: f(pc + 1); break;
    }
}

// No look-ahead may run itself again from inside its own body, which would recurse without end:
// the step into a body (pc to pc + 1 of a look-ahead) must not lie on a cycle of the control flow,
// that is, the two ends must fall in different strongly connected components.
bool lookAheadsNest(const std::vector<uint32_t>& code) {
    const size_t n = code.size();
    bool any = false;
    for (uint32_t w : code) any |= regexOp(w) == RegexOpLookAhead || regexOp(w) == RegexOpNegativeLookAhead;
    if (!any) return true;
    // Successor lists, bodies included.
    std::vector<uint32_t> first(n + 1, 0), edges;
    for (size_t pc = 0; pc < n; ++pc) {
        first[pc] = static_cast<uint32_t>(edges.size());
        auto add = [&](size_t next) { edges.push_back(static_cast<uint32_t>(next)); };
        forEachSuccessor(code, pc, add);
        // forEachSuccessor() gives only the instruction after the look-ahead, so the step into the
        // body is added here; without it no cycle through a body would show.
        if (regexOp(code[pc]) == RegexOpLookAhead || regexOp(code[pc]) == RegexOpNegativeLookAhead) add(pc + 1);
    }
    // The closing entry lets first[v + 1] end the edge list of the last instruction too.
    first[n] = static_cast<uint32_t>(edges.size());
    // Tarjan's components, without recursion.
    constexpr uint32_t kUnseen = 0xFFFFFFFF;
    // index is the order of discovery, low the smallest index known to be reachable within the
    // open component. An instruction that has an index but no component yet is still on stack.
    // calls and nextEdge grow and shrink together and stand in for the recursion, so long code
    // cannot exhaust the call stack.
    std::vector<uint32_t> index(n, kUnseen), low(n, 0), component(n, kUnseen), stack, calls, nextEdge;
    uint32_t counter = 0, components = 0;
    for (size_t root = 0; root < n; ++root) {
        if (index[root] != kUnseen) continue;
        calls.assign(1, static_cast<uint32_t>(root));
        nextEdge.assign(1, first[root]);
        index[root] = low[root] = counter++;
        stack.push_back(static_cast<uint32_t>(root));
        while (!calls.empty()) {
            uint32_t v = calls.back();
            uint32_t& e = nextEdge.back();
            if (e < first[v + 1]) {
                // The edge counter moves on before anything is pushed: the push to nextEdge may
                // reallocate it and leave e dangling, so e must not be used after that. The
                // continue fetches it anew.
                uint32_t w = edges[e++];
                if (index[w] == kUnseen) {
                    index[w] = low[w] = counter++;
                    stack.push_back(w);
                    calls.push_back(w);
                    nextEdge.push_back(first[w]);
                } else if (component[w] == kUnseen) {
                    // Only instructions still on the stack count; an edge into a finished
                    // component leads to no cycle through v.
                    low[v] = std::min(low[v], index[w]);
                }
                continue;
            }
            // Nothing v reaches is older than v itself, so v and all that lies above it on the
            // stack form one component.
            if (low[v] == index[v]) {
                uint32_t w;
                do {
                    w = stack.back();
                    stack.pop_back();
                    component[w] = components;
                } while (w != v);
                ++components;
            }
            calls.pop_back();
            nextEdge.pop_back();
            // The pops come first, so calls.back() is now the instruction v was reached from,
            // which inherits what v can reach.
            if (!calls.empty()) low[calls.back()] = std::min(low[calls.back()], low[v]);
        }
    }
    for (size_t pc = 0; pc < n; ++pc) {
        RegexOpcode op = regexOp(code[pc]);
        // A look-ahead at 2 whose body at 3 jumps back to 2 shares a component with it and is
        // refused. If the body ends in a Match instead, it has no way back, and a loop around the
        // whole look-ahead does no harm.
        if ((op == RegexOpLookAhead || op == RegexOpNegativeLookAhead) && component[pc] == component[pc + 1])
            return false;
    }
    return true;
}

}  // namespace

void RegexPatternSpec::write(byte_writer& w) const {
    w.write_string(text);
    w.write_u32(flags);
    w.write_u32(static_cast<uint32_t>(captureLimit));
}

void RegexPatternSpec::read(byte_reader& r) {
    r.read_string(text);
    r.read_u32(flags);
    uint32_t limit = 0;
    r.read_u32(limit);
    // The cast undoes the one in write(), so a negative limit survives the round trip.
    captureLimit = static_cast<int32_t>(limit);
}

// The order of fields and the count before each list must match read() exactly. What
// deriveStartSkip() computes is left out, as read() rebuilds it.
void RegexProgram::write(byte_writer& w) const {
    w.write_u32(static_cast<uint32_t>(code.size()));
    for (uint32_t word : code) w.write_u32(word);
    w.write_u32(static_cast<uint32_t>(sets.size()));
    for (const RegexCharSet& s : sets) {
        for (uint32_t a : s.ascii) w.write_u32(a);
        w.write_u32(s.categoryMask);
        w.write_u32(static_cast<uint32_t>(s.ranges.size()));
        for (const RegexRange& r : s.ranges) {
            w.write_u32(r.first);
            w.write_u32(r.end);
        }
    }
    w.write_u32(static_cast<uint32_t>(slotCount));
    w.write_u32(static_cast<uint32_t>(patternSlots.size()));
    for (int32_t slots : patternSlots) w.write_u32(static_cast<uint32_t>(slots));
    w.write_u32(static_cast<uint32_t>(maxGroups));
}

bool RegexProgram::read(byte_reader& r) {
    *this = RegexProgram();
    // Clears whatever was filled in so far, so a failed read never leaves half a program behind.
    auto reject = [this] {
        *this = RegexProgram();
        return false;
    };
    uint32_t n = 0;
    // Counts are checked against what remains before anything is sized by them.
    if (!readWord(r, n) || n > r.remaining() / 4) return reject();
    code.resize(n);
    // The results can be ignored here, because the check above made sure that all n words are
    // present.
    for (uint32_t& word : code) readWord(r, word);
    uint32_t setCount = 0;
    // A set takes at least 24 bytes: four ASCII words, the category mask and the range count.
    // Ranges come on top, so the reads inside the loop still need their own checks.
    if (!readWord(r, setCount) || setCount > r.remaining() / 24) return reject();
    sets.resize(setCount);
    for (RegexCharSet& s : sets) {
        for (uint32_t& a : s.ascii)
            if (!readWord(r, a)) return reject();
        uint32_t rangeCount = 0;
        if (!readWord(r, s.categoryMask) || !readWord(r, rangeCount) || rangeCount > r.remaining() / 8) return reject();
        s.ranges.resize(rangeCount);
        for (RegexRange& x : s.ranges) {
            readWord(r, x.first);
            readWord(r, x.end);
        }
    }
    uint32_t slots = 0, patterns = 0, groups = 0;
    if (!readWord(r, slots) || !readWord(r, patterns) || patterns > r.remaining() / 4) return reject();
    // A stored word of 0x80000000 or more turns negative here, which valid() refuses.
    slotCount = static_cast<int32_t>(slots);
    patternSlots.resize(patterns);
    for (int32_t& p : patternSlots) {
        uint32_t v = 0;
        readWord(r, v);
        p = static_cast<int32_t>(v);
    }
    if (!readWord(r, groups)) return reject();
    maxGroups = static_cast<int32_t>(groups);
    if (!valid()) return reject();
    // Runs only on accepted code and sets, and has to be repeated whenever either changes.
    deriveStartSkip();
    return true;
}

bool RegexProgram::valid() const {
    const size_t n = code.size();
    // Slots come in (begin, end) pairs.
    if (n >= kRegexOperandLimit || slotCount < 0 || slotCount % 2 ||
        slotCount >= static_cast<int32_t>(kRegexOperandLimit) || maxGroups < 0)
        return false;
    // Every recorded slot has a Save of its own, so the code bounds the slots (and with them
    // what a search sizes its results by).
    if (static_cast<uint64_t>(slotCount) > 2 * static_cast<uint64_t>(n)) return false;
    if (n > 0 && sets.empty()) return false;  // the word class decides word boundaries
    for (const RegexCharSet& s : sets)
        if (!validSet(s)) return false;
    // Apart from -1, a pattern's slot count must be even and within slotCount; 0 is allowed.
    for (int32_t slots : patternSlots)
        if (slots != -1 && (slots < 0 || slots > slotCount || slots % 2)) return false;
    auto inCode = [n](uint64_t pc) { return pc < n; };
    for (size_t pc = 0; pc < n; ++pc) {
        const uint32_t w = code[pc];
        const uint32_t operand = regexOperand(w);
        switch (regexOp(w)) {
        case RegexOpChar:
        case RegexOpTestChar:
        case RegexOpAny:
        case RegexOpAnyButNewline:
        case RegexOpTestNotNewline:
        case RegexOpAssert:
        case RegexOpMarkEnd:
            // These go on to the next instruction, so none of them may come last in the code.
            if (!inCode(pc + 1)) return false;
            break;
        case RegexOpSet:
        case RegexOpTestSet:
            if (operand >= sets.size() || !inCode(pc + 1)) return false;
            break;
        case RegexOpRangeStep:
        case RegexOpRangeStepOr: {
            uint64_t count = regexSecond(w);
            if (!inCode(pc + count) || (regexOp(w) == RegexOpRangeStepOr && !inCode(pc + 1 + count))) return false;
            break;
        }
        case RegexOpTable:
        case RegexOpTableOr: {
            uint64_t count = regexSecond(w);
            if (!inCode(pc + count) || (regexOp(w) == RegexOpTableOr && !inCode(pc + 1 + count))) return false;
            for (uint64_t k = 1; k <= count; ++k) {
                RegexOpcode entry = regexOp(code[pc + k]);
                // Each entry is a single instruction, so it must jump away or fail; one that went
                // on to pc + 1 would run into the entry of the next character.
                if (entry != RegexOpJump && entry != RegexOpFail) return false;
            }
            break;
        }
        case RegexOpLookAhead:
        case RegexOpNegativeLookAhead:
        case RegexOpSplit:
            // Both ways are needed: a split tries either, a look-ahead has its body at pc + 1 and
            // goes on at the operand.
            if (!inCode(operand) || !inCode(pc + 1)) return false;
            break;
        case RegexOpJump:
            if (!inCode(operand)) return false;
            break;
        case RegexOpSave:
            if (operand >= static_cast<uint32_t>(slotCount) || !inCode(pc + 1)) return false;
            break;
        case RegexOpMatch:
            // Operand 0 names no pattern, others count from 1. With patternSlots {4, -1}, operand
            // 1 passes, 2 is refused for its -1 and 3 is out of range.
            if (operand != 0 && (operand > patternSlots.size() || patternSlots[operand - 1] < 0)) return false;
            break;
        case RegexOpFail: break;
        default: return false;
        }
    }
    // Must stay last: it indexes its arrays by the targets the loop has just checked.
    return lookAheadsNest(code);
}
