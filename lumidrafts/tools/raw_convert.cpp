#include "lumidrafts/tools/raw_convert.h"

bool IsRawExtension(const std::string&) { return false; }

std::string RawOutputPath(const std::string& rawPath) { return rawPath; }

bool DecodeRawPicture(const std::string&, const RawDecodeOptions&, BitmapEx&) { return false; }

bool SaveRawConversion(BitmapEx&, const std::string&, const std::string&) { return false; }

RawConvertResult ConvertRawFiles(const std::vector<std::string>&, const RawDecodeOptions&, const RawConvertHooks&) {
    return {};
}
