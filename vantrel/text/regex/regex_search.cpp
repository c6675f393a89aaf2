// The breadth-first (Pike) virtual machine: every live thread advances one character at a time,
// in priority order, and nothing is ever backtracked.
#include "core/unicode_category.h"
#include "core/utf.h"
#include "vantrel/text/regex/regex_parser.h"
#include "vantrel/text/regex/regex_program.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <unordered_map>

namespace {

constexpr uint32_t kNone = 0xFFFFFFFF;
constexpr int kMaxLookAheadDepth = kRegexMaxNesting + 8;

struct Thread {
    uint32_t pc;
    uint32_t captures;  // head of the thread's capture list in the arena, kNone for none
    int64_t start;      // text offsets
    int64_t end;        // set by MarkEnd, -1 until then
};

// Capture lists are persistent: a Save prepends an entry, and threads that split share the
// older entries. Links are 32 bits wide, so a long search never wraps them.
struct CaptureEntry {
    uint32_t next;
    uint32_t slot;
    int64_t position;
};

struct MatchRecord {
    bool matched = false;
    int64_t start = 0;
    int64_t end = 0;
    uint32_t captures = kNone;
    uint32_t number = 0;
};

// The thread lists of one search level inside a scratch's buffer: the current and the next
// list, the stack of split copies, and per instruction the step in which it last ran and the
// step in which it last joined the next list.
struct Lists {
    Thread* current;
    Thread* next;
    Thread* stack;
    uint32_t* ran;
    uint32_t* queued;
};

bool prepareLists(RegexScratch& s, uint32_t n, Lists& out) {
    if (s.threadCapacity < n || !s.threads) {
        size_t bytes = static_cast<size_t>(n) * (3 * sizeof(Thread) + 2 * sizeof(uint32_t));
        void* block = std::realloc(s.threads, bytes);
        if (!block) return false;
        s.threads = block;
        s.threadBytes = bytes;
        s.threadCapacity = n;
        std::memset(static_cast<char*>(block) + 3 * sizeof(Thread) * n, 0, 2 * sizeof(uint32_t) * n);
        s.stamp = 0;
    }
    uint32_t cap = s.threadCapacity;
    Thread* t = static_cast<Thread*>(s.threads);
    out.current = t;
    out.next = t + cap;
    out.stack = t + 2 * cap;
    out.ran = reinterpret_cast<uint32_t*>(t + 3 * cap);
    out.queued = out.ran + cap;
    return true;
}

uint32_t nextStamp(RegexScratch& s) {
    if (++s.stamp == kNone) {
        std::memset(reinterpret_cast<Thread*>(s.threads) + 3 * s.threadCapacity, 0,
                    2 * sizeof(uint32_t) * s.threadCapacity);
        s.stamp = 1;
    }
    return s.stamp;
}

// A thread started at pc 0 runs the same steps wherever the character and the position flags
// are the same, until it consumes: the pcs it runs, and the threads it leaves for the next list
// (their pc, their saves, all at the start position, and whether they marked an end). Replayed
// only where no thread of higher priority ran one of those pcs in the step, which is the one
// way the same walk could go otherwise; walks that reach a look-ahead or a match are not kept.
class StartSteps {
public:
    static constexpr uint32_t kUnknown = 0, kNotKept = 1;
    static constexpr size_t kKeys = 128 << 6;

    // The key of an ASCII character and the position flags, RegexAtRepeatedEmpty included.
    static uint32_t key(uint32_t c, uint32_t flags) {
        return c | ((flags & 31) | (flags & RegexAtRepeatedEmpty ? 32 : 0)) << 7;
    }

    // The walk for key, worked out on first need; null when it is not kept.
    const uint32_t* walk(const RegexProgram& program, uint32_t key) {
        // The slots of one set of flags come on first need: a lexer meets only a few sets.
        std::unique_ptr<uint32_t[]>& group = groups_[key >> 7];
        if (!group) group = std::make_unique<uint32_t[]>(128);  // all kUnknown
        uint32_t& slot = group[key & 127];
        if (slot == kUnknown) slot = work(program, key);
        return slot == kNotKept ? nullptr : data_.data() + (slot - 2);
    }

private:
    uint32_t work(const RegexProgram& program, uint32_t key) {
        const uint32_t cur = key & 127;
        const uint32_t flags =
            ((key >> 7) & 31) | RegexAtMatchStart | (key >> 12 & 1 ? uint32_t(RegexAtRepeatedEmpty) : 0u);
        const uint32_t* code = program.code.data();
        const RegexCharSet* sets = program.sets.data();
        const size_t size = program.code.size();
        struct probe {
            uint32_t pc;
            int32_t saves;  // the last save, -1 for none
            bool ended;
        };
        std::vector<std::pair<int32_t, uint32_t>> saves;  // parent, slot
        std::vector<uint8_t> ran(size, 0), queued(size, 0);
        std::vector<uint32_t> visited;
        std::vector<probe> left, stack;
        probe t{0, -1, false};
        for (;;) {
            uint32_t pc = t.pc;
            bool alive = true;
            while (alive) {
                if (pc >= size || ran[pc]) break;
                ran[pc] = 1;
                visited.push_back(pc);
                const uint32_t w = code[pc];
                bool consumes = false;
                switch (static_cast<RegexOpcode>(w & 63)) {
                case RegexOpChar: alive = cur == (w >> 6), consumes = true, t.pc = pc + 1; break;
                case RegexOpTestChar: alive = cur == (w >> 6), ++pc; break;
                case RegexOpAny: consumes = true, t.pc = pc + 1; break;
                case RegexOpAnyButNewline: alive = cur != 10, consumes = true, t.pc = pc + 1; break;
                case RegexOpTestNotNewline: alive = cur != 10, ++pc; break;
                case RegexOpSet: alive = sets[w >> 6].contains(cur, ucat_Cn), consumes = true, t.pc = pc + 1; break;
                case RegexOpTestSet: alive = sets[w >> 6].contains(cur, ucat_Cn), ++pc; break;
                case RegexOpRangeStep:
                case RegexOpRangeStepOr:
                    if (cur - ((w >> 6) & 0x1FFF) < (w >> 19)) {
                        consumes = true;
                        t.pc = pc + 1 + (cur - ((w >> 6) & 0x1FFF));
                    } else if ((w & 63) == RegexOpRangeStep) alive = false;
                    else pc = pc + 1 + (w >> 19);
                    break;
                case RegexOpTable:
                case RegexOpTableOr:
                    if (cur - ((w >> 6) & 0x1FFF) < (w >> 19)) pc = pc + 1 + (cur - ((w >> 6) & 0x1FFF));
                    else if ((w & 63) == RegexOpTable) alive = false;
                    else pc = pc + 1 + (w >> 19);
                    break;
                case RegexOpAssert: alive = (flags & regexFirst(w)) == regexSecond(w), ++pc; break;
                case RegexOpMarkEnd: t.ended = true, ++pc; break;
                case RegexOpJump: pc = w >> 6; break;
                case RegexOpSplit:
                    stack.push_back({w >> 6, t.saves, t.ended});
                    ++pc;
                    break;
                case RegexOpSave:
                    saves.emplace_back(t.saves, w >> 6);
                    t.saves = static_cast<int32_t>(saves.size() - 1);
                    ++pc;
                    break;
                case RegexOpLookAhead:
                case RegexOpNegativeLookAhead:
                case RegexOpMatch: return kNotKept;
                default: alive = false; break;
                }
                if (!alive || !consumes) continue;
                for (int hops = 0; hops < 4 && (code[t.pc] & 63) == RegexOpJump; ++hops) t.pc = code[t.pc] >> 6;
                if (!queued[t.pc]) {
                    queued[t.pc] = 1;
                    left.push_back(t);
                }
                break;
            }
            if (stack.empty()) break;
            t = stack.back();
            stack.pop_back();
        }
        // visited count, pcs; threads left, each pc, ended, save count, slots oldest first.
        const size_t at = data_.size();
        data_.push_back(static_cast<uint32_t>(visited.size()));
        data_.insert(data_.end(), visited.begin(), visited.end());
        data_.push_back(static_cast<uint32_t>(left.size()));
        std::vector<uint32_t> slots;
        for (const probe& p : left) {
            slots.clear();
            for (int32_t e = p.saves; e >= 0; e = saves[static_cast<size_t>(e)].first)
                slots.push_back(saves[static_cast<size_t>(e)].second);
            data_.push_back(p.pc);
            data_.push_back(p.ended ? 1 : 0);
            data_.push_back(static_cast<uint32_t>(slots.size()));
            data_.insert(data_.end(), slots.rbegin(), slots.rend());
        }
        return static_cast<uint32_t>(at + 2);
    }

