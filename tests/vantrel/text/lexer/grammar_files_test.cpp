// Every grammar of tests/data/grammars loads and lexes a few thousand lines of its sample.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>

#include "core/recording_listener.h"
#include "syntax_fixture.h"

namespace {

namespace fs = std::filesystem;

const std::string grammars = std::string(TEST_DATA_DIR) + "/grammars";

struct GrammarFiles : ::testing::Test, syntax_fixture {
    GrammarFiles() {
        // The grammars become one package; their caches go to the temporary tree.
        for (const auto& entry : fs::directory_iterator(grammars)) {
            if (!entry.is_regular_file()) continue;
            const std::string name = entry.path().filename().string();
            const std::string path = "Packages/Grammars/" + name;
            write(path, temp_dir::read(entry.path().string()));
            paths.push_back(path);
            ResolvedDefinition summary;
            load_syntax_definition(resources, path, scopes, summary, nullptr, true);
            scopes[summary.scope] = path;
            extensions[summary.file_extensions.at(0)] = path;
        }
        add_log_listener(&log);
    }
    ~GrammarFiles() override { remove_log_listener(&log); }

    std::vector<std::string> paths;
    std::map<std::string, std::string> extensions;
    recording_listener log;
};

TEST_F(GrammarFiles, EveryGrammarLexesItsSample) {
    ASSERT_GE(paths.size(), 2u);
    for (const auto& entry : fs::directory_iterator(grammars + "/samples")) {
        const std::string extension = entry.path().extension().string().substr(1);
        ASSERT_TRUE(extensions.count(extension)) << extension;
        auto lexer = compile(extensions[extension]);
        std::vector<std::string> lines;
        std::istringstream sample(temp_dir::read(entry.path().string()));
        for (std::string line; std::getline(sample, line);) lines.push_back(line + "\n");
        ASSERT_FALSE(lines.empty());

        line_lexer_run run(*lexer);
        std::vector<LexedToken> tokens;
        size_t lexed = 0, scoped = 0;
        for (int copy = 0; lexed < 3000; ++copy) {
            for (const std::string& line : lines) {
                const std::u32string text = utf8_to_utf32(line);
                tokens.clear();
                LexerFrame* start = run.state;
                run.state = lex_line(run.scratch, start, text.data(), text.data() + text.size(), tokens);
                const char32_t* at = text.data();
                for (const LexedToken& t : tokens) {
                    ASSERT_EQ(t.begin, at) << line;
                    ASSERT_LT(t.begin, t.end) << line;
                    ASSERT_EQ(t.line_state, start);
                    ASSERT_FALSE(t.scopes.null());
                    if (t.scopes != lexer->initial_frame->scopes) ++scoped;
                    at = t.end;
                }
                ASSERT_EQ(at, text.data() + text.size()) << line;
                ++lexed;
            }
            // Each copy of the sample ends where it began.
            EXPECT_EQ(run.state, lexer->initial_frame) << entry.path() << " copy " << copy;
        }
        EXPECT_GT(scoped, lexed) << entry.path();
    }
    EXPECT_TRUE(log.lines.empty()) << log.texts().front();
}

}  // namespace
