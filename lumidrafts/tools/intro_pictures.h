// The home page's pictures by resource name: the built-in PNG when the program carries one, else
// one drawn here (launcher discs, the tool strip's faces, the photo buttons and the logo).
#pragma once

#include "lumidrafts/effects/bitmap_ex.h"

#include <string>

// False (out left empty) for a name the home page does not use and no resource has.
bool LoadIntroPicture(const std::string& resourceName, BitmapEx& out);
