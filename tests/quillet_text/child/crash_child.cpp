// Installs the crash handler with the dump folder and reporter given, then crashes.
#include <csignal>
#include <cstdio>

#include "quillet_text/crash_handler.h"

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    install_crash_handler(argv[1], argv[2]);
    printf("%s\n", crash_dump_path(argv[1]).c_str());
    fflush(stdout);
    raise(SIGSEGV);
    return 0;
}
