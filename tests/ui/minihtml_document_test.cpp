#include "ui/minihtml_document.h"

#include <gtest/gtest.h>

#include <string>

#include "minihtml_test_support.h"
#include "support/recording_listener.h"

using namespace minihtml;

namespace {

struct parse_case {
    const char* name;
    std::string html;
    const char* tree;
    const char* log;  // the first logged line, "" for none
};

class minihtml_parse : public ::testing::TestWithParam<parse_case> {};

TEST_P(minihtml_parse, builds_the_tree_and_logs_the_first_error) {
    const parse_case& c = GetParam();
    recording_listener logged;
    add_log_listener(&logged);
    document doc(nullptr, nullptr);
    build_document(c.html, doc);
    remove_log_listener(&logged);
    EXPECT_EQ(dump(doc), c.tree);
    if (*c.log) {
        ASSERT_FALSE(logged.lines.empty());
        EXPECT_EQ(logged.lines[0].text, c.log);
    } else {
        EXPECT_EQ(logged.texts(), std::vector<std::string>{});
    }
}

INSTANTIATE_TEST_SUITE_P(
    cases, minihtml_parse,
    ::testing::Values(
        parse_case{"empty", "", "html", ""}, parse_case{"blank", " \t\r\n ", "html", ""},
        parse_case{"text", "Hello", "html(body('Hello'))", ""},
        parse_case{"paragraph", "<p>a</p>", "html(body(p('a')))", ""},
        parse_case{"case_folded", "<P>x</p>y", "html(body(p('x') 'y'))", ""},
        parse_case{"void_br", "<br>text", "html(body(br 'text'))", ""},
        parse_case{"void_img", "<img src=a>text", "html(body(img[src=a] 'text'))", ""},
        parse_case{"slash_in_name", "<br/>text", "html(body(br/('text')))", ""},
        parse_case{"slash_attribute", "<br />t", "html(body(br[/=] 't'))", ""},
        parse_case{"attribute_case", "<a HREF=x>l</a>", "html(body(a[HREF=x]('l')))", ""},
        parse_case{"quoted", "<a href=\"x y\" id=k>l", "html(body(a[href=x y][id=k]('l')))", ""},
        parse_case{"later_value_wins", "<a id=1 id=2>", "html(body(a[id=2]))", ""},
        parse_case{"entities", "a &amp; b", "html(body('a ' '&' ' b'))", ""},
        parse_case{"nbsp", "&nbsp;", "html(body('\xC2\xA0'))", ""},
        parse_case{"unknown_entity", "x&copy;y", "html(body('x'))", "Parse Error: copy; code: Unknown entity"},
        parse_case{"lone_ampersand", "& b", "html(body('&' ' ' 'b'))", ""},
        parse_case{"ampersand_lt", "&<b>", "html(body('&' '<' 'b>'))", ""},
        parse_case{"reference_ended_by_blank", "x&amp y", "html(body('x'))", "Parse Error: amp  code: Unknown entity"},
        parse_case{"numeric_reference", "x&#33;", "html(body('x'))", "Parse Error: #33; code: Unexpected character"},
        parse_case{"entity_not_in_attribute", "<a href=a&amp;b>", "html(body(a[href=a&amp;b]))", ""},
        parse_case{"mismatch_stops_silently", "<p>one</div>two", "html(body(p('one')))", ""},
        parse_case{"open_at_end", "<b>bold", "html(body(b('bold')))", ""},
        parse_case{"eof_in_tag", "<b", "html", "Parse Error:  code: Unexpected EOF"},
        parse_case{"single_quote", "<p class='x'>text", "html(body(p))",
                   "Parse Error: 'x'>text code: Unexpected character"},
        parse_case{"nul", std::string("a\0b", 3), "html", "Parse Error: \\x00b code: Unexpected NULL"},
        parse_case{"lt_then_blank", "a < b", "html(body('a '))", "Parse Error:  b code: Unexpected character"},
        parse_case{"end_tag_before_root", "</p>x", "html", ""},
        parse_case{"root_closed", "<html>a</html>b", "html(body('a'))", ""},
        parse_case{"explicit_structure", "<html><head></head><body>x</body></html>", "html(head body('x'))", ""},
        parse_case{"body_inside_head", "<head><style>p{}</style></head>x", "html(head(body(style('p{}'))))", ""},
        parse_case{"head_keeps_phase", "<head><b>x", "html(head(body(b('x'))))", ""},
        parse_case{"whitespace_in_body", "<p>a</p> <p>b</p>", "html(body(p('a') ' ' p('b')))", ""},
        parse_case{"end_tag_attributes", "<p>a</p id=z>", "html(body(p[id=z]('a')))", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(minihtml_parse_limits, deep_nesting_stops_the_tree_and_tears_down_without_recursion) {
    std::string html;
    for (int i = 0; i < 100000; ++i) html += "<b>";
    html += "x";
    recording_listener logged;
    add_log_listener(&logged);
    auto doc = std::make_unique<document>(nullptr, nullptr);
    build_document(html, *doc);
    remove_log_listener(&logged);
    int depth = 0;
    for (const element_node* e = doc->root(); e; ++depth)
        e = e->children.empty() || !e->children.back()->is_element
                ? nullptr
                : static_cast<element_node*>(e->children.back().get());
    EXPECT_EQ(depth, max_nesting_depth);
    ASSERT_EQ(logged.lines.size(), 1u);
    EXPECT_NE(logged.lines[0].text.find("nested deeper"), std::string::npos);
    doc.reset();
}

TEST(minihtml_parse_limits, errors_log_bounded_lines) {
    std::string html = "<p>";
    html += std::string(100000, '\0');
    recording_listener logged;
    add_log_listener(&logged);
    document doc(nullptr, nullptr);
    build_document(html, doc);
    remove_log_listener(&logged);
    EXPECT_LE(logged.lines.size(), 16u);
    for (auto& l : logged.lines) EXPECT_LT(l.text.size(), 320u);
    EXPECT_EQ(dump(doc), "html(body(p))");
}

TEST(minihtml_parse_limits, attributes_after_an_error_reach_no_element) {
    document doc(nullptr, nullptr);
    build_document("<a href=good>x<<a href=evil>", doc);
    EXPECT_EQ(dump(doc), "html(body(a[href=good]('x')))");
}

TEST(minihtml_names, equal_names_give_one_record_and_known_names_are_fixed) {
    document doc(nullptr, nullptr);
    EXPECT_EQ(doc.intern("body"), names::body);
    EXPECT_EQ(doc.intern("src"), names::src);
    const atom x = doc.intern("x-name");
    EXPECT_EQ(doc.intern(std::string("x-name")), x);
    EXPECT_NE(doc.intern("X-name"), x);
    EXPECT_EQ(atom_name(x), substring("x-name"));
    EXPECT_EQ(std::string(x, 4), std::string("\0\0\0\6", 4));
    // Growth keeps every record findable.
    std::vector<atom> made;
    for (int i = 0; i < 500; ++i) made.push_back(doc.intern("n" + std::to_string(i)));
    for (int i = 0; i < 500; ++i) EXPECT_EQ(doc.intern("n" + std::to_string(i)), made[i]);
    EXPECT_GE(doc.names().capacity() * 3, doc.names().count() * 4);
    EXPECT_EQ(doc.intern(""), doc.intern(""));
}

TEST(minihtml_names, entities_and_error_names) {
    EXPECT_EQ(*lookup_entity("lt;"), substring("<"));
    EXPECT_EQ(*lookup_entity("gt;"), substring(">"));
    EXPECT_EQ(*lookup_entity("amp;"), substring("&"));
    EXPECT_EQ(*lookup_entity("nbsp;"), substring("\xC2\xA0"));
    for (const char* no : {"LT;", "lt", "lt ", "copy;", "#60;", ""}) EXPECT_FALSE(lookup_entity(no)) << no;
    EXPECT_STREQ(error_name(0), "Unexpected character");
    EXPECT_STREQ(error_name(1), "Unexpected EOF");
    EXPECT_STREQ(error_name(2), "Unexpected NULL");
    EXPECT_STREQ(error_name(3), "Unknown entity");
}

TEST(minihtml_queries, by_tag_body_and_ancestors) {
    document doc(nullptr, nullptr);
    build_document("<div id=1><a href=u><b>t</b></a><div id=2></div></div><div id=3>", doc);
    auto divs = elements_by_tag(doc, names::style);
    EXPECT_TRUE(divs.empty());
    divs = elements_by_tag(doc, doc.intern("div"));
    ASSERT_EQ(divs.size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(*divs[i]->attribute(names::id), substring(std::to_string(i + 1)));
    EXPECT_EQ(elements_by_tag(doc, names::html).size(), 1u);
    element_node* body = find_body(doc);
    ASSERT_NE(body, nullptr);
    const dom_node* text =
        static_cast<element_node*>(static_cast<element_node*>(divs[0]->children[0].get())->children[0].get())
            ->children[0]
            .get();
    const element_node* a = ancestor_with_tag(text, names::a);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(*a->attribute(names::href), substring("u"));
    EXPECT_EQ(ancestor_with_tag(a, names::a), a);
    EXPECT_EQ(ancestor_with_tag(text, names::img), nullptr);
    EXPECT_EQ(a->attribute(names::src), nullptr);
    document empty(nullptr, nullptr);
    EXPECT_TRUE(elements_by_tag(empty, names::html).empty());
    EXPECT_EQ(find_body(empty), nullptr);
}

TEST(minihtml_fonts, document_releases_its_fonts_in_order) {
    fake_fonts fonts;
    {
        document doc(&fonts, nullptr);
        auto* f1 = static_cast<fake_face*>(doc.make_font("serif", 12, 1, 0));
        auto* f2 = static_cast<fake_face*>(doc.make_font("mono", 9, 0, 1));
        EXPECT_EQ(f1->flags, 1);
        EXPECT_EQ(f2->flags, 2);
        EXPECT_EQ(f2->family, "mono");
        EXPECT_EQ(doc.fonts().size(), 2u);
    }
    EXPECT_EQ(fonts.made, 2);
    EXPECT_EQ(fonts.released, 2);
}

}  // namespace
