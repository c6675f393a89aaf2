/*
 * Keeps a text as references to token records. TokenSet finds an existing token by its characters,
 * scope and lexer state in an open-addressed hash table. TokenTree holds runs of references in the
 * nodes of a red-black tree, which are also linked in text order, so a walk needs no climbing. A
 * node's own counts are updated at once, while sums over its subtrees are only flagged as stale up
 * to the root; updateSums recomputes them and has to run before they are read.
 */
#include "vantrel/text/token_storage.h"

#include "core/murmur_hash.h"

#include <bit>
#include <cstdlib>
#include <cstring>
#include <new>

#include <sys/mman.h>

static_assert(sizeof(Token) == 24, "token records are 24 bytes before their characters");
static_assert(sizeof(TokenNode) <= TokenNodePool::kNodeBytes, "a token node fits one node block");
// Fewer than 16 bytes of a block may stay unused, so a change to TokenNode or kNodeBytes must keep
// the two in step.
static_assert(sizeof(TokenNode) + 4 * sizeof(uint32_t) > TokenNodePool::kNodeBytes, "a token node fills its block");

// Token set.

namespace {

// Large bucket arrays are mapped in huge pages where the system allows it: the probes of a big
// text land all over the array, and with small pages nearly every one also misses the TLB.
constexpr size_t kHugePage = size_t(2) << 20;

size_t bucket_bytes(uint32_t count) { return size_t(count) * TokenSet::kBucketBytes; }

// One zeroed block of count references followed by count hashes.
uint32_t* allocate_buckets(uint32_t count) {
    // The memory has to be zeroed, because a reference of 0 marks an empty bucket; anonymous
    // mappings and calloc both provide that. A refused madvise costs only speed, so its result is
    // ignored.
    const size_t bytes = bucket_bytes(count);
    void* p;
    if (bytes >= kHugePage) {
        p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED) throw std::bad_alloc();
        madvise(p, bytes, MADV_HUGEPAGE);
    } else {
        p = std::calloc(1, bytes);
        if (!p) throw std::bad_alloc();
    }
    return static_cast<uint32_t*>(p);
}

// Must use the same size limit as allocate_buckets, since mapped memory may not go to free. An
// unused set has a count of 0 and ends in free(nullptr), which does nothing.
void free_buckets(uint32_t* buckets, uint32_t count) {
    const size_t bytes = bucket_bytes(count);
    if (bytes >= kHugePage) munmap(buckets, bytes);
    else std::free(buckets);
}

}  // namespace

TokenSet::~TokenSet() { free_buckets(tokens_, bucket_count_); }

// Scope and state enter by address, so equal text in different scopes usually hashes apart, and a
// hash means nothing outside the running process.
uint32_t TokenSet::hash(const char32_t* chars, uint32_t length, InternedString scope, const LexerFrame* state) {
    const uint32_t seed =
        static_cast<uint32_t>(reinterpret_cast<uintptr_t>(scope.record()) ^ reinterpret_cast<uintptr_t>(state));
    return murmur_hash2(chars, length * sizeof(char32_t), seed);
}

// Steps of 1, 2, 3 and so on reach every bucket when the count is a power of two, and insert keeps
// at least half of them empty, so a miss ends at an empty one. A token's hash may itself be 0, so
// only a zero reference proves a bucket empty. Equal hashes still need the full comparison.
Token* TokenSet::find(const char32_t* chars, uint32_t length, InternedString scope, const LexerFrame* state,
                      uint32_t h) const {
    if (bucket_count_ == 0) return nullptr;
    const uint32_t mask = bucket_count_ - 1;
    uint32_t index = h & mask;
    for (uint32_t step = 1;; ++step) {
        if (hashes_[index] == h) {
            if (!tokens_[index]) return nullptr;
            Token* t = TokenRecords::at(tokens_[index]);
            if (t->scope == scope && t->line_state == state && t->sameChars(chars, length)) return t;
        } else if (hashes_[index] == 0 && !tokens_[index]) {
            return nullptr;
        }
        index = (index + step) & mask;
    }
}

