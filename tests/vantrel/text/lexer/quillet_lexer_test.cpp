/*
 * Takes small syntax files from text on disk to resolved contexts, linked contexts and a running
 * lexer, and checks the result or the error at the stage under test. The fixture writes a fixed
 * inner syntax before a test body runs, so a test adds its own file at test_path and then
 * resolves, links or compiles it. The scope table and the log live in the fixture object, which
 * gtest builds anew for every test. The closing tests load very long context chains on threads
 * with little stack, where recursion along the chain would overflow.
 */
#include <gtest/gtest.h>

#include <pthread.h>

#include <filesystem>
#include <functional>
#include <string>

#include "core/parse_exception.h"
#include "support/recording_listener.h"
#include "syntax_fixture.h"

namespace {

const char* const test_path = "Packages/Test/Test.quillet-syntax";
const char* const inner_path = "Packages/Inner/Inner.quillet-syntax";

// The inner syntax is kept small so that its rules can be counted: main has three (k, the quote
// and !) and str has one. Tests that expect a number of rules or a list of context names depend on
// this text, so a rule added here changes their figures.
struct QuilletLexer : ::testing::Test, syntax_fixture {
    QuilletLexer() {
        write(inner_path, "scope: source.inner\n"
                          "contexts:\n"
                          "  main:\n"
                          "    - match: k\n"
                          "      scope: keyword\n"
                          "    - match: \"'\"\n"
                          "      push: str\n"
                          "    - match: '!'\n"
                          "      push: $top_level_main\n"
                          "  str:\n"
                          "    - meta_scope: string\n"
                          "    - match: \"'\"\n"
                          "      pop: true\n");
        // References of the form scope:source.inner are looked up in this table, while references
        // by path do not need the entry.
        scopes["source.inner"] = inner_path;
        add_log_listener(&log);
    }
    // The log is a member of this class, so it is destroyed right after this body; unregistering
    // here keeps the logger from holding a dangling pointer.
    ~QuilletLexer() override { remove_log_listener(&log); }

    // Writes the body to test_path, then resolves and links it, so an error from either stage
    // comes back as its message. The file stays in place afterwards, and a caller can resolve or
    // compile the same text again. Exceptions other than ParseException pass through to the
    // caller.
    std::string load_error(const std::string& body) {
        write(test_path, body);
        try {
            const ResolvedDefinition definition = resolve(test_path);
            LinkArena links;
            load_quillet_lexer_contexts(definition, links);
        } catch (const ParseException& e) {
            return e.what();
        }
        return "no error";
    }

    // Keeps the order of the contexts container; the test that uses it expects the names sorted.
    std::vector<std::string> names(const ResolvedDefinition& d) {
        std::vector<std::string> out;
        for (const auto& [name, context] : d.contexts) out.push_back(name);
        return out;
    }

