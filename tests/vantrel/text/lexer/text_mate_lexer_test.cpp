/*
 * Checks the conversion of TextMate grammars into the lexer's SyntaxDefinition. Small helpers
 * assemble property list XML from fragments, and convert runs it through parse_plist_xml,
 * read_text_mate_grammar and toDefinition. The tests then look at the contexts and rules that come
 * out, at the message of the ParseException when a grammar is rejected, and at what is logged
 * through a recording_listener. Several expectations depend on the order in which contexts are
 * created, because anonymous contexts are numbered.
 */
#include "vantrel/text/lexer/text_mate_lexer.h"

#include <gtest/gtest.h>

#include <string>

#include "core/parse_exception.h"
#include "support/recording_listener.h"
#include "vantrel/text/lexer/plist.h"

namespace {

std::string plist(const std::string& dict_body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" + dict_body +
           "</dict></plist>\n";
}

// Reads and converts a grammar given as the body of its root dictionary.
SyntaxDefinition convert(const std::string& dict_body) {
    // The text, the storage and the parsed root all stay alive until toDefinition has returned;
    // only the finished definition leaves the function.
    std::string text = plist(dict_body);
    PlistStorage storage;
    boost::any root;
    parse_plist_xml("Test.tmLanguage", text.data(), root, storage);
    TextMateGrammar grammar;
    read_text_mate_grammar(root, grammar);
    SyntaxDefinition definition;
    grammar.toDefinition(definition);
    return definition;
}

std::string convert_error(const std::string& dict_body) {
    try {
        convert(dict_body);
    } catch (const ParseException& e) {
        return e.what();
    }
    // A grammar that converts without failing shows up as a readable mismatch against the expected
    // message.
    return "no error";
}

// The two root keys that the other fragments build on; without the name, conversion stops with
// "Expected key name".
const std::string named = "<key>name</key><string>T</string><key>scopeName</key><string>source.t</string>";

std::string patterns(const std::string& rules) { return named + "<key>patterns</key><array>" + rules + "</array>"; }

std::vector<std::string> captures(const RuleDefinition& rule) {
    // The position in the list is the group number, so entry 0 stands for the whole match and
    // groups without a scope give empty strings.
    std::vector<std::string> out;
    for (const positioned_string& c : rule.captures) out.push_back(c.str);
    return out;
}

TEST(TextMateGrammar, Errors) {
    // Each body breaks one rule of the format. A begin needs an end, and "while" does not replace
    // it. A capture dictionary may hold nothing besides its name, and its key may not be negative.
    // The boolean for applyEndPatternLast fails because that key is read as an integer, as the
    // value 1 in the last test shows.
    const std::pair<std::string, const char*> cases[] = {
        {"<key>scopeName</key><string>source.t</string>", "Expected key name"},
        {named + "<key>firstLineMatch</key><integer>1</integer>", "Wrong type for key firstLineMatch expected string"},
        {named + "<key>hidden</key><string>yes</string>", "Wrong type for key hidden expected bool"},
        {named + "<key>fileTypes</key><array><string>t</string><integer>2</integer></array>",
         "boost::bad_any_cast: failed conversion using boost::any_cast"},
        {patterns("<dict><key>begin</key><string>a</string><key>while</key><string>b</string></dict>"),
         "Expected key end"},
        {patterns("<dict><key>match</key><string>a</string><key>captures</key><dict><key>1</key><dict>"
                  "<key>name</key><string>x</string><key>other</key><string>y</string></dict></dict></dict>"),
         "Unexpected capture value"},
        {patterns("<dict><key>match</key><string>a</string><key>captures</key><dict><key>-1</key><dict>"
                  "<key>name</key><string>x</string></dict></dict></dict>"),
         "Unexpected key value"},
        {patterns("<dict><key>begin</key><string>a</string><key>end</key><string>b</string>"
                  "<key>applyEndPatternLast</key><true/></dict>"),
         "boost::bad_any_cast: failed conversion using boost::any_cast"},
        {patterns("<string>not a rule</string>"), "boost::bad_any_cast: failed conversion using boost::any_cast"},
        {patterns("<dict><key>include</key><string>$other</string></dict>"), "Unknown include $other"},
    };
    for (const auto& [body, message] : cases) EXPECT_EQ(convert_error(body), message) << body;
}

std::string capture_rule(const std::string& kind, const std::string& pattern, const std::string& keys) {
    // Group 1 is always given a scope next to the number under test, so a case can show that
    // dropping the large number leaves the valid one in place.
    std::string table;
    for (const std::string& key : {std::string("1"), keys})
        table += "<key>" + key + "</key><dict><key>name</key><string>s" + key + "</string></dict>";
    // The end pattern has exactly one group. The shared captures apply to both patterns, so a
    // number that fits the begin pattern can still be too large for the end.
    return "<dict><key>" + kind + "</key><string>" + pattern + "</string>" +
           (kind == "begin" ? "<key>end</key><string>(e)</string>" : "") + "<key>captures</key><dict>" + table +
           "</dict></dict>";
}

// Capture numbers beyond any group of the pattern are dropped instead of sizing the list.
TEST(TextMateGrammar, LargeCaptureNumbersNeverSizeTheList) {
    std::string many_groups;
    for (int i = 0; i < 300; ++i) many_groups += "(x)";
    struct capture_case {
        std::string rule;
        std::vector<size_t> sizes;  // of the captures of each rule made
    };
    // A list is one longer than its highest kept number, because entry 0 is the whole match. With
    // two groups, 257 is dropped and group 1 leaves size 2, while 256 is kept and gives 257. A
    // number above 256 stays only if the pattern has that many groups, as 300 does. In the begin
    // case 299 fits the 300 groups of the pushing rule but not the single group of "(e)", which
    // gives 300 and 2. The number too big for an integer is dropped as well.
    const capture_case cases[] = {
        {capture_rule("match", "(a)(b)", "2000000000"), {2}},
        {capture_rule("match", "(a)(b)", "9999999999999999999999"), {2}},
        {capture_rule("match", "(a)(b)", "257"), {2}},
        // Up to 256 the list follows the numbers, as ever.
        {capture_rule("match", "(a)", "256"), {257}},
        {capture_rule("match", many_groups, "300"), {301}},
        {capture_rule("begin", many_groups, "299"), {300, 2}},
        // A pattern that does not compile has no groups to fill.
        {capture_rule("match", "(a", "1000"), {2}},
    };
    for (const capture_case& c : cases) {
        const SyntaxDefinition d = convert(patterns(c.rule));
        std::vector<size_t> sizes;
        // The rules of main come first; a begin rule's pop lives in its anonymous context and is
        // added by the second loop, matching the order in sizes.
        for (const RuleDefinition& rule : d.contexts.at("main").rules) sizes.push_back(rule.captures.size());
        for (const auto& [name, context] : d.contexts)
            if (name != "main")
                for (const RuleDefinition& rule : context.rules) sizes.push_back(rule.captures.size());
        EXPECT_EQ(sizes, c.sizes) << c.rule.substr(0, 80);
        // Dropping a number must not disturb the scope of group 1.
        EXPECT_EQ(d.contexts.at("main").rules.at(0).captures.at(1).str, "s1");
    }
}

TEST(TextMateGrammar, AFailingRuleIsLoggedWithItsKey) {
    recording_listener log;
    add_log_listener(&log);
    // The capture value is a string where a dictionary is expected, which makes this inner rule
    // fail while its parent is well formed.
    const std::string bad_capture = "<dict><key>match</key><string>q</string><key>captures</key><dict><key>1</key>"
                                    "<string>not a dictionary</string></dict></dict>";
    // convert_error catches the exception, so the line that removes the listener is reached before
    // log goes out of scope.
    const std::string error = convert_error(
        patterns("<dict><key>begin</key><string>a</string><key>end</key><string>b</string><key>patterns</key>"
                 "<array>" +
                 bad_capture + "</array></dict>"));
    remove_log_listener(&log);
    EXPECT_EQ(error, "Unexpected capture value");
    // One line, for the innermost rule: its parents only pass the failure on.
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].function, "parseRule");
    EXPECT_NE(log.lines[0].text.find("key captures of rule "), std::string::npos) << log.lines[0].text;
    // Only the inner rule contains a "q", so finding it shows that the log names that rule and not
    // the parent with patterns "a" and "b".
    EXPECT_NE(log.lines[0].text.find("q"), std::string::npos) << log.lines[0].text;
    EXPECT_NE(log.lines[0].text.find("Unexpected capture value"), std::string::npos) << log.lines[0].text;
}

