// The encoders and decoders of the imaging layer, found by id, MIME type or file extension.
#pragma once

#include "lumidrafts/platform/imaging/gdiplus_types.h"

namespace Gdiplus {

Status GetImageEncodersSize(uint32_t* numEncoders, uint32_t* size);
Status GetImageEncoders(uint32_t numEncoders, uint32_t size, ImageCodecInfo* encoders);
Status GetImageDecodersSize(uint32_t* numDecoders, uint32_t* size);
Status GetImageDecoders(uint32_t numDecoders, uint32_t size, ImageCodecInfo* decoders);

}  // namespace Gdiplus
