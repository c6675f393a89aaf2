// addon_factory: what makes the addons of every new main window. The application makes one
// factory; the window keeps the addons it made in their order and deletes them with itself.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/ref_counted.h"
#include "quillet_text/edit_window.h"

class resource_loader;
class settings_loader;
class TextEnvironment;

class addon_factory {
public:
    virtual ~addon_factory() = default;
    // Appends the window's new addons to result.
    virtual void make_addons(std::vector<SP<app_addon>>& result, app_window& window) = 0;
};

// The editor's addons in their fixed order: find, build, index, goto anything.
class quillet_text_addon_factory : public addon_factory {
public:
    // None of the pointers is owned.
    quillet_text_addon_factory(resource_loader* resources, TextEnvironment* environment,
                               settings_loader* settings_files)
        : resources_(resources), environment_(environment), settings_files_(settings_files) {}

    void make_addons(std::vector<SP<app_addon>>& result, app_window& window) override;

private:
    resource_loader* resources_;
    TextEnvironment* environment_;
    settings_loader* settings_files_;
};

// The window's goto anything addon; its "#" searches go to set_find_text (the find addon's
// find text; may be empty).
SP<app_addon> make_goto_anything_addon(app_window& window, std::function<void(const std::string&)> set_find_text);

// The window's make_addons part over a factory that outlives the windows.
std::function<std::vector<SP<app_addon>>(app_window& window)> addon_maker(addon_factory* factory);
