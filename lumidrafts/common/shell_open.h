// Opening a web page, a local page or a folder for the user: when the desktop could start no
// program for it, a message box says so instead of nothing happening.
#pragma once

#include <string>

// A web address in the default browser (help pages, links); false, after the message, when no
// browser could be started.
bool OpenInBrowserOrTell(const std::string& address);
// A local file (an HTML page) in the default browser; false, after the message, when none started.
bool OpenFileInBrowserOrTell(const std::string& path);
// A folder in the file manager (the Explorer buttons); false, after the message, when none started.
bool OpenFolderOrTell(const std::string& folder);

// The messages alone, for callers that open through another route.
void TellNoBrowser();
void TellNoFileManager();
