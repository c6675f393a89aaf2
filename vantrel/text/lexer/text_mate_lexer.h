// .tmLanguage grammars (XML property lists) read and converted into the same definition form that
// .quillet-syntax files produce, so that one linker and one lexer serve both.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/arena.h"
#include "core/substring.h"
#include "core/usubstring.h"
#include "vantrel/text/lexer/syntax_definition.h"

class resource_access;
namespace boost {
class any;
}

// One rule of a grammar: a match, an include, a begin/end pair or a list of patterns. Texts live
// in the grammar's arena.
struct TextMateRule {
    enum kind_t { match_rule, include_rule, begin_end_rule, patterns_rule };

    kind_t kind = match_rule;
    usubstring match;                 // match rule
    substring name;                   // match and begin/end rules
    std::vector<substring> captures;  // match rule, by group number
    std::string include;              // include rule
    usubstring begin, end;            // begin/end rule
    substring contentName;
    std::vector<substring> begin_captures, end_captures;
    std::vector<std::shared_ptr<TextMateRule>> patterns;  // begin/end and patterns rules
    bool applyEndPatternLast = false;
};

using TextMateRulePtr = std::shared_ptr<TextMateRule>;

struct TextMateGrammar {
    TextMateGrammar();
    TextMateGrammar(const TextMateGrammar&) = delete;
    TextMateGrammar& operator=(const TextMateGrammar&) = delete;

    std::string name, scopeName, firstLineMatch, foldingStartMarker, foldingStopMarker;
    std::vector<std::string> fileTypes;
    std::vector<TextMateRulePtr> patterns;
    std::map<std::string, TextMateRulePtr> repository;
    bool hidden = false;
    arena arena_;

    // Throws ParseException for an include of an unknown "$" name.
    void toDefinition(SyntaxDefinition& definition) const;
};

// Reads the grammar at path through the property-list cache. Throws ParseException.
void load_text_mate_grammar(resource_access& resources, const std::string& path, TextMateGrammar& grammar);
// The grammar from the root dictionary of its property list.
void read_text_mate_grammar(const boost::any& root, TextMateGrammar& grammar);
// A rule from its dictionary, its texts copied into a; null (and logged) for a dictionary of no
// known kind.
TextMateRulePtr parseRule(const boost::any& value, arena& a);
