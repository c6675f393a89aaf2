#include "ui/minihtml_css.h"

#include <gtest/gtest.h>

#include <string>

#include "minihtml_test_support.h"

using namespace minihtml;

namespace {

std::string kinds(const char* text) {
    css_tokenizer t{substring(text)};
    std::string out;
    for (css_token k = t.next(); k.kind != css_end; k = t.next()) {
        out += std::to_string(k.kind) + ":" + k.text.str();
        if (k.kind == css_dimension) out += "/" + k.unit.str();
        out += " ";
    }
    return out;
}

TEST(minihtml_css_tokens, kinds_by_table) {
    const std::pair<const char*, const char*> cases[] = {
        {"a-b_c9 -x", "12:a-b_c9 0:  1:- 12:x "},
        {"12 1.5 1. .5", "13:12 0:  13:1.5 0:  13:1 9:. 0:  9:. 13:5 "},
        {"2em 3px 50% 1e3 1e+2x 1ex", "14:2/em 0:  14:3/px 0:  15:50 0:  13:1e3 0:  14:1e+2/x 0:  14:1/ex "},
        {"#fff #-a #--b #1a #", "10:fff 0:  10:-a 0:  10:--b 0:  11:1a 0:  1:# "},
        {"\"a b\" \"open", "2:a b 0:  2:open "},
        {"/* c */a/* d */ /*e*/ b/* open", "12:a 0: /*e*/  12:b "},
        {"{}:;,*.\r!", "3:{ 4:} 6:: 5:; 7:, 8:* 9:. 1:\r 1:! "},
        {"\xC3\xA9t\xC3\xA9", "12:\xC3\xA9t\xC3\xA9 "},
    };
    for (auto& [text, expected] : cases) EXPECT_EQ(kinds(text), expected) << text;
}

TEST(minihtml_css_sheet, heading_rule_and_shorthands) {
    std::vector<css_rule> rules;
    const std::string text = "h1 {display: block; font-size: 2em; font-weight: bold; margin: 0.67em 0;}";
    css_parse_style_sheet(text, rules);
    ASSERT_EQ(rules.size(), 1u);
    EXPECT_EQ(rules[0].selector.element_name, "h1");
    const auto& d = rules[0].declarations;
    ASSERT_EQ(d.size(), 4u);
    EXPECT_EQ(d[0].property, substring("display"));
    EXPECT_EQ(d[0].value_text, substring("block"));
    EXPECT_EQ(d[1].values[0], 2);
    EXPECT_EQ(d[1].units[0], css_em);
    EXPECT_EQ(d[3].values[0], 0.67);
    EXPECT_EQ(d[3].values[2], 0.67);
    EXPECT_EQ(d[3].units[2], css_em);
    EXPECT_EQ(d[3].values[1], 0);
    EXPECT_EQ(d[3].values[3], 0);
    EXPECT_EQ(d[3].units[1], css_px);
}

TEST(minihtml_css_sheet, box_shorthand_forms) {
    struct {
        const char* text;
        double v[4];
    } cases[] = {{"margin: 1px", {1, 1, 1, 1}},         {"margin: 1px 2px", {1, 2, 1, 2}},
                 {"margin: 1px 2px 3px", {1, 2, 3, 2}}, {"margin: 1px 2px 3px 4px 5px", {1, 2, 3, 4}},
                 {"width: 50%", {50, 50, 50, 50}},      {"margin: auto", {0, 0, 0, 0}}};
    for (auto& c : cases) {
        std::vector<css_declaration> d;
        css_parse_declarations(substring(c.text), d);
        ASSERT_EQ(d.size(), 1u) << c.text;
        for (int i = 0; i < 4; ++i) EXPECT_EQ(d[0].values[i], c.v[i]) << c.text << " " << i;
        EXPECT_EQ(d[0].units[0], css_px);
    }
}

TEST(minihtml_css_sheet, groups_comments_and_where_parsing_stops) {
    struct {
        const char* text;
        size_t rules;
    } cases[] = {
        {"b, strong {font-weight:bold}", 2},       {"/* x */ p /* y */ {color: red} q{}", 2},
        {"div p {color: red} p {color: blue}", 0}, {"p {font-family: a, b} q {color: red}", 1},
        {"p {content: \"open} q {color: red}", 1}, {"p {color: red", 1},
        {"p {color: red !important} q {}", 1},     {"", 0},
    };
    for (auto& c : cases) {
        std::vector<css_rule> rules;
        css_parse_style_sheet(substring(c.text), rules);
        EXPECT_EQ(rules.size(), c.rules) << c.text;
    }
    std::vector<css_rule> rules;
    css_parse_style_sheet("b, strong {font-weight:bold; color: #abc}", rules);
    ASSERT_EQ(rules.size(), 2u);
    EXPECT_EQ(rules[1].selector.element_name, "strong");
    ASSERT_EQ(rules[1].declarations.size(), 2u);
    EXPECT_EQ(rules[1].declarations[1].value_text, substring("#abc"));
    std::vector<css_rule> family;
    css_parse_style_sheet("p {font-family: a, b}", family);
    EXPECT_EQ(family[0].declarations[0].value_text, substring("a"));
}

TEST(minihtml_css_sheet, specificity_and_stable_order) {
    struct {
        const char* selector;
        uint32_t specificity;
    } cases[] = {{"p.x#y", 0x10101}, {".a.b", 0x200}, {"p", 0x1}, {"*", 0}, {"#i", 0x10000}, {"*.c", 0x100}};
    for (auto& c : cases) {
        std::vector<css_rule> rules;
        css_parse_style_sheet(std::string(c.selector) + " {}", rules);
        ASSERT_EQ(rules.size(), 1u) << c.selector;
        EXPECT_EQ(rules[0].specificity(), c.specificity) << c.selector;
    }
    std::vector<css_rule> rules;
    css_parse_style_sheet(".x {n:1} p {n:2} q {n:3} * {n:4}", rules);
    css_sort_rules(rules);
    std::string order;
    for (auto& r : rules) order += std::to_string(int(r.declarations[0].values[0]));
    EXPECT_EQ(order, "4231");
}

TEST(minihtml_css_match, ids_names_and_classes) {
    document doc(nullptr, nullptr);
    const std::string html = "<p id=k class=\"  a   b \">x";
    build_document(html, doc);
    const element_node* p = elements_by_tag(doc, doc.intern("p"))[0];
    struct {
        const char* selector;
        bool matches;
    } cases[] = {{"p", true},    {"P", false},    {"*", true},     {"#k", true},     {"#K", false},  {".a", true},
                 {".a.b", true}, {".a.c", false}, {"p.b#k", true}, {"div.a", false}, {".ab", false}, {"p#x", false}};
    for (auto& c : cases) {
        std::vector<css_rule> rules;
        css_parse_style_sheet(std::string(c.selector) + " {}", rules);
        ASSERT_EQ(rules.size(), 1u) << c.selector;
        EXPECT_EQ(rules[0].selector.matches(*p), c.matches) << c.selector;
    }
}

TEST(minihtml_css_numbers, read_in_the_c_locale_and_out_of_range) {
    EXPECT_EQ(css_read_number("1.25"), 1.25);
    EXPECT_EQ(css_read_number("1e-999"), 0);
    EXPECT_TRUE(std::isinf(css_read_number("1e999")));
    EXPECT_EQ(css_read_number("x"), 0);
    EXPECT_EQ(css_read_number(std::string(100, '1')), css_read_number(std::string(63, '1')));
}

}  // namespace
