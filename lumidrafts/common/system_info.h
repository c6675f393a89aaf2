// What the photo editor asks of the machine: processor count and platform version tests.
#pragma once

int GetProcessorCount();
// The family and version tests of the original platform; this platform answers as the modern
// family (they only choose defaults and which features to offer).
bool IsWindowsNT();
bool IsWindowsAboveVersion5();
