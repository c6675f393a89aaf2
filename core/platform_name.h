// This platform's name as shown in file names and platform filters.
#pragma once

// The name of the platform this build runs on, as it appears in platform variants of
// file names ("Default (Linux).quillet-keymap"), platform filters of commands and menus,
// and window variables. "linux" is the lower-case form used by build files.
namespace platform_name {
const char* name();        // "Linux"
const char* lower_name();  // "linux"
}  // namespace platform_name
