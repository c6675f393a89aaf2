// Records hold their characters in 1, 2 or 4 bytes each by the widest of them. Every query
// must read the same text as went in: checked against answers computed from the text itself, on
// the project's own sources and on a log with characters of every width mixed in.
#include "vantrel/text/token_storage.h"

#include "buffer_fixture.h"
#include "memory_source.h"
#include "support/demo_grammar.h"
#include "support/test_data.h"
#include "table_font.h"
#include "tree_checks.h"

#include "core/utf.h"
#include "vantrel/text/encodings.h"
#include "vantrel/text/line_endings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The C++ sources of the text engine, as this tree has them.
std::u32string project_sources() {
    const std::filesystem::path folder =
        std::filesystem::path(support::test_data_dir()) / ".." / ".." / "vantrel" / "text";
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        if (e.path().extension() == ".cpp" || e.path().extension() == ".h") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    std::string all;
    for (const auto& f : files) {
        std::ifstream in(f, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        all += s.str();
    }
    return utf8_to_utf32(all);
}

// Log lines of mostly ASCII with Latin-1, other BMP and astral characters, and tabs, mixed in.
std::u32string mixed_log(size_t lines) {
    const char32_t* const words[] = {
        U"request",      U"caf\u00e9",    U"na\u00efve",  U"\u0437\u0430\u043f\u0440\u043e\u0441",
        U"\u65e5\u5fd7", U"ok\U0001F600", U"\U0001D538x", U"user=\u00fc\u00df",
        U"path=/a/b",    U"\t",           U"id:\u20ac42", U"\U00010348\U00010349"};
    std::mt19937 rng(11);
    std::u32string out;
    for (size_t i = 0; i < lines; ++i) {
        out += U"2027-01-01T12:" + utf8_to_utf32(std::to_string(10 + i % 50)) + U" [" +
               utf8_to_utf32(std::to_string(i)) + U"]";
        const size_t n = 3 + rng() % 8;
        for (size_t k = 0; k < n; ++k) {
            out += U' ';
            out += words[rng() % std::size(words)];
            if (rng() % 3 == 0) out += utf8_to_utf32(std::to_string(rng() % 100000));
        }
        out += U'\n';
    }
    return out;
}

uint32_t widest(const std::u32string& chars) {
    char32_t any = 0;
    for (char32_t c : chars) any |= c;
    return any < 0x100 ? 1 : any < 0x10000 ? 2 : 4;
}

struct TextCase {
    const char* name;
    std::u32string text;
};

std::vector<TextCase> cases() { return {{"project sources", project_sources()}, {"mixed log", mixed_log(6000)}}; }

// Fills a storage as the file loader does, block by block.
void load(TokenStorage& s, const std::u32string& text) {
    for (size_t at = 0; at < text.size(); at += 65536)
        s.append(usubstring(text.data() + at, text.data() + std::min(text.size(), at + 65536)));
    s.endAppend();
    s.ensureLexed(s.size());
}

// Every token reads its slice of the text, in the fewest bytes that hold it.
void expect_tokens_read_the_text(TokenStorage& s, const std::u32string& text, const char* name) {
    size_t at = 0;
    std::vector<uint32_t> seen_widths(5, 0);
    for (const TokenNode* n = s.tree().first; n; n = n->next)
        for (uint32_t i = 0; i < n->count; ++i) {
            const Token* t = n->token(i);
            const std::u32string expected = text.substr(at, t->length);
            ASSERT_TRUE(std::u32string(TokenChars(t).data(), t->length) == expected) << name << " at " << at;
            ASSERT_EQ(t->charBytes(), widest(expected)) << name << " at " << at;
            ASSERT_EQ(t->isLineBreak(), expected == U"\n") << name << " at " << at;
            ++seen_widths[t->charBytes()];
            at += t->length;
        }
    EXPECT_EQ(at, text.size()) << name;
    EXPECT_GT(seen_widths[1], 0u) << name;
}

TEST(TokenWidths, QueriesReadTheTextThatWentIn) {
    for (const TextCase& c : cases()) {
        SCOPED_TRACE(c.name);
        const std::u32string& text = c.text;
        ASSERT_GT(text.size(), 100000u);
        TokenStorage s(make_demo_syntax());
        load(s, text);
        ASSERT_EQ(tree_checks::check(s), "");
        ASSERT_TRUE(s.allText() == text);
        expect_tokens_read_the_text(s, text, c.name);

        // The model: line starts and tabbed columns from the text.
        std::vector<int64_t> line_starts{0};
        for (size_t i = 0; i < text.size(); ++i)
            if (text[i] == U'\n') line_starts.push_back(int64_t(i) + 1);
        std::mt19937 rng(3);
        const int64_t total = int64_t(text.size());
        for (int k = 0; k < 3000; ++k) {
            const int64_t o = int64_t(rng() % uint32_t(total));
            ASSERT_EQ(s.charAt(o), uint32_t(text[size_t(o)])) << o;
            const auto line = std::upper_bound(line_starts.begin(), line_starts.end(), o) - 1;
            int32_t row = -1, column = -1;
            s.rowcol(o, row, column);
            ASSERT_EQ(row, int32_t(line - line_starts.begin())) << o;
            ASSERT_EQ(column, int32_t(o - *line)) << o;
            ASSERT_EQ(s.textPoint(row, column), o);
            int64_t tabbed = 0;
            for (int64_t i = *line; i < o; ++i) tabbed += text[size_t(i)] == U'\t' ? 4 - tabbed % 4 : 1;
            ASSERT_EQ(s.tabbedColumn(o, 4), tabbed) << o;
            const int64_t len = int64_t(rng() % 3000);
            ASSERT_TRUE(s.substr(Region(o, o + len)) == text.substr(size_t(o), size_t(len))) << o;
        }
        // Iterators both ways over a stretch that crosses nodes.
        const int64_t from = total / 3, to = std::min(total, from + 40000);
        TokenStorage::iterator it = s.iteratorAt(from);
        for (int64_t o = from; o < to; ++o, ++it) ASSERT_EQ(*it, text[size_t(o)]) << o;
        for (int64_t o = to; o-- > from;) ASSERT_EQ(*--it, text[size_t(o)]) << o;

        // Literal searches find what the text holds, whatever the width of the pattern.
        for (const std::u32string& pattern : {std::u32string(U"\u65e5\u5fd7"), std::u32string(U"ok\U0001F600"),
                                              std::u32string(U"caf\u00e9"), std::u32string(U"include")}) {
            RegionSet found;
            s.findAll(pattern, 1, found);
            size_t expected = 0;
            for (size_t at = text.find(pattern); at != std::u32string::npos;
                 at = text.find(pattern, at + pattern.size()))
                ++expected;
            ASSERT_EQ(found.size(), expected) << utf32_to_utf8(pattern);
        }

        // Lexing the whole text again finds every record it made: none is made twice.
        const uint32_t records = s.tokenSet().used();
        s.relexAll();
        s.ensureLexed(s.size());
        EXPECT_EQ(s.tokenSet().used(), records);
        ASSERT_TRUE(s.allText() == text);

        // Saving writes the text's UTF-8.
        memory_file file;
        memory_source source{&file};
        std::string message;
        int32_t code = -1;
        s.setLineEnding(line_ending_unix);
        ASSERT_TRUE(s.write(&source, encoding_utf8, 1, 0, message, code)) << message;
        EXPECT_TRUE(file.bytes == utf32_to_utf8(usubstring(text)));
    }
}

// Edits that widen a narrow token and narrow it again: the text, the widths and the records.
TEST(TokenWidths, EditsWidenAndNarrowTokens) {
    const std::u32string text = mixed_log(300);
    TokenStorage s(make_demo_syntax());
    load(s, text);
    std::u32string model = text;
    std::mt19937 rng(5);
    const std::u32string inserts[] = {U"\U0001F642", U"\u4e2d", U"\u00e9", U"x", U"\U0010FFFF\uFFFF\u00ff"};
    for (int step = 0; step < 200; ++step) {
        const size_t at = rng() % (model.size() + 1);
        if (step % 3 == 2 && !model.empty()) {
            const size_t len = std::min<size_t>(model.size() - at, 1 + rng() % 40);
            s.erase(Region(int64_t(at), int64_t(at + len)));
            model.erase(at, len);
        } else {
            const std::u32string& t = inserts[rng() % std::size(inserts)];
            s.insert(int64_t(at), t);
            model.insert(at, t);
        }
        s.ensureLexed(s.size());
        ASSERT_EQ(tree_checks::check(s), "") << step;
        ASSERT_TRUE(s.allText() == model) << step;
    }
    expect_tokens_read_the_text(s, model, "edited log");
}

// Layout positions and hit tests agree with a font that measures the text itself.
TEST(TokenWidths, LayoutPositionsAndHitTestsFollowTheCharacters) {
    const std::u32string text = mixed_log(400);
    TableFont font;
    font.setWidth(U'\U0001F600', 22.0f);
    font.setWidth(U'\u65e5', 18.0f);
    TokenStorage s(make_demo_syntax());
    s.insert(0, text);
    LayoutSettings settings;
    settings.font = &font;
    settings.fonts[0] = &font;
    settings.tab_width = 40.0f;
    const LayoutHandle handle = s.addLayout(settings);
    std::vector<int64_t> line_starts{0};
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == U'\n') line_starts.push_back(int64_t(i) + 1);
    std::mt19937 rng(9);
    for (int k = 0; k < 2000; ++k) {
        const int64_t o = int64_t(rng() % text.size());
        const int64_t line = std::upper_bound(line_starts.begin(), line_starts.end(), o) - line_starts.begin() - 1;
        double x = 0.0;
        for (int64_t i = line_starts[size_t(line)]; i < o; ++i) {
            const char32_t c = text[size_t(i)];
            x = c == U'\t' ? (std::floor(x / 40.0) + 1.0) * 40.0 : x + font.charWidth(c);
        }
        const vec2 p = s.layoutPosition(handle.index(), o);
        ASSERT_NEAR(p.x, x, 0.01) << o;
        ASSERT_NEAR(p.y, double(line) * font.lineHeight(), 0.01) << o;
        ASSERT_EQ(s.hitTest(handle.index(), vec2{p.x + 0.5, p.y + 1.0}), o) << o;
    }
}

// Undo puts back a long erased text (compressed while it is recorded) with every width intact.
struct TokenWidthsUndo : testing::Test, BufferFixture {};

TEST_F(TokenWidthsUndo, ErasedTextComesBackWithItsWidths) {
    const std::u32string text = mixed_log(20000);
    buffer->insertCharacters(0, text, true);
    buffer->clearUndo();
    buffer->beginEdit("erase");
    buffer->eraseCharacters(Region(1000, buffer->size() - 1000));
    buffer->endEdit(true, false);
    ASSERT_EQ(buffer->size(), 2000);
    buffer->undo();
    ASSERT_TRUE(buffer->allText() == text);
    buffer->storage().ensureLexed(buffer->size());
    expect_tokens_read_the_text(buffer->storage(), text, "undone erase");
    buffer->redo();
    ASSERT_EQ(buffer->size(), 2000);
    buffer->undo();
    ASSERT_TRUE(buffer->allText() == text);
}

}  // namespace