    recording_listener log;
};

TEST_F(QuilletLexer, ScopeIncludeImportsTheOtherSyntax) {
    auto lexer = compile_text("scope: source.outer\n"
                              "contexts:\n"
                              "  main:\n"
                              "    - match: '<'\n"
                              "      push: embedded\n"
                              "    - match: '\\{'\n"
                              "      push: 'scope:source.inner'\n"
                              "  embedded:\n"
                              "    - meta_scope: meta.embedded\n"
                              "    - match: '>'\n"
                              "      pop: true\n"
                              "    - include: scope:source.inner\n");
    const ResolvedDefinition d = resolve(test_path);
    EXPECT_EQ(names(d),
              (std::vector<std::string>{"embedded", "main", "scope:source.inner#main", "scope:source.inner#str"}));
    EXPECT_EQ(d.contexts.at("scope:source.inner#main").meta_content_scope, "source.inner");
    // The inner file is pushed by one rule and included by another, yet it is listed once, after
    // the file that refers to it.
    EXPECT_EQ(dependencies, (std::vector<std::string>{test_path, inner_path}));

    line_lexer_run run(*lexer);
    EXPECT_EQ(run.lex("<k'a'>{k'b'!k"),
              (token_list{"<|source.outer meta.embedded ", "k|source.outer meta.embedded keyword ",
                          "'a'|source.outer meta.embedded string ", ">|source.outer meta.embedded ", "{|source.outer ",
                          "k|source.outer source.inner keyword ", "'b'|source.outer source.inner string ",
                          "!k\n|source.outer source.inner "}));
}

// Imported contexts are named by the reference as written, so one file reached by three spellings
// gives three separate sets of contexts. The first two includes bring in the three rules of the
// inner main and the third names str, which has one: 3 + 3 + 1 = 7.
TEST_F(QuilletLexer, ReferencesByScopeByPathAndByNameImportApart) {
    write(test_path, "scope: source.outer\n"
                     "contexts:\n"
                     "  main:\n"
                     "    - include: scope:source.inner\n"
                     "    - include: Packages/Inner/Inner.quillet-syntax\n"
                     "    - include: Inner.quillet-syntax#str\n");
    const ResolvedDefinition d = resolve(test_path);
    for (const char* prefix : {"scope:source.inner#", "Packages/Inner/Inner.quillet-syntax#", "Inner.quillet-syntax#"})
        EXPECT_EQ(d.contexts.count(std::string(prefix) + "str"), 1u) << prefix;
    // Three copies of the inner main's rules, then the rule of its string context.
    EXPECT_EQ(d.contexts.at("main").rules.size(), 7u);
}

TEST_F(QuilletLexer, IncludeLoopsAreLoadErrors) {
    EXPECT_EQ(load_error("scope: source.t\ncontexts:\n  main:\n    - include: main\n"),
              "stack overflow, it's likely there's an include loop at line 6 column 16 in "
              "Packages/Test/Test.quillet-syntax");
    std::string chain = "scope: source.t\ncontexts:\n  main:\n    - include: c0\n";
    for (int i = 0; i < 300; ++i)
        chain += "  c" + std::to_string(i) + ":\n    - include: c" + std::to_string(i + 1) + "\n";
    chain += "  c300:\n    - match: x\n";
    // Resolving c0 first, the include in c255 (line 518) is the 256th in a row.
    EXPECT_EQ(load_error(chain), "stack overflow, it's likely there's an include loop at line 518 column 16 in "
                                 "Packages/Test/Test.quillet-syntax");
    // A loop inside another syntax names that file.
    write("Packages/Loop/Loop.quillet-syntax", "scope: source.loop\ncontexts:\n  main:\n    - include: again\n"
                                               "  again:\n    - include: main\n");
    scopes["source.loop"] = "Packages/Loop/Loop.quillet-syntax";
    // The first 51 characters are the message up to the word loop; cutting them off leaves the
    // position and the file name to compare.
    EXPECT_EQ(load_error("scope: source.t\ncontexts:\n  main:\n    - include: scope:source.loop\n").substr(51),
              " at line 6 column 16 in Packages/Loop/Loop.quillet-syntax");
}

// Covers faults that surface after parsing, while targets, prototypes and variables are looked up.
// Ten variables in a row, a to j, count as recursive although the chain ends in z. In the last
// case the name missing from the rule's own pattern is reported, not the {{nope}} inside the value
// of a.
TEST_F(QuilletLexer, LoadErrors) {
    const std::pair<const char*, const char*> cases[] = {
        {"scope: source.t\ncontexts:\n  main:\n    - match: a\n      push: nowhere\n",
         "no such target nowhere at line 6 column 14 in Packages/Test/Test.quillet-syntax"},
        {"scope: source.t\ncontexts:\n  main:\n    - match: a\n      push: []\n",
         "at least one target is required at line 6 column 14"},
        {"scope: source.t\ncontexts:\n  main:\n    - match: a\n      with_prototype: [{match: b}]\n",
         "with_prototype is only valid in conjunction with push or set at line 6 column 14"},
        {"scope: source.t\ncontexts:\n  main:\n    - meta_prototype: gone\n", "unknown prototype gone"},
        {"scope: source.t\nvariables: {a: '{{b}}', b: '{{c}}', c: '{{d}}', d: '{{e}}', e: '{{f}}', f: '{{g}}',\n"
         "  g: '{{h}}', h: '{{i}}', i: '{{j}}', j: z}\ncontexts:\n  main:\n    - match: '{{a}}'\n",
         "recursive variable reference"},
        {"scope: source.t\nvariables: {a: '{{b}}', b: '{{a}}'}\ncontexts:\n  main:\n    - match: '{{a}}'\n",
         "recursive variable reference"},
        {"scope: source.t\nvariables: {a: '{{nope}}'}\ncontexts:\n  main:\n    - match: 'x{{a}}{{other}}'\n",
         "missing variable other at line 7 column 14"},
    };
    for (const auto& [body, message] : cases) EXPECT_EQ(load_error(body), message) << body;

    // A scope, a bare file name and a full path are looked up in different ways, and each fails
    // with its own message.
    const std::pair<const char*, const char*> references[] = {
        {"scope:source.none", "Unable to find syntax file for scope source.none"},
        {"Missing.quillet-syntax", "Unable to find Missing.quillet-syntax"},
        {"Packages/Test/Missing.quillet-syntax", "Unable to read Packages/Test/Missing.quillet-syntax"},
    };
    for (const auto& [reference, message] : references) {
        SyntaxDefinition d;
        try {
            read_syntax_file(resources, reference, scopes, nullptr, d);
            // Reached when no exception was thrown, which would otherwise let the case pass
            // unnoticed.
            ADD_FAILURE() << reference;
        } catch (const ParseException& e) {
            EXPECT_STREQ(e.what(), message);
        }
    }

    // An external syntax that cannot be read is logged and stands as plain text.
    log.lines.clear();
    std::filesystem::remove(dir / inner_path);
    scopes.clear();
    EXPECT_EQ(load_error("scope: source.t\ncontexts:\n  main:\n    - include: Packages/Inner/Inner.quillet-syntax\n"),
              "no error");
    // An empty log makes at(0) throw, which fails the test as well.
    EXPECT_NE(log.texts().at(0).find("Error loading Packages/Inner/Inner.quillet-syntax: Unable to read "
                                     "Packages/Inner/Inner.quillet-syntax in Packages/Test/Test.quillet-syntax"),
              std::string::npos)
        << log.texts().at(0);
}

// Nine variables, v0 to v8, is one fewer than the chain that LoadErrors expects to be refused. The
// values v0 to v7 add one a each and v8 ends the chain, so {{v0}} becomes eight a's and a z, while
// {{v7}} becomes az.
TEST_F(QuilletLexer, VariablesExpandNineLevelsDeep) {
    std::string body = "scope: source.t\nvariables:\n";
    for (int i = 0; i < 8; ++i) body += "  v" + std::to_string(i) + ": 'a{{v" + std::to_string(i + 1) + "}}'\n";
    body += "  v8: z\ncontexts:\n  main:\n    - match: '{{v0}}|{{v8}}'\n      push: next\n"
            "      with_prototype: [{match: '{{v7}}'}]\n  next: []\n";
    write(test_path, body);
    const ResolvedDefinition d = resolve(test_path);
    EXPECT_EQ(d.contexts.at("main").rules[0].match, "aaaaaaaaz|z");
    // The injected copy of the with_prototype rule is expanded too.
    int copies = 0;
    // The context next is empty, so rule 0 of its copy can only be the injected one. The copy is
    // found by the end of its name, as the part before :: is not known here.
    for (const auto& [name, context] : d.contexts) {
        if (name.find("::next") == std::string::npos) continue;
        EXPECT_EQ(context.rules.at(0).match, "az");
        ++copies;
    }
    EXPECT_EQ(copies, 1);
}

// The rules of with_prototype go into a copy of the last target, here nested, and plain is pushed
// unchanged. The original nested stays as it was, so other rules may still push it without the
// extra rule.
TEST_F(QuilletLexer, WithPrototypeCopiesTheLastTarget) {
    write(test_path, "scope: source.t\n"
                     "contexts:\n"
                     "  main:\n"
                     "    - match: a\n"
                     "      push: [plain, nested]\n"
                     "      with_prototype:\n"
                     "        - match: stop\n"
                     "          pop: true\n"
                     "  plain:\n"
                     "    - match: p\n"
                     "  nested:\n"
                     "    - match: '\\('\n"
                     "      push: nested\n"
                     "    - include: plain\n");
    const ResolvedDefinition d = resolve(test_path);
    const ResolvedRule& a = d.contexts.at("main").rules[0];
    ASSERT_EQ(a.targets.size(), 2u);
    EXPECT_EQ(a.targets[0], "plain");
    const std::string copy = a.targets[1];
    // The name of a copy is 32 characters, then ::, then the name of the context it was made from.
    ASSERT_EQ(copy.size(), 32u + 2 + 6);
    EXPECT_EQ(copy.substr(32), "::nested");
    // One list, one copy; the copy pushes itself and includes a copy of what it includes.
    EXPECT_EQ(d.contexts.size(), 5u);
    const ResolvedContext& nested = d.contexts.at(copy);
    // The injected rule comes first, so stop is tried ahead of the rules that nested had itself.
    ASSERT_EQ(nested.rules.size(), 3u);
    EXPECT_EQ(nested.rules[0].match, "stop");
    EXPECT_EQ(nested.rules[1].targets, (std::vector<std::string>{copy}));
    EXPECT_EQ(nested.rules[2].match, "p");

    LinkArena links;
    auto lexer = compile_lexer(load_quillet_lexer_contexts(d, links), "", nullptr);
    line_lexer_run run(*lexer);
    run.lex("a((stop p");
    // Depth does not count main. The a pushes two contexts, each ( pushes one more, which makes
    // four, and stop pops one to leave three.
    EXPECT_EQ(run.state->depth, 3);
}

// The rules of prototype reach main and group but not string, which opts out. The comment pattern
// runs to the end of the line, so in the second line it swallows the closing parenthesis and both
// quotes, and group stays open.
TEST_F(QuilletLexer, PrototypeIsInsertedAndKeptOutWhereAsked) {
    auto lexer = compile_text("scope: source.t\n"
                              "contexts:\n"
                              "  prototype:\n"
                              "    - include: comments\n"
                              "  comments:\n"
                              "    - match: '#.*'\n"
                              "      scope: comment\n"
                              "  main:\n"
                              "    - match: '\"'\n"
                              "      push: string\n"
                              "    - match: '\\('\n"
                              "      push: group\n"
                              "  group:\n"
                              "    - match: '\\)'\n"
                              "      pop: true\n"
                              "  string:\n"
                              "    - meta_include_prototype: false\n"
                              "    - meta_scope: string\n"
                              "    - match: '\"'\n"
                              "      pop: true\n");
    line_lexer_run run(*lexer);
    EXPECT_EQ(run.lex("a #x"), (token_list{"a |source.t ", "#x|source.t comment ", "\n|source.t "}));
    EXPECT_EQ(run.lex("( #y ) \" #z \""),
              (token_list{"( |source.t ", "#y ) \" #z \"|source.t comment ", "\n|source.t "}));
    // A run carries its context stack from line to line, and the first one is still inside group,
    // where a quote has no rule. A new run starts in main again, so the quote can open string.
    line_lexer_run fresh(*lexer);
    EXPECT_EQ(fresh.lex("\" #z \"("), (token_list{"\" #z \"|source.t string ", "(\n|source.t "}));
}

// Linking starts from main and keeps what can be reached by pushing. The rules of helper are
// copied into main by the include, so helper itself is not linked and its meta_scope has no
// effect. The absent include is logged and loading goes on, whereas LoadErrors shows that a push
// to an unknown target throws.
TEST_F(QuilletLexer, UnreachableContextsAreNotLinked) {
    write(test_path, "scope: source.t\n"
                     "contexts:\n"
                     "  main:\n"
                     "    - include: helper\n"
                     "  helper:\n"
                     "    - meta_scope: meta.helper\n"
                     "    - match: h\n"
                     "  lonely:\n"
                     "    - match: l\n"
                     "  missing:\n"
                     "    - include: absent\n");
    const ResolvedDefinition d = resolve(test_path);
    LinkArena links;
    const std::vector<LinkedContext*> linked = load_quillet_lexer_contexts(d, links);
    ASSERT_EQ(linked.size(), 1u);
    EXPECT_EQ(linked[0]->rules.size(), 1u);
    EXPECT_STREQ(linked[0]->syntax_scope, "source.t");
    const std::vector<std::string> lines = log.texts();
    EXPECT_EQ(std::count(lines.begin(), lines.end(),
                         "rule helper has a scope name, but is unreachable, so the name will never be used"),
              1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(),
                         "no such context absent at line 13 column 16 in Packages/Test/Test.quillet-syntax"),
              1);
}

