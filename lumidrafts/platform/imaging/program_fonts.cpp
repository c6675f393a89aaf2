#include "lumidrafts/platform/imaging/program_fonts.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <cstdlib>
#include <mutex>
#include <sys/stat.h>

std::string ProgramFontFolder() {
    const char* set = std::getenv("LUMIDRAFTS_FONT_DIR");
    return set != nullptr && *set != '\0' ? set : "/usr/share/wine/fonts";
}

bool AddProgramFonts() {
    static std::once_flag once;
    static bool added = false;
    std::call_once(once, [] {
        const std::string folder = ProgramFontFolder();
        struct stat info {};
        if (stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return;
        if (FcConfigGetCurrent() == nullptr) FcInit();
        added = FcConfigAppFontAddDir(nullptr, reinterpret_cast<const FcChar8*>(folder.c_str())) == FcTrue;
        // A font map made before (this thread's) keeps the old face list until told.
        if (added)
            if (PangoFontMap* map = pango_cairo_font_map_get_default(); PANGO_IS_FC_FONT_MAP(map))
                pango_fc_font_map_config_changed(PANGO_FC_FONT_MAP(map));
    });
    return added;
}
