// What the program sets up before its first window: the loader of its bitmap resources (the
// buttons' SetBitmap) and the exit's shutdown of the metadata library.
#pragma once

#include "lumidrafts/platform/gdi.h"

// A built-in BITMAP resource by id as a new GDI bitmap; null for an unknown id.
HBITMAP LoadProgramBitmap(UINT id);

// Installs the bitmap loader and registers the metadata library's shutdown with the clean-up
// registry (priority 3). The application's initialisation calls it once, before any window.
void InstallStartUpServices();
