/*
 * Asks sysconf for the online processors, with 1 on failure; the platform tests are constant.
 */
#include "lumidrafts/common/system_info.h"

#include <unistd.h>

int GetProcessorCount() {
    long n = sysconf(_SC_NPROCESSORS_ONLN);
    return n > 0 ? static_cast<int>(n) : 1;
}

bool IsWindowsNT() { return true; }

bool IsWindowsAboveVersion5() { return true; }
