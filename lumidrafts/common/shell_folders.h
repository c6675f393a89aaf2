// The user's special folders and the running program's own path.
#pragma once

#include <string>

// Shell special folders the photo editor asks for, by their classic numbers.
constexpr int CSIDL_DESKTOP = 0x0000;
constexpr int CSIDL_PERSONAL = 0x0005;       // documents
constexpr int CSIDL_APPDATA = 0x001a;        // per-user configuration
constexpr int CSIDL_LOCAL_APPDATA = 0x001c;  // per-user data kept on this machine
constexpr int CSIDL_MYPICTURES = 0x0027;

// Environment variable that, when set and not empty, is the user data folder (tests set it so
// that nothing touches the real home folder).
constexpr const char* kDataFolderEnv = "LUMIDRAFTS_DATA_DIR";

// $XDG_CONFIG_HOME (else ~/.config) for CSIDL_APPDATA, $XDG_DATA_HOME (else ~/.local/share) for
// CSIDL_LOCAL_APPDATA, the XDG user folders for the others (the
// home folder stands in for a missing pictures folder); empty for an unknown number or when the
// folder cannot be found. Nothing is created.
std::string GetSpecialFolderPath(int csidl);

std::string GetModulePath();        // full path of the running program; empty on failure
std::string GetModuleFolder();      // its folder, without the trailing "/"
std::u16string GetModuleFolderW();  // the same as wide text

// The user data folder: the environment override when set, else the configuration folder
// joined with the program file's name without extension. Empty when it cannot be found;
// not created here.
std::string GetAppDataFolder();

// The path for display, with the documents or desktop folder replaced by its display name
// from the message pool.
std::string GetFriendlyPath(const std::string& path);
