// A default desktop handler for tests: a script that writes the one argument it was given to
// <home>/opened, registered in the user's XDG folders as the default for the given types.
#pragma once

#include "support/temp_dir.h"

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace support {

// The desktop reads its handlers from $XDG_DATA_HOME/applications and the defaults from
// $XDG_CONFIG_HOME/mimeapps.list; here they are <home>/data and <home>/config, which the test
// points those variables at before the desktop libraries first read them.
inline void install_recording_handler(const std::string& home, const std::string& name,
                                      const std::vector<std::string>& types) {
    std::filesystem::create_directories(home + "/data/applications");
    std::filesystem::create_directories(home + "/config");
    std::string script = home + "/" + name + ".sh";
    // Renamed into place so that a reader never sees half the text.
    temp_dir::write(script, "#!/bin/sh\nprintf '%s' \"$1\" > \"" + home + "/opened.tmp\"\nmv \"" + home +
                                "/opened.tmp\" \"" + home + "/opened\"\n");
    chmod(script.c_str(), 0755);
    std::string desktop = "lumitest-" + name + ".desktop";
    std::string mime, defaults = "[Default Applications]\n";
    for (const std::string& type : types) {
        mime += type + ";";
        defaults += type + "=" + desktop + "\n";
    }
    temp_dir::write(home + "/data/applications/" + desktop, "[Desktop Entry]\nType=Application\nName=" + name +
                                                                "\nExec=" + script + " %u\nMimeType=" + mime + "\n");
    temp_dir::write(home + "/config/mimeapps.list", defaults);
}

}  // namespace support
