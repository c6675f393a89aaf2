#pragma once

// Random patterns of the accepted language and random subject lines over a small alphabet,
// for comparing the engine with itself and with a reference engine.
//
// What the generator leaves out on purpose (where the engines are known to differ):
// - look-ahead bodies that can match the empty string: at the very end of the searched text a
//   look-ahead is decided without running its body;
// - \Z, which here is the same as \z;
// - {0} and {0,0}, which here mean "zero or more";
// - characters whose case folding takes several characters (such as U+00DF);
// - intersections with negated classes under case-insensitive matching: here every member is
//   folded before the class is negated or intersected, Oniguruma folds the finished class;
// - \p{Lu}, \p{Ll}, [:upper:] and [:lower:] under case-insensitive matching, which here mean all
//   letters.
// hasEmptyLoop() finds the patterns with a loop whose body can match the empty string: here a
// pass of such a loop that matches empty is dropped, in Oniguruma it ends the loop.

#include <random>
#include <string>

#include "vantrel/text/regex/regex_parser.h"

namespace pattern_gen {

inline const char* const kLiterals[] = {"a", "b",        "c",        "A",   "B",   "_",       "1",   " ",
                                        "-", "\xC3\xA9", "\xC3\x89", "\\n", "\\t", "\\x{41}", "\\.", "\\-"};
inline const char* const kSubjectChars[] = {"a", "b", "c",        "A",        "B",  "_",  "1",
                                            " ", "-", "\xC3\xA9", "\xC3\x89", "\n", "\t", "."};
inline const char* const kClassItems[] = {
    "a",   "b",         "c",         "A",         "a-c",       "A-Z",      "0-9", "_",       "\\w", "\\d", "\\s",
    "\\h", "[:alpha:]", "[:digit:]", "[:punct:]", "[:space:]", "\xC3\xA9", "\\-", "\\x{C9}", "\\n", " "};
inline const char* const kEscapes[] = {"\\w", "\\W", "\\d",    "\\D",     "\\s",    "\\S",
                                       "\\h", "\\H", "\\p{L}", "\\p{^L}", "\\p{N}", "\\p{P}"};
inline const char* const kAnchors[] = {"^", "$", "\\b", "\\B", "\\A", "\\z"};
inline const char* const kQuantifiers[] = {"*",     "+",    "?",    "*?",     "+?",    "??",   "{2}",
                                           "{1,2}", "{2,}", "{,2}", "{1,3}?", "{0,2}", "{1,}?"};

class Generator {
public:
    explicit Generator(std::mt19937& rng) : rng_(rng) {}

    std::string pattern() {
        std::string p;
        int r = pick(10);
        ci_ = r == 0;
        if (r == 0) p = "(?i)";
        else if (r == 1) p = "(?m)";
        return p + alternation(0);
    }

    std::string subject() {
        std::string s;
        int n = pick(12);
        for (int i = 0; i < n; ++i) s += kSubjectChars[pick(std::size(kSubjectChars))];
        return s;
    }

private:
    int pick(size_t n) { return static_cast<int>(std::uniform_int_distribution<size_t>(0, n - 1)(rng_)); }

    std::string alternation(int depth) {
        std::string s = sequence(depth);
        int alternatives = pick(depth ? 3 : 4) == 0 ? 1 + pick(2) : 0;
        for (int i = 0; i < alternatives; ++i) s += "|" + sequence(depth);
        return s;
    }

    std::string sequence(int depth) {
        std::string s;
        int n = pick(4) + (depth == 0 ? 1 : 0);
        for (int i = 0; i < n; ++i) s += piece(depth);
        return s;
    }

    std::string piece(int depth) {
        std::string a = atom(depth);
        if (a.empty()) return a;
        bool quantifiable = a[0] != '^' && a[0] != '$' && a != "\\b" && a != "\\B" && a != "\\A" && a != "\\z" &&
                            a.rfind("(?=", 0) != 0 && a.rfind("(?!", 0) != 0;
        if (quantifiable && pick(3) == 0) a += kQuantifiers[pick(std::size(kQuantifiers))];
        return a;
    }

    // An atom that always consumes a character.
    std::string consuming() {
        switch (pick(4)) {
        case 0: return kLiterals[pick(std::size(kLiterals))];
        case 1: return ".";
        case 2: return charClass();
        default: return kEscapes[pick(std::size(kEscapes))];
        }
    }

    std::string charClass() {
        std::string s = pick(4) == 0 ? "[^" : "[";
        int n = 1 + pick(3);
        for (int i = 0; i < n; ++i) {
            const char* item = kClassItems[pick(std::size(kClassItems))];
            s += item[0] == '[' ? std::string("[") + item + "]" : std::string(item);
        }
        if (!ci_ && pick(8) == 0) s += "&&[^a]";
        return s + "]";
    }

    std::string atom(int depth) {
        int r = pick(depth >= 3 ? 6 : 12);
        switch (r) {
        case 0:
        case 1:
        case 2:
        case 3: return kLiterals[pick(std::size(kLiterals))];
        case 4: return pick(2) ? "." : charClass();
        case 5: return pick(2) ? kEscapes[pick(std::size(kEscapes))] : kAnchors[pick(std::size(kAnchors))];
        case 6: return "(" + alternation(depth + 1) + ")";
        case 7: return "(?:" + alternation(depth + 1) + ")";
        case 8: {
            bool outer = ci_;
            ci_ = true;
            std::string body = alternation(depth + 1);
            ci_ = outer;
            return "(?i:" + body + ")";
        }
        case 9: return (pick(2) ? "(?=" : "(?!") + consuming() + sequence(depth + 1) + ")";
        case 10: return "(" + consuming() + ")";
        default: return charClass();
        }
    }

    std::mt19937& rng_;
    bool ci_ = false;
};

inline bool nullable(const RegexNode* n) {
    switch (n->kind) {
    case RegexNode::Char:
    case RegexNode::AnyChar:
    case RegexNode::AnyButNewline:
    case RegexNode::Set: return false;
    case RegexNode::Concat: return nullable(n->left) && nullable(n->right);
    case RegexNode::Alternation: return nullable(n->left) || nullable(n->right);
    case RegexNode::Plus:
    case RegexNode::LazyPlus:
    case RegexNode::Capture: return nullable(n->left);
    case RegexNode::Repeat:
    case RegexNode::LazyRepeat: return n->repeatMin() == 0 || nullable(n->left);
    default: return true;
    }
}

}  // namespace pattern_gen

// Whether some loop of the tree has a body that can match the empty string.
inline bool hasEmptyLoop(const RegexNode* n) {
    using pattern_gen::nullable;
    if (!n) return false;
    bool loop = n->kind == RegexNode::Star || n->kind == RegexNode::LazyStar || n->kind == RegexNode::Plus ||
                n->kind == RegexNode::LazyPlus ||
                ((n->kind == RegexNode::Repeat || n->kind == RegexNode::LazyRepeat) &&
                 (n->repeatMax() == 0 || n->repeatMax() > 1));
    if (loop && nullable(n->left)) return true;
    if (n->kind == RegexNode::Char || n->kind == RegexNode::Set || n->kind == RegexNode::Assert) return false;
    return hasEmptyLoop(n->left) || hasEmptyLoop(n->right);
}

namespace pattern_gen {}  // namespace pattern_gen

inline std::string generatePattern(std::mt19937& rng) { return pattern_gen::Generator(rng).pattern(); }
inline std::string generateSubject(std::mt19937& rng) { return pattern_gen::Generator(rng).subject(); }
