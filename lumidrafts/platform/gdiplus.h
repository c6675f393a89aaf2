// The photo editor's imaging layer: everything in one include.
#pragma once

#include "lumidrafts/platform/brush.h"
#include "lumidrafts/platform/codecs.h"
#include "lumidrafts/platform/gdiplus_types.h"
#include "lumidrafts/platform/graphics.h"
#include "lumidrafts/platform/graphics_path.h"
#include "lumidrafts/platform/image.h"
#include "lumidrafts/platform/image_attributes.h"
#include "lumidrafts/platform/matrix.h"
#include "lumidrafts/platform/memory_stream.h"
#include "lumidrafts/platform/pen.h"
#include "lumidrafts/platform/region.h"
#include "lumidrafts/platform/text.h"