// A cached definition is reused while the size and modification time of the file match. Changing
// source.a to source.b keeps the size, so putting the old time back hides the edit, and moving the
// time five seconds on brings it to light.
TEST_F(QuilletLexer, DefinitionsComeFromTheirCacheWhileTheFileIsUnchanged) {
    const std::string body = "scope: source.a\ncontexts: {main: [{match: x}]}\n";
    write(test_path, body);
    const std::string file = dir / test_path;
    const auto time = std::filesystem::last_write_time(file);
    SyntaxDefinition first, second, third;
    read_syntax_file(resources, test_path, scopes, nullptr, first);
    EXPECT_TRUE(std::filesystem::exists(dir / "Cache/Test/Test.quillet-syntax.cache"));
    // Same size and time: the cached definition stands.
    write(test_path, "scope: source.b\ncontexts: {main: [{match: x}]}\n");
    std::filesystem::last_write_time(file, time);
    read_syntax_file(resources, test_path, scopes, nullptr, second);
    EXPECT_EQ(second, first);
    std::filesystem::last_write_time(file, time + std::chrono::seconds(5));
    read_syntax_file(resources, test_path, scopes, nullptr, third);
    EXPECT_EQ(third.scope.str, "source.b");
}

// The final true asks for the header alone. The include of an unknown context does no harm then,
// since the contexts are left out of the result.
TEST_F(QuilletLexer, SummaryOnlyReadsTheHeader) {
    write(test_path, "name: T\nscope: source.t\nfile_extensions: [t]\ncontexts:\n  main:\n    - include: nowhere\n");
    ResolvedDefinition d;
    load_syntax_definition(resources, test_path, scopes, d, nullptr, true);
    EXPECT_EQ(d.name, "T");
    EXPECT_EQ(d.file_extensions, (std::vector<std::string>{"t"}));
    EXPECT_TRUE(d.contexts.empty());
}