    std::unique_ptr<uint32_t[]> groups_[kKeys >> 7];
    std::vector<uint32_t> data_;
};

// The start steps of the programs a scratch has searched with, by program.
struct StartStepTables {
    uint64_t lastId = 0;
    StartSteps* last = nullptr;
    std::unordered_map<uint64_t, std::unique_ptr<StartSteps>> tables;

    StartSteps& of(const RegexProgram& program) {
        if (last && lastId == program.startId) return *last;
        constexpr size_t kMostPrograms = 256;
        if (tables.size() >= kMostPrograms) tables.clear();
        std::unique_ptr<StartSteps>& table = tables[program.startId];
        if (!table) table = std::make_unique<StartSteps>();
        lastId = program.startId;
        last = table.get();
        return *last;
    }
};

struct Utf32Text {
    const char32_t* base;
    int64_t end;

    bool decode(int64_t pos, uint32_t& c, int64_t& next) const {
        c = static_cast<uint32_t>(base[pos]);
        next = pos + 1;
        return true;
    }
    uint32_t before(int64_t pos) const { return pos == 0 ? 10 : static_cast<uint32_t>(base[pos - 1]); }

    // Whether the text from pos holds the prefix, within limit.
    bool holds(int64_t pos, int64_t limit, const std::u32string& prefix) const {
        return prefix.empty() || (static_cast<size_t>(limit - pos) >= prefix.size() &&
                                  std::memcmp(base + pos, prefix.data(), prefix.size() * sizeof(char32_t)) == 0);
    }

    // Whether a thread started at pos, before cur, can get past it and match.
    bool starts(int64_t pos, int64_t limit, uint32_t cur, const RegexStartSkip& s) const {
        if (pos == 0) return !s.beginActive || (s.atBegin.contains(cur) && holds(0, limit, s.beginPrefix));
        return !s.active || (s.elsewhere.contains(cur) && holds(pos, limit, s.prefix));
    }

    // The first position from pos on where a thread may start (see starts), limit when there is
    // none; prev becomes the character before it when it moves.
    int64_t skip(int64_t pos, int64_t limit, const RegexStartSkip& s, uint32_t& prev) const {
        const char32_t* p = base + pos;
        const char32_t* e = base + limit;
        if (pos == 0) {
            if (!s.beginActive || (s.atBegin.contains(static_cast<uint32_t>(*p)) && holds(0, limit, s.beginPrefix)))
                return 0;
            ++p;
        }
        if (s.lineStart && !s.none) {
            // Only right after a newline, and there only where a candidate stands.
            for (;;) {
                if (p[-1] != U'\n') {
                    p = findChar(p, e, U'\n');
                    if (p == e) break;
                    ++p;
                }
                if (p == e || !s.active ||
                    (s.elsewhere.contains(static_cast<uint32_t>(*p)) && holds(p - base, limit, s.prefix)))
                    break;
                ++p;
            }
        } else if (!s.active) {
            // Every position past the text begin is a candidate.
        } else if (s.none) {
            p = e;
        } else if (s.prefix.empty()) {
            p = candidate(p, e, s);
        } else {
            for (;;) {
                p = candidate(p, e, s);
                if (p == e || holds(p - base, limit, s.prefix)) break;
                ++p;
            }
        }
        if (p != base + pos) prev = static_cast<uint32_t>(p[-1]);
        return p - base;
    }

    // The first position from p on whose character is a candidate of elsewhere, e when none is.
    __attribute__((always_inline)) static const char32_t* candidate(const char32_t* p, const char32_t* e,
                                                                    const RegexStartSkip& s) {
        if (s.single >= 0) return findChar(p, e, static_cast<uint32_t>(s.single));
        while (p < e && !s.elsewhere.contains(static_cast<uint32_t>(*p))) ++p;
        return p;
    }

