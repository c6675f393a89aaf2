// Every grammar of tests/data/grammars loads and lexes a few thousand lines of its sample.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>

#include "support/recording_listener.h"
#include "support/test_data.h"
#include "syntax_fixture.h"

namespace {

namespace fs = std::filesystem;

// Initialised along with the program's other globals, so test_data_dir() can't count on globals of
// other source files being ready.
const std::string grammars = support::test_data_dir() + "/grammars";

// GoogleTest builds a new fixture for each test, so every test here loads all the grammars again
// into its own tree.
struct GrammarFiles : ::testing::Test, syntax_fixture {
    GrammarFiles() {
        // The grammars become one package; their caches go to the temporary tree.
        for (const auto& entry : fs::directory_iterator(grammars)) {
            // Skips directories, among them the samples folder that lies beside the grammars.
            if (!entry.is_regular_file()) continue;
            const std::string name = entry.path().filename().string();
            const std::string path = "Packages/Grammars/" + name;
            write(path, support::temp_dir::read(entry.path().string()));
            paths.push_back(path);
            ResolvedDefinition summary;
            // This load is for the summary, whose scope and extensions fill the two maps.
            // Directory order is unspecified, so no grammar may depend on another having been
            // registered in scopes before it.
            load_syntax_definition(resources, path, scopes, summary, nullptr, true);
            scopes[summary.scope] = path;
            // Files the grammar under its first extension only. A definition without extensions
            // makes at(0) throw, which fails the test during set-up.
            extensions[summary.file_extensions.at(0)].push_back(path);
        }
        add_log_listener(&log);
    }
    // The listener is registered by address, so it must be removed before the log member is
    // destroyed; a destructor's body runs before that.
    ~GrammarFiles() override { remove_log_listener(&log); }

