// Lines edited while lexing is held are lexed together, many of them on the work pool's threads
// from the state each started in, and checked and lexed again in text order where that state
// came out otherwise. Whatever the edits open or close across lines, the tokens must be those
// of lexing every line at its edit, and those of lexing the new text afresh.
#include "vantrel/text/token_storage.h"

#include "support/shipped_grammars.h"
#include "token_dump.h"
#include "tree_checks.h"
#include "vantrel/text/text_buffer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The shipped C++ grammar, fresh per test case, so that its lexer has made no frames or scopes
// for what the edits bring (lexing beside other threads then meets them first and leaves those
// lines to the joining thread).
struct shipped_cpp {
    support::shipped_grammars grammars;
    SP<Syntax> syntax = grammars.syntax("Packages/C++/C++.quillet-syntax");
};

// Lines of C++ in which an edit at the marked column can open or close a block comment, a raw
// string or a preprocessor continuation for the lines after it.
const std::u32string kLines[] = {
    U"int value = compute(alpha, beta); // note\n",
    U"#define CHECK(x) assert((x) && \"check\")\n",
    U"auto text = R\"(raw text)\";\n",
    U"    /* a comment */ call(first, second);\n",
    U"template <class T> struct box { T item; };\n",
    U"    if (count > 4) return \"four\";\n",
};

std::u32string code(int lines) {
    std::u32string text;
    for (int i = 0; i < lines; ++i) text += kLines[size_t(i) % std::size(kLines)];
    return text;
}

struct line_edit {
    int64_t begin, end;  // in the text as it is when the edit is made
    std::u32string with;
};

// One edit on each chosen line, at column (or at its end when past it), replacing erase
// characters; last line first, as typed at many carets, or first line first, as undone.
std::vector<line_edit> edits_on_lines(const std::u32string& text, int every, int64_t column, int64_t erase,
                                      const std::u32string& with, bool last_first) {
    std::vector<line_edit> out;
    int64_t moved = 0;  // by the edits on the lines before, when those come first
    int row = 0;
    for (size_t start = 0; start < text.size(); start = text.find(U'\n', start) + 1, ++row) {
        if (row % every != 0) continue;
        const int64_t end = int64_t(text.find(U'\n', start));
        const int64_t at = std::min(int64_t(start) + column, end);
        const int64_t gone = std::min(erase, end - at);
        out.push_back({at + moved, at + moved + gone, with});
        if (!last_first) moved += int64_t(with.size()) - gone;
    }
    if (last_first) return std::vector<line_edit>(out.rbegin(), out.rend());
    return out;
}

void apply(TokenStorage& s, std::u32string& model, const std::vector<line_edit>& edits) {
    for (const line_edit& e : edits) {
        if (e.begin == e.end) s.insert(e.begin, e.with);
        else s.replace(Region(e.begin, e.end), e.with);
        model.replace(size_t(e.begin), size_t(e.end - e.begin), e.with);
    }
}

struct lexing_threads {
    explicit lexing_threads(int32_t n) { TokenStorage::setLexingThreads(n); }
    ~lexing_threads() { TokenStorage::setLexingThreads(TokenStorage::kMostLexingThreads); }
};

}  // namespace

TEST(TokenStorageHeldLexing, HeldEditsOnManyLinesGiveTheTokensOfLexingEachLineAtItsEdit) {
    struct edit_case {
        const char* what;
        int every;
        int64_t column, erase;
        std::u32string with;
    };
    const edit_case cases[] = {
        {"a letter in every line", 1, 12, 0, U"x"},
        {"a block comment opened in every line", 1, 12, 0, U"/*"},
        {"a block comment opened in every third line", 3, 5, 0, U"/*"},
        {"a comment closed in every line", 1, 20, 0, U"*/"},
        {"a continuation at the end of every other line", 2, 1000, 0, U" \\"},
        {"a raw string opened in every line", 1, 8, 0, U"R\"d("},
        {"a raw string closed in every fourth line", 4, 3, 0, U")d\""},
        {"a quote in every line", 1, 12, 0, U"\""},
        {"two characters erased in every line", 1, 10, 2, U""},
        {"a token replaced in every other line", 2, 4, 5, U"/* */"},
        {"the start of every line", 1, 0, 0, U"#"},
    };
    const std::u32string text = code(300);
    for (int32_t threads : {8, 1}) {
        const lexing_threads use(threads);
        for (const edit_case& c : cases) {
            for (bool last_first : {true, false}) {
                const shipped_cpp cpp;
                const SP<Syntax>& syntax = cpp.syntax;
                const std::vector<line_edit> edits =
                    edits_on_lines(text, c.every, c.column, c.erase, c.with, last_first);
                // Each line lexed at its edit.
                TokenStorage one_by_one(syntax);
                one_by_one.insert(0, text);
                std::u32string model = text;
                apply(one_by_one, model, edits);
                // The same edits held, then lexed together.
                TokenStorage held(syntax);
                held.insert(0, text);
                std::u32string held_model = text;
                held.holdLexing();
                apply(held, held_model, edits);
                EXPECT_EQ(held.heldLines(), edits.size()) << c.what;
                held.releaseLexing();
                EXPECT_EQ(held.heldLines(), 0u) << c.what;

                TokenStorage fresh(syntax);
                fresh.insert(0, model);
                const std::string what = std::string(c.what) +
                                         (last_first ? ", last line first" : ", first line first") + ", threads " +
                                         std::to_string(threads);
                ASSERT_TRUE(held.allText() == model) << what;
                ASSERT_EQ(tree_checks::check(held), "") << what;
                const std::vector<token_record> expected = settled_tokens(fresh);
                EXPECT_EQ(settled_tokens(one_by_one), expected) << what;
                EXPECT_EQ(settled_tokens(held), expected) << what;
            }
        }
    }
}