    // The first position from p on that holds c, e when none does.
    __attribute__((always_inline)) static const char32_t* findChar(const char32_t* p, const char32_t* e, uint32_t c) {
        // Eight characters at a time; the last eight of the range are looked at again when
        // fewer are left and the range is long enough, since those before the rest hold no
        // candidate. A mask of the hits gives the first one.
        using Lanes = uint32_t __attribute__((vector_size(16)));
        const Lanes wanted = {c, c, c, c};
        auto hits = [&wanted](const char32_t* at) -> uint32_t {
            Lanes x, y;
            std::memcpy(&x, at, sizeof x);
            std::memcpy(&y, at + 4, sizeof y);
            const Lanes m = ((x == wanted) & Lanes{1, 2, 4, 8}) | ((y == wanted) & Lanes{16, 32, 64, 128});
            return m[0] | m[1] | m[2] | m[3];
        };
        const char32_t* first = p;
        // Sixteen at a time while none is found: the lanes are only or-ed together, and
        // the mask is taken once a block holds a hit.
        using Halves = uint64_t __attribute__((vector_size(16)));
        while (e - p >= 16) {
            Lanes x0, x1, x2, x3;
            std::memcpy(&x0, p, sizeof x0);
            std::memcpy(&x1, p + 4, sizeof x1);
            std::memcpy(&x2, p + 8, sizeof x2);
            std::memcpy(&x3, p + 12, sizeof x3);
            const Halves any =
                reinterpret_cast<Halves>(((x0 == wanted) | (x1 == wanted)) | ((x2 == wanted) | (x3 == wanted)));
            if (any[0] | any[1]) break;
            p += 16;
        }
        for (;;) {
            if (e - p >= 8) {
                if (const uint32_t m = hits(p)) {
                    p += __builtin_ctz(m);
                    break;
                }
                p += 8;
            } else if (p != e && e - first >= 8) {
                const uint32_t m = hits(e - 8) >> (8 - (e - p));
                p = m ? p + __builtin_ctz(m) : e;
                break;
            } else {
                while (p < e && static_cast<uint32_t>(*p) != c) ++p;
                break;
            }
        }
        return p;
    }

    // The first position from pos on whose character is not ASCII of keep, or is one of stops
    // (null for none); prev becomes the character before it when it moves.
    int64_t runAhead(int64_t pos, int64_t limit, const RegexCandidates& keep, const RegexCandidates* stops,
                     uint32_t& prev) const {
        int64_t p = pos;
        while (p < limit) {
            const uint32_t c = static_cast<uint32_t>(base[p]);
            if (c >= 128 || !keep.contains(c) || (stops && stops->contains(c))) break;
            ++p;
        }
        if (p != pos) prev = static_cast<uint32_t>(base[p - 1]);
        return p;
    }
};

struct Utf8Text {
    const char* base;
    int64_t end;

    bool decode(int64_t pos, uint32_t& c, int64_t& next) const {
        unsigned char b = static_cast<unsigned char>(base[pos]);
        if (b < 0x80) {
            c = b;
            next = pos + 1;
            return true;
        }
        // Hand the decoder exactly one sequence, so that what follows cannot change its verdict.
        int64_t length = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
        const char* in = base + pos;
        const char* sequenceEnd = base + std::min(end, pos + length);
        char32_t out[1];
        char32_t* o = out;
        int rc = utf8_decode_utf32(in, sequenceEnd, o, out + 1, false);
        if (rc != utf_done || o == out) return false;
        c = static_cast<uint32_t>(out[0]);
        next = in - base;
        return true;
    }

    bool holds(int64_t pos, int64_t limit, const std::string& prefix) const {
        return prefix.empty() || (static_cast<size_t>(limit - pos) >= prefix.size() &&
                                  std::memcmp(base + pos, prefix.data(), prefix.size()) == 0);
    }

    // As for UTF-32, on the prefixes' UTF-8 form: bytes that differ from it are either other
    // characters or an invalid sequence, where the search ends before a match anyway.
    bool starts(int64_t pos, int64_t limit, uint32_t cur, const RegexStartSkip& s) const {
        if (pos == 0) return !s.beginActive || (s.atBegin.contains(cur) && holds(0, limit, s.beginPrefix8));
        return !s.active || (s.elsewhere.contains(cur) && holds(pos, limit, s.prefix8));
    }

    // As for UTF-32, but only over ASCII: a longer sequence is left to the search's own
    // decoding, which also ends the search at an invalid one.
    int64_t skip(int64_t pos, int64_t limit, const RegexStartSkip& s, uint32_t& prev) const {
        int64_t p = pos;
        if (p == 0) {
            unsigned char b = static_cast<unsigned char>(base[0]);
            if (!s.beginActive || b >= 0x80 || (s.atBegin.contains(b) && holds(0, limit, s.beginPrefix8))) return 0;
            p = 1;
        }
        const bool lineStart = s.lineStart && !s.none;
        if (s.active || lineStart) {
            while (p < limit) {
                unsigned char b = static_cast<unsigned char>(base[p]);
                if (b >= 0x80) break;
                if ((!lineStart || base[p - 1] == '\n') &&
                    (!s.active || (s.elsewhere.contains(b) && holds(p, limit, s.prefix8))))
                    break;
                ++p;
            }
        }
        if (p != pos) prev = static_cast<unsigned char>(base[p - 1]);
        return p;
    }

    // As for UTF-32: only ASCII bytes are run over.
    int64_t runAhead(int64_t pos, int64_t limit, const RegexCandidates& keep, const RegexCandidates* stops,
                     uint32_t& prev) const {
        int64_t p = pos;
        while (p < limit) {
            const unsigned char c = static_cast<unsigned char>(base[p]);
            if (c >= 128 || !keep.contains(c) || (stops && stops->contains(c))) break;
            ++p;
        }
        if (p != pos) prev = static_cast<unsigned char>(base[p - 1]);
        return p;
    }
};

template <class Text>
class Machine {
public:
    Machine(const RegexProgram& program, const Text& text, int64_t searchStart, int64_t searchEnd, bool afterEmpty,
            RegexScratch& scratch)
        : program_(program), code_(program.code.data()), sets_(program.sets.data()),
          size_(static_cast<uint32_t>(program.code.size())), text_(text), searchStart_(searchStart),
          searchEnd_(searchEnd), afterEmpty_(afterEmpty), scratch_(scratch) {}

    // The start steps to replay at the top level, null for none.
    void useStartSteps(StartSteps* steps) { startSteps_ = steps; }

    bool aborted() const { return aborted_; }
    const CaptureEntry* captures() const { return static_cast<const CaptureEntry*>(scratch_.captures); }

