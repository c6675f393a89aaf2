#include "quillet_text/addon_factory.h"

#include "quillet_text/build_addon.h"
#include "quillet_text/find_addon.h"

void quillet_text_addon_factory::make_addons(std::vector<SP<app_addon>>& result, app_window& window) {
    // The find addon, the build addon, the index addon and the goto anything addon (given the
    // find addon made just before).
    result.push_back(SP<app_addon>(new find_addon(&window, settings_files_)));
    result.push_back(SP<app_addon>(new build_addon(resources_, &window)));
}

std::function<std::vector<SP<app_addon>>(app_window& window)> addon_maker(addon_factory* factory) {
    return [factory](app_window& window) {
        std::vector<SP<app_addon>> addons;
        if (factory) factory->make_addons(addons, window);
        return addons;
    };
}
