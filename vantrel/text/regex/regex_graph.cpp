// The optimising code generator: syntax tree -> state graph -> closure over empty moves ->
// shared neighbours -> code with dispatch tables.
#include "vantrel/text/regex/regex_generators.h"
#include "vantrel/text/regex/regex_program.h"

#include <deque>
#include <unordered_set>

namespace {

// The order counts: consumes() takes the kinds up to EdgeSet as those that use up a character.
// EdgeEmpty edges exist only until closeEmptyMoves has run, EdgeMatch edges only from then on.
enum EdgeKind : int32_t {
    EdgeChar,
    EdgeAny,
    EdgeAnyButNewline,
    EdgeSet,
    EdgeEmpty,
    EdgeAssert,
    EdgeLookAhead,
    EdgeNegativeLookAhead,
    EdgeSave,
    EdgeMatch,
};

bool consumes(int32_t kind) { return kind <= EdgeSet; }
bool isLookAhead(int32_t kind) { return kind == EdgeLookAhead || kind == EdgeNegativeLookAhead; }

struct RegexState;

// Edges stand in priority order within their state. Equality covers kind, operand and target
// pointer; the closure uses it to drop duplicates, mergeNeighbours to compare whole states, and
// enumerate to stop going round in circles.
struct RegexEdge {
    int32_t kind;
    uint64_t operand;  // code point, set index, slot, pattern number, mask | expected << 16, or body start index
    RegexState* target;
    bool operator==(const RegexEdge&) const = default;
};

struct RegexState {
    int32_t index;  // creation order
    // Equals index until mergeNeighbours lowers it to the id of an equal predecessor; pcOfId_ is
    // indexed by it.
    int32_t id;     // states with one id share one piece of code
    bool accepting = false;
    std::vector<RegexEdge> edges;
};

struct EdgeHash {
    size_t operator()(const RegexEdge& e) const {
        return std::hash<uint64_t>()(e.operand * 31 + static_cast<uint64_t>(e.kind)) ^
               std::hash<const void*>()(e.target);
    }
};

// Work and size limits of one generation; past them the pattern is refused as too complex.
constexpr uint64_t kWorkBudget = 1u << 22;
constexpr size_t kMaxEdges = 1u << 21;
constexpr size_t kMaxStates = 1u << 20;
// Also bounds the recursion of enumerate, which goes one call deeper for each zero-width edge.
constexpr size_t kMaxPathLength = 4096;
constexpr size_t kMaxPathEdges = 1u << 18;  // edges of the paths of one state
// Unlike the limits above, reaching this one does not refuse the pattern: the state is put off and
// emitted later from run, which keeps the native stack shallow on long chains.
constexpr int kMaxEmitDepth = 200;

class Generator {
public:
    Generator(const std::vector<RegexCharSet>& sets, std::vector<uint32_t>& code) : sets_(sets), code_(code) {}

    // The stages build on each other. The closure turns accepting states into Match edges and
    // completes the edge lists, only then can neighbours be compared, and ids must be final before
    // code positions are recorded under them. start is emitted first, so execution can begin at
    // the first word.
    bool run(const RegexNode* root) {
        RegexState* start = newState();
        RegexState* end = build(start, root);
        RegexState* accept = newState();
        accept->accepting = true;
        addEmpty(end, accept, root->patternNumber);
        if (failed_) return false;
        closeEmptyMoves();
        if (failed_) return false;
        mergeNeighbours();
        pcOfId_.assign(states_.size(), -1);
        emitState(start);
        while (!deferred_.empty() && !failed_) {
            // The pair is copied and popped before emitState runs, because that call may push
            // further states. If the state has been emitted since it was put off, only its Jump
            // needs a target; otherwise its code begins right here.
            auto [state, jump] = deferred_.back();
            deferred_.pop_back();
            if (pcOfId_[state->id] >= 0) {
                patch(jump, static_cast<uint32_t>(pcOfId_[state->id]));
            } else {
                patch(jump, static_cast<uint32_t>(code_.size()));
                emitState(state);
            }
        }
        return !failed_;
    }

private:
    // ---- graph construction ----

