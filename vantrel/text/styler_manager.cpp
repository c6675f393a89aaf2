/*
 * Hands out per-owner stylers over shared colour schemes, loading a scheme on its first request.
 * Schemes that loaded sit in one table and paths that failed to parse in another, and both are
 * consulted before a file is read. A change to a scheme file drops its path from both, so that the
 * next request loads it again, and then runs the callbacks that reload settings.
 */
#include "vantrel/text/styler_manager.h"

#include "core/parse_exception.h"
#include "core/path.h"
#include "core/path_pattern.h"
#include "core/settings.h"
#include "core/value.h"
#include "vantrel/text/notification_target.h"

const TokenStyle* SchemeStyler::styleForScope(InternedString scope) {
    // Id 4 takes slot 5, so the table grows to six entries, the new ones null.
    const size_t index = size_t(scope.id()) + 1;
    if (cache_.size() < index + 1) cache_.resize(index + 1, nullptr);
    if (!cache_[index]) cache_[index] = scheme_->resolveStyle(scope.text());
    return cache_[index];
}

StylerManager::StylerManager(package_resources* resources)
    : resources_(resources), default_scheme_(new SelectorStyler) {
    if (resources_) resources_->add_listener(this, this);
}

StylerManager::~StylerManager() {
    if (resources_) resources_->remove_and_delete_listeners(this);
    schemes_.clear();
    default_scheme_.reset();
}

SP<SchemeStyler> StylerManager::defaultStyler() { return SP<SchemeStyler>(new SchemeStyler(default_scheme_)); }

SP<SchemeStyler> StylerManager::stylerForScheme(const std::string& path) {
    if (path.empty() || !resources_) return defaultStyler();
    if (auto found = schemes_.find(path); found != schemes_.end())
        return SP<SchemeStyler>(new SchemeStyler(found->second));
    // Reported once: it stays failed until its file changes.
    if (failed_.count(path)) return defaultStyler();
    // Loaded into a fresh object and stored only once complete, so a failed parse leaves nothing
    // in schemes_.
    SP<SelectorStyler> scheme(new SelectorStyler);
    try {
        scheme->load(*resources_, path);
    } catch (const ParseException& e) {
        failed_.insert(path);
        report_error_message("Error loading colour scheme " + path + ": " + e.what());
        return defaultStyler();
    }
    schemes_[path] = scheme;
    return SP<SchemeStyler>(new SchemeStyler(scheme));
}

void StylerManager::changed(substring path) {
    if (glob_match("*.tmTheme", path_filename(path))) onSchemeFileChanged(path);
}

void StylerManager::onSchemeFileChanged(substring changed_path) {
    const std::string path = changed_path.str();
    bool known = false;
    if (auto found = failed_.find(path); found != failed_.end()) {
        failed_.erase(found);
        known = true;
    }
    // Holds the old scheme until the callbacks have run, even if the table had the last reference.
    SP<SelectorStyler> keep;
    if (auto found = schemes_.find(path); found != schemes_.end()) {
        keep = found->second;
        schemes_.erase(found);
        known = true;
    }
    // A path that was never requested is in neither table and causes no reload.
    if (known) run_named_callbacks("reload_file_settings", value());
}