TEST(TextMateGrammar, RuleKindsAndIncludes) {
    recording_listener log;
    add_log_listener(&log);
    // The first rule has both match and begin, and match wins. The second has only a name, so it
    // is logged and skipped. The third has only patterns, so its five includes are placed directly
    // into main.
    const SyntaxDefinition d = convert(
        named +
        "<key>fileTypes</key><array><string>t</string><string>tt</string></array>"
        "<key>firstLineMatch</key><string>^#!t</string><key>foldingStartMarker</key><string>\\{</string>"
        "<key>patterns</key><array>"
        "<dict><key>match</key><string>m</string><key>begin</key><string>ignored</string>"
        "<key>name</key><string>keyword.m</string></dict>"
        "<dict><key>name</key><string>nothing.else</string></dict>"
        "<dict><key>patterns</key><array>"
        "<dict><key>include</key><string>$self</string></dict>"
        "<dict><key>include</key><string>$base</string></dict>"
        "<dict><key>include</key><string>#value.list/a:b#c</string></dict>"
        "<dict><key>include</key><string>source.other</string></dict>"
        "<dict><key>include</key><string>source.other#item.one</string></dict>"
        "</array></dict></array>"
        "<key>repository</key><dict><key>value.list/a:b#c</key><dict><key>match</key><string>v</string></dict></dict>");
    remove_log_listener(&log);
    EXPECT_EQ(d.name.str, "T");
    EXPECT_EQ(d.scope.str, "source.t");
    EXPECT_EQ(d.first_line_match.str, "^#!t");
    ASSERT_EQ(d.file_extensions.size(), 2u);
    // Strings from a property list carry no source position, which is stored as -1 for both
    // fields.
    EXPECT_EQ(d.file_extensions[1], (positioned_string{"tt", {-1, -1}}));

    const ContextDefinition& main = d.contexts.at("main");
    EXPECT_FALSE(main.include_prototype);
    // One match rule plus five includes; neither the skipped rule nor the patterns wrapper leaves
    // an entry.
    ASSERT_EQ(main.rules.size(), 6u);
    EXPECT_EQ(main.rules[0].match.str, "m");
    EXPECT_EQ(main.rules[0].scope.str, "keyword.m");
    // Repository names get a leading dot, and special characters are escaped with one: "." becomes
    // "..", "/" becomes ".s", ":" becomes ".c" and "#" becomes ".h". So "value.list/a:b#c" turns
    // into ".value..list.sa.cb.hc". In "source.other#item.one" only the part after "#" is
    // rewritten, as the scope before it is no context name.
    const char* includes[] = {"main", "$top_level_main", ".value..list.sa.cb.hc", "scope:source.other",
                              "scope:source.other#.item..one"};
    for (size_t i = 0; i < 5; ++i) {
        // Offset by one because the match rule is at index 0.
        EXPECT_TRUE(main.rules[i + 1].is_include);
        EXPECT_EQ(main.rules[i + 1].include.str, includes[i]);
    }
    // The repository key goes through the same escaping as the include, otherwise the include
    // would name a context that does not exist.
    EXPECT_EQ(d.contexts.at(".value..list.sa.cb.hc").rules.at(0).match.str, "v");
    // Just the rule without a kind is reported; the folding marker adds no log line.
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(
        log.texts()[0].rfind("unexpected rule type, was expecting one of match, include, begin or patterns, got: ", 0),
        0u);
}

