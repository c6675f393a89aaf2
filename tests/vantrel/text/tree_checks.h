/*
 * check() settles the stored sums, follows the node list for link faults, then hands the list's
 * first node to walk(), which recurses through the tree in order and moves that shared cursor
 * along the list. Faults are collected in one stream instead of ending the run, so one result can
 * name several.
 */
#pragma once

// Checks every structural invariant of a token storage's tree: the node list equals the in-order
// sequence, red-black colouring and links, node capacities, and the own and subtree sums.

#include <bit>
#include <sstream>
#include <string>

#include "vantrel/text/token_storage.h"

namespace tree_checks {

// Totals for a node and everything below it, recounted from the tokens so that the stored sums
// have something independent to be compared with.
struct subtree {
    int black_height;
    int64_t chars;
    int32_t newlines;
    int32_t misspelt;
};

inline subtree walk(const TokenNode* n, const TokenNode*& in_order, std::ostringstream& errors) {
    // A missing child counts as one black level, so a black leaf returns height 2 and a red leaf
    // 1.
    if (!n) return {1, 0, 0, 0};
    if (n->left && n->left->parent != n) errors << "bad parent link; ";
    if (n->right && n->right->parent != n) errors << "bad parent link; ";
    subtree l = walk(n->left, in_order, errors);
    // The left subtree has already moved the cursor past its own nodes, so it must now stand on
    // this one. Once the list has run out, the cursor stays null and each further tree node
    // reports a mismatch.
    if (in_order != n) errors << "in-order sequence differs from the list; ";
    in_order = in_order ? in_order->next : nullptr;
    subtree r = walk(n->right, in_order, errors);
    if (n->colour == 0 && ((n->left && n->left->colour == 0) || (n->right && n->right->colour == 0)))
        errors << "red node with a red child; ";
    if (l.black_height != r.black_height) errors << "unequal black heights; ";
    int64_t chars = 0;
    int32_t newlines = 0, misspelt = 0;
    for (uint32_t i = 0; i < n->count; ++i) {
        chars += n->token(i)->length;
        newlines += n->token(i)->isLineBreak() ? 1 : 0;
        // misspelt is a bit mask per token, and the node's sum counts the set bits, not the
        // tokens.
        misspelt += std::popcount(n->token(i)->misspelt);
    }
    if (n->count > kTokensPerNode) errors << "node over capacity; ";
    if (chars != n->chars || newlines != n->newlines || misspelt != n->misspelt) errors << "own sums wrong; ";
    if (n->sums_dirty) errors << "sums still dirty after a read; ";
    if (n->child_chars != l.chars + r.chars || n->child_newlines != l.newlines + r.newlines ||
        n->child_misspelt != l.misspelt + r.misspelt)
        errors << "subtree sums wrong; ";
    return {l.black_height + (n->colour == 1 ? 1 : 0), chars + l.chars + r.chars, newlines + l.newlines + r.newlines,
            misspelt + l.misspelt + r.misspelt};
}

// An empty string when the tree is sound, else what is wrong.
inline std::string check(TokenStorage& storage) {
    storage.size();  // brings the sums up to date
    const TokenTree& tree = storage.tree();
    std::ostringstream errors;
    if (!tree.root || tree.root->parent || tree.root->colour != 1) errors << "bad root; ";
    if (tree.first->prev || tree.last->next) errors << "list ends are linked; ";
    size_t nodes = 0;
    for (const TokenNode* n = tree.first; n; n = n->next) {
        ++nodes;
        if (n->next && n->next->prev != n) errors << "broken list; ";
        // An empty node is accepted only when it is the sole node of the tree.
        if (n->count == 0 && tree.nodeCount() > 1) errors << "empty node in a tree of several; ";
    }
    if (nodes != tree.nodeCount()) errors << "node count differs from the list; ";
    const TokenNode* in_order = tree.first;
    walk(tree.root, in_order, errors);
    // A cursor that is not null here points at list nodes the walk did not reach.
    if (in_order) errors << "list longer than the tree; ";
    return errors.str();
}

}  // namespace tree_checks
