/*
 * Hands out one shared record per syntax path and gives it a lexer only when one is first needed.
 * getSyntax takes the name and the known paths from the manager; realiseSyntax later loads the
 * definition, links its contexts, compiles them and notes in dependents_ which resources went into
 * them. A changed resource or scope map takes the affected records out of syntaxes_ and runs the
 * reload_file_settings callbacks. lock_ covers the scope map copy and dependents_, because lexers
 * may be built on any thread.
 */
#include "vantrel/text/syntax_loader.h"

#include <algorithm>

#include "core/log.h"
#include "core/parse_exception.h"
#include "core/path.h"
#include "core/settings.h"
#include "core/value.h"
#include "vantrel/text/lexer/linked_context.h"
#include "vantrel/text/notification_target.h"
#include "vantrel/text/syntax/syntax_manager.h"

Syntax::Syntax(std::string path_, std::string name_, SyntaxLoader* loader_)
    : path(std::move(path_)), name(std::move(name_)), loader(loader_) {}

// The lexer goes first: in plain member order it would outlive the lock that guards it.
Syntax::~Syntax() { lexer.reset(); }

void Syntax::release() const {
    if (count_.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
}

void Syntax::realise() {
    if (lexer) return;
    if (loader) loader->realiseSyntax(*this);
    if (!lexer) lexer = make_plain_text_lexer();
}

SP<Syntax> make_plain_text_syntax() {
    SP<Syntax> syntax(new Syntax("default", "default", nullptr));
    syntax->lexer = make_plain_text_lexer();
    return syntax;
}

std::string matcher_cache_path(substring syntax_path) {
    const substring packages("Packages/");
    // "Packages/Demo/Demo.quillet-syntax" gives "Cache/Demo/Demo.quillet-syntax.rcache".
    if (syntax_path.starts_with(packages)) return "Cache/" + syntax_path.substr(packages.size()).str() + ".rcache";
    return syntax_path.str() + ".rcache";
}

SyntaxLoader::SyntaxLoader(package_resources* resources, SyntaxManager* manager)
    : resources_(resources), manager_(manager), scopes_(manager->scopeMap()) {
    resources_->add_listener(this, this);
    manager_observer_.set_callback([this] { scopeMapChanged(); });
    manager_->add_listener(&manager_observer_);
}

SyntaxLoader::~SyntaxLoader() { resources_->remove_listener(this); }

SP<Syntax> SyntaxLoader::getSyntax(const std::string& path) {
    std::string key = path;
    const auto& summaries = manager_->summaries();
    // When neither the path nor its variant with the other extension is known, the given path
    // stays the key; its record becomes plain text if the load fails.
    if (summaries.find(key) == summaries.end()) {
        std::string replaced = replace_extension(path, "quillet-syntax");
        if (!replaced.empty() && summaries.find(replaced) != summaries.end()) key = replaced;
    }
    auto found = syntaxes_.find(key);
    if (found != syntaxes_.end()) return found->second;
    SP<Syntax> syntax(new Syntax(key, manager_->nameForPath(key), this));
    syntaxes_.emplace(key, syntax);
    return syntax;
}

SP<Syntax> SyntaxLoader::defaultSyntax() {
    if (!plain_text_) plain_text_ = make_plain_text_syntax();
    return plain_text_;
}

std::string SyntaxLoader::scopeForPath(const std::string& path) const { return manager_->scopeForPath(path); }

void SyntaxLoader::realiseSyntax(Syntax& syntax) {
    // The scope map copy is refreshed on the UI thread under this lock, so it is read here under
    // it too rather than taken from the manager, which only the UI thread may read.
    critical_section_lock hold(lock_);
    std::vector<std::string> dependencies;
    // Runs after a failed load as well, so that a change to the broken resource drops the
    // plain-text record and the load is tried again. A failure after the first run repeats it,
    // hence the check for duplicates.
    auto record_dependencies = [&] {
        for (const std::string& resource : dependencies) {
            std::vector<std::string>& list = dependents_[resource];
            if (std::find(list.begin(), list.end(), syntax.path) == list.end()) list.push_back(syntax.path);
        }
    };
    try {
        ResolvedDefinition definition;
        load_syntax_definition(*resources_, syntax.path, scopes_, definition, &dependencies, false);
        record_dependencies();
        LinkArena links(4096);
        std::vector<LinkedContext*> contexts = load_quillet_lexer_contexts(definition, links);
        if (!contexts.empty()) syntax.lexer = compile_lexer(contexts, matcher_cache_path(syntax.path), resources_);
    } catch (const ParseException& e) {
        record_dependencies();
        report_error_message("Error loading syntax file \"" + syntax.path + "\": " + e.what(),
                             "SyntaxLoader::realiseSyntax");
    }
    if (!syntax.lexer) syntax.lexer = make_plain_text_lexer();
}

void SyntaxLoader::begin_changes() {
    if (batch_depth_++ == 0) pending_ = false;
}

void SyntaxLoader::end_changes() {
    if (--batch_depth_ == 0 && pending_) {
        pending_ = false;
        run_named_callbacks("reload_file_settings", value());
    }
}

bool SyntaxLoader::dropDependents(const std::string& resource) {
    auto found = dependents_.find(resource);
    if (found == dependents_.end()) return false;
    // Only the map's reference goes; a buffer that still holds the old record keeps it alive. The
    // path may remain listed under other resources, where erasing it again does nothing.
    for (const std::string& path : found->second) syntaxes_.erase(path);
    dependents_.erase(found);
    return true;
}

void SyntaxLoader::resourceChanged(substring path) {
    // Inside a batch this one is nested, so the callbacks run once, when the outermost batch ends,
    // and only if some resource had dependents.
    begin_changes();
    {
        critical_section_lock hold(lock_);
        if (dropDependents(path.str())) pending_ = true;
        if (dropDependents(path_filename(path).str())) pending_ = true;
    }
    end_changes();
}

void SyntaxLoader::scopeMapChanged() {
    const syntax_scope_map& current = manager_->scopeMap();
    {
        critical_section_lock hold(lock_);
        // An equal map leaves all records and their lexers in use. The callbacks below run after
        // lock_ is released, so other threads can build lexers meanwhile.
        if (current == scopes_) return;
        scopes_ = current;
        dependents_.clear();
        syntaxes_.clear();
    }
    run_named_callbacks("reload_file_settings", value());
}
