/*
 * Translates a regex syntax tree into program words in one recursive walk, appending instructions
 * as it goes. Forward branches go out with operand 0 and are patched once their target is known;
 * targets are absolute indices into the code vector. A Split tries the next instruction first and
 * its operand second, so the layout of each construct decides its priority. Past kRegexMaxCode a
 * sticky overflow flag stops the walk, and the entry function then returns false.
 */
#include "vantrel/text/regex/regex_generators.h"
#include "vantrel/text/regex/regex_program.h"

namespace {

class DirectEmitter {
public:
    explicit DirectEmitter(std::vector<uint32_t>& code) : code_(code) {}

    bool overflow() const { return overflow_; }

    size_t emit(RegexOpcode op, uint32_t operand = 0) {
        if (code_.size() >= kRegexMaxCode) {
            overflow_ = true;
            // The last index keeps a later patch within the vector. Such a patch may change an
            // unrelated word, which does not matter because overflowing code is discarded.
            return code_.size() ? code_.size() - 1 : 0;
        }
        code_.push_back(regexWord(op, operand));
        return code_.size() - 1;
    }
    size_t here() const { return code_.size(); }
    void patch(size_t at, uint32_t target) {
        if (at < code_.size()) code_[at] = regexWord(regexOp(code_[at]), target);
    }

    void node(const RegexNode* n) {
        // A chain of concatenations is walked along its right side, not recursed into.
        while (n->kind == RegexNode::Concat && !overflow_) {
            node(n->left);
            n = n->right;
        }
        if (overflow_) return;
        switch (n->kind) {
        case RegexNode::Char: emit(RegexOpChar, n->a); break;
        case RegexNode::AnyChar: emit(RegexOpAny); break;
        case RegexNode::AnyButNewline: emit(RegexOpAnyButNewline); break;
        case RegexNode::Set: emit(RegexOpSet, n->a); break;
        case RegexNode::Empty: break;
        case RegexNode::Assert:
            // This word packs two fields and does not go through emit, so the size limit is
            // checked here.
            if (code_.size() >= kRegexMaxCode) {
                overflow_ = true;
                break;
            }
            code_.push_back(regexWord2(RegexOpAssert, n->assertMask(), n->assertExpected()));
            break;
        case RegexNode::LookAhead:
        case RegexNode::NegativeLookAhead: {
            size_t at = emit(n->kind == RegexNode::LookAhead ? RegexOpLookAhead : RegexOpNegativeLookAhead);
            node(n->left);
            // Match 0 ends the body. The look-ahead's operand is the index after it, where the
            // main pattern goes on.
            emit(RegexOpMatch, 0);
            patch(at, static_cast<uint32_t>(here()));
            break;
        }
        case RegexNode::Alternation: alternation(n); break;
        case RegexNode::Optional: nestedOptional(n->left, 1, false); break;
        case RegexNode::LazyOptional: nestedOptional(n->left, 1, true); break;
        case RegexNode::Star: star(n->left, false); break;
        case RegexNode::LazyStar: star(n->left, true); break;
        case RegexNode::Plus: {
            // a+ becomes 0: Char a, 1: Split 3, 2: Jump 0. The Split reaches the Jump first, so
            // another pass is preferred.
            size_t body = here();
            node(n->left);
            size_t split = emit(RegexOpSplit);
            emit(RegexOpJump, static_cast<uint32_t>(body));
            patch(split, static_cast<uint32_t>(here()));
            break;
        }
        case RegexNode::LazyPlus: {
            size_t body = here();
            node(n->left);
            emit(RegexOpSplit, static_cast<uint32_t>(body));
            break;
        }
        case RegexNode::Repeat:
        case RegexNode::LazyRepeat: {
            bool lazy = n->kind == RegexNode::LazyRepeat;
            uint32_t min = n->repeatMin(), max = n->repeatMax();
            // A maximum of 0 means unbounded. {2,5} gives two plain copies and three nested
            // optional ones; max - min is unsigned and needs max to be at least min.
            for (uint32_t i = 0; i < min && !overflow_; ++i) node(n->left);
            if (max == 0) star(n->left, lazy);
            else nestedOptional(n->left, max - min, lazy);
            break;
        }
        case RegexNode::Capture:
            emit(RegexOpSave, 2 * n->b);
            node(n->left);
            emit(RegexOpSave, 2 * n->b + 1);
            break;
        default: break;
        }
    }

private:
    // count optional passes, each inside the one before: (x(x(x)?)?)?. Side by side, x?x?x?,
    // a lazy repeat would try a later pass before the alternatives of an earlier one. A greedy
    // pass splits to the body first and past it second; a lazy one jumps past it first.
    void nestedOptional(const RegexNode* body, uint32_t count, bool lazy) {
        if (count == 0 || overflow_) return;
        size_t split = emit(RegexOpSplit);
        size_t jump = lazy ? emit(RegexOpJump) : 0;
        if (lazy) patch(split, static_cast<uint32_t>(here()));
        node(body);
        nestedOptional(body, count - 1, lazy);
        patch(lazy ? jump : split, static_cast<uint32_t>(here()));
    }

    void star(const RegexNode* body, bool lazy) {
        if (!lazy) {
            size_t loop = here();
            size_t split = emit(RegexOpSplit);
            node(body);
            emit(RegexOpJump, static_cast<uint32_t>(loop));
            patch(split, static_cast<uint32_t>(here()));
            return;
        }
        // a*? becomes 0: Jump 2, 1: Char a, 2: Split 1. Entry goes straight to the Split, which
        // prefers to leave.
        size_t jump = emit(RegexOpJump);
        size_t b = here();
        node(body);
        patch(jump, static_cast<uint32_t>(here()));
        emit(RegexOpSplit, static_cast<uint32_t>(b));
    }

    // Split R; left; Jump E; R: right; E: -- a chain nested on the left is walked, not recursed into.
    void alternation(const RegexNode* n) {
        std::vector<const RegexNode*> spine;
        for (const RegexNode* m = n; m->kind == RegexNode::Alternation; m = m->left) spine.push_back(m);
        std::vector<size_t> splits(spine.size());
        // All Splits come first, outermost in front. a|b|c becomes 0: Split 6, 1: Split 4, 2: a,
        // 3: Jump 5, 4: b, 5: Jump 7, 6: c.
        for (size_t i = 0; i < spine.size(); ++i) splits[i] = emit(RegexOpSplit);
        node(spine.back()->left);
        for (size_t i = spine.size(); i-- > 0 && !overflow_;) {
            size_t jump = emit(RegexOpJump);
            patch(splits[i], static_cast<uint32_t>(here()));
            node(spine[i]->right);
            patch(jump, static_cast<uint32_t>(here()));
        }
    }

    std::vector<uint32_t>& code_;
    bool overflow_ = false;
};

}  // namespace

bool generateRegexDirect(const RegexNode* root, std::vector<uint32_t>& code) {
    DirectEmitter e(code);
    e.node(root);
    e.emit(RegexOpMatch, 0);
    return !e.overflow();
}
