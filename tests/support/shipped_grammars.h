#pragma once

// Every shipped package with the syntax manager and loader that read their grammars, as the
// editor makes them. Fresh per instance, so that its lexers have made no frames or scopes yet.

#include <memory>

#include "support/shipped_packages.h"
#include "support/test_packages.h"
#include "support/test_settings_files.h"
#include "vantrel/text/syntax/syntax_manager.h"
#include "vantrel/text/syntax_loader.h"

namespace support {

struct shipped_grammars {
    shipped_grammars() {
        add_every_shipped_package(packages);
        manager = std::make_unique<SyntaxManager>(&packages, &settings, nullptr);
        loader = std::make_unique<SyntaxLoader>(&packages, manager.get());
    }
    SP<Syntax> syntax(const char* path) { return loader->getSyntax(path); }

    test_packages packages;
    test_settings_files settings{packages};
    std::unique_ptr<SyntaxManager> manager;
    std::unique_ptr<SyntaxLoader> loader;
};

}  // namespace support
