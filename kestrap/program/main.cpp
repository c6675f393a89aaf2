#include "kestrap/launcher.h"
#include "kestrap/partner_library.h"
#include "kestrap/registry_store.h"

#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

int main(int argc, char** argv) {
    std::vector<std::string> all(argv, argv + argc);
    kestrap::LauncherEnvironment environment;
    environment.programFolder = kestrap::programFolder();
    environment.hiveFolder = kestrap::machineHiveFolder();
    environment.commandLine = kestrap::commandLineOf(all);
    std::vector<std::string> args(all.begin() + (argc > 0 ? 1 : 0), all.end());
    int code = kestrap::launcherMain(args, environment);
    std::fflush(nullptr);
    // The partner libraries the checks left loaded stay loaded until here; nothing else is
    // torn down on the way out.
    _exit(kestrap::processExitStatus(code));
}