    RegexState* newState() {
        RegexState& s = states_.emplace_back();
        s.index = s.id = static_cast<int32_t>(states_.size() - 1);
        // A usable state is returned even past the limit, so callers need no null check; failed_
        // stops the construction at their next test.
        if (states_.size() > kMaxStates) failed_ = true;
        return &s;
    }

    // A patternNumber of 0 names no pattern. The closure keeps the first nonzero number it meets
    // on the way to an accepting state.
    void addEmpty(RegexState* from, RegexState* to, int32_t patternNumber) {
        from->edges.push_back({EdgeEmpty, static_cast<uint64_t>(patternNumber), to});
    }

    // Reuses an equal edge's target (looking back past char edges only when adding a char
    // edge), so that common prefixes share their states.
    RegexState* addOrShare(RegexState* p, int32_t kind, uint64_t operand) {
        for (size_t i = p->edges.size(); i-- > 0;) {
            const RegexEdge& f = p->edges[i];
            if (f.kind == kind && f.operand == operand && f.target) return f.target;
            // Two different characters cannot both match at one place, so passing over them leaves
            // priorities intact: in ab|cd|ae the last a reuses the state of the first. In a|.|a
            // the last a stops at the dot and gets an edge of its own, since the dot could match
            // the same character.
            if (!(f.kind == EdgeChar && kind == EdgeChar)) break;
        }
        RegexState* t = newState();
        p->edges.push_back({kind, operand, t});
        return t;
    }

    // Adds the graph of n from p on and returns the state where it ends, which is p itself for an
    // empty node. Earlier edges of a state have priority, so the order of the addEmpty and build
    // calls in each case is part of its meaning.
    RegexState* build(RegexState* p, const RegexNode* n) {
        while (n->kind == RegexNode::Concat && !failed_) {
            p = build(p, n->left);
            n = n->right;
        }
        if (failed_) return p;
        switch (n->kind) {
        case RegexNode::Char: return addOrShare(p, EdgeChar, n->a);
        case RegexNode::AnyChar: return addOrShare(p, EdgeAny, 0);
        case RegexNode::AnyButNewline: return addOrShare(p, EdgeAnyButNewline, 0);
        case RegexNode::Set: return addOrShare(p, EdgeSet, n->a);
        case RegexNode::Empty: return p;
        case RegexNode::Assert: return addOrShare(p, EdgeAssert, n->a);
        case RegexNode::Alternation: return alternation(p, n);
        case RegexNode::Optional: return optional(p, n->left, false);
        case RegexNode::LazyOptional: return optional(p, n->left, true);
        case RegexNode::Star: return star(p, n->left);
        case RegexNode::LazyStar: return lazyStar(p, n->left, n->patternNumber);
        case RegexNode::Plus: {
            // The loop needs a state of its own: p may hold other edges, and going back to p would
            // let a further pass take them. The move back is added before the caller adds any way
            // out of b, so another pass is preferred.
            RegexState* d = newState();
            addEmpty(p, d, 0);
            RegexState* b = build(d, n->left);
            addEmpty(b, d, n->patternNumber);
            return b;
        }
        case RegexNode::LazyPlus: {
            RegexState* d = newState();
            addEmpty(p, d, 0);
            RegexState* b = build(d, n->left);
            RegexState* j = newState();
            // The way out stands before the move back to d, so leaving is preferred after each
            // pass.
            addEmpty(b, j, 0);
            addEmpty(b, d, 0);
            return j;
        }
        case RegexNode::Repeat:
        case RegexNode::LazyRepeat: {
            bool lazy = n->kind == RegexNode::LazyRepeat;
            uint32_t min = n->repeatMin(), max = n->repeatMax();
            for (uint32_t i = 0; i < min && !failed_; ++i) p = build(p, n->left);
            // A maximum of 0 means unbounded. Otherwise {2,4} has two mandatory copies by now and
            // gets two nested optional ones.
            if (max == 0) return lazy ? lazyStar(p, n->left, 0) : star(p, n->left);
            return nestedOptional(p, n->left, max - min, lazy);
        }
        case RegexNode::Capture: {
            RegexState* t = addOrShare(p, EdgeSave, 2ull * n->b);
            RegexState* b = build(t, n->left);
            return addOrShare(b, EdgeSave, 2ull * n->b + 1);
        }
        case RegexNode::LookAhead:
        case RegexNode::NegativeLookAhead: {
            // The body becomes a separate graph that no edge enters. The look-ahead edge names its
            // start by state index, which stateAt resolves during emission, and the accepting
            // state gives the body a Match of its own. As h is new each time, two look-aheads
            // never share an edge here.
            RegexState* h = newState();
            RegexState* b = build(h, n->left);
            RegexState* a = newState();
            a->accepting = true;
            addEmpty(b, a, n->patternNumber);
            return addOrShare(p, n->kind == RegexNode::LookAhead ? EdgeLookAhead : EdgeNegativeLookAhead,
                              static_cast<uint64_t>(h->index));
        }
        default: return p;
        }
    }

