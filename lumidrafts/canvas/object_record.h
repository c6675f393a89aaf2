// The fields of the objects' comma-separated records. Numbers are written and read as the "C"
// locale does, so a record written under one process locale reads back under any other (a
// decimal comma would split the angle into two fields).
#pragma once

#include "lumidrafts/platform/win_types.h"

#include <string>
#include <vector>

// The fields of the line; false (with fields cleared first) when the line does not read.
bool ReadObjectRecord(const std::string& record, std::vector<std::string>& fields);
int RecordInt(const std::string& field);
COLORREF RecordColour(const std::string& field);
float RecordFloat(const std::string& field);
std::string IntField(int value);
std::string ColourField(COLORREF value);
std::string FlagField(bool value);
// "%f": six decimals and a point.
std::string FloatField(float value);
