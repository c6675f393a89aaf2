#include "lumidrafts/platform/imaging/program_fonts.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>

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
        // A font map made before (this thread's default) keeps the old face list, so it is dropped
        // and the next one is made with the new faces. Telling a map of the change instead clears
        // its caches, which can race with the load the map starts on a thread of its own when it
        // is made and leak the font list.
        if (added) pango_cairo_font_map_set_default(nullptr);
    });
    return added;
}