    RegexState* alternation(RegexState* p, const RegexNode* n) {
        // A chain nested on the left is walked, not recursed into; the join states are created
        // outermost first, as a recursive construction would.
        std::vector<const RegexNode*> spine;
        for (const RegexNode* m = n; m->kind == RegexNode::Alternation; m = m->left) spine.push_back(m);
        std::vector<RegexState*> joins(spine.size());
        for (size_t i = 0; i < spine.size(); ++i) joins[i] = newState();
        const RegexNode* leaf = spine.back()->left;
        // Every branch is built from the same p, which lets addOrShare merge common prefixes
        // across branches.
        RegexState* left = build(p, leaf);
        int32_t leftNumber = leaf->patternNumber;
        for (size_t i = spine.size(); i-- > 0 && !failed_;) {
            RegexState* j = joins[i];
            // The move into the join carries the branch's own number, so that after joining it is
            // still known which alternative was taken. For a|b|c, a and b meet in joins[1], which
            // leads on to joins[0] with the number of the inner node, and c enters joins[0]
            // directly.
            addEmpty(left, j, leftNumber);
            RegexState* right = build(p, spine[i]->right);
            addEmpty(right, j, spine[i]->right->patternNumber);
            left = j;
            leftNumber = spine[i]->patternNumber;
        }
        return left;
    }

    RegexState* optional(RegexState* p, const RegexNode* body, bool lazy) {
        if (!lazy) {
            RegexState* b = build(p, body);
            RegexState* j = newState();
            addEmpty(b, j, 0);
            // The skip follows the body's edges in the greedy form and precedes them in the lazy
            // one; that order is the only difference in preference.
            addEmpty(p, j, 0);
            return j;
        }
        RegexState* j = newState();
        addEmpty(p, j, 0);
        RegexState* b = build(p, body);
        addEmpty(b, j, 0);
        return j;
    }

    // The end of a loop body may already lead somewhere of its own (the body's own loop, say);
    // a move that skips the body must then land on a fresh state after it, or skipping would
    // reach into the body.
    RegexState* freshEnd(RegexState* b) {
        if (b->edges.empty()) return b;
        RegexState* f = newState();
        addEmpty(b, f, 0);
        return f;
    }

    // count optional passes, each inside the one before: (x(x(x)?)?)?. Side by side, x?x?x?,
    // a lazy repeat would try a later pass before the alternatives of an earlier one.
    RegexState* nestedOptional(RegexState* p, const RegexNode* body, uint32_t count, bool lazy) {
        if (count == 0 || failed_) return p;
        RegexState* j = nullptr;
        if (lazy) {
            j = newState();
            addEmpty(p, j, 0);
        }
        // The next pass starts where this one ended, so it can be reached only through this one.
        // With count 2 the greedy form lets p take x or leave for the outer join, and the state
        // after x take another x or leave for the inner join.
        RegexState* b = nestedOptional(build(p, body), body, count - 1, lazy);
        if (!lazy) j = newState();
        addEmpty(b, j, 0);
        if (!lazy) addEmpty(p, j, 0);
        return j;
    }

