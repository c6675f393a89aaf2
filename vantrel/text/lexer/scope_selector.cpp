/*
 * Turns selector text into a tree of nodes and scores such trees against scopes. parse_selector
 * drives selector_parser, which climbs operator precedence with one token of lookahead:
 * next_selector_token fills kind, begin and end, and the parse functions read them. Scoring from a
 * text starts in matchScope, which splits the scope into atoms; the operator nodes pass that range
 * down and combine the scores, while primitive nodes compare the atoms themselves.
 */
#include "vantrel/text/lexer/scope_selector.h"

#include <algorithm>
#include <cstring>
#include <string>

// "source.demo string" becomes "source", "demo", "", "string", "": five atoms. Doubled dots or
// blanks add nothing, so a name never starts with an empty atom, which the walk in
// primitive_selector_node::match relies on.
size_t split_scope_atoms(substring text, substring* atoms, size_t capacity) {
    size_t count = 0;
    const char* start = text.begin();
    for (const char* p = text.begin();; ++p) {
        const bool at_end = p == text.end() || *p == '\0';
        if (!at_end && *p != '.' && *p != ' ') continue;
        if (p > start) {
            if (count == capacity) return 0;
            atoms[count++] = substring(start, p);
        }
        start = p + 1;
        if (at_end || *p == ' ') {
            if (count > 0 && !atoms[count - 1].empty()) {
                if (count == capacity) return 0;
                atoms[count++] = substring(p, p);
            }
            if (at_end) return count;
        }
    }
}

uint64_t selector_node::matchScope(substring scope) const {
    substring atoms[max_scope_atoms];
    const size_t n = split_scope_atoms(scope, atoms, max_scope_atoms);
    return match(atoms, atoms + n);
}

primitive_selector_node::primitive_selector_node(substring text)
    : text_(new char[text.size() + 1]), length_(text.size()), atoms_(new substring[max_scope_atoms]) {
    if (length_) std::memcpy(text_.get(), text.data(), length_);
    text_[length_] = '\0';
    // Splits the node's own copy, not the argument: the atoms are views and must outlive the
    // string being parsed.
    atom_count_ = split_scope_atoms(this->text(), atoms_.get(), max_scope_atoms);
}

uint64_t primitive_selector_node::match(const substring* scope, const substring* scope_end) const {
    if (atom_count_ == 0) return 1;
    if (scope == scope_end) return 0;
    const substring* selector = atoms_.get();
    const substring* selector_end = selector + atom_count_;
    auto closes = [](const substring* p, const substring* end) { return p == end || p->empty(); };
    uint64_t sum = 0;
    uint64_t k = 1;
    while (scope != scope_end) {
        uint64_t c = 0;
        if (*selector == *scope) {
            const substring* s = selector;
            const substring* t = scope;
            uint64_t equal = 0;
            while (!closes(s, selector_end) && !closes(t, scope_end) && *s == *t) {
                ++equal;
                ++s;
                ++t;
            }
            if (closes(s, selector_end)) {
                c = equal;
                selector = s == selector_end ? s : s + 1;
            }
        }
        while (!closes(scope, scope_end)) ++scope;
        if (scope != scope_end) ++scope;
        // At most 7 atoms count, the most that three bits hold, so a long name does not spill into
        // the bits of the next deeper one.
        sum += std::min<uint64_t>(c, 7) << ((3 * k) % 64);
        ++k;
        if (selector == selector_end) return sum;
    }
    return 0;
}

uint64_t and_selector_node::match(const substring* begin, const substring* end) const {
    const uint64_t l = left_->match(begin, end);
    const uint64_t r = right_->match(begin, end);
    return std::min(l, r);
}

uint64_t or_selector_node::match(const substring* begin, const substring* end) const {
    const uint64_t l = left_->match(begin, end);
    const uint64_t r = right_->match(begin, end);
    return std::max(l, r);
}

uint64_t not_selector_node::match(const substring* begin, const substring* end) const {
    if (right_->match(begin, end) > 0) return 0;
    return left_->match(begin, end);
}

namespace {

// Outside input (colour schemes, preferences, plugins) must not exhaust the stack: neither the
// parser's recursion nor the depth of the tree, which scoring and deleting walk recursively.
constexpr int max_selector_depth = 1000;
const char* const too_deep = "Selector nested too deeply";

enum class token { end, primitive, open, close, bar, amp, minus, comma };

struct selector_parser {
    const char* position;
    const char* text_end;
    token kind = token::end;
    const char* begin = nullptr;
    const char* end = nullptr;
    const char* error = nullptr;
    int recursion = 0;

