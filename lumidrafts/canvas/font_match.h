// Whether a font face is really installed: fontconfig always offers some face for any name, so
// a face counts only when the match is that family itself, not a substitute.
#pragma once

#include <string>

bool IsFontFamilyInstalled(const std::string& family);
// Whether the family has a face of the style's weight (bit 1 bold) and slant (bit 2 italic);
// underline (bit 4) is drawn over any face.
bool IsFontStyleInstalled(const std::string& family, int style);
