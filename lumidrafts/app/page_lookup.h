// The main window's lookup of a tab page by name, as the code beneath the main window reaches
// it: the main window installs it when it is made.
#pragma once

#include <functional>
#include <string>

class CWnd;

// The window of the first tab page whose name equals the given one byte for byte, or null.
using PageWindowLookup = std::function<CWnd*(const std::string& name)>;

// Installs the lookup; null removes it.
void SetPageWindowLookup(PageWindowLookup lookup);
// The page's window; null when no lookup is installed or no page has that name. UI thread only.
CWnd* FindPageWindow(const std::string& name);
