// The packages the editor ships: every grammar loads cleanly and stays on the own regex engine,
// every preference file loads, and every syntax test file of every package passes.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/log.h"
#include "core/settings.h"
#include "support/recording_listener.h"
#include "support/shipped_packages.h"
#include "support/test_packages.h"
#include "support/test_settings_files.h"
#include "vantrel/text/lexer/plist.h"
#include "vantrel/text/lexer/quillet_lexer.h"
#include "vantrel/text/lexer/scope_selector.h"
#include "vantrel/text/meta_info.h"
#include "vantrel/text/syntax/syntax_manager.h"
#include "vantrel/text/syntax_loader.h"
#include "vantrel/text/syntax_test.h"

namespace {

using support::has_extension;

bool is_grammar(const std::string& name) {
    return has_extension(name, ".quillet-syntax") || has_extension(name, ".tmLanguage");
}

struct ShippedPackages : testing::Test {
    ShippedPackages() {
        support::add_every_shipped_package(packages);
        manager = std::make_unique<SyntaxManager>(&packages, &settings, nullptr);
        loader = std::make_unique<SyntaxLoader>(&packages, manager.get());
    }
    void SetUp() override { add_log_listener(&log); }
    void TearDown() override { remove_log_listener(&log); }

    test_packages packages;
    test_settings_files settings{packages};
    std::unique_ptr<SyntaxManager> manager;
    std::unique_ptr<SyntaxLoader> loader;
    recording_listener log;
};

TEST_F(ShippedPackages, EveryGrammarLoadsWithoutErrorsOnTheOwnEngine) {
    const std::vector<std::string> grammars = support::shipped_files(is_grammar);
    ASSERT_FALSE(grammars.empty());
    for (const std::string& path : grammars) {
        SCOPED_TRACE(path);
        log.lines.clear();
        SP<Syntax> syntax = loader->getSyntax(path);
        {
            critical_section_lock hold(syntax->lock);
            if (!syntax->lexer) syntax->realise();
        }
        EXPECT_EQ(log.texts(), std::vector<std::string>{});
        // A grammar that failed to load would have become plain text under its own path.
        const std::string scope = loader->scopeForPath(path);
        EXPECT_FALSE(scope.empty());
        if (path.find("/Text/") == std::string::npos) {
            EXPECT_NE(scope, "text.plain");
        }
        for (const incompatible_pattern& p : incompatible_syntax_patterns(packages, path))
            ADD_FAILURE() << path << ":" << p.line + 1 << ":" << p.column + 1 << ": " << p.message;
    }
}

TEST_F(ShippedPackages, EveryPreferenceFileLoads) {
    const std::vector<std::string> files =
        support::shipped_files([](const std::string& name) { return has_extension(name, ".tmPreferences"); });
    ASSERT_FALSE(files.empty());
    MetaInfoManager meta(&packages);
    // A file that fails to parse is left out.
    EXPECT_EQ(meta.files().size(), files.size());
    for (const MetaInfoManager::preference_file& f : meta.files()) {
        EXPECT_FALSE(f.scope.empty());
        EXPECT_NE(boost::any_cast<plist_dict>(&f.settings), nullptr) << f.scope;
    }
}

TEST_F(ShippedPackages, EverySyntaxTestFilePasses) {
    const std::vector<std::string> tests =
        support::shipped_files([](const std::string& name) { return name.rfind("syntax_test_", 0) == 0; });
    ASSERT_FALSE(tests.empty());
    for (const std::string& path : tests) {
        SCOPED_TRACE(path);
        const syntax_test_result result =
            run_syntax_test_file(support::shipped_packages_dir() + path.substr(8), loader.get(), nullptr);
        EXPECT_GT(result.checks, 10);
        for (const std::string& failure : result.failures) ADD_FAILURE() << failure;
    }
    // A package whose test file went missing would pass unnoticed. Plain text has no scopes
    // to check, and Diff and the find results of Default have no comments to write assertions
    // in (their scopes are checked by selectors).
    std::set<std::string> tested, with_grammar;
    auto package_of = [](const std::string& path) { return path.substr(9, path.find('/', 9) - 9); };
    for (const std::string& path : tests) tested.insert(package_of(path));
    for (const std::string& path : support::shipped_files(is_grammar)) with_grammar.insert(package_of(path));
    for (const std::string& package : with_grammar) {
        if (package == "Text" || package == "Diff" || package == "Default") continue;
        EXPECT_EQ(tested.count(package), 1u) << package;
    }
}

// Every scope name a grammar gives text to, one name per entry.
std::set<std::string> scope_names(const ResolvedDefinition& definition) {
    std::set<std::string> names;
    auto add = [&](const std::string& text) {
        std::istringstream words(text);
        for (std::string name; words >> name;) names.insert(name);
    };
    for (const auto& [name, context] : definition.contexts) {
        add(context.meta_scope);
        add(context.meta_content_scope);
        for (const ResolvedRule& rule : context.rules) {
            add(rule.scope);
            for (const std::string& capture : rule.captures) add(capture);
        }
    }
    return names;
}

// The classes of scope names that a colour scheme colours; the rest (meta, punctuation and the
// top-level source and text scopes) take the colours of what they hold.
bool coloured_class(const std::string& name) {
    static const std::set<std::string> classes = {"comment", "constant", "entity", "invalid", "keyword",
                                                  "markup",  "storage",  "string", "support", "variable"};
    return classes.count(name.substr(0, name.find('.'))) != 0;
}

TEST_F(ShippedPackages, TheDefaultColourSchemeCoversEveryScopeClassOfTheGrammars) {
    PlistStorage storage;
    boost::any theme;
    load_plist(packages, "Packages/Default/Default.tmTheme", theme, storage, false);
    std::vector<std::string> selectors;
    for (const boost::any& rule : boost::any_cast<const plist_array&>(
             boost::any_cast<const plist_dict&>(theme).at(storage.pool().intern("settings")))) {
        const substring scope =
            plist_get_string(boost::any_cast<const plist_dict&>(rule), storage.pool().intern("scope"));
        if (!scope.empty()) selectors.push_back(scope.str());
    }
    ASSERT_FALSE(selectors.empty());
    for (const std::string& path : support::shipped_files(is_grammar)) {
        ResolvedDefinition definition;
        load_syntax_definition(packages, path, {}, definition, nullptr, false);
        for (const std::string& name : scope_names(definition)) {
            if (!coloured_class(name)) continue;
            bool covered = false;
            for (const std::string& selector : selectors) covered = covered || selector_matches(selector, name);
            EXPECT_TRUE(covered) << path << ": " << name;
        }
    }
}

}  // namespace
