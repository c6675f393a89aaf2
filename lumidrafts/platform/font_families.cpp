/*
 * Folds the faces fontconfig reports into a map of family names, sorted by name, from which both
 * the callback enumeration and the plain outline list are served. The map is rebuilt on each call.
 */
#include "lumidrafts/platform/font_families.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstring>
#include <map>

namespace {

// Family name to whether any of its faces is a scalable outline.
std::map<std::string, bool> ListFamilies() {
    std::map<std::string, bool> families;
    // An empty pattern matches every font; the object set names the properties the results carry.
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_OUTLINE, FC_SCALABLE, nullptr);
    FcFontSet* set = FcFontList(nullptr, pattern, objects);
    if (set != nullptr) {
        for (int i = 0; i < set->nfont; ++i) {
            FcChar8* family = nullptr;
            // Only a face's first family name counts. The string belongs to the set, so it must be
            // copied, as the map key is, before the set is destroyed.
            if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &family) != FcResultMatch || family == nullptr)
                continue;
            FcBool outline = FcFalse, scalable = FcFalse;
            FcPatternGetBool(set->fonts[i], FC_OUTLINE, 0, &outline);
            FcPatternGetBool(set->fonts[i], FC_SCALABLE, 0, &scalable);
            // A new family starts as false, and one scalable outline face is enough to make it
            // true for good.
            bool& isOutline = families[reinterpret_cast<const char*>(family)];
            isOutline = isOutline || (outline && scalable);
        }
        FcFontSetDestroy(set);
    }
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return families;
}

}  // namespace

int EnumFontFamiliesEx(HDC, const LOGFONT* filter, FONTENUMPROC proc, LPARAM data, DWORD) {
    if (proc == nullptr) return 0;
    // The bounded length allows a face name that fills its array without a terminator.
    std::string wanted = filter != nullptr ? std::string(filter->lfFaceName, strnlen(filter->lfFaceName, 32)) : "";
    int result = 1;
    for (const auto& [family, outline] : ListFamilies()) {
        if (!wanted.empty() && family != wanted) continue;
        // The name must be shorter than the array, since the copy below includes the terminator.
        if (family.size() >= sizeof(LOGFONT::lfFaceName)) continue;
        LOGFONT font;
        std::memcpy(font.lfFaceName, family.c_str(), family.size() + 1);
        font.lfCharSet = filter != nullptr ? filter->lfCharSet : static_cast<BYTE>(DEFAULT_CHARSET);
        TEXTMETRIC metrics;
        result = proc(&font, &metrics, outline ? TRUETYPE_FONTTYPE : RASTER_FONTTYPE, data);
        if (result == 0) break;
    }
    return result;
}

std::vector<std::string> AfxListOutlineFontFamilies() {
    std::vector<std::string> names;
    for (const auto& [family, outline] : ListFamilies())
        if (outline) names.push_back(family);
    return names;
}