    RegexState* star(RegexState* p, const RegexNode* body) {
        RegexState* d = newState();
        addEmpty(p, d, 0);
        // In a* the state d holds the edge for a and then the skip to b, while b leads back to d
        // ahead of anything the caller adds. Both orders prefer one more pass.
        RegexState* b = freshEnd(build(d, body));
        addEmpty(d, b, 0);
        addEmpty(b, d, 0);
        return b;
    }

    RegexState* lazyStar(RegexState* p, const RegexNode* body, int32_t patternNumber) {
        RegexState* d = newState();
        addEmpty(p, d, 0);
        // The skip has to stand ahead of the body's edges, but its target is known only after the
        // body is built. It is pushed with a null target and filled in through its index, since a
        // reference to it could dangle when the vector grows.
        size_t skip = d->edges.size();
        d->edges.push_back({EdgeEmpty, static_cast<uint64_t>(body->patternNumber), nullptr});
        RegexState* b = freshEnd(build(d, body));
        d->edges[skip].target = b;
        addEmpty(b, d, patternNumber);
        return b;
    }

    // ---- closure ----

    bool spend(uint64_t units) {
        // The closure and the path enumeration draw on the same budget, so work_ is not reset
        // between states. A false result tells the caller to stop at once.
        work_ += units;
        if (work_ > kWorkBudget) failed_ = true;
        return !failed_;
    }

    struct ClosureFrame {
        RegexState* state;
        size_t edge;
        uint64_t number;
    };

    // Replaces the edges of each state by the non-empty edges it can reach through empty moves, in
    // priority order. The walk is depth first and follows edges in their order, so the first way
    // to reach an edge fixes its rank. An explicit stack is used because chains of empty moves can
    // be very long.
    void closeEmptyMoves() {
        std::vector<uint32_t> seen(states_.size(), 0);
        std::vector<ClosureFrame> stack;
        std::vector<RegexEdge> list;
        std::unordered_set<RegexEdge, EdgeHash> inList;
        size_t totalEdges = 0;
        for (RegexState& x : states_) {
            // A different nonzero mark for each start state lets seen be reused without clearing
            // it.
            uint32_t mark = static_cast<uint32_t>(x.index) + 1;
            list.clear();
            inList.clear();
            auto append = [&](const RegexEdge& e) {
                // Short lists are scanned directly; at 16 entries they are loaded into the hash
                // set, which takes over. Either way the first occurrence stays and later
                // duplicates are dropped, which keeps the higher priority.
                if (list.size() < 16) {
                    for (const RegexEdge& f : list)
                        if (f == e) return;
                    list.push_back(e);
                    if (list.size() == 16) inList.insert(list.begin(), list.end());
                    return;
                }
                if (inList.insert(e).second) list.push_back(e);
            };
            auto visit = [&](RegexState* s, uint64_t number) {
                seen[s->index] = mark;
                if (s->accepting) append({EdgeMatch, number, nullptr});
                stack.push_back({s, 0, number});
            };
            visit(&x, 0);
            while (!stack.empty()) {
                if (!spend(1)) return;
                ClosureFrame& f = stack.back();
                if (f.edge == f.state->edges.size()) {
                    stack.pop_back();
                    continue;
                }
                // Edge and number are copied because visit pushes onto the stack, which may move
                // the frame that f refers to.
                RegexEdge e = f.state->edges[f.edge++];
                uint64_t number = f.number;
                if (e.kind == EdgeEmpty) {
                    // The first nonzero number on the way wins: passing moves numbered 0, 3 and 7
                    // gives 3.
                    if (e.target && seen[e.target->index] != mark) visit(e.target, number ? number : e.operand);
                } else if (e.kind == EdgeMatch) {
                    // Match edges are met here only in states that were closed earlier in this
                    // loop. Their number was found further along the way, so one already carried
                    // from x takes precedence.
                    if (number) e.operand = number;
                    append(e);
                } else {
                    append(e);
                }
            }
            totalEdges += list.size();
            if (totalEdges > kMaxEdges) {
                failed_ = true;
                return;
            }
            // Written back in place, so later states that reach x read a finished list without
            // empty moves.
            x.edges = list;
        }
    }

