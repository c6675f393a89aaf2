/*
 * Checks how tags are recognised and paired in small pieces of markup, and how close_tag,
 * expand_selection and fold_tag_attributes use those pairs. A test loads text under an HTML or XML
 * scope, places carets by offset, then calls a lookup function or runs a command and compares the
 * text, selection or folds. The scope matters because the same characters can be a complete
 * element in one language and an open one in the other.
 */
#include "vantrel/ui/tag_matching.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "markup_grammar.h"
#include "text_control_fixture.h"
#include "vantrel/text/text_buffer_selection.h"
#include "vantrel/ui/edit_operations.h"

namespace {

struct tag_matching : ::testing::Test {
    // The grammar is changed while the buffer is empty, so the new text is only read under the
    // requested scope.
    void load(const char* scope, const std::u32string& text) {
        f.buffer->clear(false);
        f.buffer->storage().setSyntax(make_markup_syntax(scope));
        f.set_text(text);
    }
    TextBufferView* view() { return f.control->view().get(); }
    Region only() {
        EXPECT_EQ(view()->sel().size(), 1u);
        return view()->sel()[0];
    }
    // The record holds the name as a region of the buffer, so this must be called before the text
    // is changed or reloaded.
    std::string name(const tag_info& t) { return utf32_to_utf8(f.buffer->substr(t.name)); }
    bool run_close_tag(bool insert_slash) {
        return f.control->try_run_command("close_tag", value(value::object_t{{"insert_slash", value(insert_slash)}}));
    }

