/*
 * Holds the process-wide switch for command logging, off at start.
 */
#include "ui/window_aspect.h"

std::atomic<bool> command_logging{false};