    std::vector<std::string> paths;
    std::map<std::string, std::vector<std::string>> extensions;  // grammars by their first extension
    recording_listener log;
};

// Lexes copies of the sample's lines until a few thousand lines are done; returns the tokens of
// the first copy as "text|scopes" lines.
std::vector<std::string> lex_sample(Lexer& lexer, const std::vector<std::string>& lines, const std::string& what) {
    // One run serves all copies, so the state at the end of a line is the start of the next,
    // across copies too.
    line_lexer_run run(lexer);
    std::vector<LexedToken> tokens;
    std::vector<std::string> first_copy;
    size_t lexed = 0, scoped = 0;
    // Whole copies are lexed, so the total may pass 3000: a sample of 700 lines takes five copies
    // and ends at 3500. With no lines the loop would never end, which is why the caller asserts
    // that there are some.
    for (int copy = 0; lexed < 3000; ++copy) {
        for (const std::string& line : lines) {
            const std::u32string text = utf8_to_utf32(line);
            tokens.clear();
            // Kept because each token must carry the state its line began in, not the one it ends
            // in.
            LexerFrame* start = run.state;
            run.state = lex_line(run.scratch, start, text.data(), text.data() + text.size(), tokens);
            // Tracks where the next token has to begin. Together with the check after the loop it
            // proves that the tokens cover the line without gaps, overlaps or empty pieces.
            const char32_t* at = text.data();
            for (const LexedToken& t : tokens) {
                EXPECT_EQ(t.begin, at) << what << ": " << line;
                EXPECT_LT(t.begin, t.end) << what << ": " << line;
                EXPECT_EQ(t.line_state, start) << what;
                EXPECT_FALSE(t.scopes.null()) << what;
                // Counts tokens that have more than the root scope.
                if (t.scopes != lexer.initial_frame->scopes) ++scoped;
                if (copy == 0)
                    first_copy.push_back(utf32_to_utf8(usubstring(t.begin, t.end)) + "|" + t.scopes.text().str());
                at = t.end;
            }
            EXPECT_EQ(at, text.data() + text.size()) << what << ": " << line;
            ++lexed;
        }
        // Each copy of the sample ends where it began.
        EXPECT_EQ(run.state, lexer.initial_frame) << what << " copy " << copy;
    }
    // On average a line must have more than one token with a scope of its own, so a grammar that
    // loads but matches almost nothing fails here.
    EXPECT_GT(scoped, lexed) << what;
    return first_copy;
}

TEST_F(GrammarFiles, EveryGrammarLexesItsSample) {
    ASSERT_GE(paths.size(), 4u);
    size_t grammars_used = 0;
    for (const auto& entry : fs::directory_iterator(grammars + "/samples")) {
        // Drops the leading dot, so ".keel" becomes "keel". A sample without an extension would
        // make substr throw.
        const std::string extension = entry.path().extension().string().substr(1);
        // Checked first because operator[] below would insert an empty list for an unknown
        // extension, and the loop would then pass without lexing anything.
        ASSERT_TRUE(extensions.count(extension)) << extension;
        std::vector<std::string> lines;
        std::istringstream sample(support::temp_dir::read(entry.path().string()));
        // getline strips the line end, so it is put back; a last line without one gets it as well.
        for (std::string line; std::getline(sample, line);) lines.push_back(line + "\n");
        ASSERT_FALSE(lines.empty());
        // A language given in both formats gives the same tokens in both.
        std::vector<std::string> first;
        for (const std::string& path : extensions[extension]) {
            auto lexer = compile(path);
            const std::vector<std::string> tokens = lex_sample(*lexer, lines, path);
            // The first grammar's tokens become the reference that later ones for the same
            // extension are held to.
            if (first.empty()) first = tokens;
            EXPECT_EQ(tokens, first) << path;
            ++grammars_used;
        }
    }
    // Holds when each grammar is reached exactly once, so a new grammar needs one sample with its
    // first extension, and a second sample with the same extension would count its grammars twice.
    EXPECT_EQ(grammars_used, paths.size());
    // The message is evaluated only on failure, when the log has at least one entry, so front() is
    // not called on an empty list.
    EXPECT_TRUE(log.lines.empty()) << log.texts().front();
}

TEST_F(GrammarFiles, KeelTokens) {
    // at() throws when no grammar claims the extension, where an empty loop would pass unnoticed.
    for (const std::string& path : extensions.at("keel")) {
        auto lexer = compile(path);
        line_lexer_run run(*lexer);
        // No word boundary between "1" and "s"; the first ")" closes the interpolation.
        EXPECT_EQ(
            run.lex("t = [1s, \"$(f(2))\"] # x"),
            (token_list{
                "t|source.keel variable.other.key.keel ",
                " |source.keel ",
                "=|source.keel keyword.operator.assignment.keel ",
                " |source.keel ",
                "[|source.keel meta.list.keel punctuation.section.list.keel ",
                "1|source.keel meta.list.keel ",
                "s|source.keel meta.list.keel keyword.other.unit.keel ",
                ",|source.keel meta.list.keel punctuation.separator.keel ",
                " |source.keel meta.list.keel ",
                "\"|source.keel meta.list.keel string.quoted.double.keel punctuation.definition.string.begin.keel ",
                "$(|source.keel meta.list.keel string.quoted.double.keel meta.interpolation.keel ",
                "f|source.keel meta.list.keel string.quoted.double.keel meta.interpolation.keel support.function.keel ",
                "(|source.keel meta.list.keel string.quoted.double.keel meta.interpolation.keel ",
                "2|source.keel meta.list.keel string.quoted.double.keel meta.interpolation.keel constant.numeric.keel ",
                ")|source.keel meta.list.keel string.quoted.double.keel meta.interpolation.keel ",
                ")|source.keel meta.list.keel string.quoted.double.keel ",
                "\"|source.keel meta.list.keel string.quoted.double.keel punctuation.definition.string.end.keel ",
                "]|source.keel meta.list.keel punctuation.section.list.keel ",
                " |source.keel ",
                "# x|source.keel comment.line.number-sign.keel ",
                "\n|source.keel "}))
            << path;
        // The state carries over to the next two calls: "# END" is heredoc text there, neither a
        // comment nor the terminator, and END alone on its line closes the heredoc.
        EXPECT_EQ(run.lex("h = <<END"),
                  (token_list{"h|source.keel variable.other.key.keel ", " |source.keel ",
                              "=|source.keel keyword.operator.assignment.keel ", " |source.keel ",
                              "<<|source.keel string.unquoted.heredoc.keel ",
                              "END|source.keel string.unquoted.heredoc.keel entity.name.tag.heredoc.keel ",
                              "\n|source.keel string.unquoted.heredoc.keel "}))
            << path;
        EXPECT_EQ(run.lex("# END"), (token_list{"# END\n|source.keel string.unquoted.heredoc.keel "})) << path;
        EXPECT_EQ(run.lex("END"), (token_list{"END|source.keel string.unquoted.heredoc.keel ", "\n|source.keel "}))
            << path;
    }
}

}  // namespace
