// Hands the window framework's implementations to the shared helpers that reach the desktop
// through seams: the folder chooser of BrowseForFolder.
#pragma once

// Installs the framework's folder chooser; the program calls it once at start-up.
void InstallFrameworkDialogs();
