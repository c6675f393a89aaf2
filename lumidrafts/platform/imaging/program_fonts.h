// The faces the program's windows and pictures name that the desktop's font configuration does
// not read: a folder of them is added for this process only.
#pragma once

#include <string>

// Adds the program's font folder to this process's font configuration, once, before the first
// text is laid out (later calls do nothing; safe from any thread). True when the folder's faces
// are in use.
bool AddProgramFonts();
// The folder: $LUMIDRAFTS_FONT_DIR when set, else the Tahoma-metric faces of the system's
// fonts-wine package.
std::string ProgramFontFolder();