// Does not look for duplicates, so find has to come first, with the same h. The array grows before
// it would be more than half full: 2 buckets take one token, the second token needs 4 and the
// third 8.
void TokenSet::insert(Token* token, uint32_t h) {
    if (bucket_count_ < 2 * used_ + 2) {
        const uint32_t old_count = bucket_count_;
        uint32_t* old_tokens = tokens_;
        const uint32_t* old_hashes = hashes_;
        bucket_count_ = old_count * 2 > 2 ? old_count * 2 : 2;
        tokens_ = allocate_buckets(bucket_count_);
        hashes_ = reinterpret_cast<uint32_t*>(tokens_ + bucket_count_);
        const uint32_t mask = bucket_count_ - 1;
        // The stored hashes let entries move without reading their tokens. Hashes share one block
        // with the references, so freeing old_tokens frees old_hashes too.
        for (uint32_t i = 0; i < old_count; ++i) {
            if (!old_tokens[i]) continue;
            uint32_t index = old_hashes[i] & mask;
            for (uint32_t step = 1; tokens_[index]; ++step) index = (index + step) & mask;
            tokens_[index] = old_tokens[i];
            hashes_[index] = old_hashes[i];
        }
        free_buckets(old_tokens, old_count);
    }
    const uint32_t mask = bucket_count_ - 1;
    uint32_t index = h & mask;
    for (uint32_t step = 1; tokens_[index]; ++step) index = (index + step) & mask;
    tokens_[index] = TokenRecords::refOf(token);
    hashes_[index] = h;
    ++used_;
}

void TokenSet::clear() {
    free_buckets(tokens_, bucket_count_);
    tokens_ = nullptr;
    hashes_ = nullptr;
    bucket_count_ = used_ = 0;
}

// Token tree.

namespace {

constexpr int32_t kRed = 0;
constexpr int32_t kBlack = 1;

bool is_black(const TokenNode* n) { return !n || n->colour == kBlack; }

}  // namespace

// Starts with one empty black node, which gives insertAfter a position to work from. makeNode asks
// the owner for its layout count and styler, so both must be ready by now.
TokenTree::TokenTree(TokenStorage* owner_) : owner(owner_) {
    root = first = last = hint = makeNode();
    root->colour = kBlack;
}

TokenTree::~TokenTree() {
    for (TokenNode* n = first; n;) {
        TokenNode* next = n->next;
        freeNode(n);
        n = next;
    }
}

TokenNode* TokenTree::makeNode() {
    bool pooled = false;
    auto* node = static_cast<TokenNode*>(pool_.allocate(node_count_, pooled));
    std::memset(static_cast<void*>(node), 0, sizeof(TokenNode));
    node->pooled = pooled ? 1 : 0;
    // The vector is constructed after the memset, which would wipe it; freeNode runs its
    // destructor by hand before the block goes back to the pool.
    new (&node->layouts) std::vector<NodeLayout>(owner->layoutCount());
    node->colour = kRed;
    node->owner = owner;
    node->styler_at_start = node->styler_at_end = owner->styler().get();
    node->layout_dirty = 1;  // nothing is laid out in a new node
    ++node_count_;
    return node;
}

void TokenTree::freeNode(TokenNode* node) {
    using layout_vector = std::vector<NodeLayout>;
    node->layouts.~layout_vector();
    pool_.free(node, node->pooled != 0);
    --node_count_;
}

void TokenTree::clear() {
    for (TokenNode* n = first; n;) {
        TokenNode* next = n->next;
        freeNode(n);
        n = next;
    }
    // The nodes are freed one by one before this, because each holds a vector whose destructor has
    // to run.
    pool_.release();
    root = first = last = hint = makeNode();
    root->colour = kBlack;
}

// Every node from this one to the root has children that changed.
void TokenTree::markStructure(TokenNode* node) {
    // Climbs to the root even past flagged nodes, because relinking can put a stale node below one
    // that is not flagged.
    for (; node; node = node->parent) {
        node->sums_dirty = 1;
        node->layout_below_dirty = 1;
        node->layout_sums_dirty = 1;
    }
}

// Stops at the first flagged ancestor, relying on the rule that everything above a stale node is
// stale too. The node's own sums_dirty stays as it is, since its child sums do not include its own
// tokens.
void TokenTree::markSums(TokenNode* node) {
    for (TokenNode* p = node->parent; p && !p->sums_dirty; p = p->parent) p->sums_dirty = 1;
    if (!node->layout_dirty) {
        node->layout_dirty = 1;
        for (TokenNode* p = node->parent; p && !p->layout_below_dirty; p = p->parent) p->layout_below_dirty = 1;
    }
}

void TokenTree::markLayout(TokenNode* node) {
    if (node->layout_dirty) return;
    node->layout_dirty = 1;
    for (TokenNode* p = node->parent; p && !p->layout_below_dirty; p = p->parent) p->layout_below_dirty = 1;
}