    // Runs from position from (prev the character before it) with a first thread at startPc.
    // With lineStartGate (a top-level search of a program whose every path asserts a line start
    // first) no thread starts where no line starts, also beside live threads; the machine
    // without it holds no trace of that test, so that programs without such a start pay nothing.
    template <bool lineStartGate>
    MatchRecord run(RegexScratch& listOwner, int64_t from, uint32_t prev, uint32_t startPc, bool anchored,
                    uint32_t startCaptures, int depth);

private:
    bool save(uint32_t& head, uint32_t slot, int64_t pos) {
        if (captureCount_ == scratch_.captureCapacity) {
            size_t grown = scratch_.captureCapacity ? 2 * scratch_.captureCapacity : 512;
            if (grown >= kNone) return false;
            void* block = std::realloc(scratch_.captures, grown * sizeof(CaptureEntry));
            if (!block) return false;
            scratch_.captures = block;
            scratch_.captureCapacity = grown;
        }
        static_cast<CaptureEntry*>(scratch_.captures)[captureCount_] = {head, slot, pos};
        head = static_cast<uint32_t>(captureCount_++);
        return true;
    }

    // The lists of a look-ahead sub-search at that depth, kept in the caller's scratch.
    RegexScratch& nestedLists(int depth) {
        auto& nested = scratch_.nested;
        while (nested.size() < static_cast<size_t>(depth)) nested.push_back(new RegexScratch);
        return *nested[static_cast<size_t>(depth) - 1];
    }