TEST_F(QuilletLexer, IncompatiblePatternsKeepTheirFileColumns) {
    write(test_path, "scope: source.t\n"
                     "variables:\n"
                     "  ident: '[a-z]+'\n"
                     "  behind: '(?<=x)'\n"
                     "contexts:\n"
                     "  main:\n"
                     "    - match: '{{ident}}(?<=a)'\n"
                     "    - match: '(\\w)'\n"
                     "      push: other\n"
                     "  other:\n"
                     "    - match: '\\1'\n"
                     "      pop: true\n");
    const std::vector<incompatible_pattern> found = incompatible_syntax_patterns(resources, test_path);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].line, 5);
    EXPECT_EQ(found[1].line, 8);
    EXPECT_EQ(found[1].column, 12);
    // The text {{ident}} is 9 characters long, so the column counts in the pattern as written and
    // not in its expansion, where [a-z]+ takes 6.
    EXPECT_EQ(found[1].error_column, 9) << found[1].message;
    EXPECT_FALSE(found[1].message.empty());
    // A path with another extension gives an empty list, even though this test writes no such
    // file.
    EXPECT_TRUE(incompatible_syntax_patterns(resources, "Packages/Test/Test.tmLanguage").empty());
}

}  // namespace

namespace {

// Runs f on a thread with a stack of the given size, as the loader's worker threads have.
void on_small_stack(size_t bytes, const std::function<void()>& f) {
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    // The size takes effect when the thread is created, so it has to be set before pthread_create.
    pthread_attr_setstacksize(&attributes, bytes);
    pthread_t thread;
    // Without captures the lambda converts to the plain function pointer that pthread_create
    // takes, and f travels through the void pointer. An exception must not leave f, because
    // nothing on the new thread catches it and the process would end.
    auto run = [](void* p) -> void* {
        (*static_cast<const std::function<void()>*>(p))();
        return nullptr;
    };
    ASSERT_EQ(pthread_create(&thread, &attributes, run, const_cast<std::function<void()>*>(&f)), 0);
    // The thread uses f and the caller's variables by reference, so it must end before this
    // function returns. The join also makes its results visible to the caller without a lock.
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
}

// A chain of contexts, each pushing the next; with_prototype on the first push copies them all.
std::string context_chain(int length, bool with_prototype) {
    // The prototype reaches the whole chain, which keeps it out of every context of it.
    std::string body = "scope: source.t\ncontexts:\n  prototype:\n    - match: p\n      push: c0\n"
                       "  main:\n    - match: a\n      push: c0\n";
    // This line must directly follow the push of main, because it becomes a key of that same rule.
    if (with_prototype) body += "      with_prototype: [{match: z}]\n";
    for (int i = 0; i < length; ++i)
        body += "  c" + std::to_string(i) + ":\n    - match: b\n      push: c" + std::to_string(i + 1) + "\n";
    // The last context pushes nothing, which gives the final push in the loop a target. A chain of
    // a given length therefore has length + 1 contexts, besides prototype and main.
    body += "  c" + std::to_string(length) + ": []\n";
    return body;
}

}  // namespace

