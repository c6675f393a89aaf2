#include "vantrel/text/syntax_loader.h"

#include "core/log.h"

#include <exception>

Syntax::Syntax(std::string path_, std::string name_, SyntaxLoader* loader_)
    : path(std::move(path_)), name(std::move(name_)), loader(loader_) {}

void Syntax::release() const {
    if (count_.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
}

void Syntax::realise() {
    if (lexer) return;
    if (loader) loader->realiseSyntax(SP<Syntax>(this));
    if (!lexer) lexer = make_plain_text_lexer();
}

SP<Syntax> make_plain_text_syntax() {
    SP<Syntax> syntax(new Syntax("default", "default", nullptr));
    syntax->lexer = make_plain_text_lexer();
    return syntax;
}

SyntaxLoader::SyntaxLoader(lexer_maker maker) : maker_(std::move(maker)) {}

SP<Syntax> SyntaxLoader::getSyntax(const std::string& path) {
    auto found = syntaxes_.find(path);
    if (found != syntaxes_.end()) return found->second;
    std::string name = path.substr(path.rfind('/') + 1);
    name = name.substr(0, name.rfind('.'));
    SP<Syntax> syntax(new Syntax(path, name, this));
    syntaxes_.emplace(path, syntax);
    return syntax;
}

SP<Syntax> SyntaxLoader::defaultSyntax() {
    if (!plain_text_) plain_text_ = make_plain_text_syntax();
    return plain_text_;
}

void SyntaxLoader::realiseSyntax(const SP<Syntax>& syntax) {
    critical_section_lock hold(lock_);
    if (syntax->lexer) return;
    try {
        if (maker_) syntax->lexer = maker_(syntax->path);
    } catch (const std::exception& e) {
        LOG << "Error loading syntax file \"" << syntax->path << "\": " << e.what();
    }
    if (!syntax->lexer) syntax->lexer = make_plain_text_lexer();
}