    void mergeNeighbours() {
        for (size_t i = 1; i < states_.size(); ++i) {
            RegexState& s = states_[i];
            RegexState& prev = states_[i - 1];
            // Comparing direct neighbours only keeps this linear, and a run of equal states ends
            // up with the id of its first. In a|b without pattern numbers, the join and the two
            // branch ends are states 1, 2 and 3; all close to one Match edge and share id 1.
            if (s.accepting == prev.accepting && s.edges == prev.edges) s.id = prev.id;
        }
    }

    // ---- emission ----

    using Path = std::vector<RegexEdge>;

    void word(uint32_t w) {
        if (code_.size() >= kRegexMaxCode) {
            failed_ = true;
            return;
        }
        code_.push_back(w);
    }
    size_t emit(RegexOpcode op, uint32_t operand = 0) {
        word(regexWord(op, operand));
        return code_.size() - 1;
    }
    void patch(size_t at, uint32_t target) {
        // Keeps the opcode and replaces only the operand, so the word at that index must already
        // hold the right instruction.
        if (at < code_.size()) code_[at] = regexWord(regexOp(code_[at]), target);
    }

    RegexState* stateAt(uint64_t index) { return &states_[static_cast<size_t>(index)]; }

    // Control runs straight on into whatever this emits: the state's code, a Jump to code it
    // already has, or a Jump that run fills in later. Callers can therefore treat it as continuing
    // in x.
    void emitState(RegexState* x) {
        if (failed_) return;
        if (pcOfId_[x->id] >= 0) {
            emit(RegexOpJump, static_cast<uint32_t>(pcOfId_[x->id]));
            return;
        }
        if (depth_ >= kMaxEmitDepth) {
            deferred_.push_back({x, emit(RegexOpJump)});
            return;
        }
        ++depth_;
        // Recorded before any edge is emitted, so that a loop leading back to x finds this
        // position and becomes a Jump instead of endless recursion.
        pcOfId_[x->id] = static_cast<int32_t>(code_.size());
        const std::vector<RegexEdge>& edges = x->edges;
        if (edges.empty()) {
            emit(RegexOpFail);
        } else if (edges.size() == 1 &&
                   (edges[0].kind == EdgeAssert || edges[0].kind == EdgeSave || edges[0].kind == EdgeMatch)) {
            const RegexEdge& e = edges[0];
            // A lone zero-width edge needs no choice, so it is emitted directly and path
            // enumeration is saved.
            zeroWidth(e);
            if (e.kind != EdgeMatch) emitState(e.target);
        } else {
            emitPaths(x);
        }
        --depth_;
    }

    // Assert, Save or Match.
    void zeroWidth(const RegexEdge& e) {
        if (e.kind == EdgeAssert)
            word(regexWord2(RegexOpAssert, static_cast<uint32_t>(e.operand & 0xFFFF),
                            static_cast<uint32_t>(e.operand >> 16)));
        else if (e.kind == EdgeSave) emit(RegexOpSave, static_cast<uint32_t>(e.operand));
        else emit(RegexOpMatch, static_cast<uint32_t>(e.operand));
    }