TEST(TextMateGrammar, BeginEndRulesBecomeAnonymousContexts) {
    // An opening fragment only; each use appends the scope and the closing tags.
    const std::string capture = "<dict><key>name</key><string>";
    // The repository is appended after patterns has closed its array, which makes it a key of the
    // root dictionary. The entities in the outer rule reach the definition as plain "<" and ">".
    const SyntaxDefinition d =
        convert(patterns("<dict><key>begin</key><string>(&lt;)(x)</string><key>end</key><string>(&gt;)(y)</string>"
                         "<key>name</key><string>meta.tag</string><key>contentName</key><string>tag.body</string>"
                         "<key>captures</key><dict><key>1</key>" +
                         capture + "c1</string></dict><key>2</key>" + capture +
                         "c2</string></dict></dict>"
                         "<key>beginCaptures</key><dict><key>1</key>" +
                         capture +
                         "b1</string></dict></dict>"
                         "<key>patterns</key><array>"
                         "<dict><key>begin</key><string>\\(</string><key>end</key><string>\\)</string>"
                         "<key>applyEndPatternLast</key><integer>1</integer>"
                         "<key>patterns</key><array><dict><key>match</key><string>q</string></dict></array></dict>"
                         "</array></dict>"
                         "<dict><key>begin</key><string>a</string><key>end</key><string>b</string></dict>") +
                "<key>repository</key><dict><key>r</key><dict><key>begin</key><string>c</string>"
                "<key>end</key><string>d</string></dict></dict>");
    const ContextDefinition& main = d.contexts.at("main");
    ASSERT_EQ(main.rules.size(), 2u);
    const RuleDefinition& push = main.rules[0];
    EXPECT_EQ(push.action, action_push);
    EXPECT_EQ(push.match.str, "(<)(x)");
    // The rule's name becomes the meta scope of the pushed context, so the pushing rule has no
    // scope of its own.
    EXPECT_EQ(push.scope.str, "");
    // beginCaptures replaces captures as a whole instead of merging with it: c2 is gone here,
    // while the end pattern below still gets c1 and c2.
    EXPECT_EQ(captures(push), (std::vector<std::string>{"", "b1"}));
    ASSERT_EQ(push.targets.size(), 1u);
    // The number is the count of contexts that exist when the name is made. With only main present
    // that is 1, and the nested rule then gets 2.
    EXPECT_EQ(push.targets[0].str, "#anon_1");

    const ContextDefinition& tag = d.contexts.at("#anon_1");
    EXPECT_EQ(tag.meta_scope.str, "meta.tag");
    EXPECT_EQ(tag.meta_content_scope.str, "tag.body");
    ASSERT_EQ(tag.rules.size(), 2u);
    // By default the pop precedes the sub-patterns.
    EXPECT_EQ(tag.rules[0].action, action_pop);
    EXPECT_EQ(captures(tag.rules[0]), (std::vector<std::string>{"", "c1", "c2"}));
    EXPECT_EQ(tag.rules[1].targets.at(0).str, "#anon_2");

    // The pop comes after the sub-patterns when asked to.
    const ContextDefinition& group = d.contexts.at("#anon_2");
    ASSERT_EQ(group.rules.size(), 2u);
    EXPECT_EQ(group.rules[0].match.str, "q");
    EXPECT_EQ(group.rules[1].action, action_pop);

    EXPECT_EQ(main.rules[1].targets.at(0).str, "#anon_3");
    // Repository contexts count too: main, three anonymous contexts and ".r" itself.
    EXPECT_EQ(d.contexts.at(".r").rules.at(0).targets.at(0).str, "#anon_5");
    // There is no "#anon_4": the repository context took that place in the count, so the six are
    // main, ".r" and the anonymous ones numbered 1, 2, 3 and 5.
    EXPECT_EQ(d.contexts.size(), 6u);
}

}  // namespace
