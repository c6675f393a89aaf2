// Compiling the grammars of a packages folder outside the editor, each with every other grammar
// of the folder reachable by scope (for embedded languages). The folder is copied to a scratch
// folder first, so that the grammars' caches are never written into it.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "vantrel/text/lexer/lexer.h"
#include "vantrel/text/lexer/quillet_lexer.h"
#include "vantrel/text/lexer/resource_access.h"

class grammar_folder {
public:
    explicit grammar_folder(const std::string& packages)
        : root_(std::filesystem::temp_directory_path() / ("grammars_" + std::to_string(getpid()))),
          resources_(root_.string()) {
        namespace fs = std::filesystem;
        fs::create_directories(root_);
        fs::copy(packages, root_ / "Packages", fs::copy_options::recursive);
        for (const auto& entry : fs::recursive_directory_iterator(root_ / "Packages")) {
            if (entry.path().extension() != ".quillet-syntax") continue;
            const std::string path = fs::relative(entry.path(), root_).generic_string();
            try {
                SyntaxDefinition definition;
                read_syntax_file(resources_, path, scopes_, nullptr, definition);
                scopes_[definition.scope.str] = path;
                paths_.push_back(path);
            } catch (const std::exception&) {
                // Reported when the grammar itself is compiled.
            }
        }
    }
    ~grammar_folder() {
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    grammar_folder(const grammar_folder&) = delete;
    grammar_folder& operator=(const grammar_folder&) = delete;

    // Resource paths ("Packages/...") of the grammars that could be read.
    const std::vector<std::string>& paths() const { return paths_; }

    // The lexer of one grammar; throws ParseException when it does not load.
    std::unique_ptr<Lexer> compile(const std::string& path) {
        ResolvedDefinition definition;
        load_syntax_definition(resources_, path, scopes_, definition, nullptr, false);
        LinkArena& links = *arenas_.emplace_back(std::make_unique<LinkArena>());
        return compile_lexer(load_quillet_lexer_contexts(definition, links), "", nullptr);
    }

private:
    std::filesystem::path root_;
    folder_resources resources_;
    syntax_scope_map scopes_;
    std::vector<std::string> paths_;
    std::vector<std::unique_ptr<LinkArena>> arenas_;
};