    // Collects, in priority order, the ways from x to the next consumed character or to a match.
    // Each path is a run of assertions, saves and look-aheads followed by one final consuming or
    // Match edge. Look-ahead bodies are not entered; their edge counts as a single step.
    void enumerate(RegexState* x, RegexState* cur, Path& path, std::vector<Path>& paths) {
        if (path.size() >= kMaxPathLength) {
            failed_ = true;
            return;
        }
        for (size_t i = 0; i < cur->edges.size() && !failed_; ++i) {
            if (!spend(1)) return;
            const RegexEdge& e = cur->edges[i];
            bool repeated = false;
            for (const RegexEdge& f : path)
                if (f == e) repeated = true;
            // Taking an edge twice or returning to x without consuming would add nothing but a
            // loop, so such ways are dropped. This is what makes the recursion end.
            if (repeated || (!consumes(e.kind) && e.target == x)) continue;
            // Zero-width work after a look-ahead is done before it.
            bool swapped1 = false, swapped2 = false;
            size_t n = path.size();
            if (n >= 2 && isLookAhead(path[n - 2].kind) &&
                (path[n - 1].kind == EdgeAssert || path[n - 1].kind == EdgeSave)) {
                // Each deeper call moves the look-ahead one place back: L, S1, S2, Match ends as
                // S1, S2, L, Match. With L directly before the Match, pathCode can use its MarkEnd
                // form. The swap is undone below so that the next edge of cur sees the path as it
                // was.
                std::swap(path[n - 2], path[n - 1]);
                swapped1 = true;
            }
            if (n >= 2 && path[n - 2].kind == EdgeLookAhead && path[n - 1].kind == EdgeSave && e.kind == EdgeMatch) {
                std::swap(path[n - 2], path[n - 1]);
                swapped2 = true;
            }
            path.push_back(e);
            if (consumes(e.kind) || e.kind == EdgeMatch) {
                paths.push_back(path);
                // Every path is stored as a full copy, so the sum of their lengths is capped and
                // charged to the work budget as well.
                pathEdges_ += path.size();
                if (pathEdges_ > kMaxPathEdges) failed_ = true;
                if (!spend(path.size())) return;
            } else {
                enumerate(x, e.target, path, paths);
            }
            path.pop_back();
            if (swapped2) std::swap(path[n - 2], path[n - 1]);
            if (swapped1) std::swap(path[n - 2], path[n - 1]);
        }
    }

    void emitPaths(RegexState* x) {
        std::vector<Path> paths;
        Path path;
        pathEdges_ = 0;
        enumerate(x, x, path, paths);
        if (failed_) return;
        if (paths.empty()) {
            emit(RegexOpFail);
            return;
        }
        // Groups: a match path alone, or a run of consuming paths.
        std::vector<std::pair<size_t, size_t>> groups;
        // Groups keep the priority order. For paths a, b, Match, c the groups are {0,2}, {2,3} and
        // {3,4}; c must not join a and b in one table, as it ranks below the match.
        for (size_t i = 0; i < paths.size();) {
            size_t j = i + 1;
            if (paths[i].back().kind != EdgeMatch)
                while (j < paths.size() && paths[j].back().kind != EdgeMatch) ++j;
            groups.push_back({i, j});
            i = j;
        }
        for (size_t g = 0; g < groups.size() && !failed_; ++g) {
            size_t split = 0;
            bool last = g + 1 == groups.size();
            // The next instruction is tried first, and the Split's operand, patched below, leads
            // to the next group.
            if (!last) split = emit(RegexOpSplit);
            auto [b, e] = groups[g];
            if (paths[b].back().kind == EdgeMatch) pathCode(paths[b]);
            else consumingGroup(paths, b, e);
            if (!last) patch(split, static_cast<uint32_t>(code_.size()));
        }
    }

    // Edge by edge from edge first on; the final consuming edge emits Any, its character being
    // tested already.
    void pathCode(const Path& path, size_t first = 0) {
        // Callers must have tested the character of a consuming path before coming here, either
        // through the table or through a Test instruction. Zero-width edges come out in path
        // order, and the final edge continues in its target state.
        for (size_t i = first; i < path.size() && !failed_; ++i) {
            const RegexEdge& e = path[i];
            if (consumes(e.kind)) {
                emit(RegexOpAny);
                emitState(e.target);
                return;
            }
            // A look-ahead with only the Match behind it needs no return to the main pattern:
            // MarkEnd is emitted and the body's code follows in line, its own Match finishing the
            // run.
            if (e.kind == EdgeLookAhead && i + 2 == path.size() && path.back().kind == EdgeMatch) {
                emit(RegexOpMarkEnd);
                emitState(stateAt(e.operand));
                continue;  // the Match after the body's own is never reached
            }
            if (isLookAhead(e.kind)) {
                size_t at = emit(e.kind == EdgeLookAhead ? RegexOpLookAhead : RegexOpNegativeLookAhead);
                emitState(stateAt(e.operand));
                // The operand is the index after the body, where the path goes on once the
                // look-ahead is decided.
                patch(at, static_cast<uint32_t>(code_.size()));
                continue;
            }
            zeroWidth(e);
        }
    }

