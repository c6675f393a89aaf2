#include "lumidrafts/app/diagnostics_report.h"

#include "lumidrafts/common/langs.h"
#include "lumidrafts/common/shell_folders.h"
#include "lumidrafts/common/string_format.h"
#include "lumidrafts/common/system_info.h"
#include "lumidrafts/common/system_language.h"
#include "lumidrafts/common/window_util.h"
#include "lumidrafts/platform/win_defs.h"

#include <sys/utsname.h>

namespace {

// "6.1.0-13-amd64" -> 6 and 1.
void KernelVersion(int& major, int& minor) {
    major = minor = 0;
    struct utsname name;
    if (uname(&name) != 0) return;
    major = StringToInt(name.release);
    const char* dot = name.release;
    while (*dot && *dot != '.') ++dot;
    if (*dot == '.') minor = StringToInt(dot + 1);
}

}  // namespace

std::string BuildDiagnosticsReport(uint16_t systemLangId) {
    int major = 0, minor = 0;
    KernelVersion(major, minor);
    std::string text = FormatString("GetVersion() : %d.%d", major, minor);
    text += IsWindowsNT() ? "\nNT" : "\nBelowNT";
    text += IsWindowsAboveVersion5() ? "\nVista" : "\nBelowVista";
    text += "\nexecpath() : " + GetModuleFolder();
    text += "\ndatapath() : " + GetAppDataFolder();
    text += "\nCSIDL_MYPICTURES : " + GetSpecialFolderPath(CSIDL_MYPICTURES);
    text += "\nCSIDL_PERSONAL : " + GetSpecialFolderPath(CSIDL_PERSONAL);
    text += "\nCSIDL_APPDATA : " + GetSpecialFolderPath(CSIDL_APPDATA);
    text += "\nCSIDL_LOCAL_APPDATA : " + GetSpecialFolderPath(CSIDL_LOCAL_APPDATA);
    text += "\nLang : " + CLangs::GetLanguageCode();
    text += "\nDefaultLang : " + GetSystemLanguageCode();
    text += "\nPrim : " + FormatString("0x%02x", systemLangId & 0x3FF);
    text += " Sub: " + FormatString("0x%02x", systemLangId >> 10);
    return text;
}

bool ShowDiagnosticsReport(unsigned keyFlags) {
    if ((keyFlags & MK_CONTROL) == 0 || (keyFlags & MK_SHIFT) == 0) return false;
    ShowMessage(BuildDiagnosticsReport(GetSystemDefaultLangID()));
    return true;
}
