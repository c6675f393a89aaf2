// The program's file version: four 16-bit parts, set by the build.
#pragma once

#include "lumidrafts/platform/win_defs.h"

#include <string>

// high: major << 16 | minor; low: patch << 16 | build. True: the build always sets a version.
bool GetModuleFileVersion(DWORD& high, DWORD& low);
// "major,minor,patch,build"; empty when the version cannot be read.
std::string GetVersionString();
// The text of a version: the four 16-bit parts, most significant first, joined by commas.
std::string FormatFileVersion(DWORD high, DWORD low);