    void consumingGroup(const std::vector<Path>& paths, size_t b, size_t e) {
        size_t count = e - b;
        size_t n = 0;
        uint32_t lo = 128, hi = 0;
        for (size_t i = b; i < e; ++i) {
            const RegexEdge& last = paths[i].back();
            if (last.kind == EdgeChar && last.operand < 128) {
                ++n;
                lo = std::min<uint32_t>(lo, static_cast<uint32_t>(last.operand));
                hi = std::max<uint32_t>(hi, static_cast<uint32_t>(last.operand));
            }
        }
        // A table must pay for its width. Paths on a and c span 2, below 4 * 2, and get one; A and
        // z span 57 and do not, unless at least 8 paths test ASCII characters. lo != hi excludes
        // several paths on one and the same character.
        bool table = n >= 2 && lo != hi && (hi - lo < 4 * count || n >= 8);
        // The table also spans the ASCII members of the set paths, so that a set without members
        // from 128 on is tested through the table alone and not again for every other character.
        if (table) {
            for (size_t i = b; i < e; ++i) {
                const RegexEdge& last = paths[i].back();
                if (last.kind != EdgeSet) continue;
                const RegexCharSet& set = sets_[last.operand];
                for (uint32_t c = 0; c < 128; ++c) {
                    if (!set.contains(c, 29)) continue;
                    lo = std::min(lo, c);
                    hi = std::max(hi, c);
                }
            }
        }
        std::vector<size_t> rest;
        // rest holds the paths still needed when the character lies outside the table, such as a
        // dot or a character from 128 on. A dot also takes part in the table entries below,
        // because those handle every character within lo..hi by themselves.
        for (size_t i = b; i < e; ++i) {
            const RegexEdge& last = paths[i].back();
            bool served = table && last.kind == EdgeChar && last.operand >= lo && last.operand <= hi;
            if (table && last.kind == EdgeSet) {
                const RegexCharSet& set = sets_[last.operand];
                served = !set.rangeMode() && set.categoryMask == 0;  // ASCII only: all inside the table
            }
            if (!served) rest.push_back(i);
        }
        if (table) {
            uint32_t width = hi - lo + 1;
            size_t at = code_.size();
            // Layout: a header with lo and width, then one word per character, then for TableOr a
            // Jump to the remaining paths. For a and c lo is 97 and width 3, and the middle word
            // stays Fail because no path accepts b.
            word(regexWord2(rest.empty() ? RegexOpTable : RegexOpTableOr, lo, width));
            for (uint32_t k = 0; k < width; ++k) emit(RegexOpFail);
            size_t toRest = rest.empty() ? 0 : emit(RegexOpJump);
            std::vector<size_t> applicable;
            // Paths are gathered in their own order, so priority among those that accept w is
            // kept. The loop stops on failure because the table words may then not all have been
            // written.
            for (uint32_t w = lo; w <= hi && !failed_; ++w) {
                applicable.clear();
                for (size_t i = b; i < e; ++i) {
                    const RegexEdge& last = paths[i].back();
                    bool applies = (last.kind == EdgeChar && last.operand == w) || last.kind == EdgeAny ||
                                   (last.kind == EdgeAnyButNewline && w != 10) ||
                                   (last.kind == EdgeSet && sets_[last.operand].contains(w, 29));
                    if (applies) applicable.push_back(i);
                }
                if (applicable.empty()) continue;
                // Written directly and not through patch, which would keep the Fail opcode already
                // there.
                code_[at + 1 + (w - lo)] = regexWord(RegexOpJump, static_cast<uint32_t>(code_.size()));
                sharedPrefixCode(paths, applicable, 0);
            }
            if (!rest.empty()) patch(toRest, static_cast<uint32_t>(code_.size()));
        }
        alternatives(paths, rest, [&](const Path& p) {
            const RegexEdge& last = p.back();
            uint32_t operand = static_cast<uint32_t>(last.operand);
            // A path of one edge can test and consume in a single instruction. A longer one tests
            // the character first without consuming it, so that a mismatch is found before any
            // assertion, save or look-ahead is run, and pathCode consumes it at the end.
            if (p.size() == 1) {
                switch (last.kind) {
                case EdgeChar: emit(RegexOpChar, operand); break;
                case EdgeAny: emit(RegexOpAny); break;
                case EdgeAnyButNewline: emit(RegexOpAnyButNewline); break;
                default: emit(RegexOpSet, operand); break;
                }
                emitState(last.target);
                return;
            }
            switch (last.kind) {
            case EdgeChar: emit(RegexOpTestChar, operand); break;
            case EdgeAny: break;
            case EdgeAnyButNewline: emit(RegexOpTestNotNewline); break;
            default: emit(RegexOpTestSet, operand); break;
            }
            pathCode(p);
        });
    }