    text_control_fixture f;
};

TEST_F(tag_matching, TagRecordsByScopeAndSlashes) {
    struct row {
        const char* scope;
        const char* text;
        const char* name;
        bool closing, self_closing;
    };
    // In HTML "br" needs no closing tag, so it counts as self-closing without a slash; XML has no
    // such names, and the upper-case form is not recognised as one either. A slash counts only
    // directly before the ">", which is why "<a/ b>" is an ordinary opening tag.
    const std::vector<row> rows = {
        {"text.html.mini", "<br>", "br", false, true},   {"text.xml.mini", "<br>", "br", false, false},
        {"text.html.mini", "<BR>", "BR", false, false},  {"text.html.mini", "<a href=\"x\"/>", "a", false, true},
        {"text.html.mini", "<a/ b>", "a", false, false}, {"text.html.mini", "</div >", "div", true, false},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(std::string(r.scope) + " " + r.text);
        load(r.scope, utf8_to_utf32(r.text));
        tag_info t;
        ASSERT_TRUE(find_tag(f.buffer.get(), 0, true, f.buffer->size(), t));
        EXPECT_EQ(name(t), r.name);
        EXPECT_EQ(t.is_closing, r.closing);
        EXPECT_EQ(t.is_self_closing, r.self_closing);
        EXPECT_EQ(t.tag.begin(), 0);
    }
    load("text.html.mini", U"<!DOCTYPE html> x");
    tag_info t;
    EXPECT_FALSE(find_tag(f.buffer.get(), 0, true, f.buffer->size(), t)) << "a doctype is no tag";
}

TEST_F(tag_matching, CloseTagInHtmlAndXml) {
    struct row {
        const char* scope;
        const char* text;
        bool insert_slash;
        const char* after;
    };
    // A "<" or "</" already typed before the caret is completed, not repeated: "x<" gains only
    // "/div>". In HTML "br" and "img" are passed over, so "div" is closed, while in XML the open
    // "br" is the innermost. With nothing open, insert_slash decides between a plain "/" and no
    // change.
    const std::vector<row> rows = {
        {"text.html.mini", "<div><br>text", false, "<div><br>text</div>"},
        {"text.xml.mini", "<div><br>text", false, "<div><br>text</br>"},
        {"text.html.mini", "<div><img src=\"a\">x<", false, "<div><img src=\"a\">x</div>"},
        {"text.html.mini", "<div>x</", false, "<div>x</div>"},
        {"text.html.mini", "<p><b>x</b>", false, "<p><b>x</b></p>"},
        {"text.html.mini", "<a></a>", true, "<a></a>/"},
        {"text.html.mini", "<a></a>", false, "<a></a>"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(std::string(r.scope) + " " + r.text);
        load(r.scope, utf8_to_utf32(r.text));
        f.select({Region(f.buffer->size(), f.buffer->size())});
        ASSERT_TRUE(run_close_tag(r.insert_slash));
        EXPECT_EQ(f.text(), r.after);
    }
}

TEST_F(tag_matching, CloseTagAtEveryCaret) {
    load("text.html.mini", U"<a>x\n<b>y");
    // Offset 4 is the end of the first line and 9 the end of the text. Each caret closes the
    // element before it, although "</a>" adds four characters ahead of the second caret.
    f.select({Region(4, 4), Region(9, 9)});
    ASSERT_TRUE(run_close_tag(false));
    EXPECT_EQ(f.text(), "<a>x</a>\n<b>y</b>");
}

TEST_F(tag_matching, CloseTagTrimsAutomaticWhitespaceNoCaretIsOn) {
    load("text.html.mini", U"<a>\n  \n<b>x");
    // Marks the two spaces on the middle line, 4..6, as automatic whitespace. The caret at 11 is
    // elsewhere, so they are removed and the mark goes with them.
    named_region_set(view(), auto_whitespace_key).add(Region(4, 6, 2.0));
    f.select({Region(11, 11)});
    ASSERT_TRUE(run_close_tag(false));
    EXPECT_EQ(f.text(), "<a>\n\n<b>x</b>");
    EXPECT_TRUE(named_region_set(view(), auto_whitespace_key).empty());
}

TEST_F(tag_matching, BadlyNestedMarkupStillFindsTheOuterElement) {
    load("text.html.mini", U"<div><i>x</i></b>y");
    tag_info open;
    // The "i" element pairs with its own closing tag and "</b>" has no partner, which leaves "div"
    // open. In the second text "</div>" closes it, so nothing encloses the end.
    ASSERT_TRUE(find_enclosing_open_tag(f.buffer.get(), f.buffer->size(), open));
    EXPECT_EQ(name(open), "div") << "the stray closing tag is dropped";
    load("text.html.mini", U"<div><i>x</i></div>y");
    EXPECT_FALSE(find_enclosing_open_tag(f.buffer.get(), f.buffer->size(), open));
}

TEST_F(tag_matching, ExpandToTagThreeTimes) {
    load("text.html.mini", U"<p>a <b>xyz</b> c</p>");
    f.select({Region(9, 9)});
    // Each run grows from an element's content to the whole element, then to the content of its
    // parent: "xyz" is 8..11, with its tags 5..15, the content of "p" 3..17, and all of it 0..21.
    const std::vector<Region> expected = {Region(8, 11), Region(5, 15), Region(3, 17), Region(0, 21)};
    for (const Region& e : expected) {
        ASSERT_TRUE(f.control->try_run_command("expand_selection", value(value::object_t{{"to", value("tag")}})));
        EXPECT_TRUE(only().sameEnds(e)) << only().a << "," << only().b;
    }
}

TEST_F(tag_matching, ExpandToTagDropsCaretsOutsideEveryElement) {
    load("text.html.mini", U"x <b>y</b>");
    // The caret at 6 stands between "y" and "</b>", so it grows to 5..6. The one at 0 has no
    // enclosing element and is removed, not kept as it was.
    f.select({Region(0, 0), Region(6, 6)});
    ASSERT_TRUE(f.control->try_run_command("expand_selection", value(value::object_t{{"to", value("tag")}})));
    EXPECT_TRUE(only().sameEnds(Region(5, 6)));
}

TEST_F(tag_matching, InsideAClosingTagThePairIsThatElement) {
    load("text.html.mini", U"<a><b>x</b></a>");
    tag_info open, close;
    // Offset 9 lies within "</b>", which spans 7..11. The pair found is "b" itself, not the "a"
    // around it.
    ASSERT_TRUE(find_enclosing_tag_pair(f.buffer.get(), 9, 0, open, close, false));
    EXPECT_EQ(name(open), "b");
    EXPECT_EQ(close.tag.begin(), 7);
}

TEST_F(tag_matching, FoldTagAttributes) {
    load("text.html.mini", U"<a href=\"x\"><b >t</b><img src=\"y\"/></a>");
    ASSERT_TRUE(f.control->try_run_command("fold_tag_attributes", value()));
    const RegionSet folds = view()->selection()->folds();
    ASSERT_EQ(folds.size(), 2u) << "one character between the name and the end is not folded";
    // The fold runs from the end of the name to just before the ">" at 11. For "img" it stops at
    // 33, before the slash, so "/>" stays visible; the lone space in "<b >" gets no fold.
    EXPECT_TRUE(folds[0].sameEnds(Region(2, 11)));
    EXPECT_TRUE(folds[1].sameEnds(Region(25, 33)));
}

}  // namespace
