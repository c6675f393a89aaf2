// The installed font families, listed through fontconfig as the device context's font
// enumeration gives them.
#pragma once

#include "lumidrafts/platform/dc.h"

#include <string>
#include <vector>

enum : DWORD { RASTER_FONTTYPE = 0x1, DEVICE_FONTTYPE = 0x2, TRUETYPE_FONTTYPE = 0x4 };
enum : BYTE { ANSI_CHARSET = 0, DEFAULT_CHARSET = 1 };

// Called once per family (with its face name in lfFaceName); a result of 0 ends the listing.
typedef int (*FONTENUMPROC)(const LOGFONT* font, const TEXTMETRIC* metrics, DWORD fontType, LPARAM data);

// Lists every family, or only the one named by lfFaceName when it is not empty, in the order of
// their names. The font type is TRUETYPE_FONTTYPE for scalable outline fonts, RASTER_FONTTYPE
// for the others. A family whose name does not fit lfFaceName is left out rather than given by a
// cut name that would find another font. Gives the last callback's result, 1 when none ran.
int EnumFontFamiliesEx(HDC dc, const LOGFONT* filter, FONTENUMPROC proc, LPARAM data, DWORD flags);

// The sorted names of the installed scalable outline families.
std::vector<std::string> AfxListOutlineFontFamilies();