    // The path code of the chosen paths from edge depth on, each but the last behind a Split to
    // the next. Neighbours that begin there with the same assertion or save share one
    // instruction for it: it does the same for either, so it is done once before they part.
    void sharedPrefixCode(const std::vector<Path>& paths, const std::vector<size_t>& chosen, size_t depth) {
        for (size_t k = 0; k < chosen.size() && !failed_;) {
            const Path& p = paths[chosen[k]];
            size_t run = k + 1;
            // The shared edge must not be the last of its path, so something is left to emit at
            // the next depth. Look-aheads are not shared.
            bool shareable = depth + 1 < p.size() && (p[depth].kind == EdgeAssert || p[depth].kind == EdgeSave);
            while (shareable && run < chosen.size()) {
                const Path& q = paths[chosen[run]];
                if (!(depth + 1 < q.size() && q[depth] == p[depth])) break;
                ++run;
            }
            bool last = run == chosen.size();
            size_t split = last ? 0 : emit(RegexOpSplit);
            // For paths S a, S b and c, with S the same save, the run is 2: a Split to c, then S
            // once, then the recursion from depth 1 puts a Split between a and b.
            if (run - k > 1) {
                zeroWidth(p[depth]);
                sharedPrefixCode(paths, std::vector<size_t>(chosen.begin() + k, chosen.begin() + run), depth + 1);
            } else {
                pathCode(p, depth);
            }
            if (!last) patch(split, static_cast<uint32_t>(code_.size()));
            k = run;
        }
    }

    // The code of each chosen path, each but the last behind a Split to the next.
    template <class F>
    void alternatives(const std::vector<Path>& paths, const std::vector<size_t>& chosen, F&& code) {
        for (size_t k = 0; k < chosen.size() && !failed_; ++k) {
            bool last = k + 1 == chosen.size();
            size_t split = last ? 0 : emit(RegexOpSplit);
            code(paths[chosen[k]]);
            if (!last) patch(split, static_cast<uint32_t>(code_.size()));
        }
    }

    const std::vector<RegexCharSet>& sets_;
    std::vector<uint32_t>& code_;
    // A deque, because edges and local variables hold pointers to states and these must stay valid
    // while newState appends.
    std::deque<RegexState> states_;
    // Index of the first word of the code for each id, or -1 while it has none.
    std::vector<int32_t> pcOfId_;
    // States put off at the depth limit, each with the index of the Jump that waits for its
    // position.
    std::vector<std::pair<RegexState*, size_t>> deferred_;
    int depth_ = 0;
    uint64_t work_ = 0;
    size_t pathEdges_ = 0;
    // Once set it is not cleared; the loops and recursive calls test it to unwind, and run then
    // returns false.
    bool failed_ = false;
};

}  // namespace

bool generateRegexOptimized(const RegexNode* root, const std::vector<RegexCharSet>& sets, std::vector<uint32_t>& code) {
    // A Generator holds the state of one run, so each call makes a new one. It refers to sets and
    // code without copying them, and on false code may hold a partial program.
    Generator g(sets, code);
    return g.run(root);
}
