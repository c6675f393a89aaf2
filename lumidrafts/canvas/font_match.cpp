/*
 * Answers two questions through fontconfig's default configuration. The family check takes the
 * best match and compares its names, while the style check lists the installed faces, where no
 * substitutes turn up. An empty name is never installed.
 */
#include "lumidrafts/canvas/font_match.h"

#include <fontconfig/fontconfig.h>

namespace {

// A face can carry several family names, for instance in different languages, so each is compared,
// ignoring case.
bool SameFamily(FcPattern* font, const std::string& family) {
    FcChar8* name = nullptr;
    for (int i = 0; FcPatternGetString(font, FC_FAMILY, i, &name) == FcResultMatch; ++i)
        if (FcStrCmpIgnoreCase(name, reinterpret_cast<const FcChar8*>(family.c_str())) == 0) return true;
    return false;
}

}  // namespace

bool IsFontFamilyInstalled(const std::string& family) {
    if (family.empty()) return false;
    FcPattern* pattern = FcPatternCreate();
    if (!pattern) return false;
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    // FcFontMatch expects both substitutions to have been applied to the pattern first.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    bool same = match && SameFamily(match, family);
    if (match) FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    return same;
}

bool IsFontStyleInstalled(const std::string& family, int style) {
    if (family.empty()) return false;
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_WEIGHT, FC_SLANT, nullptr);
    bool found = false;
    if (pattern && objects) {
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
        FcFontSet* set = FcFontList(nullptr, pattern, objects);
        for (int i = 0; set && i < set->nfont && !found; ++i) {
            // These values stand when a face states no weight or slant, so it counts as regular
            // and upright.
            int weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
            FcPatternGetInteger(set->fonts[i], FC_WEIGHT, 0, &weight);
            FcPatternGetInteger(set->fonts[i], FC_SLANT, 0, &slant);
            // Both must agree exactly: style 1 is not met by a bold italic face. Style 5, bold and
            // underlined, is tested like 1.
            bool bold = weight >= FC_WEIGHT_DEMIBOLD, italic = slant != FC_SLANT_ROMAN;
            found = bold == ((style & 1) != 0) && italic == ((style & 2) != 0);
        }
        if (set) FcFontSetDestroy(set);
    }
    if (objects) FcObjectSetDestroy(objects);
    if (pattern) FcPatternDestroy(pattern);
    return found;
}
