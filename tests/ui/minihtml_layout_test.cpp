#include "ui/minihtml_layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "minihtml_test_support.h"

using namespace minihtml;

namespace {

// The HTML control's built-in sheet.
const char builtin_sheet[] =
    "* {display:inline} html {display:block; background-color: #fff} style, head {display:none}"
    "body {display: block; margin: 8px; font-size: 16px} b, strong {font-weight:bold}"
    "i, em, var {font-style:italic} a {text-decoration: underline; color: blue} big {font-size: 1.2em}"
    "small {font-size: 0.86em} ul, ol {display: block; margin: 1.12em 0; padding-left: 40px}"
    "li {display: list-item} code, tt {font-family: monospace} u {text-decoration: underline}"
    "p {display: block; margin: 1em 0} div {display:block}"
    "h1 {display: block; font-size: 2em; font-weight: bold; margin: 0.67em 0}";

// Block html and body without margins: 16 px text is 8 px a byte and 16 px a line.
const char plain_sheet[] = "html, body, p, div {display:block} body {font-size: 16px} u {text-decoration: underline}";

struct page {
    page(std::string text, const char* builtin = builtin_sheet, const char* extra = "") : html(std::move(text)) {
        build_document(html, doc);
        doc.apply_styles(builtin, extra, computed_style{});
    }
    layout_result layout(double width) { return layout_document(doc, width); }
    const element_node& first(const char* tag) { return *elements_by_tag(doc, doc.intern(tag)).at(0); }

