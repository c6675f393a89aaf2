// The photo editor's imaging layer: everything in one include.
#pragma once

#include "lumidrafts/platform/imaging/brush.h"
#include "lumidrafts/platform/imaging/codecs.h"
#include "lumidrafts/platform/imaging/gdiplus_types.h"
#include "lumidrafts/platform/imaging/graphics.h"
#include "lumidrafts/platform/imaging/graphics_path.h"
#include "lumidrafts/platform/imaging/image.h"
#include "lumidrafts/platform/imaging/image_attributes.h"
#include "lumidrafts/platform/imaging/matrix.h"
#include "lumidrafts/platform/imaging/memory_stream.h"
#include "lumidrafts/platform/imaging/pen.h"
#include "lumidrafts/platform/imaging/region.h"
#include "lumidrafts/platform/imaging/text.h"
