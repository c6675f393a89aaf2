// The photo editor's imaging layer: everything in one include.
#pragma once

#include "lumidrafts/platform/codecs.h"
#include "lumidrafts/platform/gdiplus_types.h"
#include "lumidrafts/platform/image.h"
#include "lumidrafts/platform/memory_stream.h"
