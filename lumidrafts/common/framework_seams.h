// Hands the window framework's implementations to the shared helpers that reach the desktop
// through seams: the folder chooser of BrowseForFolder and the window system of window_util.h;
// and the imaging layer's diagnostic lines to the trace log.
#pragma once

// Installs the framework's folder chooser.
void InstallFrameworkDialogs();
// Installs the framework's window system (FrameworkWindowSystem).
void InstallFrameworkWindowSystem();
// Sends the imaging layer's lines (imaging_log.h) to the trace log.
void InstallImagingTraceLog();
// All of them; the program calls it once at start-up.
void InstallFrameworkSeams();
