// The colour schemes of the editor: each scheme path is loaded once and kept until its file
// changes; views and buffers get a SchemeStyler over it, the per-owner front end that caches
// the style of every scope id it was asked for.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/ref_counted.h"
#include "vantrel/text/color_scheme.h"
#include "vantrel/text/styler.h"
#include "vantrel/text/syntax/package_resources.h"

class SchemeStyler : public Styler {
public:
    explicit SchemeStyler(SP<SelectorStyler> scheme) : scheme_(std::move(scheme)) {}

    const TokenStyle* styleForScope(InternedString scope) override;
    void clearCache() override { cache_.clear(); }
    const void* scheme() const override { return scheme_.get(); }

    const SchemeGlobals& globals() const { return scheme_->globals(); }
    SelectorStyler* selectorStyler() const { return scheme_.get(); }

private:
    std::vector<const TokenStyle*> cache_;  // by scope id + 1; null: not resolved yet
    SP<SelectorStyler> scheme_;
};

class StylerManager : private package_resources::change_listener {
public:
    explicit StylerManager(package_resources* resources);
    ~StylerManager() override;
    StylerManager(const StylerManager&) = delete;
    StylerManager& operator=(const StylerManager&) = delete;

    // Over the default scheme for an empty path or one that failed to load.
    SP<SchemeStyler> stylerForScheme(const std::string& path);
    SP<SchemeStyler> defaultStyler();

    // A changed scheme file: the next request reads it again, and views apply their settings
    // anew. A scheme that failed to load is tried again only after its file changed.
    void onSchemeFileChanged(substring path);

private:
    void begin_changes() override {}
    void end_changes() override {}
    void on_resource_modified(substring path) override { changed(path); }
    void on_resource_added(substring path) override { changed(path); }
    void on_resource_deleted(substring path) override { changed(path); }
    void changed(substring path);

    package_resources* resources_;
    SP<SelectorStyler> default_scheme_;
    std::map<std::string, SP<SelectorStyler>> schemes_;
    std::set<std::string> failed_;
};