    void next_selector_token() {
        while (*position == ' ') ++position;
        begin = position;
        switch (*position) {
        case '\0':
            kind = token::end;
            end = position;
            return;
        case '&':
        case '|': {
            const char c = *position++;
            if (*position == c) ++position;
            kind = c == '&' ? token::amp : token::bar;
            end = position;
            return;
        }
        case '(': kind = token::open; break;
        case ')': kind = token::close; break;
        case '-': kind = token::minus; break;
        case ',': kind = token::comma; break;
        default: {
            // Blanks stay inside a primitive, so a descendant path is one token. A minus ends it
            // only after a blank: "a-b" is one name, "a -b" is a minus b.
            const char* p = position;
            while (*p && !std::strchr("&(),|", *p) && !(*p == '-' && p > position && p[-1] == ' ')) ++p;
            kind = token::primitive;
            position = end = p;
            return;
        }
        }
        end = ++position;
    }

    // Jumping to the terminator makes the next scan yield end, so the callers unwind without
    // reading more text. A later message replaces an earlier one, but too_deep stays.
    void fail(const char* message) {
        if (error != too_deep) error = message;
        position = text_end;
    }

    static int selector_precedence(token t) {
        switch (t) {
        case token::comma: return 1;
        case token::bar: return 2;
        case token::amp: return 3;
        case token::minus: return 4;
        default: return 0;
        }
    }

    struct built {
        std::unique_ptr<selector_node> node;
        int depth;
    };

    built parse_selector_operator(token op, built left, built right) {
        // A chain such as "a,b,c" deepens the tree in a loop, without recursion, so the depth
        // needs its own limit: 1001 names in one chain are refused.
        const int depth = std::max(left.depth, right.depth) + 1;
        if (depth > max_selector_depth) fail(too_deep);
        std::unique_ptr<selector_node> node;
        if (op == token::amp) node = std::make_unique<and_selector_node>(std::move(left.node), std::move(right.node));
        else if (op == token::minus)
            node = std::make_unique<not_selector_node>(std::move(left.node), std::move(right.node));
        else node = std::make_unique<or_selector_node>(std::move(left.node), std::move(right.node));
        return {std::move(node), depth};
    }

    built parse_selector_primary(token t, const char* token_begin, const char* token_end) {
        switch (t) {
        // A missing operand matches everything with score 1, so both "" and "a," fit any scope.
        case token::end: return {std::make_unique<empty_selector_node>(), 1};
        case token::primitive: return {std::make_unique<primitive_selector_node>(substring(token_begin, token_end)), 1};
        case token::open: {
            built inner = parse_selector_expression(0);
            if (kind == token::close) next_selector_token();
            else fail("Expected close bracket");
            return inner;
        }
        // A leading minus subtracts from everything. The 4 is the precedence of minus, so "-a - b"
        // is (everything - a) - b.
        case token::minus:
            return parse_selector_operator(token::minus, {std::make_unique<empty_selector_node>(), 1},
                                           parse_selector_expression(4));
        default: fail("Invalid token"); return {std::make_unique<null_selector_node>(), 1};
        }
    }

    // Takes in operators that bind tighter than minimum. The right operand gets the operator's own
    // precedence as its minimum, so equal operators group to the left: "a - b - c" is (a - b) - c,
    // while "a, b & c" is a, (b & c).
    built parse_selector_expression(int minimum) {
        if (++recursion > max_selector_depth) {
            fail(too_deep);
            // The current token was scanned before fail moved the position; as end it becomes a
            // leaf and stops the descent.
            kind = token::end;
        }
        const token t = kind;
        const char* token_begin = begin;
        const char* token_end = end;
        next_selector_token();
        built left = parse_selector_primary(t, token_begin, token_end);
        while (selector_precedence(kind) > minimum) {
            const token op = kind;
            next_selector_token();
            built right = parse_selector_expression(selector_precedence(op));
            left = parse_selector_operator(op, std::move(left), std::move(right));
        }
        --recursion;
        return left;
    }
};

}  // namespace

std::unique_ptr<selector_node> parse_selector(const char* text, const char** error) {
    if (!text) text = "";
    selector_parser parser{text, text + std::strlen(text)};
    parser.next_selector_token();
    std::unique_ptr<selector_node> tree = parser.parse_selector_expression(0).node;
    if (error) *error = parser.error;
    if (parser.error) return std::make_unique<null_selector_node>();
    return tree;
}

bool selector_matches(substring selector, substring scope) {
    const std::string text = selector.str();
    return parse_selector(text.c_str())->matchScope(scope) > 0;
}

namespace {
// Statics of one file are initialized in order, so this owner must stay above the pointer taken
// from it. Start-up code in another file may run earlier and still read null there.
const std::unique_ptr<selector_node> code_scope = parse_selector("source - comment");
}
const selector_node* const code_scope_selector = code_scope.get();
