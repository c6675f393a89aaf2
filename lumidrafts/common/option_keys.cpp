#include "lumidrafts/common/option_keys.h"

const char* const kPerspectiveNames[2] = {"LR", "UD"};
const char* const kStretchNames[5] = {"stretch", "flood", "inside", "smallside", "dpi"};
const char* const kOutputTypeNames[5] = {"default", "jpg", "png", "bmp", "gif"};
const char* const kOutputFolderNames[2] = {"output", "loc"};
const char* const kNameTypeNames[2] = {"default", "convert"};
const char* const kRuleNames[8] = {"name", "name-no", "name-date", "no", "no-name", "no-date", "date-name", "date-no"};
const char* const kDateSourceNames[3] = {"now", "file", "exif"};
const char* const kSeparatorNames[5] = {"space", "dash", "underbar", "dot", "comma"};
const char* const kFormatNames[6] = {"space", "dash", "underbar", "dot", "comma", "empty"};
const char* const kCanvasNames[4] = {"first", "max", "min", "user"};
const char* const kCaptureTargetNames[2] = {"clipboard", "edit"};

const char* const kOldFixedOutputFolder = "/output/";
