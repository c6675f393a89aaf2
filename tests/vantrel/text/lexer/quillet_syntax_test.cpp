/*
 * Checks the parsing of one syntax text into a SyntaxDefinition, before any reference to another
 * context or file is resolved. The tests pass a body to parse or parse_error, which put the YAML
 * header in front, and then compare the fields, the rules, the names given to inline contexts or
 * the error message. Nothing is read from disk, and the tests share no state.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/parse_exception.h"
#include "vantrel/text/lexer/quillet_lexer.h"

namespace {

SyntaxDefinition parse(const std::string& body) {
    SyntaxDefinition definition;
    parse_quillet_syntax("%YAML 1.2\n---\n" + body, "Packages/Test/Test.quillet-syntax", definition);
    return definition;
}

// Turns a ParseException into its text, so that a case that parses without error shows up as a
// mismatch with "no error". Other exceptions are not caught and fail the test.
std::string parse_error(const std::string& body) {
    try {
        parse(body);
    } catch (const ParseException& e) {
        return e.what();
    }
    return "no error";
}

// Drops the positions, so that tests can compare targets by name alone.
std::vector<std::string> target_names(const RuleDefinition& rule) {
    std::vector<std::string> names;
    for (const positioned_string& t : rule.targets) names.push_back(t.str);
    return names;
}

// The message is compared in full, with its position where the parser gives one.
struct error_case {
    const char* body;
    const char* message;
};

// Some errors come without a position, and the comparison is exact, so a change to wording,
// spelling or position in the parser has to be made here too. A capture index of 257 is refused
// with the same message as one that is not a number. A push list that starts with a name must hold
// names throughout, so the inline context after b is an error. Inside with_prototype the meta keys
// are not accepted as entries.
TEST(QuilletSyntax, ErrorsCarryTheirMessageAndPosition) {
    // Lines in messages count from 1 and include the two header lines.
    const error_case cases[] = {
        {"name: x\ncontexts: {main: []}\n", "missing required key scope"},
        {"scope: source.x\n", "missing required key contexts"},
        {"scope: source.x\ncontexts:\n  other: []\n", "missing main context at line 5 column 3"},
        {"- a\n", "top level value must be a map at line 3 column 1"},
        {"scope: source.x\nvariables: [a]\ncontexts: {main: []}\n", "variables must be a map at line 4 column 12"},
        {"scope: source.x\nvariables: {a: [b]}\ncontexts: {main: []}\n", "variable values must be strings"},
        {"scope: source.x\ncontexts: [main]\n", "contexts must be a map at line 4 column 11"},
        {"scope: source.x\ncontexts: {main: [], 'a:b': []}\n", "context names may not include \":\""},
        {"scope: source.x\ncontexts: {main: [], 'a#b': []}\n", "context names may not include \"#\""},
        {"scope: source.x\ncontexts: {main: [], 'a$b': []}\n", "context names may not include \"$\""},
        {"scope: source.x\ncontexts:\n  main: x\n", "patterns must be a vector at line 5 column 9"},
        {"scope: source.x\ncontexts:\n  main:\n    - {match: a, include: b}\n",
         "must specify match or include, not both at line 6 column 7"},
        {"scope: source.x\ncontexts:\n  main:\n    - {scope: a}\n", "expected match or include at line 6 column 7"},
        {"scope: source.x\ncontexts:\n  main:\n    - {include: [a]}\n", "include must be a string at line 6 column 7"},
        {"scope: source.x\ncontexts:\n  main:\n    - {match: 12}\n", "invalid type for match at line 6 column 15"},
        {"scope: source.x\ncontexts:\n  main:\n    - {match: a, push: {x: y}}\n",
         "unexpected action type, expected string or a list of strings at line 6 column 24"},
        {"scope: source.x\ncontexts:\n  main:\n    - {match: a, push: [b, [{match: c}]]}\n",
         "unexpected action type, expected string or a list of strings at line 6 column 24"},
        {"scope: source.x\ncontexts:\n  main:\n    - {match: a, captures: {x: s}}\n",
         "bad capture index at line 6 column 7"},
        {"scope: source.x\ncontexts:\n  main:\n    - {match: a, captures: {257: s}}\n",
         "bad capture index at line 6 column 7"},
        {"scope: source.x\ncontexts:\n  main:\n    - {match: a, captures: {1: [s]}}\n",
         "capture scope must be a string at line 6 column 7"},
        {"scope: source.x\ncontexts:\n  main:\n    - {meta-scope: a}\n",
         "expected meta_scope, not meta-scope at line 6 column 7"},
        {"scope: source.x\ncontexts:\n  main:\n    - {meta-content-scope: a}\n",
         "expected meta_scontent_cope, not meta-content-scope at line 6 column 7"},
        {"scope: source.x\ncontexts:\n  main:\n    - {match: a, push: b, with_prototype: [{meta_scope: c}]}\n",
         "expected match or include at line 6 column 44"},
    };
    for (const error_case& c : cases) EXPECT_EQ(parse_error(c.body), c.message) << c.body;
}

TEST(QuilletSyntax, YamlFailureNamesTheFileAndPlace) {
    EXPECT_EQ(parse_error("scope: [a\n"), "Error trying to parse quillet-syntax: end of sequence flow not found in "
                                          "Packages/Test/Test.quillet-syntax:4:1");
}

TEST(QuilletSyntax, ReadsHeaderFieldsWithPositions) {
    SyntaxDefinition d = parse("name: Demo\n"
                               "scope: source.demo\n"
                               "first_line_match: ^#!demo\n"
                               "hidden: [wrong type]\n"
                               "file_extensions: [dm, 3, dx]\n"
                               "variables: {ident: '[a-z]+'}\n"
                               "contexts: {main: []}\n");
    EXPECT_EQ(d.name, (positioned_string{"Demo", {2, 6}}));
    EXPECT_EQ(d.scope.str, "source.demo");
    EXPECT_EQ(d.first_line_match.str, "^#!demo");
    // A value of the wrong type for hidden raises no error and leaves the flag false.
    EXPECT_FALSE(d.hidden);
    // The number 3 leaves an empty entry and ends the list, so dx after it is not read and two
    // entries remain.
    ASSERT_EQ(d.file_extensions.size(), 2u);
    EXPECT_EQ(d.file_extensions[0].str, "dm");
    EXPECT_EQ(d.file_extensions[1].str, "");
    // The column is that of the opening quote, although the stored string comes without its
    // quotes.
    EXPECT_EQ(d.variables.at("ident"), (positioned_string{"[a-z]+", {7, 19}}));
}

// Covers entries that combine several keys, where the order in which the parser looks at them
// decides the result.
TEST(QuilletSyntax, PatternsBecomeRules) {
    SyntaxDefinition d = parse("scope: source.x\n"
                               "contexts:\n"
                               "  main:\n"
                               "    - meta_scope: meta.main\n"
                               "      match: ignored\n"
                               "    - meta_content_scope: meta.inner\n"
                               "    - match: a\n"
                               "      pop: false\n"
                               "      push: [one, two]\n"
                               "    - match: b\n"
                               "      captures: {1: first, 03: third}\n"
                               "      pop: true\n"
                               "      set: one\n"
                               "    - match: c\n"
                               "      set: two\n"
                               "      with_prototype:\n"
                               "        - include: one\n"
                               "    - include: one\n"
                               "  one: [{meta_include_prototype: false}]\n"
                               "  two: []\n");
    const ContextDefinition& main = d.contexts.at("main");
    EXPECT_EQ(main.meta_scope.str, "meta.main");
    EXPECT_EQ(main.meta_content_scope.str, "meta.inner");
    // The entry that has both meta_scope and match sets the meta scope and makes no rule, so four
    // remain: a, b, c and the include.
    ASSERT_EQ(main.rules.size(), 4u);

    // A pop of false does not count as an action, so the push beside it stands.
    EXPECT_EQ(main.rules[0].action, action_push);
    EXPECT_EQ(target_names(main.rules[0]), (std::vector<std::string>{"one", "two"}));

    const RuleDefinition& b = main.rules[1];
    // A pop of true takes precedence over the set in the same entry, and its target is dropped.
    EXPECT_EQ(b.action, action_pop);
    EXPECT_TRUE(b.targets.empty());
    // The list is as long as the highest index plus one. Index 03 is read as 3, which gives four
    // entries, and those not named, such as 2, stay empty.
    ASSERT_EQ(b.captures.size(), 4u);
    EXPECT_EQ(b.captures[1].str, "first");
    EXPECT_EQ(b.captures[2].str, "");
    EXPECT_EQ(b.captures[3].str, "third");

    EXPECT_EQ(main.rules[2].action, action_set);
    ASSERT_EQ(main.rules[2].with_prototype.size(), 1u);
    EXPECT_TRUE(main.rules[2].with_prototype[0].is_include);

    EXPECT_TRUE(main.rules[3].is_include);
    EXPECT_EQ(main.rules[3].include, (positioned_string{"one", {19, 15}}));
    EXPECT_FALSE(d.contexts.at("one").include_prototype);
    EXPECT_TRUE(d.contexts.at("two").include_prototype);
}

// An inline context takes its number before its own rules are read, so the one nested inside
// #anon_main_0 gets 1 and its next sibling gets 2. A list of lists gives one context for each
// inner list, while a list of maps, as under set, is a single context. User names may not contain
// #, so these names cannot clash with them.
TEST(QuilletSyntax, InlineContextsAreNamedDepthFirst) {
    SyntaxDefinition d = parse("scope: source.x\n"
                               "contexts:\n"
                               "  main:\n"
                               "    - match: a\n"
                               "      push:\n"
                               "        - - match: b\n"
                               "            push:\n"
                               "              - match: c\n"
                               "                pop: true\n"
                               "        - - match: d\n"
                               "            pop: true\n"
                               "    - match: e\n"
                               "      set:\n"
                               "        - match: f\n"
                               "          pop: true\n"
                               "  other:\n"
                               "    - match: g\n"
                               "      push: [{match: h, pop: true}]\n");
    const ContextDefinition& main = d.contexts.at("main");
    EXPECT_EQ(target_names(main.rules[0]), (std::vector<std::string>{"#anon_main_0", "#anon_main_2"}));
    EXPECT_EQ(target_names(main.rules[1]), (std::vector<std::string>{"#anon_main_3"}));
    EXPECT_EQ(target_names(d.contexts.at("#anon_main_0").rules[0]), (std::vector<std::string>{"#anon_main_1"}));
    EXPECT_EQ(d.contexts.at("#anon_main_1").rules[0].match.str, "c");
    EXPECT_EQ(d.contexts.at("#anon_main_2").rules[0].match.str, "d");
    // Numbering starts again at 0 for each named context.
    EXPECT_EQ(target_names(d.contexts.at("other").rules[0]), (std::vector<std::string>{"#anon_other_0"}));
    // The two named contexts, four inline ones from main and one from other make seven.
    EXPECT_EQ(d.contexts.size(), 7u);
}

// Contexts that the prototype reaches, by include or by push, get no prototype of their own.
// Otherwise comment-body would receive the # rule and could push itself from within a comment.
// Inline contexts such as #anon_main_0 do receive it.
TEST(QuilletSyntax, PrototypeSkipsWhatThePrototypeUses) {
    SyntaxDefinition d = parse("scope: source.x\n"
                               "contexts:\n"
                               "  prototype:\n"
                               "    - include: comments\n"
                               "  comments:\n"
                               "    - match: '#'\n"
                               "      push: comment-body\n"
                               "  comment-body:\n"
                               "    - match: $\n"
                               "      pop: true\n"
                               "  main:\n"
                               "    - match: x\n"
                               "      push: [{match: y, pop: true}]\n"
                               "  string:\n"
                               "    - meta_include_prototype: true\n"
                               "    - meta_include_prototype: false\n");
    for (const char* name : {"prototype", "comments", "comment-body", "string"})
        EXPECT_EQ(d.contexts.at(name).prototype, "") << name;
    for (const char* name : {"main", "#anon_main_0"}) EXPECT_EQ(d.contexts.at(name).prototype, "prototype") << name;
    // The key is given twice in string, first true and then false, and the later entry decides.
    EXPECT_FALSE(d.contexts.at("string").include_prototype);
}

}  // namespace