// An unflagged node ends the descent, so only stale paths are visited. Children go first because
// their totals feed this node: subtrees of 10 and 7 characters give child_chars 17, whatever the
// node itself holds.
void TokenTree::updateSums(TokenNode* node) {
    if (!node || !node->sums_dirty) return;
    updateSums(node->left);
    updateSums(node->right);
    int64_t chars = 0;
    int32_t newlines = 0, misspelt = 0;
    for (TokenNode* child : {node->left, node->right}) {
        if (!child) continue;
        chars += child->subtreeChars();
        newlines += child->subtreeNewlines();
        misspelt += child->subtreeMisspelt();
    }
    node->child_chars = chars;
    node->child_newlines = newlines;
    node->child_misspelt = misspelt;
    node->sums_dirty = 0;
}

void TokenTree::putTokens(TokenNode* node, uint32_t index, const uint32_t* tokens, uint32_t n) {
    RunSums sums;
    for (uint32_t i = 0; i < n; ++i) {
        const Token* t = TokenRecords::at(tokens[i]);
        sums.chars += t->length;
        sums.newlines += t->isLineBreak() ? 1 : 0;
        if (t->misspelt) sums.misspelt += std::popcount(t->misspelt);
    }
    putTokens(node, index, tokens, n, sums);
}

// The caller makes sure that n more references fit and that index is at most count. sums must
// match the tokens exactly, because takeTokens later subtracts their real values. With count 5,
// index 2 and n 3, the references at 2 to 4 move to 5 to 7 and the new ones fill 2 to 4.
void TokenTree::putTokens(TokenNode* node, uint32_t index, const uint32_t* tokens, uint32_t n, const RunSums& sums) {
    if (n == 0) return;
    std::memmove(node->tokens + index + n, node->tokens + index, (node->count - index) * sizeof(uint32_t));
    std::memcpy(node->tokens + index, tokens, n * sizeof(uint32_t));
    node->count += n;
    node->chars += sums.chars;
    node->newlines += sums.newlines;
    node->misspelt += sums.misspelt;
    markSums(node);
}

// Counts are taken off before the memmove overwrites the references. A node left without tokens
// stays in the tree until remove is called on it.
void TokenTree::takeTokens(TokenNode* node, uint32_t index, uint32_t n) {
    if (n == 0) return;
    for (uint32_t i = index; i < index + n; ++i) {
        const Token* t = node->token(i);
        node->chars -= t->length;
        node->newlines -= t->isLineBreak() ? 1 : 0;
        if (t->misspelt) node->misspelt -= std::popcount(t->misspelt);
    }
    std::memmove(node->tokens + index, node->tokens + index + n, (node->count - index - n) * sizeof(uint32_t));
    node->count -= n;
    markSums(node);
}

// x needs a right child. Text order does not change, so next and prev stay as they are. Marking
// starts at x, now the lower of the two, and reaches y as its parent.
void TokenTree::rotateLeft(TokenNode* x) {
    TokenNode* y = x->right;
    x->right = y->left;
    if (y->left) y->left->parent = x;
    y->parent = x->parent;
    if (!x->parent) root = y;
    else if (x == x->parent->left) x->parent->left = y;
    else x->parent->right = y;
    y->left = x;
    x->parent = y;
    markStructure(x);
}

void TokenTree::rotateRight(TokenNode* x) {
    TokenNode* y = x->left;
    x->left = y->right;
    if (y->right) y->right->parent = x;
    y->parent = x->parent;
    if (!x->parent) root = y;
    else if (x == x->parent->right) x->parent->right = y;
    else x->parent->left = y;
    y->right = x;
    x->parent = y;
    markStructure(x);
}

TokenNode* TokenTree::insertAfter(TokenNode* position) {
    TokenNode* n = makeNode();
    n->next = position->next;
    n->prev = position;
    if (position->next) position->next->prev = n;
    else last = n;
    position->next = n;
    if (!position->right) {
        position->right = n;
        n->parent = position;
    } else {
        TokenNode* successor = n->next;  // the leftmost node of position's right subtree
        // Being leftmost, the successor has a free left link, so nothing is displaced.
        successor->left = n;
        n->parent = successor;
    }
    markStructure(n->parent);
    insertFixup(n);
    // makeNode has already flagged the node, and markLayout returns at once for a flagged one;
    // clearing the flag makes it climb through the parents that insertFixup settled.
    n->layout_dirty = 0;
    markLayout(n);
    return n;
}