// Edits that are neither before nor after the held lines, edits across lines and reads of
// tokens while held lex the held lines first; edits on one line twice stay one held line.
TEST(TokenStorageHeldLexing, OtherEditsAndReadsLexTheHeldLinesFirst) {
    const shipped_cpp cpp;
    const SP<Syntax>& syntax = cpp.syntax;
    const std::u32string text = code(200);
    TokenStorage held(syntax);
    held.insert(0, text);
    std::u32string model = text;
    auto line_start = [&](int row) {
        size_t at = 0;
        for (int i = 0; i < row; ++i) at = model.find(U'\n', at) + 1;
        return int64_t(at);
    };
    auto insert = [&](int row, int64_t column, const std::u32string& with) {
        const int64_t at = line_start(row) + column;
        held.insert(at, with);
        model.insert(size_t(at), with);
    };
    held.holdLexing();
    for (int row = 199; row >= 100; --row) insert(row, 3, U"/*");
    EXPECT_EQ(held.heldLines(), 100u);
    insert(100, 1, U"*/");  // the first held line again
    EXPECT_EQ(held.heldLines(), 100u);
    insert(10, 1, U"/*");  // before all of them
    EXPECT_EQ(held.heldLines(), 101u);
    insert(199, 0, U"x");  // the last held line
    EXPECT_EQ(held.heldLines(), 101u);
    insert(101, 2, U"*/");  // a held line among them
    EXPECT_EQ(held.heldLines(), 1u);
    insert(150, 4, U"x");  // after it
    EXPECT_EQ(held.heldLines(), 2u);
    const int64_t from = line_start(20), to = line_start(22);
    held.replace(Region(from, to), std::u32string(U"/* two lines */"));  // across lines
    model.replace(size_t(from), size_t(to - from), U"/* two lines */");
    EXPECT_EQ(held.heldLines(), 0u);
    insert(30, 2, U"\"");
    EXPECT_EQ(held.heldLines(), 1u);
    held.scopeAt(0);  // a read of scopes
    EXPECT_EQ(held.heldLines(), 0u);
    // A last line without a line feed, then all of it erased: no line is left to hold.
    held.insert(held.size(), std::u32string(U"tail /*"));
    model += U"tail /*";
    insert(150, 4, U"x");
    EXPECT_EQ(held.heldLines(), 1u);
    const int64_t last = int64_t(model.rfind(U'\n') + 1);
    held.erase(Region(last, held.size()));
    model.erase(size_t(last));
    EXPECT_EQ(held.heldLines(), 0u);
    held.releaseLexing();

    TokenStorage fresh(syntax);
    fresh.insert(0, model);
    ASSERT_TRUE(held.allText() == model);
    ASSERT_EQ(tree_checks::check(held), "");
    EXPECT_EQ(settled_tokens(held), settled_tokens(fresh));
}

// The buffer holds lexing for its outermost edit and for an undo or redo: a character typed at
// a caret on every line, its undo and its redo leave the tokens of lexing the text afresh.
TEST(TokenStorageHeldLexing, AnEditAtEveryLineAndItsUndoInABufferGiveTheTokensOfTheNewText) {
    const shipped_cpp cpp;
    const SP<Syntax>& syntax = cpp.syntax;
    const std::u32string text = code(240);
    SP<TextBuffer> buffer(new TextBuffer(nullptr, nullptr, nullptr, nullptr));
    buffer->storage().setSyntax(syntax);
    buffer->insertCharacters(0, text, true);
    buffer->clearUndo();
    std::vector<int64_t> carets;
    for (size_t at = 0; at < text.size(); at = text.find(U'\n', at) + 1) carets.push_back(int64_t(at) + 6);
    auto expect_fresh = [&](const char* what) {
        EXPECT_EQ(buffer->storage().heldLines(), 0u) << what;
        const std::u32string now = buffer->storage().allText();
        TokenStorage fresh(syntax);
        fresh.insert(0, now);
        ASSERT_EQ(tree_checks::check(buffer->storage()), "") << what;
        EXPECT_EQ(settled_tokens(buffer->storage()), settled_tokens(fresh)) << what;
    };
    buffer->beginEdit("insert");
    for (size_t i = carets.size(); i-- > 0;) buffer->insertCharacters(carets[i], U"/*");
    buffer->endEdit(true);
    ASSERT_EQ(buffer->size(), int64_t(text.size() + 2 * carets.size()));
    expect_fresh("typed");
    buffer->undo();
    ASSERT_TRUE(buffer->storage().allText() == text);
    expect_fresh("undone");
    buffer->redo();
    expect_fresh("redone");
}