    const RegexProgram& program_;
    const uint32_t* code_;
    const RegexCharSet* sets_;
    uint32_t size_;
    Text text_;
    int64_t searchStart_;
    int64_t searchEnd_;
    bool afterEmpty_;
    RegexScratch& scratch_;
    size_t captureCount_ = 0;
    bool aborted_ = false;
    StartSteps* startSteps_ = nullptr;
};

template <class Text>
template <bool lineStartGate>
MatchRecord Machine<Text>::run(RegexScratch& owner, int64_t from, uint32_t prev, uint32_t startPc, bool anchored,
                               uint32_t startCaptures, int depth) {
    MatchRecord match;
    Lists lists;
    if (!prepareLists(owner, size_, lists)) {
        aborted_ = true;
        return match;
    }
    const RegexCharSet& word = program_.sets[0];
    Thread* current = lists.current;
    Thread* next = lists.next;
    Thread* stack = lists.stack;
    uint32_t* ran = lists.ran;
    uint32_t* queued = lists.queued;
    uint32_t currentCount = 0;
    int64_t pos = from;
    int prevCategory = -1;
    // Only a top-level search starts threads at pc 0 everywhere, the case the skip describes.
    const RegexStartSkip& skip = program_.startSkip;
    const bool skipping = (skip.active || skip.beginActive || skip.lineStart) && startPc == 0 && !anchored;
    // Threads die at the first character of a pattern without a prefix, so that checking before
    // starting one would gain little.
    const bool gating = skipping && (!skip.prefix.empty() || !skip.beginPrefix.empty());

    for (;;) {
        // With no thread alive, positions where a new thread would die at once are stepped over.
        if (skipping && currentCount == 0 && !match.matched && pos < searchEnd_) {
            int64_t to = text_.skip(pos, searchEnd_, skip, prev);
            if (to != pos) {
                pos = to;
                prevCategory = -1;
                // Away from the text begin a new thread consumes before it can match, and
                // nothing runs after the final step.
                if (pos == searchEnd_ && skip.active) break;
                continue;
            }
        }
        // A lone thread resting where its step changes nothing runs ahead over such characters,
        // as far as no new thread would start beside it.
        if (currentCount == 1 && current[0].pc < skip.loopAt.size() && pos < searchEnd_ && pos != from) {
            const int32_t k = skip.loopAt[current[0].pc];
            const bool starts = !match.matched && !anchored;
            if (k >= 0 && (!starts || (skipping && skip.active))) {
                int64_t to = text_.runAhead(pos, searchEnd_, skip.loops[static_cast<size_t>(k)],
                                            starts ? &skip.elsewhere : nullptr, prev);
                if (to != pos) {
                    pos = to;
                    prevCategory = -1;
                }
            }
        }
        const bool final = pos >= searchEnd_;
        uint32_t cur = 0;
        int cat = ucat_Cn;
        int64_t nextPos = pos;
        bool invalid = false;
        if (!final) {
            if (text_.decode(pos, cur, nextPos)) {
                if (cur >= 128) cat = unicode_general_category(cur);
            } else {
                // Invalid text ends the search without a final step; this last step only lets a
                // match that ends right before it be recorded.
                invalid = true;
                cur = kNone;
            }
        }
        // An empty text is a line of its own: its begin is a line start.
        auto atLineStart = [&] { return prev == 10 && (!final || searchEnd_ != text_.end || pos == 0); };
        bool startHere = !match.matched && (!anchored || pos == from);
        // Such a thread dies at once where no line starts, though others are still alive.
        if constexpr (lineStartGate)
            if (startHere && !atLineStart()) startHere = false;
        // Beside live threads, a new one is started only where it can get past the prefix; where
        // none is alive the step still runs, as the skip stops short of some such positions.
        bool stepOver = false;
        if (startHere && gating && !final && !invalid && !text_.starts(pos, searchEnd_, cur, skip)) {
            startHere = false;
            stepOver = true;
        }
        if (currentCount == 0 && !startHere && !stepOver) break;
        const uint32_t stamp = nextStamp(owner);
        uint32_t nextCount = 0;
        uint32_t flags = kNone;  // position flags, computed when an Assert first needs them
        bool cut = false;
        auto positionFlags = [&]() -> uint32_t {
            if (flags != kNone) return flags;
            flags = 0;
            if (pos == 0) flags |= RegexAtTextStart;
            if (final && pos == text_.end) flags |= RegexAtTextEnd;
            if (atLineStart()) flags |= RegexAtLineStart;
            if (final || cur == 10) flags |= RegexAtLineEnd;
            if (prevCategory < 0) prevCategory = prev >= 128 ? unicode_general_category(prev) : ucat_Cn;
            bool prevWord = word.contains(prev, prevCategory);
            if (final ? prevWord : prevWord != word.contains(cur, cat)) flags |= RegexAtWordBoundary;
            return flags;
        };
        // Whether a thread at that instruction dies here whatever it carries.
        auto failsAt = [&](uint32_t x) -> bool {
            switch (static_cast<RegexOpcode>(x & 63)) {
            case RegexOpChar:
            case RegexOpTestChar: return cur != (x >> 6);
            case RegexOpAnyButNewline:
            case RegexOpTestNotNewline: return cur == 10;
            case RegexOpSet:
            case RegexOpTestSet: return !sets_[x >> 6].contains(cur, cat);
            case RegexOpTable:
            case RegexOpRangeStep: return cur - ((x >> 6) & 0x1FFF) >= (x >> 19);
            case RegexOpAssert:
                // Only what does not depend on the thread's own start.
                if (regexFirst(x) & (RegexAtMatchStart | RegexAtRepeatedEmpty)) return false;
                return (positionFlags() & regexFirst(x)) != regexSecond(x);
            case RegexOpFail: return true;
            default: return false;
            }
        };

        for (uint32_t i = 0; !cut; ++i) {
            Thread t;
            if (i < currentCount) t = current[i];
            else if (i == currentCount && startHere) t = {startPc, startCaptures, pos, -1};
            else break;
            // The new thread, the last of the step, replays its walk where it can.
            if (i == currentCount && startSteps_ && depth == 0 && startPc == 0 && startCaptures == kNone && !final &&
                !invalid && cur < 128) {
                uint32_t f = positionFlags();
                if (pos == searchStart_ && afterEmpty_) f |= RegexAtRepeatedEmpty;
                if (const uint32_t* walk = startSteps_->walk(program_, StartSteps::key(cur, f))) {
                    const uint32_t* pcs = walk + 1;
                    const uint32_t* pcsEnd = pcs + walk[0];
                    bool free = true;
                    for (const uint32_t* p = pcs; p != pcsEnd; ++p)
                        if (ran[*p] == stamp) {
                            free = false;
                            break;
                        }
                    if (free) {
                        const uint32_t* e = pcsEnd + 1;
                        for (uint32_t n = pcsEnd[0]; n > 0; --n) {
                            const uint32_t at = e[0], count = e[2];
                            if (queued[at] != stamp) {
                                uint32_t head = kNone;
                                for (uint32_t k = 0; k < count; ++k)
                                    if (!save(head, e[3 + k], pos)) {
                                        aborted_ = true;
                                        return MatchRecord();
                                    }
                                queued[at] = stamp;
                                next[nextCount++] = {at, head, pos, e[1] ? pos : -1};
                            }
                            e += 3 + count;
                        }
                        break;
                    }
                }
            }
            uint32_t sp = 0;
            uint32_t pc = 0, w = 0;
            // Threaded dispatch: every instruction ends in a jump of its own to the next one.
            // clang-format off
            static const void* const kDispatch[64] = {
                &&opChar, &&opTestChar, &&opAny, &&opAnyButNewline, &&opTestNotNewline, &&opSet, &&opTestSet,
                &&opRangeStep, &&opRangeStepOr, &&opTable, &&opTableOr, &&opAssert, &&opLookAhead,
                &&opNegativeLookAhead, &&opMarkEnd, &&opJump, &&opSplit, &&opSave, &&opMatch, &&dead, &&dead,
                &&dead, &&dead, &&dead, &&dead, &&dead, &&dead, &&dead, &&dead, &&dead, &&dead, &&dead,
                &&dead, &&dead, &&dead, &&dead, &&dead, &&dead, &&dead, &&dead, &&dead, &&dead, &&dead,
                &&dead, &&dead, &&dead, &&dead, &&dead, &&dead, &&dead, &&dead, &&dead, &&dead, &&dead,
                &&dead, &&dead, &&dead, &&dead, &&dead, &&dead, &&dead, &&dead, &&dead, &&dead};
            // clang-format on
#define REGEX_GO(target) \
    do { \
        pc = (target); \
        if (ran[pc] == stamp) goto dead; /* a thread of higher priority was here first */ \
        ran[pc] = stamp; \
        w = code_[pc]; \
        goto* kDispatch[w & 63]; \
    } while (0)
            REGEX_GO(t.pc);
        opChar:
            if (cur != (w >> 6)) goto dead;
            t.pc = pc + 1;
            goto consume;
        opTestChar:
            if (cur != (w >> 6)) goto dead;
            REGEX_GO(pc + 1);
        opAny:
            t.pc = pc + 1;
            goto consume;
        opAnyButNewline:
            if (cur == 10) goto dead;
            t.pc = pc + 1;
            goto consume;
        opTestNotNewline:
            if (cur == 10) goto dead;
            REGEX_GO(pc + 1);
        opSet:
            if (!sets_[w >> 6].contains(cur, cat)) goto dead;
            t.pc = pc + 1;
            goto consume;
        opTestSet:
            if (!sets_[w >> 6].contains(cur, cat)) goto dead;
            REGEX_GO(pc + 1);
        opRangeStep:
        opRangeStepOr:
            if (cur - ((w >> 6) & 0x1FFF) < (w >> 19)) {
                t.pc = pc + 1 + (cur - ((w >> 6) & 0x1FFF));
                goto consume;
            }
            if ((w & 63) == RegexOpRangeStep) goto dead;
            REGEX_GO(pc + 1 + (w >> 19));
        opTable:
        opTableOr:
            if (cur - ((w >> 6) & 0x1FFF) < (w >> 19)) REGEX_GO(pc + 1 + (cur - ((w >> 6) & 0x1FFF)));
            if ((w & 63) == RegexOpTable) goto dead;
            REGEX_GO(pc + 1 + (w >> 19));
        opAssert : {
            uint32_t f = positionFlags();
            if (pos == t.start) {
                f |= RegexAtMatchStart;
                if (t.start == searchStart_ && afterEmpty_) f |= RegexAtRepeatedEmpty;
            }
            if ((f & regexFirst(w)) != regexSecond(w)) goto dead;
            REGEX_GO(pc + 1);
        }
        opLookAhead : {
            if (final || depth >= kMaxLookAheadDepth) goto dead;
            size_t saved = captureCount_;
            MatchRecord sub = run<false>(nestedLists(depth + 1), pos, prev, pc + 1, true, t.captures, depth + 1);
            if (aborted_) return MatchRecord();
            if (!sub.matched) {
                captureCount_ = saved;
                goto dead;
            }
            t.captures = sub.captures;
            REGEX_GO(w >> 6);
        }
        opNegativeLookAhead : {
            if (!final) {
                if (depth >= kMaxLookAheadDepth) goto dead;
                size_t saved = captureCount_;
                MatchRecord sub = run<false>(nestedLists(depth + 1), pos, prev, pc + 1, true, kNone, depth + 1);
                if (aborted_) return MatchRecord();
                captureCount_ = saved;
                if (sub.matched) goto dead;
            }
            REGEX_GO(w >> 6);
        }
        opMarkEnd:
            // The first mark is the pattern's own end; later ones belong to look-aheads nested at
            // the end of its final look-ahead.
            if (t.end < 0) t.end = pos;
            REGEX_GO(pc + 1);
        opJump:
            REGEX_GO(w >> 6);
        opSplit:
            // A copy that would die at once, at an instruction already run in this step or at a
            // test the current character fails, is not made at all.
            if (ran[w >> 6] != stamp && !failsAt(code_[w >> 6])) stack[sp++] = {w >> 6, t.captures, t.start, t.end};
            REGEX_GO(pc + 1);
        opSave:
            if (!save(t.captures, w >> 6, pos)) {
                aborted_ = true;
                return MatchRecord();
            }
            REGEX_GO(pc + 1);
        opMatch:
            match = {true, t.start, t.end >= 0 ? t.end : pos, t.captures, w >> 6};
            sp = 0;  // everything of lower priority is dropped
            cut = true;
            goto dead;
        consume:
            // A jump the thread would take first thing next step is taken now.
            for (int hops = 0; hops < 4 && (code_[t.pc] & 63) == RegexOpJump; ++hops) t.pc = code_[t.pc] >> 6;
            if (queued[t.pc] != stamp) {
                queued[t.pc] = stamp;
                next[nextCount++] = t;
            }
        dead:
            if (sp != 0) {
                t = stack[--sp];
                REGEX_GO(t.pc);
            }
#undef REGEX_GO
        }
        std::swap(current, next);
        currentCount = nextCount;
        if (match.matched && currentCount == 0) break;
        if (final || invalid) break;
        prev = cur;
        prevCategory = cat;
        pos = nextPos;
    }
    return match;
}

// Fills the pairs from the capture list: the first entry met for a slot is its latest value.
// Only slots with a pair are filled, so an odd or negative count cannot reach past the pairs.
template <class Pos>
void collectCaptures(const CaptureEntry* entries, uint32_t head, int32_t slots, Pos base,
                     std::vector<std::pair<Pos, Pos>>& out) {
    out.assign(slots > 0 ? static_cast<size_t>(slots / 2) : 0, {nullptr, nullptr});
    for (uint32_t e = head; e != kNone; e = entries[e].next) {
        uint32_t slot = entries[e].slot;
        if (slot / 2 >= out.size()) continue;
        std::pair<Pos, Pos>& pair = out[slot / 2];
        Pos& p = slot % 2 ? pair.second : pair.first;
        if (!p) p = base + entries[e].position;
    }
}

// A depth-first run of the one thread a program that asserts a line start first starts at a
// line start: in a lexer's line the only place a match of such a list can start. The machine
// runs threads in priority order and gives an instruction at a position to the first thread
// that reaches it; depth first, alternatives taken in the same order and each instruction at a
// position entered once, the first match met is the one the machine keeps, at a fraction of the
// cost for the short line prefixes such lists match. Gives up (the machine decides) after a
// number of steps that only an exponential walk would take.
struct Backtracking {
    enum : uint32_t { kAlternative, kSlot, kEnd };
    struct Frame {
        uint32_t kind;
        uint32_t pc;
        int64_t pos;  // the alternative's position, or the value to put back
    };
    std::vector<uint64_t> marks;  // per instruction: (run << 32) | (position from the start + 1)
    uint32_t run = 0;
    std::vector<Frame> stack;
    std::vector<int64_t> slots;
};

enum class BacktrackResult { matched, none, undecided };

BacktrackResult backtrack(const RegexProgram& program, const Utf32Text& t, int64_t from, int64_t searchStart,
                          int64_t searchEnd, bool afterEmpty, Backtracking& b, int64_t& matchEnd, uint32_t& number) {
    const uint32_t* code = program.code.data();
    const size_t n = program.code.size();
    const RegexCharSet* sets = program.sets.data();
    const size_t setCount = program.sets.size();
    if (b.marks.size() < n) b.marks.assign(n, 0);
    if (++b.run == 0) {
        std::fill(b.marks.begin(), b.marks.end(), 0);
        b.run = 1;
    }
    const uint64_t runTag = uint64_t(b.run) << 32;
    b.slots.assign(static_cast<size_t>(std::max(program.slotCount, 0)), -1);
    b.stack.clear();
    const RegexCharSet& word = program.sets[0];
    int64_t end = -1;
    int64_t budget = 256 + 16 * (searchEnd - from);
    uint32_t pc = 0;
    int64_t pos = from;
    // The character at the position as the machine sees it: 0 and no category at the range end.
    bool final = false;
    uint32_t cur = 0;
    int cat = ucat_Cn;
    int64_t seen = -1;
    // Whether a thread at that instruction dies at the position (its tag) whatever it carries.
    auto exitDies = [&](uint32_t at, uint64_t here) {
        if (b.marks[at] == here) return true;
        if (final) return false;
        const uint32_t x = code[at];
        switch (regexOp(x)) {
        case RegexOpChar:
        case RegexOpTestChar: return cur != regexOperand(x);
        case RegexOpAnyButNewline:
        case RegexOpTestNotNewline: return cur == 10;
        case RegexOpSet:
        case RegexOpTestSet: return regexOperand(x) < setCount && !sets[regexOperand(x)].contains(cur, cat);
        default: return false;
        }
    };
    for (;;) {
        bool failed = false;
        if (--budget < 0) return BacktrackResult::undecided;
        if (pos != seen) {
            seen = pos;
            final = pos >= searchEnd;
            cur = final ? 0 : static_cast<uint32_t>(t.base[pos]);
            cat = cur >= 128 ? unicode_general_category(cur) : ucat_Cn;
        }
        uint64_t& mark = b.marks[pc];
        const uint64_t tag = runTag | uint64_t(pos - from + 1);
        if (mark == tag) {
            failed = true;
        } else {
            mark = tag;
            const uint32_t w = code[pc];
            switch (regexOp(w)) {
            case RegexOpChar:
                if (final || cur != regexOperand(w)) failed = true;
                else ++pc, ++pos;
                break;
            case RegexOpTestChar:
                if (cur != regexOperand(w)) failed = true;
                else ++pc;
                break;
            case RegexOpAny:
                if (final) failed = true;
                else ++pc, ++pos;
                break;
            case RegexOpAnyButNewline:
                if (final || cur == 10) failed = true;
                else ++pc, ++pos;
                break;
            case RegexOpTestNotNewline:
                if (cur == 10) failed = true;
                else ++pc;
                break;
            case RegexOpSet:
            case RegexOpTestSet: {
                if (regexOperand(w) >= setCount) return BacktrackResult::undecided;
                const bool consumes = regexOp(w) == RegexOpSet;
                if ((consumes && final) || !sets[regexOperand(w)].contains(cur, cat)) failed = true;
                else ++pc, pos += consumes;
                break;
            }
            case RegexOpRangeStep:
            case RegexOpRangeStepOr:
                if (cur - regexFirst(w) < regexSecond(w)) {
                    if (final) failed = true;
                    else pc += 1 + (cur - regexFirst(w)), ++pos;
                } else if (regexOp(w) == RegexOpRangeStep) {
                    failed = true;
                } else {
                    pc += 1 + regexSecond(w);
                }
                break;
            case RegexOpTable:
            case RegexOpTableOr:
                if (cur - regexFirst(w) < regexSecond(w)) pc += 1 + (cur - regexFirst(w));
                else if (regexOp(w) == RegexOpTable) failed = true;
                else pc += 1 + regexSecond(w);
                break;
            case RegexOpAssert: {
                const uint32_t prev = t.before(pos);
                uint32_t f = 0;
                if (pos == 0) f |= RegexAtTextStart;
                if (final && pos == t.end) f |= RegexAtTextEnd;
                if (prev == 10 && (!final || searchEnd != t.end || pos == 0)) f |= RegexAtLineStart;
                if (final || cur == 10) f |= RegexAtLineEnd;
                const bool prevWord = word.contains(prev, prev >= 128 ? unicode_general_category(prev) : ucat_Cn);
                if (final ? prevWord : prevWord != word.contains(cur, cat)) f |= RegexAtWordBoundary;
                if (pos == from) {
                    f |= RegexAtMatchStart;
                    if (from == searchStart && afterEmpty) f |= RegexAtRepeatedEmpty;
                }
                if ((f & regexFirst(w)) != regexSecond(w)) failed = true;
                else ++pc;
                break;
            }
            case RegexOpMarkEnd:
                if (end < 0) {
                    b.stack.push_back({Backtracking::kEnd, 0, end});
                    end = pos;
                }
                ++pc;
                break;
            case RegexOpJump: pc = regexOperand(w); break;
            case RegexOpSplit: {
                const uint32_t alt = regexOperand(w);
                // An alternative that would die at once is not kept, as in the machine.
                if (alt >= n) return BacktrackResult::undecided;
                if (!exitDies(alt, tag)) b.stack.push_back({Backtracking::kAlternative, alt, pos});
                ++pc;
                // A loop over one character (split, the character, a jump back) runs here as the
                // steps above would, pass after pass, without a dispatch per instruction.
                const uint32_t body = code[pc];
                const RegexOpcode bodyOp = regexOp(body);
                const bool single = bodyOp == RegexOpChar || bodyOp == RegexOpAny || bodyOp == RegexOpAnyButNewline ||
                                    (bodyOp == RegexOpSet && regexOperand(body) < setCount);
                if (!single || pc + 1 >= n || code[pc + 1] != regexWord(RegexOpJump, pc - 1)) break;
                const uint32_t loop = pc - 1;
                for (;;) {
                    const uint64_t here = runTag | uint64_t(pos - from + 1);
                    if (b.marks[pc] == here) break;  // the character's step: failed below
                    b.marks[pc] = here;
                    bool takes = !final;
                    if (takes) {
                        switch (bodyOp) {
                        case RegexOpChar: takes = cur == regexOperand(body); break;
                        case RegexOpAnyButNewline: takes = cur != 10; break;
                        case RegexOpSet: takes = sets[regexOperand(body)].contains(cur, cat); break;
                        default: break;
                        }
                    }
                    if (!takes || --budget < 0) break;
                    ++pos;
                    seen = pos;
                    final = pos >= searchEnd;
                    cur = final ? 0 : static_cast<uint32_t>(t.base[pos]);
                    cat = cur >= 128 ? unicode_general_category(cur) : ucat_Cn;
                    const uint64_t next = runTag | uint64_t(pos - from + 1);
                    if (b.marks[pc + 1] == next || b.marks[loop] == next) break;
                    b.marks[pc + 1] = next;
                    b.marks[loop] = next;
                    if (!exitDies(alt, next)) b.stack.push_back({Backtracking::kAlternative, alt, pos});
                }
                if (budget < 0) return BacktrackResult::undecided;
                failed = true;
                break;
            }
            case RegexOpSave: {
                const uint32_t slot = regexOperand(w);
                if (slot >= b.slots.size()) return BacktrackResult::undecided;
                b.stack.push_back({Backtracking::kSlot, slot, b.slots[slot]});
                b.slots[slot] = pos;
                ++pc;
                break;
            }
            case RegexOpMatch:
                matchEnd = end >= 0 ? end : pos;
                number = regexOperand(w);
                return BacktrackResult::matched;
            case RegexOpLookAhead:
            case RegexOpNegativeLookAhead: return BacktrackResult::undecided;  // not for such programs
            default: failed = true; break;
            }
        }
        if (!failed) continue;
        // Back to the latest alternative, putting back what was saved after it.
        for (;;) {
            if (b.stack.empty()) return BacktrackResult::none;
            const Backtracking::Frame f = b.stack.back();
            b.stack.pop_back();
            if (f.kind == Backtracking::kSlot) {
                b.slots[f.pc] = f.pos;
            } else if (f.kind == Backtracking::kEnd) {
                end = f.pos;
            } else {
                pc = f.pc;
                pos = f.pos;
                break;
            }
        }
    }
}

}  // namespace

