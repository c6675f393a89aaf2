/*
 * Packs the four version numbers set by the build into two DWORDs and turns them into
 * comma-separated text.
 */
#include "lumidrafts/common/program_version.h"

#include "lumidrafts/common/string_format.h"

bool GetModuleFileVersion(DWORD& high, DWORD& low) {
    high = (DWORD{LUMIDRAFTS_VERSION_MAJOR} << 16) | DWORD{LUMIDRAFTS_VERSION_MINOR};
    low = (DWORD{LUMIDRAFTS_VERSION_PATCH} << 16) | DWORD{LUMIDRAFTS_VERSION_BUILD};
    return true;
}

// Each part is shifted or masked out of its DWORD: high 0x00020005 with low 0x0001000A gives
// "2,5,1,10".
std::string FormatFileVersion(DWORD high, DWORD low) {
    return FormatString("%d,%d,%d,%d", static_cast<int>(high >> 16), static_cast<int>(high & 0xFFFF),
                        static_cast<int>(low >> 16), static_cast<int>(low & 0xFFFF));
}

std::string GetVersionString() {
    DWORD high = 0, low = 0;
    if (!GetModuleFileVersion(high, low)) return std::string();
    return FormatFileVersion(high, low);
}