// The root is black, so a red parent has a parent of its own. A red uncle allows recolouring,
// which moves the conflict two levels up; a black one ends it with one or two rotations.
void TokenTree::insertFixup(TokenNode* z) {
    while (z->parent && z->parent->colour == kRed) {
        TokenNode* p = z->parent;
        TokenNode* g = p->parent;
        if (p == g->left) {
            TokenNode* u = g->right;
            if (!is_black(u)) {
                p->colour = kBlack;
                u->colour = kBlack;
                g->colour = kRed;
                z = g;
            } else {
                if (z == p->right) {
                    // An inner child is first turned to the outside. z then names the old parent,
                    // so p has to be read again.
                    z = p;
                    rotateLeft(z);
                    p = z->parent;
                }
                p->colour = kBlack;
                g->colour = kRed;
                rotateRight(g);
            }
        } else {
            TokenNode* u = g->left;
            if (!is_black(u)) {
                p->colour = kBlack;
                u->colour = kBlack;
                g->colour = kRed;
                z = g;
            } else {
                if (z == p->left) {
                    z = p;
                    rotateRight(z);
                    p = z->parent;
                }
                p->colour = kBlack;
                g->colour = kRed;
                rotateLeft(g);
            }
        }
    }
    root->colour = kBlack;
}

// Changes only the link from above; u keeps its own pointers. v may be null and then cannot tell
// its parent, which is why remove tracks x_parent.
void TokenTree::transplant(TokenNode* u, TokenNode* v) {
    if (!u->parent) root = v;
    else if (u == u->parent->left) u->parent->left = v;
    else u->parent->right = v;
    if (v) v->parent = u->parent;
}

// Removing the sole node leaves root, first and last null, with no position for insertAfter; clear
// makes a new first node.
void TokenTree::remove(TokenNode* z) {
    TokenNode* following = z->next;  // starts where z started now
    if (z->prev) z->prev->next = z->next;
    else first = z->next;
    if (z->next) z->next->prev = z->prev;
    else last = z->prev;
    if (hint == z) hint = nullptr;

    TokenNode* y = z;
    int32_t removed_colour = y->colour;
    TokenNode* x;
    TokenNode* x_parent;
    if (!z->left) {
        x = z->right;
        x_parent = z->parent;
        transplant(z, z->right);
    } else if (!z->right) {
        x = z->left;
        x_parent = z->parent;
        transplant(z, z->left);
    } else {
        // The successor itself takes z's place and colour, so pointers to it stay valid. The tree
        // thereby loses a node of the successor's old colour, which decides whether eraseFixup
        // must run.
        y = z->next;  // the leftmost node of z's right subtree
        removed_colour = y->colour;
        x = y->right;
        if (y->parent == z) {
            x_parent = y;
        } else {
            x_parent = y->parent;
            transplant(y, y->right);
            y->right = z->right;
            y->right->parent = y;
        }
        transplant(z, y);
        y->left = z->left;
        y->left->parent = y;
        y->colour = z->colour;
    }
    // Starts at the lowest node whose children changed. Without a parent, x is the new root, or
    // null when the tree is now empty.
    markStructure(x_parent ? x_parent : x);
    if (removed_colour == kBlack) eraseFixup(x, x_parent);
    if (following) {
        following->layout_dirty = 0;
        markLayout(following);
    }
    freeNode(z);
}

// The subtree at x is one black node short. x may be null, hence the separate parent; the sibling
// w exists because its side holds more black nodes.
void TokenTree::eraseFixup(TokenNode* x, TokenNode* parent) {
    while (x != root && is_black(x)) {
        if (x == parent->left) {
            TokenNode* w = parent->right;
            if (w->colour == kRed) {
                w->colour = kBlack;
                parent->colour = kRed;
                rotateLeft(parent);
                w = parent->right;
            }
            // With two black nephews, reddening w evens out both sides and passes the shortage up.
            // Otherwise a rotation repairs it, and setting x to root ends the loop.
            if (is_black(w->left) && is_black(w->right)) {
                w->colour = kRed;
                x = parent;
                parent = x->parent;
            } else {
                if (is_black(w->right)) {
                    w->left->colour = kBlack;
                    w->colour = kRed;
                    rotateRight(w);
                    w = parent->right;
                }
                w->colour = parent->colour;
                parent->colour = kBlack;
                if (w->right) w->right->colour = kBlack;
                rotateLeft(parent);
                x = root;
                parent = nullptr;
            }
        } else {
            TokenNode* w = parent->left;
            if (w->colour == kRed) {
                w->colour = kBlack;
                parent->colour = kRed;
                rotateRight(parent);
                w = parent->left;
            }
            if (is_black(w->left) && is_black(w->right)) {
                w->colour = kRed;
                x = parent;
                parent = x->parent;
            } else {
                if (is_black(w->left)) {
                    w->right->colour = kBlack;
                    w->colour = kRed;
                    rotateLeft(w);
                    w = parent->left;
                }
                w->colour = parent->colour;
                parent->colour = kBlack;
                if (w->left) w->left->colour = kBlack;
                rotateRight(parent);
                x = root;
                parent = nullptr;
            }
        }
    }
    // A red x makes up for the missing black node by turning black.
    if (x) x->colour = kBlack;
}
