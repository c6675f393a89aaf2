#include "quillet_text/app_constants.h"

#include <string>

#include "core/platform_name.h"

#ifndef QUILLET_TEXT_BUILD
#error "QUILLET_TEXT_BUILD comes from the top-level build"
#endif
#if !defined(QUILLET_TEXT_UPDATE_HOST) || !defined(QUILLET_TEXT_UPDATE_KEY)
#error "QUILLET_TEXT_UPDATE_HOST and QUILLET_TEXT_UPDATE_KEY come from the top-level build"
#endif

const char* get_application_name() { return "Quillet Text"; }
const char* get_build_number() { return QUILLET_TEXT_BUILD; }
const char* get_channel() { return "stable"; }
const char* get_update_host() { return QUILLET_TEXT_UPDATE_HOST; }
const char* get_update_key() { return QUILLET_TEXT_UPDATE_KEY; }

const char* get_update_check_path() {
    static const std::string path = std::string("/updates/3/stable/updatecheck?version=") + QUILLET_TEXT_BUILD +
                                    "&platform=" + platform_name::lower_name() + "&arch=x64";
    return path.c_str();
}

const char* get_platform_tag() {
    static const std::string tag = std::string(platform_name::lower_name()) + "_x64_" + QUILLET_TEXT_BUILD;
    return tag.c_str();
}
