// The support report of system facts that the home page shows on a right click with Ctrl and
// Shift held.
#pragma once

#include <cstdint>
#include <string>

// The report's text: the kernel's major and minor version, the platform family answers, the
// program and data folders, the special folders (empty when unknown), the language codes and
// the primary and sub-language of the given language identifier.
std::string BuildDiagnosticsReport(uint16_t systemLangId);

// Shows the report for the system's default language in a message box when both Ctrl and Shift
// are among the key flags (MK_CONTROL, MK_SHIFT) of the click; true when it was shown.
bool ShowDiagnosticsReport(unsigned keyFlags);