RegexScratch::~RegexScratch() {
    delete static_cast<StartStepTables*>(startSteps);
    delete static_cast<Backtracking*>(backtracking);
    std::free(threads);
    std::free(captures);
    for (RegexScratch* s : nested) delete s;
}

int RegexProgram::search(RegexSpan range, RegexSpan text, uint32_t flags, RegexSpan& matchOut,
                         std::vector<RegexSpan>& capturesOut, RegexScratch& scratch) const {
    if (code.empty()) return -1;
    capturesOut.clear();
    Utf32Text t{text.first, text.second - text.first};
    int64_t start = range.first - text.first, end = range.second - text.first;
    // A range without a candidate position is decided without starting the machine, as its
    // loop would decide it (see there); otherwise the machine starts at the first candidate,
    // where its own skip would have brought it, so the range is not scanned twice.
    int64_t from = start;
    if ((startSkip.active || startSkip.lineStart) && !(flags & RegexSearchAnchored) && start < end) {
        uint32_t prev = 0;
        from = t.skip(start, end, startSkip, prev);
        // Away from the text begin an active skip's thread consumes before it matches; any other
        // may still match empty at the range end.
        if (from == end && startSkip.active) return -1;
        // A program that asserts a line start first can match at the range end only where a
        // line starts there, which is not at the text end (unless the text is empty): the rest
        // of a line after its last token is decided here.
        if (from == end && startSkip.lineStart && !(flags & RegexSearchNoLineStartGate) &&
            !(t.before(end) == 10 && (end != t.end || end == 0)))
            return -1;
        // A program of plain characters matches where they stand: the machine would find the
        // same, at more cost than the look.
        const std::u32string& literal = startSkip.literal;
        if (!literal.empty()) {
            for (;;) {
                if (end - from < static_cast<int64_t>(literal.size())) return -1;
                if (std::memcmp(text.first + from, literal.data(), literal.size() * sizeof(char32_t)) == 0) break;
                from = t.skip(from + 1, end, startSkip, prev);
            }
            matchOut = {text.first + from, text.first + from + literal.size()};
            const int index = static_cast<int>(startSkip.literalNumber) - 1;
            const int32_t slots = index >= 0 && static_cast<size_t>(index) < patternSlots.size()
                                      ? patternSlots[static_cast<size_t>(index)]
                                      : slotCount;
            collectCaptures<const char32_t*>(nullptr, kNone, slots, text.first, capturesOut);
            return index;
        }
    }
    // Such a program can start a match only where a line starts: at from, and past it only where
    // another line starts in the range, which a lexer's line never holds. At from it is tried
    // depth first; the machine decides what that leaves open.
    const uint32_t noBacktracking = RegexSearchAnchored | RegexSearchNoLineStartGate | RegexSearchNoBacktracking;
    if (startSkip.depthFirst && !(flags & noBacktracking) && end - from < (int64_t(1) << 31) && !sets.empty()) {
        if (!scratch.backtracking) scratch.backtracking = new Backtracking;
        Backtracking& b = *static_cast<Backtracking*>(scratch.backtracking);
        int64_t matchEnd = 0;
        uint32_t number = 0;
        const BacktrackResult result =
            backtrack(*this, t, from, start, end, (flags & RegexSearchAfterEmptyMatch) != 0, b, matchEnd, number);
        if (result == BacktrackResult::matched) {
            matchOut = {text.first + from, text.first + matchEnd};
            const int index = static_cast<int>(number) - 1;
            const int32_t slots = index >= 0 && static_cast<size_t>(index) < patternSlots.size()
                                      ? patternSlots[static_cast<size_t>(index)]
                                      : slotCount;
            capturesOut.assign(slots > 0 ? static_cast<size_t>(slots / 2) : 0, {nullptr, nullptr});
            for (size_t k = 0; k < capturesOut.size(); ++k) {
                if (2 * k < b.slots.size() && b.slots[2 * k] >= 0) capturesOut[k].first = text.first + b.slots[2 * k];
                if (2 * k + 1 < b.slots.size() && b.slots[2 * k + 1] >= 0)
                    capturesOut[k].second = text.first + b.slots[2 * k + 1];
            }
            return index;
        }
        if (result == BacktrackResult::none) {
            const char32_t* last = text.first + end - 1;
            const bool another = (end - from > 1 && Utf32Text::findChar(text.first + from, last, U'\n') != last) ||
                                 (end > from && *last == U'\n' && end != t.end);
            if (!another) return -1;
        }
    }
    Machine<Utf32Text> m(*this, t, start, end, (flags & RegexSearchAfterEmptyMatch) != 0, scratch);
    // A pattern list (a lexer's context) starts a thread at nearly every character of line
    // after line: its first steps are worth keeping.
    if (patternSlots.size() > 1 && !(flags & RegexSearchNoStartSteps)) {
        if (!scratch.startSteps) scratch.startSteps = new StartStepTables;
        m.useStartSteps(&static_cast<StartStepTables*>(scratch.startSteps)->of(*this));
    }
    const bool anchored = (flags & RegexSearchAnchored) != 0;
    MatchRecord r = startSkip.lineStart && !(flags & RegexSearchNoLineStartGate)
                        ? m.template run<true>(scratch, from, t.before(from), 0, anchored, kNone, 0)
                        : m.template run<false>(scratch, from, t.before(from), 0, anchored, kNone, 0);
    if (!r.matched || m.aborted()) return -1;
    matchOut = {text.first + r.start, text.first + r.end};
    int index = static_cast<int>(r.number) - 1;
    int32_t slots = index >= 0 ? patternSlots[static_cast<size_t>(index)] : slotCount;
    collectCaptures(m.captures(), r.captures, slots, text.first, capturesOut);
    return index;
}

bool RegexProgram::find(substring text, RegexByteSpan& matchOut, std::vector<RegexByteSpan>& capturesOut) const {
    if (code.empty()) return false;
    capturesOut.clear();
    RegexScratch scratch;
    Utf8Text t{text.begin(), static_cast<int64_t>(text.size())};
    Machine<Utf8Text> m(*this, t, 0, t.end, false, scratch);
    MatchRecord r = startSkip.lineStart ? m.template run<true>(scratch, 0, 10, 0, false, kNone, 0)
                                        : m.template run<false>(scratch, 0, 10, 0, false, kNone, 0);
    if (!r.matched || m.aborted()) return false;
    matchOut = {text.begin() + r.start, text.begin() + r.end};
    collectCaptures(m.captures(), r.captures, slotCount, text.begin(), capturesOut);
    return true;
}
