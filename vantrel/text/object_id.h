// The counter that numbers text buffers and text views.
#pragma once

#include <cstdint>

// Numbers text buffers and text views from one counter; the first id is 1. UI thread only.
int32_t next_object_id();
