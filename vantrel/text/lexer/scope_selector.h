// Scope selectors: small expressions over scope texts ("source string - comment"), parsed once
// into a tree and scored against many scopes. A score of 0 means no match; a larger score is a
// better match, so that deeper and longer scope names win.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "core/substring.h"

// Scope texts are split into at most this many atoms; a text that needs more has none.
constexpr size_t max_scope_atoms = 256;

// Splits a text into its dot-separated atoms, an empty atom closing each blank-separated name.
// Stops at a NUL byte. Returns the count, or 0 when more than capacity atoms would be needed.
size_t split_scope_atoms(substring text, substring* atoms, size_t capacity);

class selector_node {
public:
    virtual ~selector_node() = default;
    // The score over an array of scope atoms.
    virtual uint64_t match(const substring* begin, const substring* end) const = 0;
    // The score against a scope text.
    uint64_t matchScope(substring scope) const;
};

// A dotted scope name or a descendant path of them ("source.demo string").
class primitive_selector_node : public selector_node {
public:
    explicit primitive_selector_node(substring text);
    uint64_t match(const substring* begin, const substring* end) const override;
    substring text() const { return substring(text_.get(), text_.get() + length_); }

private:
    std::unique_ptr<char[]> text_;  // the token as scanned, trailing blanks included
    size_t length_;
    std::unique_ptr<substring[]> atoms_;  // views into text_
    size_t atom_count_;
};

class binary_selector_node : public selector_node {
public:
    binary_selector_node(std::unique_ptr<selector_node> left, std::unique_ptr<selector_node> right)
        : left_(std::move(left)), right_(std::move(right)) {}
    const selector_node* left() const { return left_.get(); }
    const selector_node* right() const { return right_.get(); }

protected:
    std::unique_ptr<selector_node> left_, right_;
};

// The weaker of both scores.
class and_selector_node : public binary_selector_node {
public:
    using binary_selector_node::binary_selector_node;
    uint64_t match(const substring* begin, const substring* end) const override;
};

// The stronger of both scores.
class or_selector_node : public binary_selector_node {
public:
    using binary_selector_node::binary_selector_node;
    uint64_t match(const substring* begin, const substring* end) const override;
};

// Left minus right: the left score where the right does not match, else 0.
class not_selector_node : public binary_selector_node {
public:
    using binary_selector_node::binary_selector_node;
    uint64_t match(const substring* begin, const substring* end) const override;
};

// Matches everything with score 1.
class empty_selector_node : public selector_node {
public:
    uint64_t match(const substring*, const substring*) const override { return 1; }
};

// Matches nothing; what a selector with a syntax error becomes.
class null_selector_node : public selector_node {
public:
    uint64_t match(const substring*, const substring*) const override { return 0; }
};

// Never null. On a syntax error the tree is a null_selector_node and error (when given)
// receives the message ("Invalid token", "Expected close bracket"); otherwise error is null.
std::unique_ptr<selector_node> parse_selector(const char* text, const char** error = nullptr);

// Parses, scores and drops the selector: whether it matches the scope at all.
bool selector_matches(substring selector, substring scope);

// "source - comment", parsed at start-up: whether a scope is code.
extern const selector_node* const code_scope_selector;
