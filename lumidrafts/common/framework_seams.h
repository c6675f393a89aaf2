// Hands the window framework's implementations to the shared helpers that reach the desktop
// through seams: the folder chooser of BrowseForFolder and the window system of window_util.h.
#pragma once

// Installs the framework's folder chooser.
void InstallFrameworkDialogs();
// Installs the framework's window system (FrameworkWindowSystem).
void InstallFrameworkWindowSystem();
// Both; the program calls it once at start-up.
void InstallFrameworkSeams();