    fake_fonts fonts;
    fake_images images;
    std::string html;
    document doc{&fonts, &images};
};

std::string texts(const layout_line& line) {
    std::string out;
    for (auto& f : line.fragments) out += "[" + f.text.str() + "]";
    return out;
}

TEST(minihtml_style, sheets_apply_in_order_and_inline_style_wins) {
    page p1("<p class=note>x", "p.note {color: red}", "p {color: blue}");
    EXPECT_EQ(p1.first("p").style.color, 0xFF0000FFu);
    page p2("<style>p {color: #00ff00}</style><p style=\"color: #123456\" class=c>x", builtin_sheet, ".c {color: red}");
    EXPECT_EQ(p2.first("p").style.color, 0xFF123456u);
    page p3("<p class=x>t", "p.x {color: red} p {color: blue}");
    EXPECT_EQ(p3.first("p").style.color, 0xFFFF0000u);
}

TEST(minihtml_style, inheritance_units_and_fonts) {
    page p("<h1>t<b>b</b></h1><p style=\"margin-left: 3pt; padding: 1em 2px; font-size: 12pt; width: x\">u</p>");
    const computed_style& h1 = p.first("h1").style;
    EXPECT_EQ(h1.display, display_block);
    EXPECT_FLOAT_EQ(h1.font_size, 32);
    EXPECT_TRUE(h1.bold);
    EXPECT_FLOAT_EQ(h1.margin[0], 0.67f * 16);
    const computed_style& b = p.first("b").style;
    EXPECT_EQ(b.font, h1.font);  // nothing differs: the parent's face is shared
    EXPECT_EQ(b.display, display_inline);
    const computed_style& para = p.first("p").style;
    EXPECT_FLOAT_EQ(para.margin[3], 4);
    EXPECT_FLOAT_EQ(para.padding[0], 16);
    EXPECT_FLOAT_EQ(para.padding[1], 2);
    EXPECT_FLOAT_EQ(para.font_size, 16);
    EXPECT_EQ(para.width, 0);
    ASSERT_NE(para.font, nullptr);
    EXPECT_EQ(static_cast<fake_face*>(h1.font)->flags, 1);
    EXPECT_EQ(p.first("html").style.background_color, 0xFFFFFFFFu);
}

TEST(minihtml_style, outside_values_stay_finite_and_bounded) {
    std::string html;
    for (int i = 0; i < 200; ++i) html += "<big>";
    html += "x";
    page p(html, builtin_sheet, "p {font-size: 1e999px; margin: 1e308em}");
    for (element_node* e : elements_by_tag(p.doc, p.doc.intern("big"))) {
        ASSERT_TRUE(std::isfinite(e->style.font_size));
        ASSERT_LE(e->style.font_size, 1024);
    }
    page q("<p style=\"font-size: 1e999px; margin: 1e308em\">x");
    EXPECT_FLOAT_EQ(q.first("p").style.font_size, 16);
    for (float m : q.first("p").style.margin) EXPECT_TRUE(std::isfinite(m));
    const layout_result r = p.layout(300);
    EXPECT_TRUE(std::isfinite(r.size.x) && std::isfinite(r.size.y));
}

TEST(minihtml_layout, paragraph_margins_collapse) {
    page p("<p>a</p><p>b</p>");
    const layout_result r = p.layout(400);
    ASSERT_EQ(r.lines.size(), 2u);
    EXPECT_EQ(r.lines[0].fragments[0].left, 8);
    EXPECT_EQ(r.lines[0].top, 24);
    EXPECT_EQ(r.lines[0].bottom, 40);
    EXPECT_EQ(r.lines[1].top, 56);  // one 16 px gap, not 32
    ASSERT_GE(r.backgrounds.size(), 1u);
    EXPECT_EQ(r.backgrounds[0].color, 0xFFFFFFFFu);
    EXPECT_EQ(r.backgrounds[0].right, 400);
    EXPECT_EQ(r.size.y, 72 + 16 + 8);  // the last margins count in full
}

TEST(minihtml_layout, blanks_collapse_and_words_wrap) {
    struct {
        const char* html;
        double width;
        std::vector<std::string> lines;
    } cases[] = {
        {"  a   b  ", 400, {"[a][b]"}},         {"aa bb", 30, {"[aa]", "[bb]"}},
        {"aa bb cc", 45, {"[aa][bb]", "[cc]"}}, {"aaaaaaaa b", 20, {"[aaaaaaaa]", "[b]"}},
        {"aaaaaaaa", 20, {"[aaaaaaaa]"}},       {"<u>a b</u>", 400, {"[a][ ][b]"}},
        {"<u>aa bb</u>", 30, {"[aa]", "[bb]"}}, {"a<span style=\"display:none\">zz</span>b", 400, {"[a][b]"}},
        {"aa<wbr>bb", 24, {"[aa]", "[bb]"}},
    };
    for (auto& c : cases) {
        page p(c.html, plain_sheet);
        const layout_result r = p.layout(c.width);
        std::vector<std::string> got;
        for (auto& l : r.lines) got.push_back(texts(l));
        EXPECT_EQ(got, c.lines) << c.html;
    }
    page p("aa bb", plain_sheet);
    const layout_result r = p.layout(30);
    EXPECT_EQ(r.lines[1].fragments[0].left, 0);
    EXPECT_EQ(r.lines[1].top, 16);
    EXPECT_EQ(r.lines[0].right, 16);
    page spaced("a  b", plain_sheet);
    EXPECT_EQ(spaced.layout(400).lines[0].fragments[1].left, 16);
}

TEST(minihtml_layout, line_breaks) {
    page p("<br><br>x", plain_sheet);
    const layout_result r = p.layout(400);
    ASSERT_EQ(r.lines.size(), 1u);
    EXPECT_EQ(r.lines[0].top, 32);
    page q("a<br> b", plain_sheet);
    const layout_result s = q.layout(400);
    ASSERT_EQ(s.lines.size(), 2u);
    EXPECT_EQ(s.lines[1].fragments[0].left, 8);  // the blank after the break counts once
}

TEST(minihtml_layout, list_bullet_hangs_left_of_the_text) {
    page p("<ul><li>x</li></ul>");
    const layout_result r = p.layout(400);
    ASSERT_EQ(r.lines.size(), 1u);
    ASSERT_EQ(r.lines[0].fragments.size(), 2u);
    EXPECT_EQ(r.lines[0].fragments[0].text, substring("\xE2\x80\xA2\xC2\xA0"));
    EXPECT_EQ(r.lines[0].fragments[0].left, 8);
    EXPECT_EQ(r.lines[0].fragments[1].left, 48);
}

TEST(minihtml_layout, images_and_their_sizes) {
    page p("<img src=a width=30><img width=5 height=6><img>", plain_sheet);
    p.images.sizes["a"] = {100, 40};
    const layout_result r = p.layout(400);
    ASSERT_EQ(r.lines.size(), 1u);
    const auto& f = r.lines[0].fragments;
    ASSERT_EQ(f.size(), 3u);
    EXPECT_EQ(f[0].right - f[0].left, 30);
    EXPECT_EQ(f[0].bottom - f[0].top, 40);
    EXPECT_EQ(f[0].top, 0);
    EXPECT_EQ(f[1].right - f[1].left, 5);
    EXPECT_EQ(f[1].top, 34);  // bottoms line up on the tallest ascent
    EXPECT_EQ(f[2].right, f[2].left);
    EXPECT_EQ(f[2].bottom, f[2].top);
    EXPECT_EQ(p.images.asked, std::vector<std::string>{"a"});
}

TEST(minihtml_layout, node_at_finds_the_text_inside_a_link) {
    page p("go <a href=u>link</a>");
    const layout_result r = p.layout(400);
    ASSERT_EQ(r.lines.size(), 1u);
    const layout_fragment& link = r.lines[0].fragments[1];
    EXPECT_TRUE(link.style->underline);
    const dom_node* n = r.node_at({link.left + 1, link.top + 1});
    ASSERT_NE(n, nullptr);
    EXPECT_FALSE(n->is_element);
    const element_node* a = ancestor_with_tag(n, names::a);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(*a->attribute(names::href), substring("u"));
    const dom_node* plain = r.node_at({r.lines[0].fragments[0].left + 1, link.top + 1});
    EXPECT_EQ(plain, &p.first("body"));  // text directly in a block has the block as its node
    EXPECT_EQ(r.node_at({1000, 1000}), nullptr);
}

TEST(minihtml_layout, deep_outside_html_lays_out) {
    for (int depth : {200, 5000}) {
        std::string html;
        for (int i = 0; i < depth; ++i) html += i % 2 ? "<div>" : "<li>";
        html += "x";
        page p(html);
        const layout_result r = p.layout(400);
        // Past the nesting cap the tree ends before the text.
        EXPECT_EQ(r.lines.size(), depth < max_nesting_depth ? 1u : 0u);
    }
}

}  // namespace
