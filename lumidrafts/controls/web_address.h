// Opening the addresses that controls show from downloaded content: web pages only.
#pragma once

#include <functional>
#include <string>

// True when the address's scheme is http or https, in any case.
bool IsWebPageAddress(const std::string& address);
// Opens a web page address with the desktop's browser; anything else is refused with false
// before it reaches the desktop.
bool OpenWebPageAddress(const std::string& address);
// Replaces the opener (tests record instead of launching); null goes back to the desktop's.
void SetWebPageOpener(std::function<bool(const std::string&)> opener);
