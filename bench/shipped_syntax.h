// A shipped grammar of the repository's packages folder as a text buffer's syntax record, for
// benchmarks that lex and lay out text as the editor does for that language.
#pragma once

#include <memory>
#include <string>

#include "tools/lex_check/grammar_loading.h"
#include "vantrel/text/syntax_loader.h"

// path: below Packages/, for example "JavaScript/JSON.quillet-syntax".
inline SP<Syntax> shipped_syntax(const std::string& path, const std::string& name) {
    // The compiled lexers keep pointing into the folder's link arenas: it lives for the run.
    static grammar_folder folder(std::string(QUILLET_SOURCE_DIR) + "/packages");
    SP<Syntax> syntax(new Syntax("Packages/" + path, name, nullptr));
    syntax->lexer = folder.compile("Packages/" + path);
    return syntax;
}