// A crafted file may chain any number of contexts; loading it must not run out of stack.
TEST_F(QuilletLexer, LongContextChainsLoadOnASmallStack) {
    const int length = 100000;
    // These starting values differ from the expected ones, so the checks fail if the thread was
    // not created.
    std::string error = "not run";
    size_t contexts = 0;
    int depth = 0;
    on_small_stack(512 * 1024, [&] {
        error = load_error(context_chain(length, false));
        // The call to load_error has left the chain in test_path, so this and the compile below
        // read the same text.
        contexts = resolve(test_path).contexts.size();
        // Compiled, the chain lexes to its end.
        auto lexer = compile(test_path);
        line_lexer_run run(*lexer);
        run.lex("abb");
        depth = run.state->depth;
    });
    EXPECT_EQ(error, "no error");
    // The chain has 100001 contexts, and prototype and main make 100003. That is far above 25000
    // and still loads, so the limit does not apply where nothing is copied.
    EXPECT_EQ(contexts, static_cast<size_t>(length) + 3);
    EXPECT_EQ(depth, 3);

    std::string copied = "not run";
    on_small_stack(512 * 1024, [&] { copied = load_error(context_chain(length, true)); });
    EXPECT_EQ(copied, "Apparent recursion within a with_prototype action: 25000 context sanity limit hit");
}

TEST_F(QuilletLexer, WithPrototypeCopiesUpToTheContextLimit) {
    // Below the limit every context of the chain gets its copy.
    write(test_path, context_chain(12000, true));
    // The chain has 12001 contexts, each present twice, and prototype and main are not copied:
    // 24004 in total, just under 25000. With 13000 the total would be 26004, although the copies
    // alone number 13001.
    EXPECT_EQ(resolve(test_path).contexts.size(), 2u * 12001 + 2);
    EXPECT_EQ(load_error(context_chain(13000, true)),
              "Apparent recursion within a with_prototype action: 25000 context sanity limit hit");
}
